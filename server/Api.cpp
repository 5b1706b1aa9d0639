#include "Api.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>
#include <sodium.h>

#include <algorithm>
#include <ctime>
#include <thread>
#include <optional>

#include "GameTables.h"
#include "Store.h"
#include "engine/Crypto.h"
#include "engine/Log.h"

namespace qy::server {

namespace {

// Reply codes besides 0 (done). Refusals of a well-formed request come with HTTP 200, so the
// game reads them; faults of the request itself with an HTTP error status.
enum Code : int {
  kBadRequest = 1,
  kUnknownAccount = 2,
  kUnknownCode = 3,
  kCodeUsedUp = 5,
  kCodeExpired = 6,
  kNoCloudSave = 7,
  kSessionExpired = 8,
  kCloudMoved = 9,
  kUnknownMail = 10,
  kMailExpired = 11,
  kMailTaken = 12,
  kMailNoReward = 13,
  kTooMany = 429,
  kNotFound = 404,
  kStorage = 500,
};

// Login statuses the game's login view knows.
// Login statuses the game's login view knows; 22 to 24 are those of an account of a player's own.
enum LoginStatus : int {
  kLoginOk = 0,
  kNoAccount = 11,
  kNoPassword = 13,
  kShortPassword = 14,
  kWrongPassword = 21,
  kNoSuchAccount = 22,
  kNameTaken = 23,
  kBadName = 24,
};

// The refusal text in rankReport spells out this limit as 64 digits; change both together.
constexpr size_t kNumberDigits = 64;  // longest decimal a rank report may carry
// Checked in handle before any handler runs. The content of a cloud save is held to
// config_.cloudSaveLimit instead.
constexpr size_t kFieldLimit = 256;   // longest value of any field but a cloud save's content

// Writes one JSON object straight into a buffer. The constructor opens the object and done()
// closes it, so done() is called once and last. Keys appear in the order they are set, and a key
// set twice is written twice.
class Json {
 public:
  Json() : w_(buf_) { w_.StartObject(); }
  // A bare literal 0 would match this overload and the const char* one equally well, since it is
  // also a null pointer, and the call would not compile. That is why callers write int64_t{0}.
  Json& set(const char* k, int64_t v) {
    w_.Key(k);
    w_.Int64(v);
    return *this;
  }
  Json& set(const char* k, const std::string& v) {
    w_.Key(k);
    w_.String(v.data(), static_cast<rapidjson::SizeType>(v.size()));
    return *this;
  }
  Json& set(const char* k, const char* v) { return set(k, std::string(v)); }
  // For nested objects and arrays. Whatever is opened through the writer must be closed again
  // before done() or another set().
  rapidjson::Writer<rapidjson::StringBuffer>& raw() { return w_; }
  std::string done() {
    w_.EndObject();
    return std::string(buf_.GetString(), buf_.GetSize());
  }

 private:
  // Declared before the writer, which is constructed on it.
  rapidjson::StringBuffer buf_;
  rapidjson::Writer<rapidjson::StringBuffer> w_;
};

ApiReply reply(Json& j) { return {200, j.done(), {}}; }

// A refusal the game reads from a reply of status 200; `why` is for the log.
ApiReply refusedWith(Json& j, std::string why) { return {200, j.done(), std::move(why)}; }

ApiReply error(int status, int code, const std::string& msg) {
  Json j;
  j.set("code", int64_t{code}).set("msg", msg);
  return {status, j.done(), msg};
}

ApiReply badRequest(const std::string& msg) { return error(400, kBadRequest, msg); }

// A canonical decimal: digits only, no sign, leading zeros dropped; none when not one.
std::optional<std::string> decimal(const std::string& text, size_t limit = kNumberDigits) {
  // The limit applies to the text as sent, before zeros are dropped, so 65 zeros are refused at
  // the default limit.
  if (text.empty() || text.size() > limit) return std::nullopt;
  if (!std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; })) return std::nullopt;
  // "007" has its first other digit at index 2 and becomes "7"; "000" has none and becomes "0".
  size_t first = text.find_first_not_of('0');
  return first == std::string::npos ? std::string("0") : text.substr(first);
}

std::optional<int64_t> smallNumber(const std::string& text, int64_t max) {
  // At most 18 digits always fit into an int64_t, so the conversion below can't overflow.
  auto d = decimal(text, 18);
  if (!d) return std::nullopt;
  int64_t v = std::stoll(*d);
  if (v > max) return std::nullopt;
  return v;
}

// Two lowercase digits per byte, high half first: the byte 0xAF gives "af", and a 32-byte hash
// gives 64 characters.
std::string hex(const unsigned char* p, size_t n) {
  static const char* digits = "0123456789abcdef";
  std::string s;
  for (size_t i = 0; i < n; ++i) {
    s += digits[p[i] >> 4];
    s += digits[p[i] & 15];
  }
  return s;
}

// PBKDF2 texts of earlier versions ("pbkdf2-sha256$ROUNDS$SALT$HASH"): still checked, and
// replaced by an Argon2id text at the account's next login.
constexpr int kHashRounds = 20000;

// Argon2id through libsodium's crypto_pwhash_str: 2 passes over 19 MiB, one lane, the OWASP
// minimum for Argon2id (about 25 ms of one core here). The stored text carries its own
// parameters, so raising these numbers upgrades each account at its next login. The memory is
// why Api lets only hashesAtOnce hashes run together.
constexpr unsigned long long kArgonPasses = 2;
constexpr size_t kArgonMemory = size_t{19} << 20;
constexpr const char* kArgonPrefix = "$argon2id$";

// The salt goes in as the bytes of its hex text and is not decoded first. hashPassword and
// checkPassword both rely on that; decoding it in one place only would make every stored password
// fail.
std::string pbkdf2(const std::string& password, const std::string& salt, int rounds) {
  unsigned char out[32];
  PKCS5_PBKDF2_HMAC(password.data(), static_cast<int>(password.size()),
                    reinterpret_cast<const unsigned char*>(salt.data()), static_cast<int>(salt.size()), rounds,
                    EVP_sha256(), sizeof out, out);
  return hex(out, sizeof out);
}

int64_t systemNow() { return static_cast<int64_t>(std::time(nullptr)); }

}  // namespace

bool RateLimiter::allow(const std::string& key, std::chrono::steady_clock::time_point now) {
  // A rate of 0 turns the limit off, before the lock is taken or a bucket is made.
  if (rate_ <= 0) return true;
  // Held to the end of the function, because the map and the buckets in it are shared by all
  // callers of this limiter.
  std::lock_guard lock(mutex_);
  // Keys that have refilled completely carry no state worth keeping.
  if (buckets_.size() > 100000) {
    // Dropping a full bucket changes nothing for its key, since a new one also starts full. With
    // rate 50 and burst 100, a bucket left at 40 tokens can go after 1.2 seconds: 1.2 * 50 + 40 =
    // 100.
    std::erase_if(buckets_, [&](const auto& kv) {
      return std::chrono::duration<double>(now - kv.second.at).count() * rate_ + kv.second.tokens >= burst_;
    });
  }
  auto [it, fresh] = buckets_.try_emplace(key, Bucket{burst_, now});
  Bucket& b = it->second;
  if (!fresh) {
    // Buckets refill only when asked, by the time passed since the last call and never above the
    // burst. At rate 5, a bucket left at 0.5 holds 2 tokens after 0.3 seconds.
    b.tokens = std::min(burst_, b.tokens + std::chrono::duration<double>(now - b.at).count() * rate_);
    b.at = now;
  }
  // A refused call takes no token, and the refill computed above stays stored, so fractions add up
  // over repeated attempts.
  if (b.tokens < 1) return false;
  b.tokens -= 1;
  return true;
}

struct Api::Call {
  const ApiRequest& request;
  int64_t now;
  std::chrono::steady_clock::time_point steady;
  std::optional<std::string> field(const char* key) const {
    // The first field of that name wins when a request repeats it. An absent field gives nullopt,
    // while one sent empty gives an empty string; handlers treat the two differently where it
    // matters.
    for (const auto& [k, v] : request.fields)
      if (k == key) return v;
    return std::nullopt;
  }
};

Api::Api(Store& store, ApiConfig config, Clock clock)
    : store_(store),
      config_(std::move(config)),
      clock_(clock ? std::move(clock) : Clock(systemNow)),
      byAddress_(config_.addressRate, std::max(10.0, config_.addressRate * 2)),
      byAccount_(config_.accountRate, std::max(10.0, config_.accountRate * 4)),
      hashing_(std::make_unique<std::counting_semaphore<1024>>(
          config_.hashesAtOnce > 0 ? std::clamp(config_.hashesAtOnce, 1, 1024)
                                   : std::clamp(static_cast<int>(std::thread::hardware_concurrency()) / 2, 2, 8))) {
  if (sodium_init() < 0) throw std::runtime_error("libsodium cannot start");
}

bool Api::registrableName(const std::string& name) {
  if (!validName(name)) return false;
  // White space: the space, the no-break space and the ideographic space (validName already
  // refuses the control characters, tab and line breaks among them).
  for (const char* space : {" ", "\xC2\xA0", "\xE3\x80\x80"})
    if (name.find(space) != std::string::npos) return false;
  size_t chars = 0;
  for (unsigned char c : name)
    if ((c >> 6) != 2) ++chars;  // not a continuation byte: a character starts here
  return chars >= 3 && chars <= 20;
}

bool Api::validName(const std::string& text, size_t limit) {
  if (text.empty() || text.size() > limit) return false;
  for (size_t i = 0; i < text.size();) {
    unsigned char c = static_cast<unsigned char>(text[i]);
    // The lead byte gives the length of the character, and 0 marks a byte that can't start one.
    // For 升 (E5 8D 87), 0xE5 >> 4 is 14, so it takes three bytes.
    size_t n = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
    // A character cut off at the end of the text is refused here, which also keeps the loop over
    // the following bytes inside the string.
    if (n == 0 || i + n > text.size()) return false;
    // Tab and line breaks count as control characters too, which matters for cloud saves, as they
    // pass through this same check.
    if (n == 1 && (c < 0x20 || c == 0x7f)) return false;
    for (size_t k = 1; k < n; ++k)
      if ((static_cast<unsigned char>(text[i + k]) >> 6) != 2) return false;
    i += n;
  }
  return true;
}

std::string Api::hashPassword(const std::string& password) {
  char out[crypto_pwhash_STRBYTES];
  if (crypto_pwhash_str(out, password.data(), password.size(), kArgonPasses, kArgonMemory) != 0)
    throw std::runtime_error("out of memory for the password hash");
  return out;
}

bool Api::needsRehash(const std::string& stored) {
  return !stored.starts_with(kArgonPrefix) ||
         crypto_pwhash_str_needs_rehash(stored.c_str(), kArgonPasses, kArgonMemory) != 0;
}

std::string Api::newToken() {
  unsigned char bytes[32];
  randombytes_buf(bytes, sizeof bytes);
  return hex(bytes, sizeof bytes);
}

std::string Api::tokenHash(const std::string& token) {
  // The token is 256 random bits, so one fast hash is as strong as a slow one here.
  unsigned char out[32];
  crypto_generichash(out, sizeof out, reinterpret_cast<const unsigned char*>(token.data()), token.size(), nullptr, 0);
  return hex(out, sizeof out);
}

std::string Api::clientAddress(const std::string& peer, const std::string& forwardedFor,
                               const std::vector<std::string>& trusted) {
  auto isTrusted = [&](const std::string& a) { return std::find(trusted.begin(), trusted.end(), a) != trusted.end(); };
  if (!isTrusted(peer) || forwardedFor.empty()) return peer;
  // "client, proxy1, proxy2": each proxy appends the address it was reached from, so the
  // last entry a trusted proxy did not write is the client; anything left of it could be forged.
  std::string client = peer;
  size_t end = forwardedFor.size();
  while (end > 0) {
    size_t comma = forwardedFor.rfind(',', end - 1);
    size_t begin = comma == std::string::npos ? 0 : comma + 1;
    std::string part = forwardedFor.substr(begin, end - begin);
    part.erase(0, part.find_first_not_of(" \t"));
    part.erase(part.find_last_not_of(" \t") + 1);
    if (part.empty() || part.size() > 64) break;
    client = part;
    if (!isTrusted(part)) break;
    if (comma == std::string::npos) break;
    end = comma;
  }
  return client;
}

bool Api::checkPassword(const std::string& password, const std::string& stored) {
  if (stored.starts_with(kArgonPrefix))
    return crypto_pwhash_str_verify(stored.c_str(), password.data(), password.size()) == 0;
  // pbkdf2-sha256$ROUNDS$SALT$HASH
  size_t a = stored.find('$'), b = stored.find('$', a + 1), c = stored.find('$', b + 1);
  if (a == std::string::npos || b == std::string::npos || c == std::string::npos) return false;
  if (stored.substr(0, a) != "pbkdf2-sha256") return false;
  auto rounds = smallNumber(stored.substr(a + 1, b - a - 1), 10000000);
  if (!rounds || *rounds < 1) return false;
  std::string want = stored.substr(c + 1);
  std::string got = pbkdf2(password, stored.substr(b + 1, c - b - 1), static_cast<int>(*rounds));
  return got.size() == want.size() && CRYPTO_memcmp(got.data(), want.data(), got.size()) == 0;
}

ApiReply Api::handle(const ApiRequest& request) {
  auto steady = std::chrono::steady_clock::now();
  const std::string address = clientAddress(request.address, request.forwardedFor, config_.trustedProxies);
  if (!byAddress_.allow(address, steady)) return error(429, kTooMany, "too many requests from this address");
  Call call{request, clock_(), steady};
  // Every field but a cloud save's content is short.
  for (const auto& [k, v] : request.fields) {
    if (k.size() > 64) return badRequest("field name too long");
    if (v.size() > kFieldLimit && k != "content") return badRequest("field " + k + " too long");
  }
  try {
    return route(call);
  } catch (const std::exception& e) {
    // The reason goes to the log with the call's line; the client learns only that it failed.
    ApiReply failed = error(500, kStorage, "storage error");
    failed.refused = std::string("storage error: ") + e.what();
    return failed;
  }
}

ApiReply Api::route(Call& call) {
  const std::string& path = call.request.path;
  const bool post = call.request.method == "POST";
  struct Route {
    const char* path;
    bool post;
    ApiReply (Api::*fn)(Call&);
  };
  static const Route routes[] = {
      {"account/user/login/", false, &Api::login},
      {"account/user/register/", true, &Api::registerAccount},
      {"api/statistic/gameinfo/", true, &Api::gameInfo},
      {"api/statistic/getAdInfo/", false, &Api::adInfo},
      {"api/statistic/advertise_watch/", false, &Api::watchAdvert},
      {"api/statistic/cloudsave/", true, &Api::cloudSave},
      {"api/statistic/rankreport/", false, &Api::rankReport},
      {"api/statistic/rankget/", false, &Api::rankGet},
      {"api/statistic/activecode/", false, &Api::activeCode},
      {"api/mail/list/", true, &Api::mailList},
      {"api/mail/claim/", true, &Api::mailClaim},
  };
  if (path == "api/app_version/checkgame/" || path == "api/statistic/gettime/") {
    if (post) return error(405, kBadRequest, "use GET");
    Json j;
    if (path == "api/statistic/gettime/") return reply(j.set("time", call.now));
    return reply(j.set("code", int64_t{0})
                     .set("app_version", config_.appVersion)
                     .set("server_time", call.now)
                     .set("tap_game_id", config_.tapGameId)
                     .set("tap_game_url", config_.tapGameUrl));
  }
  for (const Route& r : routes) {
    if (path != r.path) continue;
    if (post != r.post) return error(405, kBadRequest, r.post ? "use POST" : "use GET");
    return (this->*r.fn)(call);
  }
  return error(404, kNotFound, "no such call");
}

std::optional<ApiReply> Api::authenticate(Call& call, Account& caller) {
  auto token = call.field("token");
  if (!token || token->empty() || !validName(*token)) return error(401, kSessionExpired, "session expired");
  const std::string hash = tokenHash(*token);
  std::optional<Session> session = store_.findSession(hash, call.now);
  if (!session) return error(401, kSessionExpired, "session expired");
  // A call may still name its account; it must be the session's own.
  if (auto named = call.field("account"); named && *named != session->account.name)
    return error(403, kUnknownAccount, "the session belongs to another account");
  if (!byAccount_.allow("uid " + std::to_string(session->account.uid), call.steady))
    return error(429, kTooMany, "too many requests for this account");
  // Renewed on use, at most once an hour (or half a session), so a call is not also a write.
  const int64_t renewAfter = std::min<int64_t>(3600, config_.sessionSeconds / 2);
  if (session->expires - call.now < config_.sessionSeconds - renewAfter)
    store_.renewSession(hash, call.now + config_.sessionSeconds);
  caller = std::move(session->account);
  return std::nullopt;
}

// The account of the call's session, or the call answers with the refusal.
#define QY_CALLER(call)                                      \
  Account callerAccount;                                     \
  if (auto refused = authenticate(call, callerAccount)) return *refused; \
  const Account* caller = &callerAccount;

template <class Fn>
auto Api::slowly(Fn fn) {
  // Hashes take memory and a core each: only so many at once.
  hashing_->acquire();
  struct Release {
    std::counting_semaphore<1024>& s;
    ~Release() { s.release(); }
  } release{*hashing_};
  return fn();
}

std::optional<std::string> Api::password(Call& call, const std::string& name, bool known, ApiReply& refusal) {
  auto passwd = call.field("passwd");
  Json j;
  if (!passwd || passwd->empty()) {
    refusal = refusedWith(j.set("status", kNoPassword).set("msg", "密码不能为空"), "no password");
    return std::nullopt;
  }
  auto plain = Crypto::decryptXXTEA(*passwd, config_.encryptoKey + name);
  if (!plain) {
    refusal = refusedWith(j.set("status", known ? kWrongPassword : kNoPassword).set("msg", "密码无法解读"),
                                  "password not enciphered under the game key");
    return std::nullopt;
  }
  std::string text(plain->begin(), plain->end());
  if (text.empty()) {
    refusal = refusedWith(j.set("status", kNoPassword).set("msg", "密码不能为空"), "no password");
    return std::nullopt;
  }
  return text;
}

ApiReply Api::startSession(Call& call, const Account& account) {
  const std::string token = newToken();
  store_.addSession(tokenHash(token), account.uid, call.now, call.now + config_.sessionSeconds,
                    config_.sessionsPerAccount);
  if (++logins_ % 1024 == 0) store_.dropExpiredSessions(call.now);
  Json j;
  j.set("status", kLoginOk).raw().Key("data");
  auto& w = j.raw();
  w.StartObject();
  w.Key("token");
  w.String(token.c_str(), static_cast<rapidjson::SizeType>(token.size()));
  w.Key("uid");
  w.Int64(account.uid);
  w.EndObject();
  return reply(j);
}

// A login creates the account it names when there is none (the device login of a first start
// relies on it), unless it says create=0: the account login of a player, where a mistyped name
// must not become a new account.
ApiReply Api::login(Call& call) {
  auto name = call.field("account");
  Json j;
  if (!name || name->empty()) return refusedWith(j.set("status", kNoAccount).set("msg", "账号不能为空"), "no account");
  if (!validName(*name)) return badRequest("bad account");
  std::optional<Account> account = store_.findAccount(*name);
  ApiReply refusal;
  auto plain = password(call, *name, account.has_value(), refusal);
  if (!plain) return refusal;
  const std::string& password = *plain;
  if (!account) {
    if (call.field("create") == "0")
      return refusedWith(j.set("status", kNoSuchAccount).set("msg", "账号不存在"), "no such account");
    if (password.size() < 6)
      return refusedWith(j.set("status", kShortPassword).set("msg", "密码必须大于6位"), "new account with a short password");
    std::string hash = slowly([&] { return hashPassword(password); });
    account = store_.createAccount(*name, hash, call.now);
    if (account) {
      log::info("new account " + std::to_string(account->uid));
    } else {
      // Another login created it at the same moment: check against that one.
      account = store_.findAccount(*name);
      if (!account) return error(500, kStorage, "the account cannot be created");
      if (!slowly([&] { return checkPassword(password, account->passwordHash); }))
        return refusedWith(j.set("status", kWrongPassword).set("msg", "账号已注册/密码错误"), "wrong password");
    }
  } else if (!slowly([&] { return checkPassword(password, account->passwordHash); })) {
    return refusedWith(j.set("status", kWrongPassword).set("msg", "账号已注册/密码错误"), "wrong password");
  } else if (needsRehash(account->passwordHash)) {
    store_.setPasswordHash(account->uid, slowly([&] { return hashPassword(password); }));
    log::info("account " + std::to_string(account->uid) + ": password hash upgraded");
  }
  return startSession(call, *account);
}

// A new account of a player's own: refused when the name is taken, never logs into it.
ApiReply Api::registerAccount(Call& call) {
  auto name = call.field("account");
  Json j;
  if (!name || name->empty()) return refusedWith(j.set("status", kNoAccount).set("msg", "账号不能为空"), "no account");
  if (!validName(*name)) return badRequest("bad account");
  if (!registrableName(*name))
    return refusedWith(j.set("status", kBadName).set("msg", "账号须为3到20个字符，不含空格"), "name not registrable");
  ApiReply refusal;
  auto plain = password(call, *name, false, refusal);
  if (!plain) return refusal;
  if (plain->size() < 6)
    return refusedWith(j.set("status", kShortPassword).set("msg", "密码必须大于6位"), "new account with a short password");
  if (store_.findAccount(*name)) return refusedWith(j.set("status", kNameTaken).set("msg", "账号已被注册"), "name taken");
  std::string hash = slowly([&] { return hashPassword(*plain); });
  std::optional<Account> account = store_.createAccount(*name, hash, call.now);
  // Registered by another request in the meantime.
  if (!account) return refusedWith(j.set("status", kNameTaken).set("msg", "账号已被注册"), "name taken");
  log::info("account " + std::to_string(account->uid) + " registered");
  return startSession(call, *account);
}

ApiReply Api::gameInfo(Call& call) {
  QY_CALLER(call);
  const int64_t ad = config_.adverts ? 1 : 0;
  const int64_t group = config_.groupLink.empty() ? 0 : 1;
  Json j;
  j.set("code", int64_t{0})
      .set("open_ad", ad)
      .set("open_ad_ios", ad)
      .set("qq_state", group)
      .set("qq_state_ios", group)
      .set("is_gm", int64_t{caller->isGm ? 1 : 0})
      .set("tapad_percent", int64_t{0})
      .set("tap_score_state", int64_t{0})
      .set("tap_score_map_id", int64_t{0})
      .set("ios_active_code", int64_t{1})
      .set("server_time", call.now)
      .set("topon_app_id", "")
      .set("topon_app_key", "")
      .set("topon_app_placement", "")
      .set("qq_url", config_.groupLink);
  return reply(j);
}

ApiReply Api::adInfo(Call& call) {
  QY_CALLER(call);
  AdCounts n = store_.adCounts(caller->uid, call.now / 86400);
  Json j;
  j.set("code", int64_t{0}).set("uid", caller->uid).set("advertise_count", n.today).set("watch_time", int64_t{0});
  j.set("total_watch_count", n.total);
  for (const char* k : {"energy_time", "advertise_coin", "coin", "next_source_time_1", "next_source_time_2",
                        "next_source_time_3", "next_source_time_4", "history_win_count", "history_lose_count",
                        "buy_hero_count_1", "buy_hero_count_2", "buy_hero_count_3"})
    j.set(k, int64_t{0});
  j.set("name", "道友" + std::to_string(caller->uid));
  return reply(j);
}

ApiReply Api::watchAdvert(Call& call) {
  QY_CALLER(call);
  auto type = call.field("ad_type");
  auto adType = type ? smallNumber(*type, 1000) : std::nullopt;
  if (!adType) return badRequest("ad_type must be a whole number from 0 to 1000");
  AdCounts n = store_.watchAdvert(caller->uid, call.now / 86400, *adType);
  Json j;
  return reply(j.set("code", int64_t{0}).set("advertise_count", n.today).set("total_watch_count", n.total));
}

// type 1 reads the newest upload (content, id, time); type 2 stores one. A write may name the
// upload it replaces as `base` (0: none): when the cloud moved on since (another device
// uploaded), nothing is stored and the reply is code 9 with the newest upload's id and time.
ApiReply Api::cloudSave(Call& call) {
  QY_CALLER(call);
  auto type = call.field("type");
  auto content = call.field("content");
  if (!type || (*type != "1" && *type != "2")) return badRequest("type must be 1 (read) or 2 (write)");
  Json j;
  if (*type == "1") {
    auto save = store_.cloudSave(caller->uid);
    if (!save) return reply(j.set("code", int64_t{kNoCloudSave}).set("msg", "no cloud save"));
    return reply(j.set("code", int64_t{0}).set("content", save->content).set("id", save->id).set("time", save->created));
  }
  if (!content || content->empty()) return badRequest("content is empty");
  if (content->size() > config_.cloudSaveLimit) return error(413, kBadRequest, "content too large");
  // A save text is Base64: anything else is no save of the game's.
  if (content->find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/=") !=
      std::string::npos)
    return badRequest("content is not a save text");
  std::optional<int64_t> base;
  if (auto b = call.field("base"); b && !b->empty()) {
    base = smallNumber(*b, INT64_MAX / 2);
    if (!base) return badRequest("base must be the number of an upload");
  }
  CloudPutResult put =
      store_.putCloudSave(caller->uid, *content, call.now, base, config_.cloudSavesKept, config_.cloudSaveWindow);
  switch (put.outcome) {
    case CloudPut::Stored:
      return reply(j.set("code", int64_t{0}).set("id", put.newest.id).set("time", put.newest.created));
    case CloudPut::Moved:
      return refusedWith(j.set("code", int64_t{kCloudMoved})
                         .set("msg", "the cloud save moved on")
                         .set("id", put.newest.id)
                         .set("time", put.newest.created),
                     "cloud save moved on since the upload it replaces");
    case CloudPut::TooMany: return error(429, kTooMany, "too many cloud saves; try again later");
  }
  return error(500, kStorage, "unexpected outcome");
}

ApiReply Api::rankReport(Call& call) {
  QY_CALLER(call);
  RankValues values;
  for (size_t i = 0; i < kRankKeys.size(); ++i) {
    auto v = call.field(kRankKeys[i]);
    if (!v) return badRequest(std::string("missing ") + kRankKeys[i]);
    auto d = decimal(*v);
    if (!d) return badRequest(std::string(kRankKeys[i]) + " must be a non-negative decimal of at most 64 digits");
    values[i] = *d;
  }
  // A level the game does not have is no level a player reached.
  if (config_.tables && (values[0].size() > 18 || std::stoll(values[0]) > config_.tables->maxLevel()))
    return badRequest("level beyond the game's last level " + std::to_string(config_.tables->maxLevel()));
  store_.reportRank(caller->uid, values, call.now);
  Json j;
  return reply(j.set("code", int64_t{0}));
}

ApiReply Api::rankGet(Call& call) {
  QY_CALLER(call);
  auto type = call.field("type");
  if (!type || !smallNumber(*type, 3) || *smallNumber(*type, 3) < 1) return badRequest("type must be 1, 2 or 3");
  const int64_t size = std::max<int64_t>(1, config_.regionSize);
  const int64_t region = (caller->uid - 1) / size + 1;
  std::vector<RankEntry> rows = store_.rankRegion((region - 1) * size + 1, region * size);
  Json j;
  j.set("code", int64_t{0})
      .set("self_uid", std::to_string(caller->uid))
      .set("group_count", static_cast<int64_t>(rows.size()))
      .set("server_index", region);
  auto& w = j.raw();
  w.Key("data_array");
  w.StartArray();
  for (const RankEntry& e : rows) {
    w.StartObject();
    w.Key("uid");
    std::string uid = std::to_string(e.uid);
    w.String(uid.c_str(), static_cast<rapidjson::SizeType>(uid.size()));
    for (size_t i = 0; i < kRankKeys.size(); ++i) {
      // The GM flag is the operator's business, not the other players'.
      if (std::string_view(kRankKeys[i]) == "job") continue;
      w.Key(kRankKeys[i]);
      w.String(e.values[i].c_str(), static_cast<rapidjson::SizeType>(e.values[i].size()));
    }
    w.EndObject();
  }
  w.EndArray();
  return reply(j);
}

ApiReply Api::activeCode(Call& call) {
  QY_CALLER(call);
  auto code = call.field("active_code");
  if (!code || !validName(*code)) return badRequest("missing or bad active_code");
  if (auto t = call.field("create_time"); t && !t->empty() && !decimal(*t, 18))
    return badRequest("create_time must be a whole number");
  // A code stored before its reward was checked, or one the game's tables no longer cover,
  // spends nothing: it is refused as it stands.
  // Which code cannot be paid is not logged (a code is a field's value): `code list` marks it.
  std::string unpayable;
  auto payable = [this, &unpayable](const std::string& reward) {
    return !config_.tables || config_.tables->checkReward(reward, unpayable).has_value();
  };
  Redemption r = store_.redeem(*code, caller->uid, call.now, payable);
  Json j;
  switch (r.outcome) {
    case Redeem::Granted:
      log::info("account " + std::to_string(caller->uid) + " redeemed a gift code");
      return reply(j.set("code", int64_t{0}).set("key", *code).set("reward", r.reward));
    case Redeem::UnknownCode:
    case Redeem::Unpayable:
      return refusedWith(j.set("code", int64_t{kUnknownCode}).set("key", *code).set("msg", "兑换码无效"),
                     r.outcome == Redeem::Unpayable ? "stored gift code the game cannot pay: " + unpayable
                                                    : std::string("no such gift code"));
    case Redeem::AlreadyUsed:
      // The first reply may have been lost: the game keeps its used codes and pays once.
      return reply(j.set("code", int64_t{0}).set("key", *code).set("reward", r.reward));
    case Redeem::UsedUp:
      return refusedWith(j.set("code", int64_t{kCodeUsedUp}).set("key", *code).set("msg", "兑换码已领完"), "gift code used up");
    case Redeem::Expired:
      return refusedWith(j.set("code", int64_t{kCodeExpired}).set("key", *code).set("msg", "兑换码已过期"), "gift code expired");
  }
  return error(500, kStorage, "unexpected outcome");
}

// The account's mails, newest first: its own and those to all sent since it was made; expired
// ones are gone. Each with its reward list as JSON text ("" when none) and who took it: 0 nobody,
// 1 the asking `device`, 2 another device of the account.
ApiReply Api::mailList(Call& call) {
  QY_CALLER(call);
  auto device = call.field("device");
  if (!device || !validName(*device)) return badRequest("missing or bad device");
  std::vector<Mail> mails = store_.mailsFor(*caller, *device, call.now, std::max(1, config_.mailsListed));
  Json j;
  j.set("code", int64_t{0}).set("time", call.now);
  auto& w = j.raw();
  w.Key("mails");
  w.StartArray();
  auto text = [&w](const char* key, const std::string& value) {
    w.Key(key);
    w.String(value.c_str(), static_cast<rapidjson::SizeType>(value.size()));
  };
  for (const Mail& m : mails) {
    w.StartObject();
    w.Key("id");
    w.Int64(m.id);
    text("title", m.title);
    text("text", m.text);
    text("reward", m.reward);
    w.Key("time");
    w.Int64(m.created);
    w.Key("expires");
    w.Int64(m.expires.value_or(0));
    w.Key("claimed");
    w.Int(m.claimedBy);
    w.EndObject();
  }
  w.EndArray();
  return reply(j);
}

// Takes a mail's reward, once per mail and account. `device` names the claimer: the one that
// took it is answered the same reward again (its first reply may have been lost; the game keeps
// the mails it paid and pays once), another device of the account is told it was taken.
ApiReply Api::mailClaim(Call& call) {
  QY_CALLER(call);
  auto idText = call.field("mail_id");
  auto id = idText ? smallNumber(*idText, INT64_MAX / 2) : std::nullopt;
  if (!id) return badRequest("mail_id must be the number of a mail");
  auto device = call.field("device");
  if (!device || !validName(*device)) return badRequest("missing or bad device");
  // A reward the game's tables no longer cover spends nothing: the mail is refused as it stands.
  std::string unpayable;
  auto payable = [this, &unpayable](const std::string& reward) {
    return !config_.tables || config_.tables->checkReward(reward, unpayable).has_value();
  };
  MailClaimResult r = store_.claimMail(*caller, *id, *device, call.now, payable);
  Json j;
  j.set("id", *id);
  switch (r.outcome) {
    case MailClaim::Granted:
      log::info("mail " + std::to_string(*id) + " claimed by account " + std::to_string(caller->uid));
      [[fallthrough]];
    case MailClaim::Again: return reply(j.set("code", int64_t{0}).set("reward", r.reward));
    case MailClaim::Taken:
      return refusedWith(j.set("code", int64_t{kMailTaken}).set("msg", "邮件奖励已在其他设备领取"), "mail taken on another device");
    case MailClaim::Unknown: return refusedWith(j.set("code", int64_t{kUnknownMail}).set("msg", "邮件不存在"), "no such mail");
    case MailClaim::Unpayable:
      return refusedWith(j.set("code", int64_t{kUnknownMail}).set("msg", "邮件奖励无法发放"),
                     "mail " + std::to_string(*id) + " the game cannot pay: " + unpayable);
    case MailClaim::Expired: return refusedWith(j.set("code", int64_t{kMailExpired}).set("msg", "邮件已过期"), "mail expired");
    case MailClaim::NoReward:
      return refusedWith(j.set("code", int64_t{kMailNoReward}).set("msg", "邮件没有奖励"), "mail without a reward");
  }
  return error(500, kStorage, "unexpected outcome");
}

}  // namespace qy::server
