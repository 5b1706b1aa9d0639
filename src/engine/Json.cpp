#include "engine/Json.h"

#include <rapidjson/document.h>
#include <rapidjson/error/en.h>
#include <rapidjson/memorystream.h>
#include <rapidjson/reader.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <system_error>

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
    const std::string_view text(str, length);
    const char* end = str + length;
    if (text.find_first_of(".eE") == std::string_view::npos) {
      if (text.front() == '-') {
        int64_t v = 0;
        auto r = std::from_chars(str, end, v);
        if (r.ec == std::errc() && r.ptr == end) {
          if (v >= INT32_MIN) return d.Int(static_cast<int>(v));
          return d.Int64(v);
        }
      } else {
        uint64_t v = 0;
        auto r = std::from_chars(str, end, v);
        if (r.ec == std::errc() && r.ptr == end) {
          if (v <= UINT32_MAX) return d.Uint(static_cast<unsigned>(v));
          return d.Uint64(v);
        }
      }
    }
    double v = 0.0;
    auto r = std::from_chars(str, end, v);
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
  rapidjson::Document doc;
};

JsonDocument::JsonDocument() : impl_(std::make_unique<Impl>()) {}
JsonDocument::JsonDocument(JsonDocument&&) noexcept = default;
JsonDocument& JsonDocument::operator=(JsonDocument&&) noexcept = default;
JsonDocument::~JsonDocument() = default;

JsonDocument JsonDocument::parse(std::string_view text) {
  JsonDocument d;
  rapidjson::Reader reader;
  rapidjson::MemoryStream stream(text.data(), text.size());
  std::string fault;
  auto generate = [&](rapidjson::Document& doc) {
    ExactNumbers handler{doc, {}};
    // Iterative: the parser itself keeps no recursion on the machine stack. Strings must be
    // valid UTF-8, since every text of the game is shown or compared as such.
    constexpr unsigned kFlags = rapidjson::kParseNumbersAsStringsFlag | rapidjson::kParseIterativeFlag |
                                rapidjson::kParseValidateEncodingFlag;
    const bool ok = !reader.Parse<kFlags>(stream, handler).IsError();
    fault = std::move(handler.fault);
    return ok;
  };
  d.impl_->doc.Populate(generate);
  if (reader.HasParseError()) {
    d.errorOffset_ = reader.GetErrorOffset();
    const std::string why = fault.empty() ? rapidjson::GetParseError_En(reader.GetParseErrorCode()) : fault;
    d.error_ = why + " (at offset " + std::to_string(d.errorOffset_) + ")";
    d.impl_->doc.SetNull();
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
  struct Seen {
    JsonValue object;
    std::string prefix;
    std::vector<std::string> keys;  // keys read, in the order asked
  };
  std::vector<Seen> seen;
};

JsonFieldReader::JsonFieldReader(JsonValue object, std::string file, std::size_t element)
    : object_(object), owned_(std::make_unique<State>()) {
  state_ = owned_.get();
  state_->file = std::move(file);
  state_->element = element;
  seenIndex_ = 0;
  state_->seen.push_back(State::Seen{object, {}, {}});
  if (!object.isObject()) state_->error = state_->file + ": element " + std::to_string(element) + ": expected object";
}

JsonFieldReader::JsonFieldReader(JsonValue object, State* state, std::string prefix)
    : object_(object), state_(state), prefix_(std::move(prefix)) {
  seenIndex_ = state_->seen.size();
  state_->seen.push_back(State::Seen{object, prefix_, {}});
}

JsonFieldReader::JsonFieldReader(JsonFieldReader&&) noexcept = default;
JsonFieldReader::~JsonFieldReader() = default;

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

JsonValue JsonFieldReader::need(std::string_view key, std::string_view kind) {
  auto& keys = state_->seen[seenIndex_].keys;
  if (std::find(keys.begin(), keys.end(), key) == keys.end()) keys.emplace_back(key);
  JsonValue v = object_[key];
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

JsonValue JsonFieldReader::optional(std::string_view key) {
  auto& keys = state_->seen[seenIndex_].keys;
  if (std::find(keys.begin(), keys.end(), key) == keys.end()) keys.emplace_back(key);
  return object_[key];
}

JsonFieldReader JsonFieldReader::sub(JsonValue object, std::string_view where) {
  if (!object.isObject()) expect(where, "object", !object.present());
  return JsonFieldReader(object, state_, qualified(where));
}

bool JsonFieldReader::ok() const { return state_->error.empty(); }
const std::string& JsonFieldReader::error() const { return state_->error; }

std::vector<std::string> JsonFieldReader::unreadKeys() const {
  std::vector<std::string> out;
  for (const State::Seen& s : state_->seen) {
    for (JsonMember m : s.object.members()) {
      if (std::find(s.keys.begin(), s.keys.end(), m.key) != s.keys.end()) continue;
      out.push_back(s.prefix.empty() ? std::string(m.key) : s.prefix + "." + std::string(m.key));
    }
  }
  return out;
}

}  // namespace qy
