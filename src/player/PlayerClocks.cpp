#include "player/PlayerClocks.h"

#include <string>
#include <vector>

#include "core/CommonUtil.h"
#include "core/Logger.h"
#include "masterdata/MasterManager.h"
#include "masterdata/MstGrowth.h"
#include "player/ClampInt.h"
#include "player/PlyPlayer.h"

namespace qy {

namespace {

// One stored moment: how far past the clock it may lie in play, and where it restarts.
struct Moment {
  std::string name;
  int32_t* at;
  int64_t ahead;    // the most it is ever ahead of the clock while the clock only moves on
  int64_t restart;  // from now: 0 for the start of a period, the period for the end of one
};

std::vector<Moment> momentsOf(PlyPlayer& p) {
  std::vector<Moment> m = {
      // When the time away was last measured: never ahead.
      {"offline_calculate_time", &p.offline_calculate_time, 0, 0},
      {"hook_time", &p.hook_time, IdleConst::HookPeriod, 0},
      {"auto_box_time", &p.auto_box_time, IdleConst::AutoBoxPeriod, 0},
      {"tower_reward_time", &p.tower_reward_time, ClockPeriod::Tower, 0},
      {"skill_item_reward_time", &p.skill_item_reward_time, ClockPeriod::SkillItem, 0},
      {"advertise_info.cd_time", &p.advertise_info.cd_time, ClockPeriod::AdvertPause, ClockPeriod::AdvertPause},
      // A buff watched again the next day (after midnight) runs on from the end of the last.
      {"advertise_info.energy_buff_end_time", &p.advertise_info.energy_buff_end_time, 2 * ClockPeriod::EnergyBuff,
       ClockPeriod::EnergyBuff},
  };
  for (auto& [id, war] : p.war_array) {
    const MstWar* w = PlyPlayer::tables().getWar(id);
    if (w && w->cd > 0) m.push_back({"war_array[" + std::to_string(id) + "].last_add_time", &war.last_add_time, w->cd, 0});
  }
  return m;
}

}  // namespace

int reanchorClocks(PlyPlayer& p) {
  const int32_t now = CommonUtil::GetCurrentTime();
  int moved = 0;
  for (const Moment& m : momentsOf(p)) {
    if (*m.at == 0 || int64_t{*m.at} - now <= m.ahead) continue;  // 0: the timer never ran
    const int32_t to = clampInt32(int64_t{now} + m.restart);
    Logger::Log(m.name + " " + std::to_string(*m.at) + " lay " + std::to_string(int64_t{*m.at} - now) +
                " s past the game clock " + std::to_string(now) + "; restarted at " + std::to_string(to));
    *m.at = to;
    ++moved;
  }
  if (moved) RequestSave();
  return moved;
}

}  // namespace qy
