// A lobby frame of the whole game, headless and drawn by the offscreen renderer, with the mail
// view open over 0, 4 and 200 mails, with the achievements open (48 rows) and, for the cost of
// any pop-up, the settings; against the lobby alone. A game server of the bench's own
// (cpp-httplib on loopback) answers the mail list. Goal: 200 mails cost a frame what the four
// that fit the view cost, since the rows out of sight are skipped by the renderer's walk, and
// the view itself no more than another pop-up. BM_OpenMail: opening the mail view and its
// first frame, over 200 mails of a short text and of the longest text the server takes (each
// row cut to what it shows), against 4 short ones; the goal is no hitch a player sees (well
// under 100 ms).
#include <benchmark/benchmark.h>
#include <httplib.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <thread>

#include "GameHost.h"
#include "GameSetup.h"
#include "ScriptDriver.h"
#include "engine/Device.h"
#include "engine/Engine.h"
#include "engine/Settings.h"
#include "engine/render/Renderer.h"
#include "ui/UIManager.h"

namespace qy {
namespace {

std::string mailList(int count, bool longTexts = false) {
  std::string text = "服务器维护补偿，感谢道友的耐心等待。";
  if (longTexts) {
    text.clear();
    while (text.size() + 3 <= 2000) text += "修";  // 2000 bytes, the longest a mail may be
  }
  std::string out = R"({"code":0,"time":1,"mails":[)";
  for (int id = count; id >= 1; --id) {
    if (id != count) out += ',';
    out += R"({"id":)" + std::to_string(id) + R"(,"title":"补偿邮件)" + std::to_string(id) + R"(","text":")" + text +
           R"(","reward":"[{\"type\":1,\"model_id\":6000,\"count\":100}]",)"
           R"("time":1800000000,"expires":0,"claimed":0})";
  }
  return out + "]}";
}

class Lobby {
 public:
  explicit Lobby(int mails, bool longTexts = false) : dir_(std::filesystem::temp_directory_path() / ("qingyun-bench-mail-" + std::to_string(::getpid()))) {
    std::filesystem::create_directories(dir_);
    const std::string body = mailList(mails, longTexts);
    server_.Post("/gameapi/app/morvenda/api/mail/list/",
                 [body](const httplib::Request&, httplib::Response& res) { res.set_content(body, "application/json"); });
    port_ = server_.bind_to_any_port("127.0.0.1");
    thread_ = std::thread([this] { server_.listen_after_bind(); });
    Device::setDataDir(dir_.string());
    loadSettings(dir_.string());
    Settings::instance().overrideForRun("server_url", "http://127.0.0.1:" + std::to_string(port_) + "/");
    registerGame();
    Engine::instance().loadScene(0);
    run("wait 1\nclick UIStart ContentRoot/StartGameBtn\nwait 2\nclick UIOffline ContentRoot/ConfirmBtn\nwait 1\n");
    renderer_ = Renderer::createOffscreen(540, 960);
  }
  ~Lobby() {
    renderer_.reset();
    releaseGame();
    server_.stop();
    if (thread_.joinable()) thread_.join();
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }
  bool run(const std::string& script) {
    std::istringstream in(script);
    std::ostringstream out, err;
    return runScript(in, host_, out, err) == 0;
  }
  void frame() {
    host_.advance(host_.frameTime());
    renderer_->drawFrame();
  }

 private:
  std::filesystem::path dir_;
  httplib::Server server_;
  int port_ = 0;
  std::thread thread_;
  GameHost host_;
  std::unique_ptr<Renderer> renderer_;
};

// range(0): 0 the lobby alone, 1 the mail view, 2 the achievements, 3 the settings; range(1):
// mails listed.
void BM_LobbyFrame(benchmark::State& state) {
  Lobby lobby(static_cast<int>(state.range(1)));
  if (state.range(0) == 1) lobby.run("click UILobby ContentRoot/TopPanel/OpenMailBtn\nwait 1\n");
  if (state.range(0) == 2) lobby.run("click UILobby ContentRoot/TopPanel/OpenAchievementBtn\nwait 1\n");
  if (state.range(0) == 3) lobby.run("click UILobby ContentRoot/TopPanel/OpenSettingBtn\nwait 1\n");
  for (int i = 0; i < 30; ++i) lobby.frame();  // settled: templates and text pictures made
  for (auto _ : state) lobby.frame();
}
BENCHMARK(BM_LobbyFrame)
    ->ArgNames({"view", "mails"})
    ->Args({0, 200})
    ->Args({1, 0})
    ->Args({1, 4})
    ->Args({1, 200})
    ->Args({2, 0})
    ->Args({3, 0})
    ->Unit(benchmark::kMicrosecond);

// range(0): mails listed; range(1): 1 for texts of the longest length.
void BM_OpenMail(benchmark::State& state) {
  Lobby lobby(static_cast<int>(state.range(0)), state.range(1) != 0);
  lobby.run("click UILobby ContentRoot/TopPanel/OpenMailBtn\nwait 1\nclick UIMail ContentRoot/CloseBtn\nwait 1\n");
  for (auto _ : state) {
    lobby.run("click UILobby ContentRoot/TopPanel/OpenMailBtn\n");
    lobby.frame();
    state.PauseTiming();
    lobby.run("wait 0.5\nclick UIMail ContentRoot/CloseBtn\nwait 0.5\n");
    state.ResumeTiming();
  }
}
BENCHMARK(BM_OpenMail)->ArgNames({"mails", "long"})->Args({4, 0})->Args({200, 0})->Args({200, 1})->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace qy
