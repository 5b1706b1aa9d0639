/*
 * Answers the game's calls. A request passes the address limit, the field length checks and the
 * account limit in handle, then route picks a handler by exact path and method. The handler checks
 * its own fields, reads or changes the Store and builds its answer with Json. The clock is read
 * once per request and kept in Call, so one request works with a single time throughout. An
 * exception thrown on the way through a handler ends as a logged HTTP 500 reply.
 */
#include "Api.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>
#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <algorithm>
#include <ctime>
#include <optional>

#include "Store.h"
#include "engine/Crypto.h"
#include "engine/Log.h"

namespace qy::server {

namespace {

// Reply codes besides 0 (done). Refusals of a well-formed request come with HTTP 200, so the
// game reads them; faults of the request itself with an HTTP error status.
enum Code : int {
  // This code goes out with HTTP 400, 405 and 413 alike, so the status tells those cases apart.
  kBadRequest = 1,
  kUnknownAccount = 2,
  kUnknownCode = 3,
  kCodeUsed = 4,
  kCodeUsedUp = 5,
  kCodeExpired = 6,
  kNoCloudSave = 7,
  kTooMany = 429,
  kNotFound = 404,
  kStorage = 500,
};

// Login statuses the game's login view knows.
enum LoginStatus : int { kLoginOk = 0, kNoAccount = 11, kNoPassword = 13, kShortPassword = 14, kWrongPassword = 21 };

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

// Refusals such as a wrong password or a used code come through here too, so HTTP 200 doesn't mean
// that code or status is 0.
ApiReply reply(Json& j) { return {200, j.done()}; }

ApiReply error(int status, int code, const std::string& msg) {
  Json j;
  j.set("code", int64_t{code}).set("msg", msg);
  return {status, j.done()};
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

// Each stored hash carries its own round count, so changing this affects new hashes only and old
// ones can still be checked.
constexpr int kHashRounds = 20000;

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

// What a handler gets to see of a request. It holds the request by reference and therefore must
// not outlive handle.
struct Api::Call {
  const ApiRequest& request;
  int64_t now;
  std::optional<std::string> field(const char* key) const {
    // The first field of that name wins when a request repeats it. An absent field gives nullopt,
    // while one sent empty gives an empty string; handlers treat the two differently where it
    // matters.
    for (const auto& [k, v] : request.fields)
      if (k == key) return v;
    return std::nullopt;
  }
};

// The limiters are built from config_, the member, not from the moved-from parameter, which works
// because config_ is declared before them. Bursts are a multiple of the rate but at least 10: an
// address rate of 50 allows 100 at once, an account rate of 5 allows 20, and an account rate of 1
// still allows 10.
Api::Api(Store& store, ApiConfig config, Clock clock)
    : store_(store),
      config_(std::move(config)),
      clock_(clock ? std::move(clock) : Clock(systemNow)),
      byAddress_(config_.addressRate, std::max(10.0, config_.addressRate * 2)),
      byAccount_(config_.accountRate, std::max(10.0, config_.accountRate * 4)) {}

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
  unsigned char salt[16];
  // A new salt for every call, so the same password gives a different stored text each time.
  RAND_bytes(salt, sizeof salt);
  std::string s = hex(salt, sizeof salt);
  return "pbkdf2-sha256$" + std::to_string(kHashRounds) + "$" + s + "$" + pbkdf2(password, s, kHashRounds);
}

bool Api::checkPassword(const std::string& password, const std::string& stored) {
  // pbkdf2-sha256$ROUNDS$SALT$HASH
  size_t a = stored.find('$'), b = stored.find('$', a + 1), c = stored.find('$', b + 1);
  // npos + 1 wraps around to 0, so after a failed search the next one starts from the beginning
  // and may find something. Testing only the last position would not be enough.
  if (a == std::string::npos || b == std::string::npos || c == std::string::npos) return false;
  if (stored.substr(0, a) != "pbkdf2-sha256") return false;
  // The upper bound keeps the count within an int for the cast below and limits how long one check
  // can take.
  auto rounds = smallNumber(stored.substr(a + 1, b - a - 1), 10000000);
  if (!rounds || *rounds < 1) return false;
  std::string want = stored.substr(c + 1);
  std::string got = pbkdf2(password, stored.substr(b + 1, c - b - 1), static_cast<int>(*rounds));
  // CRYPTO_memcmp takes the same time wherever the first difference lies. It compares a fixed
  // number of bytes, so the sizes must be equal before it is called.
  return got.size() == want.size() && CRYPTO_memcmp(got.data(), want.data(), got.size()) == 0;
}

ApiReply Api::handle(const ApiRequest& request) {
  auto steady = std::chrono::steady_clock::now();
  // The address limit comes first, so a refused request costs no field checks, password hashing or
  // storage access.
  if (!byAddress_.allow(request.address, steady)) return error(429, kTooMany, "too many requests from this address");
  Call call{request, clock_()};
  // Every field but a cloud save's content is short; the account is limited per account.
  for (const auto& [k, v] : request.fields) {
    if (k.size() > 64) return badRequest("field name too long");
    if (v.size() > kFieldLimit && k != "content") return badRequest("field " + k + " too long");
  }
  // Handlers find their caller under one of these two names, so both are counted, and a request
  // carrying both is charged for each. An empty value is skipped and left to the handler, which
  // has its own answer for it.
  for (const char* key : {"account", "token"}) {
    if (auto a = call.field(key); a && !a->empty() && !byAccount_.allow(*a, steady))
      return error(429, kTooMany, "too many requests for this account");
  }
  try {
    return route(call);
  } catch (const std::exception& e) {
    // The cause goes to the log only; the client gets a fixed text.
    log::error(std::string("storage error on ") + request.path + ": " + e.what());
    return error(500, kStorage, "storage error");
  }
}

ApiReply Api::route(Call& call) {
  const std::string& path = call.request.path;
  // Any method other than "POST" is treated as GET from here on.
  const bool post = call.request.method == "POST";
  struct Route {
    const char* path;
    bool post;
    ApiReply (Api::*fn)(Call&);
  };
  // The bool says whether the call wants POST. A new call needs a row here and a handler of the
  // same signature.
  static const Route routes[] = {
      {"account/user/login/", false, &Api::login},
      {"api/statistic/gameinfo/", true, &Api::gameInfo},
      {"api/statistic/getAdInfo/", false, &Api::adInfo},
      {"api/statistic/advertise_watch/", false, &Api::watchAdvert},
      {"api/statistic/cloudsave/", true, &Api::cloudSave},
      {"api/statistic/rankreport/", false, &Api::rankReport},
      {"api/statistic/rankget/", false, &Api::rankGet},
      {"api/statistic/activecode/", false, &Api::activeCode},
  };
  // These two calls name no account, so they are answered ahead of the table, and a client can
  // make them before logging in.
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
    // A known path with the wrong method gives 405; only a path found nowhere gets the 404 below.
    if (post != r.post) return error(405, kBadRequest, r.post ? "use POST" : "use GET");
    return (this->*r.fn)(call);
  }
  return error(404, kNotFound, "no such call");
}

// Looks up the account a call names in `key`, or answers with a clear error when the field is
// missing, malformed or names no account.
#define QY_CALLER(call, key)                                                              \
  std::optional<Account> caller;                                                          \
  {                                                                                       \
    auto name = call.field(key);                                                          \
    if (!name || !validName(*name)) return badRequest(std::string("missing or bad ") + key); \
    caller = store_.findAccount(*name);                                                   \
    if (!caller) return error(403, kUnknownAccount, "unknown account");                   \
  }

// Logs in and, for a name not seen before, registers: an unknown account with a long enough
// password is created on the spot. Problems the player can correct come back as a status with HTTP
// 200.
ApiReply Api::login(Call& call) {
  auto name = call.field("account");
  auto passwd = call.field("passwd");
  Json j;
  if (!name || name->empty()) return reply(j.set("status", kNoAccount).set("msg", "账号不能为空"));
  if (!validName(*name)) return badRequest("bad account");
  if (!passwd || passwd->empty()) return reply(j.set("status", kNoPassword).set("msg", "密码不能为空"));
  // The key is the configured prefix followed directly by the account name as sent, so the client
  // has to build it in the same way.
  auto plain = Crypto::decryptXXTEA(*passwd, config_.encryptoKey + *name);
  // Looked up before the decryption result is tested, because the status for an unreadable
  // password depends on whether the account exists.
  std::optional<Account> account = store_.findAccount(*name);
  if (!plain) {
    return reply(j.set("status", account ? kWrongPassword : kNoPassword).set("msg", "密码无法解读"));
  }
  std::string password(plain->begin(), plain->end());
  if (password.empty()) return reply(j.set("status", kNoPassword).set("msg", "密码不能为空"));
  if (!account) {
    // The minimum applies only when an account is created. It counts bytes, so two Chinese
    // characters of three bytes each reach 6 and pass.
    if (password.size() < 6) return reply(j.set("status", kShortPassword).set("msg", "密码必须大于6位"));
    account = store_.createAccount(*name, hashPassword(password), call.now);
    // Another login created it at the same moment: check against that one.
    if (!account) account = store_.findAccount(*name);
    if (!account) return error(500, kStorage, "the account cannot be created");
    // The check also runs after a normal creation, where it tests the hash just stored; in the
    // simultaneous case it decides whether this login belongs to the other one's account.
    if (!checkPassword(password, account->passwordHash))
      return reply(j.set("status", kWrongPassword).set("msg", "账号已注册/密码错误"));
    log::info("new account " + std::to_string(account->uid));
  } else if (!checkPassword(password, account->passwordHash)) {
    return reply(j.set("status", kWrongPassword).set("msg", "账号已注册/密码错误"));
  }
  // The nested data object is written with the raw writer and has to be closed before reply() ends
  // the outer one.
  j.set("status", kLoginOk).raw().Key("data");
  auto& w = j.raw();
  w.StartObject();
  w.Key("token");
  w.String(account->name.c_str(), static_cast<rapidjson::SizeType>(account->name.size()));
  w.Key("uid");
  w.Int64(account->uid);
  w.EndObject();
  return reply(j);
}

ApiReply Api::gameInfo(Call& call) {
  // The macro declares caller in this function and returns from the function when the field or the
  // account is bad, so below it caller always holds an account.
  QY_CALLER(call, "token");
  // One setting feeds both the general and the _ios key, here and for the group link.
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
  QY_CALLER(call, "token");
  // Days are counted from 1970 in UTC: a time of 1000000000 falls on day 11574. watchAdvert must
  // use the same division, or the two calls would disagree about today.
  AdCounts n = store_.adCounts(caller->uid, call.now / 86400);
  Json j;
  j.set("code", int64_t{0}).set("uid", caller->uid).set("advertise_count", n.today).set("watch_time", int64_t{0});
  j.set("total_watch_count", n.total);
  // These keys are always sent as 0; nothing is looked up for them.
  for (const char* k : {"energy_time", "advertise_coin", "coin", "next_source_time_1", "next_source_time_2",
                        "next_source_time_3", "next_source_time_4", "history_win_count", "history_lose_count",
                        "buy_hero_count_1", "buy_hero_count_2", "buy_hero_count_3"})
    j.set(k, int64_t{0});
  j.set("name", "道友" + std::to_string(caller->uid));
  return reply(j);
}

ApiReply Api::watchAdvert(Call& call) {
  QY_CALLER(call, "account");
  auto type = call.field("ad_type");
  // A missing field and a malformed one both end as nullopt and share one answer.
  auto adType = type ? smallNumber(*type, 1000) : std::nullopt;
  if (!adType) return badRequest("ad_type must be a whole number from 0 to 1000");
  AdCounts n = store_.watchAdvert(caller->uid, call.now / 86400, *adType);
  Json j;
  return reply(j.set("code", int64_t{0}).set("advertise_count", n.today).set("total_watch_count", n.total));
}

ApiReply Api::cloudSave(Call& call) {
  QY_CALLER(call, "account");
  auto type = call.field("type");
  auto content = call.field("content");
  if (!type || (*type != "1" && *type != "2")) return badRequest("type must be 1 (read) or 2 (write)");
  Json j;
  // Reading ignores content, so the checks on it come after this branch.
  if (*type == "1") {
    auto save = store_.cloudSave(caller->uid);
    if (!save) return reply(j.set("code", int64_t{kNoCloudSave}).set("msg", "no cloud save"));
    return reply(j.set("code", int64_t{0}).set("content", *save));
  }
  if (!content || content->empty()) return badRequest("content is empty");
  // Tested before validName, which would refuse an oversized text as well, but with the answer
  // that it isn't text.
  if (content->size() > config_.cloudSaveLimit) return error(413, kBadRequest, "content too large");
  if (!validName(*content, config_.cloudSaveLimit)) return badRequest("content is not text");
  store_.putCloudSave(caller->uid, *content, call.now);
  return reply(j.set("code", int64_t{0}));
}

ApiReply Api::rankReport(Call& call) {
  QY_CALLER(call, "account");
  RankValues values;
  // All values are checked before the store is called, so a report with one bad value changes
  // nothing.
  for (size_t i = 0; i < kRankKeys.size(); ++i) {
    auto v = call.field(kRankKeys[i]);
    if (!v) return badRequest(std::string("missing ") + kRankKeys[i]);
    auto d = decimal(*v);
    if (!d) return badRequest(std::string(kRankKeys[i]) + " must be a non-negative decimal of at most 64 digits");
    // Kept as text, since 64 digits don't fit any built-in integer. The canonical form makes
    // "000120" and "120" the same value.
    values[i] = *d;
  }
  store_.reportRank(caller->uid, values, call.now);
  Json j;
  return reply(j.set("code", int64_t{0}));
}

ApiReply Api::rankGet(Call& call) {
  QY_CALLER(call, "account");
  auto type = call.field("type");
  // smallNumber only has an upper bound, so 0 needs its own test.
  if (!type || !smallNumber(*type, 3) || *smallNumber(*type, 3) < 1) return badRequest("type must be 1, 2 or 3");
  // At least 1, because the next line divides by it.
  const int64_t size = std::max<int64_t>(1, config_.regionSize);
  // Accounts are grouped by number, counting from 1. With a size of 1000, account 1000 is in
  // region 1 and account 1001 in region 2, which covers 1001 to 2000.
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
      w.Key(kRankKeys[i]);
      w.String(e.values[i].c_str(), static_cast<rapidjson::SizeType>(e.values[i].size()));
    }
    w.EndObject();
  }
  w.EndArray();
  return reply(j);
}

ApiReply Api::activeCode(Call& call) {
  QY_CALLER(call, "account");
  auto code = call.field("active_code");
  if (!code || !validName(*code)) return badRequest("missing or bad active_code");
  // create_time is optional and only its form is checked; redeem is given the server's own time.
  if (auto t = call.field("create_time"); t && !t->empty() && !decimal(*t, 18))
    return badRequest("create_time must be a whole number");
  Redemption r = store_.redeem(*code, caller->uid, call.now);
  Json j;
  // With no default, a compiler can warn about an outcome that has no case; the error after the
  // switch answers for it at run time.
  switch (r.outcome) {
    case Redeem::Granted:
      log::info("gift code " + *code + " redeemed by account " + std::to_string(caller->uid));
      return reply(j.set("code", int64_t{0}).set("key", *code).set("reward", r.reward));
    case Redeem::UnknownCode: return reply(j.set("code", int64_t{kUnknownCode}).set("key", *code).set("msg", "兑换码无效"));
    case Redeem::AlreadyUsed: return reply(j.set("code", int64_t{kCodeUsed}).set("key", *code).set("msg", "已使用过"));
    case Redeem::UsedUp: return reply(j.set("code", int64_t{kCodeUsedUp}).set("key", *code).set("msg", "兑换码已领完"));
    case Redeem::Expired: return reply(j.set("code", int64_t{kCodeExpired}).set("key", *code).set("msg", "兑换码已过期"));
  }
  return error(500, kStorage, "unexpected outcome");
}

}  // namespace qy::server
