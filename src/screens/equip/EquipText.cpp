/*
 * Turns equipment numbers and records into display text and picture paths, with a fallback for
 * values the tables don't know.
 */
#include "screens/equip/EquipText.h"

#include "core/CommonUtil.h"
#include "core/StringManager.h"
#include "masterdata/MasterManager.h"
#include "masterdata/MstEquip.h"
#include "player/PlyPlayer.h"
#include "ui/UIBaseView.h"

namespace qy::EquipText {

std::string typeName(int32_t type) {
  // Types start at 1 and the array at 0, so type 3 reads names[2], "头冠"; the range check comes
  // before the access.
  static const char* const names[] = {"武器", "衣甲", "头冠", "战靴", "佩饰"};
  return type >= 1 && type <= 5 ? names[type - 1] : "装备";
}

std::string qualityName(int32_t quality) {
  static const char* const names[] = {"凡品", "灵品", "仙品", "神品", "圣品"};
  return quality >= 1 && quality <= 5 ? names[quality - 1] : "";
}

std::string coloredName(const PlyEquip& e) {
  std::string name = PlyPlayer::getEquipName(e);
  if (name.empty()) name = "未知装备";
  // The fallback name gets the quality's colour too.
  return CommonUtil::GetColorString(name, CommonUtil::getColorByQuality(e.quality));
}

std::string affix(int32_t wordId, int64_t value) {
  // Callers take the empty result as no affix and show their own text for it.
  const MstEquipWord* word = UIBaseView::tables().getEquipWord(wordId);
  if (!word) return {};
  const Property p = Property::Create(word->property_type, word->property_id, BigInteger(value));
  return StringManager::GetPropertyString(word->property_id) + " " + StringManager::GetPropertyValueStr(p);
}

std::string picture(const PlyEquip& e) {
  auto& mm = UIBaseView::tables();
  // The piece's own picture wins; the model's is a fallback when img_id has no record.
  if (const MstEquipModel* m = mm.getEquipModel(e.img_id)) return m->equip_path;
  if (const MstEquipModel* m = mm.getEquipModel(e.model_id)) return m->equip_path;
  return {};
}

}  // namespace qy::EquipText
