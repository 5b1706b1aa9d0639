// Prints and reads the save record as JSON by walking each record's field list (DBPlayer.h).
#include <rapidjson/document.h>
#include <rapidjson/error/en.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <cstring>
#include <string>
#include <string_view>

#include "engine/Log.h"
#include "persistence/DBPlayer.h"

namespace qy {
namespace {

using JsonWriter = rapidjson::Writer<rapidjson::StringBuffer>;

class Printer {
 public:
  explicit Printer(JsonWriter& w) : w_(w) {}

  void i32(std::string_view key, int32_t v) {
    name(key);
    w_.Int(v);
  }
  void i64(std::string_view key, int64_t v) {
    name(key);
    w_.Int64(v);
  }
  void big(std::string_view key, const std::string& v) { text(key, v); }
  void text(std::string_view key, const std::string& v) {
    name(key);
    string(v);
  }
  template <class T>
  void record(std::string_view key, const std::optional<T>& v) {
    name(key);
    if (v) element(*v);
    else w_.Null();  // a reader takes null as absent
  }
  template <class T>
  void list(std::string_view key, const DBList<T>& v) {
    name(key);
    if (!v) {
      w_.Null();
      return;
    }
    w_.StartArray();
    for (const T& e : *v) element(e);
    w_.EndArray();
  }

 private:
  // Field names are plain ASCII literals with nothing to escape, so they are written as they
  // stand (the writer still places the separators); this is the hottest path of a save.
  void name(std::string_view key) {
    char quoted[64];
    if (key.size() + 2 > sizeof quoted) {
      w_.Key(key.data(), static_cast<rapidjson::SizeType>(key.size()));
      return;
    }
    quoted[0] = '"';
    std::memcpy(quoted + 1, key.data(), key.size());
    quoted[key.size() + 1] = '"';
    w_.RawValue(quoted, key.size() + 2, rapidjson::kStringType);
  }
  void string(const std::string& v) { w_.String(v.data(), static_cast<rapidjson::SizeType>(v.size())); }
  void element(int32_t v) { w_.Int(v); }
  void element(const std::string& v) { string(v); }
  template <class T>
  void element(const T& rec) {
    w_.StartObject();
    T::fields(rec, *this);
    w_.EndObject();
  }

  JsonWriter& w_;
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

std::string DBPlayer::toJson() const {
  // Saves repeat every few seconds with records of about the same size: start with room for
  // the last one, so the buffer does not grow and copy itself on the way.
  static thread_local size_t lastSize = 16 * 1024;
  rapidjson::StringBuffer buf;
  buf.Reserve(lastSize + lastSize / 8);
  JsonWriter w(buf);
  Printer p(w);
  w.StartObject();
  DBPlayer::fields(*this, p);
  w.EndObject();
  lastSize = buf.GetSize();
  return std::string(buf.GetString(), buf.GetSize());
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
