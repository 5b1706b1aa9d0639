/*
 * Moves the projectiles, times the area skills and turns what they reach into onAttackHurt calls
 * on the enemies around a point. A projectile's setup resets its state, takes a scene object and
 * starts it through OnCreateComplete; the wind, ice and thunder skills take theirs only when they
 * strike. Updates do nothing until isInit is set, and they end an object by setting isDead. The
 * owner is looked up again on each running update, because its reference reads as none once that
 * object is reused.
 */
#include "battle/Bullets.h"

#include <algorithm>
#include <cstring>

#include "battle/BattleModule.h"
#include "battle/ObjectPoolManager.h"

namespace qy {

namespace {
// Distances are in battlefield units. A homing shot bursts within kReach of its target; as that is
// less than kBlast, the target's own position lies inside the blast.
constexpr float kReach = 0.5f;
constexpr float kTouch = 0.5f;
constexpr float kBlast = 1.f;
constexpr float kCheckEvery = 0.05f;
constexpr float kMagicSearch = 7.f;
constexpr float kMeteorSearch = 10.f;
constexpr float kSkillArea = 2.f;

bool contains(const std::vector<int64_t>& ids, int64_t id) { return std::find(ids.begin(), ids.end(), id) != ids.end(); }

// The sprites point along +x: the node's rotation that turns them along `dir`.
float headingOf(Vec3 dir) { return std::atan2(dir.y, dir.x) * 180.f / 3.14159265f; }

// The same direction to the bit: -0 and +0 turn a sprite pointing backwards by -180 and 180.
bool sameBits(Vec3 a, Vec3 b) { return std::memcmp(&a, &b, sizeof(Vec3)) == 0; }
}  // namespace

// ------------------------------------------------------------ projectiles

void BulletObject::setupBullet(BattleModule& battle, Node* parent, BattleObject& shooter, Vec3 start, Vec3 dir,
                               float rate, float speed, std::string_view path) {
  setupBase(battle, ObjectType::Projectile, shooter.team);
  owner = &shooter;
  born_pos = start;
  attackedEnemyDict.clear();
  moveDir = dir;
  lifeTime = 3.f;
  moveSpeed = speed;
  deadTimer = 0.f;
  checkAttackTimer = 0.f;
  forceDamageRate = rate;
  templatePath = path;
  // OnCreateComplete is virtual and runs inside this call, so whatever it reads must be set before
  // this line.
  if (takeSceneObject(parent)) OnCreateComplete();
}

void BulletObject::faceMoveDir() {
  if (!gameObject) return;
  // The cached angle depends on the direction alone, so it stays valid when the object is reused;
  // the rotation below is still written each time, since the scene object may be another one.
  if (!headingKnown_ || !sameBits(moveDir, headingDir_)) {
    heading_ = headingOf(moveDir);
    headingDir_ = moveDir;
    headingKnown_ = true;
  }
  gameObject->rect().rotation = heading_;
}

void BulletObject::OnCreateComplete() {
  pos = born_pos;
  faceMoveDir();
  placeNode();
  isInit = true;
}

bool BulletObject::ownerGone() const {
  const BattleObject* o = owner.get();
  // An owner that died but is not yet reused still has a valid reference, hence the second test.
  return !o || o->isDead;
}

void BulletObject::onUpdate(float delta) {
  if (!isInit) return;
  deadTimer += delta;
  if (deadTimer >= lifeTime) isDead = true;
  if (ownerGone()) isDead = true;
  pos = pos + moveDir * (moveSpeed * delta);
  faceMoveDir();
  placeNode();
  checkAttackTimer += delta;
  if (checkAttackTimer < kCheckEvery) return;
  // The timer restarts from 0, so surplus time is dropped: at 0.02 s a frame the check runs every
  // third frame, when a shot at speed 15 has moved 0.9 units.
  checkAttackTimer = 0.f;
  BattleObject* shooter = owner.get();
  if (!shooter) return;
  battle_->getEnemyArrayByRadius(pos, team, kTouch, found_);
  for (BattleObject* v : found_) {
    // Victims are remembered by element id, so an enemy object that was reused as another can be
    // hit again.
    if (v->isDead || contains(attackedEnemyDict, v->id)) continue;
    v->onAttackHurt(shooter, getDamageRate());
    attackedEnemyDict.push_back(v->id);
    afterAttack();
  }
}

void BulletPlayer::setup(BattleModule& battle, Node* parent, BattleObject& shooter, Vec3 start, Vec3 dir, float rate) {
  setupBullet(battle, parent, shooter, start, dir, rate, 15.f, kTemplate);
}

void BulletMonster::setup(BattleModule& battle, Node* parent, BattleObject& shooter, Vec3 start, Vec3 dir) {
  setupBullet(battle, parent, shooter, start, dir, 1.f, 8.f, kTemplate);
}

void BulletMagic::setup(BattleModule& battle, Node* parent, BattleObject& shooter, Vec3 start, Vec3 dir, float rate,
                        int32_t limit) {
  // The target list must be emptied before setupBullet, which already fills it through
  // OnCreateComplete.
  targetArray.clear();
  attackCount = 0;
  attackLimit = limit;
  setupBullet(battle, parent, shooter, start, dir, rate, 15.f, kTemplate);
}

void BulletMagic::OnCreateComplete() {
  BulletObject::OnCreateComplete();
  battle_->getEnemyArrayByRadius(pos, team, kMagicSearch, found_);
  for (BattleObject* v : found_) targetArray.emplace_back(v);
}

void BulletMagic::onUpdate(float delta) {
  if (!isInit) return;
  deadTimer += delta;
  if (deadTimer >= lifeTime || ownerGone()) {
    isDead = true;
    return;
  }
  const int32_t chosen = static_cast<int32_t>(targetArray.size());
  if (attackCount < chosen && attackCount < attackLimit) {
    BattleObject* v = targetArray[attackCount].get();
    // A lost target uses up one attempt and this frame. With seven targets and a limit of 5, the
    // last two are never tried.
    if (!v || !v->canBeTarget()) {
      ++attackCount;
      return;
    }
    moveDir = (v->pos - pos).normalized();
    moveTowards(pos, v->pos, moveSpeed * delta);
    placeNode();
    if (distance(pos, v->pos) <= kReach) {
      battle_->getEnemyArrayByRadius(pos, team, kBlast, found_);
      for (BattleObject* hitOne : found_) hitOne->onAttackHurt(owner.get(), getDamageRate());
      ++attackCount;
    }
    return;
  }
  isDead = true;
}

void BulletLiuxing::setup(BattleModule& battle, Node* parent, BattleObject& shooter, Vec3 start, float rate) {
  setupBullet(battle, parent, shooter, start, {0.f, 1.f, 0.f}, rate, endSpeed, kTemplate);
  lifeTime = 10.f;
}

void BulletLiuxing::onUpdate(float delta) {
  if (!isInit) return;
  deadTimer += delta;
  if (deadTimer >= lifeTime || ownerGone()) {
    isDead = true;
    return;
  }
  BattleObject* t = target.get();
  if (!t || !t->canBeTarget()) {
    // The search is centred on the owner, not on the meteor; reading owner without a test relies
    // on the ownerGone check above. With no enemy found the meteor ends without a blast.
    target = battle_->getRandomEnemyByRadius(owner.get()->pos, team, kMeteorSearch);
    t = target.get();
    if (!t) {
      isDead = true;
      return;
    }
  }
  moveDir = (t->pos - pos).normalized();
  faceMoveDir();
  moveTowards(pos, t->pos, endSpeed * delta);
  placeNode();
  if (distance(pos, t->pos) <= kReach) {
    battle_->getEnemyArrayByRadius(pos, team, kBlast, found_);
    for (BattleObject* v : found_) v->onAttackHurt(owner.get(), getDamageRate());
    isDead = true;
  }
}

// ------------------------------------------------------------ area skills

void SkillObject::setupSkill(BattleModule& battle, BattleObject& caster, BattleObject& victim, std::string_view path,
                             float deadAfter) {
  setupBase(battle, ObjectType::AreaSkill, caster.team);
  owner = &caster;
  born_pos = caster.pos;
  // Both positions are copied once, so the strike lands where the victim stood at the cast, even
  // if it walks away.
  targetPos = victim.pos;
  templatePath = path;
  attack_interval = 0.01f;
  attackState = false;
  lifeTimer = 0.f;
  dead_interval = deadAfter;
  deadState = false;
  pos = targetPos;
  isInit = true;
}

bool SkillObject::ownerGone() const {
  const BattleObject* o = owner.get();
  return !o || o->isDead;
}

void SkillObject::strike() {
  battle_->getEnemyArrayByRadius(targetPos, team, kSkillArea, found_);
  const float r = rate();
  for (BattleObject* v : found_)
    if (!v->isDead) v->onAttackHurt(owner.get(), r);
}

void SkillObject::onUpdate(float delta) {
  if (!isInit) return;
  if (ownerGone()) isDead = true;
  lifeTimer += delta;
  // The two flags let each stage happen once. A single long frame can pass both limits, and then
  // the skill strikes and ends in the same update.
  if (!attackState && lifeTimer >= attack_interval) {
    attackState = true;
    if (takeSceneObject(battle_->mapTransform)) placeNode();
    if (owner.get()) strike();
  }
  if (!deadState && lifeTimer >= dead_interval) {
    deadState = true;
    isDead = true;
  }
}

namespace {
float elementRate(float v) { return v > 0.f ? v : 1.f; }
}  // namespace

void SkillFeng::setup(BattleModule& battle, BattleObject& caster, BattleObject& victim) {
  setupSkill(battle, caster, victim, "Prefabs/Game/Bullets/SkillFeng", 0.5f);
}
float SkillFeng::rate() const { return elementRate(owner.get() ? owner.get()->getSkillFeng() : 0.f); }

void SkillIce::setup(BattleModule& battle, BattleObject& caster, BattleObject& victim) {
  setupSkill(battle, caster, victim, "Prefabs/Game/Bullets/SkillIce", 0.3f);
}
float SkillIce::rate() const { return elementRate(owner.get() ? owner.get()->getSkillBing() : 0.f); }

void SkillThor::setup(BattleModule& battle, BattleObject& caster, BattleObject& victim) {
  setupSkill(battle, caster, victim, "Prefabs/Game/Bullets/SkillThor", 0.3f);
}
float SkillThor::rate() const { return elementRate(owner.get() ? owner.get()->getSkillLei() : 0.f); }

void SkillFireBall::setup(BattleModule& battle, BattleObject& caster, BattleObject& victim) {
  setupSkill(battle, caster, victim, "Prefabs/Game/Bullets/SkillFire", 3.f);
  // The direction is 0.707 long, so the ball really flies at about 7.07 units a second. It starts
  // 7.07 units away and comes within kReach after about 0.93 s; the strike follows 0.2 s later,
  // well before the limit of 3 s.
  moveDir = {-0.5f, -0.5f, 0.f};
  moveSpeed = 10.f;
  arrived = false;
  strikeTimer = 0.f;
  // setupSkill has already set isInit; it is withdrawn until the scene object is in place.
  isInit = false;
  pos = targetPos + Vec3{5.f, 5.f, 0.f};
  if (!takeSceneObject(battle.mapTransform)) return;
  gameObject->rect().rotation = headingOf(moveDir);
  placeNode();
  isInit = true;
}

float SkillFireBall::rate() const { return elementRate(owner.get() ? owner.get()->getSkillHuo() : 0.f); }

void SkillFireBall::onUpdate(float delta) {
  if (!isInit) return;
  if (ownerGone()) {
    isDead = true;
    return;
  }
  lifeTimer += delta;
  if (lifeTimer >= dead_interval) {
    isDead = true;
    return;
  }
  if (!arrived) {
    pos = pos + moveDir * (moveSpeed * delta);
    placeNode();
    if (distance(pos, targetPos) <= kReach) arrived = true;
    return;
  }
  strikeTimer += delta;
  if (strikeTimer >= 0.2f) {
    strike();
    isDead = true;
  }
}

}  // namespace qy
