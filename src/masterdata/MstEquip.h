#pragma once
// Master records of random equipment (drop configurations, the base table by level and
// quality, name parts, models, affix words and their ranges, upgrade cost bands), of the two
// ancient gear lines and of the chip table shared by skills, artifacts and ancient gear.
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "core/IdValuePair.h"
#include "masterdata/MstDecl.h"

namespace qy {

struct MstEquipDrop {
  int32_t id = 0;
  std::vector<int32_t> equip_type;
  std::vector<IdValuePair> quality_pool;  // (quality, weight)
  // Not in the file: the same pool in every record.
  std::vector<IdValuePair> group_quality_pool = {{1, 3000}, {2, 3000}, {3, 2000}, {4, 1500}, {5, 500}};
  static std::span<const Field<MstEquipDrop>> fields();
};

struct MstEquipBase {
  int32_t id = 0;
  int32_t level = 0;
  int32_t quality = 0;
  int32_t sell_coin = 0;
  std::vector<IdValuePair> word_count_array;    // (number of extra affixes, weight)
  std::vector<IdValuePair> word_type_array;     // (affix word id, weight)
  std::vector<IdValuePair> advance_word_array;  // (affix word id, weight)
  static std::span<const Field<MstEquipBase>> fields();
};

struct MstEquipFirstName {
  int32_t id = 0;
  int32_t quality = 0;
  std::string first_name;
  static std::span<const Field<MstEquipFirstName>> fields();
};

struct MstEquipModel {
  int32_t id = 0;
  int32_t equip_type = 0;
  std::string equip_name;
  std::string equip_path;
  static std::span<const Field<MstEquipModel>> fields();
};

struct MstEquipWord {
  int32_t id = 0;
  int32_t property_id = 0;
  int32_t property_type = 0;
  static std::span<const Field<MstEquipWord>> fields();
};

struct MstEquipProperty {
  int32_t id = 0;
  int32_t word_id = 0;
  int32_t level = 0;
  int32_t property_value1 = 0, property_value2 = 0;      // value roll, low and high
  int32_t group_rate_value1 = 0, group_rate_value2 = 0;  // group roll, low and high
  static std::span<const Field<MstEquipProperty>> fields();
};

struct MstEquipUpgrade {
  int32_t id = 0;
  int32_t min_level = 0, max_level = 0;
  int32_t level_range = 0;
  int32_t cost_item_id = 0;
  int32_t base_cost = 0, add_cost = 0;
  int32_t base_total_cost = 0;  // cost of all levels below the band
  static std::span<const Field<MstEquipUpgrade>> fields();
};

// Ancient weapons and ancient cloths share one form; the id is also the item id of the chips.
struct MstAncientGear {
  int32_t id = 0;
  std::string name;
  int32_t quality = 0;
  int32_t wear_rate = 0, wear_level_rate = 0;      // while worn: base and per level
  int32_t normal_rate = 0, normal_level_rate = 0;  // while owned: base and per level
  static std::span<const Field<MstAncientGear>> fields();
};
using MstAncientWeapon = MstAncientGear;
using MstAncientCloth = MstAncientGear;

struct MstChipUpgrade {
  int32_t id = 0;  // target level
  int32_t need_chip_count = 0;
  static std::span<const Field<MstChipUpgrade>> fields();
};

}  // namespace qy
