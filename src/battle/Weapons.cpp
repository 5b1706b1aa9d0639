/*
 * Moves and fires the hero's weapons. create picks the class for a slot, init hangs its scene
 * object under the hero, syncSkill loads cadence and damage from the skill record and artifact,
 * and onUpdate then runs step once per frame. A typical step updates pos, asks triggered whether
 * an attack is due, searches for victims through the battle module and calls afterAttack to
 * restart the timers. The sword and the disc are small state machines that count towards their
 * next attack only while docked. No weapon steps before init has succeeded or while the hero is
 * dead.
 */
#include "battle/Weapons.h"

#include "battle/BattleModule.h"
#include "battle/ObjectPoolManager.h"
#include "core/CommonUtil.h"
#include "engine/Template.h"
#include "engine/widgets/Animator.h"
#include "engine/widgets/SpriteRenderer.h"
#include "masterdata/MasterManager.h"
#include "masterdata/MstGrowth.h"
#include "player/GrowthSteps.h"
#include "player/PlyPlayer.h"

namespace qy {

namespace {

// One row per slot, indexed by slot - 1. The interval, in seconds, holds until syncSkill finds a
// skill record; syncSkill leaves the range alone. An artifactType of 0 means no artifact bonus is
// looked up.
struct SlotKind {
  const char* path;
  float interval;
  float attackRange;
  int32_t artifactType;
};
// Slots 1..6 and the plain shooter.
constexpr SlotKind kSlots[7] = {
    {"Prefabs/Game/Bullets/WeaponSword", 1.f, 2.f, 2},   {"Prefabs/Game/Bullets/WeaponArmor", 0.3f, 5.f, 3},
    {"Prefabs/Game/Bullets/WeaponArrow", 1.f, 3.f, 1},   {"Prefabs/Game/Bullets/WeaponMagic", 3.f, 3.f, 4},
    {"Prefabs/Game/Bullets/WeaponLiuxing", 5.f, 3.f, 5}, {"Prefabs/Game/Bullets/WeaponCircle", 1.f, 3.f, 6},
    {"Prefabs/Game/Bullets/WeaponShooter", 1.f, 5.f, 0},
};
// Distance at which a flying sword or disc counts as arrived. The hit radius is attackRange, not
// this.
constexpr float kReach = 0.5f;
// Seconds between the disc's victim searches, so at most 20 searches a second.
constexpr float kHitCheckEvery = 0.05f;

// Turns a weapon's scene object at `from` towards `to`; the sprites point along +x.
void faceNode(Node* n, Vec3 from, Vec3 to) {
  if (!n) return;
  const Vec3 d = to - from;
  // With no direction to take an angle from, the node keeps its last rotation.
  if (d.length() < 1e-6f) return;
  // atan2 gives radians and the rotation is in degrees: a target straight above gives pi/2, hence
  // 90.
  n->rect().rotation = std::atan2(d.y, d.x) * 180.f / 3.14159265f;
}

}  // namespace

std::unique_ptr<WeaponObject> WeaponObject::create(int slot, BattleModule& battle, PlayerObject& owner, Vec3 bornPos) {
  std::unique_ptr<WeaponObject> w;
  switch (slot) {
    case 1: w.reset(new WeaponSword()); break;
    case 2: w.reset(new WeaponArmor()); break;
    case 3: w.reset(new WeaponArrow()); break;
    case 4: w.reset(new WeaponMagic()); break;
    case 5: w.reset(new WeaponLiuxing()); break;
    case 6: w.reset(new WeaponCircle()); break;
    case 7: w.reset(new WeaponShooter()); break;
    // Leaving here also keeps the kSlots lookup below inside its seven rows.
    default: return nullptr;
  }
  w->init(slot, battle, owner, bornPos, kSlots[slot - 1].path);
  return w;
}

// Takes cadence and range from kSlots, so the weapon has usable values before syncSkill runs.
// isInit is set only at the end, after the early return for a missing scene object, and onUpdate
// does nothing without it.
void WeaponObject::init(int weaponSlot, BattleModule& battle, PlayerObject& hero, Vec3 local, std::string_view path) {
  setupBase(battle, ObjectType::Weapon, hero.team);
  slot = weaponSlot;
  owner = &hero;
  bornPos = local;
  templatePath = path;
  attackInterval = kSlots[slot - 1].interval;
  attackRange = kSlots[slot - 1].attackRange;
  found_.reserve(128);
  // A fresh instance, not from the pool: a weapon lives as long as the hero.
  gameObject = hero.gameObject ? Template::instantiate(path, hero.gameObject) : nullptr;
  if (!gameObject) return;
  // A template without this child leaves renderer and animator null, which is why the steps test
  // animator before using it.
  if (Node* img = gameObject->find("Img")) {
    renderer = img->getComponent<SpriteRenderer>();
    animator = img->getComponent<Animator>();
  }
  monoObjectProperty = gameObject->getComponent<MonoObjectProperty>();
  if (!monoObjectProperty) monoObjectProperty = gameObject->addComponent<MonoObjectProperty>();
  monoObjectProperty->init(id, type, team);
  pos = homePos();
  placeNode(owner->pos);
  isInit = true;
}

// The record's rate must be written before applyArtifact, because some kinds add their bonus to
// it. For the sword, a skill_param_1 of 12500 gives 1.25 and an artifact value of 2000 then makes
// it 1.45. A cd of 1500 becomes an interval of 1.5 seconds.
void WeaponObject::syncSkill() {
  const PlyPlayer& p = owner->player();
  const int32_t* s = p.role_skill_array.get(slot);
  skillId = s ? *s : 0;
  if (const MstSkill* mst = MasterManager::Instance().getSkill(skillId)) {
    attackInterval = static_cast<float>(mst->cd) / 1000.f;
    damageRate = static_cast<float>(mst->skill_param_1) / 10000.f;
  }
  const int32_t artifactType = kSlots[slot - 1].artifactType;
  if (artifactType > 0) applyArtifact(p.getArtifactValue(artifactType));
}

Vec3 WeaponObject::homePos() const { return owner->pos + bornPos; }

void WeaponObject::onUpdate(float delta) {
  if (!isInit || !owner || owner->isDead || !owner->isInit) return;
  step(delta);
  // Comes after step, which is what changes pos. The node is a child of the hero, so it is placed
  // relative to the hero's position.
  placeNode(owner->pos);
}

// Advances the timers as a side effect, so a step may call it only once per frame. An extra attack
// is due once extraGap has passed since the last one, without waiting for the full interval.
bool WeaponObject::triggered(float delta, float extraGap) {
  attackTimer += delta;
  doubleAttackTimer += delta;
  return attackTimer >= attackInterval || (doubleAttackTimer > extraGap && doubleAttack > 0);
}

// The draw is made only when no extra attack is pending; an attack made while some are pending
// just counts one off, so extra attacks never draw for more. The rate is in ten-thousandths.
void WeaponObject::afterAttack() {
  if (doubleAttack <= 0) {
    const BigInteger r(CommonUtil::Random(1, 10000));
    const BigInteger rate = owner->player().getPropertyValue(BattleProperty::skill_double_rate);
    if (r <= rate) {
      doubleAttack = 1;
      doubleAttackTimer = 0.f;
      if (r <= rate) doubleAttack = 2;
    }
  } else {
    doubleAttack -= 1;
    doubleAttackTimer = 0.f;
  }
  attackTimer = 0.f;
}

void WeaponObject::hit(BattleObject* victim) { victim->onAttackHurt(owner, damageRate); }

void WeaponObject::faceTowards(Vec3 point) { faceNode(gameObject, pos, point); }

// ------------------------------------------------------------ flying sword

Vec3 WeaponSword::dockPos(size_t k) const {
  // Blade 0 gets no offset; blade 2 docks 0.5 to the left of the slot's place and 0.6 above it.
  const float n = static_cast<float>(k);
  return owner->weaponPos(1) + Vec3{-0.25f * n, 0.3f * n, 0.f};
}

void WeaponSword::syncSkill() {
  WeaponObject::syncSkill();
  // Forgetting the level forces readStar past its early return, so the star's values are read
  // again.
  starLevel_ = -1;
  readStar();
}

void WeaponSword::readStar() {
  const int32_t level = owner->player().sword_level;
  // The level alone is not enough: after Clear it may be unchanged while the blades are gone and
  // must be rebuilt.
  if (level == starLevel_ && !blades.empty()) return;
  starLevel_ = level;
  const growth::SwordStarWeapon star = growth::swordStarWeapon(level);
  starDamageRate = static_cast<float>(star.damageRate) / 10000.f;
  speedPercent = static_cast<float>(star.speedPercent);
  strikes = 1 + star.extraStrikes;
  // The first blade borrows the weapon's own node and animator instead of making another instance.
  if (blades.empty()) {
    Blade first;
    first.node = gameObject;
    first.animator = animator;
    first.pos = homePos();
    blades.push_back(first);
  }
  // An extraSwords of 2 gives 3 blades. Blades are added and removed at the back, so blade 0,
  // which shares gameObject, keeps its place.
  const size_t want = 1 + static_cast<size_t>(star.extraSwords);
  while (blades.size() < want) {
    Blade b;
    // Like the first, a fresh instance under the hero that lives as long as the weapon.
    b.node = owner->gameObject ? Template::instantiate(templatePath, owner->gameObject) : nullptr;
    if (b.node) {
      if (Node* img = b.node->find("Img")) b.animator = img->getComponent<Animator>();
      auto* identity = b.node->getComponent<MonoObjectProperty>();
      if (!identity) identity = b.node->addComponent<MonoObjectProperty>();
      identity->init(id, type, team);
    }
    // The size before the push is the index this blade is about to get.
    b.pos = dockPos(blades.size());
    blades.push_back(b);
  }
  while (blades.size() > want) {
    if (Node* n = blades.back().node) ObjectPoolManager::Instance().giveBack(templatePath, n);
    blades.pop_back();
  }
}

void WeaponSword::Clear() {
  // Starts at 1 because blade 0's node is gameObject, which is left to giveBackSceneObject;
  // starting at 0 would give that node back twice.
  for (size_t k = 1; k < blades.size(); ++k)
    if (blades[k].node) ObjectPoolManager::Instance().giveBack(templatePath, blades[k].node);
  blades.clear();
  giveBackSceneObject();
}

void WeaponSword::step(float delta) {
  bool docked = true;
  // One blade in flight is enough to hold back the whole volley and the star check, so readStar
  // never removes a blade in mid-flight. An empty list counts as docked, which lets the first step
  // create the blades.
  for (const Blade& b : blades) docked = docked && b.state == 1;
  if (docked) {
    readStar();  // a star bought since the last volley flies with the next one
    for (size_t k = 0; k < blades.size(); ++k) blades[k].pos = dockPos(k);
    if (triggered(delta, 0.1f)) {
      for (Blade& b : blades) {
        // Each blade draws its own victim and copies the position, so it flies to where the victim
        // stood at launch. A blade that finds nobody stays docked, and the attack is spent all the
        // same.
        if (BattleObject* v = battle_->getRandomEnemyByRadius(b.pos, team, searchRange)) {
          b.dashTarget = v->pos;
          b.state = 2;
        }
      }
      afterAttack();
    }
  } else {
    for (size_t k = 0; k < blades.size(); ++k) stepBlade(blades[k], k, delta);
  }
  if (blades.empty()) return;
  pos = blades[0].pos;
  // onUpdate places only the node of blade 0, through pos. The others also hang under the hero, so
  // their offset from the hero is written here.
  for (size_t k = 1; k < blades.size(); ++k) {
    if (Node* n = blades[k].node) n->rect().anchoredPosition = {blades[k].pos.x - owner->pos.x, blades[k].pos.y - owner->pos.y};
  }
}

// Moves one blade through docked, dash, slash and return. Docked blades are stepped too while
// others fly, which keeps them beside a moving hero.
void WeaponSword::stepBlade(Blade& b, size_t k, float delta) {
  switch (b.state) {
    case 1:
      b.pos = dockPos(k);
      break;
    case 2:
      faceNode(b.node, b.pos, b.dashTarget);
      moveTowards(b.pos, b.dashTarget, flightSpeed() * delta);
      if (distance(b.pos, b.dashTarget) <= kReach) {
        if (b.animator) b.animator->setTrigger("attack");
        b.animTimer = 0.f;
        b.strikesDone = 0;
        b.state = 3;
      }
      break;
    case 3:
      // The first strike lands as the slash's animation does; the star's further strikes follow
      // at the sword's short gap.
      b.animTimer += delta;
      // With strikes at 3, the slash lands about 0.35, 0.45 and 0.55 seconds after arrival. Each
      // strike searches again, so it hits whoever is in range at that moment.
      if (b.animTimer >= (b.strikesDone == 0 ? playAttackAnimInterval : kFollowStrikeGap)) {
        battle_->getEnemyArrayByRadius(b.pos, team, attackRange, found_);
        for (BattleObject* v : found_) v->onAttackHurt(owner, damageRate + starDamageRate);
        b.animTimer = 0.f;
        if (++b.strikesDone >= strikes) {
          b.state = 4;
        } else if (b.animator) {
          b.animator->setTrigger("attack");
        }
      }
      break;
    case 4: {
      // Worked out again each frame, since the hero may have moved since the launch.
      const Vec3 home = dockPos(k);
      faceNode(b.node, b.pos, home);
      moveTowards(b.pos, home, flightSpeed() * delta);
      if (distance(b.pos, home) <= kReach) {
        b.pos = home;
        if (b.node) b.node->rect().rotation = 0.f;
        b.state = 1;
      }
      break;
    }
    default:
      b.state = 1;
  }
}

// ------------------------------------------------------------ aura

void WeaponArmor::step(float delta) {
  pos = homePos();
  // The aura keeps its own timer instead of calling triggered, so it makes no extra attacks.
  attackTimer += delta;
  if (attackTimer < attackInterval) return;
  battle_->getEnemyArrayByRadius(owner->pos, team, attackRange, found_);
  for (BattleObject* v : found_) hit(v);
  attackTimer = 0.f;
}

// ------------------------------------------------------------ fan of arrows

float WeaponArrow::fanAngle(int i) {
  static constexpr float kAngles[12] = {10, -10, 20, -20, 30, -30, 40, -40, 50, -50, 60, -60};
  // Beyond the twelve angles every further arrow flies at 10 degrees, so a swordCount of 14 puts
  // the last two on the path of the first.
  return i >= 0 && i < 12 ? kAngles[i] : 10.f;
}

void WeaponArrow::step(float delta) {
  pos = homePos();
  if (!triggered(delta, 0.3f)) return;
  if (BattleObject* v = battle_->getRandomEnemyByRadius(pos, team, searchRange)) {
    faceTowards(v->pos);
    const Vec3 d = (v->pos - pos).normalized();
    battle_->createBullet<BulletPlayer>(*owner, pos, d, damageRate);
    // These come on top of the straight arrow: a swordCount of 4 makes five arrows, at 0, 10, -10,
    // 20 and -20 degrees.
    for (int i = 0; i < swordCount; ++i) battle_->createBullet<BulletPlayer>(*owner, pos, rotateZ(d, fanAngle(i)), damageRate);
  }
  afterAttack();
}

// ------------------------------------------------------------ magic bolt

void WeaponMagic::step(float delta) {
  pos = homePos();
  if (!triggered(delta, 0.3f)) return;
  // The animation and the timer reset do not depend on a victim, so a shot with nobody in range is
  // still spent.
  if (animator) animator->setTrigger("attack");
  if (BattleObject* v = battle_->getRandomEnemyByRadius(pos, team, searchRange)) {
    battle_->createBullet<BulletMagic>(*owner, pos, (v->pos - pos).normalized(), damageRate, attackLimit);
  }
  afterAttack();
}

// ------------------------------------------------------------ meteors

void WeaponLiuxing::step(float delta) {
  pos = homePos();
  // State 0 waits for the next attack and state 1 drops the meteors. The return below means the
  // first meteor falls in a later frame.
  if (state == 0) {
    if (!triggered(delta, 0.3f)) return;
    if (animator) animator->setTrigger("attack");
    afterAttack();
    doubleAttackTimer = 0.f;
    liuxingCount = 0;
    liuxingTimer = 0.f;
    state = 1;
    return;
  }
  if (liuxingCount < liuxingLimit) {
    liuxingTimer += delta;
    if (liuxingTimer >= liuxingInterval) {
      // Starting again from zero allows at most one meteor per frame, however long the frame was.
      // Eight meteors at 0.07 therefore take at least 0.56 seconds.
      liuxingTimer = 0.f;
      battle_->createBullet<BulletLiuxing>(*owner, pos, damageRate);
      ++liuxingCount;
    }
  }
  if (liuxingCount >= liuxingLimit) {
    state = 0;
    // Makes the interval run from the end of the shower; triggered is not called while meteors
    // fall.
    attackTimer = 0.f;
    liuxingCount = 0;
    liuxingTimer = 0.f;
  }
}

// ------------------------------------------------------------ spinning disc

void WeaponCircle::hitCheck(float delta) {
  checkAttackTimer += delta;
  // Time gathers across frames and states until a search is due.
  if (checkAttackTimer < kHitCheckEvery) return;
  checkAttackTimer = 0.f;
  battle_->getEnemyArrayByRadius(pos, team, attackRange, found_);
  for (BattleObject* v : found_) {
    if (v->isDead) continue;
    bool already = false;
    for (int64_t id : attackedEnemyDict) already |= id == v->id;
    if (already) continue;
    hit(v);
    attackedEnemyDict.push_back(v->id);
  }
}

// State 1 is docked, 2 flies to the farthest victim's position at launch, 3 hovers there and 4
// returns. hitCheck runs only in states 2 and 3, so the way back does no damage.
void WeaponCircle::step(float delta) {
  rotation += rotateSpeed;
  switch (state) {
    case 1:
      rotateSpeed = -0.5f;
      scale = 1.f;
      pos = homePos();
      if (!triggered(delta, 0.3f)) break;
      if (BattleObject* v = battle_->getFarthestEnemyByRadius(pos, team, searchRange)) {
        flightTarget = v->pos;
        state = 2;
      }
      afterAttack();
      break;
    case 2:
      attackedEnemyDict.clear();
      rotateSpeed = -3.f;
      moveTowards(pos, flightTarget, moveSpeed * delta);
      // Growing from 1 to 3 takes 0.25 seconds; shrinking again on the return takes 0.4. State 1
      // sets the scale back to 1 if the disc gets home sooner.
      scale = std::min(3.f, scale + 8.f * delta);
      if (distance(pos, flightTarget) <= kReach) {
        state = 3;
        hoverTimer = 0.f;
      }
      hitCheck(delta);
      break;
    case 3:
      rotateSpeed = -3.f;
      hoverTimer += delta;
      if (hoverTimer >= playAttackAnimInterval) {
        state = 4;
        break;
      }
      hitCheck(delta);
      break;
    case 4: {
      rotateSpeed = -3.f;
      const Vec3 home = owner->weaponPos(6);
      moveTowards(pos, home, returnSpeed * delta);
      scale = std::max(1.f, scale - 5.f * delta);
      if (distance(pos, home) <= kReach) {
        pos = home;
        state = 1;
      }
      break;
    }
    default:
      state = 1;
  }
  if (gameObject) {
    gameObject->rect().rotation = rotation;
    gameObject->rect().scale = {scale, scale};
  }
}

// ------------------------------------------------------------ plain shooter

void WeaponShooter::step(float delta) {
  pos = homePos();
  attackTimer += delta;
  if (attackTimer < attackInterval) return;
  // Reset before the search, so with nobody in range the shooter waits a full interval before
  // looking again.
  attackTimer = 0.f;
  if (BattleObject* v = battle_->getNearestEnemyByRadius(pos, team, attackRange)) {
    faceTowards(v->pos);
    battle_->createBullet<BulletPlayer>(*owner, pos, (v->pos - pos).normalized(), 1.f);
  }
}

}  // namespace qy
