#pragma once
// Master records of the permanent upgrade lines (talents, fortunes, spirit talents, skills,
// artifacts, the flying sword, role stars, forms and properties) and of the timed activities
// (practice, mountains, travel, battles for territory, alchemy and the medicine box).
#include <cstdint>
#include <map>
#include <span>
#include <string>
#include <vector>

#include "core/Property.h"
#include "engine/BigInteger.h"
#include "masterdata/MstDecl.h"

namespace qy {

// ---- talents and fortunes ----

struct MstTalent {
  int32_t id = 0;
  std::string name;
  int32_t group = 0;       // talent tree
  int32_t floor = 0;       // row in the tree
  int32_t pos = 0;         // place in the row
  int32_t need_point = 0;  // points learned in the group before this floor opens
  int32_t level_limit = 0;
  std::string desc;
  int32_t type = 0;
  MstProperty property;
  static std::span<const Field<MstTalent>> fields();
};

struct MstRoleTalent {
  int32_t id = 0;
  std::string name;
  int32_t quality = 0;
  int32_t weight1 = 0, weight2 = 0, weight3 = 0;  // the fortune roll uses weight1
  std::string desc;
  int32_t type = 0;
  MstProperty property;
  static std::span<const Field<MstRoleTalent>> fields();
};

struct MstSpiritTalent {
  int32_t id = 0;
  std::string name;
  std::string path;
  int32_t level_limit = 0;
  std::string desc;
  int32_t type = 0;
  int32_t value = 0;
  static std::span<const Field<MstSpiritTalent>> fields();
};

struct MstSpiritTalentPoint {
  int32_t id = 0;  // point number
  BigInteger cost_coin;
  static std::span<const Field<MstSpiritTalentPoint>> fields();
};

// ---- skills and artifacts ----

struct MstSkill {
  int32_t id = 0;  // also the item id of its chips
  std::string name;
  std::string skill_desc;
  int32_t group = 0;
  int32_t quality = 0;
  int32_t normal_rate = 0;
  int32_t normal_level_rate = 0;
  int32_t cd = 0;
  int32_t skill_param_1 = 0, skill_param_2 = 0, skill_param_3 = 0;
  static std::span<const Field<MstSkill>> fields();
};

struct MstSkillUpgrade {
  int32_t id = 0;
  int64_t cost_coin = 0;
  int32_t cost_item = 0;
  int32_t health_point = 0, attack_point = 0, armor_point = 0;
  static std::span<const Field<MstSkillUpgrade>> fields();
};

struct MstSkillStar {
  int32_t id = 0;
  int32_t cost_item_count = 0;
  int32_t attack_rate = 0, attack_speed = 0, attack_count = 0;
  static std::span<const Field<MstSkillStar>> fields();
};

struct MstArtifact {
  int32_t id = 0;  // also the item id of its chips
  std::string name;
  int32_t quality = 0;
  std::string desc;
  int32_t type = 0;
  int32_t property_id = 0;
  int32_t value = 0;
  static std::span<const Field<MstArtifact>> fields();
};

struct MstArtifactGold {
  int32_t id = 0;
  std::string desc;
  int32_t type = 0;
  int32_t property_id = 0;
  int32_t value = 0;
  int32_t weight = 0;
  static std::span<const Field<MstArtifactGold>> fields();
};

// ---- flying sword, role stars, forms and properties ----

struct MstSwordStar {
  int32_t id = 0;  // sword level
  int64_t cost_coin = 0;
  int32_t cost_item_id = 0;
  int32_t cost_item_count = 0;
  int64_t health_point = 0, attack_point = 0, armor_point = 0, sword_speed = 0, sword_attack_rate = 0,
          sword_attack_count = 0, sword_count = 0;
  static std::span<const Field<MstSwordStar>> fields();
};

struct MstSwordAdvance {
  int32_t id = 0;  // advancement tier
  int32_t need_sword_level = 0;
  int64_t cost_coin = 0;
  int32_t cost_item_count = 0;
  MstProperty property;
  static std::span<const Field<MstSwordAdvance>> fields();
};

struct MstRoleStar {
  int32_t id = 0;  // star level
  int32_t need_level = 0;
  int64_t cost_coin = 0;
  int32_t cost_item_count = 0;
  MstProperty property;
  static std::span<const Field<MstRoleStar>> fields();
};

struct MstRoleForm {
  int32_t id = 0;
  std::string name;
  int32_t need_level = 0;
  std::string path;
  int32_t cost_coin = 0;
  int32_t cost_item = 0;
  MstProperty property1, property2, property3;
  static std::span<const Field<MstRoleForm>> fields();
};

struct MstRoleProperty {
  int32_t id = 0;  // property level
  // Role property number 1..7 -> the coin price of the next level / the value at this level.
  // A number has an entry only when its key holds a floating-point value.
  std::map<int32_t, BigInteger> coinArray;
  std::map<int32_t, BigInteger> valueArray;
  static std::span<const Field<MstRoleProperty>> fields();
};

// ---- timed activities ----

struct MstPractice {
  int32_t id = 0;
  int32_t group = 0;
  int32_t level = 0;
  BigInteger exp;
  BigInteger total_exp;
  BigInteger auto_cost_coin;
  static std::span<const Field<MstPractice>> fields();
};

struct MstMountain {
  int32_t id = 0;
  int32_t group = 0;  // the mountain
  int32_t level = 0;  // difficulty
  std::string name;
  std::string monster_name;
  int32_t health = 0;
  BigInteger auto_cost_coin;
  BigInteger reward_coin;
  BigInteger reward_exp;
  static std::span<const Field<MstMountain>> fields();
};

struct MstTravel {
  int32_t id = 0;
  BigInteger cost_coin;
  int32_t time = 0;  // seconds
  std::string name;
  int32_t reward_id = 0;
  int32_t reward_count = 0;
  BigInteger reward_exp;
  static std::span<const Field<MstTravel>> fields();
};

struct MstWar {
  int32_t id = 0;
  std::string name;
  int32_t limit_count = 0;
  int32_t cd = 0;  // seconds
  BigInteger cost_coin;
  int32_t reward_id = 0;
  int32_t reward_count = 0;
  BigInteger reward_exp;
  static std::span<const Field<MstWar>> fields();
};

struct MstMedicine {
  int32_t id = 0;  // realm group
  std::string name;
  int32_t cost_coin = 0;
  int32_t cost_item = 0;
  BigInteger reward_exp;
  static std::span<const Field<MstMedicine>> fields();
};

struct MstMedicineBox {
  int32_t id = 0;
  int32_t type = 0;  // attribute
  int32_t min = 0;
  int32_t max = 0;
  int32_t weight = 0;
  static std::span<const Field<MstMedicineBox>> fields();
};

}  // namespace qy
