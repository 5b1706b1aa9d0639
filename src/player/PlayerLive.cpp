// The record's achievements and the operator's mail it was paid: lifetime goals over the
// record's counters (MstAchievement), each claimed once, and the ids of the mails whose reward
// this record took, so a mail paid once is never paid again, whatever the server answers.
#include <algorithm>

#include "masterdata/MasterManager.h"
#include "masterdata/MstRewards.h"
#include "masterdata/MstWorld.h"
#include "player/ClampInt.h"
#include "player/DropModule.h"
#include "player/PlyPlayer.h"
#include "player/Verdict.h"

namespace qy {

// The sum is taken in 64 bits and then clamped, so it cannot wrap; a map id without a record
// counts as no progress.
int32_t PlyPlayer::mapProgress() const {
  const MstMap* map = tables().getMap(pass_max_map_id);
  return map ? clampInt32(int64_t{map->total_level} + pass_max_map_level) : 0;
}

// A kind outside the enum falls through the switch to 0, so an achievement of that kind with a
// positive goal stays unreached.
int64_t PlyPlayer::achievementProgress(int32_t kind) const {
  switch (static_cast<AchievementKind>(kind)) {
    case AchievementKind::Kills: return history_kill_monster;
    case AchievementKind::Online: return history_online_time;
    case AchievementKind::Level: return level;
    case AchievementKind::Map: return mapProgress();
    case AchievementKind::Tower: return tower_level;
    case AchievementKind::Equip: return history_equip_count;
    case AchievementKind::Lottery: return history_lottery_count;
    case AchievementKind::Advert: return history_advertise_count;
    case AchievementKind::Sign: return sign_reward_count;
    case AchievementKind::Shop: return history_shop_buy_count;
  }
  return 0;
}

bool PlyPlayer::achievementClaimed(int32_t id) const {
  return std::find(achievement_array.begin(), achievement_array.end(), id) != achievement_array.end();
}

// Returns 2 for claimed, 1 for ready to claim and 0 for not reached. The claimed list is asked
// first, so a claimed goal stays 2 whatever its counter says later.
int32_t PlyPlayer::achievementState(const MstAchievement& a) const {
  if (achievementClaimed(a.id)) return 2;
  return achievementProgress(a.kind) >= a.goal ? 1 : 0;
}

int32_t PlyPlayer::readyAchievementCount() const {
  int32_t n = 0;
  for (const MstAchievement& a : tables().MstAchievementDict) n += achievementState(a) == 1;
  return n;
}

// An unknown id is refused without a message; the other refusals carry a text.
Verdict PlyPlayer::canClaimAchievement(int32_t id) const {
  const MstAchievement* a = tables().getAchievement(id);
  if (!a) return Verdict::no();
  switch (achievementState(*a)) {
    case 2: return Verdict::no("成就奖励已领取");
    case 0: return Verdict::no("成就尚未达成");
    default: return Verdict::yes();
  }
}

// The check also proves that the record exists, so the second lookup needs no null test. The id is
// stored before the drop, so the achievement already reads as claimed while the reward is being
// paid.
int PlyPlayer::claimAchievement(int32_t id) {
  if (Verdict v = canClaimAchievement(id); !v) return refuse(v);
  const MstAchievement* a = tables().getAchievement(id);
  achievement_array.push_back(id);
  DropModule::doDrop(*this, a->rewardArray, nullptr, false);
  RequestSave();
  return 1;
}

bool PlyPlayer::mailPaid(int64_t id) const {
  return std::find(claimed_mail_array.begin(), claimed_mail_array.end(), id) != claimed_mail_array.end();
}

// A repeated id returns 0 and drops nothing. The id is stored even when the reward list is empty,
// and ahead of the drop, as in claimAchievement.
int PlyPlayer::claimMail(int64_t id, const std::vector<DropConfigElement>& reward) {
  if (mailPaid(id)) return 0;
  claimed_mail_array.push_back(id);
  DropModule::doDrop(*this, reward, nullptr, false);
  RequestSave();
  return 1;
}

}  // namespace qy
