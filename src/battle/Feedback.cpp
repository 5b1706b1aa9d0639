/*
 * Shows short-lived feedback with scene objects borrowed from the pool. A setup renews the
 * recycled object's fields and borrows the scene object at once, except for a number over a
 * monster, which borrows it in a later update. The updates animate and, when the time is up, only
 * set isDead; the object goes back to the pool in Clear(), which must therefore follow. A failed
 * borrow leaves gameObject null, and the timers still run to the end.
 */
#include "battle/Feedback.h"

#include "battle/BattleModule.h"
#include "battle/ObjectPoolManager.h"
#include "core/CommonUtil.h"
#include "engine/widgets/SpriteRenderer.h"
#include "engine/widgets/Text.h"

namespace qy {

namespace {
constexpr float kRiseAbove = 50.f;
constexpr float kRiseSpeed = 550.f;
constexpr float kHeroTextLife = 0.3f;
}  // namespace

// ------------------------------------------------------------ floating texts

void TextObject::setupText(BattleModule& battle, Vec2 screenPoint, bool critical) {
  battle_ = &battle;
  id = battle.generateElementId();
  isDead = false;
  // Dropped without being given back, so Clear() must have run before an object is set up again,
  // or its old label would be lost to the pool.
  gameObject = nullptr;
  uiText = nullptr;
  isInit = false;
  bornPos = screenPoint;
  isCritical = critical;
  lifeTime = 0.f;
  moveSpeed = 0.f;
  deadTimer = 0.f;
}

void TextObject::place(const std::string& text, int fontSize, const char* colour) {
  Node* panel = battle_->getBattlePanelTransform();
  if (!panel) return;  // no lobby view: the text has nowhere to appear
  Node* n = ObjectPoolManager::Instance().take(kTemplate);
  if (!n) return;
  if (n->parent() != panel) n->setParent(panel);
  RectTransform& r = n->rect();
  // With both anchors in the panel's lower left corner, anchoredPosition is counted from that
  // corner, as a screen point needs.
  r.anchorMin = {0.f, 0.f};
  r.anchorMax = {0.f, 0.f};
  r.anchoredPosition = bornPos;
  r.rotation = 0.f;
  r.scale = {1.f, 1.f};
  n->setAsLastSibling();
  // Stored before the Text is looked up, so that Clear() returns the label even when it has no
  // Text.
  gameObject = n;
  uiText = n->getComponent<Text>();
  if (!uiText) uiText = n->getComponentInChildren<Text>();
  if (!uiText) return;
  uiText->setFontSize(fontSize);
  uiText->setColor(CommonUtil::GetColor(colour));
  uiText->setText(text);
}

void TextObject::Clear() {
  // The null test makes a second call harmless; without it one label could be queued twice and
  // later be handed to two owners.
  if (!gameObject) return;
  ObjectPoolManager::Instance().giveBack(kTemplate, gameObject);
  gameObject = nullptr;
  uiText = nullptr;
}

void DamageTextObject::setup(BattleModule& battle, Vec2 screenPoint, const BigInteger& value, bool critical) {
  setupText(battle, screenPoint, critical);
  damage = value;
  const int32_t r = CommonUtil::Random(5, 25);
  startTime = static_cast<float>(r) / 100.f;
  // The random delay spreads out numbers that arrive together, while each stays up for 0.4 s: a
  // draw of 12 shows it at 0.12 s and ends it at 0.52 s.
  lifeTime = startTime + 0.4f;
  startFlag = false;
  isInit = true;
}

void DamageTextObject::onUpdate(float delta) {
  deadTimer += delta;
  if (deadTimer >= lifeTime) isDead = true;
  // One long step, say 0.7 s, can pass both marks: the object is then dead and still takes a
  // label, which Clear() gives back.
  if (!startFlag && deadTimer >= startTime) {
    startFlag = true;
    place(CommonUtil::FormatNumber(damage), isCritical ? 60 : 39, isCritical ? "#D7FF00" : "#FFFFFF");
  }
}

void PlayerDamageTextObject::setup(BattleModule& battle, Vec2 screenPoint, const BigInteger& value, bool critical) {
  setupText(battle, {screenPoint.x, screenPoint.y + kRiseAbove}, critical);
  damage = value;
  lifeTime = kHeroTextLife;
  // At 550 a second for 0.3 s the number climbs about 165, on top of the 50 it starts above the
  // given point.
  moveSpeed = kRiseSpeed;
  place(CommonUtil::FormatNumber(damage), critical ? 50 : 39, critical ? "#FFB300" : "#FFF17A");
  isInit = true;
}

void PlayerDamageTextObject::onUpdate(float delta) {
  deadTimer += delta;
  if (deadTimer >= lifeTime) isDead = true;
  if (gameObject) gameObject->rect().anchoredPosition.y += moveSpeed * delta;
}

void PlayerTextObject::setup(BattleModule& battle, Vec2 screenPoint) {
  setupText(battle, {screenPoint.x, screenPoint.y + kRiseAbove}, false);
  lifeTime = kHeroTextLife;
  moveSpeed = kRiseSpeed;
  place("闪避", 39, "#E1FF00");
  isInit = true;
}

void PlayerTextObject::onUpdate(float delta) {
  deadTimer += delta;
  if (deadTimer >= lifeTime) isDead = true;
  if (gameObject) gameObject->rect().anchoredPosition.y += moveSpeed * delta;
}

// ------------------------------------------------------------ death effects

void DeathEffect::setup(BattleModule& battle, Vec3 where) {
  battle_ = &battle;
  id = battle.generateElementId();
  bornPos = where;
  isDead = false;
  isInit = false;
  lifeTimer = 0.f;
  life_interval = kLife;
  renderer_ = nullptr;
  gameObject = ObjectPoolManager::Instance().take(kTemplate);
  if (gameObject) {
    if (battle.mapTransform && gameObject->parent() != battle.mapTransform) gameObject->setParent(battle.mapTransform);
    gameObject->rect().anchoredPosition = {where.x, where.y};
    gameObject->rect().scale = {1.f, 1.f};
    gameObject->setAsLastSibling();
    if (Node* img = gameObject->find("Img")) renderer_ = img->getComponent<SpriteRenderer>();
  }
  isInit = true;
}

void DeathEffect::onUpdate(float delta) {
  lifeTimer += delta;
  if (lifeTimer >= life_interval) onDeath();
  // A burst that widens and fades.
  const float t = std::min(1.f, lifeTimer / life_interval);
  // Halfway, at 0.15 s, t is 0.5: the burst is 1.5 times its size and its alpha is 127.
  if (gameObject) gameObject->rect().scale = {1.f + t, 1.f + t};
  // Depends on t being capped at 1: at 0.33 s it would otherwise be 1.1, and the negative alpha
  // would not fit a uint8_t.
  if (renderer_) renderer_->setColor({255, 255, 255, static_cast<uint8_t>(255.f * (1.f - t))});
}

void DeathEffect::Clear() {
  if (!gameObject) return;
  ObjectPoolManager::Instance().giveBack(kTemplate, gameObject);
  gameObject = nullptr;
  renderer_ = nullptr;
}

}  // namespace qy
