#pragma once
// Master records of the world the player moves through: the view table, items, player levels
// and realm names, maps, the bestiary, challenges, the tower, equipment trials and the one
// global parameter record. Field names are the JSON keys unless a comment says otherwise.
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "engine/BigInteger.h"
#include "masterdata/DropConfigElement.h"
#include "masterdata/MstDecl.h"

namespace qy {

// One view of "Config/GameUIConfig".
struct UIConfig {
  std::string name;         // view name, "UILobby"
  std::string layer;        // display layer, "NormalLayer"
  std::string view;         // view class to attach
  std::string prefab_path;  // template of the view's scene objects
  static std::span<const Field<UIConfig>> fields();
};

struct MstItemValue {
  int32_t value = 0;
};

struct MstItem {
  int32_t id = 0;
  std::string name;
  std::string desc;
  int32_t quality = 0;  // 1..7
  int32_t type = 0;     // 4 and 5 packets, 6 currency-like, 1 carries paramValue
  int32_t sell_price = 0;
  int32_t max_stack_size = 0;
  int32_t bag_type = 0;
  std::string path;  // icon
  // From `param`, whose form depends on `type`: 1 {value}, 4 a reward list, 5 a random group.
  MstItemValue paramValue;
  std::vector<DropConfigElement> rewardArray;
  static std::span<const Field<MstItem>> fields();
};

struct MstLevel {
  int32_t id = 0;  // the level
  std::string name;
  int32_t group = 0;  // realm group
  BigInteger need_exp;  // big-float
  int32_t health_point = 0;
  int32_t attack_point = 0;
  int32_t armor_point = 0;
  static std::span<const Field<MstLevel>> fields();
};

struct MstLevelName {
  int32_t id = 0;  // realm group
  std::string name;
  static std::span<const Field<MstLevelName>> fields();
};

struct MstMap {
  int32_t id = 0;
  std::string map_name;
  int32_t total_level = 0;  // levels of all earlier maps
  int32_t level_range = 0;
  BigInteger base_exp, add_exp;    // big-float
  BigInteger base_coin, add_coin;  // big-float
  int32_t base_skill_item = 0, add_skill_item = 0;
  std::string reward_desc;
  BigInteger base_health_point, health_point;  // big-float
  BigInteger base_attack_point, attack_point;  // big-float
  BigInteger base_armor_point, armor_point;    // big-float
  int32_t boss_health_rate = 0, boss_attack_rate = 0;
  int32_t attack_interval = 0, attack_speed = 0, vampire_point = 0, dodge_point = 0, critical_rate = 0,
          critical_damage = 0, heal_rate = 0;
  std::vector<DropConfigElement> rewardArray;  // one random group from random_reward_array
  static std::span<const Field<MstMap>> fields();
};

struct MstMonsterRecord {
  int32_t id = 0;
  int32_t monster_id = 0;
  int32_t level = 0;
  int32_t need_count = 0;
  std::string monster_name;
  std::string monster_desc;
  std::string desc;
  int32_t type = 0;
  static std::span<const Field<MstMonsterRecord>> fields();
};

struct MstChallenge {
  int32_t id = 0;
  int32_t challenge_id = 0;
  int32_t level = 0;
  std::string name, path;
  int32_t need_map_level = 0;
  int32_t limit_count = 0;
  std::string reward_desc;
  int32_t monster_id = 0;
  // the opponent
  int32_t health_point = 0, attack_point = 0, armor_point = 0, attack_interval = 0, attack_speed = 0,
          vampire_point = 0, dodge_point = 0, critical_rate = 0, critical_damage = 0, heal_rate = 0;
  // First the random group of random_reward_array, then the entries of reward_array.
  std::vector<DropConfigElement> rewardArray;
  static std::span<const Field<MstChallenge>> fields();
};

struct MstTower {
  int32_t id = 0;  // floor
  int32_t fire_coin = 0;  // tower coins per 300 seconds once reached
  // the opponent
  int32_t health_point = 0, attack_point = 0, armor_point = 0, attack_interval = 0, attack_speed = 0,
          vampire_point = 0, dodge_point = 0, critical_rate = 0, critical_damage = 0, heal_rate = 0;
  std::vector<DropConfigElement> rewardArray;  // reward_array
  static std::span<const Field<MstTower>> fields();
};

struct MstEquipLevel {
  int32_t id = 0;
  int32_t need_max_map_id = 0;
  // the opponent
  int32_t health_point = 0, attack_point = 0, armor_point = 0, attack_interval = 0, attack_speed = 0,
          vampire_point = 0, dodge_point = 0, critical_rate = 0, critical_damage = 0, heal_rate = 0;
  static std::span<const Field<MstEquipLevel>> fields();
};

struct MstParam {
  int32_t id = 0;
  std::vector<DropConfigElement> first_reward;
  static std::span<const Field<MstParam>> fields();
};

}  // namespace qy
