/*
 * Fetches the leaderboard once as the screen starts and shows it as three differently sorted lists
 * of the same entries. A successful reply is parsed into rankArray, and fill() then builds, sorts
 * and numbers one set of rows per tab and returns the player's own place in it. Choosing a tab
 * asks the server for nothing: it moves the panels and shows the place already worked out. The
 * reply may come after the view is destroyed, so the callbacks check a shared flag before they
 * touch it.
 */
#include "screens/rank/UIRankView.h"

#include <charconv>

#include "core/CommonUtil.h"
#include "core/Logger.h"
#include "engine/Component.h"
#include "engine/Json.h"
#include "engine/widgets/Button.h"
#include "engine/widgets/Text.h"
#include "masterdata/MasterManager.h"
#include "masterdata/MstWorld.h"
#include "net/HttpModule.h"
#include "screens/ViewKit.h"
#include "ui/NoticeManager.h"
#include "ui/UIManager.h"

namespace qy {

namespace {

// This table and the three below share one index, the tab type less one: type 2 takes entry 1 of
// each. An entry moved in one table must move in all of them, and in the order of the places in
// onChooseRankType().
constexpr const char* kTabButtons[3] = {"ContentRoot/OpenBattlePointRankBtn", "ContentRoot/OpenLevelRankBtn",
                                        "ContentRoot/OpenMapLevelRankBtn"};
constexpr const char* kPanels[3] = {"ContentRoot/BattlePointRankPanel", "ContentRoot/LevelRankPanel",
                                    "ContentRoot/MapLevelRankPanel"};
// These paths start at the tab's panel, not at the view's root.
constexpr const char* kLists[3] = {"BattlePointRankList/BattlePointRankListView/BattlePointRankListContent",
                                   "LevelRankList/LevelRankListView/LevelRankListContent",
                                   "MapLevelRankList/MapLevelRankListView/MapLevelRankListContent"};
constexpr const char* kCells[3] = {"BattlePointRankCell", "LevelRankCell", "MapLevelRankCell"};
// Panels are switched by position: the chosen one stands at kShown, the others far off to the
// right at kHidden, still active.
const Vec2 kShown{0.f, -148.77f};
const Vec2 kHidden{5978.f, -148.77f};

// A value's text form (a string as it is, a whole number written out); empty for anything else.
std::string textOf(const JsonValue& v) {
  if (v.isString()) return std::string(v.asString());
  if (v.isInt64()) return std::to_string(v.asInt64());
  return {};
}

// The whole text must be a number that fits: "12" gives 12, while "12a", an empty text or one past
// 64 bits gives 0.
int64_t parseInt64(const JsonValue& v) {
  std::string s = textOf(v);
  int64_t out = 0;
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
  return (ec == std::errc() && end == s.data() + s.size()) ? out : 0;
}

// A number outside 32 bits becomes 0 instead of being cut down to some other player's uid.
int32_t parseInt32(const JsonValue& v) {
  int64_t n = parseInt64(v);
  return (n >= INT32_MIN && n <= INT32_MAX) ? static_cast<int32_t>(n) : 0;
}

// Negative puts a first: descending(5, 3) is -1, so the larger value leads, and equal values give
// 0 so that the caller can go on to its next key.
template <class T>
int32_t descending(const T& a, const T& b) {
  return a > b ? -1 : (a < b ? 1 : 0);
}

}  // namespace

RankInfo RankInfo::read(const JsonValue& e) {
  RankInfo r;
  r.uid = parseInt32(e["uid"]);
  r.level = parseInt64(e["level"]);
  r.exp = parseInt64(e["max_damage"]);
  // Taken from the text straight into a BigInteger, since parseInt64 would turn a value past 64
  // bits into 0.
  r.battle_point = BigInteger::fromString(textOf(e["average_damage"]));
  r.history_kill_monster = parseInt64(e["kill_monster"]);
  r.history_online_time = parseInt64(e["online_time"]);
  r.history_offline_time = parseInt64(e["offline_time"]);
  r.pass_max_map_id = parseInt64(e["total_equip"]);
  r.pass_max_map_level = parseInt64(e["artifact_count"]);
  return r;
}

std::string mapLevelText(int64_t mapIndex) {
  for (const MstMap& m : UIBaseView::tables().getMapArray().records()) {
    // The lower bound is exclusive and the upper inclusive: with total_level 100 and level_range
    // 50 the map holds 101 to 150, shown as Lv1 to Lv50. The sum is widened to 64 bits so that it
    // cannot overflow.
    if (mapIndex > m.total_level && mapIndex <= int64_t{m.total_level} + m.level_range)
      return m.map_name + " Lv" + std::to_string(mapIndex - m.total_level);
  }
  return "未知地图";
}

// ---------------------------------------------------------------- cells

RankCell::RankCell(const RankInfo& i, const char* templateName) : info(i), uid(i.uid) {
  path = std::string("Prefabs/UI/WrapGroup/") + templateName;
}

void RankCell::OnCreateComplete() {
  WrapGroupCell::OnCreateComplete();
  rank_ = requireText(transform, "Rank");
  id_ = requireText(transform, "Id");
  level_ = requireText(transform, "Level");
  battlePoint_ = requireText(transform, "BattlePoint");
  mapLevel_ = requireText(transform, "MapLevel");
  onRefresh();
}

void RankCell::onRefresh() {
  // Without its nodes a row has nothing to fill; OnCreateComplete() calls this again once the
  // labels are found.
  if (!transform) return;
  setText(rank_, std::to_string(rank));
  setText(id_, std::to_string(uid));
  // The realm of the level ("筑基初期一层"); a level the tables do not know by its number.
  const MstLevel* realm = info.level >= INT32_MIN && info.level <= INT32_MAX
                              ? UIBaseView::tables().getLevel(static_cast<int32_t>(info.level))
                              : nullptr;
  setText(level_, realm && !realm->name.empty() ? realm->name : "Lv" + std::to_string(info.level));
  setText(battlePoint_, CommonUtil::FormatNumber(info.battle_point));
  setText(mapLevel_, mapLevelText(info.pass_max_map_id));
}

int32_t BattlePointRankCell::RealCompareTo(const WrapGroupCell& obj) const {
  const auto& o = static_cast<const BattlePointRankCell&>(obj);
  if (int32_t c = descending(info.battle_point, o.info.battle_point)) return c;
  // The negation turns the order round, so uid 7 comes before uid 9 at equal battle points.
  return -descending(uid, o.uid);
}

int32_t LevelRankCell::RealCompareTo(const WrapGroupCell& obj) const {
  const auto& o = static_cast<const LevelRankCell&>(obj);
  if (int32_t c = descending(info.level, o.info.level)) return c;
  return descending(info.exp, o.info.exp);
}

int32_t MapLevelRankCell::RealCompareTo(const WrapGroupCell& obj) const {
  const auto& o = static_cast<const MapLevelRankCell&>(obj);
  if (int32_t c = descending(info.pass_max_map_id, o.info.pass_max_map_id)) return c;
  if (int32_t c = descending(info.pass_max_map_level, o.info.pass_max_map_level)) return c;
  return -descending(uid, o.uid);
}

// ---------------------------------------------------------------- the view

// The rows' nodes go with the view's own tree; a reply arriving later finds the view gone.
UIRankView::~UIRankView() { *alive_ = false; }

void UIRankView::onCreate() {
  Node* r = node();
  for (int i = 0; i < 3; ++i) {
    const int type = i + 1;
    Button* tab = bindClick(r, kTabButtons[i], [this, type] { onChooseRankType(type); });
    tabLabels_[i] = tab ? requireText(tab->node(), "Text") : nullptr;
    panels_[i] = requireNode(r, kPanels[i]);
    if (panels_[i]) lists_[i] = std::make_unique<UIWrapGroup>(panels_[i], kLists[i], std::string("Prefabs/UI/WrapGroup/") + kCells[i]);
  }
  severIndex_ = requireText(r, "ContentRoot/SeverIndex");
  groupCount_ = requireText(r, "ContentRoot/GroupCount");
  myRank_ = requireText(r, "ContentRoot/MyRank");
  myId_ = requireText(r, "ContentRoot/MyId");
  bindClose(r, "UIRank");
}

void UIRankView::onStart() {
  // All three panels are made active because choosing a tab changes only their position.
  for (Node* p : panels_) setActive(p, true);
  onChooseRankType(1);
  refresh();
  // The callbacks hold the flag weakly, so it dies with the view, and they test it before using
  // this.
  std::weak_ptr<bool> alive = alive_;
  HttpModule::rankGet(
      1,
      [this, alive](const std::string& reply) {
        if (auto a = alive.lock(); a && *a) onRankGetSuccess(reply);
      },
      [this, alive](const std::string& error) {
        if (auto a = alive.lock(); a && *a) {
          onRankGetFail(error);
        } else {
          Logger::Log("onRankGetFail " + error);
        }
      });
}

template <class Cell>
int32_t UIRankView::fill(std::vector<std::unique_ptr<Cell>>& cells, UIWrapGroup* list) {
  // The old rows are cleared while their cells still exist, then the cells are destroyed.
  for (auto& c : cells) c->Clear();
  cells.clear();
  for (const RankInfo& info : rankArray) cells.push_back(std::make_unique<Cell>(info));
  UIWrapGroup::sortCells(cells);
  int32_t mine = 0;
  for (size_t i = 0; i < cells.size(); ++i) {
    // Places can be given only after the sort and count from 1; tied rows still get different
    // numbers. They are set before the list receives the cells.
    cells[i]->rank = static_cast<int32_t>(i + 1);
    if (cells[i]->uid == self_uid) mine = cells[i]->rank;
  }
  if (list) list->reset(cells);
  return mine;
}

void UIRankView::onRankGetSuccess(const std::string& reply) {
  JsonDocument doc = JsonDocument::parse(reply);
  JsonValue root = doc.root();
  if (!root.isObject()) {
    Logger::LogError("onRankGetSuccess error" + reply);
    return;
  }
  // A code that cannot be read counts as -1, and so as a refusal like any other nonzero code.
  if (root["code"].asInt(-1) != 0) {
    NoticeManager::Instance().addMessage("排行榜暂时关闭");
    UIManager::Instance().CloseUI(viewName.empty() ? "UIRank" : viewName);
    return;
  }
  // Must be set before fill(), which compares each row's uid with it to find the player's place.
  self_uid = parseInt32(root["self_uid"]);
  group_count = parseInt64(root["group_count"]);
  server_index = parseInt64(root["server_index"]);
  rankArray.clear();
  for (JsonValue e : root["data_array"].elements()) rankArray.push_back(RankInfo::read(e));
  battle_point_rank_level = fill(battlePointCells_, lists_[0].get());
  level_rank_level = fill(levelCells_, lists_[1].get());
  map_level_rank_level = fill(mapLevelCells_, lists_[2].get());
  // Run after the three fills because it writes the player's place from their results. It also
  // returns to the first tab if another was chosen while waiting.
  onChooseRankType(1);
  refresh();
}

// The screen stays open with the values it already had, at first zeros and no place.
void UIRankView::onRankGetFail(const std::string& error) {
  Logger::Log("onRankGetFail " + error);
  onChooseRankType(1);
  refresh();
}

void UIRankView::onChooseRankType(int type) {
  choose_rank_type = type;
  if (type < 1 || type > 3) return;
  for (int i = 0; i < 3; ++i) {
    setTextColor(tabLabels_[i], i + 1 == type ? "#D1FF00" : "#FFFFFF");
    if (panels_[i]) panels_[i]->rect().anchoredPosition = i + 1 == type ? kShown : kHidden;
  }
  // In tab order, so type 3 reads the map place; 0 is what fill() returns when the player is not
  // in the list.
  const int32_t places[3] = {battle_point_rank_level, level_rank_level, map_level_rank_level};
  const int32_t place = places[type - 1];
  setText(myRank_, place == 0 ? std::string("我的排名：未上榜") : "我的排名：" + std::to_string(place));
}

void UIRankView::refresh() {
  setText(severIndex_, "所属大区：" + std::to_string(server_index) + "区");
  setText(groupCount_, "大区人数：" + std::to_string(group_count) + "人");
  setText(myId_, "我的ID：" + std::to_string(self_uid));
}

void registerRankScreens() { ComponentRegistry::add<UIRankView>("UIRankView"); }

}  // namespace qy
