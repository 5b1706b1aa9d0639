/*
 * Prepares recycled battle objects for their next use, ties them to pooled scene nodes and works
 * out what a hit does. A hit enters at onAttackHurt, which has HurtSystem roll dodge, critical and
 * damage; it then runs through onDamage (life steal), onDamageHpEvent (death, text, hit hook) and
 * hpChange down to the health bar. setupBase has to come before takeSceneObject, which stamps the
 * new id on the node. Dying here only sets isDead and shows the effect.
 */
#include "battle/BattleObject.h"

#include "battle/BattleModule.h"
#include "battle/ObjectPoolManager.h"
#include "core/CommonUtil.h"

namespace qy {

// ------------------------------------------------------------ creation and scene objects

void BattleObject::setupBase(BattleModule& battle, int32_t objectType, int32_t objectTeam) {
  // Values of the previous use would otherwise carry over. The fresh id is what turns old
  // references to this object into none. gameObject is merely dropped here, so a node still held
  // must go through giveBackSceneObject first. Hit points start at 1 of 1 until the concrete class
  // fills them in.
  battle_ = &battle;
  id = battle.generateElementId();
  type = objectType;
  team = objectTeam;
  isDead = false;
  target.reset();
  gameObject = nullptr;
  healthBarTransform = nullptr;
  monoObjectProperty = nullptr;
  isInit = false;
  pos = {};
  health_point = 1;
  max_health_point = 1;
  attack_point = 0;
  armor_point = 0;
  critical_rate = 0;
  critical_damage = 0;
  final_damage = 0;
  attack_speed = 0;
  attack_interval = 1000;
  dodge_point = 0;
  vampire_point = 0;
  heal_rate = 0;
  skill_feng = skill_huo = skill_bing = skill_lei = 0;
}

bool BattleObject::takeSceneObject(Node* parent) {
  Node* n = ObjectPoolManager::Instance().take(templatePath);
  if (!n) return false;
  if (parent && n->parent() != parent) n->setParent(parent);
  // A pooled node may still be placed as its last user left it. Callers that want a rotation must
  // therefore set it after this call.
  n->rect().anchoredPosition = {};
  n->rect().rotation = 0.f;
  n->rect().scale = {1.f, 1.f};
  gameObject = n;
  monoObjectProperty = n->getComponent<MonoObjectProperty>();
  if (!monoObjectProperty) monoObjectProperty = n->addComponent<MonoObjectProperty>();
  monoObjectProperty->init(id, type, team);
  return true;
}

void BattleObject::giveBackSceneObject() {
  if (!gameObject) return;
  // The node is returned under templatePath, so that field must not change while a node is held.
  ObjectPoolManager::Instance().giveBack(templatePath, gameObject);
  gameObject = nullptr;
  healthBarTransform = nullptr;
}

void BattleObject::placeNode(Vec3 parentPos) const {
  if (gameObject) gameObject->rect().anchoredPosition = {pos.x - parentPos.x, pos.y - parentPos.y};
}

float BattleObject::getAttackInterval() const {
  const float interval = attack_interval.toFloat() / 1000.f;
  const float speed = getAttackSpeed();
  // The speed is in ten-thousandths and raises the attacks per second: 1000 ms with speed 5000
  // gives 1 / (1 * 1.5), about 0.67 s.
  if (speed > 0.f) return 1.f / ((1.f / interval) * (speed / 10000.f + 1.f));
  return interval;
}

// ------------------------------------------------------------ damage resolution

bool HurtSystem::calcDodge(const BattleObject& attacker, const BattleObject& defender) {
  const BigInteger d = defender.getDodgePoint();
  // Leaving before the draw means a rate of zero can't succeed, even on a draw of 0.
  if (d <= 0) return false;
  return BigInteger(CommonUtil::Random()) <= d;
}

bool HurtSystem::calcCriticalRatio(const BattleObject& attacker, const BattleObject& defender) {
  const BigInteger c = attacker.getCriticalRate();
  if (c <= 0) return false;
  return BigInteger(CommonUtil::Random()) <= c;
}

HurtResult HurtSystem::calcAttackDamage(const BattleObject& attacker, const BattleObject& defender, float damageRate) {
  HurtResult result;
  if (calcDodge(attacker, defender)) {
    // damageValue keeps its default of 1 on a dodge, so callers must test isDodge before using it.
    result.isDodge = true;
    return result;
  }
  result.isCritical = calcCriticalRatio(attacker, defender);
  const float critical = result.isCritical ? 1.f + attacker.getCriticalDamage() / 10000.f : 1.f;
  const float finalDamage = attacker.getFinalDamage();
  const float final = finalDamage > 0.f ? 1.f + finalDamage / 10000.f : 1.f;
  BigInteger base = attacker.getAttackPoint() - defender.getArmorPoint();
  // Armor can't cancel a hit: attack 50 against armor 80 gives -30, which becomes 1.
  if (base <= 0) base = 1;
  // Critical damage 5000, final damage 1000 and a rate of 2 give 1.5 * 2 * 1.1 = 3.3, applied to
  // the base after armor.
  const float factor = critical * damageRate * final;
  result.damageValue = CommonUtil::EnhanceMult(base, factor);
  return result;
}

// ------------------------------------------------------------ the hit-point chain

void BattleObject::onAttackHurt(BattleObject* attacker, float damageRate) {
  if (!attacker || isDead) return;
  HurtResult r = HurtSystem::calcAttackDamage(*attacker, *this, damageRate);
  if (r.isDodge) {
    onDodge();
    createDodgeText();
    return;
  }
  if (r.isCritical) {
    onCritical();
  } else {
    onNoCritical();
  }
  onDamage(r.damageValue, r.isCritical, attacker);
}

void BattleObject::onDamage(const BigInteger& damageValue, bool isCritical, BattleObject* attacker) {
  if (damageValue <= 0) return;
  // Life steal heals the attacker from the full damage, before the victim loses anything.
  if (attacker) {
    const float vampire = attacker->getVampirePoint();
    // With 1000 vampire points, a hit of 500 heals 50, even if the victim had only 20 hit points
    // left.
    if (vampire > 0.f) attacker->onHeal(CommonUtil::EnhanceMult(damageValue, vampire / 10000.f));
  }
  onDamageHpEvent(damageValue, isCritical, attacker);
}

void BattleObject::onHeal(const BigInteger& healValue) {
  if (healValue <= 0) return;
  // The sum may pass the maximum; hpChange cuts it.
  hpChange(health_point + healValue, health_point);
}

void BattleObject::onDamageHpEvent(const BigInteger& damageValue, bool isCritical, BattleObject* attacker) {
  if (damageValue <= 0) return;
  BigInteger left = health_point - damageValue;
  if (isDead) return;
  const BigInteger old = health_point;
  if (left <= 0) {
    // onDeath runs while health_point still holds the old value. The killing blow still shows its
    // text and updates the bar: 30 hit points minus 50 is stored as 0, while the text gets the
    // full 50.
    onDeath();
    left = 0;
  }
  createDamageText(damageValue, isCritical);
  onHit();
  hpChange(left, old);
}

void BattleObject::hpChange(const BigInteger& curHealthPoint, const BigInteger& preHealthPoint) {
  // Only the upper end is limited here; the damage path has already raised a negative rest to 0.
  health_point = curHealthPoint > max_health_point ? max_health_point : curHealthPoint;
  onHealthChange();
}

void BattleObject::onHealthChange() {
  if (!healthBarTransform || max_health_point == 0) return;
  double f = health_point.toDouble() / max_health_point.toDouble();
  // Written as a negation so that a NaN also ends up as 0.
  if (!(f > 0.0)) f = 0.0;
  if (f > 1.0) f = 1.0;
  healthBarTransform->rect().scale = {static_cast<float>(f), 1.f};
  // The bar shrinks towards its left end.
  const float w = healthBarTransform->rect().sizeDelta.x;
  // Scaling alone would shrink the bar about its centre. At width 100 and a quarter of the health,
  // the shift is -0.75 * 100 * 0.5 = -37.5, which keeps the left end at -50.
  healthBarTransform->rect().anchoredPosition.x = -(1.f - static_cast<float>(f)) * w * 0.5f;
}

void BattleObject::onDeath() {
  if (isDead) return;
  isDead = true;
  if (battle_) battle_->createDeathEffect(pos);
}

void BattleObject::createDodgeText() {
  if (battle_ && team == Team::Player) battle_->createDodgeText(pos);
}

void BattleObject::createDamageText(const BigInteger& damageValue, bool isCritical) {
  if (battle_) battle_->createDamageText(pos, damageValue, isCritical, team == Team::Player);
}

}  // namespace qy
