#pragma once
// The fixed ids and constants of the player rules: the items with a role of their own, the
// attribute ids of the derived attribute table and the idle-income constants. Kept apart from
// the player record so that what only names an id does not depend on the record.
#include <cstdint>

namespace qy {

// Item ids with a fixed role.
namespace ItemId {
inline constexpr int32_t Diamond = 6000;
inline constexpr int32_t Coin = 6001;
inline constexpr int32_t Exp = 6003;
inline constexpr int32_t SwordAdvance = 1002;
inline constexpr int32_t EnhanceStone = 1003;
inline constexpr int32_t WashStone = 1004;
inline constexpr int32_t TowerCoin = 1005;
inline constexpr int32_t GoldReroll = 1006;
inline constexpr int32_t RoleStar = 1007;
inline constexpr int32_t FortuneRefresh = 1008;
inline constexpr int32_t SkillMaterial = 1009;
inline constexpr int32_t RoleForm = 1010;
inline constexpr int32_t SpiritHerb = 1011;
inline constexpr int32_t MedicineReroll = 1012;
inline constexpr int32_t LotteryTicket = 1301;
}  // namespace ItemId

// Attribute ids of the derived attribute table (1..20); the remaining members are never
// filled, so readers asking for them get 0.
struct BattleProperty {
  enum : int32_t {
  attack_point = 1,
  armor_point = 2,
  health_point = 3,
  attack_speed = 4,
  critical_rate = 5,
  critical_damage = 6,
  exp_rate = 7,
  coin_rate = 8,
  final_damage = 9,
  dodge_point = 10,
  vampire_point = 11,
  main_property_1 = 12,  // practice income, percent
  main_property_2 = 13,  // mountain income, percent
  main_property_3 = 14,  // travel income, percent
  main_property_4 = 15,  // war income, percent
  medicine_count = 16,
  medicine_cost_reduce = 17,
  medicine_effect = 18,
  medicine_rate_3 = 19,
  medicine_rate_4 = 20,
  heal_rate = 0,
  skill_feng = 0,
  skill_huo = 0,
  skill_bing = 0,
  skill_lei = 0,
  skill_double_rate = 0,
  sword_attack_rate = 0,
  sword_speed = 0,
  sword_attack_count = 0,
  sword_count = 0,
  feng_attack_rate = 0,
  feng_attack_speed = 0,
  feng_attack_count = 0,
  huo_attack_rate = 0,
  huo_attack_speed = 0,
  huo_attack_count = 0,
  bing_attack_rate = 0,
  bing_attack_speed = 0,
  bing_attack_count = 0,
  lei_attack_rate = 0,
  lei_attack_speed = 0,
  lei_attack_count = 0,
  attack_count = 0,
  global_skill_attack = 0,
  global_skill_speed = 0,
  global_skill_count = 0,
  normal_attack_rate = 0,
  };
  static constexpr int32_t min = 1;
  static constexpr int32_t max = 20;
};

// Constants of the idle income.
namespace IdleConst {
inline constexpr int32_t OfflineCap = 43200;        // seconds paid at most for one absence
inline constexpr int32_t HookPeriod = 60;           // seconds per idle-bank period
inline constexpr int32_t HookCap = 1440;            // idle-bank periods at most
inline constexpr int32_t HookOpenMapIndex = 10;
inline constexpr int32_t AutoBoxPeriod = 600;       // seconds per treasure-box period
inline constexpr int32_t AutoBoxOpenMapIndex = 50;
inline constexpr int32_t CrossDayOffset = 86401;    // after the start of the local day
inline constexpr int32_t MountainDamage = 100;      // per second
inline constexpr int32_t MountainBoxEvery = 1700;   // kills per lucky box
inline constexpr int32_t MountainFirstBoxMin = 1700;
inline constexpr int32_t MountainFirstBoxMax = 2000;
inline constexpr int32_t TravelBoxEvery = 1000;     // trips per lucky box
}  // namespace IdleConst

}  // namespace qy
