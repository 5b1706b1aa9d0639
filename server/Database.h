#pragma once
// A small SQL connection interface with two engines, SQLite and PostgreSQL. Every value from
// outside reaches a statement as a bound parameter: statements are fixed texts with "?"
// placeholders (PostgreSQL gets them numbered), never text pasted together from a request.
#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace qy::server {

// A bound value: SQL NULL, a whole number or a text.
using Param = std::variant<std::monostate, int64_t, std::string>;
// One result row, each column as text (NULL as none).
using Row = std::vector<std::optional<std::string>>;

struct Result {
  std::vector<Row> rows;
  int64_t changed = 0;  // rows inserted, updated or deleted
};

// A statement the engine refused (broken connection, constraint, syntax).
class DbError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

enum class Dialect { Sqlite, Postgres };

// Whether a statement may be sent once more on a fresh connection when the connection broke
// under it (a database restart): only one whose second run changes nothing more than its first
// (a read, an upsert of whole values), and never inside a transaction.
enum class Retry { No, Once };

class Connection {
 public:
  virtual ~Connection() = default;
  virtual Dialect dialect() const = 0;
  virtual Result exec(std::string_view sql, const std::vector<Param>& params = {}, Retry retry = Retry::No) = 0;
  // A cheap look before an idle connection is used again: false when the server has closed it
  // meanwhile (restarted, or ended the session).
  virtual bool alive() { return true; }
  // Starts a transaction that holds the write lock from its first statement on (SQLite takes
  // it at once; PostgreSQL locks the rows each statement touches).
  virtual void begin() = 0;
  void commit() { exec("COMMIT"); }
  void rollback() { exec("ROLLBACK"); }
};

// "sqlite:PATH" or "postgresql://…" (also "postgres://…"). Throws DbError when the URL names no
// engine or the database cannot be opened.
std::unique_ptr<Connection> connect(const std::string& url);
// The URL with any password replaced by "***", for logs and messages.
std::string redactUrl(const std::string& url);

// Runs `body` inside a transaction: committed when it returns true, rolled back when it returns
// false or throws (the error goes on).
template <class Fn>
bool transaction(Connection& c, Fn&& body) {
  c.begin();
  try {
    if (body()) {
      c.commit();
      return true;
    }
  } catch (...) {
    try {
      c.rollback();
    } catch (...) {
    }
    throw;
  }
  c.rollback();
  return false;
}

}  // namespace qy::server
