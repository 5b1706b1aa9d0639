#pragma once
// What a player sees of a hit besides the health bars: damage numbers over monsters, rising
// numbers and the dodge word over the hero (under the lobby's damage panel), and a short
// effect where something died (on the battlefield). All are recycled and pooled.
#include <string>

#include "battle/BattleTypes.h"
#include "engine/BigInteger.h"
#include "engine/Node.h"

namespace qy {

class BattleModule;
class Text;
class SpriteRenderer;

class TextObject {
 public:
  static constexpr const char* kTemplate = "Prefabs/Game/TextMO";
  virtual ~TextObject() = default;
  virtual int kind() const = 0;
  virtual void Clear();
  virtual void onDeath() { isDead = true; }
  virtual void onUpdate(float delta) = 0;

  int64_t id = 0;
  bool isDead = false;
  Node* gameObject = nullptr;
  bool isInit = false;
  Vec2 bornPos;
  bool isCritical = false;
  float lifeTime = 0.f;
  float moveSpeed = 0.f;
  float deadTimer = 0.f;
  Text* uiText = nullptr;

 protected:
  void setupText(BattleModule& battle, Vec2 screenPoint, bool critical);
  // Takes the label from the pool and shows `text` at bornPos.
  void place(const std::string& text, int fontSize, const char* colour);
  BattleModule* battle_ = nullptr;
};

// A number over a monster: appears after 0.05..0.25 s and stays where it appeared.
class DamageTextObject : public TextObject {
 public:
  static constexpr int kKind = 0;
  int kind() const override { return kKind; }
  void setup(BattleModule& battle, Vec2 screenPoint, const BigInteger& value, bool critical);
  void onUpdate(float delta) override;
  BigInteger damage;
  float startTime = 0.f;
  bool startFlag = false;
};

// A number over the hero, rising.
class PlayerDamageTextObject : public TextObject {
 public:
  static constexpr int kKind = 1;
  int kind() const override { return kKind; }
  void setup(BattleModule& battle, Vec2 screenPoint, const BigInteger& value, bool critical);
  void onUpdate(float delta) override;
  BigInteger damage;
};

// "闪避" over the hero, rising.
class PlayerTextObject : public TextObject {
 public:
  static constexpr int kKind = 2;
  int kind() const override { return kKind; }
  void setup(BattleModule& battle, Vec2 screenPoint);
  void onUpdate(float delta) override;
};

class DeathEffect {
 public:
  static constexpr const char* kTemplate = "Prefabs/Game/DeathEffect";
  static constexpr float kLife = 0.3f;
  static constexpr int kKind = 0;
  int kind() const { return 0; }
  void setup(BattleModule& battle, Vec3 where);
  void Clear();
  void onUpdate(float delta);
  void onDeath() { isDead = true; }

  int64_t id = 0;
  Node* gameObject = nullptr;
  Vec3 bornPos;
  bool isDead = false;
  bool isInit = false;
  float lifeTimer = 0.f;
  float life_interval = kLife;

 private:
  BattleModule* battle_ = nullptr;
  SpriteRenderer* renderer_ = nullptr;
};

}  // namespace qy
