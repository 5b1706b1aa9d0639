// Prints and reads the save record as JSON by walking each record's field list (DBPlayer.h).
#include <rapidjson/document.h>
#include <rapidjson/error/en.h>
#include <rapidjson/memorystream.h>
#include <rapidjson/reader.h>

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
// their letters, other bytes below 0x20 as \u00XX with capital hex digits, well-formed UTF-8
// as it stands. A byte that does not belong to a well-formed UTF-8 sequence (a text typed or
// pasted in another encoding) is written as U+FFFD: the reader refuses invalid UTF-8, and
// whatever the game writes it must read back. A save prints thousands of short fields, so the printer
// writes through a cursor into room it made beforehand instead of checking at every byte.
//
// Separators: every value is followed by ','; closing a record or list takes back a trailing
// ',' (or closes the empty one right after its opening). The steps of a field are inlined into
// the walk of each field list: a save prints some thousands of fields.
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
  [[gnu::always_inline]] void i32(const char (&key)[N], int32_t v) {
    name(key);
    number(v);
  }
  template <size_t N>
  [[gnu::always_inline]] void i64(const char (&key)[N], int64_t v) {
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
  [[gnu::always_inline]] void room(size_t n) {
    if (static_cast<size_t>(end_ - at_) < n + kSlack) [[unlikely]] grow(n);
  }
  [[gnu::noinline]] void grow(size_t n) {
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
  [[gnu::always_inline]] void name(const char (&key)[N]) {
    static_assert(N + 2 < kSlack);
    room(0);
    *at_++ = '"';
    put(key, N - 1);
    *at_++ = '"';
    *at_++ = ':';
  }
  template <class T>
  [[gnu::always_inline]] void number(T v) {
    room(24);
    at_ = std::to_chars(at_, at_ + 24, v).ptr;
    *at_++ = ',';
  }
  [[gnu::always_inline]] void null() {
    room(5);
    put("null,", 5);
  }
  [[gnu::always_inline]] void closeWith(char c) {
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
      const unsigned char c = static_cast<unsigned char>(*p);
      if (c >= 0x80) {
        if (size_t n = utf8Length(p, e)) {
          put(p, n);
          p += n;
        } else {
          put("\xEF\xBF\xBD", 3);
          ++p;
        }
        continue;
      }
      ++p;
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
  // True when one of the eight bytes at `p` is below 0x20, is '"' or '\\', or is 0x80 or above
  // (part of a UTF-8 sequence, checked on the slow path). The high bit of each byte of `low`
  // marks a byte of the first three kinds among those below 0x80 (no borrow starts at a byte
  // masked off by ~x, so the test is exact).
  static bool anyEscaped(const char* p) {
    constexpr uint64_t kOnes = 0x0101010101010101ull;
    constexpr uint64_t kHigh = 0x8080808080808080ull;
    uint64_t x;
    std::memcpy(&x, p, 8);
    const uint64_t quote = x ^ (kOnes * '"');
    const uint64_t slash = x ^ (kOnes * '\\');
    const uint64_t low = ((x - kOnes * 0x20) | (quote - kOnes) | (slash - kOnes)) & ~x & kHigh;
    return (low | (x & kHigh)) != 0;
  }
  // The length of the well-formed UTF-8 sequence starting at `p` (a byte of 0x80 or above),
  // or 0 when it is not one: no overlong forms, no surrogates, nothing past U+10FFFF.
  static size_t utf8Length(const char* p, const char* e) {
    auto at = [&](size_t i) { return static_cast<unsigned char>(p[i]); };
    const size_t left = static_cast<size_t>(e - p);
    const unsigned char c = at(0);
    auto cont = [&](size_t i, unsigned char lo = 0x80, unsigned char hi = 0xBF) {
      return i < left && at(i) >= lo && at(i) <= hi;
    };
    if (c >= 0xC2 && c <= 0xDF) return cont(1) ? 2 : 0;
    if (c >= 0xE0 && c <= 0xEF) {
      const unsigned char lo = c == 0xE0 ? 0xA0 : 0x80, hi = c == 0xED ? 0x9F : 0xBF;
      return cont(1, lo, hi) && cont(2) ? 3 : 0;
    }
    if (c >= 0xF0 && c <= 0xF4) {
      const unsigned char lo = c == 0xF0 ? 0x90 : 0x80, hi = c == 0xF4 ? 0x8F : 0xBF;
      return cont(1, lo, hi) && cont(2) && cont(3) ? 4 : 0;
    }
    return 0;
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
  void element(int64_t v) { number(v); }
  void element(const std::string& v) { string(v); }
  template <class T>
  void element(const T& rec) {
    room(1);
    open();
    T::fields(rec, *this);
    close();
  }

  // The byte after the backslash for bytes that are escaped; 1 for the bytes of 0x80 and above,
  // checked as UTF-8; 0 for bytes written as they are.
  static constexpr std::array<char, 256> kEscape = [] {
    std::array<char, 256> t{};
    for (int c = 0x80; c < 0x100; ++c) t[c] = 1;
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

// What a reader notes beyond the record, each when asked for (DBPlayer::ReadReport).
struct ReadNotes {
  int* repaired = nullptr;                          // fields left at their defaults, elements skipped
  std::vector<std::string>* repairedPaths = nullptr;  // the same by path
  std::vector<std::string>* unknown = nullptr;      // keys no field list has
  std::vector<std::string>* duplicates = nullptr;   // keys given twice in one object
  bool paths() const { return repairedPaths || unknown || duplicates; }
};

// Reads one JSON object into a record. A key that is missing or null leaves the field as the
// record was made. A known key whose value has the wrong kind is, in a lenient reader (the
// record itself and its nested records), logged and left at its default; in a strict one (a
// list element, whose fields say what it is) it marks the object unreadable (`failed`).
// Elements of lists that cannot be read are skipped one by one and logged. Each field left at
// its default and each element skipped counts in `repaired`. Asked to, the reader also names
// each key of the object (and of its nested records and list elements) that no field list
// has, such as those of a save written by a newer version ("task_array[2].extra"), and each
// key an object gives twice (the first is read).
class Reader {
 public:
  Reader(const rapidjson::Value& obj, bool strict, std::string prefix, const ReadNotes& notes)
      : obj_(obj), strict_(strict), prefix_(std::move(prefix)), notes_(notes) {}

  bool failed() const { return !error_.empty(); }
  const std::string& error() const { return error_; }
  // Known keys whose values were used.
  int used() const { return used_; }
  // After the walk of the field list: adds the object's keys the list did not ask for to
  // `unknown` and those given twice to `duplicates`. Only a count is kept on the way, so an
  // object with neither costs one comparison.
  void collectUnknown() {
    if ((!notes_.unknown && !notes_.duplicates) || found_ == obj_.MemberCount()) return;
    std::vector<std::string_view> seen;
    for (auto m = obj_.MemberBegin(); m != obj_.MemberEnd(); ++m) {
      std::string_view name(m->name.GetString(), m->name.GetStringLength());
      if (std::find(asked_.begin(), asked_.end(), name) == asked_.end()) {
        if (notes_.unknown) notes_.unknown->push_back(prefix_ + std::string(name));
      } else if (std::find(seen.begin(), seen.end(), name) != seen.end()) {
        if (notes_.duplicates) notes_.duplicates->push_back(prefix_ + std::string(name));
      } else {
        seen.push_back(name);
      }
    }
  }

  void i32(std::string_view key, int32_t& out) {
    if (const auto* v = find(key)) {
      if (v->IsInt()) take(out, v->GetInt());
      else wrong(key, "expected a 32-bit whole number");
    }
  }
  void i64(std::string_view key, int64_t& out) {
    if (const auto* v = find(key)) {
      if (v->IsInt64()) take(out, v->GetInt64());
      else wrong(key, "expected a 64-bit whole number");
    }
  }
  // Big numbers are written as decimal strings; a whole JSON number is taken as well.
  void big(std::string_view key, std::string& out) {
    if (const auto* v = find(key)) {
      if (v->IsString()) take(out, std::string(v->GetString(), v->GetStringLength()));
      else if (v->IsInt64()) take(out, std::to_string(v->GetInt64()));
      else if (v->IsUint64()) take(out, std::to_string(v->GetUint64()));
      else wrong(key, "expected a decimal string");
    }
  }
  void text(std::string_view key, std::string& out) {
    if (const auto* v = find(key)) {
      if (v->IsString()) take(out, std::string(v->GetString(), v->GetStringLength()));
      else wrong(key, "expected a string");
    }
  }
  template <class T>
  void record(std::string_view key, std::optional<T>& out) {
    const auto* v = find(key);
    if (!v) return;
    if (!v->IsObject()) {
      wrong(key, "expected an object");
      return;
    }
    T rec;
    Reader inner(*v, strict_, prefix_ + std::string(key) + ".", notes_);
    T::fields(rec, inner);
    if (inner.failed()) {
      fail(key, inner.error());
      return;
    }
    inner.collectUnknown();
    take(out, std::move(rec));
  }
  template <class T>
  void list(std::string_view key, DBList<T>& out) {
    const auto* v = find(key);
    if (!v) return;
    if (!v->IsArray()) {
      wrong(key, "expected a list");
      return;
    }
    std::vector<T> items;
    items.reserve(v->Size());
    for (rapidjson::SizeType i = 0; i < v->Size(); ++i) {
      T e{};
      std::string why;
      if (readElement((*v)[i], e, why, key, i)) {
        items.push_back(std::move(e));
      } else {
        const std::string where = prefix_ + std::string(key) + "[" + std::to_string(i) + "]";
        log::error("save record: " + where + " skipped: " + why);
        if (notes_.repaired) ++*notes_.repaired;
        if (notes_.repairedPaths) notes_.repairedPaths->push_back(where);
      }
    }
    take(out, std::move(items));
  }

 private:
  const rapidjson::Value* find(std::string_view key) {
    if (notes_.unknown || notes_.duplicates) asked_.push_back(key);
    rapidjson::Value name(rapidjson::StringRef(key.data(), key.size()));
    auto it = obj_.FindMember(name);
    if (it == obj_.MemberEnd()) return nullptr;
    ++found_;
    if (it->value.IsNull()) return nullptr;
    return &it->value;
  }
  template <class T, class V>
  void take(T& out, V&& v) {
    out = std::forward<V>(v);
    ++used_;
  }
  void wrong(std::string_view key, const std::string& what) {
    if (strict_) {
      fail(key, what);
      return;
    }
    log::error("save record: " + prefix_ + std::string(key) + ": " + what + "; the field takes its default");
    if (notes_.repaired) ++*notes_.repaired;
    if (notes_.repairedPaths) notes_.repairedPaths->push_back(prefix_ + std::string(key));
  }
  void fail(std::string_view key, const std::string& what) {
    if (error_.empty()) error_ = std::string(key) + ": " + what;
  }

  bool readElement(const rapidjson::Value& v, int32_t& out, std::string& why, std::string_view, rapidjson::SizeType) {
    if (!v.IsInt()) {
      why = "expected a 32-bit whole number";
      return false;
    }
    out = v.GetInt();
    return true;
  }
  bool readElement(const rapidjson::Value& v, int64_t& out, std::string& why, std::string_view, rapidjson::SizeType) {
    if (!v.IsInt64()) {
      why = "expected a 64-bit whole number";
      return false;
    }
    out = v.GetInt64();
    return true;
  }
  bool readElement(const rapidjson::Value& v, std::string& out, std::string& why, std::string_view, rapidjson::SizeType) {
    if (!v.IsString()) {
      why = "expected a string";
      return false;
    }
    out.assign(v.GetString(), v.GetStringLength());
    return true;
  }
  template <class T>
  bool readElement(const rapidjson::Value& v, T& out, std::string& why, std::string_view key,
                   rapidjson::SizeType index) {
    if (!v.IsObject()) {
      why = "expected an object";
      return false;
    }
    // The element's path is only spelled out when keys are looked for. Its fields are not
    // repaired one by one: an element of the wrong shape is skipped whole (and counted so).
    std::string prefix = notes_.paths() ? prefix_ + std::string(key) + "[" + std::to_string(index) + "]." : std::string();
    ReadNotes innerNotes = notes_;
    innerNotes.repaired = nullptr;
    innerNotes.repairedPaths = nullptr;
    Reader inner(v, true, std::move(prefix), innerNotes);
    T::fields(out, inner);
    if (inner.failed()) {
      why = inner.error();
      return false;
    }
    inner.collectUnknown();
    return true;
  }

  const rapidjson::Value& obj_;
  bool strict_;
  std::string prefix_;
  ReadNotes notes_;
  std::vector<std::string_view> asked_;  // the keys the field list asked for, when looking for keys
  rapidjson::SizeType found_ = 0;        // members found under those keys
  int used_ = 0;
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

namespace {

// Follows where a parse has got to ("coin", "task_array[2].progress"), so that a text
// refused for a value in it can say which field holds that value.
class PathTracker : public rapidjson::BaseReaderHandler<rapidjson::UTF8<>, PathTracker> {
 public:
  bool Default() {
    value();
    return true;
  }
  bool StartObject() {
    value();
    levels_.push_back({true, {}, 0});
    return true;
  }
  bool Key(const char* s, rapidjson::SizeType n, bool) {
    levels_.back().key.assign(s, n);
    return true;
  }
  bool EndObject(rapidjson::SizeType) { return pop(); }
  bool StartArray() {
    value();
    levels_.push_back({false, {}, 0});
    return true;
  }
  bool EndArray(rapidjson::SizeType) { return pop(); }
  // The path of the value the parse stopped at.
  std::string path() const {
    std::string out;
    for (size_t i = 0; i < levels_.size(); ++i) {
      const Level& l = levels_[i];
      if (l.object) out += (out.empty() ? "" : ".") + l.key;
      else out += "[" + std::to_string(i + 1 == levels_.size() ? l.count : l.count - 1) + "]";
    }
    return out;
  }

 private:
  struct Level {
    bool object;
    std::string key;  // of an object: the key of its value being read
    size_t count;     // of a list: the values begun so far
  };
  void value() {
    if (!levels_.empty() && !levels_.back().object) ++levels_.back().count;
  }
  bool pop() {
    levels_.pop_back();
    return true;
  }
  std::vector<Level> levels_;
};

constexpr unsigned kParseFlags = rapidjson::kParseIterativeFlag | rapidjson::kParseValidateEncodingFlag;

std::string pathOfParseStop(std::string_view json) {
  rapidjson::MemoryStream stream(json.data(), json.size());
  rapidjson::Reader reader;
  PathTracker tracker;
  reader.Parse<kParseFlags>(stream, tracker);
  return tracker.path();
}

std::optional<DBPlayer> readRecord(std::string_view json, std::string* why, const ReadNotes& notes,
                                   std::string* numberTooBig) {
  auto setWhy = [&](std::string text) {
    if (why) *why = std::move(text);
  };
  // A decrypted save ends in the zero bytes that filled its last cipher block.
  while (!json.empty() && json.back() == '\0') json.remove_suffix(1);

  rapidjson::Document doc;
  // Iterative parsing: a hostile text of deep nesting cannot exhaust the stack.
  doc.Parse<kParseFlags>(json.data(), json.size());
  if (doc.HasParseError()) {
    std::string where;
    if (doc.GetParseError() == rapidjson::kParseErrorNumberTooBig) {
      where = pathOfParseStop(json);
      if (numberTooBig) *numberTooBig = where;
    }
    setWhy(std::string("not JSON: ") + rapidjson::GetParseError_En(doc.GetParseError()) + " at offset " +
           std::to_string(doc.GetErrorOffset()) + (where.empty() ? "" : " (" + where + ")"));
    return std::nullopt;
  }
  if (!doc.IsObject()) {
    setWhy("not a JSON object");
    return std::nullopt;
  }
  DBPlayer rec;
  Reader r(doc, false, {}, notes);
  DBPlayer::fields(rec, r);
  if (r.failed()) {
    setWhy(r.error());
    return std::nullopt;
  }
  r.collectUnknown();
  // Loading such a record would reset the player and let the next saves replace a good copy.
  if (r.used() == 0) {
    setWhy("none of the record's keys holds a usable value");
    return std::nullopt;
  }
  return rec;
}

}  // namespace

std::optional<DBPlayer> DBPlayer::fromJson(std::string_view json, std::string* why, int* repaired,
                                          std::vector<std::string>* unknownKeys) {
  int fixes = 0;
  std::vector<std::string> unknown;
  ReadNotes notes;
  notes.repaired = &fixes;
  notes.unknown = unknownKeys ? &unknown : nullptr;
  auto rec = readRecord(json, why, notes, nullptr);
  if (!rec) return rec;
  if (repaired) *repaired = fixes;
  if (unknownKeys) *unknownKeys = std::move(unknown);
  return rec;
}

std::optional<DBPlayer> DBPlayer::fromJson(std::string_view json, ReadReport& report) {
  report = ReadReport();
  int fixes = 0;
  ReadNotes notes{&fixes, &report.repaired, &report.unknownKeys, &report.duplicateKeys};
  auto rec = readRecord(json, &report.why, notes, &report.numberTooBig);
  if (!rec) {
    report.repaired.clear();
    report.unknownKeys.clear();
    report.duplicateKeys.clear();
  }
  return rec;
}

}  // namespace qy
