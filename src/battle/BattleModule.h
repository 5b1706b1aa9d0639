#pragma once
// The controller of the real-time fight on the player's current map. It owns the hero, every
// monster, projectile, area skill, floating text and death effect, and the run's schedule;
// once a frame it removes what died, advances everything in a fixed order, ends the run when
// it is cleared, lost or the boss outlived its time, and starts the next run at once. It also
// answers the targeting queries and hands out element ids.
//
// Sections: set-up and runs; the frame; creation and recycling; targeting queries.
//
// Battle objects are recycled: a removed object waits in a spare list of its kind and is set
// up anew for the next creation of that kind, so that a fight in its steady state allocates
// nothing.
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "battle/BattleActors.h"
#include "battle/Bullets.h"
#include "battle/Feedback.h"
#include "battle/MapObject.h"
#include "core/Singleton.h"

namespace qy {

class PlyPlayer;

// Sits on the battlefield root: when the root goes (the scene is unloaded), the controller
// forgets every scene object of the fight without touching them.
class BattleMapRoot : public Component {
 public:
  void onDestroy() override;
};

// Sits on the damage panel: when the panel goes (the lobby view closed), the floating texts
// on it are forgotten and new ones have nowhere to appear.
class BattlePanelWatch : public Component {
 public:
  void onDestroy() override;
};

class BattleModule : public Singleton<BattleModule> {
 public:
  static constexpr float kBossTime = 40.f;
  static constexpr float kPlayerSearchRange = 100.f;
  // The width of the field shown in the panel and the lowest point shown, in field units:
  // the whole width of the side spawn areas (x -12 .. 12, half a monster to spare) and from
  // two units below the hero, where the monsters that come from below stand to shoot, up.
  // The panel's child "FieldArea", when it has one, is where the field shows; the rest of the
  // panel (the strip's buttons) is left to the UI.
  static constexpr float kShownWidth = 25.f;
  static constexpr float kShownBottom = -6.6f;

  BattleModule();
  ~BattleModule() override;

  // ---- set-up and runs ----
  // Keeps the battlefield root ("Map"), the lobby's damage panel (texts have no parent
  // without one) and the player record; creates the hero and the first run, and installs the
  // hooks through which the player rules reach the fight. Calling it again (a new lobby)
  // drops the old fight.
  // `playerSource` answers the live player record, which a new or loaded save replaces; the
  // fight follows the replacement with a fresh run.
  using PlayerSource = std::function<PlyPlayer*()>;
  void Init(PlayerSource playerSource, Node* mapRoot, Node* damagePanel);
  // The live player record (none before Init); a replaced record starts a new run.
  PlyPlayer* currentPlayer();
  bool isInit() const { return battlePlayer != nullptr; }
  // Drops the fight whose scene objects are gone (the battlefield root was destroyed).
  void forgetScene();
  // Forgets the damage panel and the texts on it (the panel was destroyed).
  void forgetPanel();
  // Scales and places the battlefield root so that the field shows in the damage panel's
  // rectangle: the hero near its bottom edge, the spawn sides at its ends.
  void frameInPanel();
  // Builds the run of the chosen mode: the normal map from the player record (mode 1), or a
  // challenge, tower floor or equipment tier. An id the tables lack falls back to the nearest
  // map level that exists (logged).
  void initMap();
  // Stores the fight and restarts; before Init only stores. Asked during a frame, the
  // restart waits for the start of the next frame.
  void changeMap(int32_t mapType, int32_t mapId, int32_t mapLevel);
  // Ends the run without reward and starts the next one; the hero stays.
  void gameOver();

  // ---- the frame ----
  void onUpdate(float delta);
  void checkMapOver();
  int32_t getMonsterCount() const;
  int64_t generateElementId() { return elementId++; }
  Node* getBattlePanelTransform() const { return battlePanel; }
  // A battlefield position as a point of the damage panel (its lower left corner at 0, 0).
  Vec2 panelPoint(Vec3 pos) const;

  // ---- creation and recycling ----
  MonsterObject* createMonster(int32_t monsterId, Vec3 bornPos);
  MonsterObject* createBoss(int32_t monsterId, Vec3 bornPos);
  template <class T, class... Args>
  T* createBullet(Args&&... args) {
    T* b = acquire<T>(objects_);
    b->setup(*this, mapTransform, std::forward<Args>(args)...);
    bulletArray.push_back(b);
    return b;
  }
  template <class T>
  T* createSkill(BattleObject& owner, BattleObject& victim) {
    T* s = acquire<T>(objects_);
    s->setup(*this, owner, victim);
    skillArray.push_back(s);
    return s;
  }
  void createDamageText(Vec3 where, const BigInteger& damage, bool isCritical, bool overHero);
  void createDodgeText(Vec3 where);
  void createDeathEffect(Vec3 where);
  // The template path of a monster's config id ("Prefabs/Game/Monsters/Monster1002").
  std::string_view monsterTemplate(int32_t configId);

  // ---- targeting queries (team 1: the monsters are the enemies; else the hero) ----
  // Fills `out` (emptied first) with the targetable enemies within `radius`, oldest first.
  void getEnemyArrayByRadius(Vec3 pos, int32_t team, float radius, std::vector<BattleObject*>& out) const;
  BattleObject* getRandomEnemy(int32_t team) const;
  BattleObject* getRandomEnemyByRadius(Vec3 pos, int32_t team, float radius) const;
  BattleObject* getNearestEnemyByRadius(Vec3 pos, int32_t team, float radius) const;
  BattleObject* getFarthestEnemyByRadius(Vec3 pos, int32_t team, float radius) const;

  // ---- state ----
  Node* mapTransform = nullptr;
  int64_t elementId = 1;
  std::unique_ptr<PlayerObject> battlePlayer;
  // In creation order (ascending element id).
  std::vector<MonsterObject*> monsterArray;
  std::vector<BulletObject*> bulletArray;
  std::vector<SkillObject*> skillArray;
  std::vector<TextObject*> textArray;
  std::vector<DeathEffect*> deathEffectArray;
  Node* battlePanel = nullptr;
  float battleTime = 0.f;
  std::unique_ptr<MapObject> map;
  int32_t choose_map_id = 0, choose_map_level = 0, choose_map_type = 1;
  PlyPlayer* player = nullptr;

 private:
  template <class Better>
  BattleObject* pickByDistance(Vec3 pos, int32_t team, float radius, Better better) const;
  template <class Base>
  struct Recycler {
    static constexpr int kKinds = 12;
    std::vector<std::unique_ptr<Base>> owned;
    std::array<std::vector<Base*>, kKinds> spare;
    void give(Base* o) { spare[o->kind()].push_back(o); }
  };
  template <class T, class Base>
  static T* acquire(Recycler<Base>& r) {
    auto& list = r.spare[T::kKind];
    if (!list.empty()) {
      Base* o = list.back();
      list.pop_back();
      return static_cast<T*>(o);
    }
    auto made = std::make_unique<T>();
    T* raw = made.get();
    r.owned.push_back(std::move(made));
    return raw;
  }
  template <class T>
  void removeDead(std::vector<T*>& list);
  void clearAll();
  // The map level to fight when the chosen one is missing: the nearest map id that exists,
  // its level clamped into range (logged, written back to the player record).
  void fallBackToValidMap();

  Recycler<BattleObject> objects_;
  Recycler<TextObject> texts_;
  Recycler<DeathEffect> effects_;
  std::unordered_map<int32_t, std::string> monsterPaths_;
  PlayerSource playerSource_;
  bool inUpdate_ = false;
  bool restartPending_ = false;
};

}  // namespace qy
