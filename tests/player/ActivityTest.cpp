// Practice, mountain hunts, travel and the recharge of the battles for territory.
#include <gtest/gtest.h>

#include "PlayerFixture.h"
#include "persistence/DBPlayer.h"

namespace qy::test {
namespace {

class Activities : public PlayerWorld {
 protected:
  void SetUp() override {
    PlayerWorld::SetUp();
    addBasics();
    // Needs too high to reach, so that experience simply adds up here.
    auto& levels = tables["Level"];
    levels.clear();
    for (int32_t lv = 0; lv <= 5; ++lv) levels.push_back(levelJson(lv, lv / 2 + 1, "1.0e30"));
    auto& practice = tables["Practice"];
    for (int32_t lv = 1; lv <= 5; ++lv) practice.push_back(practiceJson(lv, 1, lv, std::to_string(100 * lv), "10"));
    practice.push_back(practiceJson(6, 2, 1, "1000", "500"));
    auto& mountains = tables["Mountain"];
    mountains.push_back(mountainJson(1, 1, 1, 250, "0", "10", "20"));
    mountains.push_back(mountainJson(2, 1, 2, 500, "300", "30", "60"));
    mountains.push_back(mountainJson(3, 3, 1, 100, "0", "10", "20"));  // above the level group
    tables["Travel"].push_back(travelJson(1, "100", 60, 3, "50"));
    tables["Travel"].push_back(travelJson(2, "100", 0, 3, "50"));  // a trip of no length
    tables["War"].push_back(warJson(1, 3, 600));
    load();
  }
  // Sets an income attribute through the medicine box (the simplest flat source).
  void setAttribute(int32_t id, int32_t value) {
    player->medicine_box.property_type_1 = id;
    player->medicine_box.property_value_1 = value;
    player->recalculate(1);
  }
  PlyMountain& mountain(int32_t id, int32_t level, int32_t chooseLevel) {
    PlyMountain m = PlyMountain::Create(id);
    m.level = level;
    m.choose_level = chooseLevel;
    return player->mountain_array.insert_or_assign(id, m);
  }
};

TEST_F(Activities, PracticePaysNothingBeforeTheFirstStepAndTheHandOnceASecond) {
  EXPECT_EQ(player->checkPractice(1), 0);
  EXPECT_EQ(player->exp, 0);
  EXPECT_EQ(player->handPractice(), 1);
  EXPECT_EQ(player->exp, 100);
  EXPECT_EQ(player->handPractice(), 0);  // once per second
  EXPECT_EQ(player->exp, 100);
  player->checkPractice(1);  // the tick clears the hand
  EXPECT_EQ(player->handPractice(), 1);
  EXPECT_EQ(player->exp, 200);
  player->coin = BigInteger(10);
  ASSERT_EQ(player->upgradePractice(), 1);
  player->checkPractice(1);
  EXPECT_EQ(player->handPractice(), 0);  // only before the first step is bought
}

TEST_F(Activities, PracticeScalesWithAttribute12AndTheSpan) {
  player->practice_level = 2;  // 200 per second
  setAttribute(12, 50);        // +50 %
  EXPECT_EQ(player->checkPractice(1), 300);
  EXPECT_EQ(player->checkPractice(43200), BigInteger(300) * 43200);
  EXPECT_GE(events("OnSavePlayerData"), 2);
}

TEST_F(Activities, PracticeStepsWalkFiveLevelsPerStageAndWaitForTheRealm) {
  player->coin = BigInteger(5);
  EXPECT_EQ(player->upgradePractice(), 0);
  ASSERT_EQ(notices.size(), 1u);
  EXPECT_EQ(notices[0], "货币不足");
  EXPECT_EQ(player->practice_level, 0);
  player->coin = BigInteger(1000);
  player->level = 99;  // no level record: realm group 0, the mortal, who practises stage 1
  for (int i = 0; i < 5; ++i) ASSERT_EQ(player->upgradePractice(), 1);
  EXPECT_EQ(player->practice_level, 5);
  EXPECT_EQ(player->coin, 950);
  // Stage 2 waits for its realm: level 1 is still realm group 1, level 2 is group 2.
  player->level = 1;
  notices.clear();
  EXPECT_EQ(player->upgradePractice(), 0);
  ASSERT_EQ(notices.size(), 1u);
  EXPECT_EQ(notices[0], "境界不足");
  EXPECT_EQ(player->practice_group, 1);
  EXPECT_EQ(player->coin, 950);
  player->level = 2;
  ASSERT_EQ(player->upgradePractice(), 1);
  EXPECT_EQ(player->practice_group, 2);
  EXPECT_EQ(player->practice_level, 1);
  EXPECT_EQ(player->coin, 450);
  EXPECT_EQ(player->upgradePractice(), 0);  // no (2, 2)
}

TEST_F(Activities, AMonsterOf250HealthFallsOnTheThirdSecond) {
  PlyMountain& m = mountain(1, 1, 1);
  player->checkMountain(1);
  EXPECT_EQ(m.choose_health, 150);
  player->checkMountain(1);
  EXPECT_EQ(m.choose_health, 50);
  EXPECT_EQ(player->coin, 0);
  player->checkMountain(1);
  EXPECT_EQ(m.choose_health, 200);  // the next monster took the 50 left over
  EXPECT_EQ(player->coin, 10);
  EXPECT_EQ(player->exp, 20);
}

TEST_F(Activities, AThousandSecondsKill400MonstersInOneStep) {
  PlyMountain& m = mountain(1, 1, 1);
  m.luck_box_monster = 10;
  setAttribute(13, 100);  // experience doubled
  DropTotals result;
  player->checkMountain(1000, &result);
  EXPECT_EQ(m.choose_health, 250);  // the next monster is at full health
  EXPECT_EQ(player->coin, 4000);
  EXPECT_EQ(*result.get(3), 4000);
  EXPECT_EQ(*result.get(2), 400 * 40);
  // Ten kills to the first box, then one every 1700: 390 kills into the next.
  EXPECT_EQ(m.luck_box_count, 1);
  EXPECT_EQ(m.luck_box_monster, 1700 - 390);
}

TEST_F(Activities, TheFirstMountainBoxIsDrawnBetween1700And2000Kills) {
  PlyMountain& m = mountain(1, 1, 1);
  player->checkMountain(5);  // two kills
  EXPECT_GE(m.luck_box_monster, 1700 - 2);
  EXPECT_LE(m.luck_box_monster, 2000 - 2);
  EXPECT_EQ(m.luck_box_count, 0);
  m.luck_box_count = 1;
  EXPECT_EQ(player->openMountainLuckBox(1), 1);
  EXPECT_GE(player->diamond, 5);
  EXPECT_LE(player->diamond, 15);
  EXPECT_EQ(player->openMountainLuckBox(1), 0);
}

TEST_F(Activities, ClosedOrLockedMountainsPayNothing) {
  mountain(1, 1, 2);  // difficulty 2 chosen but only 1 unlocked
  mountain(3, 1, 1);  // mountain 3 is above level group 1
  player->checkMountain(1000);
  EXPECT_EQ(player->coin, 0);
  EXPECT_EQ(player->exp, 0);
  EXPECT_TRUE(gains.empty());
}

TEST_F(Activities, MountainDifficultiesAreBoughtAndChosen) {
  EXPECT_EQ(player->upgradeMountain(3), 0);  // closed
  EXPECT_EQ(player->upgradeMountain(1), 1);  // difficulty 1 costs 0
  PlyMountain& m = *player->mountain_array.get(1);
  EXPECT_EQ(m.level, 1);
  EXPECT_EQ(m.choose_level, 1);
  EXPECT_EQ(player->upgradeMountain(1), 0);  // 300 coin needed
  EXPECT_EQ(notices.back(), "货币不足");
  player->coin = BigInteger(300);
  EXPECT_EQ(player->upgradeMountain(1), 1);
  EXPECT_EQ(player->coin, 0);
  EXPECT_EQ(player->upgradeMountain(1), 0);  // no difficulty 3
  EXPECT_EQ(player->chooseMountain(1, 2), 1);
  EXPECT_EQ(m.choose_level, 2);
  EXPECT_EQ(m.choose_health, 500);
  EXPECT_EQ(player->chooseMountain(1, 3), 0);
}

TEST_F(Activities, TheHandStrikesOncePerMountainPerSecond) {
  PlyMountain& m = mountain(1, 1, 1);
  m.choose_health = 100;
  EXPECT_EQ(player->handMountain(1), 1);
  EXPECT_EQ(m.choose_health, 250);  // killed: the next one at full health
  EXPECT_EQ(player->coin, 10);
  EXPECT_EQ(player->exp, 20);
  EXPECT_EQ(player->handMountain(1), 0);
  player->checkMountain(1);
  EXPECT_EQ(player->handMountain(1), 1);
  EXPECT_EQ(m.choose_health, 50);
  EXPECT_EQ(player->handMountain(3), 0);
}

// A mountain never touched before fights its first monster, whichever action comes first,
// and its automatic attack, once unlocked, pays.
TEST_F(Activities, TheFirstStrikeOnANewMountainHitsItsFirstMonster) {
  ASSERT_FALSE(player->mountain_array.contains(1));
  EXPECT_EQ(player->handMountain(1), 1);
  EXPECT_EQ(player->mountain_array.get(1)->choose_level, 1);
  EXPECT_EQ(player->mountain_array.get(1)->choose_health, 150);
  player->coin = BigInteger(0);
  ASSERT_EQ(player->upgradeMountain(1), 1);
  player->checkMountain(2);
  EXPECT_EQ(player->coin, 10);
}

// Journeys of a save that cannot run: no trips left, a count below zero, a count past 32 bits
// (the reader drops that entry), an area the tables lack. The first tick ends the others,
// paying nothing, and none can be ended again for a refund.
TEST_F(Activities, JourneysASaveCannotRunEndAtTheFirstTickWithoutPay) {
  std::string json = player->saveToData().toJson();
  const std::string empty = "\"travel_array\":[]";
  const size_t at = json.find(empty);
  ASSERT_NE(at, std::string::npos) << json;
  auto journey = [](int id, const std::string& count) {
    return "{\"id\":" + std::to_string(id) + ",\"state\":1,\"remain_count\":" + count +
           ",\"time\":0,\"super_level\":0,\"luck_box_count\":0,\"luck_box_monster\":0}";
  };
  json.replace(at, empty.size(),
               "\"travel_array\":[" + journey(1, "0") + "," + journey(2, "-5") + "," + journey(3, "5000000000") + "," +
                   journey(99, "7") + "]");
  std::optional<DBPlayer> db = DBPlayer::fromJson(json);
  ASSERT_TRUE(db.has_value());
  player->loadFromData(*db);
  EXPECT_FALSE(player->travel_array.contains(3));
  ASSERT_EQ(player->travel_array.size(), 3u);
  player->coin = BigInteger(0);
  player->checkTravel(1000);
  for (int id : {1, 2, 99}) {
    SCOPED_TRACE(id);
    const PlyTravel& t = *player->travel_array.get(id);
    EXPECT_EQ(t.state, 0);
    EXPECT_LE(t.remain_count, 0);
    EXPECT_EQ(player->endTravel(id), 0);
  }
  EXPECT_EQ(player->coin, 0);
  EXPECT_EQ(player->exp, 0);
  EXPECT_EQ(player->getItemCount(1011), 0);
  EXPECT_EQ(player->startTravel(99, 0, 1), 0);  // an area the tables lack
  EXPECT_EQ(player->startTravel(1, 0, 0), 0);
  EXPECT_EQ(player->startTravel(1, 0, -3), 0);
  EXPECT_EQ(player->coin, 0);
}

TEST_F(Activities, ThreeTripsAtGradeTwoPayDoubleAndStopByThemselves) {
  player->coin = BigInteger(1000);
  ASSERT_EQ(player->startTravel(1, 2, 3), 1);
  EXPECT_EQ(player->coin, 100);  // 100 × 3 trips × 3
  EXPECT_EQ(player->startTravel(1, 2, 3), 0);  // already running
  for (int s = 0; s < 59; ++s) player->checkTravel(1);
  EXPECT_EQ(player->exp, 0);
  player->checkTravel(1);
  EXPECT_EQ(player->exp, 100);
  EXPECT_EQ(player->getItemCount(1011), 6);
  const PlyTravel& t = *player->travel_array.get(1);
  EXPECT_EQ(t.luck_box_count, 1);  // the first box comes with the first trip
  EXPECT_EQ(t.luck_box_monster, 999);
  for (int s = 0; s < 120; ++s) player->checkTravel(1);
  EXPECT_EQ(player->exp, 300);
  EXPECT_EQ(player->getItemCount(1011), 18);
  EXPECT_EQ(t.state, 0);
  EXPECT_EQ(t.remain_count, 0);
  player->checkTravel(60);
  EXPECT_EQ(player->exp, 300);
}

TEST_F(Activities, TravelPaysAWholeSpanInOneStep) {
  player->coin = BigInteger(1000);
  ASSERT_EQ(player->startTravel(1, 1, 4), 1);  // grade 1: ×1.5, herbs ceil(4.5) = 5
  setAttribute(14, 100);                       // experience doubled before the grade factor
  DropTotals result;
  player->checkTravel(43200, &result);
  EXPECT_EQ(*result.get(4), 4 * 150);
  EXPECT_EQ(*result.get(5), 4 * 5);
  EXPECT_EQ(player->travel_array.get(1)->state, 0);
}

TEST_F(Activities, EndingATravelRefundsTheTripsLeft) {
  player->coin = BigInteger(900);
  ASSERT_EQ(player->startTravel(1, 2, 3), 1);
  player->checkTravel(70);  // one trip done, the rest of the span is dropped
  EXPECT_EQ(player->travel_array.get(1)->remain_count, 2);
  EXPECT_EQ(player->endTravel(1), 1);
  EXPECT_EQ(player->coin, 600);
  EXPECT_EQ(player->endTravel(1), 0);
  EXPECT_EQ(player->startTravel(1, 0, 0), 0);   // no empty trips
  EXPECT_EQ(player->startTravel(1, 0, -5), 0);  // nor negative ones that would pay the player
  EXPECT_EQ(player->coin, 600);
}

TEST_F(Activities, ATripOfNoLengthNeverCompletes) {
  player->level = 2;  // level group 2 opens travel 2
  player->coin = BigInteger(100);
  ASSERT_EQ(player->startTravel(2, 0, 1), 1);
  player->checkTravel(1000);
  EXPECT_EQ(player->exp, 0);
  EXPECT_EQ(player->travel_array.get(2)->state, 1);
}

TEST_F(Activities, TravelLuckBoxesGrantOneOfTheFivePrizes) {
  player->coin = BigInteger(100);
  ASSERT_EQ(player->startTravel(1, 0, 1), 1);
  player->travel_array.get(1)->luck_box_count = 200;
  for (int i = 0; i < 200; ++i) ASSERT_EQ(player->openTravelLuckBox(1), 1);
  EXPECT_EQ(player->openTravelLuckBox(1), 0);
  // Every prize kind comes up in 200 draws.
  EXPECT_GE(player->diamond, 30);
  EXPECT_GE(player->getItemCount(1011), 240);
  EXPECT_GE(player->getItemCount(1008), 1);
  EXPECT_GE(player->getItemCount(1012), 5);
  EXPECT_GE(player->getItemCount(1301), 5);
}

TEST_F(Activities, WarAttemptsRechargeByWholeCooldowns) {
  player->checkWar();
  ASSERT_TRUE(player->war_array.contains(1));
  PlyWar& w = *player->war_array.get(1);
  EXPECT_EQ(w.remain_count, 3);
  w.remain_count = 0;
  w.last_add_time = now() - 1500;  // two and a half cooldowns ago
  player->checkWar();
  EXPECT_EQ(w.remain_count, 2);
  EXPECT_EQ(w.last_add_time, now() - 300);
  advance(600);
  player->checkWar();
  EXPECT_EQ(w.remain_count, 3);
  EXPECT_EQ(w.last_add_time, 0);
}

}  // namespace
}  // namespace qy::test
