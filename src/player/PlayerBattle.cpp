// The player's side of the battle: what a kill and a won fight pay, how the hero moves
// through the normal maps, and how challenges, tower floors and equipment-tier fights start.
// The rules never touch battle objects; they ask the battle to switch through a hook.
#include <cmath>

#include "core/CommonUtil.h"
#include "core/GameHooks.h"
#include "engine/Messenger.h"
#include "masterdata/DropConfigElement.h"
#include "masterdata/MasterManager.h"
#include "masterdata/MstRewards.h"
#include "masterdata/MstWorld.h"
#include "player/DropModule.h"
#include "player/PlyPlayer.h"

namespace qy {

namespace {
constexpr int32_t kTaskKill = 3;
constexpr int32_t kLevelsPerMapItem = 85;
constexpr int32_t kWinMonster = 1001;
}  // namespace

// Runs for single kills (isWin false) and for won fights. On normal maps both pay coin, but only a
// kill feeds the kill counters; types 2 to 4 ignore everything except a win.
void PlyPlayer::onMonsterDead(bool isWin, int32_t mapType, int32_t mapId, int32_t mapLevel, bool hasRefreshBoss,
                              int32_t monsterConfigId) {
  const MasterManager& mm = tables();
  switch (mapType) {
    case 1: {
      const MstMap* map = mm.getMap(mapId);
      if (!map) {
        if (!isWin) checkMonsterDeadEvent(1, monsterConfigId);
        return;
      }
      // With base_coin 100, add_coin 20 and level 5 the base is 200; a coin_rate of 5000 makes the
      // factor 1.5, so 300 is paid.
      const BigInteger base = map->base_coin + map->add_coin * BigInteger(mapLevel);
      const float coinRate = getPropertyValue(BattleProperty::coin_rate).toFloat() / 10000.0f + 1.0f;
      DropModule::dropOne(*this, 1, ItemId::Coin, CommonUtil::EnhanceMult(base, coinRate));
      if (!isWin) {
        checkMonsterDeadEvent(1, monsterConfigId);
        return;
      }
      checkMapItemReward(1);
      const float elapsed = GameHooks::battleTime();
      // Rounded up to whole seconds, so 12.3 becomes 13. The finite check comes first because
      // casting NaN or infinity to an integer is undefined.
      const int32_t t = std::isfinite(elapsed) && elapsed > 0 ? static_cast<int32_t>(std::ceil(elapsed)) : 0;
      // A stored 0 means no time yet; otherwise the shorter time stays.
      if (choose_map_time == 0 || t < choose_map_time) choose_map_time = t;
      // A win without the boss has paid and been timed by now, but does not move the hero on.
      if (!hasRefreshBoss) return;
      const int32_t best = choose_map_time;
      choose_map_level += 1;
      // Where the win leaves the hero's progress: the level just cleared, or the start of the
      // next map (nothing passed there yet) once the map is left.
      int32_t reachedMap = mapId;
      int32_t reachedLevel = mapLevel;
      // A map's top level is level_range + 1. With a range of 10, winning level 10 leads to level
      // 11, and winning level 11 leads to level 1 of the next map.
      if (mapId == choose_map_id && mapLevel > map->level_range) {
        if (mm.getMap(mapId + 1)) {
          choose_map_id = mapId + 1;
          choose_map_level = 1;
          reachedMap = mapId + 1;
          reachedLevel = 0;
        } else {
          // The last map: the hero stays on its top level.
          choose_map_level = map->level_range + 1;
        }
      }
      // Maps unlock as the hero advances.
      if (reachedMap > pass_max_map_id || (reachedMap == pass_max_map_id && reachedLevel > pass_max_map_level)) {
        // Progress is compared by map first, then by level. From a record of map 3 level 7, a win
        // on level 5 changes nothing, while entering map 4 at level 0 replaces it.
        pass_max_map_id = reachedMap;
        pass_max_map_level = reachedLevel;
      }
      pass_max_map_time = best;
      choose_map_time = 0;
      RequestSave();
      Messenger::Broadcast("OnUILobbyRefresh");
      return;
    }
    case 2: {
      if (!isWin) return;
      const MstChallenge* c = mm.getChallenge(mapId);
      PlyChallenge* entry = challenge_array.get(mapId);
      // The entry is created by startChallenge. An attempt is used up here, on the win, so a lost
      // or abandoned fight costs none.
      if (!c || !entry || entry->count >= c->limit_count) return;
      entry->count += 1;
      DropModule::doDrop(*this, c->rewardArray, nullptr, false);
      history_challenge_count += 1;
      RequestSave();
      return;
    }
    case 3: {
      // Only the floor right above tower_level counts. As tower_level moves up before the drop, a
      // second report of the same win pays nothing.
      if (!isWin || mapId != tower_level + 1) return;
      const MstTower* tower = mm.getTower(mapId);
      if (!tower) return;
      tower_level = mapId;
      DropModule::doDrop(*this, tower->rewardArray, nullptr, false);
      RequestSave();
      return;
    }
    case 4: {
      if (!isWin || mapId != equip_level || !mm.getEquipLevel(mapId)) return;
      equip_level += 1;
      RequestSave();
      return;
    }
    default:
      return;
  }
}

void PlyPlayer::checkMonsterDeadEvent(int32_t count, int32_t monsterConfigId) {
  doTask(kTaskKill, BigInteger(count));
  if (monsterConfigId > 0) {
    PlyMonsterRecord* record = monster_record_array.get(monsterConfigId);
    if (!record) {
      // Looked up again after the insert, so that the count below is raised on the stored record
      // and not on a temporary. Ids of 0 or less skip the record but still count for the task and
      // the total.
      monster_record_array.insert_or_assign(monsterConfigId, PlyMonsterRecord::Create(monsterConfigId, 0, 0));
      record = monster_record_array.get(monsterConfigId);
    }
    record->count += count;
  }
  history_kill_monster += count;
}

DropTotals PlyPlayer::checkMapItemReward(int32_t count) {
  DropTotals result;
  map_item_record += count;
  if (map_item_record < kLevelsPerMapItem) {
    RequestSave();
    return result;
  }
  // Progress beyond a full 85 carries over: a record of 180 gives 2 draws and leaves 10.
  const int32_t n = map_item_record / kLevelsPerMapItem;
  map_item_record %= kLevelsPerMapItem;
  const int32_t* levelEntry = lottery_level_array.get(1);
  const int32_t lotteryLevel = levelEntry ? *levelEntry : 0;
  // The weight column is the player's lottery level, or 0 when none is stored. A prize without a
  // weight for that level gets 0 and cannot be drawn.
  const auto weightOf = [lotteryLevel](const MstLottery& prize) {
    return lotteryLevel >= 0 && lotteryLevel < static_cast<int32_t>(prize.weight_array.size())
               ? prize.weight_array[lotteryLevel]
               : 0;
  };
  std::vector<DropConfigElement> entries;
  for (int32_t i = 0; i < n; ++i) {
    const MasterManager::LotteryPool* pool = tables().getLotteryArrayByGroup(1, 1);
    if (!pool) break;
    int64_t sum = 0;
    for (const auto& [id, prize] : *pool) sum += weightOf(*prize);
    if (sum <= 0) break;
    // The first prize whose running total reaches r wins: with weights 50, 30 and 20, r = 50 takes
    // the first and r = 51 the second. Starting at 1 keeps prizes of weight 0 out.
    const int64_t r = CommonUtil::Random(1, static_cast<int32_t>(std::min<int64_t>(sum, INT32_MAX)));
    int64_t running = 0;
    for (const auto& [id, prize] : *pool) {
      running += weightOf(*prize);
      if (running >= r) {
        DropConfigElement e;
        e.type = prize->item_type;
        e.model_id = prize->item_id;
        e.count = BigInteger(prize->item_count);
        entries.push_back(e);
        break;
      }
    }
  }
  DropModule::doDrop(*this, entries, &result, true);
  RequestSave();
  return result;
}

int PlyPlayer::changeMap(int32_t mapId, int32_t mapLevel) {
  const MstMap* map = tables().getMap(mapId);
  if (!map || mapLevel < 1 || mapLevel > map->level_range) return 0;
  // Map 1 is open from the start. Winning a map's top level sets pass_max_map_id to the next map,
  // which is what opens that one here.
  if (mapId >= 2 && pass_max_map_id < mapId) {
    GameHooks::showNotice("请先通关上一地图的最大层数");
    return 0;
  }
  choose_map_id = mapId;
  choose_map_level = mapLevel;
  // The best time belongs to the level being left, so it starts over.
  choose_map_time = 0;
  GameHooks::battleChangeMap(1, choose_map_id, choose_map_level);
  RequestSave();
  Messenger::Broadcast("OnUILobbyRefresh");
  return 1;
}

int PlyPlayer::startChallenge(int32_t id) {
  const MstChallenge* c = tables().getChallenge(id);
  if (!c) return 0;
  // onMonsterDead pays only when this entry exists, so it has to be there before the fight starts.
  if (!challenge_array.get(id)) challenge_array.insert_or_assign(id, PlyChallenge::Create(id));
  if (challenge_array.get(id)->count < c->limit_count) {
    GameHooks::battleChangeMap(2, id, 1);
    return 1;
  }
  GameHooks::showNotice("次数不足");
  return 0;
}

int PlyPlayer::startTower() {
  if (!tables().getTower(tower_level + 1)) {
    GameHooks::showNotice("已达最大等级");
    return 0;
  }
  // The first argument is the map type that onMonsterDead switches on, and tower_level + 1 is the
  // one floor it accepts for type 3.
  GameHooks::battleChangeMap(3, tower_level + 1, 1);
  return 1;
}

int PlyPlayer::challengeEquipLevel() {
  const MstEquipLevel* p = tables().getEquipLevel(equip_level);
  if (!p) {
    GameHooks::showNotice("已达最大等级");
    return 0;
  }
  // Compares the map reached, not the level within it.
  if (pass_max_map_id < p->need_max_map_id) {
    GameHooks::showNotice("条件不满足");
    return 0;
  }
  GameHooks::battleChangeMap(4, equip_level, 1);
  return 1;
}

}  // namespace qy
