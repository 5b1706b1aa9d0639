#include "screens/RecordViews.h"

#include <ctime>

#include "core/CommonUtil.h"
#include "core/Property.h"
#include "core/StringManager.h"
#include "masterdata/MstGrowth.h"
#include "player/GrowthSteps.h"
#include "engine/widgets/Text.h"
#include "persistence/DataManager.h"
#include "player/PlyPlayer.h"
#include "screens/ViewKit.h"
#include "ui/NoticeManager.h"
#include "ui/UIManager.h"

namespace qy {

// ---------------------------------------------------------------- attribute detail

void UIDetialPropertyView::onCreate() {
  static const char* names[9] = {"AttackInterval", "AttackCount",    "SwordCount",    "SkillDoubleRate", "NormalAttackRate",
                                 "FengAttackRate", "HuoAttackRate", "BingAttackRate", "LeiAttackRate"};
  for (int i = 0; i < 9; ++i) values_[i] = requireText(node(), std::string("ContentRoot/") + names[i] + "/" + names[i]);
  for (int id = BattleProperty::min; id <= BattleProperty::max; ++id) {
    const std::string row = "Property" + std::to_string(id);
    attributes_[id - 1] = requireText(node(), "ContentRoot/" + row + "/" + row);
  }
  bindClose(node(), "UIDetialProperty");
}

std::string UIDetialPropertyView::attributeText(int32_t id, const BigInteger& value) {
  std::string text = StringManager::GetPropertyValueStr(Property::Create(1, id, value));
  // The list reads as amounts: no "+", and no sign at all on a zero ("0.00%", not "-0.00%"
  // for the alchemy cost, whose value text is a reduction).
  if (!text.empty() && (text.front() == '+' || (text.front() == '-' && value == 0))) text.erase(0, 1);
  return text;
}

void UIDetialPropertyView::onRefresh() {
  PlyPlayer* p = player();
  if (!p) return;
  for (int id = BattleProperty::min; id <= BattleProperty::max; ++id)
    setText(attributes_[id - 1], attributeText(id, p->getPropertyValue(id)));
  // The flying sword's strikes per slash and its blades, as its star makes them fight; the
  // others have no line that grants them, and read as the attribute list's unnumbered members (0).
  const growth::SwordStarWeapon star = growth::swordStarWeapon(p->sword_level);
  const BigInteger none = p->getPropertyValue(0);
  setText(values_[0], "1.0秒");
  setText(values_[1], std::to_string(1 + star.extraStrikes));
  setText(values_[2], std::to_string(1 + star.extraSwords));
  setText(values_[3], CommonUtil::FormatNumberPercent(none, 2));
  setText(values_[4], CommonUtil::FormatNumberPercent(none, 2));
  for (int i = 5; i < 9; ++i) setText(values_[i], CommonUtil::FormatNumberPercent(none + none, 2));
}

// ---------------------------------------------------------------- history record

std::string UIHistoryRecordView::longDate(int64_t seconds) {
  std::time_t t = static_cast<std::time_t>(seconds);
  std::tm tm{};
  localtime_r(&t, &tm);
  char buf[64];
  // tm_year counts from 1900 and tm_mon from 0, so 124, 2, 5 prints as 2024年3月5日.
  std::snprintf(buf, sizeof buf, "%d年%d月%d日", tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday);
  return buf;
}

void UIHistoryRecordView::onCreate() {
  static const char* names[8] = {"CreateTime", "KillMonster", "AdvertiseCount", "LotteryCount",
                                 "EquipCount", "ArtifactLevel", "SignCount",     "TowerCount"};
  for (int i = 0; i < 8; ++i) values_[i] = requireText(node(), std::string("ContentRoot/") + names[i] + "/" + names[i]);
  bindClose(node(), "UIHistoryRecord");
}

void UIHistoryRecordView::onRefresh() {
  PlyPlayer* p = player();
  if (!p) return;
  setText(values_[0], longDate(p->create_time));
  setText(values_[1], std::to_string(p->history_kill_monster));
  setText(values_[2], std::to_string(p->history_advertise_count));
  setText(values_[3], std::to_string(p->history_lottery_count));
  setText(values_[4], std::to_string(p->getAncientEquipLevel()));
  setText(values_[5], std::to_string(p->getArtifactLevel()));
  setText(values_[6], std::to_string(p->sign_reward_count));
  setText(values_[7], std::to_string(p->getMapIndex()));
}

// ---------------------------------------------------------------- offline report

std::string UIOfflineView::offlineTimeText(int seconds) {
  // Whole minutes, rounded down, with no hour unit: 59 gives 59秒, 119 gives 1分钟 and 43200 gives
  // 720分钟.
  if (seconds < 60) return std::to_string(seconds) + "秒";
  return std::to_string(seconds / 60) + "分钟";
}

void UIOfflineView::onCreate() {
  // The offline rule hands its figures over in the view parameter; a fresh one takes its place.
  DataManager& dm = DataManager::Instance();
  rewardTime = dm.viewCallBackParam.intParam1;
  for (auto& [k, v] : dm.viewCallBackParam.arrayParam1) finalDropArray[k] = v;
  dm.viewCallBackParam = ParamInfo{};
  time_ = requireText(node(), "ContentRoot/OfflineTime");
  value1_ = requireText(node(), "ContentRoot/Value1");
  value2_ = requireText(node(), "ContentRoot/Value2");
  value3_ = requireText(node(), "ContentRoot/Value3");
  bindClick(node(), "ContentRoot/ConfirmBtn", [] { UIManager::Instance().CloseUI("UIOffline"); });
  // Only the confirm button closes the report, so that a stray tap as the lobby appears does
  // not put it away unread; a tap beside it says how to close it and that nothing waits on it.
  bindClick(node(), "ContentRoot/MaskBtn", [] { NoticeManager::Instance().addMessage(kOfflineMaskNotice); });
}

void UIOfflineView::onRefresh() {
  auto amount = [this](int32_t key) {
    // find leaves the map unchanged, where operator[] would insert an entry; an activity without a
    // drop shows as 0.
    auto it = finalDropArray.find(key);
    return CommonUtil::FormatNumber(it == finalDropArray.end() ? BigInteger(0) : it->second);
  };
  setText(time_, offlineTimeText(rewardTime));
  setText(value1_, "通过修炼获得" + amount(1) + "修为");
  setText(value2_, "通过历练获得" + amount(2) + "修为和" + amount(3) + "灵石");
  setText(value3_, "通过云游获得" + amount(4) + "修为和" + amount(5) + "灵草");
}

}  // namespace qy
