/*
 * Binds the JSON keys of the permanent-upgrade and timed-activity master records to the members of
 * their structs. A record's fields() hands out a table that pairs a key with a pointer to member,
 * and the readInto instantiations at the end compile the code that takes a record from a
 * JsonFieldReader and files it in its container. MstRoleProperty is the one record with a reading
 * function of its own, because its fourteen price and value keys end up in two maps. The tables
 * are constant once built, so a call to fields() changes no shared data.
 */
#include "masterdata/MstGrowth.h"

#include "masterdata/MstFields.h"

namespace qy {

// The table is a static local, built once when fields() is first called; later calls return a view
// of that same table. The other records follow the same pattern.
std::span<const Field<MstTalent>> MstTalent::fields() {
  using R = MstTalent;
  // Static storage keeps the returned span valid after the call; with a plain local array the
  // caller would hold a view of dead memory. The length is taken from the initializer, so binding
  // a new member takes one more row and no count to update.
  static const Field<R> table[] = {
      field("id", &R::id),
      field("name", &R::name),
      field("group", &R::group),
      field("floor", &R::floor),
      field("pos", &R::pos),
      field("need_point", &R::need_point),
      field("level_limit", &R::level_limit),
      field("desc", &R::desc),
      field("type", &R::type),
      field("property", &R::property),
  };
  // The array converts to a span that carries its own length, ten rows here.
  return table;
}

std::span<const Field<MstRoleTalent>> MstRoleTalent::fields() {
  using R = MstRoleTalent;
  // The three weights are flat keys, each bound to its own member, not an array under one key; a
  // fourth weight would need both a new member and a new row.
  static const Field<R> table[] = {
      field("id", &R::id),
      field("name", &R::name),
      field("quality", &R::quality),
      field("weight1", &R::weight1),
      field("weight2", &R::weight2),
      field("weight3", &R::weight3),
      field("desc", &R::desc),
      field("type", &R::type),
      field("property", &R::property),
  };
  return table;
}

std::span<const Field<MstSpiritTalent>> MstSpiritTalent::fields() {
  using R = MstSpiritTalent;
  // Here type goes with a plain int32_t value, whereas the two records above fill an MstProperty
  // from their property key.
  static const Field<R> table[] = {
      field("id", &R::id),
      field("name", &R::name),
      field("path", &R::path),
      field("level_limit", &R::level_limit),
      field("desc", &R::desc),
      field("type", &R::type),
      field("value", &R::value),
  };
  return table;
}

std::span<const Field<MstSpiritTalentPoint>> MstSpiritTalentPoint::fields() {
  using R = MstSpiritTalentPoint;
  // The cost_coin key recurs with different member types: BigInteger here, int64_t in
  // MstSkillUpgrade, int32_t in MstRoleForm. A price that fits one record may therefore not fit
  // another.
  static const Field<R> table[] = {
      field("id", &R::id),
      field("cost_coin", &R::cost_coin),
  };
  return table;
}

std::span<const Field<MstSkill>> MstSkill::fields() {
  using R = MstSkill;
  // The string is what has to match the data. Key and member name agree in this table, but they
  // need not: the reward key of MstSign fills rewardArray.
  static const Field<R> table[] = {
      field("id", &R::id),
      field("name", &R::name),
      field("skill_desc", &R::skill_desc),
      field("group", &R::group),
      field("quality", &R::quality),
      field("normal_rate", &R::normal_rate),
      field("normal_level_rate", &R::normal_level_rate),
      field("cd", &R::cd),
      field("skill_param_1", &R::skill_param_1),
      field("skill_param_2", &R::skill_param_2),
      field("skill_param_3", &R::skill_param_3),
  };
  return table;
}

std::span<const Field<MstSkillUpgrade>> MstSkillUpgrade::fields() {
  using R = MstSkillUpgrade;
  // cost_coin is 64-bit, while cost_item and the three points are 32-bit and must stay within
  // 2,147,483,647.
  static const Field<R> table[] = {
      field("id", &R::id),
      field("cost_coin", &R::cost_coin),
      field("cost_item", &R::cost_item),
      field("health_point", &R::health_point),
      field("attack_point", &R::attack_point),
      field("armor_point", &R::armor_point),
  };
  return table;
}

std::span<const Field<MstSkillStar>> MstSkillStar::fields() {
  using R = MstSkillStar;
  // cost_item_count has no item id beside it, so the record tells how many items a star costs but
  // not which item.
  static const Field<R> table[] = {
      field("id", &R::id),
      field("cost_item_count", &R::cost_item_count),
      field("attack_rate", &R::attack_rate),
      field("attack_speed", &R::attack_speed),
      field("attack_count", &R::attack_count),
  };
  return table;
}

std::span<const Field<MstArtifact>> MstArtifact::fields() {
  using R = MstArtifact;
  // property_id and value are two plain integers under keys of their own, whereas MstTalent takes
  // a whole MstProperty from one key.
  static const Field<R> table[] = {
      field("id", &R::id),
      field("name", &R::name),
      field("quality", &R::quality),
      field("desc", &R::desc),
      field("type", &R::type),
      field("property_id", &R::property_id),
      field("value", &R::value),
  };
  return table;
}

std::span<const Field<MstArtifactGold>> MstArtifactGold::fields() {
  using R = MstArtifactGold;
  // Shares the type, property_id and value keys with MstArtifact, but has no name or quality and
  // adds a weight.
  static const Field<R> table[] = {
      field("id", &R::id),
      field("desc", &R::desc),
      field("type", &R::type),
      field("property_id", &R::property_id),
      field("value", &R::value),
      field("weight", &R::weight),
  };
  return table;
}

std::span<const Field<MstSwordStar>> MstSwordStar::fields() {
  using R = MstSwordStar;
  // The rows mix pointers to int32_t members (the id and the item cost) with pointers to int64_t
  // ones (the coin cost and the seven stats). One array can hold them because Field<R> names only
  // the record type, not the member type.
  static const Field<R> table[] = {
      field("id", &R::id),
      field("cost_coin", &R::cost_coin),
      field("cost_item_id", &R::cost_item_id),
      field("cost_item_count", &R::cost_item_count),
      field("health_point", &R::health_point),
      field("attack_point", &R::attack_point),
      field("armor_point", &R::armor_point),
      field("sword_speed", &R::sword_speed),
      field("sword_attack_rate", &R::sword_attack_rate),
      field("sword_attack_count", &R::sword_attack_count),
      field("sword_count", &R::sword_count),
  };
  return table;
}

std::span<const Field<MstSwordAdvance>> MstSwordAdvance::fields() {
  using R = MstSwordAdvance;
  // cost_item_count stands alone here, whereas MstSwordStar names its item in cost_item_id.
  static const Field<R> table[] = {
      field("id", &R::id),
      field("need_sword_level", &R::need_sword_level),
      field("cost_coin", &R::cost_coin),
      field("cost_item_count", &R::cost_item_count),
      field("property", &R::property),
  };
  return table;
}

std::span<const Field<MstRoleStar>> MstRoleStar::fields() {
  using R = MstRoleStar;
  // Same shape as MstSwordAdvance, except that the threshold key is need_level instead of
  // need_sword_level.
  static const Field<R> table[] = {
      field("id", &R::id),
      field("need_level", &R::need_level),
      field("cost_coin", &R::cost_coin),
      field("cost_item_count", &R::cost_item_count),
      field("property", &R::property),
  };
  return table;
}

std::span<const Field<MstRoleForm>> MstRoleForm::fields() {
  using R = MstRoleForm;
  // The three property keys fill three separate members, so a form holds at most three properties.
  // cost_coin is 32-bit here, so a price above 2,147,483,647 does not fit.
  static const Field<R> table[] = {
      field("id", &R::id),
      field("name", &R::name),
      field("need_level", &R::need_level),
      field("path", &R::path),
      field("cost_coin", &R::cost_coin),
      field("cost_item", &R::cost_item),
      field("property1", &R::property1),
      field("property2", &R::property2),
      field("property3", &R::property3),
  };
  return table;
}

namespace {

// Role property number -> (price key, value key).
constexpr std::string_view kRolePropertyKeys[][2] = {
    {"attack_cost_coin", "attack_point"},
    {"health_cost_coin", "health_point"},
    {"attack_speed_cost_coin", "attack_speed"},
    {"critical_rate_cost_coin", "critical_rate"},
    {"critical_damage_cost_coin", "critical_damage"},
    {"double_skill_cost_coin", "double_skill"},
    {"three_skill_cost_coin", "three_skill"},
};

// Every key is required; a property gets an entry only where its key holds a floating-point
// value (a whole number leaves the property without a price or value at this level).
void readRoleProperties(MstRoleProperty& record, JsonFieldReader& in) {
  // The number is the row's place in kRolePropertyKeys counted from 1, so the row order carries
  // meaning: a row inserted in the middle would renumber those after it. health_cost_coin stands
  // in the second row, so its price goes to coinArray[2] and health_point goes to valueArray[2].
  int32_t number = 1;
  for (const auto& keys : kRolePropertyKeys) {
    for (int k = 0; k < 2; ++k) {
      // The key is fetched as optional so that its absence can be told apart from a whole number:
      // the first is a failure, the second just leaves no entry.
      JsonValue v = in.optional(keys[k]);
      if (!v.present()) in.fail(keys[k], "expected big-float, key missing");
      // Price and value are tested separately, so one map can hold a number that the other lacks:
      // attack_cost_coin 1500.5 with attack_point 20 adds coinArray[1] and nothing to valueArray.
      // Look numbers up with find(), because operator[] on the map would insert a default entry
      // and hide the gap. emplace() keeps an entry that already exists, so the maps have to start
      // empty.
      if (v.isDouble()) (k == 0 ? record.coinArray : record.valueArray).emplace(number, v.readBigFloat());
    }
    // Raised once per row, outside the inner loop, so that both keys of a pair share one number.
    ++number;
  }
}

}  // namespace

std::span<const Field<MstRoleProperty>> MstRoleProperty::fields() {
  using R = MstRoleProperty;
  // The text given to custom() describes the keys and is not itself a key: readRoleProperties
  // looks them up from kRolePropertyKeys. A pair added there is read without a new row here.
  static const Field<R> table[] = {
      field("id", &R::id),
      custom<R>("attack_cost_coin, attack_point, ... three_skill_cost_coin, three_skill", readRoleProperties),
  };
  return table;
}

std::span<const Field<MstPractice>> MstPractice::fields() {
  using R = MstPractice;
  // exp and total_exp come from two independent keys; no running sum is made here, so the data has
  // to supply both.
  static const Field<R> table[] = {
      field("id", &R::id),
      field("group", &R::group),
      field("level", &R::level),
      field("exp", &R::exp),
      field("total_exp", &R::total_exp),
      field("auto_cost_coin", &R::auto_cost_coin),
  };
  return table;
}

std::span<const Field<MstMountain>> MstMountain::fields() {
  using R = MstMountain;
  // health is an int32_t while the coin and experience amounts are BigInteger, so health is held
  // to the 32-bit range.
  static const Field<R> table[] = {
      field("id", &R::id),
      field("group", &R::group),
      field("level", &R::level),
      field("name", &R::name),
      field("monster_name", &R::monster_name),
      field("health", &R::health),
      field("auto_cost_coin", &R::auto_cost_coin),
      field("reward_coin", &R::reward_coin),
      field("reward_exp", &R::reward_exp),
  };
  return table;
}

std::span<const Field<MstTravel>> MstTravel::fields() {
  using R = MstTravel;
  // The reward is spread over plain keys of the record itself, not given as a DropConfigElement
  // list as in MstOnlineReward.
  static const Field<R> table[] = {
      field("id", &R::id),
      field("cost_coin", &R::cost_coin),
      field("time", &R::time),
      field("name", &R::name),
      field("reward_id", &R::reward_id),
      field("reward_count", &R::reward_count),
      field("reward_exp", &R::reward_exp),
  };
  return table;
}

std::span<const Field<MstWar>> MstWar::fields() {
  using R = MstWar;
  // Uses the same cost and reward keys as MstTravel, with the same member types; limit_count and
  // cd take the place of time.
  static const Field<R> table[] = {
      field("id", &R::id),
      field("name", &R::name),
      field("limit_count", &R::limit_count),
      field("cd", &R::cd),
      field("cost_coin", &R::cost_coin),
      field("reward_id", &R::reward_id),
      field("reward_count", &R::reward_count),
      field("reward_exp", &R::reward_exp),
  };
  return table;
}

std::span<const Field<MstMedicine>> MstMedicine::fields() {
  using R = MstMedicine;
  // cost_coin is an int32_t here, not the BigInteger of MstTravel and MstWar, although reward_exp
  // is a BigInteger in all three.
  static const Field<R> table[] = {
      field("id", &R::id),
      field("name", &R::name),
      field("cost_coin", &R::cost_coin),
      field("cost_item", &R::cost_item),
      field("reward_exp", &R::reward_exp),
  };
  return table;
}

std::span<const Field<MstMedicineBox>> MstMedicineBox::fields() {
  using R = MstMedicineBox;
  static const Field<R> table[] = {
      field("id", &R::id),
      field("type", &R::type),
      field("min", &R::min),
      field("max", &R::max),
      field("weight", &R::weight),
  };
  return table;
}

// Reading and filing each record of this file are compiled here, beside its table of fields.
template std::string readInto<MstTalent>(MasterTable<MstTalent>& table, JsonFieldReader& in, std::size_t count);
// An explicit instantiation makes the compiler generate the template's code at this point, for
// exactly the record type and container named.
template std::string readInto<MstRoleTalent>(MasterTable<MstRoleTalent>& table, JsonFieldReader& in, std::size_t count);
template std::string readInto<MstSpiritTalent>(MasterTable<MstSpiritTalent>& table, JsonFieldReader& in, std::size_t count);
template std::string readInto<MstSpiritTalentPoint>(MasterTable<MstSpiritTalentPoint>& table, JsonFieldReader& in, std::size_t count);
template std::string readInto<MstSkill>(MasterTable<MstSkill>& table, JsonFieldReader& in, std::size_t count);
template std::string readInto<MstSkillUpgrade>(MasterTable<MstSkillUpgrade>& table, JsonFieldReader& in, std::size_t count);
template std::string readInto<MstSkillStar>(MasterTable<MstSkillStar>& table, JsonFieldReader& in, std::size_t count);
template std::string readInto<MstArtifact>(MasterTable<MstArtifact>& table, JsonFieldReader& in, std::size_t count);
template std::string readInto<MstArtifactGold>(MasterTable<MstArtifactGold>& table, JsonFieldReader& in, std::size_t count);
template std::string readInto<MstSwordStar>(MasterTable<MstSwordStar>& table, JsonFieldReader& in, std::size_t count);
template std::string readInto<MstSwordAdvance>(MasterTable<MstSwordAdvance>& table, JsonFieldReader& in, std::size_t count);
template std::string readInto<MstRoleStar>(MasterTable<MstRoleStar>& table, JsonFieldReader& in, std::size_t count);
template std::string readInto<MstRoleForm>(MasterTable<MstRoleForm>& table, JsonFieldReader& in, std::size_t count);
template std::string readInto<MstRoleProperty>(MasterTable<MstRoleProperty>& table, JsonFieldReader& in, std::size_t count);
// Practice and mountain records are filed in a std::vector, not a MasterTable. The container is
// part of the signature, so changing it here means changing the list the caller passes as well.
template std::string readInto<MstPractice>(std::vector<MstPractice>& list, JsonFieldReader& in, std::size_t count);
template std::string readInto<MstMountain>(std::vector<MstMountain>& list, JsonFieldReader& in, std::size_t count);
template std::string readInto<MstTravel>(MasterTable<MstTravel>& table, JsonFieldReader& in, std::size_t count);
template std::string readInto<MstWar>(MasterTable<MstWar>& table, JsonFieldReader& in, std::size_t count);
template std::string readInto<MstMedicine>(MasterTable<MstMedicine>& table, JsonFieldReader& in, std::size_t count);
template std::string readInto<MstMedicineBox>(MasterTable<MstMedicineBox>& table, JsonFieldReader& in, std::size_t count);

}  // namespace qy
