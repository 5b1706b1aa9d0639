#include "engine/Json.h"

#include <rapidjson/document.h>
#include <rapidjson/error/en.h>
#include <rapidjson/memorystream.h>
#include <rapidjson/reader.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <charconv>
#include <cmath>
#include <cstring>
#include <system_error>

#include "engine/compat/CharConv.h"

namespace qy {

namespace {

using RValue = rapidjson::Value;

const RValue* rv(const void* p) { return static_cast<const RValue*>(p); }

// Builds the document from the reader's events, converting every number from its text here.
// The library's own conversion is either off by a few units in the last place (big values
// written as 1.5E+20 must read exactly) or, in its full-precision mode, wrong and asserting on
// some long mantissas. std::from_chars is exact and ignores the locale. Whole numbers get the
// library's kinds: 32-bit when they fit, then 64-bit, then unsigned 64-bit, then floating point.
//
// It also bounds the nesting: no table or reply comes near it, and walking a hostile text of a
// million brackets would otherwise exhaust the stack.
constexpr int kMaxDepth = 256;

struct ExactNumbers {
  rapidjson::Document& d;
  std::string fault;
  int depth = 0;

  bool enter() {
    if (++depth <= kMaxDepth) return true;
    fault = "Nesting deeper than " + std::to_string(kMaxDepth) + " levels.";
    return false;
  }

  bool Null() { return d.Null(); }
  bool Bool(bool b) { return d.Bool(b); }
  bool Int(int i) { return d.Int(i); }
  bool Uint(unsigned i) { return d.Uint(i); }
  bool Int64(int64_t i) { return d.Int64(i); }
  bool Uint64(uint64_t i) { return d.Uint64(i); }
  bool Double(double v) { return d.Double(v); }
  bool String(const char* str, rapidjson::SizeType length, bool copy) { return d.String(str, length, copy); }
  bool StartObject() { return enter() && d.StartObject(); }
  bool Key(const char* str, rapidjson::SizeType length, bool copy) { return d.Key(str, length, copy); }
  bool EndObject(rapidjson::SizeType members) {
    --depth;
    return d.EndObject(members);
  }
  bool StartArray() { return enter() && d.StartArray(); }
  bool EndArray(rapidjson::SizeType elements) {
    --depth;
    return d.EndArray(elements);
  }

  bool RawNumber(const char* str, rapidjson::SizeType length, bool) {
    const char* end = str + length;
    // The parser has checked the form, so a number is a whole one when it is all digits after
    // the sign, and up to 19 digits fit in 64 bits unsigned.
    const bool minus = *str == '-';
    const char* digits = str + (minus ? 1 : 0);
    const char* p = digits;
    uint64_t whole = 0;
    for (; p != end && static_cast<unsigned>(*p - '0') < 10; ++p) whole = whole * 10 + static_cast<unsigned>(*p - '0');
    if (p == end && end - digits <= 19) {
      if (!minus) return whole <= UINT32_MAX ? d.Uint(static_cast<unsigned>(whole)) : d.Uint64(whole);
      if (whole <= uint64_t{1} << 31) return d.Int(static_cast<int>(-static_cast<int64_t>(whole)));
      if (whole <= uint64_t{1} << 63) return d.Int64(static_cast<int64_t>(0 - whole));
    } else if (p == end && !minus && std::from_chars(digits, end, whole).ec == std::errc()) {
      return d.Uint64(whole);  // 20 digits up to 2^64 - 1
    }
    // A fraction, an exponent, or a whole number beyond 64 bits: floating point.
    const std::string_view text(str, length);
    double v = 0.0;
    auto r = fromChars(str, end, v);
    if (r.ec == std::errc() && r.ptr == end) return d.Double(v);
    if (r.ec == std::errc::result_out_of_range) {
      // Below the smallest double it is zero; above the largest it cannot be held.
      const std::size_t e = text.find_first_of("eE");
      if (e != std::string_view::npos && e + 1 < text.size() && text[e + 1] == '-')
        return d.Double(text.front() == '-' ? -0.0 : 0.0);
      fault = "Number too big to be stored in double.";
      return false;
    }
    fault = "Invalid number.";
    return false;
  }
};

// True when the whole text is UTF-8 as RFC 3629 has it (no overlong forms, no surrogates,
// nothing past U+10FFFF), the rule the parser's own check applies to strings. A text that
// parses has nothing but ASCII outside its strings, so for such a text this check and the
// parser's agree; it runs eight plain bytes at a time where the parser goes byte by byte.
bool validUtf8(std::string_view text) {
  const auto* p = reinterpret_cast<const unsigned char*>(text.data());
  const auto* end = p + text.size();
  while (p != end) {
    if (end - p >= 8) {
      uint64_t word;
      std::memcpy(&word, p, 8);
      if ((word & 0x8080808080808080ull) == 0) {
        p += 8;
        continue;
      }
    }
    const unsigned c = *p;
    if (c < 0x80) {
      ++p;
      continue;
    }
    // The lead byte gives the number of continuation bytes and the range of the first one.
    std::ptrdiff_t tail = 0;
    unsigned lo = 0x80, hi = 0xBF;
    if (c >= 0xC2 && c <= 0xDF) {
      tail = 1;
    } else if (c >= 0xE0 && c <= 0xEF) {
      tail = 2;
      if (c == 0xE0) lo = 0xA0;
      if (c == 0xED) hi = 0x9F;
    } else if (c >= 0xF0 && c <= 0xF4) {
      tail = 3;
      if (c == 0xF0) lo = 0x90;
      if (c == 0xF4) hi = 0x8F;
    } else {
      return false;
    }
    if (end - p <= tail || p[1] < lo || p[1] > hi) return false;
    for (std::ptrdiff_t k = 2; k <= tail; ++k)
      if ((p[k] & 0xC0) != 0x80) return false;
    p += tail + 1;
  }
  return true;
}

}  // namespace

// ---- JsonValue ----

bool JsonValue::isNull() const { return !raw_ || rv(raw_)->IsNull(); }
bool JsonValue::isObject() const { return raw_ && rv(raw_)->IsObject(); }
bool JsonValue::isArray() const { return raw_ && rv(raw_)->IsArray(); }
bool JsonValue::isString() const { return raw_ && rv(raw_)->IsString(); }
bool JsonValue::isBool() const { return raw_ && rv(raw_)->IsBool(); }
bool JsonValue::isNumber() const { return raw_ && rv(raw_)->IsNumber(); }
bool JsonValue::isInt() const { return raw_ && rv(raw_)->IsInt(); }
bool JsonValue::isInt64() const { return raw_ && rv(raw_)->IsInt64(); }
bool JsonValue::isUint64() const { return raw_ && rv(raw_)->IsUint64(); }
bool JsonValue::isDouble() const { return raw_ && rv(raw_)->IsDouble(); }

std::size_t JsonValue::size() const {
  if (isArray()) return rv(raw_)->Size();
  if (isObject()) return rv(raw_)->MemberCount();
  return 0;
}

JsonValue JsonValue::operator[](std::string_view key) const {
  if (!isObject()) return {};
  const RValue& o = *rv(raw_);
  // Master records have a dozen keys at most; a linear walk beats building a key value.
  for (auto it = o.MemberBegin(); it != o.MemberEnd(); ++it) {
    if (std::string_view(it->name.GetString(), it->name.GetStringLength()) == key) return JsonValue(&it->value);
  }
  return {};
}

JsonValue JsonValue::operator[](std::size_t index) const {
  if (!isArray() || index >= rv(raw_)->Size()) return {};
  return JsonValue(&(*rv(raw_))[static_cast<rapidjson::SizeType>(index)]);
}

JsonMember JsonValue::MemberRange::iterator::operator*() const {
  const auto& m = *(rv(obj_.raw())->MemberBegin() + static_cast<std::ptrdiff_t>(i_));
  return JsonMember{std::string_view(m.name.GetString(), m.name.GetStringLength()), &m.value};
}

std::string_view JsonValue::asString(std::string_view fallback) const {
  if (!isString()) return fallback;
  return {rv(raw_)->GetString(), rv(raw_)->GetStringLength()};
}
int32_t JsonValue::asInt(int32_t fallback) const { return isInt() ? rv(raw_)->GetInt() : fallback; }
int64_t JsonValue::asInt64(int64_t fallback) const { return isInt64() ? rv(raw_)->GetInt64() : fallback; }
double JsonValue::asDouble(double fallback) const { return isNumber() ? rv(raw_)->GetDouble() : fallback; }
bool JsonValue::asBool(bool fallback) const { return isBool() ? rv(raw_)->GetBool() : fallback; }

int64_t JsonValue::readInt64() const {
  // A 64-bit whole number, else a 32-bit one (which IsInt64 covers too), else nothing.
  return asInt64(0);
}

BigInteger JsonValue::readBig() const {
  if (!raw_) return {};
  const RValue& v = *rv(raw_);
  if (v.IsInt64()) return BigInteger(v.GetInt64());
  if (v.IsUint64()) return BigInteger(v.GetUint64());
  if (v.IsString()) return BigInteger::fromString(std::string_view(v.GetString(), v.GetStringLength()));
  if (v.IsDouble()) return BigInteger::fromDouble(v.GetDouble());
  return {};
}

BigInteger JsonValue::readBigFloat() const {
  if (!isDouble()) return {};
  return BigInteger::fromDouble(rv(raw_)->GetDouble());
}

std::string JsonValue::toCompactString() const {
  if (!raw_) return "null";
  rapidjson::StringBuffer buf;
  rapidjson::Writer<rapidjson::StringBuffer> w(buf);
  rv(raw_)->Accept(w);
  return std::string(buf.GetString(), buf.GetSize());
}

std::string jsonQuote(std::string_view text) {
  rapidjson::StringBuffer buf;
  rapidjson::Writer<rapidjson::StringBuffer> w(buf);
  w.String(text.data(), static_cast<rapidjson::SizeType>(text.size()));
  return std::string(buf.GetString(), buf.GetSize());
}

// ---- JsonDocument ----

struct JsonDocument::Impl {
  std::string text;  // the parsed text when it was parsed in place: strings point into it
  rapidjson::Document doc;
};

JsonDocument::JsonDocument() : impl_(std::make_unique<Impl>()) {}
JsonDocument::JsonDocument(JsonDocument&&) noexcept = default;
JsonDocument& JsonDocument::operator=(JsonDocument&&) noexcept = default;
JsonDocument::~JsonDocument() = default;

JsonDocument JsonDocument::parse(std::string_view text) { return parseOwned(std::string(text)); }

JsonDocument JsonDocument::parseOwned(std::string text) {
  JsonDocument d;
  rapidjson::Reader reader;
  std::string fault;
  bool depthFault = false;
  // The parser recurses one level per bracket; the handler stops it past kMaxDepth, so the
  // machine stack stays bounded.
  auto run = [&]<unsigned kFlags>(auto& stream) {
    auto generate = [&](rapidjson::Document& doc) {
      ExactNumbers handler{doc, {}};
      const bool ok = !reader.Parse<kFlags | rapidjson::kParseNumbersAsStringsFlag>(stream, handler).IsError();
      fault = std::move(handler.fault);
      depthFault = handler.depth > kMaxDepth;
      return ok;
    };
    d.impl_->doc.Populate(generate);
  };
  // Strings must be valid UTF-8, since every text of the game is shown or compared as such.
  // A valid text parses in place (strings and keys are not copied); one that is not goes
  // through the parser's own check, which names the fault and its offset.
  if (validUtf8(text)) {
    d.impl_->text = std::move(text);
    rapidjson::InsituStringStream stream(d.impl_->text.data());
    run.operator()<rapidjson::kParseInsituFlag>(stream);
  } else {
    rapidjson::MemoryStream stream(text.data(), text.size());
    run.operator()<rapidjson::kParseValidateEncodingFlag>(stream);
  }
  if (reader.HasParseError()) {
    d.errorOffset_ = reader.GetErrorOffset();
    // The parser stops just past the bracket that went too deep; name the bracket itself.
    if (depthFault && d.errorOffset_ > 0) --d.errorOffset_;
    const std::string why = fault.empty() ? rapidjson::GetParseError_En(reader.GetParseErrorCode()) : fault;
    d.error_ = why + " (at offset " + std::to_string(d.errorOffset_) + ")";
    d.impl_->doc.SetNull();
    d.impl_->text.clear();
  }
  return d;
}

JsonValue JsonDocument::root() const {
  if (!impl_ || !ok()) return {};
  return JsonValue(&impl_->doc);
}

// ---- JsonFieldReader ----

struct JsonFieldReader::State {
  std::string file;
  std::size_t element = 0;
  std::string error;
  // One entry per reader of the record, the outermost first: its object, and which members
  // were read as one bit per member position in `marks`, from its `firstMark` word on.
  struct Seen {
    JsonValue object;
    std::string prefix;
    std::size_t firstMark = 0;
  };
  std::vector<Seen> seen;
  std::vector<uint64_t> marks;

  std::size_t add(JsonValue object, std::string prefix) {
    seen.push_back(Seen{object, std::move(prefix), marks.size()});
    const std::size_t members = object.isObject() ? object.size() : 0;
    marks.resize(marks.size() + (members + 63) / 64);
    return seen.size() - 1;
  }
};

// The state of the last record read on this thread, kept for the next one: reading a table
// then allocates nothing per record once the first has been read.
std::unique_ptr<JsonFieldReader::State>& JsonFieldReader::spareState() {
  thread_local std::unique_ptr<State> spare;
  return spare;
}

JsonFieldReader::JsonFieldReader(JsonValue object, std::string_view file, std::size_t element) : object_(object) {
  owned_ = std::move(spareState());
  if (owned_) {
    owned_->error.clear();
    owned_->seen.clear();
    owned_->marks.clear();
  } else {
    owned_ = std::make_unique<State>();
  }
  state_ = owned_.get();
  state_->file.assign(file);
  state_->element = element;
  seenIndex_ = state_->add(object, {});
  if (!object.isObject()) state_->error = state_->file + ": element " + std::to_string(element) + ": expected object";
}

JsonFieldReader::JsonFieldReader(JsonValue object, State* state, std::string prefix)
    : object_(object), state_(state), prefix_(prefix) {
  seenIndex_ = state_->add(object, std::move(prefix));
}

JsonFieldReader::JsonFieldReader(JsonFieldReader&&) noexcept = default;

JsonFieldReader::~JsonFieldReader() {
  if (!owned_) return;
  std::unique_ptr<State>& spare = spareState();
  if (!spare) spare = std::move(owned_);
}

std::string JsonFieldReader::qualified(std::string_view key) const {
  if (prefix_.empty()) return std::string(key);
  return prefix_ + "." + std::string(key);
}

void JsonFieldReader::fail(std::string_view key, std::string_view what) {
  if (!state_->error.empty()) return;
  state_->error = state_->file + ": element " + std::to_string(state_->element) + ": " + qualified(key) + ": " +
                  std::string(what);
}

void JsonFieldReader::expect(std::string_view key, std::string_view kind, bool missing) {
  std::string what = "expected " + std::string(kind);
  if (missing) what += ", key missing";
  fail(key, what);
}

// The first member with that key, marked as read by its position. Keys are a few bytes long
// and most differ in length, so they are compared here rather than by a call.
JsonValue JsonFieldReader::mark(std::string_view key) {
  if (!object_.isObject()) return {};
  const RValue& o = *rv(object_.raw());
  const auto members = o.MemberBegin();
  const std::size_t n = o.MemberCount();
  for (std::size_t i = 0; i < n; ++i) {
    const RValue& name = members[static_cast<std::ptrdiff_t>(i)].name;
    if (name.GetStringLength() != key.size()) continue;
    const char* text = name.GetString();
    std::size_t k = 0;
    while (k != key.size() && text[k] == key[k]) ++k;
    if (k != key.size()) continue;
    state_->marks[state_->seen[seenIndex_].firstMark + i / 64] |= uint64_t{1} << (i % 64);
    return JsonValue(&members[static_cast<std::ptrdiff_t>(i)].value);
  }
  return {};
}

JsonValue JsonFieldReader::need(std::string_view key, std::string_view kind) {
  JsonValue v = mark(key);
  if (!v.present() && object_.isObject()) expect(key, kind, true);
  return v;
}

int32_t JsonFieldReader::readInt(std::string_view key) {
  JsonValue v = need(key, "int");
  if (v.present() && !v.isInt()) expect(key, "int", false);
  return v.asInt(0);
}

std::string JsonFieldReader::readText(std::string_view key) {
  JsonValue v = need(key, "text");
  if (v.present() && !v.isString()) expect(key, "text", false);
  return std::string(v.asString());
}

int64_t JsonFieldReader::readInt64(std::string_view key) {
  JsonValue v = need(key, "int64");
  if (v.present() && !v.isInt64()) expect(key, "int64", false);
  return v.readInt64();
}

BigInteger JsonFieldReader::readBig(std::string_view key) { return need(key, "big").readBig(); }

BigInteger JsonFieldReader::readBigFloat(std::string_view key) { return need(key, "big-float").readBigFloat(); }

bool JsonFieldReader::readBool(std::string_view key) {
  JsonValue v = need(key, "bool");
  if (v.present() && !v.isBool()) expect(key, "bool", false);
  return v.asBool(false);
}

double JsonFieldReader::readDouble(std::string_view key) {
  JsonValue v = need(key, "number");
  if (v.present() && !v.isNumber()) expect(key, "number", false);
  return v.asDouble(0.0);
}

JsonValue JsonFieldReader::readArray(std::string_view key) {
  JsonValue v = need(key, "array");
  if (v.present() && !v.isArray()) {
    expect(key, "array", false);
    return {};
  }
  return v;
}

JsonValue JsonFieldReader::readObject(std::string_view key) {
  JsonValue v = need(key, "object");
  if (v.present() && !v.isObject()) {
    expect(key, "object", false);
    return {};
  }
  return v;
}

JsonValue JsonFieldReader::readAny(std::string_view key) { return need(key, "a value"); }

JsonValue JsonFieldReader::optional(std::string_view key) { return mark(key); }

JsonFieldReader JsonFieldReader::sub(JsonValue object, std::string_view where) {
  if (!object.isObject()) expect(where, "object", !object.present());
  return JsonFieldReader(object, state_, qualified(where));
}

bool JsonFieldReader::ok() const { return state_->error.empty(); }
const std::string& JsonFieldReader::error() const { return state_->error; }

std::vector<std::string> JsonFieldReader::unreadKeys() const {
  std::vector<std::string> out;
  for (const State::Seen& s : state_->seen) {
    std::size_t i = 0;
    for (JsonMember m : s.object.members()) {
      const bool read = (state_->marks[s.firstMark + i / 64] >> (i % 64)) & 1;
      ++i;
      if (read) continue;
      out.push_back(s.prefix.empty() ? std::string(m.key) : s.prefix + "." + std::string(m.key));
    }
  }
  return out;
}

}  // namespace qy
