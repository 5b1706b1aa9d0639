/*
 * Answers whether a given badge is due by asking the player record the same questions that guard
 * the matching actions. badgeDue picks the question; a badge that covers several entries goes to a
 * helper that walks them and stops at the first one that qualifies. The player is taken as const,
 * and the verdicts' messages are dropped, since only yes or no matters.
 */
#include "masterdata/MasterManager.h"
#include "masterdata/MstGrowth.h"
#include "masterdata/MstRewards.h"
#include "player/Badges.h"
#include "player/PlyPlayer.h"

namespace qy {

namespace {

bool anyOnlineReward(const PlyPlayer& p) {
  for (const MstOnlineReward& r : PlyPlayer::tables().getOnlineRewardArray())
    if (p.canGetOnlineReward(r.id)) return true;
  return false;
}

bool anyTask(const PlyPlayer& p) {
  for (const auto& [id, task] : p.task_array)
    if (task.state == 1 && p.canGetTaskReward(id)) return true;
  return false;
}

// Only the step the screen offers: a group the realm has not reached shows no button.
bool practiceOffered(const PlyPlayer& p) {
  int32_t group = 0, stage = 0;
  // Fills group and stage by reference. From stage 5 on the answer is no, without asking whether
  // the upgrade could be paid.
  p.shownPractice(group, stage);
  if (stage >= 5) return false;
  return p.canUpgradePractice().ok;
}

bool anyMountain(const PlyPlayer& p) {
  // Ids run from 1 up to and including the level group; a group below 1 leaves nothing to check.
  for (int32_t id = 1; id <= p.getLevelGroup(); ++id)
    if (p.canUpgradeMountain(id)) return true;
  return false;
}

bool anyRoleProperty(const PlyPlayer& p) {
  // The six properties the character screen lists.
  for (int32_t type : {1, 2, 4, 5, 6, 7})
    if (p.canUpgradeRoleProperty(type)) return true;
  return false;
}

bool anyRoleForm(const PlyPlayer& p) {
  for (const MstRoleForm& f : PlyPlayer::tables().MstRoleFormDict)
    if (p.canUnlockRoleForm(f.id)) return true;
  return false;
}

}  // namespace

bool badgeDue(const PlyPlayer& p, Badge b) {
  switch (b) {
    case Badge::Sign: return p.canSignReward().ok;
    case Badge::OnlineReward: return anyOnlineReward(p);
    case Badge::Task: return anyTask(p);
    case Badge::MapBox: return p.canGetAutoBoxReward().ok;
    case Badge::Practice: return practiceOffered(p);
    case Badge::Mountain: return anyMountain(p);
    case Badge::RoleProperty: return anyRoleProperty(p);
    case Badge::SwordStar: return p.canUpgradeSwordLevel().ok;
    case Badge::SwordAdvance: return p.canUpgradeSwordAdvance().ok;
    case Badge::RoleStar: return p.canUpgradeRoleStar().ok;
    case Badge::RoleForm: return anyRoleForm(p);
    case Badge::Achievement: return p.readyAchievementCount() > 0;
    // Mail is not worked out from the player record, so asking for it here gives false.
    case Badge::Mail:
    case Badge::Count: return false;
  }
  // Reached only by a value outside the cases above, such as a number cast to Badge.
  return false;
}

}  // namespace qy
