// The packed save records: an item as "id_count" and a piece of equipment as two texts of
// numbers joined by "_". Kept apart from the field walks: these run once per item and piece,
// over a thousand times a save, and are compiled on their own so that their number printing
// stays inlined.
#include "persistence/SavePacking.h"

#include <charconv>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>
#include <vector>

namespace qy {
namespace {

std::vector<std::string_view> splitParts(std::string_view s) {
  std::vector<std::string_view> parts;
  size_t start = 0;
  while (true) {
    size_t at = s.find('_', start);
    if (at == std::string_view::npos) {
      parts.push_back(s.substr(start));
      return parts;
    }
    parts.push_back(s.substr(start, at - start));
    start = at + 1;
  }
}

// A whole decimal number filling the whole part ("-" allowed), within the range of T.
template <class T>
bool parseWhole(std::string_view part, T& out) {
  if (part.empty()) return false;
  const char* end = part.data() + part.size();
  auto [p, ec] = std::from_chars(part.data(), end, out);
  return ec == std::errc() && p == end;
}

// Numbers joined by "_", appended to `out`. The digits go through a stack buffer, so a string
// kept from the last save takes them without allocating.
template <class... T>
void appendParts(std::string& out, T... values) {
  char buf[sizeof...(T) * 21];  // at most 20 characters and a separator per number
  char* at = buf;
  bool first = out.empty();
  auto add = [&](auto v) {
    if (!first) *at++ = '_';
    first = false;
    at = std::to_chars(at, at + 20, v).ptr;
  };
  (add(values), ...);
  out.append(buf, static_cast<size_t>(at - buf));
}

// The 18 parts of a piece's `s`, in file order: packing and reading both walk this list.
template <class E>
auto equipParts(E& e) {
  return std::tie(e.id, e.type, e.level, e.quality, e.model_id, e.img_id, e.first_name_id, e.is_lock,
                  e.upgrade_level, e.base_word_id, e.base_word_value, e.base_word_group, e.extra_word_id_1,
                  e.extra_word_value_1, e.extra_word_group_1, e.extra_word_id_2, e.extra_word_value_2,
                  e.extra_word_group_2);
}
constexpr size_t kEquipParts = std::tuple_size_v<decltype(equipParts(std::declval<PlyEquip&>()))>;

}  // namespace

bool readItem(const DBItem& db, PlyItem& out) {
  auto parts = splitParts(db.s);
  PlyItem item;
  if (!parseWhole(parts[0], item.id)) return false;
  if (parts.size() > 1) {
    auto count = BigInteger::parse(parts[1]);
    if (!count) return false;
    item.count = *count;
  }
  out = std::move(item);
  return true;
}

void packItem(const PlyItem& item, DBItem& db, SaveRecordMemo::Item* seen) {
  if (seen && seen->printed && seen->id == item.id && seen->count == item.count) return;
  db.s.clear();
  appendParts(db.s, item.id);
  db.s += '_';
  item.count.appendDecimal(db.s);
  if (seen) {
    seen->id = item.id;
    seen->count = item.count;
    seen->printed = true;
  }
}

// More than 18 parts of `s` are ignored; an odd last part of `a` is not a pair and is dropped.
bool readEquip(const DBEquip& db, PlyEquip& out) {
  auto s = splitParts(db.s);
  if (s.size() < kEquipParts) return false;
  PlyEquip e;
  size_t i = 0;
  const bool ok = std::apply([&](auto&... part) { return (parseWhole(s[i++], part) && ...); }, equipParts(e));
  if (!ok) return false;
  if (!db.a.empty()) {
    auto a = splitParts(db.a);
    for (size_t k = 0; k + 1 < a.size(); k += 2) {
      IdValuePairLong p{};
      if (!parseWhole(a[k], p.id) || !parseWhole(a[k + 1], p.value)) return false;
      e.advance_property_array.push_back(p);
    }
  }
  out = std::move(e);
  return true;
}

void packEquip(const PlyEquip& e, DBEquip& db, SaveRecordMemo::Equip* seen) {
  if (seen && seen->printed && equipParts(seen->equip) == equipParts(e) &&
      seen->equip.advance_property_array == e.advance_property_array)
    return;
  db.s.clear();
  std::apply([&](auto... part) { appendParts(db.s, part...); }, equipParts(e));
  db.a.clear();
  for (const IdValuePairLong& p : e.advance_property_array) appendParts(db.a, p.id, p.value);
  if (seen) {
    seen->equip = e;
    seen->printed = true;
  }
}

}  // namespace qy
