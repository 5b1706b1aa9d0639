// The shipped tables in assets/Config: they load, they hold every id the rules name, and what
// they name exists. A key no record reads (most often a misspelled one) and an id one table
// names that another lacks fail the run, each listed.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Resources.h"
#include "masterdata/MasterManager.h"
#include "masterdata/MstGrowth.h"
#include "masterdata/MstRewards.h"
#include "masterdata/MstWorld.h"

namespace qy {
namespace {

// The tables are loaded once for the whole suite and shared through static members. The tests only
// read them, so they can run in any order; one that reloaded or changed the registry would affect
// those after it.
class ShippedContent : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    registry = new MasterManager();
    report = new MasterLoadReport();
    // The result is only stored here, and SetUp turns it into a failure. The report is kept too,
    // because the last test needs the unread keys gathered during this load.
    loadedOk = registry->Load([](std::string_view path) { return Resources::loadText(path); }, report);
  }
  static void TearDownTestSuite() {
    delete registry;
    delete report;
  }
  // When this assertion fails, GoogleTest skips the test body, so a broken table shows up as the
  // load error and not as a run of failed lookups.
  void SetUp() override { ASSERT_TRUE(loadedOk) << registry->error(); }

  static inline MasterManager* registry = nullptr;
  static inline MasterLoadReport* report = nullptr;
  static inline bool loadedOk = false;
};

TEST_F(ShippedContent, EveryFileLoadsAndNoFileIsEmpty) {
  const MasterManager& m = *registry;
  // Adding or removing a table means changing this number as well.
  EXPECT_EQ(MasterManager::filePaths().size(), 49u);
  EXPECT_FALSE(m.uiConfigDict.empty());
  EXPECT_NE(m.GetUIConfig("UILobby"), nullptr);
  EXPECT_NE(m.GetUIConfig("UIStart"), nullptr);
  EXPECT_FALSE(m.MstPracticeRecords.empty());
  EXPECT_FALSE(m.MstMountainRecords.empty());
  EXPECT_FALSE(m.MstEquipWordDict.empty());
  EXPECT_FALSE(m.MstMedicineBoxDict.empty());
}

TEST_F(ShippedContent, FixedItemsOfTheRulesExist) {
  const MasterManager& m = *registry;
  for (int32_t id : {6000, 6001, 6003, 1002, 1003, 1004, 1005, 1006, 1007, 1008, 1009, 1010, 1011, 1012, 1301,
                     1331, 1332, 1333}) {
    EXPECT_NE(m.getItem(id), nullptr) << "item " << id;
  }
  // These three must also keep type 6, not merely exist.
  for (int32_t id : {6000, 6001, 6003}) EXPECT_EQ(m.getItem(id)->type, 6) << "currency-like item " << id;
}

TEST_F(ShippedContent, SkillsLevelsMapsAndParameterNamedByTheRules) {
  const MasterManager& m = *registry;
  // The ids 301003 to 301006 are the ones that the built-in limits of role properties 4 to 7 ask
  // for.
  for (int32_t id : {301001, 301002, 301003, 301004, 301005, 301006, 11001, 11002, 11003, 11004})
    EXPECT_NE(m.getSkill(id), nullptr) << "skill " << id;
  EXPECT_NE(m.getLevel(0), nullptr);
  EXPECT_NE(m.getLevel(1), nullptr);
  // Written as a whole number, need_exp would load without complaint as 0, which is what this
  // catches.
  EXPECT_GT(m.getLevel(0)->need_exp, BigInteger(0)) << "need_exp of level 0 must be written as a decimal";
  EXPECT_NE(m.getMap(1), nullptr);
  ASSERT_NE(m.getParam(), nullptr);
  EXPECT_FALSE(m.getParam()->first_reward.empty());
  // The lookup returns empty text for an unknown group, so this proves both that group 0 exists
  // and that it has a name.
  EXPECT_NE(m.getLevelGroupName(0), "");
}

TEST_F(ShippedContent, RolePropertiesCoverEveryLimitedProperty) {
  const MasterManager& m = *registry;
  const MstRoleProperty* first = m.getRoleProperty(1);
  ASSERT_NE(first, nullptr);
  // A price or value written without a decimal point leaves no entry, so this loop finds such a
  // slip in any of the fourteen numbers.
  for (int32_t number = 1; number <= 7; ++number) {
    EXPECT_TRUE(first->coinArray.count(number)) << "price of role property " << number;
    EXPECT_TRUE(first->valueArray.count(number)) << "value of role property " << number;
  }
  // The limits live in code and the skills in a table, so only a check like this ties the two.
  // Properties 1 and 2 are left out because their limit is {0, 0}, and 3 because it has none.
  for (int32_t id : {4, 5, 6, 7}) {
    const auto* need = m.getRolePropertyLimit(id);
    ASSERT_NE(need, nullptr);
    EXPECT_NE(m.getSkill(need->first), nullptr) << "skill needed by role property " << id;
  }
}

TEST_F(ShippedContent, MonstersLotteriesOffersAndSignInDays) {
  const MasterManager& m = *registry;
  for (int32_t monster = 1001; monster <= 1008; ++monster) {
    const auto* levels = m.getMonsterRecordArray(monster);
    // The pointer is tested first, since a monster without records gives null.
    EXPECT_TRUE(levels && !levels->empty()) << "monster records of " << monster;
  }
  for (int32_t group = 1; group <= 3; ++group) {
    for (int32_t pool = 1; pool <= 2; ++pool) {
      // Three groups with two pools each make six prize lists, and each must hold at least one
      // prize.
      const auto* prizes = m.getLotteryArrayByGroup(group, pool);
      EXPECT_TRUE(prizes && !prizes->empty()) << "lottery " << group << " pool " << pool;
    }
  }
  for (int32_t level = 1; level <= 10; ++level) EXPECT_NE(m.getLotteryLevel(level), nullptr) << level;
  for (int32_t id = 1; id <= 4; ++id) {
    const MstGoldFinger* offer = m.getGoldFinger(id);
    ASSERT_NE(offer, nullptr) << "gold finger " << id;
    // An offer must be exactly one random group. The ASSERT also keeps the next line from indexing
    // an empty list.
    ASSERT_EQ(offer->rewardArray.size(), 1u);
    EXPECT_FALSE(offer->rewardArray[0].groupArray.empty());
  }
  for (int32_t day = 1; day <= 30; ++day) EXPECT_NE(m.getSign(day), nullptr) << "sign-in day " << day;
}

TEST_F(ShippedContent, EquipmentLookupsTheGeneratorNeeds) {
  const MasterManager& m = *registry;
  // The pick is random, but only 0, the answer when nothing matches, fails. The result therefore
  // does not depend on the seed.
  for (int32_t quality = 1; quality <= 5; ++quality) EXPECT_NE(m.getRandomEquipFirstName(quality), 0) << quality;
  for (int32_t type = 1; type <= 5; ++type) {
    EXPECT_NE(m.getRandomEquipModel(type), 0) << type;
    // The word ids are fixed in code: types 1 to 5 need 1001, 1003, 1002, 1002 and 1003, and each
    // must be in the word table.
    EXPECT_NE(m.getEquipWord(MasterManager::getBaseWordIdByType(type)), nullptr) << "base word of type " << type;
  }
  EXPECT_NE(m.getEquipBase(1, 1), nullptr);
  EXPECT_NE(m.getEquipUpgrade(1), nullptr);
}

TEST_F(ShippedContent, EveryKeyIsReadAndEveryNamedIdExists) {
  // Puts each finding on its own line of the failure message, so one run shows all that has to be
  // corrected in the tables.
  auto listed = [](const std::vector<std::string>& lines) {
    std::string out;
    for (const std::string& line : lines) out += "\n  " + line;
    return out;
  };
  EXPECT_TRUE(report->unreadKeys.empty()) << "keys no record reads:" << listed(report->unreadKeys);
  std::vector<std::string> dangling = registry->findDanglingReferences();
  EXPECT_TRUE(dangling.empty()) << "ids named but missing:" << listed(dangling);
}

}  // namespace
}  // namespace qy
