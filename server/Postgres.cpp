#include <libpq-fe.h>
#include <poll.h>

#include "Database.h"

namespace qy::server {

std::unique_ptr<Connection> openPostgres(const std::string& url);

namespace {

// "a = ? AND b = ?" -> "a = $1 AND b = $2". Statements are the server's own fixed texts, none
// holds a "?" inside a quoted literal.
std::string numberPlaceholders(std::string_view sql) {
  std::string out;
  out.reserve(sql.size() + 16);
  int n = 0;
  for (char c : sql) {
    if (c == '?') {
      out += '$';
      out += std::to_string(++n);
    } else {
      out += c;
    }
  }
  return out;
}

std::string trimmed(std::string msg) {
  while (!msg.empty() && (msg.back() == '\n' || msg.back() == ' ')) msg.pop_back();
  return msg;
}

// What went wrong with a statement, for a log line: the state code and the primary message.
// Never the DETAIL, which quotes the values of the row (a unique key's name, say).
std::string statementError(const PGresult* res) {
  const char* primary = PQresultErrorField(res, PG_DIAG_MESSAGE_PRIMARY);
  const char* state = PQresultErrorField(res, PG_DIAG_SQLSTATE);
  if (!primary) return trimmed(PQresultErrorMessage(res));
  return std::string(state ? state : "?????") + " " + primary;
}

class PostgresConnection final : public Connection {
 public:
  explicit PostgresConnection(const std::string& url) : url_(url) {
    // A database that does not answer fails the request in 5 s rather than hanging it; an
    // address's own connect_timeout comes later in the list and wins.
    const char* keys[] = {"connect_timeout", "dbname", nullptr};
    const char* values[] = {"5", url.c_str(), nullptr};
    conn_ = PQconnectdbParams(keys, values, 1);
    if (!conn_ || PQstatus(conn_) != CONNECTION_OK) {
      std::string msg = conn_ ? PQerrorMessage(conn_) : "out of memory";
      PQfinish(conn_);
      conn_ = nullptr;
      throw DbError("cannot connect to PostgreSQL " + redactUrl(url) + ": " + trimmed(msg));
    }
    prepareSession();
  }
  ~PostgresConnection() override { PQfinish(conn_); }

  Dialect dialect() const override { return Dialect::Postgres; }

  bool alive() override {
    if (PQstatus(conn_) != CONNECTION_OK || PQtransactionStatus(conn_) != PQTRANS_IDLE) return false;
    // An idle connection has nothing to read: anything waiting is the server's goodbye (a
    // FATAL message and the end of the stream when it shut down or restarted).
    pollfd p{PQsocket(conn_), POLLIN, 0};
    return ::poll(&p, 1, 0) == 0;
  }

  Result exec(std::string_view sql, const std::vector<Param>& params, Retry retry = Retry::No) override {
    const bool transactional = inTransaction_ && sql != "BEGIN";
    try {
      return execOnce(sql, params);
    } catch (const DbError&) {
      if (retry == Retry::No || transactional || PQstatus(conn_) == CONNECTION_OK) throw;
    }
    // The connection broke (the server restarted): once more on a new one.
    PQreset(conn_);
    if (PQstatus(conn_) != CONNECTION_OK)
      throw DbError("cannot reconnect to PostgreSQL " + redactUrl(url_) + ": " + trimmed(PQerrorMessage(conn_)));
    inTransaction_ = false;
    prepareSession();
    return execOnce(sql, params);
  }

  void begin() override { exec("BEGIN", {}, Retry::Once); }

 private:
  void prepareSession() { execOnce("SET client_min_messages TO WARNING", {}); }

  Result execOnce(std::string_view sql, const std::vector<Param>& params) {
    if (sql == "COMMIT" || sql == "ROLLBACK") inTransaction_ = false;
    std::vector<std::string> texts(params.size());
    std::vector<const char*> values(params.size(), nullptr);
    for (size_t i = 0; i < params.size(); ++i) {
      if (auto n = std::get_if<int64_t>(&params[i])) {
        texts[i] = std::to_string(*n);
        values[i] = texts[i].c_str();
      } else if (auto t = std::get_if<std::string>(&params[i])) {
        values[i] = t->c_str();
      }
    }
    std::string text = numberPlaceholders(sql);
    PGresult* res = PQexecParams(conn_, text.c_str(), static_cast<int>(params.size()), nullptr, values.data(),
                                 nullptr, nullptr, 0);
    struct Clear {
      PGresult* r;
      ~Clear() { PQclear(r); }
    } clear{res};
    ExecStatusType status = PQresultStatus(res);
    if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK) throw DbError("PostgreSQL: " + statementError(res));
    if (sql == "BEGIN") inTransaction_ = true;
    Result result;
    int rows = PQntuples(res), cols = PQnfields(res);
    result.rows.reserve(static_cast<size_t>(rows));
    for (int r = 0; r < rows; ++r) {
      Row row;
      row.reserve(static_cast<size_t>(cols));
      for (int c = 0; c < cols; ++c) {
        if (PQgetisnull(res, r, c)) {
          row.emplace_back();
        } else {
          row.emplace_back(std::string(PQgetvalue(res, r, c), static_cast<size_t>(PQgetlength(res, r, c))));
        }
      }
      result.rows.push_back(std::move(row));
    }
    const char* tuples = PQcmdTuples(res);
    result.changed = (tuples && *tuples) ? std::stoll(tuples) : 0;
    return result;
  }

  std::string url_;
  PGconn* conn_ = nullptr;
  bool inTransaction_ = false;
};

}  // namespace

std::unique_ptr<Connection> openPostgres(const std::string& url) { return std::make_unique<PostgresConnection>(url); }

}  // namespace qy::server
