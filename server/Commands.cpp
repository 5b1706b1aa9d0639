#include "Commands.h"

#include <pthread.h>
#include <signal.h>
#include <sys/resource.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <iostream>
#include <map>
#include <thread>

#include "Api.h"
#include "GameTables.h"
#include "HttpServer.h"
#include "Store.h"
#include "engine/Device.h"
#include "engine/Log.h"

namespace qy::server {

namespace {

constexpr size_t kMailTitleLimit = 64;   // bytes of a mail's title
constexpr size_t kMailTextLimit = 2000;  // bytes of its text

constexpr const char* kUsage =
    "usage: qingyun-server serve [--host H] [--port N] [--database URL] [--app-version V]\n"
    "                            [--adverts on|off] [--group-link URL] [--region-size N]\n"
    "                            [--rate-address N] [--rate-account N] [--threads N]\n"
    "                            [--session-days N] [--trusted-proxy ADDR[,ADDR...]]\n"
    "                            [--per-address N] [--assets DIR]\n"
    "       qingyun-server code add CODE --reward JSON [--uses N] [--expires DATE] [--assets DIR]\n"
    "                                                                          [--database URL]\n"
    "       qingyun-server gm ACCOUNT on|off [--database URL]\n"
    "       qingyun-server top TYPE [--limit N] [--database URL]\n"
    "       qingyun-server mail send (--to ACCOUNT | --all) --title T --text T [--reward JSON]\n"
    "                                [--expires DATE] [--assets DIR] [--database URL]\n"
    "       qingyun-server mail list [--to ACCOUNT] [--limit N] [--database URL]\n"
    "       qingyun-server cloud list ACCOUNT [--database URL]\n"
    "       qingyun-server cloud restore ACCOUNT ID [--database URL]\n"
    "URL is sqlite:PATH or postgresql://...; DIR is the game's assets/Config (default: the game's own);\n"
    "the game's login key comes from the environment\n"
    "variable QINGYUN_GAME_ENCRYPTO_KEY (default: the game's default key).\n";

struct Parsed {
  std::vector<std::string> words;
  std::map<std::string, std::string> options;
  std::string problem;
};

// Options that stand alone; every other option takes a value.
bool isFlag(const std::string& option) { return option == "--all"; }

// Words and "--name value" options (a flag is stored with the value "1").
Parsed parse(const std::vector<std::string>& args) {
  Parsed p;
  for (size_t i = 0; i < args.size(); ++i) {
    if (isFlag(args[i])) {
      p.options[args[i].substr(2)] = "1";
    } else if (args[i].starts_with("--")) {
      if (i + 1 >= args.size()) {
        p.problem = args[i] + " needs a value";
        return p;
      }
      p.options[args[i].substr(2)] = args[i + 1];
      ++i;
    } else {
      p.words.push_back(args[i]);
    }
  }
  return p;
}

std::string defaultDatabase() {
  std::string dir = Device::defaultDataDir();
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  return "sqlite:" + (std::filesystem::path(dir) / "server.db").string();
}

std::optional<long long> number(const std::string& text, long long min, long long max) {
  if (text.empty() || text.size() > 18 || text.find_first_not_of("0123456789") != std::string::npos) return std::nullopt;
  long long v = std::stoll(text);
  if (v < min || v > max) return std::nullopt;
  return v;
}

int serve(Parsed& p, std::ostream& out, std::ostream& err) {
  ApiConfig config;
  if (const char* key = std::getenv("QINGYUN_GAME_ENCRYPTO_KEY"); key && *key) config.encryptoKey = key;
  HttpLimits limits;
  auto opt = [&](const char* name, const char* fallback) {
    auto it = p.options.find(name);
    return it == p.options.end() ? std::string(fallback) : it->second;
  };
  auto port = number(opt("port", "8765"), 0, 65535);
  auto regions = number(opt("region-size", "1000"), 1, 1000000);
  auto rateAddress = number(opt("rate-address", "50"), 0, 10000000);
  auto rateAccount = number(opt("rate-account", "5"), 0, 10000000);
  auto threads = number(opt("threads", "16"), 1, 1024);
  auto perAddress = number(opt("per-address", "64"), 0, 1000000);
  auto sessionDays = number(opt("session-days", "7"), 1, 3650);
  std::string adverts = opt("adverts", "on");
  if (!port || !regions || !rateAddress || !rateAccount || !threads || !sessionDays || !perAddress ||
      (adverts != "on" && adverts != "off")) {
    err << "qingyun-server: bad option value\n" << kUsage;
    return 2;
  }
  config.appVersion = opt("app-version", "5");
  config.adverts = adverts == "on";
  config.groupLink = opt("group-link", "");
  config.regionSize = *regions;
  config.addressRate = static_cast<double>(*rateAddress);
  config.accountRate = static_cast<double>(*rateAccount);
  limits.workers = static_cast<int>(*threads);
  limits.perAddress = static_cast<int>(*perAddress);
  config.sessionSeconds = *sessionDays * 86400;
  for (std::string rest = opt("trusted-proxy", ""); !rest.empty();) {
    size_t comma = rest.find(',');
    std::string one = rest.substr(0, comma);
    if (!one.empty()) config.trustedProxies.push_back(one);
    if (!one.empty()) limits.trustedProxies.push_back(one);
    rest = comma == std::string::npos ? "" : rest.substr(comma + 1);
  }
  const std::string host = opt("host", "127.0.0.1");
  const std::string url = opt("database", "");
  // SIGINT and SIGTERM end the server cleanly: a thread of ours waits for them. Blocked before
  // any other thread starts, so none of them is ended by one.
  sigset_t stopSignals;
  sigemptyset(&stopSignals);
  sigaddset(&stopSignals, SIGINT);
  sigaddset(&stopSignals, SIGTERM);
  pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
  config.tables = std::make_shared<GameTables>(GameTables::load(opt("assets", GameTables::defaultFolder().c_str())));
  Store store(url.empty() ? defaultDatabase() : url);
  Api api(store, config);
  HttpServer http(api, limits);

  // Every player holds a connection: as many descriptors as the system lets this process have.
  rlimit files{};
  if (getrlimit(RLIMIT_NOFILE, &files) == 0 && files.rlim_cur < files.rlim_max) {
    files.rlim_cur = files.rlim_max;
    setrlimit(RLIMIT_NOFILE, &files);
  }

  int bound = http.bind(host, static_cast<int>(*port));
  if (bound < 0) {
    err << "qingyun-server: cannot listen on " << host << ":" << *port << "\n";
    return 1;
  }
  out << "qingyun-server listening on http://" << host << ":" << bound << "/ with "
      << redactUrl(store.url()) << " (schema version " << store.schemaVersion() << ")" << std::endl;
  log::info("listening on " + host + ":" + std::to_string(bound));
  std::thread waiter([&] {
    int sig = 0;
    sigwait(&stopSignals, &sig);
    if (sig == SIGINT || sig == SIGTERM) log::info("stopping on signal " + std::to_string(sig));
    http.stop();
  });
  http.run();
  // The listening loop ended by itself (not through a signal): wake the waiter.
  pthread_kill(waiter.native_handle(), SIGTERM);
  waiter.join();
  return 0;
}

// --reward checked against the game's tables (--assets): the compact text, or none with the
// reason told.
std::optional<std::string> rewardOption(Parsed& p, std::ostream& err) {
  const GameTables tables = GameTables::load(p.options.count("assets") ? p.options["assets"] : GameTables::defaultFolder());
  std::string why;
  auto reward = tables.checkReward(p.options["reward"], why);
  if (!reward) err << "qingyun-server: --reward: " << why << "\n";
  return reward;
}

// --expires, when given, into `expires`; false when it is no date (told).
bool expiryOption(Parsed& p, std::optional<int64_t>& expires, std::ostream& err) {
  if (!p.options.count("expires")) return true;
  auto t = parseExpiry(p.options["expires"]);
  if (!t) {
    err << "qingyun-server: --expires must be YYYY-MM-DD or YYYY-MM-DDTHH:MM:SSZ\n";
    return false;
  }
  expires = *t;
  return true;
}

int codeAdd(Parsed& p, std::ostream& out, std::ostream& err) {
  if (p.words.size() != 3 || !p.options.count("reward")) {
    err << kUsage;
    return 2;
  }
  const std::string& code = p.words[2];
  if (!Api::validName(code)) {
    err << "qingyun-server: a code is 1 to 64 bytes of text without control characters\n";
    return 1;
  }
  auto reward = rewardOption(p, err);
  if (!reward) return 1;
  std::optional<int64_t> uses, expires;
  if (p.options.count("uses")) {
    auto n = number(p.options["uses"], 1, 1000000000);
    if (!n) {
      err << "qingyun-server: --uses must be a whole number from 1\n";
      return 1;
    }
    uses = *n;
  }
  if (!expiryOption(p, expires, err)) return 1;
  const std::string url = p.options.count("database") ? p.options["database"] : defaultDatabase();
  Store store(url);
  if (!store.addCode(code, *reward, uses, expires)) {
    err << "qingyun-server: the code " << code << " exists already\n";
    return 1;
  }
  out << "code " << code << " added\n";
  return 0;
}

int gm(Parsed& p, std::ostream& out, std::ostream& err) {
  if (p.words.size() != 3 || (p.words[2] != "on" && p.words[2] != "off")) {
    err << kUsage;
    return 2;
  }
  const std::string url = p.options.count("database") ? p.options["database"] : defaultDatabase();
  Store store(url);
  if (!store.setGm(p.words[1], p.words[2] == "on")) {
    err << "qingyun-server: no account " << p.words[1] << "\n";
    return 1;
  }
  out << "account " << p.words[1] << " gm " << p.words[2] << "\n";
  return 0;
}

int top(Parsed& p, std::ostream& out, std::ostream& err) {
  auto type = p.words.size() == 2 ? number(p.words[1], 1, 3) : std::nullopt;
  auto limit = number(p.options.count("limit") ? p.options["limit"] : "20", 1, 100000);
  if (!type || !limit) {
    err << "qingyun-server: top TYPE, where TYPE is 1 (battle point), 2 (level) or 3 (map)\n" << kUsage;
    return 2;
  }
  const std::string url = p.options.count("database") ? p.options["database"] : defaultDatabase();
  Store store(url);
  int place = 0;
  out << "place\tuid\taccount\tlevel\tbattle_point\tmap_index\tmap_level\n";
  for (const RankEntry& e : store.top(static_cast<int>(*type), static_cast<int>(*limit)))
    out << ++place << "\t" << e.uid << "\t" << e.account << "\t" << e.values[0] << "\t" << e.values[1] << "\t"
        << e.values[6] << "\t" << e.values[7] << "\n";
  return 0;
}

std::string databaseOf(Parsed& p) { return p.options.count("database") ? p.options["database"] : defaultDatabase(); }

std::string utcText(int64_t t) {
  std::time_t tt = static_cast<std::time_t>(t);
  std::tm tm{};
  gmtime_r(&tt, &tm);
  char buf[32];
  std::strftime(buf, sizeof buf, "%Y-%m-%dT%H:%M:%SZ", &tm);
  return buf;
}

// A mail's text may hold line breaks; a title is one line.
bool validMailText(const std::string& text) {
  if (text.empty() || text.size() > kMailTextLimit) return false;
  std::string oneLine = text;
  for (char& c : oneLine)
    if (c == '\n') c = ' ';
  return Api::validName(oneLine, kMailTextLimit);
}

int mailSend(Parsed& p, std::ostream& out, std::ostream& err) {
  const bool all = p.options.count("all") > 0;
  const bool one = p.options.count("to") > 0;
  if (p.words.size() != 2 || all == one || !p.options.count("title") || !p.options.count("text")) {
    err << "qingyun-server: mail send needs --to ACCOUNT or --all, --title and --text\n" << kUsage;
    return 2;
  }
  const std::string& title = p.options["title"];
  const std::string& text = p.options["text"];
  if (!Api::validName(title, kMailTitleLimit)) {
    err << "qingyun-server: --title is 1 to " << kMailTitleLimit << " bytes of text on one line\n";
    return 1;
  }
  if (!validMailText(text)) {
    err << "qingyun-server: --text is 1 to " << kMailTextLimit << " bytes of text\n";
    return 1;
  }
  std::string reward;
  if (p.options.count("reward")) {
    // Checked as a gift code's is: the game must be able to pay it.
    auto checked = rewardOption(p, err);
    if (!checked) return 1;
    reward = *checked;
  }
  std::optional<int64_t> expires;
  if (!expiryOption(p, expires, err)) return 1;
  const int64_t now = static_cast<int64_t>(std::time(nullptr));
  if (expires && *expires <= now) {
    err << "qingyun-server: --expires lies in the past\n";
    return 1;
  }
  Store store(databaseOf(p));
  std::optional<int64_t> uid;
  if (one) {
    auto account = store.findAccount(p.options["to"]);
    if (!account) {
      err << "qingyun-server: no account " << p.options["to"] << "\n";
      return 1;
    }
    uid = account->uid;
  }
  const int64_t id = store.addMail(uid, title, text, reward, now, expires);
  out << "mail " << id << " sent to " << (one ? p.options["to"] : std::string("every account")) << "\n";
  return 0;
}

int mailList(Parsed& p, std::ostream& out, std::ostream& err) {
  auto limit = number(p.options.count("limit") ? p.options["limit"] : "50", 1, 100000);
  if (p.words.size() != 2 || !limit) {
    err << kUsage;
    return 2;
  }
  Store store(databaseOf(p));
  std::optional<int64_t> uid;
  if (p.options.count("to")) {
    auto account = store.findAccount(p.options["to"]);
    if (!account) {
      err << "qingyun-server: no account " << p.options["to"] << "\n";
      return 1;
    }
    uid = account->uid;
  }
  out << "id\tto\tsent\texpires\tclaims\ttitle\treward\n";
  for (const Mail& m : store.allMails(uid, static_cast<int>(*limit)))
    out << m.id << "\t" << (m.account.empty() ? "*" : m.account) << "\t" << utcText(m.created) << "\t"
        << (m.expires ? utcText(*m.expires) : "-") << "\t" << m.claims << "\t" << m.title << "\t"
        << (m.reward.empty() ? "-" : m.reward) << "\n";
  return 0;
}

int cloud(Parsed& p, std::ostream& out, std::ostream& err) {
  const bool list = p.words.size() == 3 && p.words[1] == "list";
  const bool restore = p.words.size() == 4 && p.words[1] == "restore";
  if (!list && !restore) {
    err << kUsage;
    return 2;
  }
  Store store(databaseOf(p));
  auto account = store.findAccount(p.words[2]);
  if (!account) {
    err << "qingyun-server: no account " << p.words[2] << "\n";
    return 1;
  }
  if (list) {
    out << "id\tuploaded\tbytes\n";
    for (const CloudUpload& u : store.cloudHistory(account->uid))
      out << u.id << "\t" << utcText(u.created) << "\t" << u.bytes << "\n";
    return 0;
  }
  auto id = number(p.words[3], 1, INT64_MAX / 2);
  auto copy = id ? store.restoreCloudSave(account->uid, *id, static_cast<int64_t>(std::time(nullptr))) : std::nullopt;
  if (!copy) {
    err << "qingyun-server: account " << p.words[2] << " keeps no upload " << p.words[3] << "\n";
    return 1;
  }
  out << "upload " << p.words[3] << " of " << p.words[2] << " is the cloud save again, as upload " << copy->id << "\n";
  return 0;
}

}  // namespace

std::optional<long long> parseExpiry(const std::string& text) {
  std::tm tm{};
  int y = 0, mo = 0, d = 0, h = 0, mi = 0, s = 0;
  char tail = 0;
  bool dayOnly = false;
  if (text.size() == 10 && std::sscanf(text.c_str(), "%4d-%2d-%2d%c", &y, &mo, &d, &tail) == 3) {
    dayOnly = true;
  } else if (text.size() != 20 ||
             std::sscanf(text.c_str(), "%4d-%2d-%2dT%2d:%2d:%2dZ%c", &y, &mo, &d, &h, &mi, &s, &tail) != 6) {
    return std::nullopt;
  }
  if (y < 1970 || mo < 1 || mo > 12 || d < 1 || d > 31 || h > 23 || mi > 59 || s > 59) return std::nullopt;
  tm.tm_year = y - 1900;
  tm.tm_mon = mo - 1;
  tm.tm_mday = d;
  tm.tm_hour = h;
  tm.tm_min = mi;
  tm.tm_sec = s;
  long long t = static_cast<long long>(timegm(&tm));
  // timegm rolls 31 February over into March: such a date is no date.
  std::tm back{};
  time_t tt = static_cast<time_t>(t);
  gmtime_r(&tt, &back);
  if (back.tm_mday != d || back.tm_mon != mo - 1) return std::nullopt;
  return dayOnly ? t + 86400 : t;
}

int runCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  Parsed p = parse(args);
  if (!p.problem.empty() || p.words.empty()) {
    err << (p.problem.empty() ? "" : "qingyun-server: " + p.problem + "\n") << kUsage;
    return 2;
  }
  try {
    const std::string& cmd = p.words[0];
    if (cmd == "serve" && p.words.size() == 1) return serve(p, out, err);
    if (cmd == "code" && p.words.size() >= 2 && p.words[1] == "add") return codeAdd(p, out, err);
    if (cmd == "gm") return gm(p, out, err);
    if (cmd == "top") return top(p, out, err);
    if (cmd == "mail" && p.words.size() >= 2 && p.words[1] == "send") return mailSend(p, out, err);
    if (cmd == "mail" && p.words.size() >= 2 && p.words[1] == "list") return mailList(p, out, err);
    if (cmd == "cloud") return cloud(p, out, err);
  } catch (const std::exception& e) {
    err << "qingyun-server: " << e.what() << "\n";
    return 1;
  }
  err << kUsage;
  return 2;
}

}  // namespace qy::server
