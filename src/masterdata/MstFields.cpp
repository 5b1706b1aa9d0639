/*
 * Reads the nested JSON structures that several record classes share: integer lists, weighted
 * pairs, rewards, random groups and property triples. Apart from integer lists, each reader first
 * tries plain() on a value and, if that refuses, reads it again through a sub-reader that can name
 * the fault. Both ways must store the same result for good data, so a changed key or member has to
 * be changed in both. Faults collect in the caller's reader and do not stop the loops, which means
 * the output may be used only after in.ok().
 */
#include "masterdata/MstFields.h"

#include <array>

namespace qy::mstread {

namespace {

// Gives the zero-based name under which a fault is reported: ("reward", 2) becomes "reward[2]".
std::string elementName(std::string_view key, std::size_t i) {
  std::string s(key);
  s += '[';
  s += std::to_string(i);
  s += ']';
  return s;
}

// The values of an element that holds exactly the `keys`, whole numbers within 32 bits where
// `ints` says so, in `out`; false for anything else. Such an element is read straight from the
// view: a reader over it would record no fault and leave no key unread. Anything else goes
// through a sub-reader, which names the fault or the unread key.
template <std::size_t N>
bool plain(JsonValue e, const std::array<std::string_view, N>& keys, const std::array<bool, N>& ints,
           std::array<JsonValue, N>& out) {
  // The size test, together with finding all N keys below, rules out an extra key: with two
  // expected keys, an object of three is refused here.
  if (!e.isObject() || e.size() != N) return false;
  for (std::size_t k = 0; k < N; ++k) {
    out[k] = e[keys[k]];
    // On false, `out` may already be partly overwritten, so callers use it only after true.
    if (!out[k].present() || (ints[k] && !out[k].isInt())) return false;
  }
  return true;
}

constexpr std::array<std::string_view, 2> kPairKeys{"param1", "param2"};
constexpr std::array<std::string_view, 3> kRewardKeys{"type", "model_id", "count"};
// The order fixes the indexes used in randomGroup: v[2] is the rate and v[3] the count.
constexpr std::array<std::string_view, 4> kGroupKeys{"type", "model_id", "rate", "count"};
constexpr std::array<std::string_view, 3> kPropertyKeys{"param1", "param2", "param3"};

}  // namespace

void intList(JsonFieldReader& in, std::string_view key, std::vector<int32_t>& out) {
  JsonValue arr = in.readArray(key);
  std::size_t i = 0;
  for (JsonValue e : arr.elements()) {
    // An entry is still pushed after the fault, so the list keeps one per element.
    if (!e.isInt()) in.fail(elementName(key, i), "expected int");
    out.push_back(e.asInt(0));
    ++i;
  }
}

void pairList(JsonFieldReader& in, std::string_view key, std::vector<IdValuePair>& out) {
  JsonValue arr = in.readArray(key);
  // Counts what is already there, because an earlier key may have filled part of the same list.
  out.reserve(out.size() + arr.size());
  std::size_t i = 0;
  std::array<JsonValue, 2> v;
  for (JsonValue e : arr.elements()) {
    if (plain(e, kPairKeys, {true, true}, v)) {
      out.push_back(IdValuePair{v[0].asInt(), v[1].asInt()});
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
  std::array<JsonValue, 3> v;
  for (JsonValue e : arr.elements()) {
    if (plain(e, kRewardKeys, {true, true, false}, v)) {
      out.emplace_back(v[0].asInt(), v[1].asInt(), v[2].readBig());
      ++i;
      continue;
    }
    JsonFieldReader r = in.sub(e, elementName(key, i++));
    // Read into locals first, since the evaluation order of call arguments is unspecified and the
    // first fault has to be a fixed one.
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
  std::array<JsonValue, 4> v;
  for (JsonValue e : arr.elements()) {
    if (plain(e, kGroupKeys, {true, true, true, false}, v)) {
      // Added before the entry is stored, so each rate is an upper bound: rates 30, 50, 20 are
      // kept as 30, 80, 100.
      total += v[2].asInt();
      group.groupArray.emplace_back(v[0].asInt(), v[1].asInt(), v[3].readBig(), total);
      ++i;
      continue;
    }
    JsonFieldReader r = in.sub(e, elementName(key, i++));
    int32_t type = r.readInt("type");
    int32_t modelId = r.readInt("model_id");
    total += r.readInt("rate");
    group.groupArray.emplace_back(type, modelId, r.readBig("count"), total);
  }
  // Pushed even for an empty array, which gives a group without members.
  out.push_back(std::move(group));
}

void property(JsonFieldReader& in, std::string_view key, MstProperty& out) {
  std::array<JsonValue, 3> v;
  // optional() lets a value that does not fit fall through to readObject and the sub-reader below.
  if (plain(in.optional(key), kPropertyKeys, {true, true, false}, v)) {
    out.type = v[0].asInt();
    out.id = v[1].asInt();
    out.value = v[2].readBig();
    return;
  }
  JsonFieldReader r = in.sub(in.readObject(key), key);
  out.type = r.readInt("param1");
  out.id = r.readInt("param2");
  out.value = r.readBig("param3");
}

}  // namespace qy::mstread
