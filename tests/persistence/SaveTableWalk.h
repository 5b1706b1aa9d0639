#pragma once
// Walks of the save record's field tables (persistence/DBPlayer.h) on the live side, for
// tests: one gives every field of a player a value of its own, one writes every field of a
// player out as text under its key. Both follow the table, so a field added there is filled
// and compared with no change here.
#include <algorithm>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/BigInteger.h"
#include "persistence/DBPlayer.h"
#include "player/PlyPlayer.h"

namespace qy::test {

// Gives each field the walk reaches a value unlike its default and unlike the value of a
// player made new: whole numbers count up from `next` (clamped into the field's range when
// `inRange`), big numbers are past 64 bits, every list and map gets two entries. Which kinds
// it fills is chosen: `numbersOnly` leaves big numbers, small maps, records and lists alone.
class FieldFiller {
 public:
  explicit FieldFiller(bool inRange = false, bool numbersOnly = false, int64_t next = 1000)
      : inRange_(inRange), numbersOnly_(numbersOnly), next_(next) {}

  template <class D, class T>
  void number(const char*, D&, T& live, SaveRange range) {
    live = static_cast<T>(take(range));
  }
  template <class D>
  void big(const char*, D&, BigInteger& live, SaveRange) {
    if (numbersOnly_) return;
    live = BigInteger::fromString(std::to_string(next_++) + "000000000000000000000");
  }
  template <class D>
  void savedAt(const char*, D&, int32_t& live, const PlyPlayer&, SaveRange range) {
    live = static_cast<int32_t>(take(range));
  }
  template <class D>
  void slot(const char*, D&, OrderedMap<int32_t, int32_t>& map, int32_t key, SaveRange range) {
    if (!numbersOnly_) map.insert_or_assign(key, static_cast<int32_t>(take(range)));
  }
  template <class D, class Ply>
  void record(const char*, D&, Ply& live) {
    if (numbersOnly_) return;
    typename D::value_type db{};
    D::value_type::map(db, live, *this);
  }
  template <class D, class K, class Ply>
  void byId(const char*, D&, OrderedMap<K, Ply>& live) {
    if (numbersOnly_) return;
    live.clear();
    for (int n = 0; n < 2; ++n) {
      Ply rec{};
      typename D::value_type::value_type db{};
      D::value_type::value_type::map(db, rec, *this);
      live.insert_or_assign(rec.id, rec);
    }
  }
  template <class D>
  void items(const char*, D&, OrderedMap<int32_t, PlyItem>& live) {
    if (numbersOnly_) return;
    live.clear();
    for (int n = 0; n < 2; ++n) {
      const int32_t id = static_cast<int32_t>(next_++);
      live.insert_or_assign(id, PlyItem::Create(id, BigInteger::fromString(std::to_string(next_++) + "0000000000000000000000")));
    }
  }
  template <class D, class K>
  void equips(const char* key, D& d, OrderedMap<K, PlyEquip>& live) {
    fillEquips(live, false);
  }
  template <class D, class K>
  void worn(const char* key, D& d, OrderedMap<K, PlyEquip>& live) {
    fillEquips(live, true);
  }
  template <class D>
  void values(const char*, D&, std::vector<int32_t>& live) {
    if (!numbersOnly_) live = {static_cast<int32_t>(next_++), static_cast<int32_t>(next_++)};
  }
  template <class D>
  void values(const char*, D&, std::vector<int64_t>& live) {
    // One past 32 bits, so a list that kept only 32 of them shows.
    if (!numbersOnly_) live = {5000000000LL + next_++, next_++};
  }
  template <class D>
  void values(const char*, D&, std::vector<std::string>& live) {
    if (!numbersOnly_) live = {"码" + std::to_string(next_++), "code" + std::to_string(next_++)};
  }

 private:
  int64_t take(SaveRange range) {
    const int64_t v = next_++;
    return inRange_ ? std::clamp(v, range.lo, range.hi) : v;
  }
  // Every part a value of its own; ids stay below the record id the walk gives (1000 up), so
  // loading keeps it. Worn pieces are keyed by their type.
  template <class K>
  void fillEquips(OrderedMap<K, PlyEquip>& live, bool byType) {
    if (numbersOnly_) return;
    live.clear();
    for (int n = 0; n < 2; ++n) {
      PlyEquip e = PlyEquip::Create(++equipIds_);
      for (int32_t* part : {&e.type, &e.level, &e.quality, &e.model_id, &e.img_id, &e.first_name_id, &e.is_lock,
                            &e.upgrade_level, &e.base_word_id, &e.base_word_group, &e.extra_word_id_1,
                            &e.extra_word_group_1, &e.extra_word_id_2, &e.extra_word_group_2})
        *part = static_cast<int32_t>(next_++);
      for (int64_t* part : {&e.base_word_value, &e.extra_word_value_1, &e.extra_word_value_2})
        *part = 5000000000LL + next_++;
      e.advance_property_array = {{static_cast<int32_t>(next_++), next_++}, {static_cast<int32_t>(next_++), -next_++}};
      live.insert_or_assign(byType ? static_cast<K>(e.type) : static_cast<K>(e.id), e);
    }
  }

  bool inRange_;
  bool numbersOnly_;
  int64_t next_;
  int64_t equipIds_ = 0;
};

// Every field as text under its key ("advertise_info" -> "{watch_count=3,cd_time=...}"), read
// from the live record alone, so a value lost on the way to the save and back shows under its
// key. Packed pieces are written part by part from the live fields.
class FieldDump {
 public:
  std::map<std::string, std::string> fields;

  template <class D, class T>
  void number(const char* key, const D&, const T& live, SaveRange) {
    put(key, std::to_string(live));
  }
  template <class D>
  void big(const char* key, const D&, const BigInteger& live, SaveRange) {
    put(key, live.toString());
  }
  template <class D>
  void savedAt(const char* key, const D&, const int32_t& live, const PlyPlayer&, SaveRange) {
    put(key, std::to_string(live));
  }
  template <class D>
  void slot(const char* key, const D&, const OrderedMap<int32_t, int32_t>& map, int32_t k, SaveRange) {
    const int32_t* v = map.get(k);
    put(key, v ? std::to_string(*v) : "none");
  }
  template <class D, class Ply>
  void record(const char* key, const D&, const Ply& live) {
    put(key, nested<typename D::value_type>(live));
  }
  template <class D, class K, class Ply>
  void byId(const char* key, const D&, const OrderedMap<K, Ply>& live) {
    std::string s;
    for (const auto& [k, rec] : live) s += std::to_string(k) + ":" + nested<typename D::value_type::value_type>(rec);
    put(key, "[" + s + "]");
  }
  template <class D>
  void items(const char* key, const D&, const OrderedMap<int32_t, PlyItem>& live) {
    std::string s;
    for (const auto& [k, item] : live) s += std::to_string(k) + ":" + std::to_string(item.id) + "x" + item.count.toString() + ",";
    put(key, "[" + s + "]");
  }
  template <class D, class K>
  void equips(const char* key, const D&, const OrderedMap<K, PlyEquip>& live) {
    std::string s;
    for (const auto& [k, e] : live) s += std::to_string(k) + ":" + piece(e);
    put(key, "[" + s + "]");
  }
  template <class D, class K>
  void worn(const char* key, const D& d, const OrderedMap<K, PlyEquip>& live) {
    equips(key, d, live);
  }
  template <class D, class T>
  void values(const char* key, const D&, const std::vector<T>& live) {
    std::string s;
    for (const T& v : live) {
      if constexpr (std::is_same_v<T, std::string>) s += v + ",";
      else s += std::to_string(v) + ",";
    }
    put(key, "[" + s + "]");
  }

  static std::map<std::string, std::string> of(const PlyPlayer& p) {
    FieldDump dump;
    const DBPlayer unused;
    DBPlayer::map(unused, p, dump);
    return dump.fields;
  }

 private:
  void put(const char* key, const std::string& value) {
    if (into_) *into_ += std::string(key) + "=" + value + ",";
    else fields[key] = value;
  }
  template <class DB, class Ply>
  std::string nested(const Ply& live) {
    std::string s;
    std::string* outer = into_;
    into_ = &s;
    const DB unused{};
    DB::map(unused, live, *this);
    into_ = outer;
    return "{" + s + "}";
  }
  static std::string piece(const PlyEquip& e) {
    std::string s = "{";
    for (int64_t v : {e.id, int64_t{e.type}, int64_t{e.level}, int64_t{e.quality}, int64_t{e.model_id},
                      int64_t{e.img_id}, int64_t{e.first_name_id}, int64_t{e.is_lock}, int64_t{e.upgrade_level},
                      int64_t{e.base_word_id}, e.base_word_value, int64_t{e.base_word_group},
                      int64_t{e.extra_word_id_1}, e.extra_word_value_1, int64_t{e.extra_word_group_1},
                      int64_t{e.extra_word_id_2}, e.extra_word_value_2, int64_t{e.extra_word_group_2}})
      s += std::to_string(v) + ",";
    for (const IdValuePairLong& a : e.advance_property_array) s += std::to_string(a.id) + "/" + std::to_string(a.value) + ",";
    return s + "}";
  }
  std::string* into_ = nullptr;
};

// Fills the whole-number fields of the top level of `p` (not the small maps) through the
// table, each a value of its own within its range, from `first` up.
inline void fillWholeNumbers(PlyPlayer& p, int64_t first) {
  FieldFiller filler(true, true, first);
  DBPlayer unused;
  DBPlayer::map(unused, p, filler);
}

}  // namespace qy::test
