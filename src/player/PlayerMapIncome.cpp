// The slow incomes that map progress earns while the game runs: tower currency and skill
// material. Both pay whole periods of their clock and carry the rest over.
#include "core/CommonUtil.h"
#include "masterdata/MasterManager.h"
#include "masterdata/MstWorld.h"
#include "player/ClampInt.h"
#include "player/DropModule.h"
#include "player/PlayerClocks.h"
#include "player/PlyPlayer.h"

namespace qy {

namespace {

// Whole periods elapsed on `clock`, which moves on by them. A clock that never ran starts now
// (and asks for a save); 0 periods when less than one has passed.
int64_t takePeriods(int32_t& clock, int32_t period) {
  const int32_t now = CommonUtil::GetCurrentTime();
  if (clock <= 0) {
    clock = now;
    RequestSave();
    return 0;
  }
  if (now < int64_t{clock} + period) return 0;
  const int64_t n = (int64_t{now} - clock) / period;
  clock = clampInt32(clock + n * period);
  return n;
}

}  // namespace

void PlyPlayer::checkTowerReward() {
  const MstTower* tower = tables().getTower(tower_level);
  if (!tower) return;
  const int64_t n = takePeriods(tower_reward_time, ClockPeriod::Tower);
  if (n == 0) return;
  DropModule::dropOne(*this, 1, ItemId::TowerCoin, BigInteger(n) * tower->fire_coin);
  RequestSave();
}

void PlyPlayer::checkSkillItemReward() {
  const MasterManager& mm = tables();
  int32_t mapId = pass_max_map_id;
  int32_t level = pass_max_map_level;
  if (level == 0) {
    // Nothing passed on this map yet: the last level of the one before counts.
    if (mapId <= 1) return;
    mapId -= 1;
    const MstMap* prev = mm.getMap(mapId);
    if (!prev) return;
    level = prev->level_range;
  }
  const MstMap* map = mm.getMap(mapId);
  if (!map) return;
  const int64_t n = takePeriods(skill_item_reward_time, ClockPeriod::SkillItem);
  if (n == 0) return;
  const BigInteger perPeriod = BigInteger(map->base_skill_item) + BigInteger(level) * map->add_skill_item;
  DropModule::dropOne(*this, 1, ItemId::SkillMaterial, perPeriod * n);
  RequestSave();
}

}  // namespace qy
