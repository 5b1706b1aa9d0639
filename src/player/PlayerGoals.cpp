/*
 * Builds the goal text for a player: the next practice stage with its coin cost while the tables
 * hold one, otherwise the experience missing to the next realm, or a text for the highest realm
 * once the level table ends.
 */
#include "core/CommonUtil.h"
#include "masterdata/MasterManager.h"
#include "masterdata/MstGrowth.h"
#include "masterdata/MstWorld.h"
#include "player/Goals.h"
#include "player/PlyPlayer.h"

namespace qy {

namespace {
// Indexed by stage + 1, which nextGoal keeps within 1 to 5.
constexpr const char* kStageNames[] = {"", "一", "二", "三", "四", "五"};
}

std::string nextGoal(const PlyPlayer& p) {
  const MasterManager& mm = PlyPlayer::tables();
  int32_t group = 0, stage = 0;
  p.shownPractice(group, stage);
  if (stage >= 0 && stage < 5) {
    if (const MstPractice* step = mm.getPractice(group, stage + 1)) {
      return std::string("目标：修行第") + kStageNames[stage + 1] + "阶（灵石 " +
             CommonUtil::FormatNumber(step->auto_cost_coin) + "）";
    }
  }
  // The experience still missing up to the first level of the next realm.
  const MstLevel* now = mm.getLevel(p.level);
  if (!now) return "";
  BigInteger missing = now->need_exp - p.exp;
  for (int32_t lv = p.level + 1;; ++lv) {
    const MstLevel* l = mm.getLevel(lv);
    if (!l) return "目标：已至最高境界";
    if (l->group > now->group) {
      if (missing < 0) missing = BigInteger(0);
      return "目标：突破至" + mm.getLevelGroupName(l->group) + "，还需修为 " + CommonUtil::FormatNumber(missing);
    }
    // Same realm, so its cost counts too: 30 of 100 held and 200 here makes 70 + 200 = 270.
    missing += l->need_exp;
  }
}

}  // namespace qy
