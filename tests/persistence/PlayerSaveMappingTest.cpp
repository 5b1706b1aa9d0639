// The mapping between the live player and the save record: round trips, and the rules by which
// a record is applied onto a freshly created player.
#include <gtest/gtest.h>

#include <string>

#include "RichPlayer.h"
#include "core/GameClock.h"
#include "engine/Log.h"
#include "persistence/DBPlayer.h"
#include "persistence/PlayerSaveMapping.h"
#include "persistence/SaveText.h"
#include "player/PlyPlayer.h"

namespace qy {
namespace {

class SaveMapping : public ::testing::Test {
 protected:
  void SetUp() override { GameClock::instance().setServerTime(kNow); }
  void TearDown() override { log::setCapture(false); }

  // The save record's JSON, which covers every saved field.
  static std::string saved(const PlyPlayer& p) { return p.saveToData().toJson(); }
  // A record applied onto a fresh player, as the data manager does it.
  static std::unique_ptr<PlyPlayer> loaded(const DBPlayer& d) {
    auto p = PlyPlayer::Create();
    p->loadFromData(d);
    return p;
  }
  static std::unique_ptr<PlyPlayer> loadedJson(const std::string& json) {
    auto d = DBPlayer::fromJson(json);
    EXPECT_TRUE(d) << json;
    return loaded(d ? *d : DBPlayer());
  }

  static constexpr int64_t kNow = 1766400000;
};

TEST_F(SaveMapping, AFreshPlayerComesBackEqualWithTheTimeOfSaving) {
  auto fresh = PlyPlayer::Create();
  fresh->last_save_time = 5;
  GameClock::instance().setServerTime(kNow + 100);
  // Before this run has measured the time away (the start view, no server time yet) a save
  // keeps the time of the last run's save, so quitting there loses none of the time away.
  EXPECT_EQ(fresh->saveToData().last_save_time, 5);
  fresh->offline_counted = true;
  DBPlayer d = fresh->saveToData();
  EXPECT_EQ(d.last_save_time, kNow + 100);
  auto back = loaded(d);
  EXPECT_EQ(back->last_save_time, kNow + 100);
  EXPECT_EQ(saved(*back), saved(*fresh));
  ASSERT_EQ(back->skill_array.size(), 1u);
  EXPECT_EQ(back->skill_array.get(301001)->level, 1);
  EXPECT_EQ(*back->lottery_level_array.get(3), 1);
}

TEST_F(SaveMapping, ALateGamePlayerComesBackWholeAndInOrder) {
  auto rich = test::makeRichPlayer();
  std::string json = saved(*rich);
  auto back = loadedJson(json);
  EXPECT_EQ(saved(*back), json);

  // Spot checks on the live side: big numbers, maps in their order, the small int maps.
  EXPECT_EQ(back->coin, rich->coin);
  EXPECT_EQ(back->coin.toString().size(), 30u);
  EXPECT_EQ(back->item_array.size(), 400u);
  EXPECT_EQ(back->item_array.begin()->first, rich->item_array.begin()->first);
  EXPECT_EQ(back->item_array.get(1037)->count, rich->item_array.get(1037)->count);
  EXPECT_EQ(back->equip_array.size(), 300u);
  const PlyEquip& e = *back->equip_array.get(1000000 + 7 * 3);
  EXPECT_EQ(e.base_word_value, 5000000007LL);
  EXPECT_EQ(e.extra_word_value_2, -8);
  EXPECT_EQ(e.advance_property_array, rich->equip_array.get(1000000 + 7 * 3)->advance_property_array);
  EXPECT_EQ(back->task_array.get(905)->progress, test::longNumber(45));
  EXPECT_EQ(*back->role_property_level_array.get(7), 187);
  EXPECT_EQ(back->active_code_array, rich->active_code_array);
  EXPECT_EQ(back->medicine_box.property_value_4, 450);
  EXPECT_EQ(back->advertise_info.cd_time, 1766400000);
}

TEST_F(SaveMapping, EquipmentPacksIntoTwoNumberTexts) {
  PlyEquip e = PlyEquip::Create(42);
  e.type = 3;
  e.level = 12;
  e.base_word_value = 9876543210LL;
  e.advance_property_array = {{7, 300}, {9, 1200}};
  DBEquip db = e.saveToDB();
  EXPECT_EQ(db.s, "42_3_12_0_0_0_0_0_0_0_9876543210_0_0_0_0_0_0_0");
  EXPECT_EQ(db.a, "7_300_9_1200");
  PlyEquip back;
  back.LoadFromDB(db);
  EXPECT_EQ(back.advance_property_array, e.advance_property_array);
  EXPECT_EQ(back.base_word_value, 9876543210LL);
  EXPECT_EQ(PlyEquip::Create(1).saveToDB().a, "");

  // An odd trailing part of `a` is not a pair and is dropped.
  back = PlyEquip();
  back.LoadFromDB(DBEquip{db.s, "7_300_9"});
  EXPECT_EQ(back.advance_property_array, (std::vector<IdValuePairLong>{{7, 300}}));
}

TEST_F(SaveMapping, MissingPartsFollowTheLoadingRules) {
  // No skill list: the creation skill stays. An empty one: no skills.
  EXPECT_EQ(loadedJson(R"({"level":1})")->skill_array.size(), 1u);
  EXPECT_EQ(loadedJson(R"({"skill_array":[]})")->skill_array.size(), 0u);
  // A missing whole number is 0, not the creation value; a missing big number keeps it.
  auto p = loadedJson(R"({"coin":"","diamond":"55"})");
  EXPECT_EQ(p->choose_map_id, 0);
  EXPECT_EQ(p->equip_level, 0);
  EXPECT_EQ(p->coin, BigInteger(0));
  EXPECT_EQ(p->diamond, BigInteger(55));
  EXPECT_EQ(*p->lottery_level_array.get(1), 0);  // the small maps take the (missing) 0s
  // An item without a count holds 0; a task keeps its progress digits.
  p = loadedJson(R"({"item_array":[{"s":"1003"},{"s":"1004_123456789012345678901234567890"}],)"
                 R"("task_array":[{"id":9,"type":1,"progress":"-5","state":1}]})");
  EXPECT_EQ(p->item_array.get(1003)->count, BigInteger(0));
  EXPECT_EQ(p->item_array.get(1004)->count.toString(), "123456789012345678901234567890");
  EXPECT_EQ(p->task_array.get(9)->progress, BigInteger(-5));
  EXPECT_EQ(p->task_array.get(9)->state, 1);
}

TEST_F(SaveMapping, WornEquipmentIsKeyedByTypeSoTheLastOfATypeStays) {
  const std::string first = "11_2_1_1_1_1_1_0_0_1_1_1_0_0_0_0_0_0";
  const std::string second = "12_2_5_1_1_1_1_0_0_1_1_1_0_0_0_0_0_0";
  const std::string other = "13_4_1_1_1_1_1_0_0_1_1_1_0_0_0_0_0_0";
  auto p = loadedJson(R"({"wear_equip_array":[{"s":")" + first + R"(","a":""},{"s":")" + second +
                      R"(","a":""},{"s":")" + other + R"(","a":""}]})");
  ASSERT_EQ(p->wear_equip_array.size(), 2u);
  EXPECT_EQ(p->wear_equip_array.get(2)->id, 12);
  EXPECT_EQ(p->wear_equip_array.get(2)->level, 5);
  EXPECT_EQ(p->wear_equip_array.get(4)->id, 13);
}

TEST_F(SaveMapping, UnreadableElementsAreSkippedOneByOne) {
  const std::string good = "21_1_1_1_1_1_1_0_0_1_1_1_0_0_0_0_0_0";
  struct Case {
    const char* what;
    std::string equipS, equipA;
  };
  const Case cases[] = {
      {"17 parts", "21_1_1_1_1_1_1_0_0_1_1_1_0_0_0_0_0", ""},
      {"a letter", "21_1_1_1_x_1_1_0_0_1_1_1_0_0_0_0_0_0", ""},
      {"an empty part", "21_1_1_1__1_1_0_0_1_1_1_0_0_0_0_0_0", ""},
      {"beyond 32 bits", "21_1_1_1_4294967296_1_1_0_0_1_1_1_0_0_0_0_0_0", ""},
      {"a bad advance value", good, "7_x"},
      {"empty text", "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    log::setCapture(true);
    log::clearCaptured();
    DBPlayer d;
    d.equip_array = std::vector<DBEquip>{{c.equipS, c.equipA}, {"22" + good.substr(2), "7_300"}};
    d.item_array = std::vector<DBItem>{{"1003_x"}, {"abc_1"}, {"1005_9"}};
    d.task_array = std::vector<DBTask>{{31, 1, "", 0}, {32, 1, "12a", 0}, {33, 2, "77", 1}};
    d.level = 8;
    auto p = loaded(d);
    EXPECT_EQ(p->equip_array.size(), 1u);
    EXPECT_TRUE(p->equip_array.get(22));
    EXPECT_EQ(p->item_array.size(), 1u);
    EXPECT_EQ(p->item_array.get(1005)->count, BigInteger(9));
    EXPECT_EQ(p->task_array.size(), 1u);
    EXPECT_EQ(p->task_array.get(33)->progress, BigInteger(77));
    EXPECT_EQ(p->level, 8);
    std::string logged = log::captured();
    EXPECT_NE(logged.find("equip_array[0] cannot be read"), std::string::npos) << logged;
    EXPECT_NE(logged.find("task_array[1] cannot be read"), std::string::npos) << logged;
  }
}

TEST_F(SaveMapping, ABigFieldThatIsNotANumberKeepsTheCreationValue) {
  log::setCapture(true);
  auto p = loadedJson(R"({"coin":"12x","exp":"--1","hook_coin":"900"})");
  EXPECT_EQ(p->coin, BigInteger(0));
  EXPECT_EQ(p->exp, BigInteger(0));
  EXPECT_EQ(p->hook_coin, BigInteger(900));
  EXPECT_NE(log::captured().find("coin is not a number"), std::string::npos);
}

// The save fills a record and a text it keeps from the last save, and keeps the texts of counts
// and pieces that did not change. Whatever that record held before (longer lists, longer
// texts, other counts or pieces under the same ids, lists the new player does not have at all),
// the result is the text of a record made new.
TEST_F(SaveMapping, ARecordKeptFromTheLastSaveGivesTheTextOfANewOne) {
  auto rich = test::makeRichPlayer();
  auto smaller = test::makeRichPlayer();
  for (int32_t id = 1000; id < 1390; ++id) smaller->item_array.erase(id);
  smaller->equip_array.clear();
  smaller->wear_equip_array.begin()->second.advance_property_array.clear();
  smaller->task_array.clear();
  smaller->active_code_array = {"a"};
  smaller->coin = 7;
  auto changed = test::makeRichPlayer();
  changed->item_array.get(1037)->count += 1;
  changed->hook_item_array.begin()->second.count = 3;
  changed->task_array.get(905)->progress = test::longNumber(99);
  changed->equip_array.begin()->second.extra_word_value_2 = 12;
  changed->equip_array.get(1000003)->advance_property_array.push_back({9, 9});
  changed->wear_equip_array.get(2)->is_lock = 1 - changed->wear_equip_array.get(2)->is_lock;
  auto fresh = PlyPlayer::Create();

  DBPlayer kept;
  SaveRecordMemo memo;
  std::string json;
  for (const PlyPlayer* p : {rich.get(), changed.get(), rich.get(), fresh.get(), smaller.get(), rich.get(),
                             smaller.get()}) {
    fillSaveRecord(*p, kept, &memo);
    json.clear();
    kept.appendJson(json);
    const std::string want = saved(*p);
    ASSERT_EQ(json, want);
    EXPECT_EQ(SaveText::encode(*p), SaveText::encode(p->saveToData()));
  }
}

}  // namespace
}  // namespace qy
