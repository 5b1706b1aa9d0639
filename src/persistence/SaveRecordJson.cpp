// Prints and reads the save record as JSON by walking each record's field list (DBPlayer.h).
#include <rapidjson/document.h>
#include <rapidjson/error/en.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "engine/Log.h"
#include "persistence/DBPlayer.h"

namespace qy {
namespace {

// Compact JSON straight into a text buffer, in the exact form of RapidJSON's compact writer
// (which reads it back): no spaces; in strings, '"' and '\' are escaped, \b \t \n \f \r by
// their letters, other bytes below 0x20 as \u00XX with capital hex digits, every other byte
// (UTF-8 included) as it stands. A save prints thousands of short fields, so the printer
// writes through a cursor into room it made beforehand instead of checking at every byte.
//
// Separators: every value is followed by ','; closing a record or list takes back a trailing
// ',' (or closes the empty one right after its opening).
class Printer {
 public:
  explicit Printer(std::string& out) : out_(out), base_(out.size()) {
    out_.resize(out_.capacity() > base_ + kSlack ? out_.capacity() : base_ + 4 * kSlack);
    at_ = out_.data() + base_;
    end_ = out_.data() + out_.size();
  }
  // Gives the buffer its printed length (the last separator dropped).
  void finish() {
    size_t len = static_cast<size_t>(at_ - out_.data());
    if (len > base_ && out_[len - 1] == ',') --len;
    out_.resize(len);
  }

  void open() { *at_++ = '{'; }
  void close() { closeWith('}'); }

  // Keys arrive as the literals of the field lists, so their lengths are known when compiled.
  template <size_t N>
  void i32(const char (&key)[N], int32_t v) {
    name(key);
    number(v);
  }
  template <size_t N>
  void i64(const char (&key)[N], int64_t v) {
    name(key);
    number(v);
  }
  template <size_t N>
  void big(const char (&key)[N], const std::string& v) {
    text(key, v);
  }
  template <size_t N>
  void text(const char (&key)[N], const std::string& v) {
    name(key);
    string(v);
  }
  template <size_t N, class T>
  void record(const char (&key)[N], const std::optional<T>& v) {
    name(key);
    if (v) element(*v);
    else null();  // a reader takes null as absent
  }
  template <size_t N, class T>
  void list(const char (&key)[N], const DBList<T>& v) {
    name(key);
    if (!v) {
      null();
      return;
    }
    room(1);
    *at_++ = '[';
    for (const T& e : *v) element(e);
    closeWith(']');
  }

 private:
  // Room for any name, number or separator; strings ask for their own.
  static constexpr size_t kSlack = 256;

  // At least `n` more bytes (plus the slack) behind the cursor.
  void room(size_t n) {
    if (static_cast<size_t>(end_ - at_) >= n + kSlack) return;
    const size_t used = static_cast<size_t>(at_ - out_.data());
    out_.resize(std::max(out_.size() * 2, used + n + kSlack));
    at_ = out_.data() + used;
    end_ = out_.data() + out_.size();
  }
  void put(const char* p, size_t n) {
    std::memcpy(at_, p, n);
    at_ += n;
  }
  // Field names are plain ASCII literals with nothing to escape: written as they stand.
  template <size_t N>
  void name(const char (&key)[N]) {
    static_assert(N + 2 < kSlack);
    room(0);
    *at_++ = '"';
    put(key, N - 1);
    *at_++ = '"';
    *at_++ = ':';
  }
  template <class T>
  void number(T v) {
    room(24);
    at_ = std::to_chars(at_, at_ + 24, v).ptr;
    *at_++ = ',';
  }
  void null() {
    room(5);
    put("null,", 5);
  }
  void closeWith(char c) {
    room(2);
    if (at_[-1] == ',') at_[-1] = c;
    else *at_++ = c;
    *at_++ = ',';
  }
  void string(const std::string& v) {
    room(v.size() * 6 + 3);  // every byte escaped as \u00XX at worst
    *at_++ = '"';
    const char* p = v.data();
    const char* const e = p + v.size();
    while (p != e) {
      const char* run = p;
      p = plainRun(p, e, v.data());
      put(run, static_cast<size_t>(p - run));
      if (p == e) break;
      const unsigned char c = static_cast<unsigned char>(*p++);
      *at_++ = '\\';
      *at_++ = kEscape[c];
      if (kEscape[c] == 'u') {
        static constexpr char kHex[] = "0123456789ABCDEF";
        *at_++ = '0';
        *at_++ = '0';
        *at_++ = kHex[c >> 4];
        *at_++ = kHex[c & 15];
      }
    }
    *at_++ = '"';
    *at_++ = ',';
  }
  // True when one of the eight bytes at `p` is below 0x20 or is '"' or '\\'. The high bit of
  // each byte of `hit` marks such a byte; bytes of 0x80 and above are plain and masked off by
  // ~x (no borrow starts at them, so the test is exact).
  static bool anyEscaped(const char* p) {
    constexpr uint64_t kOnes = 0x0101010101010101ull;
    constexpr uint64_t kHigh = 0x8080808080808080ull;
    uint64_t x;
    std::memcpy(&x, p, 8);
    const uint64_t quote = x ^ (kOnes * '"');
    const uint64_t slash = x ^ (kOnes * '\\');
    const uint64_t hit = ((x - kOnes * 0x20) | (quote - kOnes) | (slash - kOnes)) & ~x & kHigh;
    return hit != 0;
  }
  // The end of the run of bytes from `p` that are written as they stand: eight bytes at a
  // time, the last few as the final eight of the text, byte by byte only near a byte to escape.
  static const char* plainRun(const char* p, const char* e, const char* begin) {
    while (e - p >= 8 && !anyEscaped(p)) p += 8;
    if (p != e && e - begin >= 8 && e - p < 8 && !anyEscaped(e - 8)) return e;
    while (p != e && !kEscape[static_cast<unsigned char>(*p)]) ++p;
    return p;
  }
  void element(int32_t v) { number(v); }
  void element(const std::string& v) { string(v); }
  template <class T>
  void element(const T& rec) {
    room(1);
    open();
    T::fields(rec, *this);
    close();
  }

  // The byte after the backslash for bytes that are escaped; 0 for bytes written as they are.
  static constexpr std::array<char, 256> kEscape = [] {
    std::array<char, 256> t{};
    for (int c = 0; c < 0x20; ++c) t[c] = 'u';
    t['\b'] = 'b';
    t['\t'] = 't';
    t['\n'] = 'n';
    t['\f'] = 'f';
    t['\r'] = 'r';
    t['"'] = '"';
    t['\\'] = '\\';
    return t;
  }();

  std::string& out_;
  size_t base_;
  char* at_ = nullptr;
  char* end_ = nullptr;
};

// Reads one JSON object into a record. A key that is missing or null leaves the field as the
// record was made; a known key whose value has the wrong kind marks the object unreadable
// (`failed`). Elements of lists that cannot be read are skipped one by one and logged.
class Reader {
 public:
  explicit Reader(const rapidjson::Value& obj) : obj_(obj) {}

  bool failed() const { return !error_.empty(); }
  const std::string& error() const { return error_; }

  void i32(std::string_view key, int32_t& out) {
    if (const auto* v = find(key)) {
      if (v->IsInt()) out = v->GetInt();
      else fail(key, "expected a 32-bit whole number");
    }
  }
  void i64(std::string_view key, int64_t& out) {
    if (const auto* v = find(key)) {
      if (v->IsInt64()) out = v->GetInt64();
      else fail(key, "expected a 64-bit whole number");
    }
  }
  // Big numbers are written as decimal strings; a whole JSON number is taken as well.
  void big(std::string_view key, std::string& out) {
    if (const auto* v = find(key)) {
      if (v->IsString()) out.assign(v->GetString(), v->GetStringLength());
      else if (v->IsInt64()) out = std::to_string(v->GetInt64());
      else if (v->IsUint64()) out = std::to_string(v->GetUint64());
      else fail(key, "expected a decimal string");
    }
  }
  void text(std::string_view key, std::string& out) {
    if (const auto* v = find(key)) {
      if (v->IsString()) out.assign(v->GetString(), v->GetStringLength());
      else fail(key, "expected a string");
    }
  }
  template <class T>
  void record(std::string_view key, std::optional<T>& out) {
    const auto* v = find(key);
    if (!v) return;
    T rec;
    std::string why;
    if (readElement(*v, rec, why)) out = std::move(rec);
    else fail(key, why);
  }
  template <class T>
  void list(std::string_view key, DBList<T>& out) {
    const auto* v = find(key);
    if (!v) return;
    if (!v->IsArray()) {
      fail(key, "expected a list");
      return;
    }
    std::vector<T> items;
    items.reserve(v->Size());
    for (rapidjson::SizeType i = 0; i < v->Size(); ++i) {
      T e{};
      std::string why;
            if (readElement((*v)[i], e, why)) items.push_back(std::move(e));
      else log::error("save record: " + std::string(key) + "[" + std::to_string(i) + "] skipped: " + why);
    }
    out = std::move(items);
  }

 private:
  const rapidjson::Value* find(std::string_view key) const {
    rapidjson::Value name(rapidjson::StringRef(key.data(), key.size()));
    auto it = obj_.FindMember(name);
    if (it == obj_.MemberEnd() || it->value.IsNull()) return nullptr;
    return &it->value;
  }
  void fail(std::string_view key, const std::string& what) {
    if (error_.empty()) error_ = std::string(key) + ": " + what;
  }

  static bool readElement(const rapidjson::Value& v, int32_t& out, std::string& why) {
    if (!v.IsInt()) {
      why = "expected a 32-bit whole number";
      return false;
    }
    out = v.GetInt();
    return true;
  }
  static bool readElement(const rapidjson::Value& v, std::string& out, std::string& why) {
    if (!v.IsString()) {
      why = "expected a string";
      return false;
    }
    out.assign(v.GetString(), v.GetStringLength());
    return true;
  }
  template <class T>
  static bool readElement(const rapidjson::Value& v, T& out, std::string& why) {
    if (!v.IsObject()) {
      why = "expected an object";
      return false;
    }
    Reader inner(v);
    T::fields(out, inner);
    if (inner.failed()) {
      why = inner.error();
      return false;
    }
    return true;
  }

  const rapidjson::Value& obj_;
  std::string error_;
};

}  // namespace

void DBPlayer::appendJson(std::string& out) const {
  Printer p(out);
  p.open();
  DBPlayer::fields(*this, p);
  p.close();
  p.finish();
}

std::string DBPlayer::toJson() const {
  // Saves repeat every few seconds with records of about the same size: start with room for
  // the last one, so the buffer does not grow and copy itself on the way.
  static thread_local size_t lastSize = 16 * 1024;
  std::string out;
  out.reserve(lastSize + lastSize / 8);
  appendJson(out);
  lastSize = out.size();
  return out;
}

std::optional<DBPlayer> DBPlayer::fromJson(std::string_view json, std::string* why) {
  auto setWhy = [&](std::string text) {
    if (why) *why = std::move(text);
  };
  // A decrypted save ends in the zero bytes that filled its last cipher block.
  while (!json.empty() && json.back() == '\0') json.remove_suffix(1);

  rapidjson::Document doc;
  // Iterative parsing: a hostile text of deep nesting cannot exhaust the stack.
  doc.Parse<rapidjson::kParseIterativeFlag | rapidjson::kParseValidateEncodingFlag>(json.data(),
                                                                                   json.size());
  if (doc.HasParseError()) {
    setWhy(std::string("not JSON: ") + rapidjson::GetParseError_En(doc.GetParseError()) +
           " at offset " + std::to_string(doc.GetErrorOffset()));
    return std::nullopt;
  }
  if (!doc.IsObject()) {
    setWhy("not a JSON object");
    return std::nullopt;
  }
  DBPlayer rec;
  Reader r(doc);
  DBPlayer::fields(rec, r);
  if (r.failed()) {
    setWhy(r.error());
    return std::nullopt;
  }
  return rec;
}

}  // namespace qy
