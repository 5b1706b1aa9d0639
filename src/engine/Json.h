#pragma once
// A light read-only JSON API, so game code needn't include the parser.
//
//   JsonDocument doc = JsonDocument::parse(text);
//   if (!doc.ok()) log(doc.error());            // "Invalid value. (at offset 12)"
//   for (JsonValue row : doc.root().elements()) {
//     JsonFieldReader r(row, "Config/MstItemConfig", index);
//     item.id = r.readInt("id");                 // strict: records the first fault
//     item.count = r.readBig("count");
//   }
//
// JsonValue is a cheap view into a document; it stays valid as long as the document lives.
// A missing member or element gives a view that is null and not present.
//
// The five value kinds of the master tables:
//   int       a whole number within 32 bits
//   text      a string
//   int64     a 64-bit whole number, else a 32-bit one
//   big       64/32-bit whole number, decimal string (parsed), or floating point (truncated);
//             anything else gives 0 and is never a fault
//   big-float floating point only (written with "." or an exponent), truncated; anything
//             else, whole numbers included, gives 0 and is never a fault
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/BigInteger.h"

namespace qy {

class JsonValue;

struct JsonMember {
  std::string_view key;
  JsonValue value() const;
  const void* raw = nullptr;  // the parser's member
};

class JsonValue {
 public:
  JsonValue() = default;
  explicit JsonValue(const void* raw) : raw_(raw) {}

  // False for the view of a missing member or element.
  bool present() const { return raw_ != nullptr; }
  bool isNull() const;  // true for missing too
  bool isObject() const;
  bool isArray() const;
  bool isString() const;
  bool isBool() const;
  bool isNumber() const;
  // A whole number within 32 bits.
  bool isInt() const;
  // A whole number within 64 bits (32-bit ones included).
  bool isInt64() const;
  // A whole number up to 2^64 - 1.
  bool isUint64() const;
  // A number written with a decimal point or an exponent (or too big for 64 bits).
  bool isDouble() const;

  // Members of an object or elements of an array; 0 for anything else.
  std::size_t size() const;
  bool has(std::string_view key) const { return (*this)[key].present(); }
  JsonValue operator[](std::string_view key) const;
  JsonValue operator[](const char* key) const { return (*this)[std::string_view(key)]; }
  JsonValue operator[](std::size_t index) const;
  JsonValue operator[](int index) const {
    return index < 0 ? JsonValue() : (*this)[static_cast<std::size_t>(index)];
  }

  // Plain reads with a fallback for the wrong kind.
  std::string_view asString(std::string_view fallback = {}) const;
  int32_t asInt(int32_t fallback = 0) const;
  int64_t asInt64(int64_t fallback = 0) const;
  double asDouble(double fallback = 0.0) const;  // any number
  float asFloat(float fallback = 0.0f) const { return static_cast<float>(asDouble(fallback)); }
  bool asBool(bool fallback = false) const;

  // The value kinds of the master tables (lenient: the wrong kind gives the empty value).
  int32_t readInt() const { return asInt(0); }
  std::string readText() const { return std::string(asString()); }
  int64_t readInt64() const;
  BigInteger readBig() const;
  BigInteger readBigFloat() const;

  // The value as compact JSON text ("null" for a missing view).
  std::string toCompactString() const;

  // Iteration in file order: `for (JsonMember m : v.members())`, `for (JsonValue e : v.elements())`.
  class MemberRange;
  class ElementRange;
  MemberRange members() const;
  ElementRange elements() const;

  const void* raw() const { return raw_; }

 private:
  const void* raw_ = nullptr;
};

class JsonValue::MemberRange {
 public:
  class iterator {
   public:
    iterator(JsonValue obj, std::size_t i) : obj_(obj), i_(i) {}
    JsonMember operator*() const;
    iterator& operator++() {
      ++i_;
      return *this;
    }
    bool operator==(const iterator& o) const { return i_ == o.i_; }

   private:
    JsonValue obj_;
    std::size_t i_;
  };
  explicit MemberRange(JsonValue obj) : obj_(obj), n_(obj.isObject() ? obj.size() : 0) {}
  iterator begin() const { return {obj_, 0}; }
  iterator end() const { return {obj_, n_}; }

 private:
  JsonValue obj_;
  std::size_t n_;
};

class JsonValue::ElementRange {
 public:
  class iterator {
   public:
    iterator(JsonValue arr, std::size_t i) : arr_(arr), i_(i) {}
    JsonValue operator*() const { return arr_[i_]; }
    iterator& operator++() {
      ++i_;
      return *this;
    }
    bool operator==(const iterator& o) const { return i_ == o.i_; }

   private:
    JsonValue arr_;
    std::size_t i_;
  };
  explicit ElementRange(JsonValue arr) : arr_(arr), n_(arr.isArray() ? arr.size() : 0) {}
  iterator begin() const { return {arr_, 0}; }
  iterator end() const { return {arr_, n_}; }
  std::size_t size() const { return n_; }

 private:
  JsonValue arr_;
  std::size_t n_;
};

inline JsonValue::MemberRange JsonValue::members() const { return MemberRange(*this); }
inline JsonValue::ElementRange JsonValue::elements() const { return ElementRange(*this); }
inline JsonValue JsonMember::value() const { return JsonValue(raw); }

// Owns one parsed text. Moving keeps every view valid.
class JsonDocument {
 public:
  JsonDocument();
  JsonDocument(JsonDocument&&) noexcept;
  JsonDocument& operator=(JsonDocument&&) noexcept;
  ~JsonDocument();

  static JsonDocument parse(std::string_view text);
  // The same, keeping the text itself (saves a copy of a text the caller no longer needs).
  static JsonDocument parseOwned(std::string text);

  bool ok() const { return error_.empty(); }
  // "" when the text parsed, else the reason and the byte offset: "Missing a name for
  // object member. (at offset 1)".
  const std::string& error() const { return error_; }
  std::size_t errorOffset() const { return errorOffset_; }
  // The top value; a null view when the text did not parse.
  JsonValue root() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
  std::string error_;
  std::size_t errorOffset_ = 0;
};

// Strict reading of one record object of a table. Every key asked for is required; the first
// fault is recorded as "FILE: element N: KEY: expected KIND" (or "... expected KIND, key
// missing") and later reads still return the empty value, so a constructor can read all its
// keys and the caller checks ok() once. The reader also remembers which members were read (the
// first one of a key, by its place in the object), so a content check can report keys nobody
// reads (usually a misspelling, or a key written twice).
//
// Nested objects (a reward entry inside an array) are read with sub(): the sub-reader reports
// into the same record, with the key written as "reward_array[2].count".
class JsonFieldReader {
 public:
  JsonFieldReader(JsonValue object, std::string_view file, std::size_t element);
  JsonFieldReader(JsonFieldReader&&) noexcept;
  ~JsonFieldReader();

  int32_t readInt(std::string_view key);
  std::string readText(std::string_view key);
  int64_t readInt64(std::string_view key);
  BigInteger readBig(std::string_view key);
  BigInteger readBigFloat(std::string_view key);
  bool readBool(std::string_view key);
  double readDouble(std::string_view key);  // any number
  // Structured values: required to be present and of that kind; the view is returned for the
  // caller to walk (a missing or wrong value gives a null view and records the fault).
  JsonValue readArray(std::string_view key);
  JsonValue readObject(std::string_view key);
  // Any present value (the caller interprets it, like an item's `param`).
  JsonValue readAny(std::string_view key);
  // A key that may be absent: marks it read and returns its view (null view when missing).
  JsonValue optional(std::string_view key);

  // A reader for an object nested in this one; `where` names it in messages, such as
  // "reward_array[2]". A value that is not an object records "expected object".
  JsonFieldReader sub(JsonValue object, std::string_view where);

  // Records a fault of the caller's own ("expected a reward list"), unless one is recorded.
  void fail(std::string_view key, std::string_view what);

  bool ok() const;
  // The first fault, "" when none.
  const std::string& error() const;
  // Keys present in the object (and in every sub-reader's object) that were never read, as
  // "key" or "reward_array[2].key", in file order.
  std::vector<std::string> unreadKeys() const;

  JsonValue object() const { return object_; }

 private:
  struct State;
  JsonFieldReader(JsonValue object, State* state, std::string prefix);
  static std::unique_ptr<State>& spareState();
  JsonValue mark(std::string_view key);
  JsonValue need(std::string_view key, std::string_view kind);
  void expect(std::string_view key, std::string_view kind, bool missing);
  std::string qualified(std::string_view key) const;

  JsonValue object_;
  std::unique_ptr<State> owned_;  // the outermost reader owns the record's state
  State* state_ = nullptr;
  std::string prefix_;
  std::size_t seenIndex_ = 0;
};

// Text for a JSON string literal, quotes included: "a\"b".
std::string jsonQuote(std::string_view text);

}  // namespace qy
