#pragma once
// The step each growth line stands on, read from a saved level that may be beyond the table
// (an old or edited save): the attribute table and the growth screens both use these, so a
// level past the last row counts and shows as the last row, and a negative one as none.
#include <cstdint>

namespace qy {

struct MstSkill;
struct MstAncientGear;
struct MstSwordStar;
struct MstSwordAdvance;
struct MstRoleProperty;
struct MstTalent;

namespace growth {

// The highest level of the chip lines (skills, artifacts, ancient gear): the last row of the
// chip table; 0 when the table is empty.
int32_t chipLevelCap();
// A saved chip-line level as it counts: at least 0, at most the cap (when there is a table).
int32_t chipLevel(int32_t saved);
// A saved talent level as it counts: 0 .. the talent's level limit.
int32_t talentLevel(const MstTalent& talent, int32_t saved);

// Per-10000 attack bonus of an owned skill: normal_rate + normal_level_rate × (level − 1),
// 0 when the skill is not owned.
int64_t skillRate(const MstSkill& skill, int32_t level);
// Per-10000 bonus of an ancient piece merely owned, and the extra while it is worn.
int64_t ancientNormalRate(const MstAncientGear& gear, int32_t level);
int64_t ancientWearRate(const MstAncientGear& gear, int32_t level);

// The row of a saved step: the row itself, or the last row below it when the level is past
// the table; null for step 0, a negative step or an empty table.
const MstSwordStar* swordStarAt(int32_t level);
const MstSwordAdvance* swordAdvanceAt(int32_t tier);
const MstRoleProperty* rolePropertyAt(int32_t level);

// What the sword's star gives the flying sword in the battle, read from the star's row (the
// four values its screen lists with a "+"): a damage rate per 10000 added to the sword's own
// (飞剑伤害), its flight speed raised by a percentage (飞剑速度), strikes added to each slash
// (飞剑攻击次数) and swords flying beside the first (飞剑数量). Nothing below 0; strikes and
// swords at most kSwordExtraMax each, whatever a table says.
struct SwordStarWeapon {
  static constexpr int32_t kSwordExtraMax = 9;
  int64_t damageRate = 0;
  int64_t speedPercent = 0;
  int32_t extraStrikes = 0;
  int32_t extraSwords = 0;
};
SwordStarWeapon swordStarWeapon(int32_t level);

// The attribute a role property raises (types 1..7), 0 for any other type.
int32_t rolePropertyAttribute(int32_t type);

}  // namespace growth
}  // namespace qy
