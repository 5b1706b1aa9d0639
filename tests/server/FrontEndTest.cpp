// What a client may do to the server's HTTP face, tried as an attacker would: send slowly,
// send endless headers, open many connections. The server drops such clients and goes on
// answering everyone else at once.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <thread>

#include "ServerWorld.h"
#include "engine/Log.h"

namespace qy {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// A raw TCP client of the server, for what no well-behaved HTTP client sends.
class Raw {
 public:
  explicit Raw(int port) {
    fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(static_cast<uint16_t>(port));
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    connected_ = ::connect(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0;
  }
  ~Raw() { ::close(fd_); }
  bool connected() const { return connected_; }
  // False once the server has closed the connection.
  bool send(const std::string& text) { return ::send(fd_, text.data(), text.size(), MSG_NOSIGNAL) == ssize_t(text.size()); }
  // What arrives within `wait`, until the server closes or `wait` passes; `closed` tells which.
  std::string receive(std::chrono::milliseconds wait, bool* closed = nullptr) {
    std::string got;
    auto until = Clock::now() + wait;
    if (closed) *closed = false;
    while (Clock::now() < until) {
      pollfd p{fd_, POLLIN, 0};
      int left = static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(until - Clock::now()).count());
      if (::poll(&p, 1, std::max(left, 1)) <= 0) continue;
      char buf[4096];
      ssize_t n = ::recv(fd_, buf, sizeof buf, 0);
      if (n <= 0) {
        if (closed) *closed = true;
        break;
      }
      got.append(buf, static_cast<size_t>(n));
      if (!closed && got.find("\r\n\r\n") != std::string::npos) break;
    }
    return got;
  }

 private:
  int fd_ = -1;
  bool connected_ = false;
};

const std::string kTime = "GET /gameapi/app/morvenda/api/statistic/gettime/?token=x HTTP/1.1\r\nHost: 127.0.0.1\r\n";

// How long the server takes to answer a well-behaved call now.
std::chrono::milliseconds timeCall(const test::RunningServer& server) {
  auto t = Clock::now();
  EXPECT_EQ(server.get("api/statistic/gettime/", {{"token", "x"}}).status, 200);
  return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - t);
}

TEST(FrontEnd, ClientsTricklingTheirHeadersAreDroppedAtTheRequestDeadlineWhileOthersAreServed) {
  test::TestDatabase db(test::Engine::Sqlite);
  server::HttpLimits limits;
  limits.requestSeconds = 1;
  limits.perAddress = 0;
  test::RunningServer server(db.url(), test::RunningServer::quiet(), limits);
  log::setCapture(true);
  log::clearCaptured();
  // Forty clients each send a header line every 300 ms: every read is quick, the request
  // never ends.
  std::vector<std::unique_ptr<Raw>> slow;
  for (int i = 0; i < 40; ++i) {
    slow.push_back(std::make_unique<Raw>(server.port()));
    ASSERT_TRUE(slow.back()->send(kTime));
  }
  auto started = Clock::now();
  std::vector<bool> dropped(slow.size(), false);
  while (Clock::now() - started < 2500ms) {
    for (size_t i = 0; i < slow.size(); ++i)
      if (!dropped[i] && !slow[i]->send("X-Slow: " + std::to_string(i) + "\r\n")) dropped[i] = true;
    EXPECT_LT(timeCall(server), 500ms);  // the game's time call is never kept waiting
    std::this_thread::sleep_for(300ms);
  }
  // Within the deadline and a little: each was cut off, with no answer or an error one.
  for (size_t i = 0; i < slow.size(); ++i) {
    bool closed = false;
    std::string got = slow[i]->receive(1000ms, &closed);
    EXPECT_TRUE(closed || dropped[i]) << i;
    EXPECT_EQ(got.find("HTTP/1.1 200"), std::string::npos) << got;
  }
  // Each cut-off request leaves its line; the quick time calls beside them leave none.
  const std::string lines = log::captured();
  EXPECT_EQ(std::count(lines.begin(), lines.end(), '\n'), 40) << lines;
  size_t cutOff = 0;
  for (size_t at = 0; (at = lines.find("cut off: the request was not whole within 1 s", at)) != std::string::npos; ++at)
    ++cutOff;
  EXPECT_EQ(cutOff, 40u) << lines;
  EXPECT_EQ(lines.find("X-Slow"), std::string::npos) << lines;
  // A client that connects and sends nothing is let go at the same deadline, begun no
  // request and leaves no line.
  log::clearCaptured();
  Raw silent(server.port());
  bool closed = false;
  silent.receive(2500ms, &closed);
  EXPECT_TRUE(closed);
  EXPECT_EQ(log::captured(), "");
  log::setCapture(false);
}

TEST(FrontEnd, AFloodOfHeadersIsRefusedAtTheCapAndTheConnectionClosed) {
  test::TestDatabase db(test::Engine::Sqlite);
  test::RunningServer server(db.url());
  struct Case {
    const char* what;
    std::string headers;
    const char* status;
  } cases[] = {
      // 78 MB of short headers once took the old server to 734 MB; here the first 8 KiB decide.
      {"a megabyte of short headers", std::string(), "HTTP/1.1 431"},
      {"65 headers within the byte cap", std::string(), "HTTP/1.1 431"},
      {"a request line past the cap", std::string(), "HTTP/1.1 414"},
      {"64 headers", std::string(), "HTTP/1.1 200"},
  };
  for (int i = 0; i < 100000; ++i) cases[0].headers += "X-A: b\r\n";
  for (int i = 0; i < 64; ++i) cases[1].headers += "X-" + std::to_string(i) + ": b\r\n";
  for (int i = 0; i < 63; ++i) cases[3].headers += "X-" + std::to_string(i) + ": b\r\n";
  for (Case& c : cases) {
    SCOPED_TRACE(c.what);
    Raw raw(server.port());
    std::string request = kTime;
    if (std::string(c.what) == "a request line past the cap")
      request = "GET /gameapi/app/morvenda/api/statistic/gettime/?token=" + std::string(9000, 'x') + " HTTP/1.1\r\n";
    raw.send(request);
    // Sent in pieces, as a flood would come; the server may close before the end.
    for (size_t at = 0; at < c.headers.size(); at += 65536) raw.send(c.headers.substr(at, 65536));
    raw.send("\r\n");
    std::string got = raw.receive(3000ms);
    EXPECT_EQ(got.substr(0, 12), c.status) << got.substr(0, 200);
  }
  EXPECT_LT(timeCall(server), 500ms);
}

TEST(FrontEnd, OneAddressHoldsAtMostItsShareOfConnections) {
  test::TestDatabase db(test::Engine::Sqlite);
  server::HttpLimits limits;
  limits.perAddress = 4;
  test::RunningServer server(db.url(), test::RunningServer::quiet(), limits);
  std::vector<std::unique_ptr<Raw>> held;
  for (int i = 0; i < 4; ++i) held.push_back(std::make_unique<Raw>(server.port()));
  // The fifth is closed at once, without an answer.
  Raw fifth(server.port());
  bool closed = false;
  fifth.receive(1000ms, &closed);
  EXPECT_TRUE(closed);
  // The four held ones are served, again and again on one connection (keep-alive).
  for (int round = 0; round < 3; ++round)
    for (auto& h : held) {
      ASSERT_TRUE(h->send(kTime + "\r\n"));
      EXPECT_EQ(h->receive(2000ms).substr(0, 12), "HTTP/1.1 200");
    }
  // One let go makes room for another.
  held.pop_back();
  for (int i = 0; i < 50 && server.http().connections() > 3; ++i) std::this_thread::sleep_for(10ms);
  Raw next(server.port());
  ASSERT_TRUE(next.send(kTime + "\r\n"));
  EXPECT_EQ(next.receive(2000ms).substr(0, 12), "HTTP/1.1 200");
}

}  // namespace
}  // namespace qy
