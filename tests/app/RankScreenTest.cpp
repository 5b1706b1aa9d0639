// The ranking screen against a game server on loopback that answers with a fixed board.
#include <gtest/gtest.h>

#include "GameFixture.h"
#include "core/CommonUtil.h"
#include "masterdata/MasterManager.h"
#include "masterdata/MstWorld.h"
#include "screens/rank/UIRankView.h"

namespace qy {
namespace {

constexpr const char* kContent[3] = {
    "ContentRoot/BattlePointRankPanel/BattlePointRankList/BattlePointRankListView/BattlePointRankListContent",
    "ContentRoot/LevelRankPanel/LevelRankList/LevelRankListView/LevelRankListContent",
    "ContentRoot/MapLevelRankPanel/MapLevelRankList/MapLevelRankListView/MapLevelRankListContent"};
constexpr const char* kTabs[3] = {"ContentRoot/OpenBattlePointRankBtn", "ContentRoot/OpenLevelRankBtn",
                                  "ContentRoot/OpenMapLevelRankBtn"};
constexpr const char* kPanels[3] = {"ContentRoot/BattlePointRankPanel", "ContentRoot/LevelRankPanel",
                                    "ContentRoot/MapLevelRankPanel"};

// Ties in every tab, a battle point wider than 64 bits, a map index no map holds, an entry
// whose values do not parse.
const char* kBoard = R"({"code":0,"self_uid":"3","group_count":4,"server_index":2,"data_array":[
  {"uid":"5","level":"10","max_damage":"400","average_damage":"500","total_equip":"3","artifact_count":"3"},
  {"uid":"3","level":"10","max_damage":"300","average_damage":"500","total_equip":"9999999","artifact_count":"1"},
  {"uid":4,"level":"12","max_damage":"1","average_damage":"123456789012345678901234567890","total_equip":"3","artifact_count":"5"},
  {"uid":"x","level":"ten","average_damage":"-1"}]})";

class RankScreenTest : public test::GameFixture {
 protected:
  // The Id column of a tab's rows, top to bottom, and their Rank column.
  std::pair<std::string, std::string> rows(int tab) {
    std::string ids, ranks;
    Node* content = widget("UIRank", kContent[tab - 1]);
    if (!content) return {"<no list>", ""};
    for (const auto& row : content->children()) {
      ids += row->find("Id")->getComponent<Text>()->text() + " ";
      ranks += row->find("Rank")->getComponent<Text>()->text() + " ";
    }
    return {ids, ranks};
  }
  void openRank() { run("click UIPlayer ContentRoot/OpenRankBtn\nwait 0.5\nexpect-open UIRank\n"); }
};

TEST_F(RankScreenTest, ListsTheRegionInThreeOrdersWithThePlayersPlaceInEach) {
  server.reply(api("api/statistic/rankget/"), 200, kBoard);
  bootToLobby();
  openRank();
  EXPECT_EQ(textOf("UIRank", "ContentRoot/SeverIndex"), "所属大区：2区");
  EXPECT_EQ(textOf("UIRank", "ContentRoot/GroupCount"), "大区人数：4人");
  EXPECT_EQ(textOf("UIRank", "ContentRoot/MyId"), "我的ID：3");

  struct Tab {
    int type;
    std::string ids;  // uid 0: the entry whose values did not parse
    std::string myRank;
  } tabs[] = {
      {1, "4 3 5 0 ", "我的排名：2"},  // battle point; 3 and 5 tie, the smaller uid first
      {2, "4 5 3 0 ", "我的排名：3"},  // level; 5 and 3 tie, more experience first
      {3, "3 4 5 0 ", "我的排名：1"},  // map index, then the cleared level
  };
  for (const Tab& t : tabs) {
    SCOPED_TRACE(t.type);
    run(std::string("click UIRank ") + kTabs[t.type - 1] + "\n");
    EXPECT_EQ(rows(t.type).first, t.ids);
    EXPECT_EQ(rows(t.type).second, "1 2 3 4 ");
    EXPECT_EQ(textOf("UIRank", "ContentRoot/MyRank"), t.myRank);
    for (int other = 1; other <= 3; ++other) {
      Node* panel = widget("UIRank", kPanels[other - 1]);
      ASSERT_TRUE(panel);
      EXPECT_FLOAT_EQ(panel->rect().anchoredPosition.x, other == t.type ? 0.f : 5978.f);
      Text* label = widget("UIRank", std::string(kTabs[other - 1]) + "/Text")->getComponent<Text>();
      EXPECT_EQ(label->color(), CommonUtil::GetColor(other == t.type ? "#D1FF00" : "#FFFFFF"));
    }
  }
  // The map column turns the map index back into its map and level.
  Node* mapTab = widget("UIRank", kContent[2]);
  ASSERT_EQ(mapTab->childCount(), 4u);
  EXPECT_EQ(mapTab->child(0)->find("MapLevel")->getComponent<Text>()->text(), "未知地图");
  const MstMap& first = MasterManager::Instance().getMapArray().records().front();
  ASSERT_EQ(first.total_level, 0);
  ASSERT_GE(first.level_range, 3);
  EXPECT_EQ(mapTab->child(1)->find("MapLevel")->getComponent<Text>()->text(), first.map_name + " Lv3");
  // The level column names the realm, as the character screen does.
  Node* levelTab = widget("UIRank", kContent[1]);
  ASSERT_EQ(levelTab->childCount(), 4u);
  EXPECT_EQ(levelTab->child(0)->find("Level")->getComponent<Text>()->text(), MasterManager::Instance().getLevel(12)->name);
  // The widest battle point is formatted, not dropped.
  EXPECT_EQ(widget("UIRank", kContent[0])->child(0)->find("BattlePoint")->getComponent<Text>()->text(),
            CommonUtil::FormatNumber(BigInteger::fromString("123456789012345678901234567890")));
  EXPECT_EQ(requestsTo("api/statistic/rankget/"), 1u);
}

TEST_F(RankScreenTest, APlayerMissingFromTheBoardIsUnlistedInEveryTab) {
  server.reply(api("api/statistic/rankget/"), 200,
               R"({"code":0,"self_uid":"99","group_count":1,"server_index":1,"data_array":[{"uid":"1","level":"1"}]})");
  bootToLobby();
  openRank();
  for (const char* tab : kTabs) {
    run(std::string("click UIRank ") + tab + "\nexpect-text UIRank ContentRoot/MyRank 我的排名：未上榜\n");
  }
}

TEST_F(RankScreenTest, AClosedBoardSaysSoAndClosesAFailedFetchShowsAnEmptyBoard) {
  server.reply(api("api/statistic/rankget/"), 200, R"({"code":3})");
  bootToLobby();
  run("click UIPlayer ContentRoot/OpenRankBtn\nwait 0.5\nexpect-closed UIRank\n");
  EXPECT_TRUE(noticeShown("排行榜暂时关闭"));

  server.reply(api("api/statistic/rankget/"), 500, "");
  openRank();
  EXPECT_EQ(textOf("UIRank", "ContentRoot/MyRank"), "我的排名：未上榜");
  EXPECT_EQ(textOf("UIRank", "ContentRoot/SeverIndex"), "所属大区：0区");
  EXPECT_EQ(textOf("UIRank", "ContentRoot/GroupCount"), "大区人数：0人");
  EXPECT_EQ(widget("UIRank", kContent[0])->childCount(), 0u);

  server.reply(api("api/statistic/rankget/"), 200, "not json");
  run("close UIRank\nwait 0.1\n");
  openRank();  // logged; the screen stays as it opened
  EXPECT_EQ(textOf("UIRank", "ContentRoot/MyId"), "我的ID：0");
}

}  // namespace
}  // namespace qy
