// The save record as JSON: the keys and their order are the file format; reading is lenient
// field by field about what is missing or of the wrong kind, and refuses what is not a record.
#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <string>
#include <vector>

#include "engine/Log.h"
#include "persistence/DBPlayer.h"

namespace qy {
namespace {

// The top-level keys of the format, in file order.
const std::vector<std::string> kPlayerKeys = {
    "record_id", "coin", "diamond", "exp", "level", "offline_calculate_time", "last_save_time", "offline_time",
    "cross_day_time", "battle_point", "choose_map_id", "choose_map_level", "choose_map_time", "pass_max_map_id",
    "pass_max_map_level", "pass_max_map_time", "equip_level", "sword_level", "sword_advance_level",
    "role_star_level", "tower_reward_time", "skill_item_reward_time", "tower_level", "first_reward_flag",
    "sign_reward_count", "sign_reward_flag", "lottery_count_record_1", "lottery_count_record_2",
    "lottery_count_record_3", "daily_online_time", "tap_reward_flag", "history_kill_monster",
    "history_online_time", "history_offline_time", "create_time", "history_advertise_count",
    "history_lottery_count", "history_shop_buy_count", "history_equip_count", "history_finger_count_1",
    "history_finger_count_2", "history_finger_count_3", "history_finger_count_4", "history_daily_reward_count",
    "history_challenge_count", "role_form_id", "music_open_state", "auto_refresh_boss", "hook_time",
    "hook_reward_count", "hook_coin", "ancient_weapon_wear_id", "ancient_cloth_wear_id", "auto_box_time",
    "auto_box_coin", "practice_group", "practice_level", "role_talent_lock_1", "role_talent_lock_2",
    "role_talent_lock_3", "role_talent_lock_4", "role_talent_lock_5", "role_talent_lock_6",
    "role_property_level_1", "role_property_level_2", "role_property_level_3", "role_property_level_4",
    "role_property_level_5", "role_property_level_6", "role_property_level_7", "lottery_level_1",
    "lottery_level_2", "lottery_level_3", "lottery_level_count_1", "lottery_level_count_2",
    "lottery_level_count_3", "spirit_talent_level", "map_item_record", "advertise_info", "medicine_box",
    "item_array", "equip_array", "wear_equip_array", "skill_array", "challenge_array", "talent_array",
    "artifact_array", "role_talent_array", "accumulative_advertise_array", "shop_item_array",
    "online_reward_array", "task_array", "monster_record_array", "bag_rule_array", "active_code_array",
    "role_form_array", "hook_item_array", "ancient_weapon_array", "ancient_cloth_array", "skill_wear_array",
    "artifact_wear_array", "spirit_talent_array", "mountain_array", "travel_array", "war_array",
    "achievement_array", "claimed_mail_array"};

// RapidJSON keeps members in the order they were parsed, so comparing the returned vector checks
// names, count and order at once, and a key written twice would appear twice. The argument must be
// an object, since MemberBegin asserts on other kinds.
std::vector<std::string> keysOf(const rapidjson::Value& obj) {
  std::vector<std::string> keys;
  for (auto it = obj.MemberBegin(); it != obj.MemberEnd(); ++it) keys.emplace_back(it->name.GetString());
  return keys;
}

// Gives the tests a record whose lists mostly hold one element, so nested shapes can be read from
// index 0. wear_equip_array and hook_item_array are set but empty, while achievement_array and
// claimed_mail_array stay unset, so both states pass through the printer.
DBPlayer recordWithOneOfEach() {
  DBPlayer d;
  d.coin = "1";
  d.advertise_info = DBAdvertiseInfo{};
  d.medicine_box = DBMedicineBox{};
  d.item_array = std::vector<DBItem>{{"1003_5"}};
  d.equip_array = std::vector<DBEquip>{{"1_1_1_1_1_1_1_0_0_1_1_1_0_0_0_0_0_0", ""}};
  d.wear_equip_array = std::vector<DBEquip>{};
  // Parentheses matter here: (1) makes one element with its defaults, whereas the braces of the
  // int32_t lists, as in {1}, make one element of value 1.
  d.skill_array = std::vector<DBSkill>(1);
  d.challenge_array = std::vector<DBChallenge>(1);
  d.talent_array = std::vector<DBTalent>(1);
  d.artifact_array = std::vector<DBArtifact>(1);
  d.role_talent_array = std::vector<DBRoleTalent>(1);
  d.accumulative_advertise_array = std::vector<int32_t>{1};
  d.shop_item_array = std::vector<DBShopItem>(1);
  d.online_reward_array = std::vector<int32_t>{2};
  // Filled by position in the order id, type, progress, state. Progress is text, which the
  // IsString check on task_array relies on.
  d.task_array = std::vector<DBTask>{{1, 2, "30", 0}};
  d.monster_record_array = std::vector<DBMonsterRecord>(1);
  d.bag_rule_array = std::vector<DBIdValuePair>(1);
  d.active_code_array = std::vector<std::string>{"码"};
  d.role_form_array = std::vector<DBRoleForm>(1);
  d.hook_item_array = std::vector<DBItem>{};
  d.ancient_weapon_array = std::vector<DBAncientWeapon>(1);
  d.ancient_cloth_array = std::vector<DBAncientCloth>(1);
  d.skill_wear_array = std::vector<DBIdValuePair>(1);
  d.artifact_wear_array = std::vector<DBIdValuePair>(1);
  d.spirit_talent_array = std::vector<DBSpiritTalent>(1);
  d.mountain_array = std::vector<DBMountain>(1);
  d.travel_array = std::vector<DBTravel>(1);
  d.war_array = std::vector<DBWar>(1);
  return d;
}

// Parses the printed text with RapidJSON and not with DBPlayer::fromJson, so a key misspelt alike
// in the writer and the reader still shows.
TEST(SaveRecordJson, WritesEveryKeyOfEveryRecordInFileOrder) {
  std::string json = recordWithOneOfEach().toJson();
  // These two checks prove compact output only because no value in the fixture contains a space or
  // a newline; keep it so when adding sample texts.
  EXPECT_EQ(json.find(' '), std::string::npos);
  EXPECT_EQ(json.find('\n'), std::string::npos);
  rapidjson::Document doc;
  doc.Parse(json.c_str());
  ASSERT_TRUE(doc.IsObject());
  // The two lists the fixture leaves unset are in kPlayerKeys too, so an absent list must still be
  // written under its key. Adding, renaming or moving a field fails here until kPlayerKeys is
  // changed to match.
  EXPECT_EQ(keysOf(doc), kPlayerKeys);

  // Nested records, one of each shape.
  struct Case {
    const char* list;
    std::vector<std::string> keys;
  };
  // Each list named here must hold exactly one element in recordWithOneOfEach. artifact_wear_array
  // has no row of its own; it holds the same DBIdValuePair as skill_wear_array.
  const std::vector<Case> nested = {
      {"item_array", {"s"}},
      {"equip_array", {"s", "a"}},
      {"skill_array", {"id", "level"}},
      {"challenge_array", {"id", "count"}},
      {"talent_array", {"id", "level"}},
      {"artifact_array", {"id", "level", "gold_id_1", "gold_id_2", "gold_id_3"}},
      {"role_talent_array", {"id", "talent_id", "new_talent_id"}},
      {"shop_item_array", {"id", "count"}},
      {"task_array", {"id", "type", "progress", "state"}},
      {"monster_record_array", {"id", "level", "count"}},
      {"bag_rule_array", {"id", "value"}},
      {"role_form_array", {"id", "level"}},
      {"ancient_weapon_array", {"id", "level"}},
      {"ancient_cloth_array", {"id", "level"}},
      {"skill_wear_array", {"id", "value"}},
      {"spirit_talent_array", {"id", "level"}},
      {"mountain_array", {"id", "level", "choose_level", "choose_health", "luck_box_count", "luck_box_monster"}},
      {"travel_array", {"id", "state", "remain_count", "time", "super_level", "luck_box_count", "luck_box_monster"}},
      {"war_array", {"id", "last_add_time", "remain_count"}},
  };
  for (const Case& c : nested) {
    SCOPED_TRACE(c.list);
    // These must be ASSERTs: taking Size() of a non-array or element 0 of an empty array would
    // trip RapidJSON's own assertion and end the whole run instead of failing one case.
    ASSERT_TRUE(doc[c.list].IsArray());
    ASSERT_EQ(doc[c.list].Size(), 1u);
    EXPECT_EQ(keysOf(doc[c.list][0]), c.keys);
  }
  // advertise_info and medicine_box are single objects and not lists, so their keys are compared
  // without an index.
  EXPECT_EQ(keysOf(doc["advertise_info"]),
            (std::vector<std::string>{"watch_count", "cd_time", "total_watch_count", "energy_buff_end_time",
                                      "energy_buff_watch_flag"}));
  EXPECT_EQ(keysOf(doc["medicine_box"]),
            (std::vector<std::string>{"level", "property_type_1", "property_value_1", "property_type_2",
                                      "property_value_2", "property_type_3", "property_value_3",
                                      "property_type_4", "property_value_4"}));
  // Big numbers are strings, lists of numbers and texts are plain arrays.
  EXPECT_TRUE(doc["coin"].IsString());
  EXPECT_TRUE(doc["task_array"][0]["progress"].IsString());
  EXPECT_TRUE(doc["online_reward_array"][0].IsInt());
  EXPECT_STREQ(doc["active_code_array"][0].GetString(), "码");
}

TEST(SaveRecordJson, ReadsBackWhatItWrote) {
  DBPlayer d = recordWithOneOfEach();
  // 2^40 is 1099511627776, which a 32-bit path would lose. The negative level and the 30-digit
  // coin, too long for 64 bits, do the same for sign and for big numbers.
  d.record_id = 1LL << 40;
  d.level = -3;
  d.coin = "123456789012345678901234567890";
  std::string json = d.toJson();
  auto back = DBPlayer::fromJson(json);
  ASSERT_TRUE(back);
  // Records are compared through their printed text, so a value changed or dropped by the reader
  // shows as a different string.
  EXPECT_EQ(back->toJson(), json);
  // The zero bytes of the cipher's last block are not part of the record.
  back = DBPlayer::fromJson(json + std::string(15, '\0'));
  // Fifteen is the most zero padding a 16-byte block can need: a 17-byte text grows to 32.
  ASSERT_TRUE(back);
  EXPECT_EQ(back->toJson(), json);
}

// The one usable value, level 7, is what lets this text load at all; with only the nulls and the
// unknown key it would be refused.
TEST(SaveRecordJson, MissingKeysReadAsAbsentAndUnknownKeysAreIgnored) {
  auto d = DBPlayer::fromJson(
      R"({"level":7,"choose_map_id":null,"coin":null,"some_future_key":{"x":[1,2]},"skill_array":[]})");
  ASSERT_TRUE(d);
  EXPECT_EQ(d->level, 7);
  EXPECT_EQ(d->choose_map_id, 0);
  EXPECT_EQ(d->coin, "");
  // Absent and empty are different states: a missing list stays unset, while "skill_array":[]
  // gives a list that is set and has no elements.
  EXPECT_FALSE(d->advertise_info);
  EXPECT_FALSE(d->item_array);
  ASSERT_TRUE(d->skill_array);
  EXPECT_TRUE(d->skill_array->empty());

}

// Covers three kinds of refusal: text that does not parse as a single JSON value, valid JSON that
// is not an object, and an object from which no field could be taken. The deeply nested text must
// also come back as a refusal and not exhaust the stack.
TEST(SaveRecordJson, RefusesTextsThatAreNotOneRecord) {
  const std::vector<std::string> bad = {
      "", "   ", "[1,2,3]", "\"text\"", "42", "null", "{", R"({"level":1} {"level":2})", R"({"level":1}x)",
      std::string("{\"active_code_array\":[\"\xC3\x28\"]}"),  // not UTF-8
      std::string(100000, '[') + std::string(100000, ']'),   // deep nesting
      // None of the record's keys, or none with a usable value: loading it would reset the
      // player, and the next saves would replace the good copies.
      "{}", R"({"some_future_key":1})", R"({"level":null,"coin":null})", R"({"level":"abc"})",
      R"({"level":1.5,"coin":true,"item_array":5})",
  };
  for (const std::string& text : bad) {
    SCOPED_TRACE(text.substr(0, 60));
    // Declared inside the loop so that a message left by an earlier case cannot satisfy the check
    // that a reason was given.
    std::string why;
    EXPECT_FALSE(DBPlayer::fromJson(text, &why));
    EXPECT_FALSE(why.empty());
  }
}

// One value of the wrong kind costs that field only: it takes its default, the rest of the
// record loads, and the reader counts and logs what it left at its default.
TEST(SaveRecordJson, AValueOfTheWrongKindTakesItsDefaultAndTheRestLoads) {
  struct Case {
    std::string member;  // a member of the wrong kind, put between two good ones
    const char* logged;  // the field the log line names
    // A plain function pointer, so the lambdas below cannot capture anything; each check sees just
    // the loaded record.
    void (*check)(const DBPlayer&);
  };
  // 4294967296 is 2^32, whose low 32 bits are 0, so the value check alone could not tell
  // truncation from the default; the repaired count and the log line do. Likewise 5.0 is refused
  // for being written as a fraction, though its value is whole.
  const Case cases[] = {
      {R"("level":"5")", "level:", [](const DBPlayer& d) { EXPECT_EQ(d.level, 0); }},
      {R"("level":5.0)", "level:", [](const DBPlayer& d) { EXPECT_EQ(d.level, 0); }},
      {R"("level":4294967296)", "level:", [](const DBPlayer& d) { EXPECT_EQ(d.level, 0); }},
      {R"("record_id":1e30)", "record_id:", [](const DBPlayer& d) { EXPECT_EQ(d.record_id, 0); }},
      {R"("record_id":18446744073709551615)", "record_id:", [](const DBPlayer& d) { EXPECT_EQ(d.record_id, 0); }},
      {R"("coin":[1])", "coin:", [](const DBPlayer& d) { EXPECT_EQ(d.coin, ""); }},
      {R"("coin":true)", "coin:", [](const DBPlayer& d) { EXPECT_EQ(d.coin, ""); }},
      {R"("item_array":{})", "item_array:", [](const DBPlayer& d) { EXPECT_FALSE(d.item_array); }},
      {R"("active_code_array":"code")", "active_code_array:",
       [](const DBPlayer& d) { EXPECT_FALSE(d.active_code_array); }},
      {R"("advertise_info":[])", "advertise_info:", [](const DBPlayer& d) { EXPECT_FALSE(d.advertise_info); }},
      {R"("advertise_info":{"cd_time":"x","watch_count":3})", "advertise_info.cd_time:",
       [](const DBPlayer& d) {
         // A failed ASSERT returns from this lambda only, which is enough to avoid reading through
         // an unset optional; the loop then goes on to the next case.
         ASSERT_TRUE(d.advertise_info);
         EXPECT_EQ(d.advertise_info->cd_time, 0);
         EXPECT_EQ(d.advertise_info->watch_count, 3);
       }},
  };
  log::setCapture(true);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.member);
    // Without clearing, a line logged for an earlier case on the same field, such as the first of
    // the three on level, would satisfy the search below.
    log::clearCaptured();
    int repaired = 0;
    // For the first case this gives {"exp":"77","level":"5","choose_map_id":4}. The good members
    // on both sides show that reading neither loses what came before nor stops at the bad value.
    auto d = DBPlayer::fromJson(R"({"exp":"77",)" + c.member + R"(,"choose_map_id":4})", nullptr, &repaired);
    ASSERT_TRUE(d);
    EXPECT_EQ(d->exp, "77");
    EXPECT_EQ(d->choose_map_id, 4);
    // Exactly one, also for the bad cd_time inside advertise_info: the nested field is counted,
    // and the record around it is not counted again.
    EXPECT_EQ(repaired, 1);
    c.check(*d);
    std::string logged = log::captured();
    // The colon after the name keeps a nested complaint apart from one about the whole record:
    // "advertise_info:" does not match "advertise_info.cd_time:".
    EXPECT_NE(logged.find(std::string("save record: ") + c.logged), std::string::npos) << logged;
    EXPECT_NE(logged.find("takes its default"), std::string::npos) << logged;
  }
  // Starting from -1 shows that the reader sets the count to 0 itself when there is nothing to
  // repair, so callers need not initialise it.
  int repaired = -1;
  ASSERT_TRUE(DBPlayer::fromJson(R"({"level":3})", nullptr, &repaired));
  EXPECT_EQ(repaired, 0);
  log::setCapture(false);
}

// A list element is stricter than a single nested record: {"id":"x"} is dropped whole, whereas a
// bad field in advertise_info costs that field alone. An element that merely lacks a field is
// kept, so {"id":3} loads with level 0.
TEST(SaveRecordJson, SkipsListElementsOfTheWrongShapeAndKeepsTheRest) {
  log::setCapture(true);
  log::clearCaptured();
  auto d = DBPlayer::fromJson(
      R"({"skill_array":[{"id":1,"level":2},7,{"id":"x"},{"id":3}],"online_reward_array":[1,"2",3],)"
      R"("active_code_array":["a",1,"b"],"coin":12345678901234567890})");
  log::setCapture(false);
  ASSERT_TRUE(d);
  ASSERT_EQ(d->skill_array->size(), 2u);
  EXPECT_EQ((*d->skill_array)[0].level, 2);
  EXPECT_EQ((*d->skill_array)[1].id, 3);
  EXPECT_EQ((*d->skill_array)[1].level, 0);
  EXPECT_EQ(*d->online_reward_array, (std::vector<int32_t>{1, 3}));
  EXPECT_EQ(*d->active_code_array, (std::vector<std::string>{"a", "b"}));
  // This number is above the signed 64-bit maximum of 9223372036854775807 and has more digits than
  // a double keeps, so matching text proves it went through neither.
  EXPECT_EQ(d->coin, "12345678901234567890");  // a whole number where digits were expected
  std::string logged = log::captured();
  EXPECT_NE(logged.find("skill_array[1] skipped"), std::string::npos) << logged;
  // Indexes count positions in the saved text and not in the list kept: {"id":"x"} is reported as
  // 2 although the 7 before it was already skipped. The reason after "skipped" names the field at
  // fault.
  EXPECT_NE(logged.find("skill_array[2] skipped: id:"), std::string::npos) << logged;
}

// A save of a newer version carries keys this one does not know; the next save would drop
// them, so an import must see them. Asking for them changes nothing of what is read.
TEST(SaveRecordJson, NamesEveryKeyNoRecordHasAtItsPath) {
  struct Case {
    const char* json;
    std::vector<std::string> unknown;
  };
  // Expected paths stand in the order the keys appear in the text. An unknown key is named even
  // when its value is null, as with aura, and a skipped element such as the 7 does not hide the
  // unknown key found in the element before it.
  const Case cases[] = {
      {R"({"level":3,"coin":"5"})", {}},
      {R"({"level":3,"level":4})", {}},  // a repeated key is a known one
      {R"({"level":3,"coin":null,"rebirth_count":2,"aura":null})", {"rebirth_count", "aura"}},
      {R"({"level":3,"advertise_info":{"watch_count":1,"ad_free":1}})", {"advertise_info.ad_free"}},
      {R"({"skill_array":[{"id":1,"level":2},{"id":3,"level":1,"star":5}]})", {"skill_array[1].star"}},
      {R"({"skill_array":[{"id":1,"level":2,"star":5},7],"exp":"1"})", {"skill_array[0].star"}},
  };
  log::setCapture(true);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.json);
    // The entry put in beforehand must be gone afterwards: the reader replaces the caller's list
    // and does not append to it, which the first case shows by expecting an empty one.
    std::vector<std::string> unknown = {"left over"};
    auto asked = DBPlayer::fromJson(c.json, nullptr, nullptr, &unknown);
    auto plain = DBPlayer::fromJson(c.json);
    ASSERT_TRUE(asked);
    ASSERT_TRUE(plain);
    EXPECT_EQ(unknown, c.unknown);
    // The same text is read with and without the list of unknown keys, and equal output shows that
    // asking for it leaves the loaded record alone.
    EXPECT_EQ(asked->toJson(), plain->toJson());
  }
  log::setCapture(false);
}

}  // namespace
}  // namespace qy
