/*
 * Drives the fighters of a battle, update by update. The hero reads its numbers from the player's
 * properties whenever they are needed, ticks its weapons, keeps a target and casts the area skills
 * whose cooldown has passed. A monster instead copies its stats from the running map at setup,
 * then walks, attacks and casts through a small state machine. Both put their shots and skills
 * into the fight through the battle module. Their updates do nothing until isInit is set, which
 * happens only once a scene node was obtained.
 */
#include "battle/BattleActors.h"

#include "battle/BattleModule.h"
#include "battle/Weapons.h"
#include "core/CommonUtil.h"
#include "core/Logger.h"
#include "engine/Template.h"
#include "engine/widgets/Animator.h"
#include "engine/widgets/SpriteRenderer.h"
#include "masterdata/MasterManager.h"
#include "masterdata/MstGrowth.h"
#include "player/PlyPlayer.h"

namespace qy {

namespace {

constexpr int32_t kSkillFeng = 11001, kSkillHuo = 11002, kSkillBing = 11003, kSkillLei = 11004;
constexpr Color kWhite{255, 255, 255, 255};
constexpr Color kFlash{255, 90, 90, 255};
const char* const kFallbackMonster = "Prefabs/Game/Monsters/Monster1001";

void findImage(Node* root, SpriteRenderer*& renderer, Animator*& animator) {
  // Both results are cleared first, so a node without an "Img" child leaves null pointers and not
  // those of an earlier node.
  renderer = nullptr;
  animator = nullptr;
  if (!root) return;
  if (Node* img = root->find("Img")) {
    renderer = img->getComponent<SpriteRenderer>();
    animator = img->getComponent<Animator>();
  }
}

// Counts down a hit flash and tints the sprite while it lasts.
void stepFlash(float& timer, float delta, SpriteRenderer* renderer) {
  if (timer <= 0.f) return;
  timer -= delta;
  // The step that brings the timer to zero or below puts white back; later calls return at the top
  // and leave the colour alone.
  if (renderer) renderer->setColor(timer > 0.f ? kFlash : kWhite);
}

}  // namespace

// ------------------------------------------------------------ the hero

PlayerObject::PlayerObject(BattleModule& battle, PlyPlayer& player, Node* parent) : player_(&player) {
  setupBase(battle, ObjectType::Actor, Team::Player);
  templatePath = kTemplate;
  gameObject = Template::instantiate(kTemplate, parent);
  if (!gameObject) {
    Logger::LogError("battle: the hero's template {0} cannot be loaded; the hero stays out of the fight", kTemplate);
    // isInit is still false here, so onUpdate returns at once, and syncSkill stops at its own
    // check for the node.
    return;
  }
  findImage(gameObject, renderer, animator);
  monoObjectProperty = gameObject->getComponent<MonoObjectProperty>();
  if (!monoObjectProperty) monoObjectProperty = gameObject->addComponent<MonoObjectProperty>();
  monoObjectProperty->init(id, type, team);
  pos = kStartPos;
  placeNode();
  healthBarTransform = gameObject->find("HealthBar/Health");
  for (int n = 1; n <= 6; ++n) {
    Node* w = gameObject->find("WeaponPos" + std::to_string(n));
    // Slots count from 1 and the array from 0: WeaponPos3 fills index 2. This must come before
    // reset, which creates the weapons at these offsets through syncSkill.
    if (w) weaponLocal_[n - 1] = {w->rect().anchoredPosition.x, w->rect().anchoredPosition.y, 0.f};
  }
  if (animator) animator->setBool("move", true);
  isInit = true;
  reset();
}

PlayerObject::~PlayerObject() = default;

// Brings the hero back to full health for a fight: maximum and current health are read anew from
// the player, and the target and flash are dropped. The timers of skills still owned survive,
// because syncSkill carries them over.
void PlayerObject::reset() {
  BigInteger hp = player_->getPropertyValue(BattleProperty::health_point);
  if (hp <= 0) {
    Logger::LogError("battle: the hero has no health at level {0}; it fights with 1", player_->level);
    hp = 1;
  }
  health_point = hp;
  max_health_point = hp;
  isDead = false;
  target.reset();
  flashTimer_ = 0.f;
  if (renderer) renderer->setColor(kWhite);
  onHealthChange();
  syncSkill();
}

// Matches weapons and area skills to what the player has now. It can be called again at any time:
// existing weapons are kept and told to sync themselves, and only missing ones are created.
void PlayerObject::syncSkill() {
  if (!gameObject) return;
  bool anySlot = false;
  for (int n = 1; n <= 6; ++n) {
    auto& w = weapons_[n - 1];
    if (!w) {
      // A weapon is created only for a slot that names a skill above 0. Once made it stays in
      // weapons_ even if the slot is emptied later, and it still counts for anySlot.
      const int32_t* skill = player_->role_skill_array.get(n);
      if (skill && *skill > 0) w = WeaponObject::create(n, *battle_, *this, weaponLocal_[n - 1]);
    }
    if (w) {
      w->syncSkill();
      anySlot = true;
    }
  }
  // The plain shooter stands in while no slot holds a weapon.
  if (!anySlot && !weapons_[6]) weapons_[6] = WeaponObject::create(7, *battle_, *this, {0.f, 0.6f, 0.f});
  if (weapons_[6] && weapons_[6]->gameObject) weapons_[6]->gameObject->setActive(!anySlot);

  // The area skills owned, in id order, keeping the timers of those already listed.
  std::vector<SkillInfo> kept;
  kept.reserve(4);
  for (int32_t id : {kSkillFeng, kSkillHuo, kSkillBing, kSkillLei}) {
    const PlySkill* owned = player_->skill_array.get(id);
    // A skill not owned, or at level 0, drops out of the list here and loses its timer. One that
    // is new starts at 0 and so waits a full cooldown before its first cast.
    if (!owned || owned->level <= 0) continue;
    SkillInfo info{id, getSkillCd(id), 0.f};
    for (const SkillInfo& old : skillArray)
      if (old.skill_id == id) info.use_timer = old.use_timer;
    kept.push_back(info);
  }
  skillArray.swap(kept);
}

Vec3 PlayerObject::weaponPos(int n) const {
  if (n < 1 || n > 6) return pos;
  return pos + weaponLocal_[n - 1];
}

void PlayerObject::onUpdate(float delta) {
  if (!isInit) return;
  stepFlash(flashTimer_, delta, renderer);
  bool anySlot = false;
  for (int n = 0; n < 6; ++n) {
    if (weapons_[n]) {
      weapons_[n]->onUpdate(delta);
      anySlot = true;
    }
  }
  if (!anySlot && weapons_[6]) weapons_[6]->onUpdate(delta);
  // Timers run on without a target, so a skill that became ready meanwhile is cast in the same
  // update that finds an enemy.
  for (SkillInfo& s : skillArray) s.use_timer += delta;

  BattleObject* t = target.get();
  // The target is let go when it died or lost its scene node, and only then is a new one searched;
  // a living target is kept even if another enemy comes nearer.
  if (t && (t->isDead || !t->gameObject)) target.reset();
  if (!target.get()) target = battle_->getNearestEnemyByRadius(pos, team, BattleModule::kPlayerSearchRange);
  // The target only decides whether to cast at all. The skills themselves strike random enemies
  // chosen in useSkill.
  if (!target.get()) return;
  for (SkillInfo& s : skillArray) {
    // The cooldown is worked out anew and not taken from the stored SkillInfo, so a changed speed
    // bonus counts at once.
    if (s.use_timer < getSkillCd(s.skill_id)) continue;
    useSkill(s.skill_id);
    if (s.skill_id != 1 && canDoubleSkill()) useSkill(s.skill_id);
    // Time beyond the cooldown is dropped: with a cooldown of 1 s, a timer at 1.04 goes back to 0,
    // not to 0.04. A double cast costs no extra cooldown.
    s.use_timer = 0.f;
  }
}

// Cooldown in seconds. The table and the speed bonuses are in milliseconds: a cd of 3000 with a
// bonus of 500 gives 3 - 0.5 = 2.5 s. A skill missing from the table starts from 1 s, and the
// result never goes below 0.01 s however large the bonus.
float PlayerObject::getSkillCd(int32_t skillId) const {
  if (skillId == 1) return getAttackInterval();
  const MstSkill* mst = MasterManager::Instance().getSkill(skillId);
  float cd = mst ? static_cast<float>(mst->cd) / 1000.f : 1.f;
  switch (skillId) {
    case kSkillFeng: cd -= getSkillFengSpeed() / 1000.f; break;
    case kSkillHuo: cd -= getSkillHuoSpeed() / 1000.f; break;
    case kSkillBing: cd -= getSkillBingSpeed() / 1000.f; break;
    case kSkillLei: cd -= getSkillLeiSpeed() / 1000.f; break;
    default: break;
  }
  return cd < 0.01f ? 0.01f : cd;
}

void PlayerObject::useSkill(int32_t skillId) {
  int64_t count = 0;
  switch (skillId) {
    case kSkillFeng: count = getSkillFengCount(); break;
    case kSkillHuo: count = getSkillHuoCount(); break;
    case kSkillBing: count = getSkillBingCount(); break;
    case kSkillLei: count = getSkillLeiCount(); break;
    default: return;
  }
  for (int64_t i = 0; i < count; ++i) {
    // Each strike draws its own victim, so one enemy can be struck several times by the same cast.
    // With no enemy to draw, the strike is lost.
    BattleObject* victim = battle_->getRandomEnemy(team);
    if (!victim) continue;
    switch (skillId) {
      case kSkillFeng: battle_->createSkill<SkillFeng>(*this, *victim); break;
      case kSkillHuo: battle_->createSkill<SkillFireBall>(*this, *victim); break;
      case kSkillBing: battle_->createSkill<SkillIce>(*this, *victim); break;
      default: battle_->createSkill<SkillThor>(*this, *victim); break;
    }
  }
}

bool PlayerObject::canDoubleSkill() const {
  // The rate is in ten-thousandths: 2500 doubles about one cast in four. The roll starts at 1, so
  // a rate of 0 never wins.
  return BigInteger(CommonUtil::Random(1, 10000)) <= player_->getPropertyValue(BattleProperty::skill_double_rate);
}

void PlayerObject::Clear() {
  for (auto& w : weapons_)
    if (w) w->Clear();
  if (gameObject) gameObject->destroy();
  // Forgetting the node keeps a second Clear from destroying it twice and makes a later syncSkill
  // return at once.
  gameObject = nullptr;
}

// These reads keep no copy, so a change to the player's properties takes effect on the next hit or
// update that asks.
BigInteger PlayerObject::getAttackPoint() const { return player_->getPropertyValue(BattleProperty::attack_point); }
BigInteger PlayerObject::getArmorPoint() const { return player_->getPropertyValue(BattleProperty::armor_point); }
BigInteger PlayerObject::getCriticalRate() const { return player_->getPropertyValue(BattleProperty::critical_rate); }
float PlayerObject::getCriticalDamage() const {
  return player_->getPropertyValue(BattleProperty::critical_damage).toFloat();
}
float PlayerObject::getFinalDamage() const { return player_->getPropertyValue(BattleProperty::final_damage).toFloat(); }
float PlayerObject::getAttackSpeed() const { return player_->getPropertyValue(BattleProperty::attack_speed).toFloat(); }
BigInteger PlayerObject::getDodgePoint() const { return player_->getPropertyValue(BattleProperty::dodge_point); }
float PlayerObject::getVampirePoint() const {
  return player_->getPropertyValue(BattleProperty::vampire_point).toFloat();
}
float PlayerObject::getHealRate() const { return player_->getPropertyValue(BattleProperty::heal_rate).toFloat(); }

// Damage factor from values in ten-thousandths: p1 and p2 add up, then p3 multiplies. With 2000,
// 1000 and 5000 it is (3000 + 10000) / 10000 * 1.5 = 1.95; with all three at 0 it is 1.
float PlayerObject::elementFactor(int32_t p1, int32_t p2, int32_t p3) const {
  const float a = player_->getPropertyValue(p1).toFloat() + player_->getPropertyValue(p2).toFloat();
  return (a + 10000.f) / 10000.f * (player_->getPropertyValue(p3).toFloat() / 10000.f + 1.f);
}

float PlayerObject::getSkillFeng() const {
  return elementFactor(BattleProperty::feng_attack_rate, BattleProperty::global_skill_attack, BattleProperty::skill_feng);
}
float PlayerObject::getSkillHuo() const {
  return elementFactor(BattleProperty::huo_attack_rate, BattleProperty::global_skill_attack, BattleProperty::skill_huo);
}
float PlayerObject::getSkillBing() const {
  return elementFactor(BattleProperty::bing_attack_rate, BattleProperty::global_skill_attack, BattleProperty::skill_bing);
}
float PlayerObject::getSkillLei() const {
  return elementFactor(BattleProperty::lei_attack_rate, BattleProperty::global_skill_attack, BattleProperty::skill_lei);
}

// Defines the speed and count reads of one element, each the element's own bonus plus the bonus
// shared by all. Speed is the milliseconds getSkillCd takes off. Count adds the one strike a cast
// has without bonuses: bonuses of 1 and 2 give 4 strikes.
#define QY_ELEMENT_READS(Name, speed, count)                                                                     \
  float PlayerObject::getSkill##Name##Speed() const {                                                            \
    return player_->getPropertyValue(BattleProperty::speed).toFloat() +                                          \
           player_->getPropertyValue(BattleProperty::global_skill_speed).toFloat();                              \
  }                                                                                                              \
  int64_t PlayerObject::getSkill##Name##Count() const {                                                          \
    return (player_->getPropertyValue(BattleProperty::count) +                                                   \
            player_->getPropertyValue(BattleProperty::global_skill_count) + 1)                                   \
        .toInt64();                                                                                              \
  }
QY_ELEMENT_READS(Feng, feng_attack_speed, feng_attack_count)
QY_ELEMENT_READS(Huo, huo_attack_speed, huo_attack_count)
QY_ELEMENT_READS(Bing, bing_attack_speed, bing_attack_count)
QY_ELEMENT_READS(Lei, lei_attack_speed, lei_attack_count)
#undef QY_ELEMENT_READS

// ------------------------------------------------------------ monsters

void MonsterObject::setup(BattleModule& battle, Node* parent, Vec3 bornPos, int32_t configId, bool boss) {
  setupBase(battle, ObjectType::Actor, Team::Monster);
  attackRange = boss ? 5.f : 2.f;
  // Each monster draws its own pace, from 1.0 up to at most 1.5 units per second, so a group
  // spreads out as it walks.
  moveSpeed = static_cast<float>(CommonUtil::Random(100, 150)) / 100.f;
  monsterConfigId = configId;
  state = 1;
  attackTimer = skill1Timer = skill2Timer = 0.f;
  attack_anim_interval = 0.45f;
  skill_1_anim_interval = skill_2_anim_interval = 0.63f;
  skill_1_interval = skill_2_interval = 3.f;
  isBoss = boss;
  flashTimer_ = 0.f;
  born_pos = bornPos;
  templatePath = battle.monsterTemplate(configId);
  if (!takeSceneObject(parent)) {
    Logger::LogError("battle: no template for monster {0}; the plain monster stands in", configId);
    templatePath = kFallbackMonster;
    if (!takeSceneObject(parent)) {
      isDead = true;  // nothing to fight: gone next frame, no kill reported
      return;
    }
  }
  findImage(gameObject, renderer, animator);
  if (renderer) {
    // Tint and mirroring belong to the node, so they are set afresh in case it was used before.
    renderer->setColor(kWhite);
    renderer->setFlipX(false);
  }
  pos = born_pos;
  placeNode();
  healthBarTransform = gameObject->find("HealthBar/Health");
  // The boss and the plain monsters have separate stat sets on the map. Without a running map the
  // stats stay as they were, so the map must be in place before monsters are set up.
  if (const MapObject* run = battle.map.get()) {
    const MonsterProperty& p = boss ? run->monsterProperty_boss : run->monsterProperty;
    health_point = p.health_point;
    max_health_point = p.health_point;
    attack_point = p.attack_point;
    armor_point = p.armor_point;
    attack_interval = p.attack_interval;
    attack_speed = p.attack_speed;
    vampire_point = p.vampire_point;
    dodge_point = p.dodge_point;
    critical_rate = p.critical_rate;
    critical_damage = p.critical_damage;
    heal_rate = p.heal_rate;
  }
  onHealthChange();
  isInit = true;
}

void MonsterObject::onUpdate(float delta) {
  if (!isInit) return;
  stepFlash(flashTimer_, delta, renderer);
  BattleObject* t = target.get();
  if (!t || t->isDead) {
    target = battle_->getNearestEnemyByRadius(pos, team, 0.f);
    t = target.get();
  }
  // Without a target everything stands still, the skill timers included, unlike the hero's.
  if (!t) return;
  skill1Timer += delta;
  skill2Timer += delta;
  // State 1 walks and chooses, 2 waits out the attack interval, 3 plays the attack, 4 and 5 play
  // the two skills. Every action ends in state 1, where the next choice is made.
  switch (state) {
    case 1:
      // Skills come before the range check, so a monster casts them at any distance. When both are
      // ready skill 1 goes first, and skill 2 keeps its full timer for the next time state 1 is
      // reached.
      if (skill1Timer >= skill_1_interval) {
        state = 4;
        skill1Timer = 0.f;
      } else if (skill2Timer >= skill_2_interval) {
        state = 5;
        skill2Timer = 0.f;
      } else if (distance(pos, t->pos) <= attackRange) {
        state = 2;
        attackTimer = 0.f;
      } else {
        // The step is scaled by the time passed: at speed 1.2 and a delta of 0.05 the monster
        // moves 0.06 units.
        pos = pos + (t->pos - pos).normalized() * (moveSpeed * delta);
      }
      break;
    case 2:
      attackTimer += delta;
      // The distance is not checked again from here on, so an attack once begun is carried out
      // even if the target moves away. With an interval of 1 s the animation starts after 1 s and
      // the bullet leaves about 0.45 s later.
      if (attackTimer >= getAttackInterval()) {
        state = 3;
        attackTimer = 0.f;
        if (animator) animator->setTrigger("attack");
      }
      break;
    case 3:
      attackTimer += delta;
      if (attackTimer >= attack_anim_interval) {
        state = 1;
        attackTimer = 0.f;
        attack();
      }
      break;
    case 4:
      skill1Timer += delta;
      if (skill1Timer >= skill_1_anim_interval) {
        skill1Timer = 0.f;
        state = 1;
        useSkill1();
      }
      break;
    case 5:
      skill2Timer += delta;
      if (skill2Timer >= skill_2_anim_interval) {
        skill2Timer = 0.f;
        state = 1;
        useSkill2();
      }
      break;
    default:
      state = 1;
      break;
  }
  // The sprite is mirrored while the target is on its left. This and placeNode follow the switch,
  // so they use the position after this update's step.
  if (renderer) renderer->setFlipX(pos.x > t->pos.x);
  placeNode();
}

void MonsterObject::attack() {
  state = 1;
  attackTimer = 0.f;
  BattleObject* t = target.get();
  if (!t) return;
  // The direction is taken at the moment of firing, not when the animation began.
  battle_->createBullet<BulletMonster>(*this, pos, (t->pos - pos).normalized());
}

void MonsterObject::onDeath() {
  // A monster already marked dead, such as one setup found no template for, reports no kill.
  if (isDead) return;
  BattleObject::onDeath();
  // The death itself stands; only the report to the player needs both a player and a map.
  if (!battle_->player || !battle_->map) return;
  const MapInfo& info = battle_->map->mapInfo;
  battle_->player->onMonsterDead(false, info.mapType, info.param1, info.param2, false, monsterConfigId);
}

void MonsterObject::Clear() {
  // The tint is cleared while the renderer is still held. Both pointers lead into the node, so
  // they are dropped before it is given back.
  if (renderer) renderer->setColor(kWhite);
  renderer = nullptr;
  animator = nullptr;
  giveBackSceneObject();
}

}  // namespace qy
