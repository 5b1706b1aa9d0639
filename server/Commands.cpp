/*
 * Turns one command line into a run of the server or one administrative task on its database. A
 * single table pairs each command's words with its options and the function behind it; runCommand
 * picks the row, has the shared parser check the line against it and passes the result on as a
 * Parsed. The help text and the messages about misplaced options come from the same table, so a
 * new row is enough to make a command known. Results go to `out` and reasons to `err`, and the
 * return value is the process's exit code. Apart from serve and code add, which may make the
 * database, the commands open only one that exists.
 */
#include "Commands.h"

#include <pthread.h>
#include <signal.h>
#include <sys/resource.h>

#include <algorithm>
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
#include "WebFiles.h"
#include "core/CommandLine.h"
#include "engine/Device.h"
#include "engine/Log.h"

namespace qy::server {

namespace {

using cli::Option;
using Range = std::pair<long long, long long>;

// The help rows of mailSendOptions spell out this limit and the next as plain text, so a change
// here needs the same change there.
constexpr size_t kMailTitleLimit = 64;   // bytes of a mail's title
constexpr size_t kMailTextLimit = 2000;  // bytes of its text

// A command's words and options: `options` maps each option given (without "--") to its value.
struct Parsed {
  // The command's own name comes first: "code add X" gives words[2] = "X", while for a one-word
  // command such as gm the arguments start at words[1].
  std::vector<std::string> words;
  // Presence is tested with count() before a value is read, because operator[] on a missing name
  // would insert it with an empty value.
  std::map<std::string, std::string> options;
};

std::string defaultDatabase() {
  return "sqlite:" + (std::filesystem::path(Device::defaultDataDir()) / "server.db").string();
}

std::string databaseOf(Parsed& p) { return p.options.count("database") ? p.options["database"] : defaultDatabase(); }

// The SQLite file a URL names, or empty for another engine.
std::string sqlitePath(const std::string& url) { return url.starts_with("sqlite:") ? url.substr(7) : std::string(); }

// The store of a command that may make the database: an SQLite file's folder is made as the
// default one is.
Store createStore(const std::string& url) {
  // A bare "sqlite:server.db" has no parent folder, so nothing is made for it. The error_code form
  // keeps create_directories from throwing; a folder that could not be made is left for the Store
  // constructor to meet.
  if (std::string path = sqlitePath(url); !path.empty()) {
    std::error_code ec;
    const auto folder = std::filesystem::path(path).parent_path();
    if (!folder.empty()) std::filesystem::create_directories(folder, ec);
  }
  return Store(url);
}

// The store of a command that only reads or changes what is there: an SQLite file that does not
// exist is not made (a GM switch against a mistyped path must not leave an empty database).
std::optional<Store> existingStore(const std::string& url, std::ostream& err) {
  // A URL of another engine gives an empty path and skips this test, so whether that database
  // exists shows only when the Store is constructed.
  if (std::string path = sqlitePath(url); !path.empty() && !std::filesystem::exists(path)) {
    err << "qingyun-server: there is no database " << path << " (serve makes it; --database names another)\n";
    return std::nullopt;
  }
  return std::optional<Store>(std::in_place, url);
}

// The last field here and in kAssets is wording for the help, not a usable value: the real
// defaults come from defaultDatabase() and GameTables::defaultFolder().
const Option kDatabase{"database", "URL", "sqlite:PATH or postgresql://...", "sqlite:" + std::string("DATA/server.db")};
const Option kAssets{"assets", "DIR", "the game's tables the rewards are checked against", "the game's own assets/Config"};
const Option kExpires{"expires", "DATE",
                      "YYYY-MM-DD (through the end of that day, UTC) or YYYY-MM-DDTHH:MM:SSZ", "never"};

std::vector<Option> serveOptions() {
  return {
      {"host", "ADDR", "address to listen on; 0.0.0.0 or :: is every interface", "127.0.0.1"},
      {"port", "N", "port to listen on; 0 picks a free one", "8765", Range{0, 65535}},
      kDatabase,
      {"app-version", "V", "the newest game version the version check names", "5"},
      {"store-url", "URL", "the store page the version check names; without a scheme it is read against the address the game calls", "store"},
      {"adverts", "", "whether the game shows adverts", "on", std::nullopt, {"on", "off"}},
      {"group-link", "URL", "the player group's link; empty: no group", ""},
      {"region-size", "N", "accounts per rank region", "1000", Range{1, 1000000}},
      {"rate-address", "N", "requests a second per client address, 0 = no limit (then 429)", "50", Range{0, 10000000}},
      {"rate-account", "N", "requests a second per logged-in account, 0 = no limit (then 429)", "5", Range{0, 10000000}},
      {"threads", "N", "calls served at once (database connections); past 4096 waiting, 503", "16", Range{1, 1024}},
      {"per-address", "N", "connections one client address may hold, 0 = no cap", "64", Range{0, 1000000}},
      {"session-days", "N", "days a session lasts after its last use", "7", Range{1, 3650}},
      {"trusted-proxy", "ADDRS", "comma-separated peers whose X-Forwarded-For names the client (exempt from --per-address)", "none"},
      kAssets,
      {"web", "DIR", "the browser build's page (build/web/page), served beside the calls", "none"},
      {"cors", "ORIGIN", "pages of this origin (* any) may make the calls from another origin", "none"},
  };
}

// "(required)" and "no limit" are only words for the reader: codeAdd itself refuses a missing
// --reward, and leaves the limit unset when --uses is not given.
std::vector<Option> codeAddOptions() {
  return {
      {"reward", "JSON", "what the code pays: [{\"type\":1,\"model_id\":6000,\"count\":100}] (required)"},
      {"uses", "N", "how many accounts may redeem it", "no limit", Range{1, 1000000000}},
      kExpires,
      kAssets,
      kDatabase,
  };
}

std::vector<Option> mailSendOptions() {
  return {
      {"to", "ACCOUNT", "the account it goes to (this or --all)"},
      {"all", "", "to every account, those made later too (this or --to)"},
      {"title", "TEXT", "its title, 1 to 64 bytes on one line (required)"},
      {"text", "TEXT", "its text, 1 to 2000 bytes (required)"},
      {"reward", "JSON", "what claiming it pays, as a gift code's reward", "none"},
      kExpires,
      kAssets,
      kDatabase,
  };
}

std::vector<Option> mailListOptions() {
  return {{"to", "ACCOUNT", "only the mails of this account (and those to every account)"},
          {"limit", "N", "rows, newest first", "50", Range{1, 100000}},
          kDatabase};
}

std::vector<Option> codeListOptions() { return {kAssets, kDatabase}; }
std::vector<Option> databaseOnly() { return {kDatabase}; }
std::vector<Option> topOptions() { return {{"limit", "N", "rows", "20", Range{1, 100000}}, kDatabase}; }

// Declared ahead of the table, which takes their addresses, while several of their bodies call
// program(), which is built from that table.
int serve(Parsed& p, std::ostream& out, std::ostream& err);
int codeAdd(Parsed& p, std::ostream& out, std::ostream& err);
int codeList(Parsed& p, std::ostream& out, std::ostream& err);
int codeRemove(Parsed& p, std::ostream& out, std::ostream& err);
int gm(Parsed& p, std::ostream& out, std::ostream& err);
int top(Parsed& p, std::ostream& out, std::ostream& err);
int mailSend(Parsed& p, std::ostream& out, std::ostream& err);
int mailList(Parsed& p, std::ostream& out, std::ostream& err);
int cloud(Parsed& p, std::ostream& out, std::ostream& err);

// One row a command: the words that name it, what follows them, its options, what runs it.
struct Command {
  std::vector<std::string> name;  // "code", "add"
  std::string arguments;          // "CODE"
  // Added to name.size() this is the exact number of words runCommand demands, so it must agree
  // with `arguments`, which is only shown: "ACCOUNT on|off" counts as 2.
  size_t argumentCount;           // words after the name
  std::string help;
  std::vector<Option> (*options)();
  int (*run)(Parsed&, std::ostream&, std::ostream&);
};

// Built at the first call and kept for the life of the process, so the pointer to a row that
// runCommand holds stays valid. Both cloud rows share one function, which tells them apart by the
// second word.
const std::vector<Command>& commands() {
  static const std::vector<Command> table = {
      {{"serve"}, "", 0, "answer the game's calls until SIGINT or SIGTERM", serveOptions, serve},
      {{"code", "add"}, "CODE", 1, "add a gift code (1 to 64 bytes of text)", codeAddOptions, codeAdd},
      {{"code", "list"}, "", 0, "list the gift codes: reward, uses, expiry, whether the tables still pay it",
       codeListOptions, codeList},
      {{"code", "remove"}, "CODE", 1, "remove a gift code and the record of its redemptions", databaseOnly, codeRemove},
      {{"gm"}, "ACCOUNT on|off", 2, "show or hide the GM panel for an account", databaseOnly, gm},
      {{"top"}, "TYPE", 1, "the best rank rows: TYPE 1 battle point, 2 level, 3 map", topOptions, top},
      {{"mail", "send"}, "", 0, "send a mail, with a reward or without, to one account or to every account",
       mailSendOptions, mailSend},
      {{"mail", "list"}, "", 0, "list the mails sent, newest first, with how many accounts claimed each",
       mailListOptions, mailList},
      {{"cloud", "list"}, "ACCOUNT", 1, "list the cloud-save uploads kept for an account", databaseOnly, cloud},
      {{"cloud", "restore"}, "ACCOUNT ID", 2, "make a kept upload the account's cloud save again", databaseOnly, cloud},
  };
  return table;
}

std::string nameOf(const Command& c) {
  std::string s;
  for (const std::string& w : c.name) s += (s.empty() ? "" : " ") + w;
  return s;
}

std::string commandLine(const Command& c) { return nameOf(c) + (c.arguments.empty() ? "" : " " + c.arguments); }

// Lets runCommand tell an option that belongs to another command from one that no command has.
bool isOptionOfAny(const std::string& name) {
  for (const Command& c : commands())
    for (const Option& o : c.options())
      if (o.name == name) return true;
  return false;
}

// The help is put together once, at the first call, from the rows of commands(). Nothing that
// builds the table may call program() in turn, or the two would wait on each other's
// initialization.
cli::Program& program() {
  static cli::Program p = [] {
    cli::Program prog("qingyun-server", Device::appVersion(), "");
    std::string text = "usage: qingyun-server COMMAND [ARGUMENTS] [OPTIONS]\n";
    for (const Command& c : commands()) {
      text += "\nqingyun-server " + commandLine(c) + "\n  " + c.help + "\n";
      text += cli::describe(c.options());
    }
    text += "\nevery command:\n" + cli::describe(cli::Program::standardOptions());
    text +=
        "\nDATA is the game's data folder ($XDG_DATA_HOME/qingyun, else ~/.local/share/qingyun). The login\n"
        "check uses the game's key prefix from the environment variable QINGYUN_GAME_ENCRYPTO_KEY\n"
        "(default: the game's default of game_encrypto_key).\n"
        "Exit codes: 0 done; 1 refused or failed (the reason on standard error); 2 a bad command line.\n";
    prog.setHelp(text);
    return prog;
  }();
  return p;
}

// Whether `arg` is an option that takes no value in any command (--help, a switch).
bool isSwitch(const std::string& arg) {
  if (arg == "-h" || arg == "--help" || arg == "--version") return true;
  // The first row with the name decides for every command, so a name must be a switch everywhere
  // or nowhere. "--all" has neither value nor choices and is one; "--adverts" has the choices on
  // and off, so it takes a value.
  for (const Command& c : commands())
    for (const Option& o : c.options())
      if (arg == "--" + o.name) return o.value.empty() && o.choices.empty();
  return false;
}

// The words of a command line, the options and their values left out.
std::vector<std::string> wordsOf(const std::vector<std::string>& args) {
  // A first reading made before the command is known, since the parser needs that command's
  // options. "code add X --uses 5" gives code, add, X: "--uses" is no switch and holds no "=", so
  // the 5 after it is skipped, while "--uses=5" carries its value and skips nothing more.
  std::vector<std::string> words;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (a.size() < 2 || a[0] != '-') {
      words.push_back(a);
    } else if (!isSwitch(a) && a.find('=') == std::string::npos) {
      ++i;
    }
  }
  return words;
}

int serve(Parsed& p, std::ostream& out, std::ostream& err) {
  ApiConfig config;
  // A variable that is set but empty counts as unset and leaves the default of ApiConfig in place.
  if (const char* key = std::getenv("QINGYUN_GAME_ENCRYPTO_KEY"); key && *key) config.encryptoKey = key;
  HttpLimits limits;
  auto opt = [&](const char* name, const char* fallback) {
    auto it = p.options.find(name);
    return it == p.options.end() ? std::string(fallback) : it->second;
  };
  // A whole number in its range already, or the default of its row in the option table.
  const std::vector<Option> table = serveOptions();
  // The row found is used without a test, so `name` must be one of serveOptions(), spelled
  // exactly.
  auto number = [&](const std::string& name) {
    auto row = std::find_if(table.begin(), table.end(), [&](const Option& o) { return o.name == name; });
    return std::stoll(opt(name.c_str(), row->fallback.c_str()));
  };
  const long long port = number("port");
  config.regionSize = number("region-size");
  config.addressRate = static_cast<double>(number("rate-address"));
  config.accountRate = static_cast<double>(number("rate-account"));
  limits.workers = static_cast<int>(number("threads"));
  limits.perAddress = static_cast<int>(number("per-address"));
  config.sessionSeconds = number("session-days") * 86400;
  config.tapGameUrl = opt("store-url", "store");
  const std::string adverts = opt("adverts", "on");
  config.appVersion = opt("app-version", "5");
  config.adverts = adverts == "on";
  config.groupLink = opt("group-link", "");
  // Cuts the list at its commas and drops empty pieces: "a,,b" gives a and b. Without a further
  // comma `rest` becomes empty, which ends the loop. Each address goes to both the Api, for
  // finding the client, and the HttpServer's limits.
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
  // Threads inherit the mask of the one that starts them. Blocked signals stay pending until
  // sigwait takes them, so one that arrives before the waiter runs is not lost.
  pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
  config.tables = std::make_shared<GameTables>(GameTables::load(opt("assets", GameTables::defaultFolder().c_str())));
  // The Api keeps a reference to the store, so the store is declared before it and destroyed after
  // it.
  Store store = createStore(url.empty() ? defaultDatabase() : url);
  Api api(store, config);
  HttpServer http(api, limits);
  // The browser build's page on the same port (scripts/play --web), and the calls open to
  // pages of another origin.
  if (p.options.count("web")) {
    std::string why;
    auto files = WebFiles::load(p.options["web"], &why);
    if (!files) {
      err << "qingyun-server: --web: " << why << "\n";
      return 2;
    }
    // The file count is read before the next statement moves the files out.
    log::info("serving the page of " + p.options["web"] + " (" + std::to_string(files->size()) + " files)");
    http.serveFiles(std::make_shared<const WebFiles>(std::move(*files)));
  }
  if (p.options.count("cors")) http.allowOrigin(p.options["cors"]);

  // Every player holds a connection: as many descriptors as the system lets this process have.
  rlimit files{};
  // A process may raise its soft limit up to the hard one without special rights. If either call
  // fails the server goes on with the limit it had.
  if (getrlimit(RLIMIT_NOFILE, &files) == 0 && files.rlim_cur < files.rlim_max) {
    files.rlim_cur = files.rlim_max;
    setrlimit(RLIMIT_NOFILE, &files);
  }

  // Gives the port really bound, which is what the lines below print: with --port 0 it is the one
  // the system picked. A negative result means failure.
  int bound = http.bind(host, static_cast<int>(port));
  if (bound < 0) {
    err << "qingyun-server: cannot listen on " << host << ":" << port << "\n";
    return 1;
  }
  out << "qingyun-server listening on http://" << host << ":" << bound << "/ with "
      << redactUrl(store.url()) << " (schema version " << store.schemaVersion() << ")" << std::endl;
  log::info("listening on " + host + ":" + std::to_string(bound));
  // The lambda holds references to stopSignals and http, so the thread is joined before serve
  // returns. It also calls stop() when the loop ended by itself, so stop() may come after run()
  // has returned.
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
  // Callers make sure --reward was given. They store the text that checkReward returns, not the
  // one typed.
  const GameTables tables = GameTables::load(p.options.count("assets") ? p.options["assets"] : GameTables::defaultFolder());
  std::string why;
  auto reward = tables.checkReward(p.options["reward"], why);
  if (!reward) err << "qingyun-server: --reward: " << why << "\n";
  return reward;
}

// --expires, when given, into `expires`; false when it is no date (told).
bool expiryOption(Parsed& p, std::optional<int64_t>& expires, std::ostream& err) {
  // Without the option `expires` stays empty, which means the code or mail never ends.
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
  if (!p.options.count("reward")) return program().refuse(err, "code add needs --reward JSON");
  const std::string& code = p.words[2];
  if (!Api::validName(code)) {
    err << "qingyun-server: a code is 1 to 64 bytes of text without control characters\n";
    return 1;
  }
  // Every check of the input comes before createStore, so a refused command does not leave a new
  // database behind.
  auto reward = rewardOption(p, err);
  if (!reward) return 1;
  std::optional<int64_t> uses, expires;
  if (p.options.count("uses")) uses = std::stoll(p.options["uses"]);
  if (!expiryOption(p, expires, err)) return 1;
  Store store = createStore(databaseOf(p));
  if (!store.addCode(code, *reward, uses, expires)) {
    err << "qingyun-server: the code " << code << " exists already\n";
    return 1;
  }
  out << "code " << code << " added\n";
  return 0;
}

// Writes the long form that parseExpiry reads, so a printed time can be typed back. 86400 becomes
// "1970-01-02T00:00:00Z", which is also how the day-only expiry 1970-01-01 is listed.
std::string utcText(int64_t t) {
  std::time_t tt = static_cast<std::time_t>(t);
  std::tm tm{};
  gmtime_r(&tt, &tm);
  char buf[32];
  std::strftime(buf, sizeof buf, "%Y-%m-%dT%H:%M:%SZ", &tm);
  return buf;
}

int codeList(Parsed& p, std::ostream& out, std::ostream& err) {
  auto store = existingStore(databaseOf(p), err);
  if (!store) return 1;
  const GameTables tables = GameTables::load(p.options.count("assets") ? p.options["assets"] : GameTables::defaultFolder());
  out << "code\tused\tuses\texpires\tpays\treward\n";
  for (const GiftCode& g : store->codes()) {
    std::string why;
    // Stored rewards are checked again against the tables loaded now, so a code that was fine when
    // added can show "no" with the reason once the tables differ.
    const bool pays = tables.checkReward(g.reward, why).has_value();
    out << g.code << "\t" << g.used << "\t" << (g.maxUses ? std::to_string(*g.maxUses) : "-") << "\t"
        << (g.expires ? utcText(*g.expires) : "-") << "\t" << (pays ? "yes" : "no: " + why) << "\t" << g.reward
        << "\n";
  }
  return 0;
}

int codeRemove(Parsed& p, std::ostream& out, std::ostream& err) {
  auto store = existingStore(databaseOf(p), err);
  if (!store) return 1;
  const std::string& code = p.words[2];
  // Counted before the removal, which takes the record of redemptions with it.
  const int64_t used = store->codeUses(code);
  if (!store->removeCode(code)) {
    err << "qingyun-server: there is no code " << code << "\n";
    return 1;
  }
  out << "code " << code << " removed (redeemed by " << used << " account" << (used == 1 ? "" : "s") << ")\n";
  return 0;
}

int gm(Parsed& p, std::ostream& out, std::ostream& err) {
  // Tested before the database is opened, and only the exact lower-case words count.
  if (p.words[2] != "on" && p.words[2] != "off") return program().refuse(err, "gm ACCOUNT on|off: not \"" + p.words[2] + "\"");
  auto store = existingStore(databaseOf(p), err);
  if (!store) return 1;
  if (!store->setGm(p.words[1], p.words[2] == "on")) {
    err << "qingyun-server: no account " << p.words[1] << "\n";
    return 1;
  }
  out << "account " << p.words[1] << " gm " << p.words[2] << "\n";
  return 0;
}

int top(Parsed& p, std::ostream& out, std::ostream& err) {
  auto type = cli::wholeNumber(p.words[1], 1, 3);
  if (!type) return program().refuse(err, "top TYPE, where TYPE is 1 (battle point), 2 (level) or 3 (map)");
  const long long limit = p.options.count("limit") ? std::stoll(p.options["limit"]) : 20;
  auto store = existingStore(databaseOf(p), err);
  if (!store) return 1;
  // Counts printed rows, so accounts with equal values still get places one after the other.
  int place = 0;
  out << "place\tuid\taccount\tlevel\tbattle_point\tmap_index\tmap_level\n";
  for (const RankEntry& e : store->top(static_cast<int>(*type), static_cast<int>(limit)))
    out << ++place << "\t" << e.uid << "\t" << e.account << "\t" << e.values[0] << "\t" << e.values[1] << "\t"
        << e.values[6] << "\t" << e.values[7] << "\n";
  return 0;
}

// A mail's text may hold line breaks; a title is one line.
bool validMailText(const std::string& text) {
  if (text.empty() || text.size() > kMailTextLimit) return false;
  // Only the copy loses its line breaks, so "a\nb" is tested as "a b" and sent as it was. Each
  // break is swapped for one byte, which leaves the length unchanged; other control characters
  // still fail in validName.
  std::string oneLine = text;
  for (char& c : oneLine)
    if (c == '\n') c = ' ';
  return Api::validName(oneLine, kMailTextLimit);
}

int mailSend(Parsed& p, std::ostream& out, std::ostream& err) {
  const bool all = p.options.count("all") > 0;
  const bool one = p.options.count("to") > 0;
  // `all == one` catches both neither and both of the two addressees.
  if (all == one || !p.options.count("title") || !p.options.count("text"))
    return program().refuse(err, "mail send needs --to ACCOUNT or --all, --title and --text");
  // References into a std::map stay valid when later lookups insert entries, so title and text can
  // be held until addMail.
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
  // Empty stands for a mail without a reward; mailList shows it as "-".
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
  // An expiry equal to the present second is refused too. Today's date alone passes, because
  // parseExpiry turns it into the coming midnight.
  if (expires && *expires <= now) {
    err << "qingyun-server: --expires lies in the past\n";
    return 1;
  }
  auto store = existingStore(databaseOf(p), err);
  if (!store) return 1;
  // Left empty for --all, which addMail takes as every account; for --to it is the uid of an
  // account that must exist already.
  std::optional<int64_t> uid;
  if (one) {
    auto account = store->findAccount(p.options["to"]);
    if (!account) {
      err << "qingyun-server: no account " << p.options["to"] << "\n";
      return 1;
    }
    uid = account->uid;
  }
  const int64_t id = store->addMail(uid, title, text, reward, now, expires);
  out << "mail " << id << " sent to " << (one ? p.options["to"] : std::string("every account")) << "\n";
  return 0;
}

int mailList(Parsed& p, std::ostream& out, std::ostream& err) {
  const long long limit = p.options.count("limit") ? std::stoll(p.options["limit"]) : 50;
  auto store = existingStore(databaseOf(p), err);
  if (!store) return 1;
  // Stays empty without --to, and the list then covers all mails. In the rows below, "*" marks a
  // mail to every account.
  std::optional<int64_t> uid;
  if (p.options.count("to")) {
    auto account = store->findAccount(p.options["to"]);
    if (!account) {
      err << "qingyun-server: no account " << p.options["to"] << "\n";
      return 1;
    }
    uid = account->uid;
  }
  out << "id\tto\tsent\texpires\tclaims\ttitle\treward\n";
  for (const Mail& m : store->allMails(uid, static_cast<int>(limit)))
    out << m.id << "\t" << (m.account.empty() ? "*" : m.account) << "\t" << utcText(m.created) << "\t"
        << (m.expires ? utcText(*m.expires) : "-") << "\t" << m.claims << "\t" << m.title << "\t"
        << (m.reward.empty() ? "-" : m.reward) << "\n";
  return 0;
}

int cloud(Parsed& p, std::ostream& out, std::ostream& err) {
  const bool list = p.words[1] == "list";
  auto store = existingStore(databaseOf(p), err);
  if (!store) return 1;
  auto account = store->findAccount(p.words[2]);
  if (!account) {
    err << "qingyun-server: no account " << p.words[2] << "\n";
    return 1;
  }
  // The list branch must return before words[3] is read: "cloud list ACCOUNT" has only three
  // words.
  if (list) {
    out << "id\tuploaded\tbytes\n";
    for (const CloudUpload& u : store->cloudHistory(account->uid))
      out << u.id << "\t" << utcText(u.created) << "\t" << u.bytes << "\n";
    return 0;
  }
  auto id = cli::wholeNumber(p.words[3], 1, INT64_MAX / 2);
  // An id that is no whole number and an id the account does not keep both end as an empty `copy`,
  // and so in the same message.
  auto copy = id ? store->restoreCloudSave(account->uid, *id, static_cast<int64_t>(std::time(nullptr))) : std::nullopt;
  if (!copy) {
    err << "qingyun-server: account " << p.words[2] << " keeps no upload " << p.words[3] << "\n";
    return 1;
  }
  out << "upload " << p.words[3] << " of " << p.words[2] << " is the cloud save again, as upload " << copy->id << "\n";
  return 0;
}

}  // namespace

// Gives the expiry in seconds since 1970, UTC, or nothing for a text that does not pass. A day
// alone means its end: "1970-01-01" gives 0 + 86400, the midnight after it.
std::optional<long long> parseExpiry(const std::string& text) {
  std::tm tm{};
  int y = 0, mo = 0, d = 0, h = 0, mi = 0, s = 0;
  char tail = 0;
  bool dayOnly = false;
  // `tail` catches leftovers: "2030-1-05x" is 10 characters long, but the x makes a fourth
  // conversion and the count is no longer 3.
  if (text.size() == 10 && std::sscanf(text.c_str(), "%4d-%2d-%2d%c", &y, &mo, &d, &tail) == 3) {
    dayOnly = true;
  } else if (text.size() != 20 ||
             std::sscanf(text.c_str(), "%4d-%2d-%2dT%2d:%2d:%2dZ%c", &y, &mo, &d, &h, &mi, &s, &tail) != 6) {
    return std::nullopt;
  }
  if (y < 1970 || mo < 1 || mo > 12 || d < 1 || d > 31 || h > 23 || mi > 59 || s > 59) return std::nullopt;
  // tm counts years from 1900 and months from 0, so 2030-02 is stored as 130 and 1.
  tm.tm_year = y - 1900;
  tm.tm_mon = mo - 1;
  tm.tm_mday = d;
  tm.tm_hour = h;
  tm.tm_min = mi;
  tm.tm_sec = s;
  // Reads the fields as UTC whatever the machine's time zone, which mktime would not.
  long long t = static_cast<long long>(timegm(&tm));
  // timegm rolls 31 February over into March: such a date is no date.
  std::tm back{};
  time_t tt = static_cast<time_t>(t);
  gmtime_r(&tt, &back);
  // Compared with d and mo, not with tm, since timegm writes the corrected date back into tm.
  // 2030-02-31 returns as 3 March, so 3 is not 31 and the text is refused.
  if (back.tm_mday != d || back.tm_mon != mo - 1) return std::nullopt;
  return dayOnly ? t + 86400 : t;
}

int runCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  cli::Program& prog = program();
  const std::vector<std::string> words = wordsOf(args);
  // The longest name the words start with: "code add" before "code".
  const Command* command = nullptr;
  for (const Command& c : commands())
    if (words.size() >= c.name.size() && std::equal(c.name.begin(), c.name.end(), words.begin()) &&
        (!command || c.name.size() > command->name.size()))
      command = &c;
  int code = 0;
  if (!command) {
    // --help and --version answer without a command; anything else is refused.
    if (!prog.parse(args, {}, out, err, code, args.size())) return code;
    if (words.empty()) return prog.refuse(err, "which command? (serve, code, gm, top, mail, cloud)");
    // For "code" alone, or "code" with an unknown second word, this gathers "add, list, remove";
    // for a first word that starts no two-word command it stays empty.
    std::string next;
    for (const Command& c : commands())
      if (c.name.size() > 1 && c.name[0] == words[0]) next += (next.empty() ? "" : ", ") + c.name[1];
    return prog.refuse(err, next.empty() ? "unknown command \"" + words[0] + "\"" : words[0] + " wants one of " + next);
  }
  // An option of another command is named as such.
  const std::vector<Option> own = command->options();
  auto ownOption = [&](const std::string& name) {
    return std::any_of(own.begin(), own.end(), [&](const Option& o) { return o.name == name; });
  };
  for (const std::string& a : args) {
    if (!a.starts_with("--") || isSwitch(a)) continue;
    // For "--uses=5" the "=" is at 6, so 4 characters from 2 give "uses". Without "=" the count is
    // huge and substr takes the rest. A name no command has is left to the parser.
    const std::string name = a.substr(2, a.find('=') - 2);
    if (!ownOption(name) && isOptionOfAny(name)) return prog.refuse(err, "--" + name + " is no option of " + nameOf(*command));
  }
  auto parsed = prog.parse(args, own, out, err, code, command->name.size() + command->argumentCount);
  if (!parsed) return code;
  // This exact count is what lets the command functions index p.words without testing its size.
  if (parsed->words.size() != command->name.size() + command->argumentCount)
    return prog.refuse(err, "usage: qingyun-server " + commandLine(*command) + " [OPTIONS]");
  Parsed p{parsed->words, parsed->values};
  // Commands let their exceptions pass; those derived from std::exception become one line on `err`
  // and exit code 1 here.
  try {
    return command->run(p, out, err);
  } catch (const std::exception& e) {
    err << "qingyun-server: " << e.what() << "\n";
    return 1;
  }
}

}  // namespace qy::server
