#pragma once
// The ranking screen "UIRank": the leaderboard of the player's server region, fetched once when
// the screen opens, in three tabs (battle point, realm level, map progress), with the player's
// own place in the chosen tab, the region number, its player count and the player's id.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/BigInteger.h"
#include "ui/UIBaseView.h"
#include "ui/UIWrapGroup.h"

namespace qy {

class JsonValue;
class Text;

// One entry of the reply's data_array, under the keys the rank report sends the values.
struct RankInfo {
  int32_t uid = 0;
  int64_t level = 0;
  int64_t exp = 0;            // max_damage
  BigInteger battle_point;    // average_damage; wider than 64 bits late in the game
  int64_t history_kill_monster = 0;
  int64_t history_online_time = 0;
  int64_t history_offline_time = 0;
  int64_t pass_max_map_id = 0;     // total_equip: the player's map index
  int64_t pass_max_map_level = 0;  // artifact_count

  static RankInfo read(const JsonValue& entry);
};

// The map and level a map index stands for (the index counts the levels of all earlier maps
// and then the level: total_level + level); "未知地图" when no map holds it.
std::string mapLevelText(int64_t mapIndex);

// A row of one of the three lists: its entry and its place.
class RankCell : public WrapGroupCell {
 public:
  RankCell(const RankInfo& info, const char* templateName);
  void OnCreateComplete() override;
  void onRefresh() override;
  std::string rowKey() const override { return std::to_string(uid); }

  RankInfo info;
  int32_t uid = 0;
  int32_t rank = 0;

 private:
  Text *rank_ = nullptr, *id_ = nullptr, *level_ = nullptr, *battlePoint_ = nullptr, *mapLevel_ = nullptr;
};

// Battle point descending, equal ones by uid ascending.
class BattlePointRankCell : public RankCell {
 public:
  explicit BattlePointRankCell(const RankInfo& i) : RankCell(i, "BattlePointRankCell") {}
  int32_t RealCompareTo(const WrapGroupCell& obj) const override;
};

// Level descending, equal levels by experience descending.
class LevelRankCell : public RankCell {
 public:
  explicit LevelRankCell(const RankInfo& i) : RankCell(i, "LevelRankCell") {}
  int32_t RealCompareTo(const WrapGroupCell& obj) const override;
};

// Map index descending, then its furthest cleared level descending, then uid ascending.
class MapLevelRankCell : public RankCell {
 public:
  explicit MapLevelRankCell(const RankInfo& i) : RankCell(i, "MapLevelRankCell") {}
  int32_t RealCompareTo(const WrapGroupCell& obj) const override;
};

class UIRankView : public UIBaseView {
 public:
  ~UIRankView() override;
  void onCreate() override;
  void onStart() override;

  void onRankGetSuccess(const std::string& reply);
  void onRankGetFail(const std::string& error);
  void onChooseRankType(int type);
  void refresh();

  std::vector<RankInfo> rankArray;
  int32_t self_uid = 0;
  int64_t group_count = 0;
  int64_t server_index = 0;
  int choose_rank_type = 1;
  int32_t battle_point_rank_level = 0, level_rank_level = 0, map_level_rank_level = 0;

 private:
  template <class Cell>
  int32_t fill(std::vector<std::unique_ptr<Cell>>& cells, UIWrapGroup* list);

  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
  Node* panels_[3] = {};
  Text* tabLabels_[3] = {};
  Text *severIndex_ = nullptr, *groupCount_ = nullptr, *myRank_ = nullptr, *myId_ = nullptr;
  std::unique_ptr<UIWrapGroup> lists_[3];
  std::vector<std::unique_ptr<BattlePointRankCell>> battlePointCells_;
  std::vector<std::unique_ptr<LevelRankCell>> levelCells_;
  std::vector<std::unique_ptr<MapLevelRankCell>> mapLevelCells_;
};

// Registers the ranking screen's view class.
void registerRankScreens();

}  // namespace qy
