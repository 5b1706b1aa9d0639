/*
 * Lists the battles open to the player and redraws their rows once a second. UIWarView finds its
 * list node on creation, then builds the cells on start from the player's level group. Each
 * WarCell holds just an id and reads the player's record and the master tables again at every
 * refresh, so the countdown moves without any stored timer.
 */
#include "screens/activities/WarViews.h"

#include <algorithm>

#include "core/CommonUtil.h"
#include "engine/widgets/Text.h"
#include "masterdata/MasterManager.h"
#include "masterdata/MstGrowth.h"
#include "player/PlyPlayer.h"
#include "screens/ViewKit.h"
#include "screens/activities/ActivityScreens.h"

namespace qy {
namespace {
}  // namespace

WarCell::WarCell(int warId) : id(warId) { path = "Prefabs/UI/WrapGroup/WarCell"; }

// Orders rows by ascending id. The cast needs a list holding nothing but WarCells.
int32_t WarCell::RealCompareTo(const WrapGroupCell& obj) const { return id - static_cast<const WarCell&>(obj).id; }

void WarCell::OnCreateComplete() {
  WrapGroupCell::OnCreateComplete();
  Node* t = transform;
  name_ = requireText(t, "Name");
  count_ = requireText(t, "Count");
  time_ = requireText(t, "Time");
  rewardExp_ = requireText(t, "RewardExp");
  rewardItem_ = requireText(t, "RewardItem");
  costCoin_ = requireText(t, "CostCoin");
  winRate_ = requireText(t, "WinRate");
  bindClick(t, "StartBtn", [this] {
    PlyPlayer* p = UIBaseView::player();
    // A started war redraws the row at once instead of waiting for the next second.
    if (p && p->startWar(id)) onRefresh();
  });
  onRefresh();
}

// Also reached from the view's second tick, so a cell without a transform returns before it
// touches its texts.
void WarCell::onRefresh() {
  PlyPlayer* p = UIBaseView::player();
  if (!p || !transform) return;
  const MasterManager& mm = UIBaseView::tables();
  const MstWar* w = mm.getWar(id);
  const PlyWar* rec = p->war_array.get(id);
  if (!w || !rec) return;
  setText(name_, w->name);
  setText(count_, std::to_string(rec->remain_count) + "/" + std::to_string(w->limit_count));
  // The countdown to the next try, only while a try is recharging.
  const bool recharging = rec->remain_count < w->limit_count;
  // With last_add_time 1000, cd 600 and the time at 1450, 150 is left; an overdue try is held at
  // 0.
  const int64_t wait = std::max<int64_t>(int64_t{rec->last_add_time} + w->cd - CommonUtil::GetCurrentTime(), 0);
  // Capped at one full cd, should the clock stand before last_add_time.
  setText(time_, recharging ? CommonUtil::FormatTime(std::min<int64_t>(w->cd, wait)) : std::string());
  setText(costCoin_, mm.getItemName(ItemId::Coin) + "x" + CommonUtil::FormatNumber(w->cost_coin));
  setText(rewardExp_, mm.getItemName(ItemId::Exp) + "x" + CommonUtil::FormatNumber(p->getWarMainValue(w->reward_exp)));
  setText(rewardItem_, mm.getItemName(w->reward_id) + "x" +
                           CommonUtil::FormatNumber(p->getWarMainValue(BigInteger(w->reward_count))));
  // The rate depends on how far the war id lies above the player's level group: war 5 at group 3
  // asks for 2. A result of 7500 shows as 75%.
  setText(winRate_, std::to_string(PlyPlayer::getWarWinRate(id - p->getLevelGroup()) / 100) + "%");
}

void UIWarView::onCreate() {
  Node* r = node();
  // Without the content node list_ stays null, and onStart then builds nothing.
  if (requireNode(r, "ContentRoot/WarList/WarListView/WarListContent")) {
    list_ = std::make_unique<UIWrapGroup>(r, "ContentRoot/WarList/WarListView/WarListContent",
                                          "Prefabs/UI/WrapGroup/WarCell");
  }
}

void UIWarView::onStart() {
  PlyPlayer* p = player();
  if (!p || !list_) return;
  // An id with no master record yields null instead of a cell.
  rebuildCells(*list_, cells, activityAreaCount(p->getLevelGroup()), [](int id) {
    return tables().getWar(id) ? std::make_unique<WarCell>(id) : nullptr;
  });
}

void UIWarView::onUpdateSecond() {
  for (auto& c : cells) c->onRefresh();
}

}  // namespace qy
