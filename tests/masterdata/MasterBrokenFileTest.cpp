// A broken master file stops loading at its first fault with one line naming the file, the
// element and the key, and leaves nothing half-loaded behind.
#include <gtest/gtest.h>

#include <sstream>

#include "engine/Log.h"
#include "masterdata/MasterFixture.h"

namespace qy::test {
namespace {

// Feeds faulty master tables to the registry and checks the exact error text that comes back. A
// list of cases pairs one table's JSON with its expected error, and a single test runs them in
// turn through the same fixture and registry, so a case also shows that nothing survives from the
// load before it. Two further tests take a table that is missing or is not JSON, and the route
// through Init, where the error has to reach the log.
struct BrokenCase {
  const char* name;
  const char* file;  // the table, without "Config/" and ".json"
  std::string text;
  // Compared in full with the registry's error; an empty text marks a case that must load.
  std::string error;
};

// Builds the texts from good records with one thing spoiled, so that the expected error has a
// single cause.
std::vector<BrokenCase> brokenCases() {
  // Serves as the good neighbour: placed before a faulty record it moves the fault to element 1,
  // and placed first and third it makes the repeated id show up at element 2.
  const std::string item = itemJson(6000, 6, "0");
  const std::string lotteryNoWeight10 =
      R"([{"id":11,"group":1,"lib_type":1,"item_type":1,"item_id":1003,"item_count":10,"quality":2,"weight1":1,)"
      R"("weight2":1,"weight3":1,"weight4":1,"weight5":1,"weight6":1,"weight7":1,"weight8":1,"weight9":1}])";
  // Left open after "reward": so that each case adds its own reward value and the closing brace.
  const std::string sign = R"({"id":1,"desc":"d","forver_desc":"f","forver_reward":[],"reward":)";
  std::string noSellPrice = itemJson(6001, 6, "0");
  // The 15 characters are the key, its value and the comma after it, which keeps the rest valid
  // JSON. The text must match what itemJson writes exactly: if find fails, replace throws
  // std::out_of_range.
  noSellPrice.replace(noSellPrice.find("\"sell_price\":0,"), 15, "");
  std::string noParam = itemJson(6001, 6, "0");
  // Here the comma before the key goes with it, 10 characters in all, so the record stays valid
  // JSON even with param as its last key.
  noParam.replace(noParam.find(",\"param\":0"), 10, "");
  // Elements and array entries count from 0. Where a record has several faults the expected error
  // names one: in "first fault wins", element 1 lacks its id and has a number for its name, the id
  // is reported, and the bad id in element 2 is never mentioned. 3000000000 is beyond the 32-bit
  // limit of 2147483647.
  return {
      {"missing key", "MstItemConfig", "[" + item + "," + noSellPrice + "]",
       "Config/MstItemConfig: element 1: sell_price: expected int, key missing"},
      {"a good file (control)", "MstItemConfig", '[' + itemJson(6000, 6, "0") + "]", ""},
      {"string for int", "MstLevelNameConfig", R"([{"id":"1","name":"炼气"}])",
       "Config/MstLevelNameConfig: element 0: id: expected int"},
      {"int beyond 32 bits", "MstLotteryLevelConfig", R"([{"id":1,"need_count":3000000000}])",
       "Config/MstLotteryLevelConfig: element 0: need_count: expected int"},
      {"number for text", "MstLevelNameConfig", R"([{"id":1,"name":5}])",
       "Config/MstLevelNameConfig: element 0: name: expected text"},
      {"decimal for int64", "MstSkillUpgradeConfig",
       R"([{"id":1,"cost_coin":1.5,"cost_item":1,"health_point":1,"attack_point":1,"armor_point":1}])",
       "Config/MstSkillUpgradeConfig: element 0: cost_coin: expected int64"},
      {"missing big", "MstPracticeConfig", R"([{"id":1,"group":1,"level":1,"total_exp":5,"auto_cost_coin":10}])",
       "Config/MstPracticeConfig: element 0: exp: expected big, key missing"},
      {"repeated id", "MstItemConfig", "[" + item + "," + itemJson(6001, 6, "0") + "," + item + "]",
       "Config/MstItemConfig: element 2: id: repeated id 6000"},
      {"repeated view name", "GameUIConfig",
       R"([{"name":"UILobby","layer":"NormalLayer","view":"UILobbyView","prefab_path":"p"},)"
       R"({"name":"UILobby","layer":"NormalLayer","view":"UILobbyView","prefab_path":"p"}])",
       "Config/GameUIConfig: element 1: name: repeated view name UILobby"},
      {"lottery without weight10", "MstLotteryConfig", lotteryNoWeight10,
       "Config/MstLotteryConfig: element 0: weight10: expected int, key missing"},
      {"item without param", "MstItemConfig", "[" + noParam + "]",
       "Config/MstItemConfig: element 0: param: expected a value, key missing"},
      {"number for the param object of type 1", "MstItemConfig", '[' + itemJson(1, 1, "0") + "]",
       "Config/MstItemConfig: element 0: param: expected object"},
      {"reward entry with a string id", "MstSignConfig",
       "[" + sign + R"([{"type":1,"model_id":6000,"count":1},{"type":1,"model_id":"6001","count":1}]}])",
       "Config/MstSignConfig: element 0: reward[1].model_id: expected int"},
      {"reward list that is an object", "MstSignConfig", "[" + sign + R"({"type":1,"model_id":6000,"count":1}}])",
       "Config/MstSignConfig: element 0: reward: expected array"},
      {"group member without rate", "MstGoldFingerConfig",
       R"([{"id":1,"name":"n","path":"p","cost_item_id":1009,"cost_count":1,"cost_coin":1,"reward_desc":"r",)"
       R"("random_reward_array":[{"type":1,"model_id":6000,"count":1}]}])",
       "Config/MstGoldFingerConfig: element 0: random_reward_array[0].rate: expected int, key missing"},
      {"weighted pair with a string weight", "MstEquipDropConfig",
       R"([{"id":1001,"equip_type":[1],"quality_pool":[{"param1":1,"param2":10},{"param1":2,"param2":"5"}]}])",
       "Config/MstEquipDropConfig: element 0: quality_pool[1].param2: expected int"},
      {"type list with a string", "MstEquipDropConfig", R"([{"id":1001,"equip_type":[1,"2"],"quality_pool":[]}])",
       "Config/MstEquipDropConfig: element 0: equip_type[1]: expected int"},
      {"property without its value", "MstRoleStarConfig",
       R"([{"id":1,"need_level":1,"cost_coin":1,"cost_item_count":1,"property":{"param1":1,"param2":1}}])",
       "Config/MstRoleStarConfig: element 0: property.param3: expected big, key missing"},
      {"property that is a number", "MstRoleStarConfig",
       R"([{"id":1,"need_level":1,"cost_coin":1,"cost_item_count":1,"property":3}])",
       "Config/MstRoleStarConfig: element 0: property: expected object"},
      {"first fault wins", "MstLevelNameConfig", R"([{"id":1,"name":"a"},{"name":2},{"id":"x","name":"b"}])",
       "Config/MstLevelNameConfig: element 1: id: expected int, key missing"},
      {"element that is not an object", "MstLevelNameConfig", R"([{"id":1,"name":"a"},7])",
       "Config/MstLevelNameConfig: element 1: expected object"},
      {"root that is not an array", "MstWarConfig", R"({"id":1})", "Config/MstWarConfig: expected an array of records"},
  };
}

class BrokenFile : public MasterFixture {};

TEST_F(BrokenFile, OneClearLineAndNothingLoaded) {
  for (const BrokenCase& c : brokenCases()) {
    SCOPED_TRACE(c.name);
    // Written before the case's own text, so a case about MstItemConfig replaces it. For the other
    // tables, item 6000 is there to be found if a failed load kept anything.
    MasterFixture::table("MstItemConfig", '[' + itemJson(6000, 6, "0") + "]");  // an earlier, good file
    MasterFixture::table(c.file, c.text);
    bool ok = load();
    if (c.error.empty()) {
      EXPECT_TRUE(ok) << registry.error();
      // Skips the clean-up at the end of the loop, which is enough while the good case uses
      // MstItemConfig, rewritten at the start of each round. A good case for another table would
      // leave its text in place.
      continue;
    }
    EXPECT_FALSE(ok);
    EXPECT_FALSE(registry.loaded());
    EXPECT_EQ(registry.error(), c.error);
    // Right after the good case this also shows that a failed load drops the item 6000 which the
    // previous load had put there.
    EXPECT_EQ(registry.getItem(6000), nullptr) << "no half-loaded registry";
    // Takes the fault away again, or a later case could report this table's error instead of its
    // own.
    MasterFixture::table(c.file, "[]");
  }
}

TEST_F(BrokenFile, TextThatIsNotJsonOrNoFileAtAll) {
  omit("MstMedicineBoxConfig");
  EXPECT_FALSE(load());
  EXPECT_EQ(registry.error(), "Config/MstMedicineBoxConfig: cannot be read");

  // The text breaks off inside the first record, so parsing fails before any key can be checked.
  table("MstLevelConfig", "[{\"id\":0,");
  EXPECT_FALSE(load());
  // rfind from position 0 tests only the start of the error; the rest is left open because it
  // carries the detail of the parse failure.
  EXPECT_EQ(registry.error().rfind("Config/MstLevelConfig: not JSON: ", 0), 0u) << registry.error();
}

TEST_F(BrokenFile, InitLogsTheOneLineFromTheGameResources) {
  table("MstTowerConfig", R"([{"id":1}])");
  std::string root = writeFiles();
  // The resource root is shared by the whole process, so it is put back before the first check:
  // the ASSERT below leaves the test early when it fails.
  std::string before = Resources::root();
  Resources::setRoot(root);
  log::setCapture(true);
  log::clearCaptured();
  registry.Init();
  std::string logged = log::captured();
  log::setCapture(false);
  Resources::setRoot(before);

  EXPECT_FALSE(registry.loaded());
  std::istringstream lines(logged);
  std::vector<std::string> all;
  for (std::string line; std::getline(lines, line);) all.push_back(line);
  // Exactly two lines, the start of Init and the error, so a fault logged twice fails here. It
  // also guards the indexing that follows.
  ASSERT_EQ(all.size(), 2u) << logged;
  EXPECT_NE(all[0].find("MasterManager init"), std::string::npos);
  // Searched for within the line, so anything the log puts around the message does not matter.
  EXPECT_NE(all[1].find("Config/MstTowerConfig: element 0: fire_coin: expected int, key missing"), std::string::npos)
      << all[1];
}

}  // namespace
}  // namespace qy::test
