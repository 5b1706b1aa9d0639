/*
 * Releases the monsters of a run in timed waves and works out their attributes once, when the map
 * object is built. MapObject::onUpdate keeps the schedule; the derived classes supply the monster
 * ids through nextMonsterId and the closing step through lastStep. After that step refresh_all
 * stays set and the schedule sends nothing more. The constructors copy a master data record into
 * monsterProperty and monsterProperty_boss, which keep their defaults when no record is found.
 */
#include "battle/MapObject.h"

#include "battle/BattleModule.h"
#include "core/CommonUtil.h"
#include "core/Logger.h"
#include "masterdata/MasterManager.h"
#include "masterdata/MstWorld.h"
#include "player/PlyPlayer.h"

namespace qy {

namespace {

// Whole numbers, because the places are drawn with integer random values and divided by 100 only
// afterwards.
struct SpawnArea {
  int32_t x, w, y, h;  // hundredths of a unit
};
// Above the field, its left side and its right side.
constexpr SpawnArea kSpawnAreas[3] = {{-1200, 2400, 1500, 300}, {-1200, 300, -900, 1800}, {900, 300, -900, 1800}};

// Monsters with no hit points would fall to any hit; a table that gives none is logged and
// the monsters get one.
void checkHealth(MonsterProperty& p, const char* what, int32_t id, int32_t level) {
  if (p.health_point > 0) return;
  Logger::LogError("battle: {0} {1} level {2} gives its monsters no health; they fight with 1", what, id, level);
  p.health_point = 1;
}

}  // namespace

Vec3 MapObject::randomMonsterPos() {
  // The index must stay within 0 to 2. In the first area, draws of 600 and 150 give x = (-1200 +
  // 600) / 100 = -6 and y = (1500 + 150) / 100 = 16.5.
  const SpawnArea& a = kSpawnAreas[CommonUtil::Random(1, 3) - 1];
  const float x = static_cast<float>(a.x + CommonUtil::Random(0, a.w)) / 100.f;
  const float y = static_cast<float>(a.y + CommonUtil::Random(0, a.h)) / 100.f;
  return {x, y, 0.f};
}

void MapObject::onUpdate(float delta) {
  refreshMonsterTimer += delta;
  if (refresh_all || refreshMonsterTimer < wave_refresh_interval) return;
  // At most one wave leaves per update, however long the frame. With ten waves 0.7 s apart, the
  // last is sent after 7 s at the earliest and lastStep follows at least 0.7 s later.
  refreshMonsterTimer = 0.f;
  if (now_wave < total_waves) {
    for (int32_t i = 0; i < wave_monster_count + 1; ++i) {
      const int32_t id = nextMonsterId();
      const Vec3 p = randomMonsterPos();
      battle_->createMonster(id, p);
    }
    ++now_wave;
    return;
  }
  lastStep();
  refresh_all = true;
}

void MapObject::sendWinReward() {
  // Only the normal map's boss moves the hero on; the one-off fights never send one.
  if (PlyPlayer* p = battle_->player)
    p->onMonsterDead(true, mapInfo.mapType, mapInfo.param1, mapInfo.param2, hasRefreshBoss, 1001);
}

int32_t MapObject::getMapRemainMonsterCount() const { return wave_monster_count * (total_waves - now_wave); }

// ------------------------------------------------------------ the normal map

MapDaily::MapDaily(BattleModule& battle, int32_t id, int32_t level) : MapObject(battle), mapId(id), mapLevel(level) {
  // Set before the lookup, so a run without a record still reports its map and level.
  mapInfo = {1, id, level, 0};
  const MstMap* m = MasterManager::Instance().getMap(id);
  if (!m) return;
  const BigInteger L(level);
  MonsterProperty& p = monsterProperty;
  p.health_point = m->base_health_point + m->health_point * L;
  p.attack_point = m->base_attack_point + m->attack_point * L;
  p.armor_point = m->base_armor_point + m->armor_point * L;
  p.attack_interval = m->attack_interval;
  p.attack_speed = 0;
  p.vampire_point = m->vampire_point;
  p.dodge_point = m->dodge_point;
  p.critical_rate = m->critical_rate;
  p.critical_damage = m->critical_damage;
  p.heal_rate = m->heal_rate;
  // Must run before the boss is worked out, since the boss's health is scaled from this value.
  checkHealth(p, "map", id, level);

  // The first map's first levels have a boss of their own: ten times the monsters' health,
  // and on the first three a shot every two seconds.
  const bool firstLevels = id == 1 && level >= 1 && level <= 5;
  // The record's rates are ten-thousandths: 25000 makes 2.5. The attack rate scales the armour as
  // well.
  const float hpRate = firstLevels ? 10.f : static_cast<float>(m->boss_health_rate) / 10000.f;
  const float attackRate = static_cast<float>(m->boss_attack_rate) / 10000.f;
  MonsterProperty& b = monsterProperty_boss;
  b.health_point = CommonUtil::EnhanceMult(p.health_point, hpRate);
  b.attack_point = CommonUtil::EnhanceMult(p.attack_point, attackRate);
  b.armor_point = CommonUtil::EnhanceMult(p.armor_point, attackRate);
  b.attack_interval = id == 1 && level >= 1 && level <= 3 ? 2000 : m->attack_speed;
  b.attack_speed = 0;
  b.vampire_point = m->vampire_point;
  b.dodge_point = m->dodge_point;
  b.critical_rate = m->critical_rate;
  b.critical_damage = m->critical_damage;
  b.heal_rate = m->heal_rate;
  checkHealth(b, "boss of map", id, level);
}

int32_t MapDaily::nextMonsterId() { return 1000 + CommonUtil::Random(1, 3); }

void MapDaily::lastStep() {
  const int32_t a = CommonUtil::Random(1, 3);
  // Even when no boss comes, onUpdate sets refresh_all afterwards, so this is asked once per run.
  if (!battle_->player || battle_->player->auto_refresh_boss != 1) return;
  hasRefreshBoss = true;
  battle_->createBoss(2000 + a, randomMonsterPos());
  battle_->battleTime = 0.f;
}

// ------------------------------------------------------------ one-off fights

MapTrial::MapTrial(BattleModule& battle, int32_t mapType, int32_t id, int32_t monster)
    : MapObject(battle), monsterId(monster) {
  mapInfo = {mapType, id, 1, 0};
  // The loop in onUpdate sends one more than wave_monster_count, so this makes 20 x 4 = 80
  // monsters, and 81 with the closing one.
  total_waves = 20;
  wave_monster_count = 3;
  wave_refresh_interval = 1.f;
}

// Works for any record type that has these ten fields under the same names.
template <class Record>
void MapTrial::takeAttributes(const Record& r) {
  MonsterProperty& p = monsterProperty;
  p.health_point = r.health_point;
  p.attack_point = r.attack_point;
  p.armor_point = r.armor_point;
  p.attack_interval = r.attack_interval;
  p.attack_speed = r.attack_speed;
  p.vampire_point = r.vampire_point;
  p.dodge_point = r.dodge_point;
  p.critical_rate = r.critical_rate;
  p.critical_damage = r.critical_damage;
  p.heal_rate = r.heal_rate;
  // Checked before the copy, so both sets have at least 1 health.
  checkHealth(p, "fight", mapInfo.param1, mapInfo.mapType);
  monsterProperty_boss = p;
}

void MapTrial::lastStep() { battle_->createMonster(monsterId, randomMonsterPos()); }

MapChallenge::MapChallenge(BattleModule& battle, int32_t challengeId) : MapTrial(battle, 2, challengeId, 1001) {
  if (const MstChallenge* c = MasterManager::Instance().getChallenge(challengeId)) {
    // Monster 1001 stays unless the record names a positive id.
    if (c->monster_id > 0) monsterId = c->monster_id;
    takeAttributes(*c);
  }
}

MapTower::MapTower(BattleModule& battle, int32_t floor) : MapTrial(battle, 3, floor, 1007) {
  if (const MstTower* t = MasterManager::Instance().getTower(floor)) takeAttributes(*t);
}

MapEquip::MapEquip(BattleModule& battle, int32_t tier) : MapTrial(battle, 4, tier, 1008) {
  if (const MstEquipLevel* e = MasterManager::Instance().getEquipLevel(tier)) takeAttributes(*e);
}

}  // namespace qy
