// The reward service and the cost service.
#include "player/DropModule.h"

#include "core/CommonUtil.h"
#include "core/GameHooks.h"
#include "core/Logger.h"
#include "masterdata/MasterManager.h"

namespace qy {

namespace {
// The entry types that doDrop grants; an entry of another type passes through it without effect.
constexpr int32_t kItemReward = 1;
constexpr int32_t kEquipReward = 2;
// Compared with the item's own type in the master table, not with the type of the reward entry.
constexpr int32_t kCurrencyType = 6;
}  // namespace

void DropModule::dropOne(PlyPlayer& player, int32_t type, int32_t id, const BigInteger& count) {
  std::vector<DropConfigElement> list;
  list.emplace_back(type, id, count);
  doDrop(player, list, nullptr, false);
}

std::vector<DropConfigElement> DropModule::preDrop(const std::vector<DropConfigElement>& list) {
  std::vector<DropConfigElement> out;
  out.reserve(list.size());
  for (const DropConfigElement& e : list) {
    // The roll is drawn even for a plain entry, which ignores it; moving it below the check would
    // change how many random numbers a list uses up.
    const int32_t r = CommonUtil::Random();
    if (e.groupArray.empty()) {
      out.push_back(e);
      continue;
    }
    for (const DropConfigElement& m : e.groupArray) {
      // Rates are cumulative, so the order of the members matters. With rates 3000 and 7000, a
      // roll of 3000 takes the first, 3001 takes the second, and 7001 or more yields nothing.
      if (m.rate >= r) {
        out.push_back(m.plain());
        break;
      }
    }
  }
  return out;
}

void DropModule::doDrop(PlyPlayer& player, const std::vector<DropConfigElement>& list, DropTotals* finalDropArray,
                        bool skipTips) {
  auto& mm = MasterManager::Instance();
  for (const DropConfigElement& e : preDrop(list)) {
    if (e.type == kItemReward) {
      const MstItem* item = mm.getItem(e.model_id);
      if (!item) continue;
      if (item->type != kCurrencyType) {
        player.addItem(e.model_id, e.count);
      } else if (e.model_id == ItemId::Diamond) {
        player.addDiamond(e.count);
      } else if (e.model_id == ItemId::Exp) {
        player.addExp(e.count);
      } else if (e.model_id == ItemId::Coin) {
        player.addCoin(e.count);
      }
      if (finalDropArray) (*finalDropArray)[e.model_id] += e.count;
      if (!skipTips) GameHooks::showGainNotice(e.model_id, e.count);
    } else if (e.type == kEquipReward) {
      // Equipment is neither added to finalDropArray nor announced from here, unlike items.
      dropEquip(player, e.model_id, e.count);
    }
  }
}

void DropModule::dropEquip(PlyPlayer& player, int32_t configId, const BigInteger& count) {
  player.dropEquip(configId, count);
}

bool ConsumeModule::preConsume(const PlyPlayer& player, const std::vector<DropConfigElement>& list) {
  auto& mm = MasterManager::Instance();
  for (const DropConfigElement& e : list) {
    const MstItem* item = mm.getItem(e.model_id);
    if (!item) return false;
    if (item->type != kCurrencyType) {
      if (player.getItemCount(e.model_id) < e.count) return false;
    } else if (e.model_id == ItemId::Diamond) {
      if (player.diamond < e.count) return false;
    } else if (e.model_id == ItemId::Coin) {
      if (player.coin < e.count) return false;
    }
  }
  return true;
}

bool ConsumeModule::doConsume(PlyPlayer& player, const std::vector<DropConfigElement>& list) {
  // The whole list is checked before the first removal, so a short entry is found while nothing
  // has been taken yet.
  if (!preConsume(player, list)) return false;
  auto& mm = MasterManager::Instance();
  for (const DropConfigElement& e : list) {
    // No null check is needed here: preConsume has already refused a list with an unknown item id.
    const MstItem* item = mm.getItem(e.model_id);
    if (item->type != kCurrencyType) {
      player.removeItem(e.model_id, e.count);
    } else if (e.model_id == ItemId::Diamond) {
      player.reduceDiamond(e.count);
    } else if (e.model_id == ItemId::Coin) {
      player.reduceCoin(e.count);
    }
  }
  return true;
}

// The type goes into the entry, but the cost side does not read it: what is taken depends on the
// item's master record alone.
bool ConsumeModule::consumeOne(PlyPlayer& player, int32_t type, int32_t id, const BigInteger& count) {
  std::vector<DropConfigElement> list;
  list.emplace_back(type, id, count);
  return doConsume(player, list);
}

}  // namespace qy
