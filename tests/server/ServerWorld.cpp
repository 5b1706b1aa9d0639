/*
 * Gives the server tests their databases, a server to talk to and the HTTP calls to it. A test
 * first makes a TestDatabase and checks ready(), then hands its url() either to RunningServer,
 * which serves from inside the test process, or to ServerProcess and runServerCommand, which start
 * the built binary through spawnServer. Client's get and post encode their fields and pass them to
 * getRaw and postRaw, which open a new connection for each call. The remaining helpers open
 * storage directly to compare it or to plant a session. The database must outlive whatever was
 * started on it, since its destructor drops it by force.
 */
#include "ServerWorld.h"

#include <httplib.h>
#include <rapidjson/document.h>

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <random>

#include "core/GameConst.h"
#include "server/GameTables.h"
#include "engine/Crypto.h"

// POSIX leaves this declaration to the program; spawnServer passes it on so that the child
// inherits the test's environment.
extern char** environ;

namespace qy::test {

namespace {

// The static string lives until the process ends, so the c_str() pointer that spawnServer puts
// into argv stays valid.
const std::string& serverBinary() {
  static const std::string path = std::string(QY_TEST_BINARY_DIR) + "/qingyun-server";
  return path;
}

// Starts the server program with its standard output on a pipe; the pid, or -1.
int spawnServer(const std::vector<std::string>& args, int& outFd) {
  int out[2];
  if (pipe(out) != 0) return -1;
  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  // In the child, descriptor 1 becomes the pipe's write end. Standard error is not redirected and
  // still shows up in the test's own output.
  posix_spawn_file_actions_adddup2(&fa, out[1], 1);
  posix_spawn_file_actions_addclose(&fa, out[0]);
  // argv needs writable char pointers, so the arguments are copied first. The loop takes them by
  // reference: a pointer into a loop-local copy would dangle before posix_spawn reads it.
  std::vector<std::string> copy = args;
  std::vector<char*> argv{const_cast<char*>(serverBinary().c_str())};
  for (auto& a : copy) argv.push_back(a.data());
  argv.push_back(nullptr);
  pid_t pid = 0;
  // posix_spawn returns the error number itself, hence the test of rc against 0.
  int rc = posix_spawn(&pid, serverBinary().c_str(), &fa, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&fa);
  // The parent must give up its write end, or a read on the pipe would never see end of file after
  // the child exits and runServerCommand would hang.
  close(out[1]);
  if (rc != 0) {
    close(out[0]);
    return -1;
  }
  outFd = out[0];
  return pid;
}

// postgresql://user@/postgres?host=… -> the same with another database name.
std::string withDatabase(const std::string& url, const std::string& name) {
  size_t authority = url.find("://");
  size_t slash = url.find('/', authority + 3);
  if (slash == std::string::npos) return url + "/" + name;
  size_t end = url.find('?', slash);
  return url.substr(0, slash + 1) + name + (end == std::string::npos ? "" : url.substr(end));
}

// The pid separates test processes running side by side, the counter separates databases within
// one process, and the random part separates them from leftovers of a run that had the same pid.
// The result holds only lower-case letters, digits and underscores, so it needs no quoting in SQL.
std::string uniqueName() {
  static std::atomic<int> counter{0};
  std::random_device rd;
  return "qy_test_" + std::to_string(::getpid()) + "_" + std::to_string(counter++) + "_" + std::to_string(rd() % 100000);
}

}  // namespace

// GoogleTest appends this to the test's name and accepts only letters, digits and underscores
// there.
std::string engineName(const ::testing::TestParamInfo<Engine>& info) {
  return info.param == Engine::Sqlite ? "Sqlite" : "Postgres";
}

// url_ is set last, after CREATE DATABASE went through, so that ready() stays false on each path
// that gave up. The SQLite branch leaves name_ empty, which tells the destructor that there is
// nothing to drop.
TestDatabase::TestDatabase(Engine engine) {
  if (engine == Engine::Sqlite) {
    url_ = "sqlite:" + dir_.file("server.db");
    return;
  }
  const char* url = std::getenv("QY_TEST_POSTGRES_URL");
  if (!url || !*url) {
    if (std::getenv("CI")) {
      ADD_FAILURE() << "QY_TEST_POSTGRES_URL is not set: run the tests through scripts/test, which starts PostgreSQL";
    } else {
      // GTEST_SKIP expands to a return with an expression, which a constructor does not allow, so
      // it sits in a lambda. It only marks the test as skipped; the test body or SetUp still has
      // to check ready() and return.
      [] { GTEST_SKIP() << "QY_TEST_POSTGRES_URL is not set (scripts/test sets it); the PostgreSQL case is not run"; }();
    }
    return;
  }
  adminUrl_ = url;
  name_ = uniqueName();
  try {
    auto admin = server::connect(adminUrl_);
    admin->exec("CREATE DATABASE " + name_);  // a name of our own making, not outside input
    url_ = withDatabase(adminUrl_, name_);
  } catch (const std::exception& e) {
    ADD_FAILURE() << "PostgreSQL is not available: " << e.what();
  }
}

// The drop goes through adminUrl_ because PostgreSQL cannot drop the database a connection is
// using. FORCE ends connections that are still open, which would otherwise block it. Errors are
// caught here, as an exception leaving a destructor ends the program.
TestDatabase::~TestDatabase() {
  if (name_.empty() || url_.empty()) return;
  try {
    server::connect(adminUrl_)->exec("DROP DATABASE IF EXISTS " + name_ + " WITH (FORCE)");
  } catch (const std::exception& e) {
    ADD_FAILURE() << "the test database " << name_ << " cannot be dropped: " << e.what();
  }
}

std::string encodeFields(const Fields& fields) {
  std::string out;
  for (const auto& [k, v] : fields) {
    if (!out.empty()) out += '&';
    auto enc = [&](const std::string& s) {
      static const char* hex = "0123456789ABCDEF";
      // The bytes are taken as unsigned: isalnum is undefined for negative values, and the shift
      // must give an index from 0 to 15. A space, 0x20, becomes "%20" and the byte 0xE7 becomes
      // "%E7".
      for (unsigned char c : s) {
        if (std::isalnum(c) || c == '-' || c == '_' || c == '.' || c == '~') {
          out += static_cast<char>(c);
        } else {
          out += '%';
          out += hex[c >> 4];
          out += hex[c & 15];
        }
      }
    };
    enc(k);
    out += '=';
    enc(v);
  }
  return out;
}

server::ApiConfig RunningServer::quiet() {
  server::ApiConfig c;
  c.addressRate = 0;
  c.accountRate = 0;
  c.cloudSaveWindow = 0;
  // The tables are loaded on the first call and then shared by the configurations made later in
  // this process, so starting many servers does not read the folder again.
  static const auto tables = std::make_shared<server::GameTables>(server::GameTables::load(server::GameTables::defaultFolder()));
  c.tables = tables;
  return c;
}

// Port 0 lets the system choose a free port, and bind returns the chosen one. The members are
// built in the order store, api, http, each from the one before, so their order in the class must
// stay.
RunningServer::RunningServer(const std::string& databaseUrl, server::ApiConfig config, server::HttpLimits limits,
                             server::Api::Clock clock)
    : store_(databaseUrl), api_(store_, std::move(config), std::move(clock)), http_(api_, limits) {
  port_ = http_.bind("127.0.0.1", 0);
  if (port_ > 0) http_.start();
}

// Serving stops before the members are destroyed, while the api and the store behind the requests
// still exist.
RunningServer::~RunningServer() { http_.stop(); }

std::string RunningServer::baseUrl() const { return "http://127.0.0.1:" + std::to_string(port_) + "/"; }

std::string Client::login(const std::string& account, const std::string& password) const {
  auto r = get("account/user/login/", {{"account", account}, {"passwd", gamePasswd(account, password)}});
  rapidjson::Document d;
  d.Parse(r.body.c_str());
  // The checks run from the outside in because rapidjson asserts when HasMember is called on
  // something that is not an object. A call without an answer has an empty body, which does not
  // parse and ends here as "".
  if (!d.IsObject() || !d.HasMember("data") || !d["data"].IsObject() || !d["data"].HasMember("token") ||
      !d["data"]["token"].IsString())
    return "";
  return d["data"]["token"].GetString();
}

HttpResult Client::getRaw(const std::string& path, const std::string& rawQuery) const {
  httplib::Client client("127.0.0.1", port_);
  // Without this httplib would encode the path and query again, and tests could not send malformed
  // or already encoded text as it stands.
  client.set_url_encode(false);
  client.set_connection_timeout(5);
  client.set_read_timeout(10);
  auto res = client.Get("/gameapi/app/morvenda/" + path + (rawQuery.empty() ? "" : "?" + rawQuery));
  if (!res) return {};
  return {res->status, res->body};
}

HttpResult Client::get(const std::string& path, const Fields& fields) const {
  return getRaw(path, encodeFields(fields));
}

HttpResult Client::post(const std::string& path, const Fields& fields) const {
  return postRaw(path, encodeFields(fields));
}

HttpResult Client::postRaw(const std::string& path, const std::string& rawBody) const {
  httplib::Client client("127.0.0.1", port_);
  client.set_connection_timeout(5);
  client.set_read_timeout(10);
  auto res = client.Post("/gameapi/app/morvenda/" + path, rawBody, "application/x-www-form-urlencoded");
  if (!res) return {};
  return {res->status, res->body};
}

// Reading blocks until the server has printed its first line, which is also how the constructor
// waits for it to start. If the program exits first, the read ends and port_ stays -1.
ServerProcess::ServerProcess(const std::string& databaseUrl, const std::vector<std::string>& extra) {
  std::vector<std::string> args = {"serve", "--port", "0", "--database", databaseUrl};
  args.insert(args.end(), extra.begin(), extra.end());
  int fd = -1;
  pid_ = spawnServer(args, fd);
  if (pid_ < 0) return;
  // The first line names the address: "qingyun-server listening on http://127.0.0.1:PORT/ …".
  std::string line;
  char c;
  while (read(fd, &c, 1) == 1 && c != '\n') line += c;
  close(fd);
  size_t at = line.find("127.0.0.1:");
  if (at != std::string::npos) port_ = std::atoi(line.c_str() + at + 10);
}

ServerProcess::~ServerProcess() { stop(); }

// Resetting pid_ makes a second call return -1 without signalling, so the destructor may follow an
// explicit stop. A death by signal is reported as in a shell: 128 plus the number, so 137 for
// signal 9.
int ServerProcess::stop() {
  if (pid_ < 0) return -1;
  ::kill(pid_, SIGTERM);
  int status = 0;
  waitpid(pid_, &status, 0);
  pid_ = -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

std::pair<int, std::string> runServerCommand(const std::vector<std::string>& args) {
  int fd = -1;
  int pid = spawnServer(args, fd);
  if (pid < 0) return {-1, ""};
  std::string out;
  char buf[4096];
  // The output is drained before waitpid: a child that fills the pipe blocks until someone reads,
  // and waiting first would then never end.
  ssize_t n;
  while ((n = read(fd, buf, sizeof buf)) > 0) out.append(buf, static_cast<size_t>(n));
  close(fd);
  int status = 0;
  waitpid(pid, &status, 0);
  return {WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status), out};
}

// Rows are sorted by key because SQL promises no order without it, and two dumps of equal data
// have to compare equal. A null is written as "NULL", which tells it from an empty text.
std::string dumpStorage(const std::string& databaseUrl) {
  auto c = server::connect(databaseUrl);
  std::string out;
  for (const char* sql : {"SELECT * FROM schema_version", "SELECT * FROM accounts ORDER BY uid",
                          "SELECT * FROM ranks ORDER BY uid", "SELECT * FROM ad_watches ORDER BY uid, day, ad_type",
                          "SELECT * FROM cloud_uploads ORDER BY id", "SELECT * FROM gift_codes ORDER BY code",
                          "SELECT * FROM gift_code_uses ORDER BY code, uid",
                          "SELECT * FROM sessions ORDER BY token_hash", "SELECT * FROM mails ORDER BY id",
                          "SELECT * FROM mail_claims ORDER BY mail_id, uid"}) {
    out += sql;
    out += '\n';
    for (const server::Row& row : c->exec(sql, {}).rows) {
      for (const auto& v : row) out += (v ? *v : "NULL") + "|";
      out += '\n';
    }
  }
  return out;
}

// Only the token's hash goes into the store; the token itself exists just in the return value. An
// unknown account gives "". With the defaults the session runs from 0 to 604800, so a server on
// another clock needs a fitting `now`.
std::string openSession(server::Store& store, const std::string& account, int64_t now, int64_t seconds) {
  auto a = store.findAccount(account);
  if (!a) return "";
  std::string token = server::Api::newToken();
  store.addSession(server::Api::tokenHash(token), a->uid, now, now + seconds, 1000);
  return token;
}

// The account name is part of the key, so the result fits a login only under that same name.
std::string gamePasswd(const std::string& account, const std::string& password) {
  return Crypto::encryptXXTEA(password, GameConst::GameEncryptoKey() + account);
}

}  // namespace qy::test
