// The hero's weapons and area skills hitting, the object pool reusing scene objects, and the
// floating texts over monsters and the hero.
#include "BattleFixture.h"
#include "battle/Weapons.h"
#include "engine/widgets/Text.h"
#include "masterdata/MstGrowth.h"

namespace qy::test {
namespace {

TEST_F(BattleWorld, EachWeaponKindHitsAMonsterInReach) {
  // Slot 0 is the plain shooter of a hero with no weapon.
  for (int slot = 0; slot <= 6; ++slot) {
    SCOPED_TRACE("slot " + std::to_string(slot));
    start([slot](PlyPlayer& p) { onlySlot(p, slot); });
    battle().map->wave_refresh_interval = 1e9f;
    ASSERT_NE(hero().weapon(slot == 0 ? 7 : slot), nullptr);
    for (int other = 1; other <= 6; ++other)
      if (other != slot) {
        EXPECT_EQ(hero().weapon(other), nullptr);
      }
    MonsterObject* m = monsterAt(hero().pos + Vec3{0.5f, 2.5f, 0.f}, 100000);
    m->attack_point = 0;
    run(6.f, [&] { return m->health_point < m->max_health_point; });
    EXPECT_LT(m->health_point, m->max_health_point);
    Engine::reset();
    BattleModule::Release();
  }
}

TEST_F(BattleWorld, ArrowsFanOutAndPassThroughEachMonsterOnce) {
  start([](PlyPlayer& p) { onlySlot(p, 3); });
  battle().map->wave_refresh_interval = 1e9f;
  auto* bow = static_cast<WeaponArrow*>(hero().weapon(3));
  bow->swordCount = 13;
  // Three monsters in a line straight above the bow.
  const Vec3 at = hero().weaponPos(3);
  MonsterObject* line[3];
  for (int i = 0; i < 3; ++i) line[i] = monsterAt(at + Vec3{0.f, 2.f + i, 0.f}, 1000);
  for (MonsterObject* m : line) m->moveSpeed = 0.f;
  run(1.1f, [&] { return !battle().bulletArray.empty(); });
  ASSERT_EQ(battle().bulletArray.size(), 14u);  // one straight and thirteen fanned, the last two at +10
  EXPECT_EQ(WeaponArrow::fanAngle(11), -60.f);
  EXPECT_EQ(WeaponArrow::fanAngle(12), 10.f);
  BulletObject* straight = battle().bulletArray.front();
  run(0.5f);
  // The straight arrow hit each of the three exactly once and is still flying.
  EXPECT_EQ(straight->attackedEnemyDict.size(), 3u);
  for (MonsterObject* m : line) EXPECT_LT(m->health_point, m->max_health_point);
  EXPECT_FALSE(straight->isDead);
  for (MonsterObject* m : line) m->isDead = true;  // no further volleys
  run(2.6f);
  EXPECT_TRUE(battle().bulletArray.empty());  // gone after 3 seconds
}

TEST_F(BattleWorld, AreaSkillsAreCastOnceOwnedAndStrikeAroundTheirVictim) {
  start([](PlyPlayer& p) {
    onlySlot(p, 0);
    for (int32_t id : {11001, 11002, 11003, 11004}) {
      PlySkill s = PlySkill::Create(id);
      s.level = 1;
      p.skill_array.insert_or_assign(id, s);
    }
  });
  battle().map->wave_refresh_interval = 1e9f;
  ASSERT_EQ(hero().skillArray.size(), 4u);
  EXPECT_FLOAT_EQ(hero().getSkillCd(11001), 6.f);
  EXPECT_FLOAT_EQ(hero().getSkillCd(424242), 1.f);
  MonsterObject* victim = monsterAt({0.f, 8.f, 0.f}, 100000);
  MonsterObject* beside = monsterAt({1.5f, 8.f, 0.f}, 100000);
  for (MonsterObject* m : {victim, beside}) m->moveSpeed = 0.f;
  run(5.9f);
  EXPECT_EQ(victim->health_point, victim->max_health_point);  // not before the cooldown
  run(0.2f);
  // Wind, ice and thunder struck at once; the fire ball is on its way.
  EXPECT_EQ(victim->max_health_point - victim->health_point, 3 * 10);
  EXPECT_EQ(beside->max_health_point - beside->health_point, 3 * 10);
  run(1.5f);
  EXPECT_EQ(victim->max_health_point - victim->health_point, 4 * 10);
}

TEST_F(BattleWorld, ThePoolMakesBatchesOfTenAndReusesTheOldestFirst) {
  start();
  ObjectPoolManager& pool = ObjectPoolManager::Instance();
  const char* path = "Prefabs/Game/Bullets/BulletPlayer";
  std::vector<Node*> taken;
  for (int i = 0; i < 11; ++i) taken.push_back(pool.take(path));
  EXPECT_EQ(pool.made(path), 20);
  EXPECT_EQ(pool.waiting(path), 9);
  pool.giveBack(path, taken[4]);
  EXPECT_FALSE(taken[4]->activeSelf());
  for (int i = 0; i < 9; ++i) pool.take(path);
  EXPECT_EQ(pool.take(path), taken[4]);
  EXPECT_TRUE(taken[4]->activeSelf());
  EXPECT_EQ(pool.made(path), 20);
  // A template that cannot be loaded gives none every time.
  EXPECT_EQ(pool.take("Prefabs/Game/NoSuchThing"), nullptr);
  EXPECT_EQ(pool.take("Prefabs/Game/NoSuchThing"), nullptr);

  // A fight keeps reusing its projectiles' scene objects: a minute of arrows makes one batch.
  battle().map->wave_refresh_interval = 1e9f;
  const int before = pool.made("Prefabs/Game/Bullets/BulletMonster");
  MonsterObject* m = monsterAt(hero().pos + Vec3{0.f, 1.5f, 0.f}, BigInteger::pow10(30));
  m->attack_interval = 0;
  hero().max_health_point = hero().health_point = BigInteger::pow10(9);
  run(60.f);
  EXPECT_EQ(pool.made("Prefabs/Game/Bullets/BulletMonster") - before, ObjectPoolManager::kBatch);
}

TEST_F(BattleWorld, DamageNumbersFloatOverTheirActorsAndGo) {
  start();
  battle().map->wave_refresh_interval = 1e9f;
  MonsterObject* m = monsterAt({0.f, 0.f, 0.f}, 1000);
  // A number over a monster waits 0.05..0.25 s, then stays where the hit was.
  const Vec3 hitAt = m->pos;
  m->onAttackHurt(&hero(), 1.f);
  ASSERT_EQ(battle().textArray.size(), 1u);
  auto* t = dynamic_cast<DamageTextObject*>(battle().textArray[0]);
  ASSERT_NE(t, nullptr);
  EXPECT_GE(t->startTime, 0.05f);
  EXPECT_LE(t->startTime, 0.25f);
  EXPECT_FLOAT_EQ(t->lifeTime, t->startTime + 0.4f);
  EXPECT_EQ(t->gameObject, nullptr);
  run(0.26f);
  ASSERT_NE(t->gameObject, nullptr);
  EXPECT_EQ(t->gameObject->parent(), panel);
  EXPECT_EQ(t->uiText->text(), "10");
  EXPECT_EQ(t->uiText->fontSize(), 39);
  // The monster's screen point, in the panel's corner-based space.
  EXPECT_EQ(t->gameObject->rect().anchoredPosition, battle().panelPoint(hitAt));
  run(0.5f);
  EXPECT_TRUE(battle().textArray.empty());

  // A critical hit on the hero: size 50 in amber, 50 above, rising 165 before it goes.
  hero().max_health_point = hero().health_point = 1000;
  m->critical_rate = 10000;
  m->critical_damage = 10000;
  m->attack_point = 100;
  hero().onAttackHurt(m, 1.f);
  ASSERT_EQ(battle().textArray.size(), 1u);
  TextObject* h = battle().textArray[0];
  ASSERT_NE(h->uiText, nullptr);
  EXPECT_EQ(h->uiText->fontSize(), 50);
  EXPECT_EQ(h->uiText->color(), CommonUtil::GetColor("#FFB300"));
  const Vec2 at = battle().panelPoint(hero().pos);
  EXPECT_FLOAT_EQ(h->gameObject->rect().anchoredPosition.y, at.y + 50.f);
  run(0.2f);
  EXPECT_NEAR(h->gameObject->rect().anchoredPosition.y, at.y + 50.f + 110.f, 1.f);
  run(0.2f);
  EXPECT_TRUE(battle().textArray.empty());
  // A monster's dodge shows nothing; a dodge by the hero says so.
  m->dodge_point = 10000;
  m->onAttackHurt(&hero(), 1.f);
  EXPECT_TRUE(battle().textArray.empty());
  player->property_array.insert_or_assign(BattleProperty::dodge_point, PlyProperty::Create(BattleProperty::dodge_point, 10000));
  hero().onAttackHurt(m, 1.f);
  ASSERT_EQ(battle().textArray.size(), 1u);
  EXPECT_EQ(battle().textArray[0]->uiText->text(), "闪避");
}

}  // namespace
}  // namespace qy::test

namespace qy::test {
namespace {

TEST_F(BattleWorld, WeaponsFollowTheOwnedSkillsAndTheirRecords) {
  start([](PlyPlayer& p) { onlySlot(p, 1); });
  WeaponObject* sword = hero().weapon(1);
  ASSERT_NE(sword, nullptr);
  EXPECT_FLOAT_EQ(sword->damageRate, 1.f);
  EXPECT_FLOAT_EQ(sword->attackInterval, 1.f);
  // A learned skill fills its slot when the rules ask the hero to re-read its weapons.
  PlySkill bolt = PlySkill::Create(301004);
  bolt.level = 1;
  player->skill_array.insert_or_assign(bolt.id, bolt);
  player->refreshRoleSkills();
  EXPECT_EQ(hero().weapon(4), nullptr);
  GameHooks::syncHeroSkills();
  ASSERT_NE(hero().weapon(4), nullptr);
  EXPECT_FLOAT_EQ(hero().weapon(4)->attackInterval, 3.f);
  // A higher skill of the ball learned takes the slot: its record sets cadence and rate.
  for (int32_t id : {302001, 303001}) {
    PlySkill better = PlySkill::Create(id);
    better.level = 1;
    player->skill_array.insert_or_assign(id, better);
    player->refreshRoleSkills();
    GameHooks::syncHeroSkills();
    const MstSkill* record = MasterManager::Instance().getSkill(id);
    ASSERT_NE(record, nullptr);
    EXPECT_FLOAT_EQ(sword->damageRate, record->skill_param_1 / 10000.f) << id;
    EXPECT_FLOAT_EQ(sword->attackInterval, record->cd / 1000.f) << id;
  }
  EXPECT_FLOAT_EQ(sword->damageRate, 2.f);
}

// The losses of one monster's hit points: in which frame each came (as seconds) and what it took.
struct HitLog {
  std::vector<float> at;
  std::vector<BigInteger> took;
};

// Runs the battle for `seconds` in frames of 1/30 s, noting every loss of the monster's hit points.
HitLog watchHits(MonsterObject& m, float seconds) {
  HitLog log;
  BigInteger last = m.health_point;
  const int frames = static_cast<int>(seconds * 30.f + 0.5f);
  for (int i = 0; i < frames; ++i) {
    BattleModule::Instance().onUpdate(1.f / 30.f);
    if (m.health_point < last) {
      log.at.push_back((i + 1) / 30.f);
      log.took.push_back(last - m.health_point);
      last = m.health_point;
    }
  }
  return log;
}

// Each of the star's four sword values, alone on a row of its own, against a star of none: a
// lone monster five units above the sword, hit by the first volley.
struct StarCase {
  const char* name;
  const char* field;  // the one value the row sets
  int64_t value;
  size_t blades, hits;  // blades flying and hits of the first volley
  int damageFactor;     // each hit against the starless one
  bool sooner;          // the first hit comes sooner
};
const StarCase kStarCases[] = {
    {"damage", "sword_attack_rate", 10000, 1, 1, 2, false},
    {"speed", "sword_speed", 100, 1, 1, 1, true},
    {"strikes", "sword_attack_count", 2, 1, 3, 1, false},
    {"blades", "sword_count", 2, 3, 3, 1, false},
};

TEST_F(BattleWorld, EachSwordStarValueChangesTheFlyingSword) {
  std::string rows = "[";
  for (size_t i = 0; i < std::size(kStarCases); ++i) {
    if (i) rows += ',';
    rows += std::string(R"({"id":)") + std::to_string(i + 1) +
            R"(,"cost_coin":1,"cost_item_id":1001,"cost_item_count":1,"health_point":0,"attack_point":0,"armor_point":0)";
    for (const char* field : {"sword_speed", "sword_attack_rate", "sword_attack_count", "sword_count"}) {
      const int64_t v = std::string_view(field) == kStarCases[i].field ? kStarCases[i].value : 0;
      rows += ",\"" + std::string(field) + "\":" + std::to_string(v);
    }
    rows += "}";
  }
  rows += "]";
  loadTables([&](std::string_view path, std::string& text) {
    if (path.find("MstSwordStarConfig") != std::string_view::npos) text = rows;
  });
  auto fight = [this](int32_t starLevel, size_t* blades) {
    start([starLevel](PlyPlayer& p) {
      onlySlot(p, 1);
      p.sword_level = starLevel;
    });
    battle().map->wave_refresh_interval = 1e9f;
    MonsterObject* m = monsterAt(hero().weaponPos(1) + Vec3{0.f, 5.f, 0.f}, 1000000);
    m->moveSpeed = 0.f;
    m->attack_point = 0;
    m->armor_point = 0;
    auto* sword = static_cast<WeaponSword*>(hero().weapon(1));
    *blades = sword->blades.size();
    // The first volley: the cooldown, the dash and the slash, and less than a second more.
    HitLog log = watchHits(*m, 2.6f);
    Engine::reset();
    BattleModule::Release();
    return log;
  };
  size_t oneBlade = 0;
  const HitLog plain = fight(0, &oneBlade);
  ASSERT_EQ(plain.took.size(), 1u) << "one hit of one blade";
  EXPECT_EQ(oneBlade, 1u);
  for (size_t i = 0; i < std::size(kStarCases); ++i) {
    const StarCase& c = kStarCases[i];
    SCOPED_TRACE(c.name);
    size_t blades = 0;
    const HitLog log = fight(static_cast<int32_t>(i + 1), &blades);
    EXPECT_EQ(blades, c.blades);
    // Blades that arrive in the same frame show as one loss.
    ASSERT_FALSE(log.took.empty());
    EXPECT_LE(log.took.size(), c.hits);
    BigInteger total = 0;
    for (const BigInteger& took : log.took) total += took;
    EXPECT_EQ(total, plain.took[0] * BigInteger(c.damageFactor * static_cast<int>(c.hits)));
    if (c.sooner) {
      EXPECT_LT(log.at[0], plain.at[0] - 0.1f);
    } else {
      EXPECT_NEAR(log.at[0], plain.at[0], 0.05f);
    }
    // The strikes of one slash follow one another closely; blades strike together.
    EXPECT_LT(log.at.back() - log.at.front(), 0.35f);
  }
}

// A star bought on the shipped table while the sword fights: its next volley flies with the
// star's second blade and hits harder, and the hero's weapons re-read later keep two blades.
TEST_F(BattleWorld, ABoughtSwordStarJoinsTheNextVolley) {
  start([](PlyPlayer& p) { onlySlot(p, 1); });
  battle().map->wave_refresh_interval = 1e9f;
  MonsterObject* m = monsterAt(hero().weaponPos(1) + Vec3{0.f, 4.f, 0.f}, 1000000);
  m->moveSpeed = 0.f;
  m->attack_point = 0;
  const HitLog before = watchHits(*m, 2.4f);
  ASSERT_FALSE(before.took.empty());
  const MstSwordStar* first = MasterManager::Instance().getSwordStar(1);
  ASSERT_NE(first, nullptr);
  ASSERT_GT(first->sword_count, 0);
  player->coin = BigInteger(first->cost_coin);
  player->addItem(first->cost_item_id, BigInteger(first->cost_item_count));
  ASSERT_EQ(player->upgradeSwordLevel(), 1);
  auto* sword = static_cast<WeaponSword*>(hero().weapon(1));
  // Blades already out finish their flight first; the next volley carries the star.
  const HitLog after = watchHits(*m, 4.f);
  const size_t blades = 1 + static_cast<size_t>(first->sword_count);
  ASSERT_EQ(sword->blades.size(), blades);
  for (size_t k = 1; k < blades; ++k) {
    ASSERT_NE(sword->blades[k].node, nullptr);
    EXPECT_EQ(sword->blades[k].node->parent(), hero().gameObject);
  }
  ASSERT_GE(after.took.size(), blades);
  EXPECT_GT(after.took.back(), before.took.back());
  GameHooks::syncHeroSkills();
  GameHooks::syncHeroSkills();
  EXPECT_EQ(sword->blades.size(), blades);
}

TEST_F(BattleWorld, AMagicBoltVisitsItsLimitOldestFirst) {
  start([](PlyPlayer& p) { onlySlot(p, 4); });
  battle().map->wave_refresh_interval = 1e9f;
  // Nobody within 7: the bolt is gone the next frame.
  MonsterObject* far = monsterAt(hero().pos + Vec3{0.f, 40.f, 0.f}, 1000);
  far->moveSpeed = 0.f;
  BulletMagic* lonely = battle().createBullet<BulletMagic>(hero(), hero().pos, Vec3{0.f, 1.f, 0.f}, 1.f, 5);
  EXPECT_TRUE(lonely->targetArray.empty());
  run(1.f / 30.f);
  EXPECT_TRUE(lonely->isDead);
  // Eight within reach, two apart: the first five made are visited, the others untouched.
  std::vector<MonsterObject*> ring;
  for (int i = 0; i < 8; ++i) {
    ring.push_back(monsterAt(hero().pos + rotateZ(Vec3{5.f, 0.f, 0.f}, 22.5f * i), 1000));
    ring.back()->moveSpeed = 0.f;
  }
  BulletMagic* bolt = battle().createBullet<BulletMagic>(hero(), hero().pos, Vec3{0.f, 1.f, 0.f}, 1.f, 5);
  ASSERT_EQ(bolt->targetArray.size(), 8u);
  for (int i = 0; i < 8; ++i) EXPECT_EQ(bolt->targetArray[i].get(), ring[i]);
  run(3.f, [&] { return bolt->isDead; });
  EXPECT_EQ(bolt->attackCount, 5);
  for (int i = 0; i < 8; ++i) EXPECT_EQ(ring[i]->health_point < 1000, i < 5) << "monster " << i;
}

}  // namespace
}  // namespace qy::test

namespace qy::test {
namespace {

TEST_F(BattleWorld, ClosingTheLobbyLeavesTheFightWithoutNumbersButRunning) {
  start();
  battle().map->wave_refresh_interval = 1e9f;
  MonsterObject* m = monsterAt({0.f, 0.f, 0.f}, 100000);
  m->onAttackHurt(&hero(), 1.f);
  run(0.3f);  // the number is on the panel
  ASSERT_FALSE(battle().textArray.empty());
  ASSERT_NE(battle().textArray[0]->gameObject, nullptr);
  panel->destroy();
  Engine::instance().frame(1.f / 30.f);
  EXPECT_EQ(battle().getBattlePanelTransform(), nullptr);
  for (int i = 0; i < 5; ++i) m->onAttackHurt(&hero(), 1.f);
  run(2.f);
  EXPECT_TRUE(battle().textArray.empty());
  EXPECT_LT(m->health_point, 100000 - 50);
}

}  // namespace
}  // namespace qy::test
