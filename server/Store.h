#pragma once
// Everything the game server keeps, behind one interface whatever the engine: accounts, rank
// rows, advert counts, cloud saves and gift codes. The schema is created and brought up to
// date by the store itself (its version number lives in the table schema_version). Safe to use
// from many threads: each call borrows a connection of its own from a pool.
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "Database.h"

namespace qy::server {

// The rank values the server keeps, under the keys the game's rank report sends them.
inline constexpr std::array<const char*, 11> kRankKeys = {
    "level",       "average_damage", "max_damage", "kill_monster", "online_time", "offline_time",
    "total_equip", "artifact_count", "coin",       "diamond",      "job"};
using RankValues = std::array<std::string, kRankKeys.size()>;

struct Account {
  int64_t uid = 0;
  std::string name;
  std::string passwordHash;
  bool isGm = false;
  int64_t created = 0;  // seconds since 1970
};

// A login session: the account it acts for and the moment it ends (seconds since 1970).
struct Session {
  Account account;
  int64_t expires = 0;
};

struct RankEntry {
  int64_t uid = 0;
  std::string account;
  RankValues values;
};

struct AdCounts {
  int64_t today = 0;  // adverts watched on the day asked about, all kinds
  int64_t total = 0;  // ever
};

// One upload of an account's cloud save. Numbers grow with every upload of every account.
struct CloudUpload {
  int64_t id = 0;
  int64_t created = 0;  // seconds since 1970
  std::string content;  // left empty by the history list
  int64_t bytes = 0;
};

enum class CloudPut {
  Stored,    // the new newest upload
  Moved,     // the newest upload is not the one the writer said it replaces: nothing stored
  TooMany,   // the account's kept uploads were all made within the window: nothing stored
};
struct CloudPutResult {
  CloudPut outcome = CloudPut::Stored;
  CloudUpload newest;  // the stored one, or the newest there is (without content); id 0 = none
};

// A mail of the operator, as an account sees it (claimedBy) or as the operator lists it
// (account: the one it went to, empty for all; claims: how many accounts took it).
struct Mail {
  int64_t id = 0;
  std::string account;
  std::string title, text;
  std::string reward;  // the reward list as JSON text, or empty when the mail carries none
  int64_t created = 0;
  std::optional<int64_t> expires;  // refused and no longer listed from that moment on
  int claimedBy = 0;  // 0 not taken by the account, 1 taken from the device asking, 2 from another
  int64_t claims = 0;
};

enum class MailClaim {
  Granted,       // this claim took the reward
  Again,         // this account and device took it before: the same reward again
  Taken,         // this account took it on another device
  Unknown,       // no such mail for this account
  Expired,
  NoReward,
  Unpayable,     // its reward names what the game's tables no longer have
};
struct MailClaimResult {
  MailClaim outcome = MailClaim::Unknown;
  std::string reward;
};

// A gift code as the operator sees it.
struct GiftCode {
  std::string code;
  std::string reward;              // the JSON list the redemption answers
  std::optional<int64_t> maxUses;  // none: no limit
  int64_t used = 0;                // accounts that have redeemed it
  std::optional<int64_t> expires;  // none: never (seconds since 1970)
};

enum class Redeem { Granted, UnknownCode, AlreadyUsed, UsedUp, Expired, Unpayable };
struct Redemption {
  Redeem outcome = Redeem::UnknownCode;
  std::string reward;  // the code's reward text when granted, or granted before (AlreadyUsed)
};

class Store {
 public:
  static constexpr int kSchemaVersion = 3;

  // Connects and migrates; throws DbError when the database cannot be opened or its schema is
  // newer than this program knows.
  explicit Store(std::string url);
  ~Store();
  Store(const Store&) = delete;
  Store& operator=(const Store&) = delete;

  const std::string& url() const { return url_; }
  Dialect dialect() const { return dialect_; }
  int schemaVersion();

  std::optional<Account> findAccount(const std::string& name);
  // Creates the account; none when the name is taken (by another request at the same time, too).
  std::optional<Account> createAccount(const std::string& name, const std::string& passwordHash, int64_t now);
  // False when there is no such account.
  bool setGm(const std::string& name, bool on);
  void setPasswordHash(int64_t uid, const std::string& passwordHash);

  // Sessions are kept by the hash of their token, never by the token. Adding one drops the
  // account's expired sessions and all but its `keep` - 1 newest, so logins cannot pile up.
  void addSession(const std::string& tokenHash, int64_t uid, int64_t now, int64_t expires, int keep);
  // The session with this hash that has not expired at `now`, with its account.
  std::optional<Session> findSession(const std::string& tokenHash, int64_t now);
  void renewSession(const std::string& tokenHash, int64_t expires);
  // Removes every session expired at `now`; how many.
  int64_t dropExpiredSessions(int64_t now);

  // One row per account: a new report replaces the old one.
  void reportRank(int64_t uid, const RankValues& values, int64_t now);
  std::optional<RankValues> rankOf(int64_t uid);
  // The reported rows of the accounts with uid in [first, last], by uid.
  std::vector<RankEntry> rankRegion(int64_t first, int64_t last);
  // The best `limit` rows of a board (1 battle point, 2 level, 3 map progress).
  std::vector<RankEntry> top(int type, int limit);

  AdCounts watchAdvert(int64_t uid, int64_t day, int64_t adType);
  AdCounts adCounts(int64_t uid, int64_t day);

  // Stores an upload as the account's newest and keeps only its `keep` newest. `base`: the
  // upload the writer last knew as the newest (0: none at all); when given and not the newest,
  // nothing is stored (Moved). When the account's `keep` newest were all made after
  // now - `window`, nothing is stored either (TooMany), so a burst cannot wipe the history.
  CloudPutResult putCloudSave(int64_t uid, const std::string& content, int64_t now,
                              std::optional<int64_t> base = std::nullopt, int keep = 5, int64_t window = 0);
  // The newest upload, with its content.
  std::optional<CloudUpload> cloudSave(int64_t uid);
  // The kept uploads, newest first, without their content.
  std::vector<CloudUpload> cloudHistory(int64_t uid);
  // Makes a copy of the kept upload `id` the newest (the operator's restore); none when the
  // account keeps no such upload.
  std::optional<CloudUpload> restoreCloudSave(int64_t uid, int64_t id, int64_t now, int keep = 5);

  // Sends a mail to one account (uid) or to every account there is now (none); its number.
  int64_t addMail(std::optional<int64_t> uid, const std::string& title, const std::string& text,
                  const std::string& reward, int64_t now, std::optional<int64_t> expires);
  // The mails an account sees at `now`, newest first, at most `limit`: its own and those to
  // all sent since the account was made, not expired; claimedBy as seen from `device`.
  std::vector<Mail> mailsFor(const Account& account, const std::string& device, int64_t now, int limit);
  // Every mail, newest first, with its claims (the operator's list); `uid` only those to it
  // and to all.
  std::vector<Mail> allMails(std::optional<int64_t> uid, int limit);
  // One transaction: a mail pays its reward once per account, whoever asks at the same moment.
  // `device` names the claimer, so the one whose reply was lost gets the same reward again and
  // another device of the account is told it was taken. `payable` sees the reward first.
  MailClaimResult claimMail(const Account& account, int64_t mailId, const std::string& device, int64_t now,
                            const std::function<bool(const std::string& reward)>& payable = nullptr);

  // False when the code exists already. `uses` none = unlimited, `expires` none = never
  // (seconds since 1970; the code is refused from that moment on).
  bool addCode(const std::string& code, const std::string& reward, std::optional<int64_t> uses,
               std::optional<int64_t> expires);
  // One transaction: two redemptions at the same instant cannot both take the last use, nor
  // can one account take a code twice; asking again answers AlreadyUsed with the same reward.
  // `payable` (when given) sees the code's reward first: false refuses it as Unpayable and
  // spends nothing.
  Redemption redeem(const std::string& code, int64_t uid, int64_t now,
                    const std::function<bool(const std::string& reward)>& payable = nullptr);
  // How many accounts have redeemed the code.
  int64_t codeUses(const std::string& code);
  // Every gift code, by code.
  std::vector<GiftCode> codes();
  // Removes the code and the record of who redeemed it (redeeming it then answers "no such
  // code"); false when there is no such code.
  bool removeCode(const std::string& code);

 private:
  class Lease;
  std::unique_ptr<Connection> take();
  void giveBack(std::unique_ptr<Connection> c);
  void migrate(Connection& c);

  std::string url_;
  Dialect dialect_ = Dialect::Sqlite;
  std::mutex mutex_;   // guards idle_
  std::mutex writer_;  // one SQLite writer of this process at a time
  std::vector<std::unique_ptr<Connection>> idle_;
};

}  // namespace qy::server
