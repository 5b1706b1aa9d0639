#pragma once
// The save record: DBPlayer and its nested DB records, the file format of the local save and of
// the cloud save. Each record lists its fields once, in file order, in `fields`; the JSON
// printer and reader (SaveRecordJson.cpp) both walk that list, so saving and loading cannot
// drift apart.
//
// Field kinds a list may name:
//   i32 / i64   whole numbers (a missing key reads as 0)
//   big         decimal text of a BigInteger (a missing key reads as "", i.e. "keep the value
//               the player was created with")
//   text        a string
//   record      a nested record, std::optional: absent when the key is missing
//   list        std::optional<std::vector<T>> of int32_t, std::string or a record: absent when
//               the key is missing, so the live map keeps its creation content
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qy {

struct DBAdvertiseInfo {
  int32_t watch_count = 0;
  int32_t cd_time = 0;
  int32_t total_watch_count = 0;
  int32_t energy_buff_end_time = 0;
  int32_t energy_buff_watch_flag = 0;

  template <class R, class F>
  static void fields(R& r, F& f) {
    f.i32("watch_count", r.watch_count);
    f.i32("cd_time", r.cd_time);
    f.i32("total_watch_count", r.total_watch_count);
    f.i32("energy_buff_end_time", r.energy_buff_end_time);
    f.i32("energy_buff_watch_flag", r.energy_buff_watch_flag);
  }
};

struct DBMedicineBox {
  int32_t level = 0;
  int32_t property_type_1 = 0;
  int32_t property_value_1 = 0;
  int32_t property_type_2 = 0;
  int32_t property_value_2 = 0;
  int32_t property_type_3 = 0;
  int32_t property_value_3 = 0;
  int32_t property_type_4 = 0;
  int32_t property_value_4 = 0;

  template <class R, class F>
  static void fields(R& r, F& f) {
    f.i32("level", r.level);
    f.i32("property_type_1", r.property_type_1);
    f.i32("property_value_1", r.property_value_1);
    f.i32("property_type_2", r.property_type_2);
    f.i32("property_value_2", r.property_value_2);
    f.i32("property_type_3", r.property_type_3);
    f.i32("property_value_3", r.property_value_3);
    f.i32("property_type_4", r.property_type_4);
    f.i32("property_value_4", r.property_value_4);
  }
};

// An item as "id_count", the count in decimal digits.
struct DBItem {
  std::string s;

  template <class R, class F>
  static void fields(R& r, F& f) { f.text("s", r.s); }
};

// A piece of equipment packed into two strings of numbers joined by "_" (PlayerSaveMapping.cpp
// names the 18 parts of `s`); `a` holds the advance properties as id, value, id, value, ...
struct DBEquip {
  std::string s;
  std::string a;

  template <class R, class F>
  static void fields(R& r, F& f) {
    f.text("s", r.s);
    f.text("a", r.a);
  }
};

// Records of an id and a level share one shape; each keeps its own name.
struct DBIdLevel {
  int32_t id = 0;
  int32_t level = 0;

  template <class R, class F>
  static void fields(R& r, F& f) {
    f.i32("id", r.id);
    f.i32("level", r.level);
  }
};
struct DBSkill : DBIdLevel {};
struct DBTalent : DBIdLevel {};
struct DBRoleForm : DBIdLevel {};
struct DBAncientWeapon : DBIdLevel {};
struct DBAncientCloth : DBIdLevel {};
struct DBSpiritTalent : DBIdLevel {};

struct DBIdCount {
  int32_t id = 0;
  int32_t count = 0;

  template <class R, class F>
  static void fields(R& r, F& f) {
    f.i32("id", r.id);
    f.i32("count", r.count);
  }
};
struct DBChallenge : DBIdCount {};
struct DBShopItem : DBIdCount {};

struct DBIdValuePair {
  int32_t id = 0;
  int32_t value = 0;

  template <class R, class F>
  static void fields(R& r, F& f) {
    f.i32("id", r.id);
    f.i32("value", r.value);
  }
};

struct DBArtifact {
  int32_t id = 0;
  int32_t level = 0;
  int32_t gold_id_1 = 0;
  int32_t gold_id_2 = 0;
  int32_t gold_id_3 = 0;

  template <class R, class F>
  static void fields(R& r, F& f) {
    f.i32("id", r.id);
    f.i32("level", r.level);
    f.i32("gold_id_1", r.gold_id_1);
    f.i32("gold_id_2", r.gold_id_2);
    f.i32("gold_id_3", r.gold_id_3);
  }
};

struct DBRoleTalent {
  int32_t id = 0;
  int32_t talent_id = 0;
  int32_t new_talent_id = 0;

  template <class R, class F>
  static void fields(R& r, F& f) {
    f.i32("id", r.id);
    f.i32("talent_id", r.talent_id);
    f.i32("new_talent_id", r.new_talent_id);
  }
};

struct DBTask {
  int32_t id = 0;
  int32_t type = 0;
  std::string progress;  // decimal; "" when the key was missing (the element is then skipped)
  int32_t state = 0;

  template <class R, class F>
  static void fields(R& r, F& f) {
    f.i32("id", r.id);
    f.i32("type", r.type);
    f.big("progress", r.progress);
    f.i32("state", r.state);
  }
};

struct DBMonsterRecord {
  int32_t id = 0;
  int32_t level = 0;
  int32_t count = 0;

  template <class R, class F>
  static void fields(R& r, F& f) {
    f.i32("id", r.id);
    f.i32("level", r.level);
    f.i32("count", r.count);
  }
};

struct DBMountain {
  int32_t id = 0;
  int32_t level = 0;
  int32_t choose_level = 0;
  int32_t choose_health = 0;
  int32_t luck_box_count = 0;
  int32_t luck_box_monster = 0;

  template <class R, class F>
  static void fields(R& r, F& f) {
    f.i32("id", r.id);
    f.i32("level", r.level);
    f.i32("choose_level", r.choose_level);
    f.i32("choose_health", r.choose_health);
    f.i32("luck_box_count", r.luck_box_count);
    f.i32("luck_box_monster", r.luck_box_monster);
  }
};

struct DBTravel {
  int32_t id = 0;
  int32_t state = 0;
  int32_t remain_count = 0;
  int32_t time = 0;
  int32_t super_level = 0;
  int32_t luck_box_count = 0;
  int32_t luck_box_monster = 0;

  template <class R, class F>
  static void fields(R& r, F& f) {
    f.i32("id", r.id);
    f.i32("state", r.state);
    f.i32("remain_count", r.remain_count);
    f.i32("time", r.time);
    f.i32("super_level", r.super_level);
    f.i32("luck_box_count", r.luck_box_count);
    f.i32("luck_box_monster", r.luck_box_monster);
  }
};

struct DBWar {
  int32_t id = 0;
  int32_t last_add_time = 0;
  int32_t remain_count = 0;

  template <class R, class F>
  static void fields(R& r, F& f) {
    f.i32("id", r.id);
    f.i32("last_add_time", r.last_add_time);
    f.i32("remain_count", r.remain_count);
  }
};

template <class T>
using DBList = std::optional<std::vector<T>>;

struct DBPlayer {
  int64_t record_id = 0;
  std::string coin;
  std::string diamond;
  std::string exp;
  int32_t level = 0;
  int32_t offline_calculate_time = 0;
  int32_t last_save_time = 0;
  int32_t offline_time = 0;
  int32_t cross_day_time = 0;
  std::string battle_point;
  int32_t choose_map_id = 0;
  int32_t choose_map_level = 0;
  int32_t choose_map_time = 0;
  int32_t pass_max_map_id = 0;
  int32_t pass_max_map_level = 0;
  int32_t pass_max_map_time = 0;
  int32_t equip_level = 0;
  int32_t sword_level = 0;
  int32_t sword_advance_level = 0;
  int32_t role_star_level = 0;
  int32_t tower_reward_time = 0;
  int32_t skill_item_reward_time = 0;
  int32_t tower_level = 0;
  int32_t first_reward_flag = 0;
  int32_t sign_reward_count = 0;
  int32_t sign_reward_flag = 0;
  int32_t lottery_count_record_1 = 0;
  int32_t lottery_count_record_2 = 0;
  int32_t lottery_count_record_3 = 0;
  int32_t daily_online_time = 0;
  int32_t tap_reward_flag = 0;
  int32_t history_kill_monster = 0;
  int32_t history_online_time = 0;
  int32_t history_offline_time = 0;
  int32_t create_time = 0;
  int32_t history_advertise_count = 0;
  int32_t history_lottery_count = 0;
  int32_t history_shop_buy_count = 0;
  int32_t history_equip_count = 0;
  int32_t history_finger_count_1 = 0;
  int32_t history_finger_count_2 = 0;
  int32_t history_finger_count_3 = 0;
  int32_t history_finger_count_4 = 0;
  int32_t history_daily_reward_count = 0;
  int32_t history_challenge_count = 0;
  int32_t role_form_id = 0;
  int32_t music_open_state = 0;
  int32_t auto_refresh_boss = 0;
  int32_t hook_time = 0;
  int32_t hook_reward_count = 0;
  std::string hook_coin;
  int32_t ancient_weapon_wear_id = 0;
  int32_t ancient_cloth_wear_id = 0;
  int32_t auto_box_time = 0;
  std::string auto_box_coin;
  int32_t practice_group = 0;
  int32_t practice_level = 0;
  int32_t role_talent_lock_1 = 0;
  int32_t role_talent_lock_2 = 0;
  int32_t role_talent_lock_3 = 0;
  int32_t role_talent_lock_4 = 0;
  int32_t role_talent_lock_5 = 0;
  int32_t role_talent_lock_6 = 0;
  int32_t role_property_level_1 = 0;
  int32_t role_property_level_2 = 0;
  int32_t role_property_level_3 = 0;
  int32_t role_property_level_4 = 0;
  int32_t role_property_level_5 = 0;
  int32_t role_property_level_6 = 0;
  int32_t role_property_level_7 = 0;
  int32_t lottery_level_1 = 0;
  int32_t lottery_level_2 = 0;
  int32_t lottery_level_3 = 0;
  int32_t lottery_level_count_1 = 0;
  int32_t lottery_level_count_2 = 0;
  int32_t lottery_level_count_3 = 0;
  int32_t spirit_talent_level = 0;
  int32_t map_item_record = 0;
  std::optional<DBAdvertiseInfo> advertise_info;
  std::optional<DBMedicineBox> medicine_box;
  DBList<DBItem> item_array;
  DBList<DBEquip> equip_array;
  DBList<DBEquip> wear_equip_array;
  DBList<DBSkill> skill_array;
  DBList<DBChallenge> challenge_array;
  DBList<DBTalent> talent_array;
  DBList<DBArtifact> artifact_array;
  DBList<DBRoleTalent> role_talent_array;
  DBList<int32_t> accumulative_advertise_array;
  DBList<DBShopItem> shop_item_array;
  DBList<int32_t> online_reward_array;
  DBList<DBTask> task_array;
  DBList<DBMonsterRecord> monster_record_array;
  DBList<DBIdValuePair> bag_rule_array;
  DBList<std::string> active_code_array;
  DBList<DBRoleForm> role_form_array;
  DBList<DBItem> hook_item_array;
  DBList<DBAncientWeapon> ancient_weapon_array;
  DBList<DBAncientCloth> ancient_cloth_array;
  DBList<DBIdValuePair> skill_wear_array;
  DBList<DBIdValuePair> artifact_wear_array;
  DBList<DBSpiritTalent> spirit_talent_array;
  DBList<DBMountain> mountain_array;
  DBList<DBTravel> travel_array;
  DBList<DBWar> war_array;

  template <class R, class F>
  static void fields(R& r, F& f) {
    f.i64("record_id", r.record_id);
    f.big("coin", r.coin);
    f.big("diamond", r.diamond);
    f.big("exp", r.exp);
    f.i32("level", r.level);
    f.i32("offline_calculate_time", r.offline_calculate_time);
    f.i32("last_save_time", r.last_save_time);
    f.i32("offline_time", r.offline_time);
    f.i32("cross_day_time", r.cross_day_time);
    f.big("battle_point", r.battle_point);
    f.i32("choose_map_id", r.choose_map_id);
    f.i32("choose_map_level", r.choose_map_level);
    f.i32("choose_map_time", r.choose_map_time);
    f.i32("pass_max_map_id", r.pass_max_map_id);
    f.i32("pass_max_map_level", r.pass_max_map_level);
    f.i32("pass_max_map_time", r.pass_max_map_time);
    f.i32("equip_level", r.equip_level);
    f.i32("sword_level", r.sword_level);
    f.i32("sword_advance_level", r.sword_advance_level);
    f.i32("role_star_level", r.role_star_level);
    f.i32("tower_reward_time", r.tower_reward_time);
    f.i32("skill_item_reward_time", r.skill_item_reward_time);
    f.i32("tower_level", r.tower_level);
    f.i32("first_reward_flag", r.first_reward_flag);
    f.i32("sign_reward_count", r.sign_reward_count);
    f.i32("sign_reward_flag", r.sign_reward_flag);
    f.i32("lottery_count_record_1", r.lottery_count_record_1);
    f.i32("lottery_count_record_2", r.lottery_count_record_2);
    f.i32("lottery_count_record_3", r.lottery_count_record_3);
    f.i32("daily_online_time", r.daily_online_time);
    f.i32("tap_reward_flag", r.tap_reward_flag);
    f.i32("history_kill_monster", r.history_kill_monster);
    f.i32("history_online_time", r.history_online_time);
    f.i32("history_offline_time", r.history_offline_time);
    f.i32("create_time", r.create_time);
    f.i32("history_advertise_count", r.history_advertise_count);
    f.i32("history_lottery_count", r.history_lottery_count);
    f.i32("history_shop_buy_count", r.history_shop_buy_count);
    f.i32("history_equip_count", r.history_equip_count);
    f.i32("history_finger_count_1", r.history_finger_count_1);
    f.i32("history_finger_count_2", r.history_finger_count_2);
    f.i32("history_finger_count_3", r.history_finger_count_3);
    f.i32("history_finger_count_4", r.history_finger_count_4);
    f.i32("history_daily_reward_count", r.history_daily_reward_count);
    f.i32("history_challenge_count", r.history_challenge_count);
    f.i32("role_form_id", r.role_form_id);
    f.i32("music_open_state", r.music_open_state);
    f.i32("auto_refresh_boss", r.auto_refresh_boss);
    f.i32("hook_time", r.hook_time);
    f.i32("hook_reward_count", r.hook_reward_count);
    f.big("hook_coin", r.hook_coin);
    f.i32("ancient_weapon_wear_id", r.ancient_weapon_wear_id);
    f.i32("ancient_cloth_wear_id", r.ancient_cloth_wear_id);
    f.i32("auto_box_time", r.auto_box_time);
    f.big("auto_box_coin", r.auto_box_coin);
    f.i32("practice_group", r.practice_group);
    f.i32("practice_level", r.practice_level);
    f.i32("role_talent_lock_1", r.role_talent_lock_1);
    f.i32("role_talent_lock_2", r.role_talent_lock_2);
    f.i32("role_talent_lock_3", r.role_talent_lock_3);
    f.i32("role_talent_lock_4", r.role_talent_lock_4);
    f.i32("role_talent_lock_5", r.role_talent_lock_5);
    f.i32("role_talent_lock_6", r.role_talent_lock_6);
    f.i32("role_property_level_1", r.role_property_level_1);
    f.i32("role_property_level_2", r.role_property_level_2);
    f.i32("role_property_level_3", r.role_property_level_3);
    f.i32("role_property_level_4", r.role_property_level_4);
    f.i32("role_property_level_5", r.role_property_level_5);
    f.i32("role_property_level_6", r.role_property_level_6);
    f.i32("role_property_level_7", r.role_property_level_7);
    f.i32("lottery_level_1", r.lottery_level_1);
    f.i32("lottery_level_2", r.lottery_level_2);
    f.i32("lottery_level_3", r.lottery_level_3);
    f.i32("lottery_level_count_1", r.lottery_level_count_1);
    f.i32("lottery_level_count_2", r.lottery_level_count_2);
    f.i32("lottery_level_count_3", r.lottery_level_count_3);
    f.i32("spirit_talent_level", r.spirit_talent_level);
    f.i32("map_item_record", r.map_item_record);
    f.record("advertise_info", r.advertise_info);
    f.record("medicine_box", r.medicine_box);
    f.list("item_array", r.item_array);
    f.list("equip_array", r.equip_array);
    f.list("wear_equip_array", r.wear_equip_array);
    f.list("skill_array", r.skill_array);
    f.list("challenge_array", r.challenge_array);
    f.list("talent_array", r.talent_array);
    f.list("artifact_array", r.artifact_array);
    f.list("role_talent_array", r.role_talent_array);
    f.list("accumulative_advertise_array", r.accumulative_advertise_array);
    f.list("shop_item_array", r.shop_item_array);
    f.list("online_reward_array", r.online_reward_array);
    f.list("task_array", r.task_array);
    f.list("monster_record_array", r.monster_record_array);
    f.list("bag_rule_array", r.bag_rule_array);
    f.list("active_code_array", r.active_code_array);
    f.list("role_form_array", r.role_form_array);
    f.list("hook_item_array", r.hook_item_array);
    f.list("ancient_weapon_array", r.ancient_weapon_array);
    f.list("ancient_cloth_array", r.ancient_cloth_array);
    f.list("skill_wear_array", r.skill_wear_array);
    f.list("artifact_wear_array", r.artifact_wear_array);
    f.list("spirit_talent_array", r.spirit_talent_array);
    f.list("mountain_array", r.mountain_array);
    f.list("travel_array", r.travel_array);
    f.list("war_array", r.war_array);
  }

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
};

}  // namespace qy
