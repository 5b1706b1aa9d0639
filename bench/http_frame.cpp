// The cost of one frame while a game-server call hangs (the server took the connection and
// never answers), against a frame with the transport idle and against one bare poll of the
// web request. Goal: the hanging call adds only the cost of a non-blocking poll, microseconds,
// never a wait on the network; the frame stays far inside its 33 ms budget.
#include <benchmark/benchmark.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <stdexcept>
#include <string>

#include "engine/Engine.h"
#include "engine/Http.h"
#include "net/SimpleHttp.h"

namespace {

using namespace qy;
using namespace std::chrono_literals;

// A loopback port that accepts connections (the kernel completes the handshake) but never
// reads or answers: a request to it waits until its time-out.
class SilentServer {
 public:
  SilentServer() {
    fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof addr;
    if (fd_ < 0 || ::bind(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || ::listen(fd_, 16) != 0 ||
        ::getsockname(fd_, reinterpret_cast<sockaddr*>(&addr), &len) != 0) {
      throw std::runtime_error("silent server: cannot listen on 127.0.0.1");
    }
    url_ = "http://127.0.0.1:" + std::to_string(ntohs(addr.sin_port)) + "/api/statistic/gettime/";
  }
  ~SilentServer() { ::close(fd_); }
  const std::string& url() const { return url_; }

 private:
  int fd_ = -1;
  std::string url_;
};

constexpr float kFrame = 1.f / 30.f;

void BM_FrameTransportIdle(benchmark::State& state) {
  Engine::reset();
  SimpleHttp::Instance().Startup();
  for (auto _ : state) Engine::instance().frame(kFrame);
  Engine::reset();
}
BENCHMARK(BM_FrameTransportIdle);

void BM_FrameWhileACallHangs(benchmark::State& state) {
  Engine::reset();
  SilentServer server;
  bool finished = false;
  SimpleHttp::HttpGet(server.url(), FormData{{"token", "bench"}}, [&](WebRequest*) { finished = true; }, 1h);
  // Let the connection and the request go out first, so the loop measures the waiting state.
  for (int i = 0; i < 50; ++i) Engine::instance().frame(kFrame);
  for (auto _ : state) Engine::instance().frame(kFrame);
  if (finished || !SimpleHttp::Instance().busy()) state.SkipWithError("the call did not stay in flight");
  Engine::reset();
}
BENCHMARK(BM_FrameWhileACallHangs);

void BM_PollOfAHangingRequest(benchmark::State& state) {
  SilentServer server;
  WebRequest request(WebRequest::Method::Get, server.url(), "", 1h);
  request.send();
  for (int i = 0; i < 50; ++i) request.poll();
  for (auto _ : state) benchmark::DoNotOptimize(request.poll());
  if (request.isDone()) state.SkipWithError(("the request ended: " + request.error()).c_str());
}
BENCHMARK(BM_PollOfAHangingRequest);

}  // namespace
