#include "masterdata/MstFields.h"

namespace qy::mstread {

namespace {

std::string elementName(std::string_view key, std::size_t i) {
  std::string s(key);
  s += '[';
  s += std::to_string(i);
  s += ']';
  return s;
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
    JsonFieldReader r = in.sub(e, elementName(key, i++));
    int32_t type = r.readInt("type");
    int32_t modelId = r.readInt("model_id");
    total += r.readInt("rate");
    group.groupArray.emplace_back(type, modelId, r.readBig("count"), total);
  }
  out.push_back(std::move(group));
}

void property(JsonFieldReader& in, std::string_view key, MstProperty& out) {
  JsonFieldReader r = in.sub(in.readObject(key), key);
  out.type = r.readInt("param1");
  out.id = r.readInt("param2");
  out.value = r.readBig("param3");
}

}  // namespace qy::mstread
