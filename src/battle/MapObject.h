#pragma once
// The schedule of one run: which monsters come, when and where, with which attributes, and
// what is reported when the run is won. MapDaily is the normal map (ten waves of eleven,
// then the boss when the player lets it come); the challenge, tower and equipment-tier fights
// send twenty waves of four from their own record and end with one more monster.
#include <cstdint>

#include "battle/BattleActors.h"

namespace qy {

class BattleModule;

struct MapInfo {
  int32_t mapType = 1;  // 1 map, 2 challenge, 3 tower, 4 equipment tier
  int32_t param1 = 0;   // the map, challenge, floor or tier id
  int32_t param2 = 0;   // the level
  int32_t param3 = 0;
};

class MapObject {
 public:
  virtual ~MapObject() = default;
  MapInfo mapInfo;
  bool refresh_all = false;
  MonsterProperty monsterProperty;
  bool hasRefreshBoss = false;
  MonsterProperty monsterProperty_boss;

  virtual void onUpdate(float delta);
  virtual void sendWinReward();
  virtual int32_t getMapRemainMonsterCount() const;
  // A random spawn place above or beside the field.
  static Vec3 randomMonsterPos();

  int32_t total_waves = 10;
  int32_t now_wave = 0;
  int32_t wave_monster_count = 10;
  float refreshMonsterTimer = 0.f;
  float wave_refresh_interval = 0.7f;

 protected:
  explicit MapObject(BattleModule& battle) : battle_(&battle) {}
  // The config id of the next ordinary monster.
  virtual int32_t nextMonsterId() = 0;
  // After the last wave: the boss or the closing monster.
  virtual void lastStep() = 0;
  BattleModule* battle_;
};

class MapDaily : public MapObject {
 public:
  // Attributes grow linearly with the level, from the map's record (all 0 without one).
  MapDaily(BattleModule& battle, int32_t mapId, int32_t mapLevel);
  int32_t mapId = 0;
  int32_t mapLevel = 0;

 protected:
  int32_t nextMonsterId() override;
  void lastStep() override;
};

// The one-off fights: twenty waves of four monsters of one kind a second apart, then one more.
class MapTrial : public MapObject {
 public:
  int32_t monsterId = 1001;

 protected:
  MapTrial(BattleModule& battle, int32_t mapType, int32_t id, int32_t monster);
  // The opponent's record: every attribute of the ordinary set.
  template <class Record>
  void takeAttributes(const Record& r);
  int32_t nextMonsterId() override { return monsterId; }
  void lastStep() override;
};

class MapChallenge : public MapTrial {
 public:
  MapChallenge(BattleModule& battle, int32_t challengeId);
};

class MapTower : public MapTrial {
 public:
  MapTower(BattleModule& battle, int32_t floor);
};

class MapEquip : public MapTrial {
 public:
  MapEquip(BattleModule& battle, int32_t tier);
};

}  // namespace qy
