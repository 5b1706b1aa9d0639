#pragma once
// Each master record class lists its JSON keys once, in file order, as a table of fields:
// (key, kind, member). Reading a record walks that table; the content check uses the same
// reader, which remembers every key read, to report keys that no table names.
//
//   std::span<const Field<MstSign>> MstSign::fields() {
//     static const Field<MstSign> table[] = {
//         field("id", &MstSign::id),                 // kind from the member: int
//         field("reward", &MstSign::rewardArray),    // reward list
//     };
//     return table;
//   }
//
// Member types give the kind: int32_t int, std::string text, int64_t int64, BigInteger big,
// std::vector<int32_t> an array of int, std::vector<IdValuePair> weighted pairs,
// std::vector<DropConfigElement> a reward list, MstProperty a property triple. bigFloat()
// and randomGroup() name the two kinds a member type cannot tell; custom() reads a key whose
// form depends on other fields. Lists are appended to, so two keys can fill one list in turn.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "core/IdValuePair.h"
#include "core/Property.h"
#include "engine/BigInteger.h"
#include "engine/Json.h"
#include "masterdata/DropConfigElement.h"
#include "masterdata/MasterTable.h"
#include "masterdata/MstDecl.h"

namespace qy {

enum class FieldKind { Int, Text, Int64, Big, BigFloat, IntList, PairList, RewardList, RandomGroup, Property, Custom };

template <class R>
struct Field {
  using Custom = void (*)(R& record, JsonFieldReader& in);
  using Target = std::variant<int32_t R::*, std::string R::*, int64_t R::*, BigInteger R::*, std::vector<int32_t> R::*,
                              std::vector<IdValuePair> R::*, std::vector<DropConfigElement> R::*, MstProperty R::*,
                              Custom>;
  std::string_view key;  // for a custom field, the keys it reads, as documentation
  FieldKind kind;
  Target target;
};

template <class R>
Field<R> field(std::string_view key, int32_t R::*m) {
  return {key, FieldKind::Int, m};
}
template <class R>
Field<R> field(std::string_view key, std::string R::*m) {
  return {key, FieldKind::Text, m};
}
template <class R>
Field<R> field(std::string_view key, int64_t R::*m) {
  return {key, FieldKind::Int64, m};
}
template <class R>
Field<R> field(std::string_view key, BigInteger R::*m) {
  return {key, FieldKind::Big, m};
}
template <class R>
Field<R> field(std::string_view key, std::vector<int32_t> R::*m) {
  return {key, FieldKind::IntList, m};
}
template <class R>
Field<R> field(std::string_view key, std::vector<IdValuePair> R::*m) {
  return {key, FieldKind::PairList, m};
}
template <class R>
Field<R> field(std::string_view key, std::vector<DropConfigElement> R::*m) {
  return {key, FieldKind::RewardList, m};
}
template <class R>
Field<R> field(std::string_view key, MstProperty R::*m) {
  return {key, FieldKind::Property, m};
}
template <class R>
Field<R> bigFloat(std::string_view key, BigInteger R::*m) {
  return {key, FieldKind::BigFloat, m};
}
template <class R>
Field<R> randomGroup(std::string_view key, std::vector<DropConfigElement> R::*m) {
  return {key, FieldKind::RandomGroup, m};
}
template <class R>
Field<R> custom(std::string_view keys, typename Field<R>::Custom fn) {
  return {keys, FieldKind::Custom, fn};
}

// The shared structures, read from the value under `key` of `in` (faults go to `in`).
namespace mstread {
void intList(JsonFieldReader& in, std::string_view key, std::vector<int32_t>& out);
void pairList(JsonFieldReader& in, std::string_view key, std::vector<IdValuePair>& out);
// Appends one plain entry per element.
void rewardList(JsonFieldReader& in, std::string_view key, std::vector<DropConfigElement>& out);
// Appends one group entry (type 0) whose members have running-total rates.
void randomGroup(JsonFieldReader& in, std::string_view key, std::vector<DropConfigElement>& out);
void property(JsonFieldReader& in, std::string_view key, MstProperty& out);
}  // namespace mstread

// Reads every field of the table into the record, in table order. Faults are recorded in
// `in` (the first one wins); the caller checks in.ok().
template <class R>
void readFields(R& record, JsonFieldReader& in, std::span<const Field<R>> table) {
  for (const Field<R>& f : table) {
    switch (f.kind) {
      case FieldKind::Int: record.*std::get<int32_t R::*>(f.target) = in.readInt(f.key); break;
      case FieldKind::Text: record.*std::get<std::string R::*>(f.target) = in.readText(f.key); break;
      case FieldKind::Int64: record.*std::get<int64_t R::*>(f.target) = in.readInt64(f.key); break;
      case FieldKind::Big: record.*std::get<BigInteger R::*>(f.target) = in.readBig(f.key); break;
      case FieldKind::BigFloat: record.*std::get<BigInteger R::*>(f.target) = in.readBigFloat(f.key); break;
      case FieldKind::IntList: mstread::intList(in, f.key, record.*std::get<std::vector<int32_t> R::*>(f.target)); break;
      case FieldKind::PairList:
        mstread::pairList(in, f.key, record.*std::get<std::vector<IdValuePair> R::*>(f.target));
        break;
      case FieldKind::RewardList:
        mstread::rewardList(in, f.key, record.*std::get<std::vector<DropConfigElement> R::*>(f.target));
        break;
      case FieldKind::RandomGroup:
        mstread::randomGroup(in, f.key, record.*std::get<std::vector<DropConfigElement> R::*>(f.target));
        break;
      case FieldKind::Property: mstread::property(in, f.key, record.*std::get<MstProperty R::*>(f.target)); break;
      case FieldKind::Custom: std::get<typename Field<R>::Custom>(f.target)(record, in); break;
    }
  }
}

// Builds one record from one element of its file (declared in masterdata/MstDecl.h); each
// record's own file instantiates it beside the record's table of fields.
template <class R>
R readRecord(JsonFieldReader& in) {
  R record;
  readFields<R>(record, in, R::fields());
  return record;
}

template <class R>
std::string readInto(MasterTable<R>& table, JsonFieldReader& in, std::size_t count) {
  if (table.empty()) table.reserve(count);
  R record = readRecord<R>(in);
  if (!in.ok()) return {};
  const int32_t id = record.id;
  if (!table.add(id, std::move(record))) return "id: repeated id " + std::to_string(id);
  return {};
}

template <class R>
std::string readInto(std::vector<R>& list, JsonFieldReader& in, std::size_t count) {
  if (list.empty()) list.reserve(count);
  R record = readRecord<R>(in);
  if (in.ok()) list.push_back(std::move(record));
  return {};
}

}  // namespace qy
