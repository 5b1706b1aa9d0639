#pragma once
// The hero's weapons: one per weapon slot, floating around the hero, each hitting with the
// hero's attributes and a damage rate from its skill record. Slot 1 flying sword, 2 aura,
// 3 fan of arrows, 4 bouncing magic bolt, 5 rain of meteors, 6 spinning disc; the plain
// shooter stands in when no slot holds a weapon, so a hero always deals damage.
#include <memory>
#include <vector>

#include "battle/BattleObject.h"

namespace qy {

class PlayerObject;

class WeaponObject : public BattleObject {
 public:
  // The weapon of a slot (1..6; 7 the plain shooter), made under the hero's node.
  static std::unique_ptr<WeaponObject> create(int slot, BattleModule& battle, PlayerObject& owner, Vec3 bornPos);
  int kind() const override { return -1; }  // weapons live as long as the hero

  // Re-reads the cadence and rate from the slot's skill record and the artifact bonus.
  virtual void syncSkill();
  void onUpdate(float delta) override;
  void Clear() override { giveBackSceneObject(); }

  int slot = 0;
  PlayerObject* owner = nullptr;
  Vec3 bornPos;  // local position under the hero
  SpriteRenderer* renderer = nullptr;
  Animator* animator = nullptr;
  int32_t skillId = 0;
  float damageRate = 1.f;
  float attackInterval = 1.f;
  float attackTimer = 0.f;
  float attackRange = 3.f;
  float searchRange = 7.f;
  int32_t doubleAttack = 0;
  float doubleAttackTimer = 0.f;

 protected:
  WeaponObject() = default;
  void init(int weaponSlot, BattleModule& battle, PlayerObject& hero, Vec3 local, std::string_view path);
  // One frame of the kind's behaviour (the owner is alive).
  virtual void step(float delta) = 0;
  // The artifact effect of the slot applied after the skill record was read.
  virtual void applyArtifact(int32_t value) {}
  // Both attack timers advance; true when an attack (or a pending extra one) is due.
  bool triggered(float delta, float extraGap);
  // After an attack: the extra-attack draw or the pending extra attack, and the timer reset.
  void afterAttack();
  // The docked position (the hero's weapon node of this slot).
  Vec3 homePos() const;
  void hit(BattleObject* victim);
  void faceTowards(Vec3 point);

  std::vector<BattleObject*> found_;  // scratch list of the victim searches
};

// The flying sword: its blades dash to a victim each, slash everyone within reach and fly
// back. The sword's star adds to it (growth::swordStarWeapon): damage, flight speed, strikes
// per slash and blades beside the first, which dock in a fan above the slot's place. A volley
// starts only when every blade is docked, so the cadence is the sword's own with any number
// of blades.
class WeaponSword : public WeaponObject {
 public:
  struct Blade {
    Node* node = nullptr;  // the weapon's own scene object for the first blade
    Animator* animator = nullptr;
    Vec3 pos;
    Vec3 dashTarget;
    int32_t state = 1;  // 1 docked, 2 dash, 3 slash, 4 return
    float animTimer = 0.f;
    int32_t strikesDone = 0;
  };
  static constexpr float kFollowStrikeGap = 0.1f;  // between the strikes of one slash

  void syncSkill() override;
  void Clear() override;
  // Where blade k docks: the slot's place for the first, a fan up and to the left for more.
  Vec3 dockPos(size_t k) const;
  float flightSpeed() const { return moveSpeed * (1.f + speedPercent / 100.f); }

  float moveSpeed = 16.f;
  float playAttackAnimInterval = 0.35f;
  float starDamageRate = 0.f;  // the star's damage, on top of the skill's and artifact's rate
  float speedPercent = 0.f;
  int32_t strikes = 1;  // strikes per slash
  std::vector<Blade> blades;

 protected:
  void step(float delta) override;
  void applyArtifact(int32_t value) override { damageRate += value / 10000.f; }

 private:
  // Reads the star of the record (once per change of the level) and makes or gives back the
  // extra blades to match it.
  void readStar();
  void stepBlade(Blade& b, size_t k, float delta);
  int32_t starLevel_ = -1;
};

class WeaponArmor : public WeaponObject {
 protected:
  void step(float delta) override;
  void applyArtifact(int32_t value) override { damageRate += value / 10000.f; }
};

class WeaponArrow : public WeaponObject {
 public:
  int32_t swordCount = 4;
  // The fan's angles in degrees, by index of the extra arrow.
  static float fanAngle(int i);

 protected:
  void step(float delta) override;
  void applyArtifact(int32_t value) override { swordCount = 4 + value; }
};

class WeaponMagic : public WeaponObject {
 public:
  int32_t attackLimit = 5;

 protected:
  void step(float delta) override;
  void applyArtifact(int32_t value) override { attackLimit = 5 + value; }
};

class WeaponLiuxing : public WeaponObject {
 public:
  int32_t liuxingLimit = 8;
  float liuxingInterval = 0.07f;
  int32_t state = 0;
  int32_t liuxingCount = 0;
  float liuxingTimer = 0.f;

 protected:
  void step(float delta) override;
  void applyArtifact(int32_t value) override { liuxingLimit = 8 + value; }
};

class WeaponCircle : public WeaponObject {
 public:
  float moveSpeed = 8.f;
  float returnSpeed = 18.f;
  float playAttackAnimInterval = 0.2f;
  float rotateSpeed = -0.5f;
  int32_t state = 1;
  float hoverTimer = 0.f;
  float checkAttackTimer = 0.f;
  float rotation = 0.f;
  float scale = 1.f;
  Vec3 flightTarget;
  std::vector<int64_t> attackedEnemyDict;

 protected:
  void step(float delta) override;
  void applyArtifact(int32_t value) override { damageRate += value / 10000.f; }

 private:
  void hitCheck(float delta);
};

// One arrow at rate 1 at the nearest victim within 5 every second.
class WeaponShooter : public WeaponObject {
 protected:
  void step(float delta) override;
  void syncSkill() override {}
};

}  // namespace qy
