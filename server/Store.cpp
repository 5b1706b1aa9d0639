/*
 * Keeps accounts, sessions, ranks, advert counts, cloud saves, mail and gift codes in SQL, for
 * SQLite and PostgreSQL alike. The constructor opens the first connection, learns the dialect and
 * brings the schema up to date before a Lease can be taken. After that a method borrows a pooled
 * connection through a Lease, as a writer if it changes rows, and the Lease gives it back at the
 * end of its scope. Where a check and a write belong together they share one transaction, and the
 * callback leaves its outcome in a variable outside and returns false for a refusal.
 */
#include "Store.h"

#include <algorithm>
#include <string_view>

namespace qy::server {

namespace {

// The schema, one step per version. "{ID}" is the engine's own auto-numbered key column.
struct Migration {
  int version;
  std::vector<std::string_view> statements;
};

// Steps run in list order, and those at or below the stored version are skipped, so the numbers
// must rise down the list. A change to a step reaches only databases that have not run it yet;
// anything later needs a step of its own.
const std::vector<Migration>& migrations() {
  static const std::vector<Migration> steps = {
      {1,
       {
           "CREATE TABLE accounts (uid {ID}, name TEXT NOT NULL UNIQUE, password_hash TEXT NOT NULL, "
           "is_gm INTEGER NOT NULL DEFAULT 0, created BIGINT NOT NULL)",
           "CREATE TABLE ranks (uid BIGINT PRIMARY KEY REFERENCES accounts(uid), level TEXT NOT NULL, "
           "average_damage TEXT NOT NULL, max_damage TEXT NOT NULL, kill_monster TEXT NOT NULL, "
           "online_time TEXT NOT NULL, offline_time TEXT NOT NULL, total_equip TEXT NOT NULL, "
           "artifact_count TEXT NOT NULL, coin TEXT NOT NULL, diamond TEXT NOT NULL, job TEXT NOT NULL, "
           "updated BIGINT NOT NULL)",
           "CREATE TABLE ad_watches (uid BIGINT NOT NULL REFERENCES accounts(uid), day BIGINT NOT NULL, "
           "ad_type BIGINT NOT NULL, count BIGINT NOT NULL, PRIMARY KEY (uid, day, ad_type))",
           "CREATE TABLE cloud_saves (uid BIGINT PRIMARY KEY REFERENCES accounts(uid), content TEXT NOT NULL, "
           "updated BIGINT NOT NULL)",
           "CREATE TABLE gift_codes (code TEXT PRIMARY KEY, reward TEXT NOT NULL, max_uses BIGINT, "
           "used BIGINT NOT NULL DEFAULT 0, expires BIGINT)",
           "CREATE TABLE gift_code_uses (code TEXT NOT NULL REFERENCES gift_codes(code), "
           "uid BIGINT NOT NULL REFERENCES accounts(uid), at BIGINT NOT NULL, PRIMARY KEY (code, uid))",
       }},
      {2,
       {
           "CREATE TABLE sessions (token_hash TEXT PRIMARY KEY, uid BIGINT NOT NULL REFERENCES accounts(uid), "
           "created BIGINT NOT NULL, expires BIGINT NOT NULL)",
           "CREATE INDEX sessions_by_uid ON sessions (uid, created)",
       }},
      {3,
       {
           // A cloud save keeps its account's last uploads, each under its own number.
           "CREATE TABLE cloud_uploads (id {ID}, uid BIGINT NOT NULL REFERENCES accounts(uid), "
           "content TEXT NOT NULL, created BIGINT NOT NULL)",
           "CREATE INDEX cloud_uploads_by_uid ON cloud_uploads (uid, id)",
           "INSERT INTO cloud_uploads (uid, content, created) SELECT uid, content, updated FROM cloud_saves ORDER BY uid",
           "DROP TABLE cloud_saves",
           // Mail from the operator: to one account (uid) or to every account there was when it
           // was sent (uid NULL); one claim per mail and account.
           "CREATE TABLE mails (id {ID}, uid BIGINT REFERENCES accounts(uid), title TEXT NOT NULL, "
           "body TEXT NOT NULL, reward TEXT NOT NULL, created BIGINT NOT NULL, expires BIGINT)",
           "CREATE INDEX mails_by_uid ON mails (uid, id)",
           "CREATE TABLE mail_claims (mail_id BIGINT NOT NULL REFERENCES mails(id), "
           "uid BIGINT NOT NULL REFERENCES accounts(uid), device TEXT NOT NULL, at BIGINT NOT NULL, "
           "PRIMARY KEY (mail_id, uid))",
       }},
  };
  return steps;
}

std::string withDialect(std::string_view sql, Dialect d) {
  std::string s(sql);
  // Both forms give rising numbers that are not handed out again after a delete. The cloud uploads
  // rely on it: their highest id is the newest.
  const std::string_view id = d == Dialect::Sqlite ? "INTEGER PRIMARY KEY AUTOINCREMENT"
                                                   : "BIGINT GENERATED ALWAYS AS IDENTITY PRIMARY KEY";
  // The replacement holds no "{ID}" itself, so the loop ends with the last mark.
  for (size_t at; (at = s.find("{ID}")) != std::string::npos;) s.replace(at, 4, id);
  return s;
}

// NULL and "0" both come out as 0, so a column where NULL has its own meaning must be tested
// before the call. Text that does not start with a number throws.
int64_t toInt(const std::optional<std::string>& v) { return v ? std::stoll(*v) : 0; }

// Lists the columns in the order of kRankKeys, which is the order rankRows reads them back in.
std::string rankColumns() {
  std::string cols;
  for (const char* k : kRankKeys) {
    if (!cols.empty()) cols += ", ";
    cols += "r.";
    cols += k;
  }
  return cols;
}

// Expects the uid first, the account name second and then rankColumns(), so value i sits in column
// 2 + i. A query that feeds it must keep that order.
std::vector<RankEntry> rankRows(const Result& res) {
  std::vector<RankEntry> out;
  out.reserve(res.rows.size());
  for (const Row& row : res.rows) {
    RankEntry e;
    e.uid = toInt(row[0]);
    e.account = row[1].value_or("");
    for (size_t i = 0; i < kRankKeys.size(); ++i) e.values[i] = row[2 + i].value_or("0");
    out.push_back(std::move(e));
  }
  return out;
}

// Decimal texts without leading zeros order by length first, then as text.
std::string byNumber(const char* col) { return std::string("length(r.") + col + ") DESC, r." + col + " DESC"; }

}  // namespace

// A borrowed connection: back to the pool when the call went well, dropped after an error
// (the connection may be broken). A lease that writes to SQLite also holds the store's writer
// lock: SQLite takes one writer at a time, and writers queued on a lock of ours are served in
// turn where writers left to SQLite's busy handler sleep and retry, which under load costs
// more time than the writes themselves.
class Store::Lease {
 public:
  enum Kind { Read, Write };
  // The order matters: writer_ is built unlocked, then the comma expression locks it for a SQLite
  // writer, and only then is a connection taken. A writer waiting its turn thus holds no
  // connection. The members must stay declared in this order, since C++ initialises them by
  // declaration.
  explicit Lease(Store& s, Kind kind = Read)
      : store_(s), writer_(s.writer_, std::defer_lock), conn_((lockIfSqlite(s, kind), s.take())) {}
  ~Lease() {
    // This runs before writer_ unlocks, so the next SQLite writer can find the connection in the
    // pool already. While an exception unwinds, conn_ is left alone and its own destructor closes
    // it.
    if (conn_ && std::uncaught_exceptions() == 0) store_.giveBack(std::move(conn_));
  }
  Connection& operator*() { return *conn_; }
  Connection* operator->() { return conn_.get(); }

 private:
  // Returns a value only so that it can stand in the initialiser's comma expression. PostgreSQL
  // writers and all readers pass without the lock.
  int lockIfSqlite(Store& s, Kind kind) {
    if (kind == Write && s.dialect_ == Dialect::Sqlite) writer_.lock();
    return 0;
  }
  Store& store_;
  std::unique_lock<std::mutex> writer_;
  std::unique_ptr<Connection> conn_;
};

// dialect_ has to be set before the first write Lease, which reads it to decide about the lock. A
// failure to connect or migrate throws, so no Store exists with an old schema.
Store::Store(std::string url) : url_(std::move(url)) {
  auto c = connect(url_);
  dialect_ = c->dialect();
  migrate(*c);
  giveBack(std::move(c));
}

Store::~Store() = default;

// Takes the connection given back last, dropping dead ones on the way until one is alive or the
// pool is empty.
std::unique_ptr<Connection> Store::take() {
  {
    std::lock_guard lock(mutex_);
    while (!idle_.empty()) {
      auto c = std::move(idle_.back());
      idle_.pop_back();
      // One the database closed while it lay idle (a restart) is replaced, not tried.
      if (c->alive()) return c;
    }
  }
  // Connecting can take seconds, so it happens after the pool's lock is released and other callers
  // are not held up.
  return connect(url_);
}

// Nothing caps the pool here: it grows to the largest number of leases held at one time.
void Store::giveBack(std::unique_ptr<Connection> c) {
  std::lock_guard lock(mutex_);
  idle_.push_back(std::move(c));
}

// All outstanding steps run in a single transaction together with their version numbers. A
// database at version 1 skips step 1, runs 2 and 3 and ends at 3; a new one starts from 0 and runs
// them all.
void Store::migrate(Connection& c) {
  transaction(c, [&] {
    // Servers starting together against one PostgreSQL migrate one after another.
    if (c.dialect() == Dialect::Postgres) c.exec("SELECT pg_advisory_xact_lock(7261)");
    c.exec("CREATE TABLE IF NOT EXISTS schema_version (version INTEGER NOT NULL)");
    Result v = c.exec("SELECT version FROM schema_version");
    int version = 0;
    if (v.rows.empty()) {
      c.exec("INSERT INTO schema_version (version) VALUES (0)");
    } else {
      version = static_cast<int>(toInt(v.rows[0][0]));
    }
    // An older server must not work on tables whose layout it does not know, so it refuses to
    // start.
    if (version > kSchemaVersion)
      throw DbError("the database schema is version " + std::to_string(version) + ", newer than this server's " +
                    std::to_string(kSchemaVersion));
    for (const Migration& m : migrations()) {
      if (m.version <= version) continue;
      for (std::string_view sql : m.statements) c.exec(withDialect(sql, c.dialect()));
      c.exec("UPDATE schema_version SET version = ?", {int64_t{m.version}});
    }
    return true;
  });
}

int Store::schemaVersion() {
  Lease c(*this);
  // migrate() has left a row in the table, which is why at(0) finds one.
  return static_cast<int>(toInt(c->exec("SELECT version FROM schema_version", {}, Retry::Once).rows.at(0)[0]));
}

std::optional<Account> Store::findAccount(const std::string& name) {
  Lease c(*this);
  Result r = c->exec("SELECT uid, name, password_hash, is_gm, created FROM accounts WHERE name = ?", {name},
                     Retry::Once);
  if (r.rows.empty()) return std::nullopt;
  const Row& row = r.rows[0];
  return Account{toInt(row[0]), row[1].value_or(""), row[2].value_or(""), toInt(row[3]) != 0, toInt(row[4])};
}

// The UNIQUE name decides between two simultaneous sign-ups: the insert that meets an existing
// name returns no row, and the caller gets nullopt. No separate look-up comes first, as another
// sign-up could slip in between.
std::optional<Account> Store::createAccount(const std::string& name, const std::string& passwordHash, int64_t now) {
  Lease c(*this, Lease::Write);
  Result r = c->exec(
      "INSERT INTO accounts (name, password_hash, is_gm, created) VALUES (?, ?, 0, ?) "
      "ON CONFLICT (name) DO NOTHING RETURNING uid",
      {name, passwordHash, now}, Retry::Once);
  if (r.rows.empty()) return std::nullopt;
  return Account{toInt(r.rows[0][0]), name, passwordHash, false, now};
}

bool Store::setGm(const std::string& name, bool on) {
  Lease c(*this, Lease::Write);
  // The count is of rows matched, so an account that already has this setting still gives true;
  // false means there is no such name.
  return c->exec("UPDATE accounts SET is_gm = ? WHERE name = ?", {int64_t{on ? 1 : 0}, name}, Retry::Once).changed > 0;
}

void Store::setPasswordHash(int64_t uid, const std::string& passwordHash) {
  Lease c(*this, Lease::Write);
  c->exec("UPDATE accounts SET password_hash = ? WHERE uid = ?", {passwordHash, uid}, Retry::Once);
}

void Store::addSession(const std::string& tokenHash, int64_t uid, int64_t now, int64_t expires, int keep) {
  Lease c(*this, Lease::Write);
  transaction(*c, [&] {
    // Makes room before the insert: with keep = 3 the two newest sessions stay and the new one is
    // the third. With keep at 1 or less the limit is 0, the inner list is empty and all older
    // sessions of the account go. The clamp matters because SQLite reads a negative LIMIT as no
    // limit.
    c->exec(
        "DELETE FROM sessions WHERE uid = ? AND (expires <= ? OR token_hash NOT IN "
        "(SELECT token_hash FROM sessions WHERE uid = ? ORDER BY created DESC, token_hash LIMIT ?))",
        {uid, now, uid, int64_t{std::max(0, keep - 1)}});
    c->exec("INSERT INTO sessions (token_hash, uid, created, expires) VALUES (?, ?, ?, ?)",
            {tokenHash, uid, now, expires});
    return true;
  });
}

// A session ends at the very moment of its expiry: with expires = 100 it is found at 99 and no
// longer at 100. dropExpiredSessions draws the line at the same place.
std::optional<Session> Store::findSession(const std::string& tokenHash, int64_t now) {
  Lease c(*this);
  Result r = c->exec(
      "SELECT a.uid, a.name, a.password_hash, a.is_gm, s.expires, a.created FROM sessions s "
      "JOIN accounts a ON a.uid = s.uid "
      "WHERE s.token_hash = ? AND s.expires > ?",
      {tokenHash, now}, Retry::Once);
  if (r.rows.empty()) return std::nullopt;
  const Row& row = r.rows[0];
  return Session{Account{toInt(row[0]), row[1].value_or(""), row[2].value_or(""), toInt(row[3]) != 0, toInt(row[5])},
                 toInt(row[4])};
}

void Store::renewSession(const std::string& tokenHash, int64_t expires) {
  Lease c(*this, Lease::Write);
  // The last condition lets an expiry only move forward, so of two renewals arriving out of order
  // the later date stays. An unknown token changes nothing.
  c->exec("UPDATE sessions SET expires = ? WHERE token_hash = ? AND expires < ?", {expires, tokenHash, expires}, Retry::Once);
}

int64_t Store::dropExpiredSessions(int64_t now) {
  Lease c(*this, Lease::Write);
  return c->exec("DELETE FROM sessions WHERE expires <= ?", {now}, Retry::Once).changed;
}

void Store::reportRank(int64_t uid, const RankValues& values, int64_t now) {
  // Three pieces grow in step, one entry per key, so columns, marks and values line up. The commas
  // fit their places: cols and marks follow the uid, while updates comes before the closing
  // "updated" assignment.
  std::string cols, marks, updates;
  for (const char* k : kRankKeys) {
    cols += std::string(", ") + k;
    marks += ", ?";
    updates += std::string(k) + " = excluded." + k + ", ";
  }
  // The statement text depends only on the fixed key list.
  static const std::string sql = "INSERT INTO ranks (uid" + cols + ", updated) VALUES (?" + marks +
                                 ", ?) ON CONFLICT (uid) DO UPDATE SET " + updates + "updated = excluded.updated";
  // Same order as the column list: uid, the values in the order of kRankKeys, then the time.
  std::vector<Param> params;
  params.reserve(values.size() + 2);
  params.emplace_back(uid);
  for (const std::string& v : values) params.emplace_back(v);
  params.emplace_back(now);
  Lease c(*this, Lease::Write);
  if (c->dialect() == Dialect::Postgres) {
    // A rank row is replaced by the player's next report 30 s later, so its commit does not
    // wait for the disk (asynchronous commit, for this transaction only): a crash loses at most
    // the last fraction of a second of rank rows, never an account, a session, a code's use or
    // a save, which all commit durably.
    transaction(*c, [&] {
      c->exec("SET LOCAL synchronous_commit TO off");
      c->exec(sql, params);
      return true;
    });
    return;
  }
  c->exec(sql, params, Retry::Once);  // the same row again is the same row
}

std::optional<RankValues> Store::rankOf(int64_t uid) {
  Lease c(*this);
  static const std::string sql =
      "SELECT r.uid, a.name, " + rankColumns() + " FROM ranks r JOIN accounts a ON a.uid = r.uid WHERE r.uid = ?";
  auto rows = rankRows(c->exec(sql, {uid}, Retry::Once));
  // The uid is the table's primary key, so there is one row at most; nullopt means the account has
  // reported no rank yet.
  if (rows.empty()) return std::nullopt;
  return rows[0].values;
}

// Both ends count, and a range with first above last gives an empty list.
std::vector<RankEntry> Store::rankRegion(int64_t first, int64_t last) {
  Lease c(*this);
  static const std::string sql = "SELECT r.uid, a.name, " + rankColumns() +
                                 " FROM ranks r JOIN accounts a ON a.uid = r.uid WHERE r.uid BETWEEN ? AND ? "
                                 "ORDER BY r.uid";
  return rankRows(c->exec(sql, {first, last}, Retry::Once));
}

std::vector<RankEntry> Store::top(int type, int limit) {
  std::string order;
  // Only fixed column names reach the ORDER BY; the caller's number just picks among them. For
  // type 2, two players at level "10" are told apart by max_damage, where "1200" comes before
  // "950" because it is longer. The closing uid gives full ties a steady order.
  switch (type) {
    case 1: order = byNumber("average_damage") + ", r.uid"; break;
    case 2: order = byNumber("level") + ", " + byNumber("max_damage") + ", r.uid"; break;
    case 3: order = byNumber("total_equip") + ", " + byNumber("artifact_count") + ", r.uid"; break;
    // An unknown type returns before a connection is borrowed.
    default: return {};
  }
  Lease c(*this);
  return rankRows(c->exec("SELECT r.uid, a.name, " + rankColumns() +
                              " FROM ranks r JOIN accounts a ON a.uid = r.uid ORDER BY " + order + " LIMIT ?",
                          {int64_t{limit}}, Retry::Once));
}

AdCounts Store::watchAdvert(int64_t uid, int64_t day, int64_t adType) {
  {
    Lease c(*this, Lease::Write);
    // No retry here: if the connection broke after the server had counted, a second run would
    // count the same advert twice. The first watch of a day and type inserts 1, later ones add to
    // that row.
    c->exec(
        "INSERT INTO ad_watches (uid, day, ad_type, count) VALUES (?, ?, ?, 1) "
        "ON CONFLICT (uid, day, ad_type) DO UPDATE SET count = ad_watches.count + 1",
        {uid, day, adType});
  }
  // The inner scope has given the connection and the writer lock back, so the count borrows afresh
  // instead of holding two connections.
  return adCounts(uid, day);
}

AdCounts Store::adCounts(int64_t uid, int64_t day) {
  Lease c(*this);
  // One pass gives both figures: with 3 watches on day 10 and 2 on day 11, asking for day 11 gives
  // 2 and 5. An aggregate returns a row even for an account without watches, and COALESCE turns
  // its NULL sums into 0.
  Result r = c->exec(
      "SELECT COALESCE(SUM(CASE WHEN day = ? THEN count ELSE 0 END), 0), COALESCE(SUM(count), 0) "
      "FROM ad_watches WHERE uid = ?",
      {day, uid}, Retry::Once);
  return AdCounts{toInt(r.rows.at(0)[0]), toInt(r.rows.at(0)[1])};
}

// Stores an upload unless the save has moved on from base or uploads come too fast, then trims the
// account to its newest keep uploads. On a refusal out.newest still describes the newest one there
// is, without its content.
CloudPutResult Store::putCloudSave(int64_t uid, const std::string& content, int64_t now, std::optional<int64_t> base,
                                   int keep, int64_t window) {
  Lease c(*this, Lease::Write);
  CloudPutResult out;
  // With at least 1 the trim below cannot delete the upload just stored, and the window check
  // cannot ask an empty list for its last row.
  keep = std::max(1, keep);
  transaction(*c, [&] {
    // PostgreSQL: uploads of one account wait for each other on its row (SQLite's write lock
    // is taken at the start already).
    if (c->dialect() == Dialect::Postgres) c->exec("SELECT uid FROM accounts WHERE uid = ? FOR UPDATE", {uid});
    Result kept = c->exec("SELECT id, created, length(content) FROM cloud_uploads WHERE uid = ? ORDER BY id DESC LIMIT ?",
                          {uid, int64_t{keep}});
    if (!kept.rows.empty())
      out.newest = CloudUpload{toInt(kept.rows[0][0]), toInt(kept.rows[0][1]), {}, toInt(kept.rows[0][2])};
    // The caller names the upload it built on: if that is 7 while the newest is 8, another upload
    // came between and must not be buried unseen. Without a base the check is skipped. The comma
    // sets the outcome, then returns false.
    if (base && *base != out.newest.id) return (out.outcome = CloudPut::Moved), false;
    // With a full history the insert would push out the oldest upload, so that one must have left
    // the window first. With keep = 5, window = 60 and now = 1000, a fifth newest from 950 refuses
    // the upload and one from 940 lets it through. Quick uploads in a row therefore cannot wipe
    // out the older saves.
    if (window > 0 && static_cast<int>(kept.rows.size()) >= keep && toInt(kept.rows.back()[1]) > now - window)
      return (out.outcome = CloudPut::TooMany), false;
    Result r = c->exec("INSERT INTO cloud_uploads (uid, content, created) VALUES (?, ?, ?) RETURNING id",
                       {uid, content, now});
    out.newest = CloudUpload{toInt(r.rows.at(0)[0]), now, {}, static_cast<int64_t>(content.size())};
    // Comes after the insert, so the new upload counts among those kept: with keep = 5 and five
    // stored, the sixth pushes out the lowest id.
    c->exec(
        "DELETE FROM cloud_uploads WHERE uid = ? AND id NOT IN "
        "(SELECT id FROM cloud_uploads WHERE uid = ? ORDER BY id DESC LIMIT ?)",
        {uid, uid, int64_t{keep}});
    out.outcome = CloudPut::Stored;
    return true;
  });
  return out;
}

std::optional<CloudUpload> Store::cloudSave(int64_t uid) {
  Lease c(*this);
  Result r = c->exec("SELECT id, created, content FROM cloud_uploads WHERE uid = ? ORDER BY id DESC LIMIT 1", {uid},
                     Retry::Once);
  if (r.rows.empty()) return std::nullopt;
  std::string content = r.rows[0][2].value_or("");
  // Taken before content is moved from in the return below.
  const auto bytes = static_cast<int64_t>(content.size());
  return CloudUpload{toInt(r.rows[0][0]), toInt(r.rows[0][1]), std::move(content), bytes};
}

// Needs no LIMIT, as putCloudSave trims the list at each upload. The content stays empty; only its
// length is fetched.
std::vector<CloudUpload> Store::cloudHistory(int64_t uid) {
  Lease c(*this);
  Result r = c->exec("SELECT id, created, length(content) FROM cloud_uploads WHERE uid = ? ORDER BY id DESC", {uid});
  std::vector<CloudUpload> out;
  for (const Row& row : r.rows) out.push_back(CloudUpload{toInt(row[0]), toInt(row[1]), {}, toInt(row[2])});
  return out;
}

// Puts an old upload back by storing its content again as the newest, so what was current stays in
// the history. The uid in the query keeps an account to its own uploads.
std::optional<CloudUpload> Store::restoreCloudSave(int64_t uid, int64_t id, int64_t now, int keep) {
  std::optional<std::string> content;
  {
    Lease c(*this);
    Result r = c->exec("SELECT content FROM cloud_uploads WHERE uid = ? AND id = ?", {uid, id});
    if (r.rows.empty()) return std::nullopt;
    content = r.rows[0][0];
  }
  // No base and a window of 0 switch off both refusals. The trim may delete the very upload being
  // restored, which does no harm since its content has been read already.
  CloudPutResult put = putCloudSave(uid, content.value_or(""), now, std::nullopt, keep, 0);
  return put.newest;
}

namespace {

// Column 7 counts the claims (the operator's list) or tells who took it (an account's list).
std::vector<Mail> mailRows(const Result& r, bool operatorList) {
  std::vector<Mail> out;
  out.reserve(r.rows.size());
  for (const Row& row : r.rows) {
    Mail m;
    m.id = toInt(row[0]);
    m.account = row[1].value_or("");
    m.title = row[2].value_or("");
    m.text = row[3].value_or("");
    m.reward = row[4].value_or("");
    m.created = toInt(row[5]);
    // Left unset for NULL, so a mail without an end is not taken for one that ended at time 0.
    if (row[6]) m.expires = toInt(row[6]);
    if (operatorList) m.claims = toInt(row[7]);
    else m.claimedBy = static_cast<int>(toInt(row[7]));
    out.push_back(std::move(m));
  }
  return out;
}

}  // namespace

int64_t Store::addMail(std::optional<int64_t> uid, const std::string& title, const std::string& text,
                       const std::string& reward, int64_t now, std::optional<int64_t> expires) {
  Lease c(*this, Lease::Write);
  auto opt = [](std::optional<int64_t> v) { return v ? Param{*v} : Param{}; };
  // Runs without a retry, since a repeat after a broken connection could send the mail twice.
  Result r = c->exec(
      "INSERT INTO mails (uid, title, body, reward, created, expires) VALUES (?, ?, ?, ?, ?, ?) RETURNING id",
      {opt(uid), title, text, reward, now, opt(expires)});
  return toInt(r.rows.at(0)[0]);
}

std::vector<Mail> Store::mailsFor(const Account& account, const std::string& device, int64_t now, int limit) {
  Lease c(*this);
  // The claim column is 0 for unclaimed, 1 for taken by this device and 2 for taken by another. A
  // mail to everyone reaches accounts created no later than itself: sent at 100, it shows for an
  // account from 100 but not for one from 101. The empty text stands in the name's place so that
  // mailRows finds its columns.
  return mailRows(c->exec("SELECT m.id, '', m.title, m.body, m.reward, m.created, m.expires, "
                          "COALESCE((SELECT CASE WHEN k.device = ? THEN 1 ELSE 2 END FROM mail_claims k "
                          "WHERE k.mail_id = m.id AND k.uid = ?), 0) "
                          "FROM mails m WHERE (m.uid = ? OR (m.uid IS NULL AND m.created >= ?)) "
                          "AND (m.expires IS NULL OR m.expires > ?) ORDER BY m.id DESC LIMIT ?",
                          {device, account.uid, account.uid, account.created, now, int64_t{limit}}, Retry::Once),
                  false);
}

std::vector<Mail> Store::allMails(std::optional<int64_t> uid, int limit) {
  Lease c(*this);
  // The LEFT JOIN keeps mails to everyone, which have no account to join and get an empty name.
  // Expired mails are listed too.
  const std::string select =
      "SELECT m.id, COALESCE(a.name, ''), m.title, m.body, m.reward, m.created, m.expires, "
      "(SELECT COUNT(*) FROM mail_claims k WHERE k.mail_id = m.id) "
      "FROM mails m LEFT JOIN accounts a ON a.uid = m.uid ";
  if (uid)
    return mailRows(c->exec(select + "WHERE m.uid = ? OR m.uid IS NULL ORDER BY m.id DESC LIMIT ?",
                            {*uid, int64_t{limit}}, Retry::Once),
                    true);
  return mailRows(c->exec(select + "ORDER BY m.id DESC LIMIT ?", {int64_t{limit}}, Retry::Once), true);
}

// The checks run from unknown through taken, expired and empty to unpayable, and the first that
// applies gives the outcome. payable runs inside the transaction and, on SQLite, under the writer
// lock, so it must be quick and must not call a Store method that writes: that call would wait for
// the lock its own thread holds.
MailClaimResult Store::claimMail(const Account& account, int64_t mailId, const std::string& device, int64_t now,
                                 const std::function<bool(const std::string& reward)>& payable) {
  Lease c(*this, Lease::Write);
  MailClaimResult out;
  transaction(*c, [&] {
    // The same rule for who may see a mail as in mailsFor, so a guessed id of another account's
    // mail is answered as unknown.
    Result r = c->exec("SELECT reward, expires FROM mails WHERE id = ? AND (uid = ? OR (uid IS NULL AND created >= ?))",
                       {mailId, account.uid, account.created});
    if (r.rows.empty()) return (out.outcome = MailClaim::Unknown), false;
    const std::string reward = r.rows[0][0].value_or("");
    // Taken before: the same reward to the device that took it, whatever became of the mail.
    auto takenBefore = [&] {
      Result taken = c->exec("SELECT device FROM mail_claims WHERE mail_id = ? AND uid = ?", {mailId, account.uid});
      if (taken.rows.empty()) return false;
      if (taken.rows[0][0].value_or("") != device) {
        out.outcome = MailClaim::Taken;
      } else {
        out.outcome = MailClaim::Again;
        out.reward = reward;
      }
      return true;
    };
    // Comes before the expiry check, so a device whose reply got lost can still ask again after
    // the mail has ended.
    if (takenBefore()) return false;
    if (r.rows[0][1] && now >= toInt(r.rows[0][1])) return (out.outcome = MailClaim::Expired), false;
    if (reward.empty()) return (out.outcome = MailClaim::NoReward), false;
    if (payable && !payable(reward)) return (out.outcome = MailClaim::Unpayable), false;
    // The claim's key decides: of two claims at the same moment (PostgreSQL lets them run side
    // by side) one inserts, the other finds the row and answers as a repeat.
    if (c->exec("INSERT INTO mail_claims (mail_id, uid, device, at) VALUES (?, ?, ?, ?) "
                "ON CONFLICT (mail_id, uid) DO NOTHING",
                {mailId, account.uid, device, now})
            .changed == 0) {
      // The insert found a claim in its way, so this second look normally tells Again or Taken;
      // Unknown is left for a claim that is gone by now.
      if (!takenBefore()) out.outcome = MailClaim::Unknown;
      return false;
    }
    out.reward = reward;
    out.outcome = MailClaim::Granted;
    return true;
  });
  return out;
}

// False means the code exists already, and its reward, limit and expiry stay as they were.
bool Store::addCode(const std::string& code, const std::string& reward, std::optional<int64_t> uses,
                    std::optional<int64_t> expires) {
  Lease c(*this, Lease::Write);
  auto opt = [](std::optional<int64_t> v) { return v ? Param{*v} : Param{}; };
  return c->exec(
              "INSERT INTO gift_codes (code, reward, max_uses, used, expires) VALUES (?, ?, ?, 0, ?) "
              "ON CONFLICT (code) DO NOTHING",
              {code, reward, opt(uses), opt(expires)})
             .changed > 0;
}

Redemption Store::redeem(const std::string& code, int64_t uid, int64_t now,
                         const std::function<bool(const std::string& reward)>& payable) {
  Lease c(*this, Lease::Write);
  Redemption out;
  // SQLite's BEGIN IMMEDIATE already holds the write lock; PostgreSQL locks the code's row.
  const char* select = c->dialect() == Dialect::Postgres
                           ? "SELECT reward, max_uses, used, expires FROM gift_codes WHERE code = ? FOR UPDATE"
                           : "SELECT reward, max_uses, used, expires FROM gift_codes WHERE code = ?";
  transaction(*c, [&] {
    Result r = c->exec(select, {code});
    if (r.rows.empty()) return (out.outcome = Redeem::UnknownCode), false;
    const Row& row = r.rows[0];
    // Asked before the look at earlier uses, so a repeat also gets Unpayable when the reward
    // cannot be paid out. An empty payable accepts any reward.
    if (payable && !payable(row[0].value_or("[]"))) return (out.outcome = Redeem::Unpayable), false;
    // One the account has already: the same reward again, whatever became of the code since.
    if (!c->exec("SELECT 1 FROM gift_code_uses WHERE code = ? AND uid = ?", {code, uid}).rows.empty()) {
      out.reward = row[0].value_or("[]");
      return (out.outcome = Redeem::AlreadyUsed), false;
    }
    if (row[3] && now >= toInt(row[3])) return (out.outcome = Redeem::Expired), false;
    // NULL means no limit. With max_uses = 2 the second redemption finds used = 1 and passes, the
    // third finds 2 and is refused. The lock held since the select keeps two accounts from both
    // taking the last use.
    if (row[1] && toInt(row[2]) >= toInt(row[1])) return (out.outcome = Redeem::UsedUp), false;
    // The use and the counter change in one transaction, so used keeps in step with the rows of
    // gift_code_uses. That table's key also bars a second row for the same account.
    c->exec("INSERT INTO gift_code_uses (code, uid, at) VALUES (?, ?, ?)", {code, uid, now});
    c->exec("UPDATE gift_codes SET used = used + 1 WHERE code = ?", {code});
    out.outcome = Redeem::Granted;
    out.reward = row[0].value_or("[]");
    return true;
  });
  return out;
}

// Counts the recorded uses rather than reading the counter; an unknown code gives 0.
int64_t Store::codeUses(const std::string& code) {
  Lease c(*this);
  return toInt(c->exec("SELECT COUNT(*) FROM gift_code_uses WHERE code = ?", {code}, Retry::Once).rows.at(0)[0]);
}

std::vector<GiftCode> Store::codes() {
  Lease c(*this);
  Result r = c->exec("SELECT code, reward, max_uses, used, expires FROM gift_codes ORDER BY code", {}, Retry::Once);
  std::vector<GiftCode> out;
  for (const Row& row : r.rows) {
    GiftCode g;
    g.code = row[0].value_or("");
    g.reward = row[1].value_or("[]");
    // Unset means no limit, which differs from 0: redeem refuses a code with a limit of 0 as used
    // up.
    if (row[2]) g.maxUses = toInt(row[2]);
    g.used = toInt(row[3]);
    if (row[4]) g.expires = toInt(row[4]);
    out.push_back(std::move(g));
  }
  return out;
}

bool Store::removeCode(const std::string& code) {
  Lease c(*this, Lease::Write);
  return transaction(*c, [&] {
    // The uses refer to the code's row, so they must go first or the foreign key stops the second
    // delete. With them goes the memory of who redeemed it: the same code added again can be
    // redeemed anew by those accounts.
    c->exec("DELETE FROM gift_code_uses WHERE code = ?", {code});
    return c->exec("DELETE FROM gift_codes WHERE code = ?", {code}).changed > 0;
  });
}

}  // namespace qy::server
