// The mapping between the live player record and its save record: PlyPlayer::saveToData /
// loadFromData and each member record's saveToDB / LoadFromDB.
//
// Loading applies a record onto a player that was just created: whole numbers are copied as
// they are (a missing one arrives as 0), big numbers, nested records and lists only when the
// save holds them, so anything absent keeps its creation value. An element that cannot be read
// (equipment whose text has too few or non-numeric parts, an item with a non-numeric count, a
// task without progress) is skipped with a log line; the rest of the record still loads.
#include <charconv>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "core/CommonUtil.h"
#include "core/Logger.h"
#include "masterdata/MasterManager.h"
#include "persistence/DBPlayer.h"
#include "persistence/PlayerSaveMapping.h"
#include "player/PlyPlayer.h"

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

// `s` holds exactly these 18 parts in this order; `a` the advance properties as pairs.
bool readEquip(const DBEquip& db, PlyEquip& out) {
  auto s = splitParts(db.s);
  if (s.size() < 18) return false;
  PlyEquip e;
  bool ok = parseWhole(s[0], e.id) && parseWhole(s[1], e.type) && parseWhole(s[2], e.level) &&
            parseWhole(s[3], e.quality) && parseWhole(s[4], e.model_id) &&
            parseWhole(s[5], e.img_id) && parseWhole(s[6], e.first_name_id) &&
            parseWhole(s[7], e.is_lock) && parseWhole(s[8], e.upgrade_level) &&
            parseWhole(s[9], e.base_word_id) && parseWhole(s[10], e.base_word_value) &&
            parseWhole(s[11], e.base_word_group) && parseWhole(s[12], e.extra_word_id_1) &&
            parseWhole(s[13], e.extra_word_value_1) && parseWhole(s[14], e.extra_word_group_1) &&
            parseWhole(s[15], e.extra_word_id_2) && parseWhole(s[16], e.extra_word_value_2) &&
            parseWhole(s[17], e.extra_word_group_2);
  if (!ok) return false;
  if (!db.a.empty()) {
    auto a = splitParts(db.a);
    for (size_t i = 0; i + 1 < a.size(); i += 2) {
      IdValuePairLong p{};
      if (!parseWhole(a[i], p.id) || !parseWhole(a[i + 1], p.value)) return false;
      e.advance_property_array.push_back(p);
    }
  }
  out = std::move(e);
  return true;
}

bool readTask(const DBTask& db, PlyTask& out) {
  auto progress = BigInteger::parse(db.progress);
  if (!progress) return false;
  out = PlyTask::Create(db.id, db.type, *progress, db.state);
  return true;
}

void skipped(const char* list, size_t index, const std::string& what) {
  Logger::LogError("load save: {0}[{1}] cannot be read, skipped: {2}", list, index, what);
}

// A big field is taken only when the save holds digits for it.
void loadBig(const char* key, const std::string& text, BigInteger& field) {
  if (text.empty()) return;
  if (auto v = BigInteger::parse(text)) field = *v;
  else Logger::LogError("load save: {0} is not a number, kept: {1}", key, text);
}

// One save record per live record, in map order, into `out`; the list and the texts of its
// elements keep their room from the last save, so a repeated save does not allocate them again.
// `pack(rec, db, i)` fills element i.
template <class DB, class Map, class Pack>
void fillList(DBList<DB>& out, const Map& map, Pack pack) {
  if (!out) out.emplace();
  out->resize(map.size());
  size_t i = 0;
  for (const auto& [key, rec] : map) {
    pack(rec, (*out)[i], i);
    ++i;
  }
}

template <class DB, class Map>
void fillList(DBList<DB>& out, const Map& map) {
  fillList(out, map, [](const auto& rec, DB& db, size_t) { db = rec.saveToDB(); });
}

void fillPairs(DBList<DBIdValuePair>& out, const OrderedMap<int32_t, IdValuePair>& map) {
  fillList(out, map, [](const IdValuePair& p, DBIdValuePair& db, size_t) { db = DBIdValuePair{p.id, p.value}; });
}

// A memo speaks only for elements the kept list still has: elements dropped by a shorter list
// are made anew, empty, when the list grows again.
template <class T, class DB>
void trimMemo(std::vector<T>* memo, const DBList<DB>& kept) {
  const size_t have = kept ? kept->size() : 0;
  if (memo && memo->size() > have) memo->resize(have);
}

// The memo's entry for element i, made when the list has grown since the last save.
template <class T>
T* entry(std::vector<T>* memo, size_t i) {
  if (!memo) return nullptr;
  if (memo->size() <= i) memo->resize(i + 1);
  return &(*memo)[i];
}

// Replaces the map with one live record per element, keyed by the element's id.
template <class Ply, class DB>
void loadById(OrderedMap<int32_t, Ply>& map, const DBList<DB>& list) {
  if (!list) return;
  map.clear();
  for (const DB& db : *list) {
    Ply rec{};
    rec.LoadFromDB(db);
    map.insert_or_assign(rec.id, std::move(rec));
  }
}

// Entries whose id the tables lack stay in the record (a later table may know them again) but
// give nothing; each is named once here, when the save is read, rather than on every
// recalculation of the attributes.
template <class Ply, class Lookup>
void logUnknownIds(const OrderedMap<int32_t, Ply>& map, const char* list, Lookup lookup) {
  if (!MasterManager::Instance().loaded()) return;
  for (const auto& [id, rec] : map)
    if (!lookup(MasterManager::Instance(), id))
      Logger::LogError("load save: {0} holds id {1}, which the tables lack; it gives nothing", list, id);
}

void loadPairs(OrderedMap<int32_t, IdValuePair>& map, const DBList<DBIdValuePair>& list) {
  if (!list) return;
  map.clear();
  for (const DBIdValuePair& db : *list) {
    IdValuePair p{};
    p.id = db.id;
    p.value = db.value;
    map.insert_or_assign(p.id, p);
  }
}

// Items are added to what the map holds (on a freshly created player it is empty).
void loadItems(OrderedMap<int32_t, PlyItem>& map, const DBList<DBItem>& list, const char* name) {
  if (!list) return;
  for (size_t i = 0; i < list->size(); ++i) {
    PlyItem item;
    if (readItem((*list)[i], item)) map.insert_or_assign(item.id, std::move(item));
    else skipped(name, i, "\"" + (*list)[i].s + "\"");
  }
}

// A piece whose key is already taken (a bag id twice, two worn pieces of one type) is not
// dropped: the earlier one goes to `displaced`, and the player puts it back in the bag.
template <class K>
void loadEquips(OrderedMap<K, PlyEquip>& map, const DBList<DBEquip>& list, const char* name,
                bool byType, std::vector<PlyEquip>& displaced) {
  if (!list) return;
  map.clear();
  for (size_t i = 0; i < list->size(); ++i) {
    PlyEquip e;
    if (!readEquip((*list)[i], e)) {
      skipped(name, i, "s \"" + (*list)[i].s + "\" a \"" + (*list)[i].a + "\"");
      continue;
    }
    K key = byType ? static_cast<K>(e.type) : static_cast<K>(e.id);
    if (PlyEquip* taken = map.get(key)) {
      Logger::LogError("load save: {0}[{1}] has the {2} {3} of an earlier piece; that one goes to the bag", name, i,
                       byType ? "type" : "id", key);
      displaced.push_back(std::move(*taken));
    }
    map.insert_or_assign(key, std::move(e));
  }
}

void intoSlots(OrderedMap<int32_t, int32_t>& map, std::initializer_list<int32_t> values) {
  int32_t key = 1;
  for (int32_t v : values) map.insert_or_assign(key++, v);
}

int32_t slot(const OrderedMap<int32_t, int32_t>& map, int32_t key) {
  const int32_t* v = map.get(key);
  return v ? *v : 0;
}

}  // namespace

// --- member records ---

namespace {
// An item as "id_count" into `db`, whose text keeps its room from the last save. With `seen`,
// the text is left as it is when it was last printed from this same id and count.
void packItem(const PlyItem& item, DBItem& db, SaveRecordMemo::Item* seen = nullptr) {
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

void packItems(DBList<DBItem>& out, const OrderedMap<int32_t, PlyItem>& map,
               std::vector<SaveRecordMemo::Item>* memo) {
  trimMemo(memo, out);
  fillList(out, map, [memo](const PlyItem& item, DBItem& db, size_t i) { packItem(item, db, entry(memo, i)); });
}

void packTasks(DBList<DBTask>& out, const OrderedMap<int32_t, PlyTask>& map,
               std::vector<SaveRecordMemo::Task>* memo) {
  trimMemo(memo, out);
  fillList(out, map, [memo](const PlyTask& task, DBTask& db, size_t i) {
    db.id = task.id;
    db.type = task.type;
    db.state = task.state;
    SaveRecordMemo::Task* seen = entry(memo, i);
    if (seen && seen->printed && seen->progress == task.progress) return;
    db.progress.clear();
    task.progress.appendDecimal(db.progress);
    if (seen) {
      seen->progress = task.progress;
      seen->printed = true;
    }
  });
}
}  // namespace

DBItem PlyItem::saveToDB() const {
  DBItem db;
  packItem(*this, db);
  return db;
}
void PlyItem::LoadFromDB(const DBItem& db) {
  if (!readItem(db, *this)) Logger::LogError("load save: item \"{0}\" cannot be read", db.s);
}

namespace {
// The 18 parts of `s`, in the order readEquip takes them.
auto equipParts(const PlyEquip& e) {
  return std::tie(e.id, e.type, e.level, e.quality, e.model_id, e.img_id, e.first_name_id, e.is_lock,
                  e.upgrade_level, e.base_word_id, e.base_word_value, e.base_word_group, e.extra_word_id_1,
                  e.extra_word_value_1, e.extra_word_group_1, e.extra_word_id_2, e.extra_word_value_2,
                  e.extra_word_group_2);
}

// The parts into `s` and the advance pairs into `a`. With `seen`, the texts are left as they
// are when they were last printed from an equal piece.
void packEquip(const PlyEquip& e, DBEquip& db, SaveRecordMemo::Equip* seen = nullptr) {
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

template <class K>
void packEquips(DBList<DBEquip>& out, const OrderedMap<K, PlyEquip>& map,
                std::vector<SaveRecordMemo::Equip>* memo) {
  trimMemo(memo, out);
  fillList(out, map, [memo](const PlyEquip& e, DBEquip& db, size_t i) { packEquip(e, db, entry(memo, i)); });
}
}  // namespace

DBEquip PlyEquip::saveToDB() const {
  DBEquip db;
  packEquip(*this, db);
  return db;
}
void PlyEquip::LoadFromDB(const DBEquip& db) {
  if (!readEquip(db, *this)) Logger::LogError("load save: equipment \"{0}\" cannot be read", db.s);
}

DBAdvertiseInfo PlyAdvertiseInfo::saveToDB() const {
  return DBAdvertiseInfo{watch_count, cd_time, total_watch_count, energy_buff_end_time,
                         energy_buff_watch_flag};
}
void PlyAdvertiseInfo::LoadFromDB(const DBAdvertiseInfo& db) {
  watch_count = db.watch_count;
  cd_time = db.cd_time;
  total_watch_count = db.total_watch_count;
  energy_buff_end_time = db.energy_buff_end_time;
  energy_buff_watch_flag = db.energy_buff_watch_flag;
}

DBMedicineBox PlyMedicineBox::saveToDB() const {
  return DBMedicineBox{level,           property_type_1, property_value_1,
                       property_type_2, property_value_2, property_type_3,
                       property_value_3, property_type_4, property_value_4};
}
void PlyMedicineBox::LoadFromDB(const DBMedicineBox& db) {
  level = db.level;
  property_type_1 = db.property_type_1;
  property_value_1 = db.property_value_1;
  property_type_2 = db.property_type_2;
  property_value_2 = db.property_value_2;
  property_type_3 = db.property_type_3;
  property_value_3 = db.property_value_3;
  property_type_4 = db.property_type_4;
  property_value_4 = db.property_value_4;
}

// Records of an id and a level (or count) map field for field.
#define QY_ID_LEVEL_RECORD(Ply, DB, second)  \
  DB Ply::saveToDB() const {                 \
    DB db;                                   \
    db.id = id;                              \
    db.second = second;                      \
    return db;                               \
  }                                          \
  void Ply::LoadFromDB(const DB& db) {       \
    id = db.id;                              \
    second = db.second;                      \
  }
QY_ID_LEVEL_RECORD(PlySkill, DBSkill, level)
QY_ID_LEVEL_RECORD(PlyTalent, DBTalent, level)
QY_ID_LEVEL_RECORD(PlyRoleForm, DBRoleForm, level)
QY_ID_LEVEL_RECORD(PlyAncientWeapon, DBAncientWeapon, level)
QY_ID_LEVEL_RECORD(PlyAncientCloth, DBAncientCloth, level)
QY_ID_LEVEL_RECORD(PlySpiritTalent, DBSpiritTalent, level)
QY_ID_LEVEL_RECORD(PlyChallenge, DBChallenge, count)
QY_ID_LEVEL_RECORD(PlyShopItem, DBShopItem, count)
#undef QY_ID_LEVEL_RECORD

DBArtifact PlyArtifact::saveToDB() const {
  return DBArtifact{id, level, gold_id_1, gold_id_2, gold_id_3};
}
void PlyArtifact::LoadFromDB(const DBArtifact& db) {
  id = db.id;
  level = db.level;
  gold_id_1 = db.gold_id_1;
  gold_id_2 = db.gold_id_2;
  gold_id_3 = db.gold_id_3;
}

DBRoleTalent PlyRoleTalent::saveToDB() const { return DBRoleTalent{id, talent_id, new_talent_id}; }
void PlyRoleTalent::LoadFromDB(const DBRoleTalent& db) {
  id = db.id;
  talent_id = db.talent_id;
  new_talent_id = db.new_talent_id;
}

DBTask PlyTask::saveToDB() const { return DBTask{id, type, progress.toString(), state}; }
void PlyTask::LoadFromDB(const DBTask& db) {
  if (!readTask(db, *this)) Logger::LogError("load save: task {0} has no readable progress", db.id);
}

DBMonsterRecord PlyMonsterRecord::saveToDB() const { return DBMonsterRecord{id, level, count}; }
void PlyMonsterRecord::LoadFromDB(const DBMonsterRecord& db) {
  id = db.id;
  level = db.level;
  count = db.count;
}

DBMountain PlyMountain::saveToDB() const {
  return DBMountain{id, level, choose_level, choose_health, luck_box_count, luck_box_monster};
}
void PlyMountain::LoadFromDB(const DBMountain& db) {
  id = db.id;
  level = db.level;
  choose_level = db.choose_level;
  choose_health = db.choose_health;
  luck_box_count = db.luck_box_count;
  luck_box_monster = db.luck_box_monster;
}

DBTravel PlyTravel::saveToDB() const {
  return DBTravel{id, state, remain_count, time, super_level, luck_box_count, luck_box_monster};
}
void PlyTravel::LoadFromDB(const DBTravel& db) {
  id = db.id;
  state = db.state;
  remain_count = db.remain_count;
  time = db.time;
  super_level = db.super_level;
  luck_box_count = db.luck_box_count;
  luck_box_monster = db.luck_box_monster;
}

DBWar PlyWar::saveToDB() const { return DBWar{id, last_add_time, remain_count}; }
void PlyWar::LoadFromDB(const DBWar& db) {
  id = db.id;
  last_add_time = db.last_add_time;
  remain_count = db.remain_count;
}

// --- the player ---

// Every field of `d` is assigned, so a record kept from the last save can be filled again; its
// lists and texts then reuse their room.
void fillSaveRecord(const PlyPlayer& p, DBPlayer& d, SaveRecordMemo* memo) {
  d.record_id = p.record_id;
  d.coin = p.coin.toString();
  d.diamond = p.diamond.toString();
  d.exp = p.exp.toString();
  d.level = p.level;
  d.offline_calculate_time = p.offline_calculate_time;
  // Until this run has measured the time away, a save keeps the time the last run saved at,
  // so quitting on the start view (no server time yet) loses none of the time away.
  d.last_save_time = p.offline_counted ? CommonUtil::GetCurrentTime() : p.last_save_time;
  d.offline_time = p.offline_time;
  d.cross_day_time = p.cross_day_time;
  d.battle_point = p.battle_point.toString();
  d.choose_map_id = p.choose_map_id;
  d.choose_map_level = p.choose_map_level;
  d.choose_map_time = p.choose_map_time;
  d.pass_max_map_id = p.pass_max_map_id;
  d.pass_max_map_level = p.pass_max_map_level;
  d.pass_max_map_time = p.pass_max_map_time;
  d.equip_level = p.equip_level;
  d.sword_level = p.sword_level;
  d.sword_advance_level = p.sword_advance_level;
  d.role_star_level = p.role_star_level;
  d.tower_reward_time = p.tower_reward_time;
  d.skill_item_reward_time = p.skill_item_reward_time;
  d.tower_level = p.tower_level;
  d.first_reward_flag = p.first_reward_flag;
  d.sign_reward_count = p.sign_reward_count;
  d.sign_reward_flag = p.sign_reward_flag;
  d.lottery_count_record_1 = p.lottery_count_record_1;
  d.lottery_count_record_2 = p.lottery_count_record_2;
  d.lottery_count_record_3 = p.lottery_count_record_3;
  d.daily_online_time = p.daily_online_time;
  d.tap_reward_flag = p.tap_reward_flag;
  d.history_kill_monster = p.history_kill_monster;
  d.history_online_time = p.history_online_time;
  d.history_offline_time = p.history_offline_time;
  d.create_time = p.create_time;
  d.history_advertise_count = p.history_advertise_count;
  d.history_lottery_count = p.history_lottery_count;
  d.history_shop_buy_count = p.history_shop_buy_count;
  d.history_equip_count = p.history_equip_count;
  d.history_finger_count_1 = p.history_finger_count_1;
  d.history_finger_count_2 = p.history_finger_count_2;
  d.history_finger_count_3 = p.history_finger_count_3;
  d.history_finger_count_4 = p.history_finger_count_4;
  d.history_daily_reward_count = p.history_daily_reward_count;
  d.history_challenge_count = p.history_challenge_count;
  d.role_form_id = p.role_form_id;
  d.music_open_state = p.music_open_state;
  d.auto_refresh_boss = p.auto_refresh_boss;
  d.hook_time = p.hook_time;
  d.hook_reward_count = p.hook_reward_count;
  d.hook_coin = p.hook_coin.toString();
  d.ancient_weapon_wear_id = p.ancient_weapon_wear_id;
  d.ancient_cloth_wear_id = p.ancient_cloth_wear_id;
  d.auto_box_time = p.auto_box_time;
  d.auto_box_coin = p.auto_box_coin.toString();
  d.practice_group = p.practice_group;
  d.practice_level = p.practice_level;
  d.role_talent_lock_1 = slot(p.role_talent_lock_array, 1);
  d.role_talent_lock_2 = slot(p.role_talent_lock_array, 2);
  d.role_talent_lock_3 = slot(p.role_talent_lock_array, 3);
  d.role_talent_lock_4 = slot(p.role_talent_lock_array, 4);
  d.role_talent_lock_5 = slot(p.role_talent_lock_array, 5);
  d.role_talent_lock_6 = slot(p.role_talent_lock_array, 6);
  d.role_property_level_1 = slot(p.role_property_level_array, 1);
  d.role_property_level_2 = slot(p.role_property_level_array, 2);
  d.role_property_level_3 = slot(p.role_property_level_array, 3);
  d.role_property_level_4 = slot(p.role_property_level_array, 4);
  d.role_property_level_5 = slot(p.role_property_level_array, 5);
  d.role_property_level_6 = slot(p.role_property_level_array, 6);
  d.role_property_level_7 = slot(p.role_property_level_array, 7);
  d.lottery_level_1 = slot(p.lottery_level_array, 1);
  d.lottery_level_2 = slot(p.lottery_level_array, 2);
  d.lottery_level_3 = slot(p.lottery_level_array, 3);
  d.lottery_level_count_1 = slot(p.lottery_level_count_array, 1);
  d.lottery_level_count_2 = slot(p.lottery_level_count_array, 2);
  d.lottery_level_count_3 = slot(p.lottery_level_count_array, 3);
  d.spirit_talent_level = p.spirit_talent_level;
  d.map_item_record = p.map_item_record;
  d.advertise_info = p.advertise_info.saveToDB();
  d.medicine_box = p.medicine_box.saveToDB();
  packItems(d.item_array, p.item_array, memo ? &memo->items : nullptr);
  packEquips(d.equip_array, p.equip_array, memo ? &memo->equips : nullptr);
  packEquips(d.wear_equip_array, p.wear_equip_array, memo ? &memo->wornEquips : nullptr);
  fillList(d.skill_array, p.skill_array);
  fillList(d.challenge_array, p.challenge_array);
  fillList(d.talent_array, p.talent_array);
  fillList(d.artifact_array, p.artifact_array);
  fillList(d.role_talent_array, p.role_talent_array);
  d.accumulative_advertise_array = p.accumulative_advertise_array;
  fillList(d.shop_item_array, p.shop_item_array);
  d.online_reward_array = p.online_reward_array;
  packTasks(d.task_array, p.task_array, memo ? &memo->tasks : nullptr);
  fillList(d.monster_record_array, p.monster_record_array);
  fillPairs(d.bag_rule_array, p.bag_rule_array);
  d.active_code_array = p.active_code_array;
  fillList(d.role_form_array, p.role_form_array);
  packItems(d.hook_item_array, p.hook_item_array, memo ? &memo->hookItems : nullptr);
  fillList(d.ancient_weapon_array, p.ancient_weapon_array);
  fillList(d.ancient_cloth_array, p.ancient_cloth_array);
  fillPairs(d.skill_wear_array, p.skill_wear_array);
  fillPairs(d.artifact_wear_array, p.artifact_wear_array);
  fillList(d.spirit_talent_array, p.spirit_talent_array);
  fillList(d.mountain_array, p.mountain_array);
  fillList(d.travel_array, p.travel_array);
  fillList(d.war_array, p.war_array);
}

DBPlayer PlyPlayer::saveToData() const {
  DBPlayer d;
  fillSaveRecord(*this, d);
  return d;
}

void PlyPlayer::loadFromData(const DBPlayer& d) {
  record_id = d.record_id;
  loadBig("coin", d.coin, coin);
  loadBig("diamond", d.diamond, diamond);
  loadBig("exp", d.exp, exp);
  level = d.level;
  offline_calculate_time = d.offline_calculate_time;
  last_save_time = d.last_save_time;
  offline_time = d.offline_time;
  cross_day_time = d.cross_day_time;
  loadBig("battle_point", d.battle_point, battle_point);
  choose_map_id = d.choose_map_id;
  choose_map_level = d.choose_map_level;
  choose_map_time = d.choose_map_time;
  pass_max_map_id = d.pass_max_map_id;
  pass_max_map_level = d.pass_max_map_level;
  pass_max_map_time = d.pass_max_map_time;
  equip_level = d.equip_level;
  sword_level = d.sword_level;
  sword_advance_level = d.sword_advance_level;
  role_star_level = d.role_star_level;
  tower_reward_time = d.tower_reward_time;
  skill_item_reward_time = d.skill_item_reward_time;
  tower_level = d.tower_level;
  first_reward_flag = d.first_reward_flag;
  sign_reward_count = d.sign_reward_count;
  sign_reward_flag = d.sign_reward_flag;
  lottery_count_record_1 = d.lottery_count_record_1;
  lottery_count_record_2 = d.lottery_count_record_2;
  lottery_count_record_3 = d.lottery_count_record_3;
  daily_online_time = d.daily_online_time;
  tap_reward_flag = d.tap_reward_flag;
  history_kill_monster = d.history_kill_monster;
  history_online_time = d.history_online_time;
  history_offline_time = d.history_offline_time;
  create_time = d.create_time;
  history_advertise_count = d.history_advertise_count;
  history_lottery_count = d.history_lottery_count;
  history_shop_buy_count = d.history_shop_buy_count;
  history_equip_count = d.history_equip_count;
  history_finger_count_1 = d.history_finger_count_1;
  history_finger_count_2 = d.history_finger_count_2;
  history_finger_count_3 = d.history_finger_count_3;
  history_finger_count_4 = d.history_finger_count_4;
  history_daily_reward_count = d.history_daily_reward_count;
  history_challenge_count = d.history_challenge_count;
  role_form_id = d.role_form_id;
  music_open_state = d.music_open_state;
  auto_refresh_boss = d.auto_refresh_boss;
  hook_time = d.hook_time;
  hook_reward_count = d.hook_reward_count;
  loadBig("hook_coin", d.hook_coin, hook_coin);
  ancient_weapon_wear_id = d.ancient_weapon_wear_id;
  ancient_cloth_wear_id = d.ancient_cloth_wear_id;
  auto_box_time = d.auto_box_time;
  loadBig("auto_box_coin", d.auto_box_coin, auto_box_coin);
  practice_group = d.practice_group;
  practice_level = d.practice_level;
  intoSlots(role_talent_lock_array, {d.role_talent_lock_1, d.role_talent_lock_2, d.role_talent_lock_3,
                                     d.role_talent_lock_4, d.role_talent_lock_5, d.role_talent_lock_6});
  intoSlots(role_property_level_array,
            {d.role_property_level_1, d.role_property_level_2, d.role_property_level_3,
             d.role_property_level_4, d.role_property_level_5, d.role_property_level_6,
             d.role_property_level_7});
  intoSlots(lottery_level_array, {d.lottery_level_1, d.lottery_level_2, d.lottery_level_3});
  intoSlots(lottery_level_count_array,
            {d.lottery_level_count_1, d.lottery_level_count_2, d.lottery_level_count_3});
  spirit_talent_level = d.spirit_talent_level;
  map_item_record = d.map_item_record;
  if (d.advertise_info) advertise_info.LoadFromDB(*d.advertise_info);
  if (d.medicine_box) medicine_box.LoadFromDB(*d.medicine_box);

  loadItems(item_array, d.item_array, "item_array");
  std::vector<PlyEquip> displaced;
  loadEquips(equip_array, d.equip_array, "equip_array", false, displaced);
  loadEquips(wear_equip_array, d.wear_equip_array, "wear_equip_array", true, displaced);
  repairEquipIds(std::move(displaced));
  loadById(skill_array, d.skill_array);
  loadById(challenge_array, d.challenge_array);
  loadById(talent_array, d.talent_array);
  loadById(artifact_array, d.artifact_array);
  loadById(role_talent_array, d.role_talent_array);
  if (d.accumulative_advertise_array) accumulative_advertise_array = *d.accumulative_advertise_array;
  loadById(shop_item_array, d.shop_item_array);
  if (d.online_reward_array) online_reward_array = *d.online_reward_array;
  if (d.task_array) {
    task_array.clear();
    for (size_t i = 0; i < d.task_array->size(); ++i) {
      const DBTask& db = (*d.task_array)[i];
      PlyTask task;
      if (readTask(db, task)) task_array.insert_or_assign(task.id, std::move(task));
      else skipped("task_array", i, "task " + std::to_string(db.id) + " progress \"" + db.progress + "\"");
    }
  }
  loadById(monster_record_array, d.monster_record_array);
  loadPairs(bag_rule_array, d.bag_rule_array);
  if (d.active_code_array) active_code_array = *d.active_code_array;
  loadById(role_form_array, d.role_form_array);
  loadItems(hook_item_array, d.hook_item_array, "hook_item_array");
  loadById(ancient_weapon_array, d.ancient_weapon_array);
  loadById(ancient_cloth_array, d.ancient_cloth_array);
  loadPairs(skill_wear_array, d.skill_wear_array);
  loadPairs(artifact_wear_array, d.artifact_wear_array);
  loadById(spirit_talent_array, d.spirit_talent_array);
  loadById(mountain_array, d.mountain_array);
  loadById(travel_array, d.travel_array);
  loadById(war_array, d.war_array);

  logUnknownIds(skill_array, "skill_array", [](const MasterManager& m, int32_t id) { return m.getSkill(id); });
  logUnknownIds(talent_array, "talent_array", [](const MasterManager& m, int32_t id) { return m.getTalent(id); });
  logUnknownIds(artifact_array, "artifact_array",
                [](const MasterManager& m, int32_t id) { return m.getArtifact(id); });
  logUnknownIds(ancient_weapon_array, "ancient_weapon_array",
                [](const MasterManager& m, int32_t id) { return m.getAncientWeapon(id); });
  logUnknownIds(ancient_cloth_array, "ancient_cloth_array",
                [](const MasterManager& m, int32_t id) { return m.getAncientCloth(id); });
}

}  // namespace qy
