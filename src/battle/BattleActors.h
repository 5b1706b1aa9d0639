#pragma once
// The actors: the hero (PlayerObject), whose attributes are read live from the player record
// and whose damage comes from its weapons and area skills, and the monsters, which walk up to
// the hero, wind up and shoot.
#include <array>
#include <memory>
#include <vector>

#include "battle/BattleObject.h"

namespace qy {

class PlyPlayer;
class WeaponObject;

// The player's area skills: cast when `use_timer` reaches the skill's cooldown.
struct SkillInfo {
  int32_t skill_id = 0;
  float skill_cd = 0.f;
  float use_timer = 0.f;
};

// Attributes a map run gives its monsters.
struct MonsterProperty {
  BigInteger health_point, attack_point, armor_point, attack_interval, attack_speed, vampire_point, dodge_point,
      critical_rate, critical_damage, heal_rate;
};

// The tint and the time of the short flash on a hit.
inline constexpr float kHitFlashTime = 0.12f;

class PlayerObject : public BattleObject {
 public:
  static constexpr int kKind = 0;
  static constexpr const char* kTemplate = "Prefabs/Game/Player";
  static constexpr Vec3 kStartPos{0.f, -4.45f, 0.f};

  PlayerObject(BattleModule& battle, PlyPlayer& player, Node* parent);
  ~PlayerObject() override;
  int kind() const override { return kKind; }

  // Full hit points from the player record, alive again, weapons re-read.
  void reset();
  // Weapons of slots 1..6 from the record's weapon slots (created once, then re-read), the
  // plain shooter when no slot holds a weapon, and the list of area skills owned.
  void syncSkill();
  void onUpdate(float delta) override;
  float getSkillCd(int32_t skillId) const;
  void useSkill(int32_t skillId);
  bool canDoubleSkill() const;
  void Clear() override;

  BigInteger getAttackPoint() const override;
  BigInteger getArmorPoint() const override;
  BigInteger getCriticalRate() const override;
  float getCriticalDamage() const override;
  float getFinalDamage() const override;
  float getAttackSpeed() const override;
  BigInteger getDodgePoint() const override;
  float getVampirePoint() const override;
  float getHealRate() const override;
  float getSkillFengSpeed() const override;
  float getSkillHuoSpeed() const override;
  float getSkillBingSpeed() const override;
  float getSkillLeiSpeed() const override;
  int64_t getSkillFengCount() const override;
  int64_t getSkillHuoCount() const override;
  int64_t getSkillBingCount() const override;
  int64_t getSkillLeiCount() const override;
  float getSkillFeng() const override;
  float getSkillHuo() const override;
  float getSkillBing() const override;
  float getSkillLei() const override;
  void onHit() override { flashTimer_ = kHitFlashTime; }

  PlyPlayer& player() const { return *player_; }
  // Reads a replaced player record from now on.
  void rebind(PlyPlayer& record) { player_ = &record; }
  // The battlefield position of a weapon node ("WeaponPos1" ... "WeaponPos6", n = 1..6).
  Vec3 weaponPos(int n) const;
  WeaponObject* weapon(int slot) const { return slot >= 1 && slot <= 7 ? weapons_[slot - 1].get() : nullptr; }

  SpriteRenderer* renderer = nullptr;
  Animator* animator = nullptr;
  std::vector<SkillInfo> skillArray;

 private:
  // The "P1 + P2" reads of the area-skill getters: properties that are never filled.
  float elementFactor(int32_t p1, int32_t p2, int32_t p3) const;
  PlyPlayer* player_;
  // Slots 1..6 and the plain shooter (index 6).
  std::array<std::unique_ptr<WeaponObject>, 7> weapons_;
  std::array<Vec3, 6> weaponLocal_{};
  float flashTimer_ = 0.f;
};

class MonsterObject : public BattleObject {
 public:
  static constexpr int kKind = 1;
  int kind() const override { return kKind; }

  // Creation under `parent` at `bornPos`, with the run's attributes (the boss set when
  // `boss`). A monster whose template cannot be loaded is logged and dies at once, so that
  // a run never waits for a monster that cannot be fought.
  void setup(BattleModule& battle, Node* parent, Vec3 bornPos, int32_t configId, bool boss);
  void onUpdate(float delta) override;
  void attack();
  void useSkill1() {}
  void useSkill2() {}
  void onDeath() override;
  void Clear() override;
  void onHit() override { flashTimer_ = kHitFlashTime; }

  SpriteRenderer* renderer = nullptr;
  Animator* animator = nullptr;
  Vec3 born_pos;
  float attackRange = 2.f;
  float moveSpeed = 1.f;
  int32_t monsterConfigId = 0;
  int32_t state = 1;
  float attackTimer = 0.f, skill1Timer = 0.f, skill2Timer = 0.f;
  float attack_anim_interval = 0.45f;
  float skill_1_anim_interval = 0.63f, skill_2_anim_interval = 0.63f;
  float skill_1_interval = 3.f, skill_2_interval = 3.f;
  bool isBoss = false;

 private:
  float flashTimer_ = 0.f;
};

// The boss kind: the monster behaviour with a longer reach.
class MonsterBoss2001 : public MonsterObject {
 public:
  static constexpr int kKind = 2;
  int kind() const override { return kKind; }
};

}  // namespace qy
