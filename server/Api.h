#pragma once
// The game-server calls: one request in (path under "gameapi/app/morvenda/", its fields, the
// peer's address), one JSON reply out. Independent of HTTP so that every rule (checks, rate
// limits, storage) is one piece of code whether a request comes from the network or a test.
#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <semaphore>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace qy::server {

class GameTables;
class Store;
struct Account;

struct ApiConfig {
  std::string appVersion = "5";           // newest game version the version check names
  std::string tapGameId = "0";            // store-page id and address handed to old versions
  std::string tapGameUrl = "store";  // relative: the game reads it against the address it calls
  bool adverts = true;                    // game info's open_ad
  std::string groupLink;                  // the player group's link; empty = no group
  int64_t regionSize = 1000;              // accounts per rank region, by account number
  size_t cloudSaveLimit = 512 * 1024;     // bytes of one cloud save
  int cloudSavesKept = 5;                 // uploads kept per account; the newest is the cloud save
  int64_t cloudSaveWindow = 600;          // seconds in which at most cloudSavesKept uploads are taken
  int mailsListed = 500;                  // newest mails a mail list answers
  // The key prefix the game enciphers login passwords under (its setting game_encrypto_key).
  std::string encryptoKey = "41d9b7a0c3e85f2690d4a1c7b3e05f82";
  double addressRate = 50;                // requests per second per client address; 0 = no limit
  double accountRate = 5;                 // requests per second per logged-in account; 0 = no limit
  int64_t sessionSeconds = 7 * 86400;     // a session ends this long after its last use
  int sessionsPerAccount = 16;            // live sessions one account may hold (devices, runs)
  int hashesAtOnce = 0;                   // password hashes at the same time (19 MiB each); 0 = half the cores, 2 to 8
  // Peers whose X-Forwarded-For is believed: the client is the last address they name.
  std::vector<std::string> trustedProxies;
  // The game's tables: gift codes must pay what they name, rank levels must exist. None: no check.
  std::shared_ptr<const GameTables> tables;
};

struct ApiRequest {
  std::string method;  // "GET" or "POST"
  std::string path;    // e.g. "api/statistic/rankget/"
  std::vector<std::pair<std::string, std::string>> fields;
  std::string address;       // the peer's address
  std::string forwardedFor;  // its X-Forwarded-For header, if any
};

struct ApiReply {
  int status = 200;
  std::string body;  // JSON
  // Why the call was refused, in the server's own words and never with a value the client
  // sent, for the log's line of it; empty when it was not. A refusal the game must read (a
  // wrong password, a used-up gift code) comes with status 200 and says so here.
  std::string refused;
};

// Token buckets by key: `rate` per second, up to `burst` at once.
class RateLimiter {
 public:
  RateLimiter(double rate, double burst) : rate_(rate), burst_(burst) {}
  bool allow(const std::string& key, std::chrono::steady_clock::time_point now);

 private:
  struct Bucket {
    double tokens;
    std::chrono::steady_clock::time_point at;
  };
  double rate_, burst_;
  std::mutex mutex_;
  std::unordered_map<std::string, Bucket> buckets_;
};

class Api {
 public:
  using Clock = std::function<int64_t()>;  // seconds since 1970
  Api(Store& store, ApiConfig config, Clock clock = nullptr);

  ApiReply handle(const ApiRequest& request);

  // The stored form of a login password (Argon2id) and its check; a check also accepts the
  // salted PBKDF2 texts of earlier versions, which a login replaces (needsRehash).
  static std::string hashPassword(const std::string& password);
  static bool checkPassword(const std::string& password, const std::string& stored);
  static bool needsRehash(const std::string& stored);
  // A fresh session token (256 bits from the system's random source, as hex) and the hash it
  // is stored under.
  static std::string newToken();
  static std::string tokenHash(const std::string& token);
  // The address a request comes from: the peer, or behind a trusted proxy the last address of
  // X-Forwarded-For that is not itself a trusted proxy.
  static std::string clientAddress(const std::string& peer, const std::string& forwardedFor,
                                   const std::vector<std::string>& trusted);
  // A text safe to keep and show: valid UTF-8, no control characters, 1 to `limit` bytes.
  static bool validName(const std::string& text, size_t limit = 64);
  // An account name a player may register: 3 to 20 characters of valid UTF-8, none of them a
  // control character or white space.
  static bool registrableName(const std::string& name);

 private:
  struct Call;
  ApiReply route(Call& call);
  // The session's account of a call, or the refusal to answer with.
  std::optional<ApiReply> authenticate(Call& call, Account& caller);
  ApiReply login(Call& call);
  ApiReply registerAccount(Call& call);
  // The password a login or a registration carries, deciphered; none with the reply to give.
  std::optional<std::string> password(Call& call, const std::string& name, bool known, ApiReply& refusal);
  // Starts a session for the account and answers it as a login does.
  ApiReply startSession(Call& call, const Account& account);
  // Runs `fn` holding one of the password-hashing places.
  template <class Fn>
  auto slowly(Fn fn);
  ApiReply gameInfo(Call& call);
  ApiReply adInfo(Call& call);
  ApiReply watchAdvert(Call& call);
  ApiReply cloudSave(Call& call);
  ApiReply rankReport(Call& call);
  ApiReply rankGet(Call& call);
  ApiReply activeCode(Call& call);
  ApiReply mailList(Call& call);
  ApiReply mailClaim(Call& call);

  Store& store_;
  ApiConfig config_;
  Clock clock_;
  RateLimiter byAddress_, byAccount_;
  std::unique_ptr<std::counting_semaphore<1024>> hashing_;
  std::atomic<uint64_t> logins_{0};
};

}  // namespace qy::server
