/*
 * Runs the fight as an endless chain of runs: each frame first settles the outcome of the last
 * one, then recycles the dead, then advances hero, monsters, projectiles, skills, texts, effects
 * and the map in that order. Every restart goes through gameOver, which empties the lists and lets
 * initMap build the next run from the choose_map fields. The working lists hold plain pointers;
 * the recyclers own the objects. While a frame is running, a requested map change or a replaced
 * player record only raises restartPending_, because a restart would empty lists that are being
 * walked.
 */
#include "battle/BattleModule.h"

#include <algorithm>
#include <cmath>

#include "battle/ObjectPoolManager.h"
#include "core/CommonUtil.h"
#include "core/GameHooks.h"
#include "core/Logger.h"
#include "engine/widgets/Camera.h"
#include "engine/widgets/SpriteRenderer.h"
#include "masterdata/MasterManager.h"
#include "masterdata/MstWorld.h"
#include "player/PlyPlayer.h"

namespace qy {

BattleModule::BattleModule() = default;

BattleModule::~BattleModule() {
  // The scene objects belong to the scene tree and the pool; only forget them here.
  monsterArray.clear();
  bulletArray.clear();
  skillArray.clear();
  textArray.clear();
  deathEffectArray.clear();
}

// ------------------------------------------------------------ set-up and runs

void BattleMapRoot::onDestroy() {
  // The node comparison matters when a new lobby has already called Init with another root: the
  // late destruction of the old root must not drop the new fight.
  if (BattleModule::HasInstance() && BattleModule::Instance().mapTransform == node()) BattleModule::Instance().forgetScene();
}

void BattlePanelWatch::onDestroy() {
  if (BattleModule::HasInstance() && BattleModule::Instance().battlePanel == node()) BattleModule::Instance().forgetPanel();
}

void BattleModule::forgetPanel() {
  // The texts stay in textArray without a scene node until they die or the run is cleared; only
  // those sitting directly on the panel are touched.
  for (TextObject* t : textArray) {
    if (t->gameObject && t->gameObject->parent() == battlePanel) {
      t->gameObject = nullptr;
      t->uiText = nullptr;
    }
  }
  battlePanel = nullptr;
}

void BattleModule::forgetScene() {
  // Clear is not called here, since the scene nodes are already going away. Nulling gameObject
  // first keeps the recycled object from holding a node that no longer exists, and id 0 is never
  // handed out because element ids start at 1.
  auto drop = [this](auto& list, auto& recycler) {
    for (auto* o : list) {
      o->gameObject = nullptr;
      o->id = 0;
      recycler.give(o);
    }
    list.clear();
  };
  drop(monsterArray, objects_);
  drop(bulletArray, objects_);
  drop(skillArray, objects_);
  drop(textArray, texts_);
  drop(deathEffectArray, effects_);
  // With the hero gone isInit turns false, so onUpdate, changeMap and gameOver do nothing until
  // the next Init.
  battlePlayer.reset();
  map.reset();
  mapTransform = nullptr;
  battlePanel = nullptr;
  player = nullptr;
}

void BattleModule::frameInPanel() {
  if (!mapTransform || !battlePanel || !mapTransform->parent()) return;
  const Node* area = battlePanel->find("FieldArea");
  const Rect r = (area ? area : battlePanel)->rootRect();
  // Written as a negation so that a NaN size is refused too. A zero width would make the scale 0,
  // and the height below is divided by it.
  if (!(r.w > 0.f) || !(r.h > 0.f)) return;
  const float k = WorldCamera::kUnitsToCanvas;
  // Field units are scaled so that kShownWidth fills the area: an area 12.5 world units wide gives
  // 12.5 / 25 = 0.5.
  const float s = r.w / k / kShownWidth;
  RectTransform& t = mapTransform->rect();
  t.scale = {s, s};
  // Field x 0 lands on the middle of the area and field y kShownBottom on its lower edge. With
  // scale 0.5 the root sits 0.5 * 6.6 = 3.3 units above that edge.
  t.anchoredPosition = {(r.x + r.w * 0.5f) / k, r.y / k - s * kShownBottom};
  // The ground under the fight, filling the panel.
  Node* ground = mapTransform->find("Ground");
  if (!ground) {
    ground = mapTransform->createChild("Ground");
    auto* sr = ground->addComponent<SpriteRenderer>();
    sr->setSprite("Images/battle/ground");
    sr->setSortingOrder(-100);
  }
  // The area's height converted back to field units, because the ground is a child of the scaled
  // root. A height of 20 puts the ground's centre at -6.6 + 10 = 3.4.
  const float shownHeight = r.h / k / s;
  ground->rect().anchoredPosition = {0.f, kShownBottom + shownHeight * 0.5f};
  ground->getComponent<SpriteRenderer>()->setSize({kShownWidth, shownHeight});
}

void BattleModule::Init(PlayerSource source, Node* mapRoot, Node* damagePanel) {
  Logger::Log("BattleModule init");
  if (!ComponentRegistry::has("MonoObjectProperty")) ComponentRegistry::add<MonoObjectProperty>("MonoObjectProperty");
  // A second Init must clear the old fight before mapTransform and battlePanel are overwritten
  // below.
  if (battlePlayer) {
    clearAll();
    battlePlayer->Clear();
    battlePlayer.reset();
  }
  playerSource_ = std::move(source);
  player = playerSource_ ? playerSource_() : nullptr;
  // Returning here leaves battlePlayer empty, so the fight counts as not initialised, and the
  // hooks are not installed by this call.
  if (!player) {
    Logger::LogError("battle: no player record to fight with");
    return;
  }
  PlyPlayer& record = *player;
  mapTransform = mapRoot;
  battlePanel = damagePanel;
  // The watchers are added once per node, so calling Init again with the same root or panel does
  // not stack them.
  if (mapTransform && !mapTransform->getComponent<BattleMapRoot>()) mapTransform->addComponent<BattleMapRoot>();
  if (battlePanel && !battlePanel->getComponent<BattlePanelWatch>()) battlePanel->addComponent<BattlePanelWatch>();
  frameInPanel();
  monsterArray.reserve(256);
  bulletArray.reserve(256);
  skillArray.reserve(32);
  textArray.reserve(256);
  deathEffectArray.reserve(128);
  battlePlayer = std::make_unique<PlayerObject>(*this, record, mapTransform);
  choose_map_type = 1;
  initMap();
  // The player rules reach the fight through these.
  GameHooks::battleChangeMap = [](int32_t mode, int32_t id, int32_t level) {
    BattleModule::Instance().changeMap(mode, id, level);
  };
  GameHooks::battleTime = [] { return HasInstance() ? Instance().battleTime : 0.f; };
  GameHooks::battleGameOver = [] { BattleModule::Instance().gameOver(); };
  GameHooks::syncHeroSkills = [] {
    BattleModule& b = BattleModule::Instance();
    if (b.currentPlayer() && b.battlePlayer) b.battlePlayer->syncSkill();
  };
}

PlyPlayer* BattleModule::currentPlayer() {
  // Without a hero there is no fight to restart, so the stored pointer is returned without asking
  // the source.
  if (!playerSource_ || !battlePlayer) return player;
  PlyPlayer* live = playerSource_();
  if (live == player) return player;
  // Stored before any restart: gameOver calls this method again, and the equality test above then
  // ends the recursion.
  player = live;
  // A missing record pauses onUpdate. When the source answers a record again it differs from the
  // stored null and starts a new run.
  if (!live) return nullptr;
  Logger::Log("battle: the player record was replaced; a new run starts from it");
  battlePlayer->rebind(*live);
  if (inUpdate_) {
    restartPending_ = true;
  } else {
    choose_map_type = 1;
    gameOver();
  }
  return player;
}

void BattleModule::fallBackToValidMap() {
  auto& mm = MasterManager::Instance();
  const MstMap* best = nullptr;
  for (const MstMap& m : mm.getMapArray()) {
    // Nearest by id distance, ties to the lower id: with 7 chosen and maps 5 and 9 in the table,
    // both are 2 away and 5 wins.
    if (!best || std::abs(m.id - choose_map_id) < std::abs(best->id - choose_map_id) ||
        (std::abs(m.id - choose_map_id) == std::abs(best->id - choose_map_id) && m.id < best->id)) {
      best = &m;
    }
  }
  const int32_t oldId = choose_map_id, oldLevel = choose_map_level;
  if (!best) {
    Logger::LogError("battle: the map table is empty; map {0} level {1} has no monsters", oldId, oldLevel);
    return;
  }
  choose_map_id = best->id;
  // The same range initMap accepts, 1 to level_range + 1: a range of 10 allows levels 1 to 11. The
  // inner max keeps the upper bound at 1 or more, since clamp is undefined when the bounds cross.
  choose_map_level = std::clamp(choose_map_level, 1, std::max(1, best->level_range + 1));
  Logger::LogError("battle: map {0} level {1} is not in the tables; fighting map {2} level {3}", oldId, oldLevel,
                   choose_map_id, choose_map_level);
  if (player) {
    // initMap reads the map from the record for every normal run, so without this write each new
    // run would fall back again.
    player->choose_map_id = choose_map_id;
    player->choose_map_level = choose_map_level;
    RequestSave();
  }
}

void BattleModule::initMap() {
  if (!player) return;
  if (!battlePlayer) battlePlayer = std::make_unique<PlayerObject>(*this, *player, mapTransform);
  // The hero survives between runs and is only refilled here; it has to be alive before the next
  // checkMapOver, or that would end the new run at once.
  battlePlayer->reset();
  auto& mm = MasterManager::Instance();
  // The one-off fights need their record; without one the normal map is fought.
  const bool known = (choose_map_type == 2 && mm.getChallenge(choose_map_id)) ||
                     (choose_map_type == 3 && mm.getTower(choose_map_id)) ||
                     (choose_map_type == 4 && mm.getEquipLevel(choose_map_id));
  if (choose_map_type != 1 && !known) {
    Logger::LogError("battle: fight {0} of mode {1} is not in the tables; back to the map", choose_map_id,
                     choose_map_type);
    choose_map_type = 1;
  }
  switch (choose_map_type) {
    case 2: map = std::make_unique<MapChallenge>(*this, choose_map_id); break;
    case 3: map = std::make_unique<MapTower>(*this, choose_map_id); break;
    case 4: map = std::make_unique<MapEquip>(*this, choose_map_id); break;
    default: {
      // The normal map is read from the record on each start, so whatever id and level a one-off
      // fight left in the fields is overwritten.
      choose_map_type = 1;
      choose_map_id = player->choose_map_id;
      choose_map_level = player->choose_map_level;
      const MstMap* m = mm.getMap(choose_map_id);
      if (!m || choose_map_level < 1 || choose_map_level > m->level_range + 1) fallBackToValidMap();
      map = std::make_unique<MapDaily>(*this, choose_map_id, choose_map_level);
    }
  }
  battleTime = 0.f;
}

void BattleModule::changeMap(int32_t mapType, int32_t mapId, int32_t mapLevel) {
  // Stored even when the restart is delayed, so of several requests within one frame the last one
  // is fought.
  choose_map_type = mapType;
  choose_map_id = mapId;
  choose_map_level = mapLevel;
  if (!isInit()) return;
  if (inUpdate_) {
    restartPending_ = true;
    return;
  }
  gameOver();
}

// Empties the lists while the scene nodes still exist, so each object gets its Clear before it is
// handed to a spare list, where the next creation may pick it up. The hero and the map are left
// alone.
void BattleModule::clearAll() {
  for (MonsterObject* m : monsterArray) {
    m->Clear();
    m->id = 0;
    objects_.give(m);
  }
  for (BulletObject* b : bulletArray) {
    b->Clear();
    b->id = 0;
    objects_.give(b);
  }
  for (SkillObject* s : skillArray) {
    s->Clear();
    s->id = 0;
    objects_.give(s);
  }
  for (TextObject* t : textArray) {
    t->Clear();
    texts_.give(t);
  }
  for (DeathEffect* d : deathEffectArray) {
    d->Clear();
    effects_.give(d);
  }
  monsterArray.clear();
  bulletArray.clear();
  skillArray.clear();
  textArray.clear();
  deathEffectArray.clear();
}

void BattleModule::gameOver() {
  // currentPlayer is called for its effect as well: it switches to a replaced record before the
  // new run is built from it.
  if (!isInit() || !currentPlayer()) return;
  clearAll();
  battleTime = 0.f;
  initMap();
}

// ------------------------------------------------------------ the frame

void BattleModule::checkMapOver() {
  // Death is tested before victory, so a hero who falls in the same frame as the last monster gets
  // no reward.
  if (battlePlayer->isDead) {
    GameHooks::showNotice("您已死亡，请重新再来！");
    choose_map_type = 1;
    gameOver();
    return;
  }
  if (!map) return;
  // An empty field alone is no victory, since a run also starts with no monsters; refresh_all has
  // to be set as well.
  if (map->refresh_all && getMonsterCount() <= 0) {
    // The reward must come before gameOver, which replaces this map object.
    map->sendWinReward();
    choose_map_type = 1;
    gameOver();
    return;
  }
  // battleTime counts from the start of the run, not from the boss's arrival. The victory test
  // above runs first, so a boss killed just as time runs out still counts.
  if (map->hasRefreshBoss && battleTime >= kBossTime) {
    choose_map_type = 1;
    gameOver();
  }
}

template <class T>
void BattleModule::removeDead(std::vector<T*>& list) {
  // Compacts in place and keeps the order: from a, dead b, c the list becomes a, c with kept at 2.
  // The targeting queries rely on this order for their oldest-first results and ties.
  size_t kept = 0;
  for (size_t i = 0; i < list.size(); ++i) {
    T* o = list[i];
    if (o->isDead) {
      o->Clear();
      o->id = 0;
      // Monsters, projectiles and skills share one recycler, which sorts them by kind(); texts and
      // effects each have their own.
      if constexpr (std::is_base_of_v<BattleObject, T>) {
        objects_.give(o);
      } else if constexpr (std::is_same_v<T, TextObject>) {
        texts_.give(o);
      } else {
        effects_.give(o);
      }
    } else {
      list[kept++] = o;
    }
  }
  list.resize(kept);
}

void BattleModule::onUpdate(float delta) {
  if (!battlePlayer || !currentPlayer()) return;
  // The delayed restart runs before inUpdate_ is set, when no list is being walked.
  if (restartPending_) {
    restartPending_ = false;
    gameOver();
  }
  inUpdate_ = true;
  // Must precede the removals and updates: it judges the state the previous frame left, and a
  // restart here replaces the lists before anything walks them.
  checkMapOver();
  removeDead(monsterArray);
  removeDead(bulletArray);
  removeDead(skillArray);
  removeDead(textArray);
  removeDead(deathEffectArray);

  battlePlayer->onUpdate(delta);
  // Indexes with a fresh size test, because an update may create objects and grow the list, which
  // would invalidate iterators. Something appended to a list not yet finished is updated in this
  // same frame.
  for (size_t i = 0; i < monsterArray.size(); ++i) monsterArray[i]->onUpdate(delta);
  for (size_t i = 0; i < bulletArray.size(); ++i) bulletArray[i]->onUpdate(delta);
  for (size_t i = 0; i < skillArray.size(); ++i) skillArray[i]->onUpdate(delta);
  for (size_t i = 0; i < textArray.size(); ++i) textArray[i]->onUpdate(delta);
  for (size_t i = 0; i < deathEffectArray.size(); ++i) deathEffectArray[i]->onUpdate(delta);
  if (map) map->onUpdate(delta);
  // Added after the map's update, so the map sees 0 on the first frame of a run.
  battleTime += delta;
  inUpdate_ = false;
}

int32_t BattleModule::getMonsterCount() const {
  int32_t n = 0;
  // The dead stay in the list until the next removal, so the list's size would count too many.
  for (const MonsterObject* m : monsterArray) n += m->isDead ? 0 : 1;
  return n;
}

Vec2 BattleModule::panelPoint(Vec3 p) const {
  Vec2 world{p.x, p.y};
  if (mapTransform && mapTransform->parent()) world = mapTransform->localToRoot().apply(world);
  const Vec2 canvas = WorldCamera::worldToCanvas(world);
  if (!battlePanel) return canvas;
  const Rect r = battlePanel->rootRect();
  // Canvas point (300, 200) on a panel whose corner is at (100, 50) gives (200, 150).
  return {canvas.x - r.x, canvas.y - r.y};
}

// ------------------------------------------------------------ creation

std::string_view BattleModule::monsterTemplate(int32_t configId) {
  // Callers keep a view of the cached string. Entries are not erased and the map's elements do not
  // move when it grows, so the view stays valid as long as the controller lives.
  auto it = monsterPaths_.find(configId);
  if (it == monsterPaths_.end())
    it = monsterPaths_.emplace(configId, "Prefabs/Game/Monsters/Monster" + std::to_string(configId)).first;
  return it->second;
}

MonsterObject* BattleModule::createMonster(int32_t monsterId, Vec3 bornPos) {
  MonsterObject* m = acquire<MonsterObject>(objects_);
  m->setup(*this, mapTransform, bornPos, monsterId, false);
  monsterArray.push_back(m);
  return m;
}

MonsterObject* BattleModule::createBoss(int32_t monsterId, Vec3 bornPos) {
  // The boss has its own kind and therefore its own spare list; acquire casts without a check and
  // relies on each list holding a single class.
  MonsterBoss2001* m = acquire<MonsterBoss2001>(objects_);
  m->setup(*this, mapTransform, bornPos, monsterId, true);
  monsterArray.push_back(m);
  return m;
}

void BattleModule::createDamageText(Vec3 where, const BigInteger& damage, bool isCritical, bool overHero) {
  const Vec2 at = panelPoint(where);
  if (overHero) {
    auto* t = acquire<PlayerDamageTextObject>(texts_);
    t->setup(*this, at, damage, isCritical);
    textArray.push_back(t);
  } else {
    auto* t = acquire<DamageTextObject>(texts_);
    t->setup(*this, at, damage, isCritical);
    textArray.push_back(t);
  }
}

void BattleModule::createDodgeText(Vec3 where) {
  auto* t = acquire<PlayerTextObject>(texts_);
  t->setup(*this, panelPoint(where));
  textArray.push_back(t);
}

void BattleModule::createDeathEffect(Vec3 where) {
  DeathEffect* d = acquire<DeathEffect>(effects_);
  d->setup(*this, where);
  deathEffectArray.push_back(d);
}

// ------------------------------------------------------------ targeting queries

namespace {

// Exactly `distance(a, b) <= radius`, but the square root is taken only for a point near the
// rim: the squared distance (the very sum `distance` takes the root of) decides alone when it
// is more than a ten-thousandth away from the squared radius, a margin far wider than the
// rounding of either side. A radius too small, negative or not a number takes the root.
bool withinReach(Vec3 a, Vec3 b, float radius) {
  const Vec3 d = a - b;
  const float squared = d.x * d.x + d.y * d.y + d.z * d.z;
  if (radius >= 1e-15f) {
    const float r2 = radius * radius;
    // For radius 2 the squared radius is 4: sums above 4.0004 are out, sums below 3.9996 are in,
    // and only those between take the root.
    if (squared > r2 * 1.0001f) return false;
    if (squared < r2 * 0.9999f) return true;
  }
  return std::sqrt(squared) <= radius;
}

}  // namespace

void BattleModule::getEnemyArrayByRadius(Vec3 pos, int32_t team, float radius, std::vector<BattleObject*>& out) const {
  out.clear();
  if (team == Team::Player) {
    // The distance first: most monsters are out of reach, and it needs no virtual call.
    for (MonsterObject* m : monsterArray)
      if (withinReach(pos, m->pos, radius) && m->canBeTarget()) out.push_back(m);
    return;
  }
  if (battlePlayer && battlePlayer->canBeTarget() && distance(pos, battlePlayer->pos) <= radius)
    out.push_back(battlePlayer.get());
}

BattleObject* BattleModule::getRandomEnemy(int32_t team) const {
  if (team != Team::Player) {
    if (!battlePlayer || !battlePlayer->canBeTarget()) return nullptr;
    CommonUtil::Random(0, 0);  // the same draw as for a list of one
    return battlePlayer.get();
  }
  int32_t count = 0;
  for (const MonsterObject* m : monsterArray) count += m->canBeTarget() ? 1 : 0;
  if (count == 0) return nullptr;
  // Two passes avoid building a list: the first counts, the second walks down to the pick. Both
  // must use the same test, or the pick could run past the end.
  int32_t pick = CommonUtil::Random(0, count - 1);
  for (MonsterObject* m : monsterArray)
    if (m->canBeTarget() && pick-- == 0) return m;
  return nullptr;
}

BattleObject* BattleModule::getRandomEnemyByRadius(Vec3 pos, int32_t team, float radius) const {
  // The radius is ignored when the hero is the target, unlike in getEnemyArrayByRadius, which does
  // check the hero's distance.
  if (team != Team::Player) return getRandomEnemy(team);
  int32_t count = 0;
  for (const MonsterObject* m : monsterArray) count += withinReach(pos, m->pos, radius) && m->canBeTarget() ? 1 : 0;
  if (count == 0) return nullptr;
  int32_t pick = CommonUtil::Random(0, count - 1);
  for (MonsterObject* m : monsterArray)
    if (withinReach(pos, m->pos, radius) && m->canBeTarget() && pick-- == 0) return m;
  return nullptr;
}

// Nearest and farthest walk the monsters alike in creation order, keeping the running best;
// `better(d, best)` says whether distance `d` replaces it. A running best of 0 counts as none
// yet, so a monster standing on the point is replaced; ties keep the earlier monster.
template <class Better>
BattleObject* BattleModule::pickByDistance(Vec3 pos, int32_t team, float radius, Better better) const {
  // Here too the hero is returned at whatever distance, so monsters find it from anywhere on the
  // field.
  if (team != Team::Player) return battlePlayer && battlePlayer->canBeTarget() ? battlePlayer.get() : nullptr;
  BattleObject* best = nullptr;
  float bestDistance = 0.f;
  for (MonsterObject* m : monsterArray) {
    if (!withinReach(pos, m->pos, radius) || !m->canBeTarget()) continue;
    const float d = distance(pos, m->pos);
    // With monsters at distances 3, 2 and 2, the nearest search settles on the second, as the
    // third is not strictly closer.
    if (bestDistance == 0.f || better(d, bestDistance)) {
      best = m;
      bestDistance = d;
    }
  }
  return best;
}

BattleObject* BattleModule::getNearestEnemyByRadius(Vec3 pos, int32_t team, float radius) const {
  return pickByDistance(pos, team, radius, [](float d, float best) { return d < best; });
}

BattleObject* BattleModule::getFarthestEnemyByRadius(Vec3 pos, int32_t team, float radius) const {
  return pickByDistance(pos, team, radius, [](float d, float best) { return d > best; });
}

}  // namespace qy
