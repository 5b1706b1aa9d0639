// The controller: the runs of the normal map and their ends, the targeting queries, element
// ids, kills paid inside the hit, and bad input that must not stop the fight.
#include "BattleFixture.h"
#include "engine/widgets/SpriteRenderer.h"
#include "masterdata/MstWorld.h"

namespace qy::test {
namespace {

int spawned(const BattleModule& b) { return static_cast<int>(b.monsterArray.size()); }

TEST_F(BattleWorld, TheNormalMapSendsTenWavesOfElevenThenTheBoss) {
  start([](PlyPlayer& p) { p.choose_map_level = 4; });
  hero().isInit = false;  // a bystander: nothing fights back
  ASSERT_NE(dynamic_cast<MapDaily*>(battle().map.get()), nullptr);
  run(0.6f);
  EXPECT_EQ(spawned(battle()), 0);
  run(0.2f);
  EXPECT_EQ(spawned(battle()), 11);
  run(5.f);
  EXPECT_LT(spawned(battle()), 110);
  EXPECT_FALSE(battle().map->refresh_all);
  run(3.f, [&] { return battle().map->refresh_all; });
  ASSERT_TRUE(battle().map->hasRefreshBoss);
  EXPECT_EQ(spawned(battle()), 111);
  MonsterObject* boss = battle().monsterArray.back();
  EXPECT_TRUE(boss->isBoss);
  EXPECT_GE(boss->monsterConfigId, 2001);
  EXPECT_LE(boss->monsterConfigId, 2003);
  EXPECT_FLOAT_EQ(boss->attackRange, 5.f);
  EXPECT_LT(battle().battleTime, 0.1f);  // the boss's time starts when it comes
  // Map 1 level 4: ten times the ordinary health; its own shot interval from the table.
  const MapObject& run = *battle().map;
  const MstMap& table = *MasterManager::Instance().getMap(1);
  const BigInteger health = table.base_health_point + table.health_point * BigInteger(4);
  EXPECT_EQ(run.monsterProperty.health_point, health);
  EXPECT_EQ(run.monsterProperty_boss.health_point, health * BigInteger(10));
  EXPECT_EQ(run.monsterProperty_boss.attack_interval, 1500);
  EXPECT_EQ(boss->health_point, health * BigInteger(10));
  EXPECT_TRUE(Template::exists(boss->templatePath));
  EXPECT_NE(boss->templatePath, battle().monsterArray.front()->templatePath);
}

TEST_F(BattleWorld, WithoutTheBossTheRunIsWonWhenEveryMonsterIsDeadButTheLevelStays) {
  start([](PlyPlayer& p) { p.auto_refresh_boss = 0; });
  hero().isInit = false;
  run(7.8f);
  ASSERT_TRUE(battle().map->refresh_all);
  EXPECT_FALSE(battle().map->hasRefreshBoss);
  const BigInteger coinBefore = player->coin;
  for (MonsterObject* m : battle().monsterArray) m->onAttackHurt(&hero(), 1e6f);
  EXPECT_EQ(player->history_kill_monster, 110);
  // The win is seen at the start of the next frame and pays the level's coin once more.
  battle().onUpdate(1.f / 30.f);
  EXPECT_EQ(player->coin, coinBefore + BigInteger(111 * 3));
  EXPECT_EQ(player->choose_map_level, 1);
  EXPECT_GT(player->choose_map_time, 0);
  EXPECT_EQ(battle().map->now_wave, 0);  // a fresh run
}

TEST_F(BattleWorld, ABossWinMovesTheHeroOnAndATimedOutBossDoesNot) {
  start();
  hero().isInit = false;
  auto clearField = [&] {
    run(7.8f);
    ASSERT_TRUE(battle().map->hasRefreshBoss);
    for (MonsterObject* m : battle().monsterArray)
      if (!m->isBoss) m->onAttackHurt(&hero(), 1e6f);
  };
  // The boss lives 40 seconds: the run restarts with nothing gained.
  clearField();
  run(40.1f, [&] { return battle().map->now_wave == 0; });
  EXPECT_EQ(battle().map->now_wave, 0);
  EXPECT_EQ(player->choose_map_level, 1);

  // Killed in time it wins: the next level, and the best level passed.
  clearField();
  run(39.5f);  // just before its time is up
  battle().monsterArray.back()->health_point = 1;
  battle().monsterArray.back()->onAttackHurt(&hero(), 1.f);
  battle().onUpdate(1.f / 30.f);
  EXPECT_EQ(player->choose_map_level, 2);
  EXPECT_EQ(player->pass_max_map_id, 1);
  EXPECT_EQ(player->pass_max_map_level, 1);
  // The next run is built from the new level.
  EXPECT_EQ(battle().choose_map_level, 2);
}

TEST_F(BattleWorld, ADeadHeroLosesTheRunEvenWhenTheFieldIsClear) {
  start([](PlyPlayer& p) { p.auto_refresh_boss = 0; });
  run(7.8f);
  ASSERT_TRUE(battle().map->refresh_all);
  const int32_t coinsBefore = player->coin.toInt32();
  for (MonsterObject* m : battle().monsterArray) m->onAttackHurt(&hero(), 1e6f);
  const int32_t paidForKills = player->coin.toInt32() - coinsBefore;
  hero().onDeath();
  battle().onUpdate(1.f / 30.f);
  ASSERT_EQ(notices.size(), 1u);
  EXPECT_EQ(notices[0], "您已死亡，请重新再来！");
  EXPECT_EQ(player->coin.toInt32() - coinsBefore, paidForKills);  // no win reward
  EXPECT_EQ(player->choose_map_time, 0);
  // The hero is back, whole.
  EXPECT_FALSE(hero().isDead);
  EXPECT_EQ(hero().health_point, hero().max_health_point);
  EXPECT_TRUE(battle().monsterArray.empty());
}

TEST_F(BattleWorld, AKillIsPaidInsideTheHitBeforeTheNumberShows) {
  start();
  battle().map->wave_refresh_interval = 1e9f;  // waves held back
  MonsterObject* m = monsterAt({0.f, 0.f, 0.f}, 5);
  const int64_t firstId = m->id;
  m->onAttackHurt(&hero(), 1.f);
  EXPECT_TRUE(m->isDead);
  EXPECT_EQ(player->history_kill_monster, 1);
  EXPECT_EQ(player->coin, 3);  // map 1 level 1: 2 + 1 x 1
  ASSERT_NE(player->monster_record_array.get(1001), nullptr);
  EXPECT_EQ(battle().deathEffectArray.size(), 1u);
  ASSERT_EQ(battle().textArray.size(), 1u);
  // The dead stay until the next frame; ids keep growing across runs.
  EXPECT_EQ(battle().monsterArray.size(), 1u);
  battle().onUpdate(1.f / 30.f);
  EXPECT_TRUE(battle().monsterArray.empty());
  battle().gameOver();
  EXPECT_GT(monsterAt({1.f, 1.f, 0.f})->id, firstId);
}

TEST_F(BattleWorld, QueriesPickByDistanceKeepingTheOlderOnTies) {
  start();
  battle().map->wave_refresh_interval = 1e9f;
  MonsterObject* onPoint = monsterAt({0.f, 0.f, 0.f});
  MonsterObject* a = monsterAt({3.f, 0.f, 0.f});
  MonsterObject* b = monsterAt({-3.f, 0.f, 0.f});
  MonsterObject* far = monsterAt({0.f, 6.f, 0.f});
  const Vec3 o{};
  // The monster on the point is replaced by the next candidate; equal distances keep the older.
  EXPECT_EQ(battle().getNearestEnemyByRadius(o, Team::Player, 10.f), a);
  EXPECT_EQ(battle().getFarthestEnemyByRadius(o, Team::Player, 10.f), far);
  EXPECT_EQ(battle().getFarthestEnemyByRadius(o, Team::Player, 5.f), a);
  std::vector<BattleObject*> found;
  battle().getEnemyArrayByRadius(o, Team::Player, 3.f, found);
  EXPECT_EQ(found, (std::vector<BattleObject*>{onPoint, a, b}));
  // For the monsters' side the hero is the one enemy, at any distance.
  EXPECT_EQ(battle().getNearestEnemyByRadius({0.f, 90.f, 0.f}, Team::Monster, 1.f), &hero());
  for (MonsterObject* m : {a, b, far, onPoint}) m->isDead = true;
  EXPECT_EQ(battle().getRandomEnemy(Team::Player), nullptr);
  hero().isDead = true;
  EXPECT_EQ(battle().getRandomEnemy(Team::Monster), nullptr);
}

TEST_F(BattleWorld, MonstersWalkUpWindUpAndShoot) {
  start();
  battle().map->wave_refresh_interval = 1e9f;
  MonsterObject* m = monsterAt({0.f, 3.f, 0.f}, 1000);
  m->attack_interval = 0;
  const float startDistance = distance(m->pos, hero().pos);
  run(1.f);
  EXPECT_LT(distance(m->pos, hero().pos), startDistance);
  // Once in reach it stands and fires; its shot hits the hero once and is gone.
  run(8.f, [&] { return hero().health_point < hero().max_health_point; });
  EXPECT_LE(distance(m->pos, hero().pos), m->attackRange + 0.1f);
  EXPECT_EQ(hero().max_health_point - hero().health_point, 1);  // attack 1 against armour 5
  // Mirrored exactly when it stands right of its target.
  m->pos.x = hero().pos.x + 1.f;
  run(1.f / 30.f);
  EXPECT_TRUE(m->renderer->flipX());
}

TEST_F(BattleWorld, BadInputFallsBackToAFightThatGoesOn) {
  // A saved map the tables no longer have: the nearest map, its level kept in range.
  start([](PlyPlayer& p) {
    p.choose_map_id = 999;
    p.choose_map_level = 50;
  });
  const auto& maps = MasterManager::Instance();
  const MstMap* last = maps.getMap(static_cast<int32_t>(maps.MstMapDict.size()));  // the last map
  ASSERT_NE(last, nullptr);
  EXPECT_EQ(player->choose_map_id, last->id);
  EXPECT_EQ(player->choose_map_level, last->level_range + 1);
  EXPECT_NE(log::captured().find("map 999 level 50 is not in the tables"), std::string::npos);
  EXPECT_GT(battle().map->monsterProperty.health_point, 0);

  // A fight whose record is missing runs the map.
  battle().changeMap(2, 424242, 1);
  EXPECT_EQ(battle().choose_map_type, 1);
  EXPECT_NE(dynamic_cast<MapDaily*>(battle().map.get()), nullptr);

  // A monster kind without a template is fought as the plain monster.
  MonsterObject* odd = battle().createMonster(1999, {0.f, 0.f, 0.f});
  EXPECT_TRUE(odd->canBeTarget());
  EXPECT_NE(log::captured().find("no template for monster 1999"), std::string::npos);
}

TEST_F(BattleWorld, ZeroHealthInTheMapTableIsLoggedAndTheMonstersStillFall) {
  loadTables([](std::string_view path, std::string& text) {
    if (path != "Config/MstMapConfig") return;
    // Map 1, the first record: its two health fields set to 0.
    const size_t from = text.find("\"base_health_point\":");
    const size_t to = text.find(",\"base_attack_point\"", from);
    ASSERT_NE(to, std::string::npos);
    text.replace(from, to - from, "\"base_health_point\":0.0,\"health_point\":0.0");
  });
  start([](PlyPlayer& p) { p.auto_refresh_boss = 0; });
  EXPECT_NE(log::captured().find("gives its monsters no health"), std::string::npos);
  EXPECT_EQ(battle().map->monsterProperty.health_point, 1);
  // The hero clears the runs on its own.
  run(60.f, [&] { return player->history_kill_monster >= 110; });
  EXPECT_GE(player->history_kill_monster, 110);
}

TEST_F(BattleWorld, ChangeMapStartsTheOneOffFightsFromTheirRecords) {
  start();
  battle().changeMap(3, 1, 1);
  auto* tower = dynamic_cast<MapTower*>(battle().map.get());
  ASSERT_NE(tower, nullptr);
  EXPECT_EQ(tower->monsterProperty.health_point, MasterManager::Instance().getTower(1)->health_point);
  EXPECT_EQ(tower->total_waves, 20);
  battle().changeMap(2, 101, 1);
  auto* challenge = dynamic_cast<MapChallenge*>(battle().map.get());
  ASSERT_NE(challenge, nullptr);
  EXPECT_EQ(challenge->monsterId, 1004);
  battle().changeMap(4, 1, 1);
  ASSERT_NE(dynamic_cast<MapEquip*>(battle().map.get()), nullptr);
  // Twenty waves of four a second apart, then one more monster, all of the record's kind.
  hero().isInit = false;
  run(21.5f);
  EXPECT_TRUE(battle().map->refresh_all);
  EXPECT_EQ(spawned(battle()), 81);
  for (MonsterObject* m : battle().monsterArray) EXPECT_EQ(m->monsterConfigId, 1008);
  // Won: the tier rises and the hero goes back to the map.
  for (MonsterObject* m : battle().monsterArray) m->onAttackHurt(&hero(), 1e6f);
  battle().onUpdate(1.f / 30.f);
  EXPECT_EQ(player->equip_level, 2);
  EXPECT_EQ(battle().choose_map_type, 1);
  EXPECT_NE(dynamic_cast<MapDaily*>(battle().map.get()), nullptr);
}

}  // namespace
}  // namespace qy::test

namespace qy::test {
namespace {

TEST_F(BattleWorld, AReplacedPlayerRecordStartsANewRunFromIt) {
  start();
  run(1.f);
  ASSERT_FALSE(battle().monsterArray.empty());
  auto old = std::move(player);
  player = PlyPlayer::Create();
  player->choose_map_level = 3;
  old.reset();  // the old record is gone before the next frame
  run(1.f / 30.f);
  EXPECT_EQ(&hero().player(), player.get());
  EXPECT_EQ(battle().choose_map_level, 3);
  EXPECT_TRUE(battle().monsterArray.empty());
  // Rules asking for the hero's weapons right after a replacement read the new record too.
  auto another = PlyPlayer::Create();
  std::swap(player, another);
  another.reset();
  GameHooks::syncHeroSkills();
  EXPECT_EQ(&hero().player(), player.get());
}

}  // namespace
}  // namespace qy::test
