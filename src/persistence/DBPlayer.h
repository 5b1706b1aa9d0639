#pragma once
// The save record: DBPlayer and its nested DB records, the file format of the local save and of
// the cloud save.
//
// Each record declares its fields once, in a table in file order (the QY_DB..._FIELDS lists
// below). A row names the field's kind and key (the key is also the member's name and, but for
// the kinds that say otherwise, the name of the live field it is saved from), then what the
// kind needs. Everything else comes from the table: the record's members, the walk of the JSON
// printer and reader (`fields`, SaveRecordJson.cpp) and the walk that maps the record to the
// live player and back (`map`, PlayerSaveMapping.cpp), which also checks an imported save
// against the ranges. Saving and loading walk the same rows, so neither can miss a field.
//
// Kinds (and what a missing key reads as):
//   i32 / i64 RANGE      a whole number (0)
//   big RANGE            decimal text of the live BigInteger ("": the player keeps the value
//                        it was created with)
//   text                 a string ("")
//   saved_at RANGE       i32: the time of saving rather than the live field (PlayerSaveMapping.cpp)
//   slot MAP KEY RANGE   i32: the value under KEY of the live small int map MAP
//   record TYPE          a nested record, std::optional (absent: the live record keeps its
//                        creation values)
//   list TYPE RULE       std::optional<std::vector<TYPE>> (absent: the live map keeps its
//                        creation content); RULE maps the elements to the live map or list:
//                          byId    one live record per element under its id, the map cleared first
//                          items   "id_count" texts, added to the live map
//                          equips  packed pieces under their id (the map cleared first)
//                          worn    packed pieces under their type (the map cleared first)
//                          values  numbers or texts, copied as they are
// RANGE (namespace saverange) is what an imported save may hold; loading the game's own save
// takes any value.
//
// Format changes, newest last, each read by the rules above from a save that predates it:
//   - achievement_array (the achievements claimed) and claimed_mail_array (the operator's
//     mails whose reward the record took) came with achievements and mail: a save without
//     them loads with none claimed and none paid.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qy {

// Both ends included. For a big amount, hi == INT64_MAX means no upper end.
struct SaveRange {
  int64_t lo;
  int64_t hi;
};

namespace saverange {
inline constexpr SaveRange any{INT32_MIN, INT32_MAX};
inline constexpr SaveRange count{0, INT32_MAX};  // counts, levels, ids, durations
inline constexpr SaveRange time{0, INT32_MAX};   // seconds of the game clock, 0 = never
inline constexpr SaveRange flag{0, 1};
inline constexpr SaveRange state3{0, 2};         // 0, 1 or 2 (locked, ready, taken)
inline constexpr SaveRange id64{0, INT64_MAX};
inline constexpr SaveRange amount{0, INT64_MAX};  // currencies and other big amounts: 0 and up
}  // namespace saverange

template <class T>
using DBList = std::optional<std::vector<T>>;

// --- how a table becomes a record (the tables follow) ---
// Members: every value starts at what a missing key reads as.
#define QY_SAVE_MEMBER(kind, name, ...) QY_SAVE_MEMBER_##kind(name __VA_OPT__(, ) __VA_ARGS__)
#define QY_SAVE_MEMBER_i32(name, range) int32_t name = 0;
#define QY_SAVE_MEMBER_i64(name, range) int64_t name = 0;
#define QY_SAVE_MEMBER_big(name, range) std::string name;
#define QY_SAVE_MEMBER_text(name) std::string name;
#define QY_SAVE_MEMBER_saved_at(name, range) int32_t name = 0;
#define QY_SAVE_MEMBER_slot(name, map, key, range) int32_t name = 0;
#define QY_SAVE_MEMBER_record(name, T) std::optional<T> name;
#define QY_SAVE_MEMBER_list(name, T, rule) DBList<T> name;
// The JSON walk: f.i32("key", r.key) and so on, in the value kinds of the printer and reader.
#define QY_SAVE_JSON(kind, name, ...) f.QY_SAVE_JSON_##kind(#name, r.name);
#define QY_SAVE_JSON_i32 i32
#define QY_SAVE_JSON_i64 i64
#define QY_SAVE_JSON_big big
#define QY_SAVE_JSON_text text
#define QY_SAVE_JSON_saved_at i32
#define QY_SAVE_JSON_slot i32
#define QY_SAVE_JSON_record record
#define QY_SAVE_JSON_list list
// The walk beside the live record `p`: one call of the mapper `m` per field, with the save
// record's field `d.key`, the live side and the range.
#define QY_SAVE_MAP(kind, name, ...) QY_SAVE_MAP_##kind(name __VA_OPT__(, ) __VA_ARGS__)
#define QY_SAVE_MAP_i32(name, range) m.number(#name, d.name, p.name, saverange::range);
#define QY_SAVE_MAP_i64(name, range) m.number(#name, d.name, p.name, saverange::range);
#define QY_SAVE_MAP_big(name, range) m.big(#name, d.name, p.name, saverange::range);
#define QY_SAVE_MAP_saved_at(name, range) m.savedAt(#name, d.name, p.name, p, saverange::range);
#define QY_SAVE_MAP_slot(name, map, key, range) m.slot(#name, d.name, p.map, key, saverange::range);
#define QY_SAVE_MAP_record(name, T) m.record(#name, d.name, p.name);
#define QY_SAVE_MAP_list(name, T, rule) m.rule(#name, d.name, p.name);
// A record whose fields map one to one to a live record's.
#define QY_SAVE_RECORD(TABLE)                  \
  TABLE(QY_SAVE_MEMBER)                        \
  template <class R, class F>                  \
  static void fields(R& r, F& f) {             \
    TABLE(QY_SAVE_JSON)                        \
  }                                            \
  template <class D, class P, class M>         \
  static void map(D& d, P& p, M& m) {          \
    TABLE(QY_SAVE_MAP)                         \
  }
// A record packed from its live record by code of its own (PlayerSaveMapping.cpp).
#define QY_SAVE_PACKED(TABLE)                  \
  TABLE(QY_SAVE_MEMBER)                        \
  template <class R, class F>                  \
  static void fields(R& r, F& f) {             \
    TABLE(QY_SAVE_JSON)                        \
  }

// clang-format off

// Advert counters and the energy buff (PlyAdvertiseInfo).
#define QY_DBADVERTISEINFO_FIELDS(F) \
  F(i32, watch_count,            count) \
  F(i32, cd_time,                time)  \
  F(i32, total_watch_count,      count) \
  F(i32, energy_buff_end_time,   time)  \
  F(i32, energy_buff_watch_flag, flag)
struct DBAdvertiseInfo { QY_SAVE_RECORD(QY_DBADVERTISEINFO_FIELDS) };

// The medicine box's four rolled bonuses (PlyMedicineBox).
#define QY_DBMEDICINEBOX_FIELDS(F) \
  F(i32, level,            count) \
  F(i32, property_type_1,  count) \
  F(i32, property_value_1, any)   \
  F(i32, property_type_2,  count) \
  F(i32, property_value_2, any)   \
  F(i32, property_type_3,  count) \
  F(i32, property_value_3, any)   \
  F(i32, property_type_4,  count) \
  F(i32, property_value_4, any)
struct DBMedicineBox { QY_SAVE_RECORD(QY_DBMEDICINEBOX_FIELDS) };

// An item as "id_count", the count in decimal digits (PlyItem).
#define QY_DBITEM_FIELDS(F) \
  F(text, s)
struct DBItem { QY_SAVE_PACKED(QY_DBITEM_FIELDS) };

// A piece of equipment packed into two strings of numbers joined by "_" (PlayerSaveMapping.cpp
// names the 18 parts of `s`); `a` holds the advance properties as id, value, id, value, ...
#define QY_DBEQUIP_FIELDS(F) \
  F(text, s) \
  F(text, a)
struct DBEquip { QY_SAVE_PACKED(QY_DBEQUIP_FIELDS) };

// Records of an id and a level share one shape; each keeps its own name.
#define QY_DBIDLEVEL_FIELDS(F) \
  F(i32, id,    count) \
  F(i32, level, count)
struct DBIdLevel { QY_SAVE_RECORD(QY_DBIDLEVEL_FIELDS) };
struct DBSkill : DBIdLevel {};
struct DBTalent : DBIdLevel {};
struct DBRoleForm : DBIdLevel {};
struct DBAncientWeapon : DBIdLevel {};
struct DBAncientCloth : DBIdLevel {};
struct DBSpiritTalent : DBIdLevel {};

#define QY_DBIDCOUNT_FIELDS(F) \
  F(i32, id,    count) \
  F(i32, count, count)
struct DBIdCount { QY_SAVE_RECORD(QY_DBIDCOUNT_FIELDS) };
struct DBChallenge : DBIdCount {};
struct DBShopItem : DBIdCount {};

// A position or quality and a value (IdValuePair): a sell rule's switch, a worn skill or
// artifact id.
#define QY_DBIDVALUEPAIR_FIELDS(F) \
  F(i32, id,    count) \
  F(i32, value, count)
struct DBIdValuePair { QY_SAVE_RECORD(QY_DBIDVALUEPAIR_FIELDS) };

#define QY_DBARTIFACT_FIELDS(F) \
  F(i32, id,        count) \
  F(i32, level,     count) \
  F(i32, gold_id_1, count) \
  F(i32, gold_id_2, count) \
  F(i32, gold_id_3, count)
struct DBArtifact { QY_SAVE_RECORD(QY_DBARTIFACT_FIELDS) };

#define QY_DBROLETALENT_FIELDS(F) \
  F(i32, id,            count) \
  F(i32, talent_id,     count) \
  F(i32, new_talent_id, count)
struct DBRoleTalent { QY_SAVE_RECORD(QY_DBROLETALENT_FIELDS) };

// A task element without readable progress cannot be loaded and is skipped.
#define QY_DBTASK_FIELDS(F) \
  F(i32, id,       count)  \
  F(i32, type,     count)  \
  F(big, progress, amount) \
  F(i32, state,    state3)
struct DBTask { QY_SAVE_RECORD(QY_DBTASK_FIELDS) };

#define QY_DBMONSTERRECORD_FIELDS(F) \
  F(i32, id,    count) \
  F(i32, level, count) \
  F(i32, count, count)
struct DBMonsterRecord { QY_SAVE_RECORD(QY_DBMONSTERRECORD_FIELDS) };

#define QY_DBMOUNTAIN_FIELDS(F) \
  F(i32, id,               count) \
  F(i32, level,            count) \
  F(i32, choose_level,     count) \
  F(i32, choose_health,    count) \
  F(i32, luck_box_count,   count) \
  F(i32, luck_box_monster, count)
struct DBMountain { QY_SAVE_RECORD(QY_DBMOUNTAIN_FIELDS) };

#define QY_DBTRAVEL_FIELDS(F) \
  F(i32, id,               count) \
  F(i32, state,            count) \
  F(i32, remain_count,     count) \
  F(i32, time,             count) \
  F(i32, super_level,      count) \
  F(i32, luck_box_count,   count) \
  F(i32, luck_box_monster, count)
struct DBTravel { QY_SAVE_RECORD(QY_DBTRAVEL_FIELDS) };

#define QY_DBWAR_FIELDS(F) \
  F(i32, id,            count) \
  F(i32, last_add_time, time)  \
  F(i32, remain_count,  count)
struct DBWar { QY_SAVE_RECORD(QY_DBWAR_FIELDS) };

// The player. Whole numbers are copied to and from the live field of the same name; the four
// small int maps of PlyPlayer are saved as one field per fixed key.
#define QY_DBPLAYER_FIELDS(F) \
  F(i64,      record_id,                  id64)   \
  F(big,      coin,                       amount) \
  F(big,      diamond,                    amount) \
  F(big,      exp,                        amount) \
  F(i32,      level,                      count)  \
  F(i32,      offline_calculate_time,     time)   \
  F(saved_at, last_save_time,             time)   \
  F(i32,      offline_time,               any)    \
  F(i32,      cross_day_time,             time)   \
  F(big,      battle_point,               amount) \
  F(i32,      choose_map_id,              count)  \
  F(i32,      choose_map_level,           count)  \
  F(i32,      choose_map_time,            count)  \
  F(i32,      pass_max_map_id,            count)  \
  F(i32,      pass_max_map_level,         count)  \
  F(i32,      pass_max_map_time,          count)  \
  F(i32,      equip_level,                count)  \
  F(i32,      sword_level,                count)  \
  F(i32,      sword_advance_level,        count)  \
  F(i32,      role_star_level,            count)  \
  F(i32,      tower_reward_time,          time)   \
  F(i32,      skill_item_reward_time,     time)   \
  F(i32,      tower_level,                count)  \
  F(i32,      first_reward_flag,          state3) \
  F(i32,      sign_reward_count,          count)  \
  F(i32,      sign_reward_flag,           flag)   \
  F(i32,      lottery_count_record_1,     count)  \
  F(i32,      lottery_count_record_2,     count)  \
  F(i32,      lottery_count_record_3,     count)  \
  F(i32,      daily_online_time,          count)  \
  F(i32,      tap_reward_flag,            state3) \
  F(i32,      history_kill_monster,       count)  \
  F(i32,      history_online_time,        count)  \
  F(i32,      history_offline_time,       count)  \
  F(i32,      create_time,                time)   \
  F(i32,      history_advertise_count,    count)  \
  F(i32,      history_lottery_count,      count)  \
  F(i32,      history_shop_buy_count,     count)  \
  F(i32,      history_equip_count,        count)  \
  F(i32,      history_finger_count_1,     count)  \
  F(i32,      history_finger_count_2,     count)  \
  F(i32,      history_finger_count_3,     count)  \
  F(i32,      history_finger_count_4,     count)  \
  F(i32,      history_daily_reward_count, count)  \
  F(i32,      history_challenge_count,    count)  \
  F(i32,      role_form_id,               count)  \
  F(i32,      music_open_state,           flag)   \
  F(i32,      auto_refresh_boss,          flag)   \
  F(i32,      hook_time,                  time)   \
  F(i32,      hook_reward_count,          count)  \
  F(big,      hook_coin,                  amount) \
  F(i32,      ancient_weapon_wear_id,     count)  \
  F(i32,      ancient_cloth_wear_id,      count)  \
  F(i32,      auto_box_time,              time)   \
  F(big,      auto_box_coin,              amount) \
  F(i32,      practice_group,             count)  \
  F(i32,      practice_level,             count)  \
  F(slot,     role_talent_lock_1,         role_talent_lock_array, 1, flag)     \
  F(slot,     role_talent_lock_2,         role_talent_lock_array, 2, flag)     \
  F(slot,     role_talent_lock_3,         role_talent_lock_array, 3, flag)     \
  F(slot,     role_talent_lock_4,         role_talent_lock_array, 4, flag)     \
  F(slot,     role_talent_lock_5,         role_talent_lock_array, 5, flag)     \
  F(slot,     role_talent_lock_6,         role_talent_lock_array, 6, flag)     \
  F(slot,     role_property_level_1,      role_property_level_array, 1, count) \
  F(slot,     role_property_level_2,      role_property_level_array, 2, count) \
  F(slot,     role_property_level_3,      role_property_level_array, 3, count) \
  F(slot,     role_property_level_4,      role_property_level_array, 4, count) \
  F(slot,     role_property_level_5,      role_property_level_array, 5, count) \
  F(slot,     role_property_level_6,      role_property_level_array, 6, count) \
  F(slot,     role_property_level_7,      role_property_level_array, 7, count) \
  F(slot,     lottery_level_1,            lottery_level_array, 1, count)       \
  F(slot,     lottery_level_2,            lottery_level_array, 2, count)       \
  F(slot,     lottery_level_3,            lottery_level_array, 3, count)       \
  F(slot,     lottery_level_count_1,      lottery_level_count_array, 1, count) \
  F(slot,     lottery_level_count_2,      lottery_level_count_array, 2, count) \
  F(slot,     lottery_level_count_3,      lottery_level_count_array, 3, count) \
  F(i32,      spirit_talent_level,        count)  \
  F(i32,      map_item_record,            count)  \
  F(record,   advertise_info,             DBAdvertiseInfo)        \
  F(record,   medicine_box,               DBMedicineBox)          \
  F(list,     item_array,                 DBItem, items)          \
  F(list,     equip_array,                DBEquip, equips)        \
  F(list,     wear_equip_array,           DBEquip, worn)          \
  F(list,     skill_array,                DBSkill, byId)          \
  F(list,     challenge_array,            DBChallenge, byId)      \
  F(list,     talent_array,               DBTalent, byId)         \
  F(list,     artifact_array,             DBArtifact, byId)       \
  F(list,     role_talent_array,          DBRoleTalent, byId)     \
  F(list,     accumulative_advertise_array, int32_t, values)      \
  F(list,     shop_item_array,            DBShopItem, byId)       \
  F(list,     online_reward_array,        int32_t, values)        \
  F(list,     task_array,                 DBTask, byId)           \
  F(list,     monster_record_array,       DBMonsterRecord, byId)  \
  F(list,     bag_rule_array,             DBIdValuePair, byId)    \
  F(list,     active_code_array,          std::string, values)    \
  F(list,     role_form_array,            DBRoleForm, byId)       \
  F(list,     hook_item_array,            DBItem, items)          \
  F(list,     ancient_weapon_array,       DBAncientWeapon, byId)  \
  F(list,     ancient_cloth_array,        DBAncientCloth, byId)   \
  F(list,     skill_wear_array,           DBIdValuePair, byId)    \
  F(list,     artifact_wear_array,        DBIdValuePair, byId)    \
  F(list,     spirit_talent_array,        DBSpiritTalent, byId)   \
  F(list,     mountain_array,             DBMountain, byId)       \
  F(list,     travel_array,               DBTravel, byId)         \
  F(list,     war_array,                  DBWar, byId)        \
  F(list,     achievement_array,          int32_t, values)    \
  F(list,     claimed_mail_array,         int64_t, values)

// clang-format on

struct DBPlayer {
  QY_SAVE_RECORD(QY_DBPLAYER_FIELDS)

  // The record as compact JSON, keys in file order.
  std::string toJson() const;
  // The same text appended to `out`; a caller that keeps `out` between saves prints without
  // allocating.
  void appendJson(std::string& out) const;
  // Reads a record leniently, field by field: unknown keys are ignored, missing ones keep their
  // defaults above, a field of the wrong kind ("level":"5", 5.0, a number past its width) takes
  // its default and a list element of the wrong shape is skipped; each of those is logged and
  // counted in `repaired`. Empty, with `why` saying what was wrong, when the text is not one
  // JSON object or none of the record's keys holds a usable value (an empty object is not a
  // save). `unknownKeys`, when given, is set to the path of each key no record here has
  // ("shop_item_array[0].discount"): the fields a newer version wrote, which the next save
  // would drop.
  static std::optional<DBPlayer> fromJson(std::string_view json, std::string* why = nullptr,
                                          int* repaired = nullptr,
                                          std::vector<std::string>* unknownKeys = nullptr);
  // What a strict reader (an import) wants to know beyond the record: every field path that
  // took its default or element skipped, every key no record has, every key given twice in
  // one object ("level", "task_array[2].id"); and, when the text is not JSON because a number
  // in it is too big for any field ("coin":1e999), the path of that value.
  struct ReadReport {
    std::string why;
    std::vector<std::string> repaired;
    std::vector<std::string> unknownKeys;
    std::vector<std::string> duplicateKeys;
    std::string numberTooBig;
  };
  static std::optional<DBPlayer> fromJson(std::string_view json, ReadReport& report);
};

// The machinery stays here: the tables above are its only users.
#undef QY_SAVE_MEMBER
#undef QY_SAVE_MEMBER_i32
#undef QY_SAVE_MEMBER_i64
#undef QY_SAVE_MEMBER_big
#undef QY_SAVE_MEMBER_text
#undef QY_SAVE_MEMBER_saved_at
#undef QY_SAVE_MEMBER_slot
#undef QY_SAVE_MEMBER_record
#undef QY_SAVE_MEMBER_list
#undef QY_SAVE_JSON
#undef QY_SAVE_JSON_i32
#undef QY_SAVE_JSON_i64
#undef QY_SAVE_JSON_big
#undef QY_SAVE_JSON_text
#undef QY_SAVE_JSON_saved_at
#undef QY_SAVE_JSON_slot
#undef QY_SAVE_JSON_record
#undef QY_SAVE_JSON_list
#undef QY_SAVE_MAP
#undef QY_SAVE_MAP_i32
#undef QY_SAVE_MAP_i64
#undef QY_SAVE_MAP_big
#undef QY_SAVE_MAP_saved_at
#undef QY_SAVE_MAP_slot
#undef QY_SAVE_MAP_record
#undef QY_SAVE_MAP_list
#undef QY_SAVE_RECORD
#undef QY_SAVE_PACKED

}  // namespace qy
