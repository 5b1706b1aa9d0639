/*
 * Shows the travel areas as cells in which the player sets a number of journeys and a fortune
 * level, then starts or ends the trip. Both choices live in the cell and reach the player record
 * through startTravel; while a trip runs, onRefresh copies the record's values back over them and
 * canChoose blocks changes. Every button handler that succeeds ends in onRefresh, and the view's
 * second tick calls it too, which keeps the remaining time moving. The price and reward labels are
 * worked out from the current choices on each redraw.
 */
#include "screens/activities/TravelViews.h"

#include <algorithm>
#include <cmath>

#include "core/CommonUtil.h"
#include "core/GameHooks.h"
#include "engine/widgets/Text.h"
#include "masterdata/MasterManager.h"
#include "masterdata/MstGrowth.h"
#include "player/PlyPlayer.h"
#include "screens/ViewKit.h"
#include "screens/activities/ActivityScreens.h"

namespace qy {
namespace {
// The fortune level runs from 0 to this value, five steps in all.
constexpr int32_t kMaxSuper = 4;
// Passes a missing label on as a null node instead of dereferencing it.
Node* nodeOf(Text* t) { return t ? t->node() : nullptr; }
}  // namespace

TravelCell::TravelCell(int travelId) : id(travelId) { path = "Prefabs/UI/WrapGroup/TravelCell"; }

// Orders the areas by ascending id; the unchecked cast needs a list made up of travel cells.
int32_t TravelCell::RealCompareTo(const WrapGroupCell& obj) const { return id - static_cast<const TravelCell&>(obj).id; }

void TravelCell::OnCreateComplete() {
  WrapGroupCell::OnCreateComplete();
  Node* t = transform;
  name_ = requireText(t, "Name");
  unlockTips_ = requireText(t, "UnlockTips");
  content_ = requireNode(t, "ContentPanel");
  reward_ = requireText(t, "ContentPanel/Reward");
  costCoin_ = requireText(t, "ContentPanel/CostCoin");
  count_ = requireText(t, "ContentPanel/TravelCount");
  super_ = requireText(t, "ContentPanel/SuperLevel");
  superCount_ = requireText(t, "ContentPanel/SuperCountRate");
  superCoin_ = requireText(t, "ContentPanel/SuperCoinRate");
  travelTips_ = requireText(t, "ContentPanel/TravelTips");
  luckCount_ = requireText(t, "ContentPanel/LuckBoxCount");
  startBtn_ = requireNode(t, "ContentPanel/StartTravelBtn");
  endBtn_ = requireNode(t, "ContentPanel/EndTravelBtn");
  luckBtn_ = requireNode(t, "ContentPanel/LuckBoxBtn");
  const int32_t steps[4] = {1, 10, 100, 1000};
  for (int k = 1; k <= 4; ++k) {
    // A fresh n per round gives each button its own step; the function keeps a copy, as steps is
    // gone once this method returns.
    const int32_t n = steps[k - 1];
    bindClick(t, "ContentPanel/AddCountBtn" + std::to_string(k), [this, n] { addCount(n); });
  }
  bindClick(t, "ContentPanel/ResetCountBtn", [this] { resetCount(); });
  bindClick(t, "ContentPanel/ReduceSuperBtn", [this] { changeSuper(-1); });
  bindClick(t, "ContentPanel/AddSuperBtn", [this] { changeSuper(1); });
  bindClick(t, "ContentPanel/StartTravelBtn", [this] {
    PlyPlayer* p = UIBaseView::player();
    // The fortune level goes before the count. Both are int32_t members, so swapping them would be
    // easy to miss.
    if (p && p->startTravel(id, superLevel, travelCount)) onRefresh();
  });
  bindClick(t, "ContentPanel/EndTravelBtn", [this] {
    PlyPlayer* p = UIBaseView::player();
    if (p && p->endTravel(id)) onRefresh();
  });
  bindClick(t, "ContentPanel/LuckBoxBtn", [this] {
    PlyPlayer* p = UIBaseView::player();
    if (p && p->openTravelLuckBox(id)) onRefresh();
  });
  onRefresh();
}

bool TravelCell::canChoose() const {
  PlyPlayer* p = UIBaseView::player();
  // A locked area refuses in silence, while a running journey below also tells the player why.
  if (!p || id > p->getLevelGroup()) return false;
  const PlyTravel* rec = p->travel_array.get(id);
  if (rec && rec->state != 0) {
    GameHooks::showNotice("云游中！无法修改");
    return false;
  }
  return true;
}

void TravelCell::addCount(int32_t n) {
  if (!canChoose()) return;
  // The count has no bound of its own; it stops at the largest count a journey can hold.
  travelCount = static_cast<int32_t>(std::min<int64_t>(int64_t{travelCount} + n, INT32_MAX));
  onRefresh();
}

void TravelCell::resetCount() {
  if (!canChoose()) return;
  travelCount = 1;
  onRefresh();
}

void TravelCell::changeSuper(int32_t step) {
  if (!canChoose()) return;
  // At level 0 the reduce button changes nothing, and neither does the add button at level 4.
  superLevel = std::clamp(superLevel + step, 0, kMaxSuper);
  onRefresh();
}

void TravelCell::onRefresh() {
  PlyPlayer* p = UIBaseView::player();
  if (!p || !transform) return;
  const MasterManager& mm = UIBaseView::tables();
  const MstTravel* m = mm.getTravel(id);
  if (!m) return;
  setText(name_, m->name);
  const bool locked = id > p->getLevelGroup();
  setActive(nodeOf(unlockTips_), locked);
  setActive(content_, !locked);
  if (locked) {
    setText(unlockTips_, "达到" + mm.getLevelGroupName(id) + "后解锁该地图");
    // The content panel is hidden for a locked area, so the labels inside it need no update.
    return;
  }
  const PlyTravel* rec = p->travel_array.get(id);
  const int luck = rec ? rec->luck_box_count : 0;
  setActive(luckBtn_, luck != 0);
  setActive(nodeOf(luckCount_), luck != 0);
  setText(luckCount_, 'X' + std::to_string(luck));
  const bool travelling = rec && rec->state != 0;
  setActive(startBtn_, !travelling);
  setActive(endBtn_, travelling);
  setActive(nodeOf(travelTips_), travelling);
  if (travelling) {
    // The time left is the area's duration less the time spent: 60 less 45 shows 15 seconds. The
    // floor of 0 keeps a negative number off the label.
    setText(travelTips_, "云游中  " + std::to_string(std::max(m->time - rec->time, 0)) + "秒");
    // The record takes over the player's picks during a trip, so the count shown falls with
    // remain_count. The cell keeps the last copied values when the trip is over, until a button
    // changes them.
    travelCount = rec->remain_count;
    superLevel = rec->super_level;
  }
  setText(count_, std::to_string(travelCount) + "次");
  setText(super_, "福源" + std::to_string(superLevel) + "级");

  // c is a whole-number price factor and r a fractional reward factor, both taken from the fortune
  // level.
  const int32_t c = PlyPlayer::getTraveSuperCoinRate(superLevel);
  const float r = PlyPlayer::getTraveSuperRewardRate(superLevel);
  // Rounded up, so a fraction counts as a whole item: a factor of 1.5 on 3 items is 4.5 and shows
  // 5.
  const BigInteger herbs(static_cast<int64_t>(std::ceil(r * static_cast<float>(m->reward_count))));
  const BigInteger exp = CommonUtil::EnhanceMult(p->getTravelMainValue(m->reward_exp), r);
  setText(reward_, mm.getItemName(m->reward_id) + " x" + CommonUtil::FormatNumber(herbs) + "、" +
                       mm.getItemName(ItemId::Exp) + " x" + CommonUtil::FormatNumber(exp));
  // The price covers the whole count, while the reward above has no count in it: 500 coins, 10
  // journeys and a factor of 2 show 10000.
  setText(costCoin_, mm.getItemName(ItemId::Coin) + " " + CommonUtil::FormatNumber(m->cost_coin * travelCount * c));
  // Shown as the rise over the plain reward: a factor of 1.5 reads 50%. The cast drops any
  // fraction of a percent.
  setText(superCount_, "奖励提高" + std::to_string(static_cast<int>((r - 1.0f) * 100.0f)) + "%");
  // The same for the price in whole numbers: a factor of 2 is 200 - 100, so 100%.
  setText(superCoin_, "盘缠提高" + std::to_string(c * 100 - 100) + "%");
}

void UITravelView::onCreate() {
  Node* r = node();
  // list_ stays null when the content node is missing, and onStart checks for that.
  if (requireNode(r, "ContentRoot/TravelList/TravelListView/TravelListContent")) {
    list_ = std::make_unique<UIWrapGroup>(r, "ContentRoot/TravelList/TravelListView/TravelListContent",
                                          "Prefabs/UI/WrapGroup/TravelCell");
  }
}

void UITravelView::onStart() {
  PlyPlayer* p = player();
  if (!p || !list_) return;
  rebuildCells(*list_, cells, activityAreaCount(p->getLevelGroup()), [](int id) {
    // An area without a table row yields null, and onUpdateSecond calls its entries unchecked, so
    // cells must hold no null.
    return tables().getTravel(id) ? std::make_unique<TravelCell>(id) : nullptr;
  });
}

void UITravelView::onUpdateSecond() {
  for (auto& c : cells) c->onRefresh();
}

}  // namespace qy
