// One frame of battle logic, headless, with 10, 100 and 1000 live monsters around the hero and
// every weapon and area skill firing: the controller's removal, the hero and its six weapons,
// the monsters walking and shooting, projectiles, skills, damage numbers and death effects.
// Monsters and hero cannot die, so the fight stays in its steady state. Allocations are
// counted by replacing the global operator new: after the warm-up (pools and lists grown) a
// frame should make none. Goals: 0.5 ms a frame at 100 monsters, and 1000 monsters at most ten
// times the cost of 100 (pooled objects change parent and order at a cost that does not grow
// with their number).
#include <benchmark/benchmark.h>

#include "AllocationCounter.h"
#include "battle/BattleModule.h"
#include "core/CommonUtil.h"
#include "core/GameHooks.h"
#include "engine/Engine.h"
#include "engine/widgets/Widgets.h"
#include "masterdata/MasterManager.h"
#include "player/PlyPlayer.h"

namespace qy {
namespace {

constexpr float kFrame = 1.f / 60.f;

struct Fight {
  std::unique_ptr<PlyPlayer> player;
  bool ok = false;

  explicit Fight(int monsters) {
    registerEngineWidgets();
    GameHooks::showNotice = [](const std::string&) {};
    GameHooks::showGainNotice = [](int32_t, const BigInteger&) {};
    if (!MasterManager::Instance().loaded()) MasterManager::Instance().Init();
    if (!MasterManager::Instance().loaded()) return;
    CommonUtil::SetRandomSeed(1);
    player = PlyPlayer::Create();
    // Every weapon slot and every area skill owned.
    for (int32_t id : {301001, 301002, 301003, 301004, 301005, 301006, 11001, 11002, 11003, 11004}) {
      PlySkill s = PlySkill::Create(id);
      s.level = 1;
      player->skill_array.insert_or_assign(id, s);
    }
    player->refreshRoleSkills();
    Node* map = Engine::instance().createRoot("LobbyScene")->createChild("Map");
    Node* panel = Engine::instance().createRoot("UIRoot")->createChild("DamagePanel");
    panel->rect().sizeDelta = {1080.f, 300.f};
    BattleModule& b = BattleModule::Instance();
    b.Init([this] { return player.get(); }, map, panel);
    b.map->wave_refresh_interval = 1e9f;  // only the monsters placed below
    for (int i = 0; i < monsters; ++i) {
      // A ring of monsters within every weapon's reach; they close in and shoot.
      const float a = 6.2831853f * static_cast<float>(i) / static_cast<float>(monsters);
      const float r = 2.5f + static_cast<float>(i % 5) * 0.8f;
      MonsterObject* m = b.createMonster(1001 + i % 3, b.battlePlayer->pos + Vec3{r * std::cos(a), r * std::sin(a), 0.f});
      m->health_point = m->max_health_point = BigInteger::pow10(15);  // large, yet held inline
    }
    b.battlePlayer->health_point = b.battlePlayer->max_health_point = BigInteger::pow10(15);
    for (int i = 0; i < 36000; ++i) b.onUpdate(kFrame);  // warm-up: ten minutes of fight
    ok = b.getMonsterCount() == monsters;
  }
  ~Fight() {
    Engine::reset();
    BattleModule::Release();
  }
};

void BM_BattleFrame(benchmark::State& state) {
  Fight fight(static_cast<int>(state.range(0)));
  if (!fight.ok) {
    state.SkipWithError("the fight could not be set up from the shipped tables");
    return;
  }
  BattleModule& b = BattleModule::Instance();
  long long frames = 0;
  size_t objects = 0;
  const long long before = bench::allocations();
  for (auto _ : state) {
    b.onUpdate(kFrame);
    objects += b.bulletArray.size() + b.skillArray.size() + b.textArray.size() + b.deathEffectArray.size();
    ++frames;
  }
  const long long allocations = bench::allocations() - before;
  state.counters["allocs_per_frame"] = static_cast<double>(allocations) / static_cast<double>(frames);
  state.counters["allocs_total"] = static_cast<double>(allocations);
  state.counters["short_lived_objects"] = static_cast<double>(objects) / static_cast<double>(frames);
}
BENCHMARK(BM_BattleFrame)->Arg(10)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace qy
