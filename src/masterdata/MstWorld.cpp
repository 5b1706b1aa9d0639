/*
 * Binds the JSON keys of the interface, item, level, map, monster, challenge, tower and equipment
 * records to their struct members. A fields() table names the helper that reads each key: field()
 * for plain members, bigFloat() or randomGroup() where the value needs other handling, and
 * custom() for the item parameter, whose form depends on the item type. Row order matters in
 * MstItem, where param relies on type, and in MstChallenge, where two rows fill one list. UIConfig
 * is compiled as a single-record read, the others as reads into a MasterTable.
 */
#include "masterdata/MstWorld.h"

#include "masterdata/MstFields.h"

namespace qy {

std::span<const Field<UIConfig>> UIConfig::fields() {
  using R = UIConfig;
  // There is no id row, unlike the other tables here; name is an ordinary string member.
  static const Field<R> table[] = {
      field("name", &R::name),
      field("layer", &R::layer),
      field("view", &R::view),
      field("prefab_path", &R::prefab_path),
  };
  return table;
}

namespace {

// `param` is required on every item; only types 1, 4 and 5 give it a meaning.
void readItemParam(MstItem& item, JsonFieldReader& in) {
  // The form of param is chosen by item.type, so type must already have been read into the record
  // when this runs.
  switch (item.type) {
    case 1: {
      // Type 1 holds an object with one number: a param of {"value": 50} sets paramValue.value to
      // 50 and leaves rewardArray alone.
      JsonFieldReader r = in.sub(in.readObject("param"), "param");
      item.paramValue.value = r.readInt("value");
      break;
    }
    // Types 4 and 5 fill the same rewardArray but expect different data: a plain reward list here,
    // groups to pick from in the next case. Code that uses the list later cannot tell from it
    // which form it came from.
    case 4: mstread::rewardList(in, "param", item.rewardArray); break;
    case 5: mstread::randomGroup(in, "param", item.rewardArray); break;
    // For other types the key is still read, so that its absence is noticed, but the value is
    // dropped. A new type that needs its param must get a case of its own, or its data is silently
    // ignored.
    default: in.readAny("param"); break;
  }
}

}  // namespace

std::span<const Field<MstItem>> MstItem::fields() {
  using R = MstItem;
  // Keep the param row below the type row: readItemParam switches on item.type, and if it ran
  // first it would pick the case from a value not yet read.
  static const Field<R> table[] = {
      field("id", &R::id),
      field("name", &R::name),
      field("desc", &R::desc),
      field("quality", &R::quality),
      field("type", &R::type),
      field("sell_price", &R::sell_price),
      field("max_stack_size", &R::max_stack_size),
      field("bag_type", &R::bag_type),
      field("path", &R::path),
      custom<R>("param", readItemParam),
  };
  return table;
}

std::span<const Field<MstLevel>> MstLevel::fields() {
  using R = MstLevel;
  // need_exp goes through bigFloat() while the three stats go through field(). The helper is
  // chosen key by key, so it has to be kept when a row is moved or copied.
  static const Field<R> table[] = {
      field("id", &R::id),
      field("name", &R::name),
      field("group", &R::group),
      bigFloat("need_exp", &R::need_exp),
      field("health_point", &R::health_point),
      field("attack_point", &R::attack_point),
      field("armor_point", &R::armor_point),
  };
  return table;
}

std::span<const Field<MstLevelName>> MstLevelName::fields() {
  using R = MstLevelName;
  static const Field<R> table[] = {
      field("id", &R::id),
      field("name", &R::name),
  };
  return table;
}

std::span<const Field<MstMap>> MstMap::fields() {
  using R = MstMap;
  // The experience, coin, health, attack and armor amounts, ten keys in all, use bigFloat(); the
  // remaining stats use field(). MstChallenge, MstTower and MstEquipLevel read health_point,
  // attack_point and armor_point with field(), so those rows cannot simply be copied across.
  // base_health_point and health_point are separate keys with separate members, and so are the
  // attack and armor pairs.
  static const Field<R> table[] = {
      field("id", &R::id),
      field("map_name", &R::map_name),
      field("total_level", &R::total_level),
      field("level_range", &R::level_range),
      bigFloat("base_exp", &R::base_exp),
      bigFloat("add_exp", &R::add_exp),
      bigFloat("base_coin", &R::base_coin),
      bigFloat("add_coin", &R::add_coin),
      field("base_skill_item", &R::base_skill_item),
      field("add_skill_item", &R::add_skill_item),
      field("reward_desc", &R::reward_desc),
      bigFloat("base_health_point", &R::base_health_point),
      bigFloat("health_point", &R::health_point),
      bigFloat("base_attack_point", &R::base_attack_point),
      bigFloat("attack_point", &R::attack_point),
      bigFloat("base_armor_point", &R::base_armor_point),
      bigFloat("armor_point", &R::armor_point),
      field("boss_health_rate", &R::boss_health_rate),
      field("boss_attack_rate", &R::boss_attack_rate),
      field("attack_interval", &R::attack_interval),
      field("attack_speed", &R::attack_speed),
      field("vampire_point", &R::vampire_point),
      field("dodge_point", &R::dodge_point),
      field("critical_rate", &R::critical_rate),
      field("critical_damage", &R::critical_damage),
      field("heal_rate", &R::heal_rate),
      randomGroup("random_reward_array", &R::rewardArray),
  };
  return table;
}

std::span<const Field<MstMonsterRecord>> MstMonsterRecord::fields() {
  using R = MstMonsterRecord;
  // id and monster_id are separate keys, as are monster_desc and desc; swapping either pair would
  // still compile if the member types agree, and would load the wrong data.
  static const Field<R> table[] = {
      field("id", &R::id),
      field("monster_id", &R::monster_id),
      field("level", &R::level),
      field("need_count", &R::need_count),
      field("monster_name", &R::monster_name),
      field("monster_desc", &R::monster_desc),
      field("desc", &R::desc),
      field("type", &R::type),
  };
  return table;
}

std::span<const Field<MstChallenge>> MstChallenge::fields() {
  using R = MstChallenge;
  // rewardArray appears in two rows on purpose, so both have to add to the list and not replace
  // it. With a group of two rewards and three fixed ones the list ends with five, the group at
  // indexes 0 and 1. Swapping the rows would change those positions.
  static const Field<R> table[] = {
      field("id", &R::id),
      field("challenge_id", &R::challenge_id),
      field("level", &R::level),
      field("name", &R::name),
      field("path", &R::path),
      field("need_map_level", &R::need_map_level),
      field("limit_count", &R::limit_count),
      field("reward_desc", &R::reward_desc),
      field("monster_id", &R::monster_id),
      field("health_point", &R::health_point),
      field("attack_point", &R::attack_point),
      field("armor_point", &R::armor_point),
      field("attack_interval", &R::attack_interval),
      field("attack_speed", &R::attack_speed),
      field("vampire_point", &R::vampire_point),
      field("dodge_point", &R::dodge_point),
      field("critical_rate", &R::critical_rate),
      field("critical_damage", &R::critical_damage),
      field("heal_rate", &R::heal_rate),
      // the group first, then the fixed rewards, into the one list
      randomGroup("random_reward_array", &R::rewardArray),
      field("reward_array", &R::rewardArray),
  };
  return table;
}

std::span<const Field<MstTower>> MstTower::fields() {
  using R = MstTower;
  // The combat stats use the same keys as MstChallenge, from health_point to heal_rate, but the
  // rewards are only the fixed reward_array, with no random group.
  static const Field<R> table[] = {
      field("id", &R::id),
      field("fire_coin", &R::fire_coin),
      field("health_point", &R::health_point),
      field("attack_point", &R::attack_point),
      field("armor_point", &R::armor_point),
      field("attack_interval", &R::attack_interval),
      field("attack_speed", &R::attack_speed),
      field("vampire_point", &R::vampire_point),
      field("dodge_point", &R::dodge_point),
      field("critical_rate", &R::critical_rate),
      field("critical_damage", &R::critical_damage),
      field("heal_rate", &R::heal_rate),
      field("reward_array", &R::rewardArray),
  };
  return table;
}

std::span<const Field<MstEquipLevel>> MstEquipLevel::fields() {
  using R = MstEquipLevel;
  // The same run of combat stats again, with need_max_map_id in front and no reward list. A stat
  // added to one of these three tables is not picked up by the other two.
  static const Field<R> table[] = {
      field("id", &R::id),
      field("need_max_map_id", &R::need_max_map_id),
      field("health_point", &R::health_point),
      field("attack_point", &R::attack_point),
      field("armor_point", &R::armor_point),
      field("attack_interval", &R::attack_interval),
      field("attack_speed", &R::attack_speed),
      field("vampire_point", &R::vampire_point),
      field("dodge_point", &R::dodge_point),
      field("critical_rate", &R::critical_rate),
      field("critical_damage", &R::critical_damage),
      field("heal_rate", &R::heal_rate),
  };
  return table;
}

std::span<const Field<MstParam>> MstParam::fields() {
  using R = MstParam;
  // Even a record with two keys goes through a table, so it is read by the same template as the
  // large ones.
  static const Field<R> table[] = {
      field("id", &R::id),
      field("first_reward", &R::first_reward),
  };
  return table;
}

// Reading and filing each record of this file are compiled here, beside its table of fields.
template UIConfig readRecord<UIConfig>(JsonFieldReader& in);
// From here on the records are read into a MasterTable passed by reference, whereas the UIConfig
// line above instantiates readRecord, which returns one record by value and leaves storing it to
// the caller.
template std::string readInto<MstItem>(MasterTable<MstItem>& table, JsonFieldReader& in, std::size_t count);
template std::string readInto<MstLevel>(MasterTable<MstLevel>& table, JsonFieldReader& in, std::size_t count);
template std::string readInto<MstLevelName>(MasterTable<MstLevelName>& table, JsonFieldReader& in, std::size_t count);
template std::string readInto<MstMap>(MasterTable<MstMap>& table, JsonFieldReader& in, std::size_t count);
template std::string readInto<MstMonsterRecord>(MasterTable<MstMonsterRecord>& table, JsonFieldReader& in, std::size_t count);
template std::string readInto<MstChallenge>(MasterTable<MstChallenge>& table, JsonFieldReader& in, std::size_t count);
template std::string readInto<MstTower>(MasterTable<MstTower>& table, JsonFieldReader& in, std::size_t count);
template std::string readInto<MstEquipLevel>(MasterTable<MstEquipLevel>& table, JsonFieldReader& in, std::size_t count);
template std::string readInto<MstParam>(MasterTable<MstParam>& table, JsonFieldReader& in, std::size_t count);

}  // namespace qy
