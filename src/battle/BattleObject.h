#pragma once
// The base of everything that takes part in a fight (the hero, monsters, weapons,
// projectiles, area skills): identity, side, life state, its scene object and the combat
// attributes, and the hit-point chain that every hit ends in (onAttackHurt).
//
// Battle objects are recycled by the controller: `setupBase` puts an object back to its
// creation values, and its element id changes with every use, so an ObjectRef to an object
// that went away reads as none.
#include <cstdint>
#include <string_view>

#include "battle/BattleTypes.h"
#include "engine/BigInteger.h"
#include "engine/Component.h"

namespace qy {

class BattleModule;
class SpriteRenderer;
class Animator;

// Written on every battle scene object, so that a scene object can be traced back to its
// battle object.
class MonoObjectProperty : public Component {
 public:
  void init(int64_t objectId, int32_t objectType, int32_t objectTeam) {
    id = objectId;
    type = objectType;
    team = objectTeam;
  }
  int64_t id = 0;
  int32_t type = 0;
  int32_t team = 0;
};

class BattleObject {
 public:
  virtual ~BattleObject() = default;
  // The recycling kind of the concrete class (see BattleModule::acquire).
  virtual int kind() const = 0;

  int64_t id = 0;
  int32_t type = 0;
  int32_t team = 0;
  bool isDead = false;
  ObjectRef<BattleObject> target;
  std::string_view templatePath;
  Node* gameObject = nullptr;  // the scene object; its node is the transform
  Node* healthBarTransform = nullptr;
  MonoObjectProperty* monoObjectProperty = nullptr;
  bool isInit = false;
  Vec3 pos;  // position in the battlefield's space

  BigInteger health_point = 1;
  BigInteger max_health_point = 1;
  BigInteger attack_point = 0;
  BigInteger armor_point = 0;
  BigInteger critical_rate = 0;
  BigInteger critical_damage = 0;
  BigInteger final_damage = 0;
  BigInteger attack_speed = 0;
  BigInteger attack_interval = 1000;
  BigInteger dodge_point = 0;
  BigInteger vampire_point = 0;
  BigInteger heal_rate = 0;
  BigInteger skill_feng = 0, skill_huo = 0, skill_bing = 0, skill_lei = 0;

  virtual void onUpdate(float delta) {}
  virtual void Clear() {}

  virtual BigInteger getAttackPoint() const { return attack_point; }
  virtual BigInteger getArmorPoint() const { return armor_point; }
  virtual BigInteger getCriticalRate() const { return critical_rate; }
  virtual float getCriticalDamage() const { return critical_damage.toFloat(); }
  virtual float getFinalDamage() const { return final_damage.toFloat(); }
  virtual float getAttackSpeed() const { return attack_speed.toFloat(); }
  // Seconds between attacks: attack_interval milliseconds shortened by the attack speed.
  virtual float getAttackInterval() const;
  virtual BigInteger getDodgePoint() const { return dodge_point; }
  virtual float getVampirePoint() const { return vampire_point.toFloat(); }
  virtual float getHealRate() const { return heal_rate.toFloat(); }
  virtual float getSkillFeng() const { return skill_feng.toFloat(); }
  virtual float getSkillHuo() const { return skill_huo.toFloat(); }
  virtual float getSkillBing() const { return skill_bing.toFloat(); }
  virtual float getSkillLei() const { return skill_lei.toFloat(); }
  virtual float getSkillFengSpeed() const { return 0.f; }
  virtual float getSkillHuoSpeed() const { return 0.f; }
  virtual float getSkillBingSpeed() const { return 0.f; }
  virtual float getSkillLeiSpeed() const { return 0.f; }
  virtual int64_t getSkillFengCount() const { return 0; }
  virtual int64_t getSkillHuoCount() const { return 0; }
  virtual int64_t getSkillBingCount() const { return 0; }
  virtual int64_t getSkillLeiCount() const { return 0; }

  // The hit-point chain (damage resolution).
  virtual void onAttackHurt(BattleObject* attacker, float damageRate);
  virtual void onHeal(const BigInteger& healValue);
  virtual void onDamage(const BigInteger& damageValue, bool isCritical, BattleObject* attacker);
  virtual void onDamageHpEvent(const BigInteger& damageValue, bool isCritical, BattleObject* attacker);
  virtual void hpChange(const BigInteger& curHealthPoint, const BigInteger& preHealthPoint);
  virtual void onHealthChange();
  virtual void onDeath();
  virtual void onDodge() {}
  virtual void createDodgeText();
  virtual void createDamageText(const BigInteger& damageValue, bool isCritical);
  virtual void onCritical() {}
  virtual void onNoCritical() {}
  // A hit that took hit points (the flash of the actors).
  virtual void onHit() {}
  virtual bool canBeTarget() const { return isInit && !isDead; }

  BattleModule* battle() const { return battle_; }

 protected:
  // Creation values, a fresh element id and the controller.
  void setupBase(BattleModule& battle, int32_t objectType, int32_t objectTeam);
  // Takes a scene object of `templatePath` from the pool under `parent` (false when the
  // template is missing) and writes the identity component.
  bool takeSceneObject(Node* parent);
  // Gives the scene object back to the pool and forgets it.
  void giveBackSceneObject();
  // Writes `pos` into the scene object (relative to `parent` when it sits under one).
  void placeNode(Vec3 parentPos = {}) const;

  BattleModule* battle_ = nullptr;
};

// The resolution of one hit.
struct HurtResult {
  BigInteger damageValue = 1;
  bool isDodge = false;
  bool isCritical = false;
};

struct HurtSystem {
  static HurtResult calcAttackDamage(const BattleObject& attacker, const BattleObject& defender, float damageRate);
  static bool calcDodge(const BattleObject& attacker, const BattleObject& defender);
  static bool calcCriticalRatio(const BattleObject& attacker, const BattleObject& defender);
};

}  // namespace qy
