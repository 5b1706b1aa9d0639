// Reading records: value kinds, reward lists, random groups, property triples and the
// derivations of each record class, from small tables in a temporary folder.
#include <gtest/gtest.h>

#include "masterdata/MasterManager.h"
#include "masterdata/MasterFixture.h"
#include "masterdata/MstEquip.h"
#include "masterdata/MstGrowth.h"
#include "masterdata/MstRewards.h"
#include "masterdata/MstWorld.h"

namespace qy::test {
namespace {

using RecordRead = MasterFixture;

// The item's type decides how param is read: 1 takes a single value, 4 a list of fixed rewards, 5
// one random group, and 2 leaves it alone. Items 1 and 4 have params of the same shape, so the
// shape cannot be what decides.
TEST_F(RecordRead, ItemParamDependsOnType) {
  table("MstItemConfig",
        '[' + itemJson(1, 1, "{\"value\":7}") + "," +
            itemJson(2, 4,
                     "[{\"type\":1,\"model_id\":6001,\"count\":\"123456789012345678901234567890\"},"
                     "{\"type\":2,\"model_id\":1001,\"count\":2.5}]") +
            "," +
            itemJson(3, 5,
                     "[{\"type\":1,\"model_id\":6000,\"rate\":20,\"count\":1},"
                     "{\"type\":1,\"model_id\":6001,\"rate\":30,\"count\":2},"
                     "{\"type\":1,\"model_id\":6003,\"rate\":50,\"count\":3}]") +
            "," + itemJson(4, 2, "{\"value\":9}") + "," + itemJson(5, 5, "[]") + "]");
  ASSERT_TRUE(load()) << registry.error();

  EXPECT_EQ(registry.getItem(1)->paramValue.value, 7);
  EXPECT_TRUE(registry.getItem(1)->rewardArray.empty());

  const auto& packet = registry.getItem(2)->rewardArray;
  ASSERT_EQ(packet.size(), 2u);
  EXPECT_EQ(packet[0].type, 1);
  EXPECT_EQ(packet[0].model_id, 6001);
  // Thirty digits fit no 64-bit integer, so the count is written as a string in the table and
  // compared as text here.
  EXPECT_EQ(packet[0].count.toString(), "123456789012345678901234567890");
  EXPECT_EQ(packet[1].count, BigInteger(2)) << "a floating-point count is truncated";
  // A fixed reward has no rate in its record and reads as 0. Its empty groupArray is what tells it
  // apart from a random group.
  EXPECT_EQ(packet[1].rate, 0);
  EXPECT_TRUE(packet[1].groupArray.empty());

  // All three choices of a type 5 item end up inside one entry. That entry's own type, id and
  // count stay zero, and the real rewards are in its groupArray.
  const auto& random = registry.getItem(3)->rewardArray;
  ASSERT_EQ(random.size(), 1u);
  EXPECT_EQ(random[0].type, 0);
  EXPECT_EQ(random[0].model_id, 0);
  EXPECT_EQ(random[0].count, BigInteger(0));
  ASSERT_EQ(random[0].groupArray.size(), 3u);
  // Rates are stored as running totals, not as written: 20, then 20 + 30 = 50, then 50 + 50 = 100.
  // To get one choice's own share, subtract the total before it; the last one has 100 - 50 = 50.
  EXPECT_EQ(random[0].groupArray[0].rate, 20);
  EXPECT_EQ(random[0].groupArray[1].rate, 50);
  EXPECT_EQ(random[0].groupArray[2].rate, 100);
  EXPECT_EQ(random[0].groupArray[2].model_id, 6003);
  EXPECT_EQ(random[0].groupArray[2].count, BigInteger(3));

  EXPECT_TRUE(registry.getItem(4)->rewardArray.empty()) << "type 2 leaves param uninterpreted";
  EXPECT_EQ(registry.getItem(4)->paramValue.value, 0);

  // Code that finds a group entry must still check that groupArray has something in it before
  // drawing.
  ASSERT_EQ(registry.getItem(5)->rewardArray.size(), 1u) << "an empty random group is still one entry";
  EXPECT_TRUE(registry.getItem(5)->rewardArray[0].groupArray.empty());
}

TEST_F(RecordRead, BigFloatTakesOnlyDecimalsAndInt64TakesWideNumbers) {
  // Level 1 writes 1000 as a decimal and is read; levels 0 and 3 write it as a whole number and as
  // a string, and become 0 without any load error. Dropping the ".0" in the table therefore
  // silently loses the value.
  table("MstLevelConfig",
        R"([{"id":0,"name":"凡人","group":0,"need_exp":1000,"health_point":1,"attack_point":1,"armor_point":1},
            {"id":1,"name":"炼气一层","group":1,"need_exp":1000.0,"health_point":1,"attack_point":1,"armor_point":1},
            {"id":2,"name":"炼气二层","group":1,"need_exp":1.5E+20,"health_point":1,"attack_point":1,"armor_point":1},
            {"id":3,"name":"炼气三层","group":1,"need_exp":"1000","health_point":1,"attack_point":1,"armor_point":1}])");
  // The large numbers do not fit 32 bits. 8589934592 is 2^33, whose low 32 bits are all zero, so a
  // narrowing anywhere on the way would turn it into 0.
  table("MstSwordStarConfig",
        R"([{"id":1,"cost_coin":5000000000,"cost_item_id":1002,"cost_item_count":1,"health_point":1,"attack_point":1,
             "armor_point":1,"sword_speed":1,"sword_attack_rate":1,"sword_attack_count":1,"sword_count":3},
            {"id":2,"cost_coin":7,"cost_item_id":1002,"cost_item_count":1,"health_point":1,"attack_point":1,
             "armor_point":1,"sword_speed":1,"sword_attack_rate":1,"sword_attack_count":1,"sword_count":8589934592}])");
  table("MstShopConfig", '[' + shopJson(1, 1, 1, "9000000000") + "]");
  // The talent's param3 is given as a quoted string here, which is accepted for a property value,
  // unlike for need_exp above.
  table("MstTalentConfig", '[' + talentJson(1, 1, 1, 1, "\"1234567890123\"") + "]");
  ASSERT_TRUE(load()) << registry.error();

  EXPECT_EQ(registry.getLevel(0)->need_exp, BigInteger(0)) << "a whole number is not a big-float";
  EXPECT_EQ(registry.getLevel(1)->need_exp, BigInteger(1000));
  // The value is past the 64-bit limit of about 9.2E+18, so it has to go from the decimal to the
  // big integer without passing through int64.
  EXPECT_EQ(registry.getLevel(2)->need_exp.toString(), "150000000000000000000");
  EXPECT_EQ(registry.getLevel(3)->need_exp, BigInteger(0)) << "nor is a string";

  EXPECT_EQ(registry.getSwordStar(1)->sword_count, 3);
  EXPECT_EQ(registry.getSwordStar(1)->cost_coin, 5000000000LL);
  EXPECT_EQ(registry.getSwordStar(2)->sword_count, 8589934592LL);

  // The nested cost and reward objects are flattened into plain fields of the record, with
  // model_id becoming cost_id and reward_id.
  const MstShop* shop = registry.getShop(1);
  EXPECT_EQ(shop->cost_type, 1);
  EXPECT_EQ(shop->cost_id, 6000);
  EXPECT_EQ(shop->cost_count, 9000000000LL);
  EXPECT_EQ(shop->reward_id, 1003);
  EXPECT_EQ(shop->reward_count, 2);

  // The triple is read by key: param1 is the type, param2 the id and param3 the value.
  const MstProperty& p = registry.getTalent(1)->property;
  EXPECT_EQ(p.type, 1);
  EXPECT_EQ(p.id, 1);
  EXPECT_EQ(p.value, BigInteger(int64_t{1234567890123}));
}

TEST_F(RecordRead, RolePropertyEntriesOnlyForDecimalValues) {
  // Two values are written as whole numbers, attack_point and attack_speed_cost_coin; the other
  // twelve are decimals. Each pair of price and value gets a number from 1, attack, to 7,
  // three_skill.
  table("MstRolePropertyConfig",
        R"([{"id":1,"attack_cost_coin":100.0,"attack_point":50,"health_cost_coin":150.0,"health_point":50.0,
             "attack_speed_cost_coin":1,"attack_speed":2.0,"critical_rate_cost_coin":1.0,"critical_rate":1.0,
             "critical_damage_cost_coin":1.0,"critical_damage":1.0,"double_skill_cost_coin":1.0,"double_skill":1.0,
             "three_skill_cost_coin":3.0E+15,"three_skill":7.9}])");
  ASSERT_TRUE(load()) << registry.error();
  const MstRoleProperty* r = registry.getRoleProperty(1);
  EXPECT_EQ(r->coinArray.at(1), BigInteger(100));
  // A whole number leaves no entry at all, not a zero, and price and value are judged separately:
  // property 1 keeps its price of 100 but has no value. Check with count before using at.
  EXPECT_FALSE(r->valueArray.count(1)) << "attack_point written as 50";
  EXPECT_EQ(r->valueArray.at(2), BigInteger(50));
  EXPECT_FALSE(r->coinArray.count(3));
  EXPECT_EQ(r->valueArray.at(3), BigInteger(2));
  EXPECT_EQ(r->coinArray.at(7), BigInteger(int64_t{3000000000000000}));
  // 7.9 loses its fraction and is not rounded up to 8.
  EXPECT_EQ(r->valueArray.at(7), BigInteger(7));
}

TEST_F(RecordRead, ListsPairsGroupsAndFixedPools) {
  table("MstChallengeConfig",
        R"([{"id":1,"challenge_id":1,"level":1,"name":"n","path":"p","need_map_level":1,"limit_count":3,
             "reward_desc":"r","monster_id":1001,"health_point":1,"attack_point":1,"armor_point":1,
             "attack_interval":1,"attack_speed":1,"vampire_point":1,"dodge_point":1,"critical_rate":1,
             "critical_damage":1,"heal_rate":1,
             "random_reward_array":[{"type":1,"model_id":6000,"rate":5000,"count":1}],
             "reward_array":[{"type":1,"model_id":1003,"count":3},{"type":1,"model_id":6001,"count":4}]}])");
  table("MstEquipDropConfig",
        R"([{"id":1001,"equip_type":[1,2],"quality_pool":[{"param1":1,"param2":10}]},
            {"id":1002,"equip_type":[],"quality_pool":[{"param1":5,"param2":1},{"param1":4,"param2":2}]}])");
  table("MstEquipBaseConfig",
        R"([{"id":11,"level":1,"quality":1,"sell_coin":5,"word_count_array":[],
             "word_type_array":[{"param1":1004,"param2":100},{"param1":1005,"param2":50}],"advance_word_array":[]}])");
  table("MstTaskConfig",
        R"([{"id":101,"task_type":1,"order_id":1,"name":"n","tips":"t","finish_type":3,"reward":[],
             "param":{"param1":6000000000}}])");
  ASSERT_TRUE(load()) << registry.error();

  // Two keys of the record feed this one list. The random rewards are folded into a single entry
  // at index 0, and the fixed ones follow in file order.
  const auto& rewards = registry.getChallenge(1)->rewardArray;
  ASSERT_EQ(rewards.size(), 3u) << "the group, then the two fixed rewards";
  EXPECT_EQ(rewards[0].type, 0);
  // With one choice the running total is just its own rate, so the last total of a group need not
  // be 100.
  EXPECT_EQ(rewards[0].groupArray.at(0).rate, 5000);
  EXPECT_EQ(rewards[1].model_id, 1003);
  EXPECT_EQ(rewards[2].model_id, 6001);

  const MstEquipDrop* a = registry.getEquipDrop(1001);
  const MstEquipDrop* b = registry.getEquipDrop(1002);
  EXPECT_EQ(a->equip_type, (std::vector<int32_t>{1, 2}));
  EXPECT_TRUE(b->equip_type.empty());
  // The pool keeps the order of the file, 5 before 4; it is not sorted by quality.
  EXPECT_EQ(b->quality_pool, (std::vector<IdValuePair>{{5, 1}, {4, 2}}));
  // This pool has no key in the table. Both records get the same five pairs, whatever their own
  // quality_pool says, and the weights add up to 3000 + 3000 + 2000 + 1500 + 500 = 10000.
  const std::vector<IdValuePair> fixed = {{1, 3000}, {2, 3000}, {3, 2000}, {4, 1500}, {5, 500}};
  EXPECT_EQ(a->group_quality_pool, fixed);
  EXPECT_EQ(b->group_quality_pool, fixed);

  // Base equipment is found by its level and quality, both 1 here, and not by the record's id, 11.
  const MstEquipBase* base = registry.getEquipBase(1, 1);
  ASSERT_NE(base, nullptr);
  EXPECT_TRUE(base->word_count_array.empty());
  EXPECT_EQ(base->word_type_array, (std::vector<IdValuePair>{{1004, 100}, {1005, 50}}));

  // Six billion does not fit 32 bits, so param1 of a task must stay 64 bits wide.
  EXPECT_EQ(registry.getTask(101)->param.longParam1, 6000000000LL);
}

TEST_F(RecordRead, LotteryWeightsByLevel) {
  table("MstLotteryConfig",
        R"([{"id":11,"group":1,"lib_type":1,"item_type":1,"item_id":1003,"item_count":10,"quality":2,
             "weight1":10,"weight2":20,"weight3":30,"weight4":40,"weight5":50,"weight6":60,"weight7":70,
             "weight8":80,"weight9":90,"weight10":100}])");
  ASSERT_TRUE(load()) << registry.error();
  // The ten separate weight keys become one array indexed by the level itself, so weight1 is at
  // w[1] and weight10 at w[10]. The array needs at least eleven places, and a shift to counting
  // from 0 would break this.
  const auto& w = registry.getLottery(11)->weight_array;
  for (int32_t level = 1; level <= 10; ++level) EXPECT_EQ(w[level], level * 10);
}

TEST_F(RecordRead, UnreadKeysAreReportedWithFileAndElement) {
  // The misspelled key is in the second record, which the report calls element 1: elements are
  // counted from 0 and are not record ids.
  table("MstLevelNameConfig", R"([{"id":0,"name":"凡人"},{"id":1,"name":"炼气","nmae":"x"}])");
  // An extra key inside a nested object is reported with its path, property.param4, and one inside
  // a list also with its index, as in reward[0].cuont below.
  table("MstRoleStarConfig",
        R"([{"id":1,"need_level":1,"cost_coin":1,"cost_item_count":1,"property":{"param1":1,"param2":1,"param3":5,"param4":0}}])");
  table("MstSignConfig",
        R"([{"id":1,"desc":"d","forver_desc":"f","reward":[{"type":1,"model_id":6000,"count":1,"cuont":2}],
             "forver_reward":[]}])");
  MasterLoadReport report;
  // Unread keys do not fail the load; they only fill the report, so a caller who passes none never
  // hears of them.
  ASSERT_TRUE(load(&report)) << registry.error();
  // in load order: role stars come before sign-in days
  EXPECT_EQ(report.unreadKeys, (std::vector<std::string>{"Config/MstRoleStarConfig: element 0: property.param4",
                                                         "Config/MstSignConfig: element 0: reward[0].cuont",
                                                         "Config/MstLevelNameConfig: element 1: nmae"}));
  // The record with the extra key is otherwise read as usual.
  EXPECT_EQ(registry.getRoleStar(1)->property.value, BigInteger(5));
}

}  // namespace
}  // namespace qy::test
