#pragma once
// What the server's tests share: a fresh database on either engine, and the real server on a
// loopback port the system picks, with a small HTTP client for it.
//
// PostgreSQL comes from QY_TEST_POSTGRES_URL (scripts/test starts a throwaway cluster and sets
// it). Without it the PostgreSQL cases are skipped with a message on a developer's machine and
// fail under CI (CI set), so a machine that cannot run PostgreSQL never passes silently.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "server/Api.h"
#include "server/HttpServer.h"
#include "server/Store.h"
#include "support/TempDir.h"

namespace qy::test {

enum class Engine { Sqlite, Postgres };
std::string engineName(const ::testing::TestParamInfo<Engine>& info);

// A database nobody else uses, dropped afterwards. `ready()` false (with the test already
// skipped or failed) when the engine is not available.
class TestDatabase {
 public:
  explicit TestDatabase(Engine engine);
  ~TestDatabase();
  bool ready() const { return !url_.empty(); }
  const std::string& url() const { return url_; }

 private:
  TempDir dir_;
  std::string url_;
  std::string adminUrl_, name_;
};

using Fields = std::vector<std::pair<std::string, std::string>>;

struct HttpResult {
  int status = 0;  // 0: no answer
  std::string body;
};

// "a=1&b=x%20y": the fields percent-encoded as a form or query.
std::string encodeFields(const Fields& fields);

// A small HTTP client of a game server on 127.0.0.1:port.
class Client {
 public:
  explicit Client(int port) : port_(port) {}
  // Logs in as the game does; the session token, or "" when the login was refused.
  std::string login(const std::string& account, const std::string& password = "470258") const;
  // A call by path under "gameapi/app/morvenda/". `rawQuery` is sent exactly as given.
  HttpResult get(const std::string& path, const Fields& fields) const;
  HttpResult getRaw(const std::string& path, const std::string& rawQuery) const;
  HttpResult post(const std::string& path, const Fields& fields) const;
  HttpResult postRaw(const std::string& path, const std::string& rawBody) const;

 private:
  int port_;
};

// The game server as `serve` runs it, on 127.0.0.1 and a port of its own.
class RunningServer {
 public:
  explicit RunningServer(const std::string& databaseUrl, server::ApiConfig config = quiet(),
                         server::HttpLimits limits = {}, server::Api::Clock clock = nullptr);
  ~RunningServer();
  // A configuration without rate limits (nor the cloud save's), so tests that hammer the server
  // measure what they mean.
  static server::ApiConfig quiet();

  int port() const { return port_; }
  std::string baseUrl() const;
  server::Store& store() { return store_; }
  server::HttpServer& http() { return http_; }

  // As Client(port()).
  std::string login(const std::string& account, const std::string& password = "470258") const {
    return Client(port_).login(account, password);
  }
  HttpResult get(const std::string& path, const Fields& fields) const { return Client(port_).get(path, fields); }
  HttpResult getRaw(const std::string& path, const std::string& q) const { return Client(port_).getRaw(path, q); }
  HttpResult post(const std::string& path, const Fields& fields) const { return Client(port_).post(path, fields); }
  HttpResult postRaw(const std::string& path, const std::string& b) const { return Client(port_).postRaw(path, b); }

 private:
  server::Store store_;
  server::Api api_;
  server::HttpServer http_;
  int port_ = -1;
};

// The qingyun-server program itself, started with `serve --port 0` on a database; stopped
// (SIGTERM, then waited for) when the object goes.
class ServerProcess {
 public:
  ServerProcess(const std::string& databaseUrl, const std::vector<std::string>& extra = {});
  ~ServerProcess();
  int port() const { return port_; }  // -1 when it did not start
  std::string baseUrl() const { return "http://127.0.0.1:" + std::to_string(port_) + "/"; }
  // SIGTERM and the exit code.
  int stop();

 private:
  int pid_ = -1;
  int port_ = -1;
};

// Runs the qingyun-server program to its end; exit code and standard output.
std::pair<int, std::string> runServerCommand(const std::vector<std::string>& args);

// Every row of every table of the server's database, as one text (to show nothing changed).
std::string dumpStorage(const std::string& databaseUrl);

// A session for an existing account, straight in the storage (no password hash to compute);
// its token.
std::string openSession(server::Store& store, const std::string& account, int64_t now = 0,
                        int64_t seconds = 7 * 86400);

// The passwd field the game sends for a login.
std::string gamePasswd(const std::string& account, const std::string& password);

}  // namespace qy::test
