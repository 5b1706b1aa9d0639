// The save record's field tables: every field the table names goes to the save and comes back,
// a save the game grew over days loads and saves again byte for byte, and a save from outside
// (an import) is refused, naming the field, when a value in it makes no sense; the game's own
// load stays lenient about the same values.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "SaveTableWalk.h"
#include "core/GameClock.h"
#include "engine/Crypto.h"
#include "engine/Log.h"
#include "persistence/DBPlayer.h"
#include "persistence/SaveText.h"
#include "player/PlyPlayer.h"

namespace qy {
namespace {

namespace fs = std::filesystem;

class SaveTable : public ::testing::Test {
 protected:
  void SetUp() override {
    GameClock::instance().setServerTime(1766400000);
    log::setCapture(true);
  }
  void TearDown() override { log::setCapture(false); }
};

// A field forgotten in either direction, in the JSON, or mapped to the wrong live field shows
// under its key: the filled value does not come back.
TEST_F(SaveTable, EveryFieldFilledWithAValueOfItsOwnComesBackFromASaveAndALoad) {
  auto filled = PlyPlayer::Create();
  test::FieldFiller filler;
  DBPlayer unused;
  DBPlayer::map(unused, *filled, filler);

  const std::string json = filled->saveToData().toJson();
  auto read = DBPlayer::fromJson(json);
  ASSERT_TRUE(read);
  auto back = PlyPlayer::Create();
  back->loadFromData(*read);

  const auto want = test::FieldDump::of(*filled);
  const auto fresh = test::FieldDump::of(*PlyPlayer::Create());
  const auto got = test::FieldDump::of(*back);
  for (const auto& [key, value] : want) {
    SCOPED_TRACE(key);
    EXPECT_NE(value, fresh.at(key)) << "the filler left it as a new player has it";
    EXPECT_EQ(got.at(key), value);
  }
  EXPECT_EQ(back->saveToData().toJson(), json);
}

std::string readFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// A save the game wrote after six days of play (tests/persistence/data/grown-save.txt, made by
// the balance bot): loading it and saving it again gives the same text, and it passes the
// checks of an import. The save predates achievements and mail: it loads with none claimed and
// none paid, and is saved again with those two lists, empty, and everything else as it was.
TEST_F(SaveTable, AGrownSaveLoadsAndSavesAgainByteForByte) {
  const fs::path file = fs::path(QY_SOURCE_ASSETS).parent_path() / "tests/persistence/data/grown-save.txt";
  std::string text = readFile(file);
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
  ASSERT_GT(text.size(), 1000u) << file;

  std::string problem;
  auto record = SaveText::decodeWhole(text, &problem);
  ASSERT_TRUE(record) << problem;
  EXPECT_FALSE(record->wear_equip_array->empty());
  EXPECT_FALSE(record->task_array->empty());
  auto player = PlyPlayer::Create();
  player->loadFromData(*record);
  EXPECT_TRUE(player->achievement_array.empty());
  EXPECT_TRUE(player->claimed_mail_array.empty());
  ASSERT_FALSE(record->achievement_array || record->claimed_mail_array);
  DBPlayer expected = *record;
  expected.achievement_array.emplace();
  expected.claimed_mail_array.emplace();
  const std::string again = SaveText::encode(expected);
  EXPECT_EQ(SaveText::encode(*player), again);
  EXPECT_EQ(SaveText::encode(player->saveToData()), again);
  // On failure, the difference in readable form.
  EXPECT_EQ(player->saveToData().toJson(), expected.toJson());
}

// One bad value at a time in an otherwise good save. Each is refused with the field's path in
// the notice; none is taken for a text cut short. Loaded as the game loads its own save, the
// same text still gives a player.
TEST_F(SaveTable, AnImportRefusesAValueThatMakesNoSenseAndNamesItsField) {
  const std::string good =
      R"({"record_id":9,"coin":"500","diamond":"7","exp":"0","level":3,"sign_reward_flag":1,)"
      R"("advertise_info":{"watch_count":1,"cd_time":0,"total_watch_count":1,"energy_buff_end_time":0,)"
      R"("energy_buff_watch_flag":0},)"
      R"("item_array":[{"s":"1003_5"}],"skill_array":[{"id":301001,"level":2}],)"
      R"("task_array":[{"id":101,"type":1,"progress":"40","state":0}]})";
  struct Case {
    const char* what;
    std::string from, to;  // the piece of `good` replaced
    const char* field;     // named in the notice
  };
  const Case cases[] = {
      {"digits and letters", R"("coin":"500")", R"("coin":"12abc")", "coin"},
      {"a number no field can hold", R"("coin":"500")", R"("coin":1e999)", "coin"},
      {"a number past 64 bits in a list", R"("level":2})", R"("level":1e999})", "skill_array[0].level"},
      {"negative coin", R"("coin":"500")", R"("coin":"-5")", "coin"},
      {"a negative level", R"("level":3)", R"("level":-5)", "level"},
      {"a key twice", R"("level":3)", R"("level":3,"level":40)", "level"},
      {"a key twice in a list element", R"("id":301001)", R"("id":301001,"id":301002)", "skill_array[0].id"},
      {"a flag of 7", R"("sign_reward_flag":1)", R"("sign_reward_flag":7)", "sign_reward_flag"},
      {"a nested flag of 2", R"("energy_buff_watch_flag":0)", R"("energy_buff_watch_flag":2)",
       "advertise_info.energy_buff_watch_flag"},
      {"a negative skill level", R"("level":2})", R"("level":-1})", "skill_array[0].level"},
      {"a task state of 3", R"("state":0)", R"("state":3)", "task_array[0].state"},
      {"task progress that is no number", R"("progress":"40")", R"("progress":"4x0")", "task_array[0]"},
      {"a negative item count", R"("1003_5")", R"("1003_-5")", "item_array[0].count"},
      {"an item count that is no number", R"("1003_5")", R"("1003_5e3")", "item_array[0]"},
  };
  const auto cipher = [](const std::string& json) { return Crypto::aesEncode(json, SaveText::aesKey(), SaveText::aesIv()); };
  std::string problem;
  ASSERT_TRUE(SaveText::decodeWhole(cipher(good), &problem)) << problem;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string json = good;
    const size_t at = json.find(c.from);
    ASSERT_NE(at, std::string::npos);
    json.replace(at, c.from.size(), c.to);
    problem.clear();
    EXPECT_FALSE(SaveText::decodeWhole(cipher(json), &problem));
    EXPECT_NE(problem.find(c.field), std::string::npos) << problem;
    EXPECT_EQ(problem.find("不完整"), std::string::npos) << problem;

    // The game's own load takes what it can (a text RapidJSON cannot parse it cannot).
    if (c.to.find("1e999") != std::string::npos) continue;
    auto lenient = SaveText::decode(cipher(json));
    ASSERT_TRUE(lenient);
    auto player = PlyPlayer::Create();
    player->loadFromData(*lenient);
    EXPECT_EQ(player->diamond, BigInteger(7));
  }
}

}  // namespace
}  // namespace qy
