/*
 * Turns attribute and difficulty ids into display text: names come from fixed tables indexed by
 * id, while an attribute's value gets its sign and number style from a switch on its id.
 */
#include "core/StringManager.h"

#include <array>

#include "core/CommonUtil.h"

namespace qy {

namespace {

// The position is the id, so the empty slot 0 keeps ids starting at 1, and a new name goes at the
// end.
constexpr std::array<const char*, 21> kPropertyNames{
    "",         "攻击",     "防御",     "气血",     "攻击速度", "暴击率",   "暴击伤害",
    "修为收益", "灵石收益", "最终伤害", "闪避率",   "吸血率",   "根骨",     "气感",
    "机缘",     "魅力",     "出丹数量", "炼丹消耗", "丹药效果", "上品丹概率", "极品丹概率"};

constexpr std::array<const char*, 7> kChallengeNames{"", "普通", "困难", "精英", "地狱", "噩梦", "创世"};

}  // namespace

std::string StringManager::GetPropertyString(int32_t id) {
  // Checked while still signed, since a negative id cast to size_t would become a huge index.
  if (id < 1 || id >= static_cast<int32_t>(kPropertyNames.size())) return {};
  return kPropertyNames[static_cast<std::size_t>(id)];
}

std::string StringManager::GetChallengeLevelString(int32_t level) {
  if (level < 1 || level >= static_cast<int32_t>(kChallengeNames.size())) return {};
  return kChallengeNames[static_cast<std::size_t>(level)];
}

// The sign depends on the id alone, not on the value: id 16 with value 3 gives "+3", and only 17
// gets a minus. The type matters just for the first group of ids.
std::string StringManager::GetPropertyValueStr(const Property& property) {
  switch (property.id) {
    case 1: case 2: case 3: case 12: case 13: case 14: case 15:
      // Flat values of the main attributes show as big numbers; typed as a rate, as percent.
      if (property.type == 2) return '+' + CommonUtil::FormatNumberPercent(property.value, 2);
      return '+' + CommonUtil::FormatNumber(property.value);
    case 0: case 16:
      return '+' + property.value.toString();
    case 17:
      return '-' + CommonUtil::FormatNumberPercent(property.value, 2);
    default:
      return '+' + CommonUtil::FormatNumberPercent(property.value, 2);
  }
}

}  // namespace qy
