/*
 * Serves the Connection interface from a SQLite database file, one handle per object. An exec
 * prepares, binds, steps and finalizes a statement of its own, so the caller gets the whole result
 * in memory and no statement outlives the call. A failed open, prepare or step becomes a DbError
 * with SQLite's message.
 */
#include <sqlite3.h>

#include <chrono>
#include <thread>

#include "Database.h"

namespace qy::server {

std::unique_ptr<Connection> openSqlite(const std::string& path);

namespace {

class SqliteConnection final : public Connection {
 public:
  explicit SqliteConnection(const std::string& path) {
    // NOMUTEX leaves out SQLite's own locking of the handle, so two threads must not use one
    // connection at the same time.
    int rc = sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                             nullptr);
    if (rc != SQLITE_OK) {
      std::string msg = db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(rc);
      sqlite3_close(db_);
      db_ = nullptr;
      throw DbError("cannot open the SQLite database " + path + ": " + msg);
    }
    // Writers wait for each other instead of failing; readers never wait for writers.
    sqlite3_busy_timeout(db_, 5000);
    exec("PRAGMA journal_mode=WAL", {});
    exec("PRAGMA synchronous=NORMAL", {});
    // By default SQLite enforces REFERENCES only on a connection that asks for it.
    exec("PRAGMA foreign_keys=ON", {});
  }
  ~SqliteConnection() override { sqlite3_close(db_); }

  Dialect dialect() const override { return Dialect::Sqlite; }

  Result exec(std::string_view sql, const std::vector<Param>& params, Retry = Retry::No) override {
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db_, sql.data(), static_cast<int>(sql.size()), &stmt, nullptr) != SQLITE_OK)
      throw DbError(std::string("SQLite: ") + sqlite3_errmsg(db_));
    struct Finalize {
      sqlite3_stmt* s;
      ~Finalize() { sqlite3_finalize(s); }
    } finalize{stmt};
    for (size_t i = 0; i < params.size(); ++i) {
      int at = static_cast<int>(i + 1);
      const Param& p = params[i];
      if (auto n = std::get_if<int64_t>(&p)) {
        sqlite3_bind_int64(stmt, at, *n);
      } else if (auto t = std::get_if<std::string>(&p)) {
        sqlite3_bind_text(stmt, at, t->data(), static_cast<int>(t->size()), SQLITE_TRANSIENT);
      } else {
        sqlite3_bind_null(stmt, at);
      }
    }
    Result result;
    for (;;) {
      int rc = sqlite3_step(stmt);
      if (rc == SQLITE_ROW) {
        Row row;
        int n = sqlite3_column_count(stmt);
        for (int c = 0; c < n; ++c) {
          if (sqlite3_column_type(stmt, c) == SQLITE_NULL) {
            row.emplace_back();
          } else {
            // Text first, then its length: the fetch turns an integer into text, and the byte
            // count is of that text.
            auto text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, c));
            row.emplace_back(std::string(text, static_cast<size_t>(sqlite3_column_bytes(stmt, c))));
          }
        }
        result.rows.push_back(std::move(row));
      } else if (rc == SQLITE_DONE) {
        break;
      } else {
        throw DbError(std::string("SQLite: ") + sqlite3_errmsg(db_));
      }
    }
    // A SELECT leaves this count as the last INSERT, UPDATE or DELETE set it, so it tells
    // something only after one of those.
    result.changed = sqlite3_changes64(db_);
    return result;
  }

  // Takes the write lock up front, so a transaction that reads before it writes already holds it.
  void begin() override { exec("BEGIN IMMEDIATE", {}); }

 private:
  sqlite3* db_ = nullptr;
};

}  // namespace

std::unique_ptr<Connection> openSqlite(const std::string& path) { return std::make_unique<SqliteConnection>(path); }

}  // namespace qy::server
