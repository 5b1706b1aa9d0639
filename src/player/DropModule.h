#pragma once
// The reward service and the cost service: every gain and every payment of the player passes
// through them. They work on lists of reward entries from the master tables.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/BigInteger.h"
#include "player/DropTotals.h"

namespace qy {

class PlyPlayer;
struct DropConfigElement;

class DropModule {
 public:
  // Wraps one entry into a list and grants it with notices.
  static void dropOne(PlyPlayer& player, int32_t type, int32_t id, const BigInteger& count);
  // Resolves random groups: one roll in 1..10000 per entry; a group yields its first member
  // whose cumulative rate reaches the roll, or nothing.
  static std::vector<DropConfigElement> preDrop(const std::vector<DropConfigElement>& list);
  // Grants the resolved list: items (type-6 ids routed to diamond, coin and experience) and
  // generated equipment. Amounts of items are added to `finalDropArray` when given.
  static void doDrop(PlyPlayer& player, const std::vector<DropConfigElement>& list, DropTotals* finalDropArray,
                     bool skipTips);

  // Generates `count` pieces of an equipment-drop config into the bag (PlyPlayer::dropEquip).
  static void dropEquip(PlyPlayer& player, int32_t configId, const BigInteger& count);

  // A reward list the game server sends (a gift code's, a mail's): a JSON array of objects
  // with `type` (1 item, 2 equipment drop), `model_id` and `count`. Entries of one element per
  // reward, counts clamped to kMaxRewardCount (kMaxRewardEquipCount pieces); false (with the
  // reason in `error`) when the text is no JSON array or an element names nothing the game knows.
  static constexpr int64_t kMaxRewardCount = 1000000000;
  static constexpr int64_t kMaxRewardEquipCount = 500;  // the bag holds no more pieces than this
  static bool parseRewardText(const std::string& text, std::vector<DropConfigElement>& out, std::string& error);
};

class ConsumeModule {
 public:
  // True when every entry is affordable (an unknown item id is not).
  static bool preConsume(const PlyPlayer& player, const std::vector<DropConfigElement>& list);
  // Takes the whole list, or nothing when any entry is short.
  static bool doConsume(PlyPlayer& player, const std::vector<DropConfigElement>& list);
  static bool consumeOne(PlyPlayer& player, int32_t type, int32_t id, const BigInteger& count);
};

}  // namespace qy
