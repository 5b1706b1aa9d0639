// The reward service and the cost service.
#include "player/DropModule.h"

#include <rapidjson/document.h>

#include "core/CommonUtil.h"
#include "core/GameHooks.h"
#include "core/Logger.h"
#include "masterdata/DropConfigElement.h"
#include "masterdata/MasterManager.h"
#include "masterdata/MstWorld.h"
#include "player/PlyPlayer.h"

namespace qy {

namespace {
// The first two values are the kinds of a reward entry, read from its type. The third is matched
// against the item table's own type and marks items that are kept as a balance, not in the bag.
constexpr int32_t kItemReward = 1;
constexpr int32_t kEquipReward = 2;
constexpr int32_t kCurrencyType = 6;
}  // namespace

// The entry has no group, so preDrop passes it through unchanged and the whole count is granted.
void DropModule::dropOne(PlyPlayer& player, int32_t type, int32_t id, const BigInteger& count) {
  std::vector<DropConfigElement> list;
  list.emplace_back(type, id, count);
  doDrop(player, list, nullptr, false);
}

// With member rates 3000 and 8000, a roll of 2500 gives the first member, 7000 the second, and
// 9000 nothing. A plain entry uses up a roll too, but its result does not depend on it.
std::vector<DropConfigElement> DropModule::preDrop(const std::vector<DropConfigElement>& list) {
  std::vector<DropConfigElement> out;
  out.reserve(list.size());
  for (const DropConfigElement& e : list) {
    const int32_t r = CommonUtil::Random();
    if (e.groupArray.empty()) {
      out.push_back(e);
      continue;
    }
    for (const DropConfigElement& m : e.groupArray) {
      // The first match ends the search, so the members must stand in rising order of their
      // cumulative rates.
      if (m.rate >= r) {
        out.push_back(m.plain());
        break;
      }
    }
  }
  return out;
}

// Groups are resolved first, so the loop sees only plain entries. An item id the table does not
// know is skipped and the rest of the list is still granted.
void DropModule::doDrop(PlyPlayer& player, const std::vector<DropConfigElement>& list, DropTotals* finalDropArray,
                        bool skipTips) {
  const MasterManager& mm = PlyPlayer::tables();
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
      // Equipment enters neither the totals nor the gain notice here.
      dropEquip(player, e.model_id, e.count);
    }
  }
}

void DropModule::dropEquip(PlyPlayer& player, int32_t configId, const BigInteger& count) {
  player.dropEquip(configId, count);
}

// Changes nothing, so it can be asked before a payment. Each model_id is looked up as an item,
// whatever the entry's type says.
bool ConsumeModule::preConsume(const PlyPlayer& player, const std::vector<DropConfigElement>& list) {
  const MasterManager& mm = PlyPlayer::tables();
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
  // The whole list is checked before the first entry is taken. This also proves every item row
  // exists, which is why the loop below uses the row without a null check.
  if (!preConsume(player, list)) return false;
  const MasterManager& mm = PlyPlayer::tables();
  for (const DropConfigElement& e : list) {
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

bool ConsumeModule::consumeOne(PlyPlayer& player, int32_t type, int32_t id, const BigInteger& count) {
  std::vector<DropConfigElement> list;
  list.emplace_back(type, id, count);
  return doConsume(player, list);
}

// Elements are appended as they pass, so after a false return the list may hold those before the
// bad one; callers must go by the result.
bool DropModule::parseRewardText(const std::string& text, std::vector<DropConfigElement>& out, std::string& error) {
  out.clear();
  rapidjson::Document doc;
  doc.Parse(text.c_str(), text.size());
  if (doc.HasParseError() || !doc.IsArray()) {
    error = "reward is not a JSON array";
    return false;
  }
  const MasterManager& mm = PlyPlayer::tables();
  for (const auto& e : doc.GetArray()) {
    // IsInt also turns away numbers outside 32 bits, so the GetInt calls below are valid.
    if (!e.IsObject() || !e.HasMember("type") || !e["type"].IsInt() || !e.HasMember("model_id") ||
        !e["model_id"].IsInt() || !e.HasMember("count")) {
      error = "reward element without type, model_id and count";
      return false;
    }
    const int32_t type = e["type"].GetInt(), id = e["model_id"].GetInt();
    if (!(type == 1 && mm.getItem(id)) && !(type == 2 && mm.getEquipDrop(id))) {
      error = "reward names an unknown item " + std::to_string(type) + "/" + std::to_string(id);
      return false;
    }
    const auto& c = e["count"];
    BigInteger count;
    if (c.IsInt64()) {
      count = BigInteger(c.GetInt64());
    } else if (c.IsNumber()) {  // beyond 64 bits: a double, positive or negative
      count = BigInteger(c.GetDouble() > 0 ? INT64_MAX : 0);
    } else if (c.IsString()) {
      count = BigInteger::fromString(c.GetString());
    } else {
      error = "reward count is not a number";
      return false;
    }
    // One zero or negative count refuses the whole text; the element is not just left out.
    if (count <= BigInteger(0)) {
      error = "reward count is not positive";
      return false;
    }
    // Too large a count is cut and logged, not refused: 1200 pieces of equipment become 500.
    const int64_t cap = type == 2 ? kMaxRewardEquipCount : kMaxRewardCount;
    if (count > BigInteger(cap)) {
      Logger::LogError("reward {0}/{1}: count {2} clamped to {3}", type, id, count.toString(), cap);
      count = BigInteger(cap);
    }
    out.emplace_back(type, id, count);
  }
  return true;
}

}  // namespace qy
