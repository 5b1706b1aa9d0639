// Two and four qingyun-server processes on one PostgreSQL behind HAProxy, as deploy/ runs
// them: a session made on one process is good on every other, a gift code's uses are counted
// once across all, and the rate limits hold as on one process because the proxy sends each
// client address to one process (deploy/CAPACITY.md: limits are kept per process).
#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <map>
#include <mutex>
#include <thread>

#include "ServerWorld.h"

extern char** environ;

namespace qy {
namespace {

using namespace std::chrono_literals;

int freePort() {
  int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
  socklen_t n = sizeof a;
  ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &n);
  ::close(fd);
  return ntohs(a.sin_port);
}

std::string haproxyBinary() {
  for (const char* p : {"/usr/sbin/haproxy", "/usr/bin/haproxy"})
    if (::access(p, X_OK) == 0) return p;
  return "";
}

// HAProxy in the foreground with the configuration deploy/ ships, its servers filled in.
class Proxy {
 public:
  Proxy(const std::string& dir, const std::vector<int>& backends) : port_(freePort()) {
    std::ifstream in(std::string(QY_SOURCE_ASSETS) + "/../deploy/haproxy.cfg");
    std::string cfg((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The shipped file's public address and server list stand for these.
    auto replace = [&](const std::string& from, const std::string& to) {
      size_t at = cfg.find(from);
      if (at != std::string::npos) cfg.replace(at, from.size(), to);
      return at != std::string::npos;
    };
    ok_ = replace("bind :80", "bind 127.0.0.1:" + std::to_string(port_));
    std::string servers;
    for (size_t i = 0; i < backends.size(); ++i)
      servers += "    server game" + std::to_string(i + 1) + " 127.0.0.1:" + std::to_string(backends[i]) + "\n";
    ok_ = ok_ && replace("    server game1 127.0.0.1:8765 check\n", servers);
    replace("    log /dev/log local0\n", "");
    replace("maxconn 20000", "maxconn 1000");
    const std::string path = dir + "/haproxy.cfg";
    std::ofstream(path) << cfg;
    std::vector<std::string> args = {haproxyBinary(), "-db", "-f", path};
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    if (posix_spawn(&pid_, argv[0], nullptr, nullptr, argv.data(), environ) != 0) pid_ = -1;
    for (int i = 0; i < 200 && pid_ > 0; ++i) {
      int fd = ::socket(AF_INET, SOCK_STREAM, 0);
      sockaddr_in a{};
      a.sin_family = AF_INET;
      a.sin_port = htons(static_cast<uint16_t>(port_));
      a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
      bool up = ::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
      ::close(fd);
      if (up) break;
      std::this_thread::sleep_for(20ms);
    }
  }
  ~Proxy() {
    if (pid_ > 0) {
      ::kill(pid_, SIGTERM);
      waitpid(pid_, nullptr, 0);
    }
  }
  bool ok() const { return ok_ && pid_ > 0; }
  int port() const { return port_; }

 private:
  int port_;
  pid_t pid_ = -1;
  bool ok_ = false;
};

int codeOf(const test::HttpResult& r) {
  rapidjson::Document d;
  d.Parse(r.body.c_str());
  return d.IsObject() && d.HasMember("code") && d["code"].IsInt() ? d["code"].GetInt() : -1;
}

class ProcessesTest : public ::testing::TestWithParam<int> {};

TEST_P(ProcessesTest, SessionsGiftCodesAndRateLimitsHoldAcrossProcessesBehindTheProxy) {
  if (haproxyBinary().empty()) GTEST_FAIL() << "haproxy is not installed (scripts/setup installs it)";
  test::TestDatabase db(test::Engine::Postgres);
  if (!db.ready()) return;
  const int n = GetParam();
  std::vector<std::unique_ptr<test::ServerProcess>> servers;
  std::vector<int> ports;
  for (int i = 0; i < n; ++i) {
    servers.push_back(std::make_unique<test::ServerProcess>(
        db.url(), std::vector<std::string>{"--trusted-proxy", "127.0.0.1", "--rate-address", "0", "--rate-account", "1"}));
    ASSERT_GT(servers.back()->port(), 0);
    ports.push_back(servers.back()->port());
  }
  test::TempDir dir;
  Proxy proxy(dir.path(), ports);
  ASSERT_TRUE(proxy.ok());
  // Direct clients of each process, and one through the proxy (the same storage behind all).
  auto at = [&](int port) { return test::Client(port); };

  // A session made through the proxy is good on every process.
  const std::string token = at(proxy.port()).login("traveller");
  ASSERT_FALSE(token.empty());
  for (int port : ports) EXPECT_EQ(at(port).get("api/statistic/getAdInfo/", {{"token", token}}).status, 200) << port;

  // Thirty players on all processes at once redeem a code of ten uses: ten rewards in all.
  std::vector<std::string> tokens;
  for (int i = 0; i < 30; ++i) tokens.push_back(at(ports[static_cast<size_t>(i % n)]).login('p' + std::to_string(i)));
  {
    server::Store store(db.url());
    ASSERT_TRUE(store.addCode("TEN", R"([{"type":1,"model_id":6001,"count":1}])", 10, std::nullopt));
  }
  std::mutex mutex;
  std::map<int, int> outcomes;
  std::vector<std::thread> threads;
  for (int i = 0; i < 30; ++i)
    threads.emplace_back([&, i] {
      auto r = at(ports[static_cast<size_t>(i % n)])
                   .get("api/statistic/activecode/", {{"token", tokens[static_cast<size_t>(i)]}, {"active_code", "TEN"}});
      std::lock_guard lock(mutex);
      ++outcomes[codeOf(r)];
    });
  for (auto& t : threads) t.join();
  EXPECT_EQ(outcomes, (std::map<int, int>{{0, 10}, {5, 20}}));

  // An account's rate limit (a burst of 10 at 1 a second) holds through the proxy as it does
  // on one process: the proxy keeps a client's address, and so its account, on one process.
  // (Sent round the processes instead, 16 calls would pass unseen.) The traveller spent one
  // call on each process above.
  int ok = 0, limited = 0;
  for (int i = 0; i < 16; ++i) {
    int s = at(proxy.port()).get("api/statistic/getAdInfo/", {{"token", token}}).status;
    (s == 200 ? ok : limited)++;
  }
  EXPECT_GE(ok, 9);
  EXPECT_LE(ok, 10);  // a call may refill while the burst runs
  EXPECT_EQ(ok + limited, 16);
}

INSTANTIATE_TEST_SUITE_P(Processes, ProcessesTest, ::testing::Values(2, 4),
                         [](const auto& info) { return std::to_string(info.param) + "Processes"; });

}  // namespace
}  // namespace qy
