#pragma once
// A battle on the shipped tables and templates: a fresh player record, the battlefield root
// under a scene root, a damage panel on the UI root, the controller set up on them and a
// seeded random source. Notices are recorded; log lines are captured.
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "battle/BattleModule.h"
#include "battle/ObjectPoolManager.h"
#include "core/CommonUtil.h"
#include "core/GameHooks.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/Messenger.h"
#include "engine/Resources.h"
#include "engine/Template.h"
#include "engine/widgets/Widgets.h"
#include "masterdata/MasterManager.h"
#include "player/PlyPlayer.h"

namespace qy::test {

class BattleWorld : public ::testing::Test {
 protected:
  void SetUp() override {
    registerEngineWidgets();
    log::setCapture(true);
    log::clearCaptured();
    Messenger::Reset();
    CommonUtil::SetRandomSeed(11);
    savedNotice_ = GameHooks::showNotice;
    savedGain_ = GameHooks::showGainNotice;
    GameHooks::showNotice = [this](const std::string& t) { notices.push_back(t); };
    GameHooks::showGainNotice = [](int32_t, const BigInteger&) {};
  }
  void TearDown() override {
    Engine::reset();
    BattleModule::Release();
    MasterManager::Release();
    Messenger::Reset();
    Template::clearCache();
    GameHooks::showNotice = savedNotice_;
    GameHooks::showGainNotice = savedGain_;
    log::setCapture(false);
  }

  // Loads the shipped tables, `patch` changing the text of any file first.
  void loadTables(const std::function<void(std::string_view path, std::string& text)>& patch = nullptr) {
    MasterManager::Release();
    ASSERT_TRUE(MasterManager::Instance().Load([&](std::string_view path) -> std::optional<std::string> {
      auto text = Resources::loadText(path);
      if (text && patch) patch(path, *text);
      return text;
    })) << MasterManager::Instance().error();
  }

  // Tables, a fresh player (changed by `prepare` first) and the controller on a new field.
  void start(const std::function<void(PlyPlayer&)>& prepare = nullptr) {
    if (!MasterManager::Instance().loaded()) loadTables();
    player = PlyPlayer::Create();
    if (prepare) prepare(*player);
    Node* root = Engine::instance().createRoot("LobbyScene");
    map = root->createChild("Map");
    Node* ui = Engine::instance().createRoot("UIRoot");
    panel = ui->createChild("DamagePanel");
    panel->rect().sizeDelta = {1080.f, 300.f};
    panel->rect().anchoredPosition = {0.f, 710.f};
    battle().Init([this] { return player.get(); }, map, panel);
  }

  static BattleModule& battle() { return BattleModule::Instance(); }
  PlayerObject& hero() { return *battle().battlePlayer; }

  // Frames of 1/30 s for `seconds` of battle time, stopping early when `until` holds.
  void run(float seconds, const std::function<bool()>& until = nullptr) {
    const int frames = static_cast<int>(seconds * 30.f + 0.5f);
    for (int i = 0; i < frames; ++i) {
      battle().onUpdate(1.f / 30.f);
      if (until && until()) return;
    }
  }

  // A monster of config 1001 at `where` with `hp` hit points, created now.
  MonsterObject* monsterAt(Vec3 where, BigInteger hp = 10) {
    MonsterObject* m = battle().createMonster(1001, where);
    m->health_point = hp;
    m->max_health_point = hp;
    return m;
  }

  // A player who owns only the weapon of one slot (0: none).
  static void onlySlot(PlyPlayer& p, int slot) {
    p.skill_array.clear();
    if (slot > 0) {
      PlySkill s = PlySkill::Create(301000 + slot);
      s.level = 1;
      p.skill_array.insert_or_assign(s.id, s);
    }
    p.refreshRoleSkills();
  }

  std::unique_ptr<PlyPlayer> player;
  Node* map = nullptr;
  Node* panel = nullptr;
  std::vector<std::string> notices;

 private:
  std::function<void(const std::string&)> savedNotice_;
  std::function<void(int32_t, const BigInteger&)> savedGain_;
};

}  // namespace qy::test
