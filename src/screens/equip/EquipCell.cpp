/*
 * Draws one equipment row from the player's live record, looked up by id at each refresh, and
 * opens that piece in the equipment view on a click.
 */
#include "screens/equip/EquipCell.h"

#include "engine/widgets/Image.h"
#include "engine/widgets/Text.h"
#include "masterdata/MasterManager.h"
#include "player/PlyPlayer.h"
#include "screens/ViewKit.h"
#include "screens/equip/EquipText.h"
#include "screens/equip/UIEquipView.h"

namespace qy {

EquipCell::EquipCell(int64_t id, UIEquipView* v) : equipId(id), view(v) { path = "Prefabs/UI/WrapGroup/EquipCell"; }

void EquipCell::OnCreateComplete() {
  WrapGroupCell::OnCreateComplete();
  quality_ = requireImage(transform, "ClickBtn/Quality");
  img_ = requireImage(transform, "ClickBtn/Img");
  level_ = requireText(transform, "ClickBtn/Level");
  upgrade_ = requireText(transform, "ClickBtn/UpgradeLevel");
  lock_ = requireNode(transform, "ClickBtn/Lock");
  bindClick(transform, "ClickBtn", [this] { view->openDetail(equipId); });
  onRefresh();
}

// Compares instead of subtracting because ids have 64 bits: 4294967296 - 0 cut to 32 bits would be
// 0 and make two pieces look equal.
int32_t EquipCell::RealCompareTo(const WrapGroupCell& obj) const {
  const int64_t other = static_cast<const EquipCell&>(obj).equipId;
  return equipId < other ? -1 : (equipId > other ? 1 : 0);
}

void EquipCell::onRefresh() {
  const PlyPlayer* p = UIBaseView::player();
  const PlyEquip* e = p ? p->getEquip(equipId) : nullptr;
  // A piece no longer held leaves the row as it was until the view rebuilds the list.
  if (!e || !transform) return;
  if (quality_) quality_->setSprite(MasterManager::getItemQualityPath(e->quality));
  if (img_) img_->setSprite(EquipText::picture(*e));
  setText(level_, std::to_string(e->level) + "阶");
  setText(upgrade_, '+' + std::to_string(e->upgrade_level));
  // Hides the "+0" just written for a piece without enhancement.
  setActive(upgrade_ ? upgrade_->node() : nullptr, e->upgrade_level > 0);
  setActive(lock_, e->is_lock == 1);
}

}  // namespace qy
