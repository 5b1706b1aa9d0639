#pragma once
// The whole game in the test's process against a game server on loopback, driven by scripts:
// the fixture shared by the whole-game tests. boot() runs the start-up up to the start view;
// run() plays script lines and fails the test with the driver's message when a line fails.
#include <gtest/gtest.h>

#include <ctime>
#include <sstream>
#include <stdexcept>
#include <string>

#include "GameHost.h"
#include "GameSetup.h"
#include "ScriptDriver.h"
#include "channel/AdvertService.h"
#include "channel/ChannelManager.h"
#include "core/GameConst.h"
#include "engine/Device.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/Messenger.h"
#include "engine/Settings.h"
#include "engine/Template.h"
#include "engine/widgets/Text.h"
#include "game/GameModule.h"
#include "game/PlayerModule.h"
#include "net/HttpModule.h"
#include "persistence/DataManager.h"
#include "screens/UINoticeView.h"
#include "support/LoopbackServer.h"
#include "support/TempDir.h"
#include "ui/NoticeManager.h"
#include "ui/UIBaseView.h"
#include "ui/UIManager.h"

namespace qy::test {

// The live player as print-player shows it: its compact save JSON.
std::string printedPlayer();

class GameFixture : public ::testing::Test {
 protected:
  static constexpr const char* kApi = "gameapi/app/morvenda/";

  void SetUp() override {
    // A remembered password goes to the test's folder, never to the desktop's own keyring.
    unsetenv("DBUS_SESSION_BUS_ADDRESS");
    log::setCapture(true);
    log::clearCaptured();
    server.reply(api("api/app_version/checkgame/"), 200,
                 R"({"code":0,"app_version":"5","tap_game_id":"1","tap_game_url":"https://example.test/game"})");
    // The server's clock agrees with the device's, so no day changes during a test.
    server.reply(api("api/statistic/gettime/"), 200, R"({"time":)" + std::to_string(now) + "}");
    server.reply(api("api/statistic/getAdInfo/"), 200, R"({"code":0,"uid":"7"})");
    setGameInfo(0);
  }
  void TearDown() override {
    releaseGame();
    log::setCapture(false);
    log::clearCaptured();
  }
  static std::string api(const std::string& path) { return std::string(kApi) + path; }
  void setGameInfo(int gm, int qq = 0, const std::string& extra = "") {
    server.reply(api("api/statistic/gameinfo/"), 200,
                 R"({"open_ad":1,"is_gm":)" + std::to_string(gm) + R"(,"qq_state":)" + std::to_string(qq) +
                     R"(,"tapad_percent":0,"server_time":)" + std::to_string(now) + extra + "}");
  }
  void boot() {
    Device::setDataDir(dir.path());
    loadSettings(dir.path());
    Settings::instance().overrideForRun("server_url", server.baseUrl());
    registerGame();
    Engine::instance().loadScene(0);
  }
  // Boots, presses start and closes the offline report: the lobby with the character screen.
  void bootToLobby() {
    boot();
    run("wait 1\nclick UIStart ContentRoot/StartGameBtn\nwait 2\nexpect-open UILobby\n"
        "click UIOffline ContentRoot/ConfirmBtn\nwait 0.1\n");
  }
  // Runs script lines; the test fails with the driver's message when a line fails.
  std::string run(const std::string& script) {
    host.printPlayer = printedPlayer;
    host.writePendingSave = [] {};
    std::istringstream in(script);
    std::ostringstream out, err;
    int code = runScript(in, host, out, err);
    EXPECT_EQ(code, 0) << err.str();
    return out.str();
  }
  PlyPlayer& player() { return *DataManager::Instance().player; }
  // The open view `name` as a V. A view that is not open (or not a V) fails the test there
  // and then, with its name, instead of handing back a pointer that crashes the run.
  template <class V>
  V* view(const std::string& name) {
    if (V* v = findView<V>(name)) return v;
    throw std::runtime_error("the view " + name + " is not open" +
                             (UIManager::Instance().getUIView(name) ? " as the class the test expects" : ""));
  }
  // The same, or null when it is not open: for a test that asks whether it is.
  template <class V>
  V* findView(const std::string& name) {
    return dynamic_cast<V*>(UIManager::Instance().getUIView(name));
  }
  // The node at `path` under the open view `name` (null when either is missing).
  Node* widget(const std::string& name, const std::string& path) {
    UIBaseView* v = UIManager::Instance().getUIView(name);
    return v ? v->node()->find(path) : nullptr;
  }
  std::string textOf(const std::string& name, const std::string& path) {
    Node* n = widget(name, path);
    Text* t = n ? n->getComponent<Text>() : nullptr;
    return t ? t->text() : "<no text>";
  }
  bool activeOf(const std::string& name, const std::string& path) {
    Node* n = widget(name, path);
    return n && n->activeInHierarchy();
  }
  // Requests the server received on `path` (under the game's API root).
  size_t requestsTo(const std::string& path) const {
    size_t n = 0;
    for (auto& r : server.requests()) n += r.path == '/' + api(path);
    return n;
  }
  // Whether `message` reached the notice queue, waiting or already handed to the view.
  static bool noticeShown(const std::string& message) {
    for (auto& m : NoticeManager::Instance().noticeArray)
      if (m == message) return true;
    if (auto* v = dynamic_cast<UINoticeView*>(UIManager::Instance().getUIView("UINotice"))) {
      for (Node* n : v->noticeList)
        if (Text* t = n->getComponentInChildren<Text>(); t && t->text() == message) return true;
    }
    return false;
  }
  static bool logged(const std::string& text) { return log::captured().find(text) != std::string::npos; }

  const long long now = static_cast<long long>(std::time(nullptr));
  TempDir dir;
  LoopbackServer server;
  // The program's own headless host: frames wait for the loopback server's replies.
  GameHost host;
};

}  // namespace qy::test
