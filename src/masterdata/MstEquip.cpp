/*
 * Binds the JSON keys of each equipment record to its members and compiles the loading code for
 * those records. For each element of a file, readInto builds a fresh record through readRecord,
 * which walks the span returned by fields() in row order, and files the record under its id only
 * if the reader holds no fault. The tables are constant and shared by all reads.
 */
#include "masterdata/MstEquip.h"

#include "masterdata/MstFields.h"

namespace qy {

std::span<const Field<MstEquipDrop>> MstEquipDrop::fields() {
  using R = MstEquipDrop;
  // Static because the returned span only points at the rows; a plain local array would be gone
  // once the caller walks it. group_quality_pool has no row, so readFields leaves it at its
  // initializer, whose weights add up to 10000.
  static const Field<R> table[] = {
      field("id", &R::id),
      field("equip_type", &R::equip_type),
      field("quality_pool", &R::quality_pool),
  };
  return table;
}

std::span<const Field<MstEquipBase>> MstEquipBase::fields() {
  using R = MstEquipBase;
  // The member's type picks the overload of field(): the int32_t members are read as int, the
  // three IdValuePair vectors as weighted pairs. Pairs are appended, which is sound because every
  // element starts from a new record with empty lists.
  static const Field<R> table[] = {
      field("id", &R::id),
      field("level", &R::level),
      field("quality", &R::quality),
      field("sell_coin", &R::sell_coin),
      field("word_count_array", &R::word_count_array),
      field("word_type_array", &R::word_type_array),
      field("advance_word_array", &R::advance_word_array),
  };
  return table;
}

std::span<const Field<MstEquipFirstName>> MstEquipFirstName::fields() {
  using R = MstEquipFirstName;
  static const Field<R> table[] = {
      field("id", &R::id),
      field("quality", &R::quality),
      field("first_name", &R::first_name),
  };
  return table;
}

std::span<const Field<MstEquipModel>> MstEquipModel::fields() {
  using R = MstEquipModel;
  static const Field<R> table[] = {
      field("id", &R::id),
      field("equip_type", &R::equip_type),
      field("equip_name", &R::equip_name),
      field("equip_path", &R::equip_path),
  };
  return table;
}

std::span<const Field<MstEquipWord>> MstEquipWord::fields() {
  using R = MstEquipWord;
  static const Field<R> table[] = {
      field("id", &R::id),
      field("property_id", &R::property_id),
      field("property_type", &R::property_type),
  };
  return table;
}

std::span<const Field<MstEquipProperty>> MstEquipProperty::fields() {
  using R = MstEquipProperty;
  // The six members are all int32_t, so a row that pairs a key with the wrong one still compiles;
  // keep each low and high value on its own key.
  static const Field<R> table[] = {
      field("id", &R::id),
      field("word_id", &R::word_id),
      field("level", &R::level),
      field("property_value1", &R::property_value1),
      field("property_value2", &R::property_value2),
      field("group_rate_value1", &R::group_rate_value1),
      field("group_rate_value2", &R::group_rate_value2),
  };
  return table;
}

std::span<const Field<MstEquipUpgrade>> MstEquipUpgrade::fields() {
  using R = MstEquipUpgrade;
  // File order matters for these bands: getEquipUpgrade takes the first match, so with bands 1 to
  // 10 and 10 to 20, level 10 gets whichever stands first.
  static const Field<R> table[] = {
      field("id", &R::id),
      field("min_level", &R::min_level),
      field("max_level", &R::max_level),
      field("level_range", &R::level_range),
      field("cost_item_id", &R::cost_item_id),
      field("base_cost", &R::base_cost),
      field("add_cost", &R::add_cost),
      field("base_total_cost", &R::base_total_cost),
  };
  return table;
}

std::span<const Field<MstAncientGear>> MstAncientGear::fields() {
  using R = MstAncientGear;
  static const Field<R> table[] = {
      field("id", &R::id),
      field("name", &R::name),
      field("quality", &R::quality),
      field("wear_rate", &R::wear_rate),
      field("wear_level_rate", &R::wear_level_rate),
      field("normal_rate", &R::normal_rate),
      field("normal_level_rate", &R::normal_level_rate),
  };
  return table;
}

std::span<const Field<MstChipUpgrade>> MstChipUpgrade::fields() {
  using R = MstChipUpgrade;
  // The id is the target level, so a repeated level is refused as a repeated id.
  static const Field<R> table[] = {
      field("id", &R::id),
      field("need_chip_count", &R::need_chip_count),
  };
  return table;
}

// Reading and filing each record of this file are compiled here, beside its table of fields.
template std::string readInto<MstEquipDrop>(MasterTable<MstEquipDrop>& table, JsonFieldReader& in, std::size_t count);
template std::string readInto<MstEquipBase>(MasterTable<MstEquipBase>& table, JsonFieldReader& in, std::size_t count);
template std::string readInto<MstEquipFirstName>(MasterTable<MstEquipFirstName>& table, JsonFieldReader& in, std::size_t count);
template std::string readInto<MstEquipModel>(MasterTable<MstEquipModel>& table, JsonFieldReader& in, std::size_t count);
template std::string readInto<MstEquipWord>(MasterTable<MstEquipWord>& table, JsonFieldReader& in, std::size_t count);
template std::string readInto<MstEquipProperty>(MasterTable<MstEquipProperty>& table, JsonFieldReader& in, std::size_t count);
template std::string readInto<MstEquipUpgrade>(MasterTable<MstEquipUpgrade>& table, JsonFieldReader& in, std::size_t count);
// Serves both ancient weapons and ancient cloths, which are aliases of this one type;
// instantiating an alias as well would be a duplicate definition.
template std::string readInto<MstAncientGear>(MasterTable<MstAncientGear>& table, JsonFieldReader& in, std::size_t count);
template std::string readInto<MstChipUpgrade>(MasterTable<MstChipUpgrade>& table, JsonFieldReader& in, std::size_t count);

}  // namespace qy
