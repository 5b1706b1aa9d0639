// Creation, ids, currencies, items, experience and task progress of the player record.
#include "player/PlyPlayer.h"

#include "core/CommonUtil.h"
#include "engine/Messenger.h"
#include "masterdata/MasterManager.h"
#include "masterdata/MstRewards.h"
#include "masterdata/MstWorld.h"
#include "player/ClampInt.h"
#include "player/DropModule.h"

namespace qy {

namespace {
constexpr int32_t kFirstSkill = 301001;
}  // namespace

// Only broadcasts the wish; a rule may call it several times in one operation.
void RequestSave() { Messenger::Broadcast("OnSavePlayerData"); }

// Fills in the fixed keys so that readers find an entry for every slot. Lottery levels start at 0
// here and are raised to 1 by Create, so a merely constructed record is not yet a new player.
PlyPlayer::PlyPlayer() {
  for (int32_t k = 1; k <= 6; ++k) role_skill_array.insert_or_assign(k, 0);
  for (int32_t k = 1; k <= 7; ++k) role_property_level_array.insert_or_assign(k, 0);
  for (int32_t k = 1; k <= 6; ++k) role_talent_lock_array.insert_or_assign(k, 0);
  for (int32_t k = 1; k <= 3; ++k) {
    lottery_level_array.insert_or_assign(k, 0);
    lottery_level_count_array.insert_or_assign(k, 0);
  }
}

const MasterManager& PlyPlayer::tables() { return MasterManager::Instance(); }

std::unique_ptr<PlyPlayer> PlyPlayer::Create() {
  auto p = std::make_unique<PlyPlayer>();
  const int32_t now = CommonUtil::GetCurrentTime();
  p->create_time = now;
  p->last_save_time = now;
  for (int32_t k = 1; k <= 3; ++k) p->lottery_level_array.insert_or_assign(k, 1);
  // The first skill must be in skill_array before refreshRoleSkills fills the weapon slots from
  // the owned skills.
  PlySkill first = PlySkill::Create(kFirstSkill);
  first.level = 1;
  p->skill_array.insert_or_assign(kFirstSkill, first);
  // Weapon slot n holds skill 301000 + n while it is owned: the first skill fills slot 1.
  p->refreshRoleSkills();
  p->recalculate(1);
  return p;
}

int64_t PlyPlayer::generateId() { return record_id++; }

// --- currencies ---

void PlyPlayer::addCoin(const BigInteger& value) {
  coin += value;
  // Only gains are reported as progress for task type 1; reduceCoin reports nothing.
  doTask(1, value);
  Messenger::Broadcast("OnUILobbyRefresh");
}

// Does not refuse: taking 50 from 30 leaves 0. A caller that needs the full price must check the
// balance first.
void PlyPlayer::reduceCoin(const BigInteger& value) {
  coin -= value;
  if (coin < 0) coin = BigInteger(0);
  Messenger::Broadcast("OnUILobbyRefresh");
}

void PlyPlayer::addDiamond(const BigInteger& value) {
  diamond += value;
  doTask(2, value);
  Messenger::Broadcast("OnUILobbyRefresh");
}

void PlyPlayer::reduceDiamond(const BigInteger& value) {
  diamond -= value;
  if (diamond < 0) diamond = BigInteger(0);
  Messenger::Broadcast("OnUILobbyRefresh");
}

void PlyPlayer::addExp(const BigInteger& value) {
  exp += value;
  const MasterManager& mm = tables();
  // At the top level experience keeps accumulating and nothing is announced.
  if (!mm.getLevel(level + 1)) return;
  const MstLevel* cur = mm.getLevel(level);
  if (!cur) return;
  // With need_exp 100, 70 held and 250 gained, 320 becomes one level and 220 left over. That rest
  // stays in exp and is tested again at the next call.
  if (exp >= cur->need_exp) {
    ++level;
    exp -= cur->need_exp;
    recalculate(1);
    RequestSave();
  }
  Messenger::Broadcast("OnUILobbyRefresh");
}

void PlyPlayer::onLevelUpgrade() { recalculate(1); }

// --- items ---

void PlyPlayer::addItem(int32_t id, const BigInteger& count) {
  if (PlyItem* item = item_array.get(id)) {
    item->count += count;
  } else {
    item_array.insert_or_assign(id, PlyItem::Create(id, count));
  }
  RequestSave();
}

BigInteger PlyPlayer::getItemCount(int32_t id) const {
  // Diamonds and coin live in fields of their own, so a price check by item id can treat them like
  // bag items.
  if (id == ItemId::Diamond) return diamond;
  if (id == ItemId::Coin) return coin;
  const PlyItem* item = item_array.get(id);
  return item ? item->count : BigInteger(0);
}

// An item not in the bag is passed over silently. Unlike addItem, it requests no save.
void PlyPlayer::removeItem(int32_t id, const BigInteger& count) {
  PlyItem* item = item_array.get(id);
  if (!item) return;
  item->count -= count;
  if (item->count < 0) item->count = BigInteger(0);
}

int PlyPlayer::usePacketItem(int32_t id, const BigInteger& count) {
  const MstItem* mst = tables().getItem(id);
  if (!mst || (mst->type != 4 && mst->type != 5)) return 0;
  const PlyItem* have = item_array.get(id);
  if (!have || have->count < count || count <= 0) return 0;
  // Each packet rolls its random groups afresh. The count is a bag count, far below 2^63.
  const int64_t times = count.toInt64();
  // Drops can add entries to item_array, so `have` is not used from here on and removeItem looks
  // the packet up again by its id.
  for (int64_t i = 0; i < times; ++i) DropModule::doDrop(*this, mst->rewardArray, nullptr, false);
  removeItem(id, count);
  return 1;
}

// --- task progress ---

void PlyPlayer::doTask(int32_t type, const BigInteger& amount) {
  const auto* tasks = tables().getTaskArrayByFinishType(type);
  if (!tasks) return;
  for (const auto& entry : *tasks) {
    const MstTask& mst = *entry.second;
    PlyTask* task = task_array.get(mst.id);
    // The record of a task is made the first time its type is reported, with no progress and state
    // 0.
    if (!task) task = &task_array.insert_or_assign(mst.id, PlyTask::Create(mst.id, type, BigInteger(0), 0));
    if (type < 1 || type > 12 || task->state != 0) continue;
    task->progress += amount;
    const BigInteger target(mst.param.longParam1);
    // Progress stops at the target: 8 of 10 plus 5 becomes 10 with state 1, and the surplus is
    // lost. Later reports skip the task because its state is no longer 0.
    if (task->progress >= target) {
      task->state = 1;
      task->progress = target;
    }
  }
}

// --- map readers ---

int32_t PlyPlayer::getLevelGroup() const {
  // The 0 for an unknown level lies below the first realm, so tests such as those in lineStates
  // count every realm as closed.
  const MstLevel* lv = tables().getLevel(level);
  return lv ? lv->group : 0;
}

int32_t PlyPlayer::getMapIndex() const {
  // Follows the chosen map, not the furthest one passed: total_level 40 and level 3 give 43. The
  // sum is made in 64 bits and then clamped, so it cannot overflow.
  const MstMap* map = tables().getMap(choose_map_id);
  return map ? clampInt32(int64_t{map->total_level} + choose_map_level) : 1;
}

}  // namespace qy
