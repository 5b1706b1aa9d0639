#include "masterdata/MstFields.h"

#include <initializer_list>

namespace qy::mstread {

namespace {

std::string elementName(std::string_view key, std::size_t i) {
  std::string s(key);
  s += '[';
  s += std::to_string(i);
  s += ']';
  return s;
}

// True when `e` is an object holding exactly these keys with whole-number values within 32
// bits where `ints` says so. Such an element can be read straight from the view: a reader
// over it would record no fault and leave no key unread. Anything else goes through a
// sub-reader, which names the fault or the unread key.
bool plain(JsonValue e, std::initializer_list<std::string_view> keys, std::initializer_list<bool> ints) {
  if (!e.isObject() || e.size() != keys.size()) return false;
  auto isInt = ints.begin();
  for (std::string_view key : keys) {
    JsonValue v = e[key];
    if (!v.present() || (*isInt++ && !v.isInt())) return false;
  }
  return true;
}

}  // namespace

void intList(JsonFieldReader& in, std::string_view key, std::vector<int32_t>& out) {
  JsonValue arr = in.readArray(key);
  std::size_t i = 0;
  for (JsonValue e : arr.elements()) {
    if (!e.isInt()) in.fail(elementName(key, i), "expected int");
    out.push_back(e.asInt(0));
    ++i;
  }
}

void pairList(JsonFieldReader& in, std::string_view key, std::vector<IdValuePair>& out) {
  JsonValue arr = in.readArray(key);
  out.reserve(out.size() + arr.size());
  std::size_t i = 0;
  for (JsonValue e : arr.elements()) {
    if (plain(e, {"param1", "param2"}, {true, true})) {
      out.push_back(IdValuePair{e["param1"].asInt(), e["param2"].asInt()});
      ++i;
      continue;
    }
    JsonFieldReader r = in.sub(e, elementName(key, i++));
    IdValuePair p;
    p.id = r.readInt("param1");
    p.value = r.readInt("param2");
    out.push_back(p);
  }
}

void rewardList(JsonFieldReader& in, std::string_view key, std::vector<DropConfigElement>& out) {
  JsonValue arr = in.readArray(key);
  out.reserve(out.size() + arr.size());
  std::size_t i = 0;
  for (JsonValue e : arr.elements()) {
    if (plain(e, {"type", "model_id", "count"}, {true, true, false})) {
      out.emplace_back(e["type"].asInt(), e["model_id"].asInt(), e["count"].readBig());
      ++i;
      continue;
    }
    JsonFieldReader r = in.sub(e, elementName(key, i++));
    int32_t type = r.readInt("type");
    int32_t modelId = r.readInt("model_id");
    out.emplace_back(type, modelId, r.readBig("count"));
  }
}

void randomGroup(JsonFieldReader& in, std::string_view key, std::vector<DropConfigElement>& out) {
  JsonValue arr = in.readArray(key);
  DropConfigElement group;
  group.groupArray.reserve(arr.size());
  int32_t total = 0;
  std::size_t i = 0;
  for (JsonValue e : arr.elements()) {
    if (plain(e, {"type", "model_id", "rate", "count"}, {true, true, true, false})) {
      total += e["rate"].asInt();
      group.groupArray.emplace_back(e["type"].asInt(), e["model_id"].asInt(), e["count"].readBig(), total);
      ++i;
      continue;
    }
    JsonFieldReader r = in.sub(e, elementName(key, i++));
    int32_t type = r.readInt("type");
    int32_t modelId = r.readInt("model_id");
    total += r.readInt("rate");
    group.groupArray.emplace_back(type, modelId, r.readBig("count"), total);
  }
  out.push_back(std::move(group));
}

void property(JsonFieldReader& in, std::string_view key, MstProperty& out) {
  JsonValue v = in.optional(key);
  if (plain(v, {"param1", "param2", "param3"}, {true, true, false})) {
    out.type = v["param1"].asInt();
    out.id = v["param2"].asInt();
    out.value = v["param3"].readBig();
    return;
  }
  JsonFieldReader r = in.sub(in.readObject(key), key);
  out.type = r.readInt("param1");
  out.id = r.readInt("param2");
  out.value = r.readBig("param3");
}

}  // namespace qy::mstread
