// Simulated players against a game server, at the game's own cadence: each logs in once on a
// keep-alive connection of its own, then asks the server time every 30 seconds and sends its
// rank report every 30 seconds (15 s apart), as the running game does. Prints how many calls
// failed (an error status, a dropped connection, no answer within the game's 10 s) and the
// latency of the calls after the ramp-up, as percentiles.
//
//   qy_players --port N[,N...] [--host 127.0.0.1] [--players 10000] [--seconds 120] [--ramp 60]
//              [--addresses 250] [--interval 30]
//
// Players come from `addresses` loopback addresses (127.0.1.1 …), as players behind many
// homes would, so per-address limits see a fair share. With several ports (processes), each
// address keeps to one of them, as a proxy balancing by source address does. A login the
// server refuses for the moment (503, 429) is tried again after 1, 2, 4, 8, then 16 s, as the
// game does; those refusals are counted apart from the failures. One thread, epoll,
// non-blocking sockets.
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/epoll.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <queue>
#include <string>
#include <vector>

#include "engine/Crypto.h"

namespace {

using Clock = std::chrono::steady_clock;

struct Options {
  std::string host = "127.0.0.1";
  std::vector<int> ports = {8765};
  int players = 10000;
  double seconds = 120;
  double ramp = 60;
  int addresses = 250;
  double interval = 30;
};

enum Kind { Login, Time, Rank };

struct Player {
  int id = 0;
  int fd = -1;
  bool connected = false;
  std::string token;
  std::string out;
  size_t sent = 0;
  std::string in;
  bool busy = false;
  int loginTries = 0;
  Kind kind = Login;
  Clock::time_point started;
  double nextTime = 0, nextRank = 0;  // seconds since the run's start
};

struct Stats {
  std::vector<float> steady, logins;
  long requests = 0, failures = 0, loggedIn = 0, loginRefusals = 0;
  long byStatus[6] = {};
};

std::string passwd;  // the same for every account: only the key's first 16 bytes count

std::string urlEncode(const std::string& s) {
  static const char* hex = "0123456789ABCDEF";
  std::string out;
  for (unsigned char c : s) {
    if (isalnum(c) || c == '-' || c == '_' || c == '.' || c == '~') {
      out += static_cast<char>(c);
    } else {
      out += '%';
      out += hex[c >> 4];
      out += hex[c & 15];
    }
  }
  return out;
}

std::string request(const Player& p, Kind kind) {
  std::string q;
  if (kind == Login) {
    q = "account/user/login/?account=p" + std::to_string(p.id) + "&passwd=" + urlEncode(passwd) + "&";
  } else if (kind == Time) {
    q = "api/statistic/gettime/?token=" + p.token + "&";
  } else {
    q = "api/statistic/rankreport/?token=" + p.token + "&level=" + std::to_string(1 + p.id % 300) +
        "&average_damage=" + std::to_string(1000 + p.id) + "&max_damage=123456&kill_monster=77&online_time=3600"
        "&offline_time=0&total_equip=3&artifact_count=2&coin=123456789&diamond=42&job=0&max_auto_map_level=1";
    for (const char* k : {"kill_boss", "devil_tower_level", "advertise_count", "is_init_job", "vip_level", "advertise_coin",
                          "magic_coin", "lottery_item", "artifact_upgrade_item", "forver_item_1", "forver_item_2",
                          "forver_item_3", "forver_item_4", "device_id"})
      q += std::string("&") + k + "=0";
    q += "&";
  }
  return "GET /gameapi/app/morvenda/" + q + " HTTP/1.1\r\nHost: qingyun\r\nUser-Agent: qy_players\r\nAccept: */*\r\n\r\n";
}

double percentile(std::vector<float>& v, double p) {
  if (v.empty()) return 0;
  size_t k = std::min(v.size() - 1, static_cast<size_t>(std::ceil(p / 100.0 * v.size())) - (p > 0 ? 1 : 0));
  std::nth_element(v.begin(), v.begin() + static_cast<long>(k), v.end());
  return v[k];
}

}  // namespace

int main(int argc, char** argv) {
  Options o;
  for (int i = 1; i + 1 < argc; i += 2) {
    std::string k = argv[i], v = argv[i + 1];
    if (k == "--host") o.host = v;
    else if (k == "--port") {
      o.ports.clear();
      for (size_t at = 0; at <= v.size();) {
        size_t comma = v.find(',', at);
        o.ports.push_back(std::atoi(v.substr(at, comma - at).c_str()));
        if (comma == std::string::npos) break;
        at = comma + 1;
      }
    }
    else if (k == "--players") o.players = std::atoi(v.c_str());
    else if (k == "--seconds") o.seconds = std::atof(v.c_str());
    else if (k == "--ramp") o.ramp = std::atof(v.c_str());
    else if (k == "--addresses") o.addresses = std::max(1, std::atoi(v.c_str()));
    else if (k == "--interval") o.interval = std::atof(v.c_str());
    else {
      std::fprintf(stderr, "qy_players: unknown option %s\n", k.c_str());
      return 2;
    }
  }
  rlimit nofile{};
  getrlimit(RLIMIT_NOFILE, &nofile);
  nofile.rlim_cur = nofile.rlim_max;
  setrlimit(RLIMIT_NOFILE, &nofile);
  passwd = qy::Crypto::encryptXXTEA("470258", "41d9b7a0c3e85f2690d4a1c7b3e05f82");

  std::vector<sockaddr_in> servers;
  for (int port : o.ports) {
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(static_cast<uint16_t>(port));
    inet_pton(AF_INET, o.host.c_str(), &a.sin_addr);
    servers.push_back(a);
  }
  const int ep = epoll_create1(0);
  std::vector<Player> players(static_cast<size_t>(o.players));
  const auto t0 = Clock::now();
  auto now = [&] { return std::chrono::duration<double>(Clock::now() - t0).count(); };
  // (when, player): the next call each player makes.
  using Due = std::pair<double, int>;
  std::priority_queue<Due, std::vector<Due>, std::greater<>> due;
  for (int i = 0; i < o.players; ++i) {
    players[static_cast<size_t>(i)].id = i;
    due.push({o.ramp * i / o.players, i});
  }
  Stats stats;

  auto closeConn = [&](Player& p) {
    if (p.fd >= 0) {
      epoll_ctl(ep, EPOLL_CTL_DEL, p.fd, nullptr);
      ::close(p.fd);
    }
    p.fd = -1;
    p.connected = false;
  };
  auto fail = [&](Player& p, const char* why) {
    ++stats.failures;
    if (stats.failures <= 5) std::fprintf(stderr, "failure: player %d %s\n", p.id, why);
    p.busy = false;
    closeConn(p);
    // A player whose login failed tries again in a while, as the game would on its next start.
    due.push({now() + (p.token.empty() ? 30.0 : 0.0) + 0.001, p.id});
  };
  // The server asks to come back later: the game's back-off, no failure.
  auto later = [&](Player& p) {
    ++stats.loginRefusals;
    p.busy = false;
    p.in.clear();
    const double wait = std::min(16, 1 << std::min(p.loginTries, 4));
    ++p.loginTries;
    due.push({now() + wait, p.id});
  };
  auto flush = [&](Player& p) {
    while (p.sent < p.out.size()) {
      ssize_t n = ::send(p.fd, p.out.data() + p.sent, p.out.size() - p.sent, MSG_NOSIGNAL);
      if (n < 0) {
        if (errno == EAGAIN) return;
        return fail(p, "send failed");
      }
      p.sent += static_cast<size_t>(n);
    }
  };
  auto start = [&](Player& p, Kind kind) {
    if (p.fd < 0) {
      p.fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
      sockaddr_in local{};
      local.sin_family = AF_INET;
      const uint32_t a = (127u << 24) | (1u << 8) | static_cast<uint32_t>(1 + p.id % o.addresses);
      local.sin_addr.s_addr = htonl(o.host == "127.0.0.1" ? a : INADDR_ANY);
      ::bind(p.fd, reinterpret_cast<sockaddr*>(&local), sizeof local);
      int one = 1;
      setsockopt(p.fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
      const sockaddr_in& server = servers[static_cast<size_t>(p.id % o.addresses) % servers.size()];
      ::connect(p.fd, reinterpret_cast<const sockaddr*>(&server), sizeof server);
      epoll_event ev{};
      ev.events = EPOLLIN | EPOLLOUT | EPOLLET;
      ev.data.u32 = static_cast<uint32_t>(p.id);
      epoll_ctl(ep, EPOLL_CTL_ADD, p.fd, &ev);
    }
    p.kind = kind;
    p.out = request(p, kind);
    p.sent = 0;
    p.in.clear();
    p.busy = true;
    p.started = Clock::now();
    ++stats.requests;
    flush(p);
  };
  auto finish = [&](Player& p) {
    // Status line, then headers up to the blank line, then Content-Length bytes.
    size_t head = p.in.find("\r\n\r\n");
    if (head == std::string::npos) return false;
    size_t cl = p.in.find("Content-Length: ");
    if (cl == std::string::npos || cl > head) cl = p.in.find("content-length: ");
    size_t length = cl == std::string::npos || cl > head ? 0 : std::strtoul(p.in.c_str() + cl + 16, nullptr, 10);
    if (p.in.size() < head + 4 + length) return false;
    const int status = std::atoi(p.in.c_str() + 9);
    const float ms = std::chrono::duration<float, std::milli>(Clock::now() - p.started).count();
    p.busy = false;
    ++stats.byStatus[std::clamp(status / 100, 0, 5)];
    if (p.kind == Login && (status == 503 || status == 429)) {
      p.in.erase(0, head + 4 + length);
      later(p);
      return true;
    }
    if (status != 200) {
      fail(p, ("status " + std::to_string(status)).c_str());
      return true;
    }
    const double t = now();
    if (p.kind == Login) {
      size_t at = p.in.find("\"token\":\"", head);
      if (at == std::string::npos) {
        fail(p, "login without a token");
        return true;
      }
      p.token = p.in.substr(at + 9, p.in.find('"', at + 9) - at - 9);
      ++stats.loggedIn;
      stats.logins.push_back(ms);
      p.nextTime = t + o.interval * (p.id % 97) / 97.0;
      p.nextRank = p.nextTime + o.interval / 2;
    } else {
      if (t > o.ramp + 5) stats.steady.push_back(ms);
      (p.kind == Time ? p.nextTime : p.nextRank) += o.interval;
    }
    p.in.erase(0, head + 4 + length);
    due.push({std::min(p.nextTime, p.nextRank), p.id});
    return true;
  };

  std::vector<epoll_event> events(4096);
  while (now() < o.seconds) {
    const double t = now();
    while (!due.empty() && due.top().first <= t) {
      Player& p = players[static_cast<size_t>(due.top().second)];
      due.pop();
      if (p.busy) continue;
      if (p.token.empty()) {
        start(p, Login);
      } else if (p.nextTime <= t || p.nextRank <= t) {
        start(p, p.nextTime <= p.nextRank ? Time : Rank);
      } else {
        due.push({std::min(p.nextTime, p.nextRank), p.id});
      }
    }
    // Calls past the game's 10 s time-out have failed.
    static double lastSweep = 0;
    if (t - lastSweep > 1) {
      lastSweep = t;
      for (Player& p : players)
        if (p.busy && Clock::now() - p.started > std::chrono::seconds(10)) fail(p, "no answer within 10 s");
    }
    int wait = due.empty() ? 50 : std::clamp(static_cast<int>((due.top().first - now()) * 1000), 0, 50);
    int n = epoll_wait(ep, events.data(), static_cast<int>(events.size()), wait);
    for (int i = 0; i < n; ++i) {
      Player& p = players[events[static_cast<size_t>(i)].data.u32];
      if (p.fd < 0) continue;
      const uint32_t e = events[static_cast<size_t>(i)].events;
      if (e & EPOLLOUT) flush(p);
      if (p.fd < 0) continue;
      if (e & (EPOLLIN | EPOLLHUP | EPOLLERR)) {
        char buf[16384];
        for (;;) {
          ssize_t r = ::recv(p.fd, buf, sizeof buf, 0);
          if (r > 0) {
            p.in.append(buf, static_cast<size_t>(r));
            continue;
          }
          if (r < 0 && errno == EAGAIN) break;
          // Closed by the server: a failure only while a call waits for its answer.
          if (p.busy && !finish(p)) {
            fail(p, "connection closed before the answer");
          } else {
            closeConn(p);
          }
          break;
        }
        if (p.fd >= 0 && p.busy) finish(p);
      }
    }
  }
  std::printf("players %d logged_in %ld seconds %.0f ramp %.0f requests %ld failures %ld\n", o.players, stats.loggedIn,
              o.seconds, o.ramp, stats.requests, stats.failures);
  std::printf("steady_calls %zu rate_per_s %.0f p50_ms %.2f p90_ms %.2f p99_ms %.2f max_ms %.2f\n", stats.steady.size(),
              stats.steady.size() / std::max(1.0, o.seconds - o.ramp - 5), percentile(stats.steady, 50),
              percentile(stats.steady, 90), percentile(stats.steady, 99), percentile(stats.steady, 100));
  std::printf("logins %zu p50_ms %.2f p99_ms %.2f max_ms %.2f come_back_later %ld\n", stats.logins.size(),
              percentile(stats.logins, 50), percentile(stats.logins, 99), percentile(stats.logins, 100),
              stats.loginRefusals);
  return stats.failures == 0 ? 0 : 1;
}
