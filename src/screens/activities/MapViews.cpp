/*
 * Fills the map, challenge, tower, map-box and monster-record screens from the player record and
 * the master tables. In the two list screens the view owns the cells, and each cell holds a plain
 * pointer back to its view and passes clicks to it with its own id. Rebuilding a list follows one
 * order: clear the old cells, empty the vector, create the new ones, sort, then reset the list.
 * Actions go through PlyPlayer, which may refuse them, and a view closes or changes its state only
 * after success. onUpdateSecond keeps counts and countdowns current.
 */
#include "screens/activities/MapViews.h"

#include <algorithm>

#include "core/CommonUtil.h"
#include "core/StringManager.h"
#include "engine/widgets/Image.h"
#include "engine/widgets/Text.h"
#include "game/PlayerModule.h"
#include "masterdata/DropConfigElement.h"
#include "masterdata/MasterManager.h"
#include "masterdata/MstWorld.h"
#include "player/PlyPlayer.h"
#include "screens/ViewKit.h"
#include "ui/NoticeManager.h"
#include "ui/UIManager.h"

namespace qy {
namespace {
// Length in seconds of the tower's collection period; the countdown runs over it, and the label
// calls it five minutes.
constexpr int32_t kTowerPeriod = 300;
constexpr int kAdvertBox = 4;
constexpr int kAdvertHook = 2;  // the idle bank, tripled

void notice(const std::string& text) { NoticeManager::Instance().addMessage(text); }

std::string countText(const PlyPlayer& p, const MstChallenge& c) {
  // A challenge without an entry in the player's record counts as 0 used, so a limit of 5 reads
  // "0/5".
  const PlyChallenge* used = p.challenge_array.get(c.id);
  return std::to_string(used ? used->count : 0) + "/" + std::to_string(c.limit_count);
}
}  // namespace

// ---------------------------------------------------------------- map screen

MapTabCell::MapTabCell(int id, UIMapView* view) : mapId(id), view_(view) { path = "Prefabs/UI/WrapGroup/MapTabCell"; }

int32_t MapTabCell::RealCompareTo(const WrapGroupCell& obj) const {
  // Ascending by map id. The cast is unchecked, so a list must hold cells of one type only.
  return mapId - static_cast<const MapTabCell&>(obj).mapId;
}

void MapTabCell::OnCreateComplete() {
  // The widgets can be looked up only from here on, once the cell has its transform; the first
  // onRefresh therefore comes last.
  WrapGroupCell::OnCreateComplete();
  image_ = requireImage(transform, "ChooseBtn");
  label_ = requireText(transform, "ChooseBtn/Text");
  bindClick(transform, "ChooseBtn", [this] { view_->onClickMenuBtn(mapId); });
  onRefresh();
}

void MapTabCell::onRefresh() {
  // The view may refresh a cell that has no node yet; there is nothing to draw until
  // OnCreateComplete runs.
  if (!transform) return;
  const MstMap* map = UIBaseView::tables().getMap(mapId);
  setText(label_, map ? map->map_name : "");
  const bool chosen = view_->choose_map_id == mapId;
  // A map not open yet is greyed; pressed, it says what opens it.
  const PlyPlayer* p = UIBaseView::player();
  const bool locked = p && p->pass_max_map_id < mapId;
  // Being chosen wins over being locked, and locked over plain. Without a player record nothing is
  // drawn as locked.
  if (image_) image_->setColor(CommonUtil::GetColor(chosen ? "#E5FF00" : locked ? "#808080" : "#FFFFFF"));
  setTextColor(label_, chosen ? "#FFFE5D" : locked ? "#9A9A9A" : "#FFFFFF");
}

MapLevelCell::MapLevelCell(int id, int lv, UIMapView* view) : mapId(id), level(lv), view_(view) {
  path = "Prefabs/UI/WrapGroup/MapLevelCell";
}

int32_t MapLevelCell::RealCompareTo(const WrapGroupCell& obj) const {
  return level - static_cast<const MapLevelCell&>(obj).level;
}

void MapLevelCell::OnCreateComplete() {
  WrapGroupCell::OnCreateComplete();
  levelName_ = requireText(transform, "LevelName");
  desc_ = requireText(transform, "Desc");
  skillItem_ = requireText(transform, "RewardSkillItem");
  finish_ = requireNode(transform, "FinishState");
  // Map and level are read from the cell at the click; the view decides whether the change goes
  // through.
  bindClick(transform, "EnterBtn", [this] { view_->onClickLevelBtn(mapId, level); });
  onRefresh();
}

void MapLevelCell::onRefresh() {
  PlyPlayer* p = UIBaseView::player();
  if (!p || !transform) return;
  // The level the hero fights on is marked.
  const bool current = p->choose_map_id == mapId && p->choose_map_level == level;
  setText(levelName_, "第" + std::to_string(level) + "层" + (current ? "（当前）" : ""));
  setTextColor(levelName_, current ? "#7FE0C0" : "#F2CF72");
  const MstMap* map = UIBaseView::tables().getMap(mapId);
  // Without a map record the texts and the finish mark are cleared, so the row keeps only its
  // level title.
  if (!map) {
    setActive(finish_, false);
    setText(skillItem_, "");
    setText(desc_, "");
    return;
  }
  setText(desc_, map->reward_desc);
  // Linear in the level: a base of 10 and a step of 2 give 20 at level 5. Widening both operands
  // first keeps the product and sum in 64 bits.
  const int64_t pieces = int64_t{map->base_skill_item} + int64_t{map->add_skill_item} * level;
  setText(skillItem_, "通关后每10秒获得 秘法碎片x" + CommonUtil::FormatNumber(BigInteger(pieces)));
  // Progress is a pair of map and level. With map 3 and level 4 as the furthest pass, all levels
  // of map 2 are cleared, levels 1 to 4 of map 3 are, and none of map 4.
  const bool cleared = mapId < p->pass_max_map_id || (mapId == p->pass_max_map_id && level <= p->pass_max_map_level);
  setActive(finish_, cleared);
}

void UIMapView::onCreate() {
  Node* r = node();
  bindClose(r, "UIMap");
  const char* tabs = "ContentRoot/ContentPanel/MapPanel/MenuList/MenuListView/MenuListContent";
  const char* lvls = "ContentRoot/ContentPanel/LevelPanel/LevelList/LevelListView/LevelListContent";
  // A list is built only when its content node exists; otherwise the pointer stays null, and
  // onStart or onClickMenuBtn skips that list.
  if (requireNode(r, tabs)) tabList_ = std::make_unique<UIWrapGroup>(r, tabs, "Prefabs/UI/WrapGroup/MapTabCell");
  if (requireNode(r, lvls)) levelList_ = std::make_unique<UIWrapGroup>(r, lvls, "Prefabs/UI/WrapGroup/MapLevelCell");
}

void UIMapView::onStart() {
  PlyPlayer* p = player();
  if (!p || !tabList_) return;
  for (auto& c : tabs) c->Clear();
  tabs.clear();
  for (const MstMap& m : tables().getMapArray()) tabs.push_back(std::make_unique<MapTabCell>(m.id, this));
  UIWrapGroup::sortCells(tabs);
  tabList_->reset(tabs);
  // Set before the tab is selected, and changed later only when changeMap accepts a level.
  choose_map_level = p->choose_map_level;
  // The map the hero fights on; a record standing on a map beyond its progress shows the
  // furthest map open instead of an empty list.
  onClickMenuBtn(std::min(p->choose_map_id, p->pass_max_map_id));
}

void UIMapView::onUpdateSecond() {
  // Only the level rows are redrawn each second; tabs are redrawn when a tab is chosen.
  for (auto& c : levels) c->onRefresh();
}

void UIMapView::onClickMenuBtn(int mapId) {
  PlyPlayer* p = player();
  if (!p) return;
  // A locked map is refused before anything changes, so the previous tab and its levels stay on
  // screen.
  if (p->pass_max_map_id < mapId) {
    notice("请先通关上一地图的最大层数");
    return;
  }
  // Must be set before the tabs refresh, because each tab compares its own id with it to pick its
  // colour.
  choose_map_id = mapId;
  for (auto& c : tabs) c->onRefresh();
  if (!levelList_) return;
  for (auto& c : levels) c->Clear();
  levels.clear();
  // A map without a record gives no rows, and the reset below then empties the list.
  if (const MstMap* map = tables().getMap(mapId)) {
    for (int lv = 1; lv <= map->level_range; ++lv) levels.push_back(std::make_unique<MapLevelCell>(mapId, lv, this));
  }
  UIWrapGroup::sortCells(levels);
  levelList_->reset(levels);
}

void UIMapView::onClickLevelBtn(int mapId, int mapLevel) {
  PlyPlayer* p = player();
  // The rows are not redrawn here; the current-level mark moves when onUpdateSecond next refreshes
  // them.
  if (p && p->changeMap(mapId, mapLevel)) choose_map_level = mapLevel;
}

// ---------------------------------------------------------------- challenges

ChallengeCell::ChallengeCell(int challengeId, UIChallengeView* view) : id(challengeId), view_(view) {
  path = "Prefabs/UI/WrapGroup/ChallengeCell";
}

int32_t ChallengeCell::RealCompareTo(const WrapGroupCell& obj) const {
  return id - static_cast<const ChallengeCell&>(obj).id;
}

void ChallengeCell::OnCreateComplete() {
  WrapGroupCell::OnCreateComplete();
  path_ = requireImage(transform, "Path");
  count_ = requireText(transform, "Count");
  name_ = requireText(transform, "Name");
  bindClick(transform, "ClickBtn", [this] { view_->onClickItemBtn(id); });
  onRefresh();
}

void ChallengeCell::onRefresh() {
  PlyPlayer* p = UIBaseView::player();
  const MstChallenge* c = UIBaseView::tables().getChallenge(id);
  // If the player or the challenge record is missing, the row keeps what it last showed.
  if (!p || !c || !transform) return;
  if (path_) path_->setSprite(c->path);
  setText(count_, countText(*p, *c));
  setText(name_, c->name);
  if (name_) name_->setColor(CommonUtil::getColorByQuality(c->level));
}

void UIChallengeView::onCreate() {
  Node* r = node();
  bindClose(r, "UIChallenge");
  detail_ = requireNode(r, "ContentRoot/ChallengeDetialPanel");
  const std::string d = "ContentRoot/ChallengeDetialPanel/ChallengeDetialContent/";
  path_ = requireImage(r, d + "Path");
  name_ = requireText(r, d + "Name");
  count_ = requireText(r, d + "Count");
  level_ = requireText(r, d + "Level");
  desc_ = requireText(r, d + "Desc");
  bindClick(r, d + "ChallengeBtn", [this] { onChallengeBtn(); });
  bindClick(r, "ContentRoot/ChallengeDetialPanel/ChallengeDetialPanelMaskBtn", [this] { showDetail(false); });
  // The detail panel starts hidden, whatever state the template has it in, and opens on a click in
  // the list.
  showDetail(false);
  const char* list = "ContentRoot/ChallengeList/ChallengeListView/ChallengeListContent";
  if (requireNode(r, list)) list_ = std::make_unique<UIWrapGroup>(r, list, "Prefabs/UI/WrapGroup/ChallengeCell");
}

void UIChallengeView::onStart() {
  if (!list_) return;
  for (auto& c : cells) c->Clear();
  cells.clear();
  for (const MstChallenge& c : tables().MstChallengeDict)
    cells.push_back(std::make_unique<ChallengeCell>(c.id, this));
  UIWrapGroup::sortCells(cells);
  list_->reset(cells);
}

void UIChallengeView::onUpdateSecond() {
  for (auto& c : cells) c->onRefresh();
  // An open detail panel is refreshed by repeating the click on its challenge, which rewrites the
  // used count. The activeSelf test keeps this from reopening a panel the player has closed, since
  // closing leaves the id set.
  if (choose_challenge_id != 0 && detail_ && detail_->activeSelf()) onClickItemBtn(choose_challenge_id);
}

void UIChallengeView::showDetail(bool on) { setActive(detail_, on); }

void UIChallengeView::onClickItemBtn(int id) {
  PlyPlayer* p = player();
  const MstChallenge* c = tables().getChallenge(id);
  // An id with no record, or no player, closes the panel and leaves the chosen id as it was.
  if (!p || !c) {
    showDetail(false);
    return;
  }
  choose_challenge_id = id;
  showDetail(true);
  if (path_) path_->setSprite(c->path);
  setText(count_, countText(*p, *c));
  setText(name_, c->name);
  const Color colour = CommonUtil::getColorByQuality(c->level);
  if (name_) name_->setColor(colour);
  setText(level_, StringManager::GetChallengeLevelString(c->level));
  if (level_) level_->setColor(colour);
  setText(desc_, c->reward_desc);
}

void UIChallengeView::onChallengeBtn() {
  PlyPlayer* p = player();
  // A refused start leaves the panel and the screen open, so another challenge can be picked.
  if (!p || !p->startChallenge(choose_challenge_id)) return;
  // Forgetting the id stops onUpdateSecond from treating this challenge as the one on display.
  choose_challenge_id = 0;
  showDetail(false);
  notice("发起挑战");
  UIManager::Instance().CloseUI("UIChallenge");
}

// ---------------------------------------------------------------- tower

void UITowerView::onCreate() {
  Node* r = node();
  bindClose(r, "UITower");
  desc_ = requireText(r, "ContentRoot/Desc");
  itemCount_ = requireText(r, "ContentRoot/ItemCount");
  nowReward_ = requireText(r, "ContentRoot/NowRewardCount");
  time_ = requireText(r, "ContentRoot/Time");
  coin_ = requireText(r, "ContentRoot/Coin");
  button_ = requireText(r, "ContentRoot/ChallengeBtn/Text");
  bindClick(r, "ContentRoot/ChallengeBtn", [] {
    PlyPlayer* p = player();
    // As with challenges, the notice and the closing follow only a start that was accepted.
    if (!p || !p->startTower()) return;
    notice("发起挑战");
    UIManager::Instance().CloseUI("UITower");
  });
}

void UITowerView::onUpdateSecond() {
  PlyPlayer* p = player();
  if (!p) return;
  const MasterManager& mm = tables();
  // The offer describes the level after the one reached: at tower_level 4 the button names
  // difficulty 5. No record for it means the top has been reached, and the reward lines go blank.
  const MstTower* next = mm.getTower(p->tower_level + 1);
  const MstTower* now = mm.getTower(p->tower_level);
  if (next) {
    setText(coin_, "每分钟收集的星云石数量提高为" + CommonUtil::FormatNumber(BigInteger(next->fire_coin)));
    setText(desc_, "通关奖励：" + rewardListText(next->rewardArray));
    setText(button_, "挑战难度" + std::to_string(p->tower_level + 1));
  } else {
    setText(coin_, "");
    setText(desc_, "");
    setText(button_, "已达最大难度");
  }
  setText(nowReward_, "每5分钟可收集星云石：" +
                          (next && now ? CommonUtil::FormatNumber(BigInteger(now->fire_coin)) + "个" : std::string("0")));
  setText(itemCount_, "当前拥有星云石：" + p->getItemCount(ItemId::TowerCoin).toString());
  if (p->tower_level > 0) {
    // With the last reward at 1000 and the clock at 1100, 1000 + 300 - 1100 leaves 200 seconds. An
    // overdue reward is held at 0 instead of showing a negative time.
    const int64_t left = std::max<int64_t>(int64_t{p->tower_reward_time} + kTowerPeriod - CommonUtil::GetCurrentTime(), 0);
    setText(time_, "下一次获得倒计时：" + CommonUtil::FormatTime(left) + "秒");
  } else {
    setText(time_, "");
  }
}

// ---------------------------------------------------------------- map box

void UIMapRewardView::onCreate() {
  Node* r = node();
  bindClose(r, "UIMapReward");
  coin_ = requireText(r, "ContentRoot/RewardCoin");
  time_ = requireText(r, "ContentRoot/RewardTime");
  hookCoin_ = requireText(r, "ContentRoot/HookCoin");
  hookItems_ = requireText(r, "ContentRoot/HookItems");
  hookTime_ = requireText(r, "ContentRoot/HookTime");
  bindClick(r, "ContentRoot/GetRewardBtn", [this] { collect(false); });
  bindClick(r, "ContentRoot/WatchAdvertiseBtn", [this] { collect(true); });
  bindClick(r, "ContentRoot/GetHookRewardBtn", [this] { collectHook(false); });
  bindClick(r, "ContentRoot/WatchHookAdvertiseBtn", [this] { collectHook(true); });
}

void UIMapRewardView::collect(bool advert) {
  PlyPlayer* p = player();
  if (!p) return;
  // An empty box is refused before the advert branch, so no advert plays for nothing.
  if (p->auto_box_coin <= 0) {
    notice("暂无金币可领取");
    return;
  }
  if (advert) {
    // Starting the advert changes nothing on this screen; the amounts follow at a later
    // onUpdateSecond. The direct collection below redraws at once.
    PlayerModule::Instance().PlayAd(kAdvertBox, false);
  } else if (p->getAutoBoxReward(1)) {
    onUpdateSecond();
  }
}

void UIMapRewardView::collectHook(bool advert) {
  PlyPlayer* p = player();
  if (!p) return;
  // Follows the same steps as collect, but the test is on the banked minutes, not on the coins.
  if (p->hook_reward_count <= 0) {
    notice("暂无挂机收益可领取");
    return;
  }
  if (advert) {
    PlayerModule::Instance().PlayAd(kAdvertHook, false);
  } else if (p->getHookReward(1)) {
    onUpdateSecond();
  }
}

namespace {
// What a closed bank waits for, or the countdown to its next fill.
std::string bankState(const PlyPlayer& p, int32_t openIndex, int32_t since, int32_t period) {
  // The order of the tests matters: a bank that is not open yet names its stage even if a time is
  // stored, and a start time of 0 or less means collecting has not begun. Otherwise, with since
  // 1000, period 600 and the clock at 1300, 300 seconds remain.
  if (p.getMapIndex() < openIndex) return "通关第" + std::to_string(openIndex) + "关后开启";
  if (since <= 0) return "即将开始收集";
  const int64_t left = std::max<int64_t>(int64_t{since} + period - CommonUtil::GetCurrentTime(), 0);
  return "下次收集：" + CommonUtil::FormatTime(left);
}
}  // namespace

void UIMapRewardView::onUpdateSecond() {
  PlyPlayer* p = player();
  if (!p) return;
  setText(time_, bankState(*p, IdleConst::AutoBoxOpenMapIndex, p->auto_box_time, IdleConst::AutoBoxPeriod));
  setText(coin_, CommonUtil::FormatNumber(p->auto_box_coin));
  setText(hookCoin_, "灵石 " + CommonUtil::FormatNumber(p->hook_coin));
  std::vector<DropConfigElement> items;
  for (const auto& [id, item] : p->hook_item_array) {
    // Three items are shown at most, in the order of the player's array.
    if (items.size() == 3) break;  // the first few; the rest come with them
    items.emplace_back(1, item.id, item.count);
  }
  // With five banked items three are listed and the suffix is added; with three or fewer it is
  // left out.
  const std::string more = p->hook_item_array.size() > items.size() ? " 等" : "";
  setText(hookItems_, items.empty() ? std::string() : rewardListText(items) + more);
  const std::string banked = "已挂机" + std::to_string(p->hook_reward_count) + "分钟";
  const std::string state = bankState(*p, IdleConst::HookOpenMapIndex, p->hook_time, IdleConst::HookPeriod);
  // Once something is banked the minutes come first and the state after them; with nothing banked
  // the state stands alone.
  setText(hookTime_, p->hook_reward_count > 0 ? banked + "  " + state : state);
}

// ---------------------------------------------------------------- monster record

void UIMonsterRecordView::onCreate() {
  Node* r = node();
  bindClose(r, "UIMonsterRecord");
  for (int k = 1; k <= kRows; ++k) rows_[k - 1] = requireText(r, "ContentRoot/Record" + std::to_string(k));
}

// The monsters the hero has killed most, with their kill counts.
void UIMonsterRecordView::onUpdateSecond() {
  PlyPlayer* p = player();
  if (!p) return;
  // These point into the player's own records, so they are used within this call and not kept.
  std::vector<const PlyMonsterRecord*> killed;
  for (const auto& [id, rec] : p->monster_record_array)
    if (rec.count > 0) killed.push_back(&rec);
  // Highest count first. The stable sort keeps records with equal counts in array order, so tied
  // rows don't swap places between updates.
  std::stable_sort(killed.begin(), killed.end(), [](auto* a, auto* b) { return a->count > b->count; });
  const MasterManager& mm = tables();
  for (int k = 0; k < kRows; ++k) {
    // Rows past the end of the list are blanked, so old text doesn't remain when fewer records
    // qualify.
    if (k >= static_cast<int>(killed.size())) {
      setText(rows_[k], "");
      continue;
    }
    const auto* levels = mm.getMonsterRecordArray(killed[k]->id);
    // The name comes from the first entry of the monster's record levels. Without levels, or with
    // an empty name, the next line falls back to a generic word plus the id.
    std::string name = levels && !levels->empty() ? levels->begin()->second->monster_name : "";
    if (name.empty()) name = "妖兽" + std::to_string(killed[k]->id);
    setText(rows_[k], name + "  已击杀 " + CommonUtil::FormatNumber(BigInteger(killed[k]->count)));
  }
  // Comes after the loop, which has just blanked this row.
  if (killed.empty()) setText(rows_[0], "尚未击杀妖兽");
}

}  // namespace qy
