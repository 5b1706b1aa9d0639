// The registry's indexes and lookups: grouped maps where a later record wins, lookups that
// depend on file order, defaults on a miss, the built-in role-property limits.
#include <gtest/gtest.h>

#include <set>

#include "core/CommonUtil.h"
#include "masterdata/MasterFixture.h"
#include "masterdata/MstEquip.h"
#include "masterdata/MstGrowth.h"
#include "masterdata/MstRewards.h"
#include "masterdata/MstWorld.h"

namespace qy::test {
namespace {

using Lookup = MasterFixture;

// Talents 11 and 13 both claim group 1, floor 1, position 1. The lookup by place answers with 13,
// the later one, while the lookup by id still finds both, since no id repeats.
TEST_F(Lookup, LaterRecordWinsAGroupedPlaceButBothKeepTheirIds) {
  table("MstTalentConfig", '[' + talentJson(11, 1, 1, 1) + "," + talentJson(12, 1, 1, 2) + "," +
                               talentJson(13, 1, 1, 1) + "," + talentJson(21, 2, 1, 1) + "]");
  // Records 1 and 3 share monster 1001 and level 1, so three records leave only two levels.
  table("MstMonsterRecordConfig",
        R"([{"id":1,"monster_id":1001,"level":1,"need_count":5,"monster_name":"m","monster_desc":"d","desc":"d","type":1},
            {"id":2,"monster_id":1001,"level":2,"need_count":9,"monster_name":"m","monster_desc":"d","desc":"d","type":1},
            {"id":3,"monster_id":1001,"level":1,"need_count":7,"monster_name":"m","monster_desc":"d","desc":"d","type":1}])");
  ASSERT_TRUE(load()) << registry.error();

  // The arguments are group, floor and position, in that order: (1, 1, 2) reaches talent 12, while
  // (1, 2, 1) asks for a second floor that no record has and gets null.
  EXPECT_EQ(registry.getTalentByGroup(1, 1, 1)->id, 13);
  EXPECT_EQ(registry.getTalentByGroup(1, 1, 2)->id, 12);
  EXPECT_EQ(registry.getTalentByGroup(2, 1, 1)->id, 21);
  EXPECT_EQ(registry.getTalentByGroup(1, 2, 1), nullptr);
  EXPECT_EQ(registry.getTalentByGroup(3, 1, 1), nullptr);
  EXPECT_EQ(registry.getTalent(11)->id, 11);
  EXPECT_EQ(registry.getTalent(13)->id, 13);

  // The replaced record keeps its place in the enumeration: level 1 before level 2.
  const auto* levels = registry.getMonsterRecordArray(1001);
  // This has to be an ASSERT, because the pointer is dereferenced right below and an EXPECT would
  // let the test run on into a null.
  ASSERT_NE(levels, nullptr);
  ASSERT_EQ(levels->size(), 2u);
  EXPECT_EQ(levels->begin()->first, 1);
  // Level 1 now leads to record 3; record 1, with its need_count of 5, can no longer be reached
  // this way.
  EXPECT_EQ(levels->begin()->second->id, 3);
  EXPECT_EQ(registry.getMonsterRecordByIdAndLevel(1001, 2)->need_count, 9);
  EXPECT_EQ(registry.getMonsterRecordByIdAndLevel(1001, 3), nullptr);
  // A monster without records gives null, not an empty map, so callers must test the pointer
  // before they loop over the levels.
  EXPECT_EQ(registry.getMonsterRecordArray(1002), nullptr);

  // The clash does not fail the load. It shows up here as a line naming the record that lost its
  // place, 11, not the winner 13. Searching for that one line leaves the test indifferent to
  // whatever else the list holds.
  std::vector<std::string> dangling = registry.findDanglingReferences();
  EXPECT_NE(std::find(dangling.begin(), dangling.end(), "MstTalent 11: its place is taken by a later talent"),
            dangling.end());
}

TEST_F(Lookup, FileOrderDecidesBandsShopsAndTasks) {
  // Bands 1 to 10 and 5 to 20 overlap on levels 5 to 10 on purpose, so that only their order in
  // the file can settle which one answers there.
  table("MstEquipUpgradeConfig", '[' + upgradeJson(1, 1, 10) + "," + upgradeJson(2, 5, 20) + "," +
                                     upgradeJson(3, 21, 30) + "]");
  // Within shop 1 the order_id values run 3, 1, 2 in file order. Sorting by them would give 102,
  // 103, 101, which the expected list below rules out.
  table("MstShopConfig", '[' + shopJson(101, 3, 1) + "," + shopJson(201, 1, 2) + "," + shopJson(102, 1, 1) + "," +
                             shopJson(103, 2, 1) + "]");
  // The ids and order_ids are chosen so that a sort would show. For task_type 1, order_id would
  // put 6 before 5; for finish_type 3, sorting by id would put 5 before 7.
  table("MstTaskConfig",
        R"([{"id":7,"task_type":2,"order_id":1,"name":"n","tips":"t","finish_type":3,"reward":[],"param":{"param1":1}},
            {"id":5,"task_type":1,"order_id":2,"name":"n","tips":"t","finish_type":3,"reward":[],"param":{"param1":1}},
            {"id":6,"task_type":1,"order_id":1,"name":"n","tips":"t","finish_type":4,"reward":[],"param":{"param1":1}}])");
  ASSERT_TRUE(load()) << registry.error();

  struct Band {
    int32_t level;
    int32_t id;  // 0: none
  };
  // Both ends of a band belong to it: 1 and 10 give band 1, 20 gives band 2, 21 gives band 3.
  // Levels 5 and 10 fit two bands and get the first, and 11 is the first level left to band 2
  // alone. Levels 0 and 31 lie outside them all.
  for (Band c : {Band{1, 1}, Band{5, 1}, Band{10, 1}, Band{11, 2}, Band{20, 2}, Band{21, 3}, Band{31, 0}, Band{0, 0}}) {
    // A level without a band returns null, which is turned into 0 here so that hits and misses
    // compare the same way.
    const MstEquipUpgrade* band = registry.getEquipUpgrade(c.level);
    EXPECT_EQ(band ? band->id : 0, c.id) << "level " << c.level;
  }

  std::vector<int32_t> shop1;
  for (const MstShop* s : registry.getShopArrayByType(1)) shop1.push_back(s->id);
  EXPECT_EQ(shop1, (std::vector<int32_t>{101, 102, 103})) << "file order, not order_id";
  // An unknown shop gives an empty list that can be looped over at once, unlike the finish type
  // lookup below, which gives null.
  EXPECT_TRUE(registry.getShopArrayByType(9).empty());

  std::vector<int32_t> daily;
  for (const MstTask* t : registry.getTaskArrayByTaskType(1)) daily.push_back(t->id);
  EXPECT_EQ(daily, (std::vector<int32_t>{5, 6}));
  // The result is walked as id and task pairs, yet it keeps file order, 7 then 5. Replacing the
  // container with one sorted by id would break this.
  const auto* kills = registry.getTaskArrayByFinishType(3);
  ASSERT_NE(kills, nullptr);
  std::vector<int32_t> byFinish;
  for (const auto& [id, task] : *kills) byFinish.push_back(task->id);
  EXPECT_EQ(byFinish, (std::vector<int32_t>{7, 5}));
  EXPECT_EQ(registry.getTaskArrayByFinishType(99), nullptr);
}

TEST_F(Lookup, ParamIsRecordOneOnly) {
  // Record 2 stands first in the file, so taking the first record instead of the one with id 1
  // would return item 6001 and fail.
  table("MstParamConfig", R"([{"id":2,"first_reward":[{"type":1,"model_id":6001,"count":5}]},
                              {"id":1,"first_reward":[{"type":1,"model_id":6000,"count":300}]}])");
  ASSERT_TRUE(load()) << registry.error();
  ASSERT_NE(registry.getParam(), nullptr);
  EXPECT_EQ(registry.getParam()->first_reward.at(0).model_id, 6000);

  // Setting the table again also makes the fixture rewrite its file, and the same registry is
  // loaded a second time. The null below shows that record 1 of the first load does not survive
  // the second.
  table("MstParamConfig", R"([{"id":2,"first_reward":[]}])");
  ASSERT_TRUE(load()) << registry.error();
  EXPECT_EQ(registry.getParam(), nullptr);
}

TEST_F(Lookup, ItemLookupsAndTheirDefaults) {
  table("MstItemConfig", '[' + itemJson(1003, 3, "0", 4, "强化石") + "]");
  table("MstLevelConfig",
        R"([{"id":3,"name":"炼气三层","group":1,"need_exp":1.0,"health_point":1,"attack_point":1,"armor_point":1}])");
  table("MstLevelNameConfig", R"([{"id":1,"name":"炼气"}])");
  ASSERT_TRUE(load()) << registry.error();

  // The item's bag type 2 and quality 4 differ from the default of 1 returned for the unknown item
  // 42, so a hit cannot be mistaken for a miss.
  EXPECT_EQ(registry.getItemBagType(1003), 2);
  EXPECT_EQ(registry.getItemBagType(42), 1);
  EXPECT_EQ(registry.getItemName(1003), "强化石");
  EXPECT_EQ(registry.getItemName(42), "");
  EXPECT_EQ(registry.getItemQuality(1003), 4);
  EXPECT_EQ(registry.getItemQuality(42), 1);
  EXPECT_EQ(registry.getItemPath(1003), "Images/i/1003");
  EXPECT_EQ(registry.getItemPath(42), "");
  // The expected text is built with the same colour helpers, so this ties the name to the colour
  // of its quality, 4, without fixing the markup itself.
  EXPECT_EQ(registry.getItemNameWithColor(1003),
            CommonUtil::GetColorString("强化石", CommonUtil::getColorByQuality(4)));
  EXPECT_EQ(registry.getItemNameWithColor(42), "");
  // Level names and level group names come from two tables with separate ids: level 3 belongs to
  // group 1, and each name is looked up by its own id.
  EXPECT_EQ(registry.getLevelName(3), "炼气三层");
  EXPECT_EQ(registry.getLevelName(4), "");
  EXPECT_EQ(registry.getLevelGroupName(1), "炼气");
  EXPECT_EQ(registry.getLevelGroupName(2), "");
}

// These functions are static and need no loaded tables, hence a plain TEST without the fixture.
TEST(MasterPaths, QualityPathsAndBaseWords) {
  struct Case {
    int32_t quality;
    const char* item;
    const char* talent;
  };
  // Quality 7 has its own item and artifact image, but for talents it falls back to 1. The values
  // 0, 8 and -3 fall back to 1 in all three functions, so a bad quality still yields a usable
  // path.
  for (Case c : {Case{0, "1", "1"}, Case{1, "1", "1"}, Case{6, "6", "6"}, Case{7, "7", "1"}, Case{8, "1", "1"},
                 Case{-3, "1", "1"}}) {
    EXPECT_EQ(MasterManager::getItemQualityPath(c.quality), std::string("Images/ball/quality_") + c.item);
    EXPECT_EQ(MasterManager::getArtifactQualityPath(c.quality), std::string("Images/ball/quality_") + c.item);
    EXPECT_EQ(MasterManager::getTalentQualityPath(c.quality),
              std::string("Images/xiangsu/teshu/ui/talent_frame_quality_") + c.talent);
  }
  // Types 3 and 4 share word 1002, and 2 and 5 share 1003. Types outside 1 to 5, here 0 and 6, get
  // the word of type 1.
  const std::pair<int32_t, int32_t> words[] = {{1, 1001}, {2, 1003}, {3, 1002}, {4, 1002},
                                               {5, 1003}, {0, 1001}, {6, 1001}};
  for (auto [type, word] : words) EXPECT_EQ(MasterManager::getBaseWordIdByType(type), word) << type;
}

TEST_F(Lookup, RolePropertyLimitsAreBuiltIn) {
  // No table is filled before this load, so the limits below cannot come from a file.
  ASSERT_TRUE(load()) << registry.error();
  // Properties 1 and 2 have an entry of {0, 0}, which is not the same as having none: 3 and 8 give
  // null further down. Callers must therefore handle both answers.
  const std::pair<int32_t, std::pair<int32_t, int32_t>> limits[] = {
      {1, {0, 0}}, {2, {0, 0}}, {4, {301003, 1}}, {5, {301004, 1}}, {6, {301005, 1}}, {7, {301006, 1}}};
  for (const auto& [id, need] : limits) {
    ASSERT_NE(registry.getRolePropertyLimit(id), nullptr) << id;
    EXPECT_EQ(*registry.getRolePropertyLimit(id), need) << id;
  }
  EXPECT_EQ(registry.getRolePropertyLimit(3), nullptr);
  EXPECT_EQ(registry.getRolePropertyLimit(8), nullptr);
}

TEST_F(Lookup, UniformPicksStayWithinTheirQualityOrType) {
  table("MstEquipFirstNameConfig", R"([{"id":101,"quality":1,"first_name":"粗制"},{"id":201,"quality":2,"first_name":"精"},
                                       {"id":102,"quality":1,"first_name":"普通"}])");
  table("MstEquipModelConfig",
        R"([{"id":1,"equip_type":1,"equip_name":"剑","equip_path":"p"},{"id":2,"equip_type":2,"equip_name":"甲","equip_path":"p"}])");
  ASSERT_TRUE(load()) << registry.error();
  // A fixed seed makes the draws the same on each run.
  CommonUtil::SetRandomSeed(7);
  std::set<int32_t> seen;
  // With two equally likely names, the chance that 200 draws miss one of them is 2 in 2^200.
  // Comparing the whole set checks both that each name comes up and that 201, of quality 2, never
  // does.
  for (int i = 0; i < 200; ++i) seen.insert(registry.getRandomEquipFirstName(1));
  EXPECT_EQ(seen, (std::set<int32_t>{101, 102}));
  // Only one name has quality 2 and only one model has type 2, so these results are certain
  // whatever the seed.
  EXPECT_EQ(registry.getRandomEquipFirstName(2), 201);
  EXPECT_EQ(registry.getRandomEquipModel(2), 2);
  EXPECT_EQ(registry.getRandomEquipFirstName(5), 0) << "nothing to choose from";
  EXPECT_EQ(registry.getRandomEquipModel(9), 0);
}

TEST_F(Lookup, PracticeAndMountainsByGroupAndLevelOnly) {
  // Both records have id 1 and differ only in level, which must not count as a duplicate in this
  // table. The second writes exp as a string, and it still reads as the number 7.
  table("MstPracticeConfig", R"([{"id":1,"group":1,"level":1,"exp":5,"total_exp":5,"auto_cost_coin":10},
                                 {"id":1,"group":1,"level":2,"exp":"7","total_exp":12,"auto_cost_coin":10}])");
  table("MstMountainConfig",
        R"([{"id":101,"group":1,"level":1,"name":"青牛山","monster_name":"野猪","health":200,"auto_cost_coin":50,
             "reward_coin":4,"reward_exp":5}])");
  table("MstLotteryConfig",
        R"([{"id":11,"group":1,"lib_type":2,"item_type":1,"item_id":1003,"item_count":10,"quality":2,
             "weight1":1,"weight2":1,"weight3":1,"weight4":1,"weight5":1,"weight6":1,"weight7":1,"weight8":1,
             "weight9":1,"weight10":1}])");
  ASSERT_TRUE(load()) << registry.error() << " (ids may repeat where there is no map by id)";
  EXPECT_EQ(registry.getPractice(1, 2)->exp, BigInteger(7));
  EXPECT_EQ(registry.getPractice(1, 3), nullptr);
  EXPECT_EQ(registry.getPractice(2, 1), nullptr);
  EXPECT_EQ(registry.getMountain(1, 1)->name, "青牛山");
  EXPECT_EQ(registry.getMountain(1, 2), nullptr);
  // The arguments are group and lib_type. The single prize is in group 1, lib_type 2, and a wrong
  // value in either place gives null, not an empty list.
  ASSERT_NE(registry.getLotteryArrayByGroup(1, 2), nullptr);
  EXPECT_EQ(registry.getLotteryArrayByGroup(1, 2)->find(11)[0]->item_id, 1003);
  EXPECT_EQ(registry.getLotteryArrayByGroup(1, 1), nullptr);
  EXPECT_EQ(registry.getLotteryArrayByGroup(2, 2), nullptr);
}

}  // namespace
}  // namespace qy::test

namespace qy::test {
namespace {

TEST_F(Lookup, DanglingReferencesNameTheTableTheRecordAndTheMissingId) {
  // Item 1101 is a random packet with one good and one bad entry: type 1 names item 6000, which
  // exists, while type 2 names equipment drop 1001, whose table is empty.
  table("MstItemConfig", '[' + itemJson(6000, 6, "0") + "," +
                             itemJson(1101, 5,
                                      "[{\"type\":1,\"model_id\":6000,\"rate\":10,\"count\":1},"
                                      "{\"type\":2,\"model_id\":1001,\"rate\":10,\"count\":1}]") +
                             "]");
  // Only the first reward is missing its item; the second names 6000 and must add no line.
  table("MstSignConfig", R"([{"id":1,"desc":"d","forver_desc":"f","reward":[{"type":1,"model_id":1003,"count":1}],
                             "forver_reward":[{"type":1,"model_id":6000,"count":1}]}])");
  table("MstShopConfig", '[' + shopJson(101, 1, 1) + "]");  // pays 6000, gives 1003
  // Missing ids do not make the load fail; they are looked for only when findDanglingReferences is
  // called.
  ASSERT_TRUE(load()) << registry.error();
  std::vector<std::string> dangling = registry.findDanglingReferences();
  // The whole list is compared, so its order counts as well: items, then sign-in days, then shops.
  // It also proves that the references that do resolve, such as the shop's price in 6000, are not
  // reported.
  EXPECT_EQ(dangling, (std::vector<std::string>{
                          "MstItem 1101: equipment drop 1001 is not in MstEquipDrop",
                          "MstSign 1: item 1003 is not in MstItem",
                          "MstShop 101 reward: item 1003 is not in MstItem",
                      }));
}

}  // namespace
}  // namespace qy::test
