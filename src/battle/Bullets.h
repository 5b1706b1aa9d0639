#pragma once
// Short-lived battle objects: projectiles that fly and hit what they touch (arrows, the
// monsters' shots, the magic bolt, meteors) and area skills that strike around a point
// (wind, fire ball, ice, thunder). Each hits with its owner's attributes; all are recycled
// by the controller and take their scene objects from the pool.
#include <vector>

#include "battle/BattleObject.h"

namespace qy {

class BulletObject : public BattleObject {
 public:
  ObjectRef<BattleObject> owner;
  Vec3 born_pos;
  // A flat list of ids, in spite of the name. An id is no pointer, so an entry stays harmless
  // after its victim is gone.
  std::vector<int64_t> attackedEnemyDict;
  Vec3 moveDir;
  float lifeTime = 3.f;
  float moveSpeed = 8.f;
  float deadTimer = 0.f;
  float checkAttackTimer = 0.f;
  float forceDamageRate = 1.f;

  // Resets none of the fields declared here, so a reused bullet depends on its setup for fresh
  // values.
  void Clear() override { giveBackSceneObject(); }
  virtual void OnCreateComplete();
  // Empty by default, so this hook does not end a bullet that has hit; BulletMonster overrides it.
  virtual void afterAttack() {}
  virtual float getDamageRate() const { return forceDamageRate; }
  // A straight flight that hits every victim it touches once.
  void onUpdate(float delta) override;

 protected:
  void setupBullet(BattleModule& battle, Node* parent, BattleObject& owner, Vec3 start, Vec3 dir, float rate,
                   float speed, std::string_view path);
  bool ownerGone() const;
  // Turns the scene object along `moveDir`. The angle is worked out again only when the
  // direction changed since the last turn: most projectiles fly straight all their life.
  void faceMoveDir();
  std::vector<BattleObject*> found_;

 private:
  Vec3 headingDir_;
  float heading_ = 0.f;
  bool headingKnown_ = false;
};

class BulletPlayer : public BulletObject {
 public:
  // The kinds in this header run from 3 to 10 without a repeat, bullets first and then skills; a
  // new class needs a number of its own.
  static constexpr int kKind = 3;
  static constexpr const char* kTemplate = "Prefabs/Game/Bullets/BulletPlayer";
  int kind() const override { return kKind; }
  void setup(BattleModule& battle, Node* parent, BattleObject& owner, Vec3 start, Vec3 dir, float rate);
};

class BulletMonster : public BulletObject {
 public:
  static constexpr int kKind = 4;
  static constexpr const char* kTemplate = "Prefabs/Game/Bullets/BulletMonster";
  int kind() const override { return kKind; }
  void setup(BattleModule& battle, Node* parent, BattleObject& owner, Vec3 start, Vec3 dir);
  // Marks the shot dead through the hit hook, where BulletPlayer keeps the empty one and can go on
  // to further victims.
  void afterAttack() override { isDead = true; }
};

class BulletMagic : public BulletObject {
 public:
  static constexpr int kKind = 5;
  static constexpr const char* kTemplate = "Prefabs/Game/Bullets/MagicBullet";
  int kind() const override { return kKind; }
  void setup(BattleModule& battle, Node* parent, BattleObject& owner, Vec3 start, Vec3 dir, float rate, int32_t limit);
  void OnCreateComplete() override;
  void onUpdate(float delta) override;

  std::vector<ObjectRef<BattleObject>> targetArray;
  int32_t attackCount = 0;
  int32_t attackLimit = 5;
};

class BulletLiuxing : public BulletObject {
 public:
  static constexpr int kKind = 6;
  static constexpr const char* kTemplate = "Prefabs/Game/Bullets/LiuxingBullet";
  int kind() const override { return kKind; }
  // Takes no direction: the caller gives only the start point and the damage factor, so the course
  // cannot come from the weapon.
  void setup(BattleModule& battle, Node* parent, BattleObject& owner, Vec3 start, float rate);
  void onUpdate(float delta) override;
  float endSpeed = 20.f;
};

class SkillObject : public BattleObject {
 public:
  ObjectRef<BattleObject> owner;
  Vec3 born_pos;
  Vec3 targetPos;
  // Shorter than one frame: at 60 frames a second a single update is about 0.017 s, already past
  // 0.01 s.
  float attack_interval = 0.01f;
  bool attackState = false;
  float lifeTimer = 0.f;
  float dead_interval = 0.3f;
  bool deadState = false;

  void Clear() override { giveBackSceneObject(); }
  // Area skills leave no death effect.
  void onDeath() override { isDead = true; }
  void onUpdate(float delta) override;
  // The damage factor of the skill's element, 1 when the owner has none.
  virtual float rate() const = 0;

 protected:
  void setupSkill(BattleModule& battle, BattleObject& owner, BattleObject& victim, std::string_view path,
                  float deadAfter);
  bool ownerGone() const;
  void strike();
  std::vector<BattleObject*> found_;
};

class SkillFeng : public SkillObject {
 public:
  static constexpr int kKind = 7;
  int kind() const override { return kKind; }
  void setup(BattleModule& battle, BattleObject& owner, BattleObject& victim);
  float rate() const override;
};

class SkillIce : public SkillObject {
 public:
  static constexpr int kKind = 8;
  int kind() const override { return kKind; }
  void setup(BattleModule& battle, BattleObject& owner, BattleObject& victim);
  float rate() const override;
};

class SkillThor : public SkillObject {
 public:
  static constexpr int kKind = 9;
  int kind() const override { return kKind; }
  void setup(BattleModule& battle, BattleObject& owner, BattleObject& victim);
  float rate() const override;
};

class SkillFireBall : public SkillObject {
 public:
  static constexpr int kKind = 10;
  int kind() const override { return kKind; }
  void setup(BattleModule& battle, BattleObject& owner, BattleObject& victim);
  void onUpdate(float delta) override;
  float rate() const override;

  // Not a unit vector: its length is about 0.71, so multiplied as it stands by a moveSpeed of 10
  // it gives about 7.1 units a second, down and to the left.
  Vec3 moveDir{-0.5f, -0.5f, 0.f};
  float moveSpeed = 10.f;
  bool arrived = false;
  float strikeTimer = 0.f;
};

}  // namespace qy
