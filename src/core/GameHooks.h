#pragma once
// Calls from a lower subsystem up to a higher one (a player rule shows a notice, asks the
// battle to switch maps, opens a view). The upper subsystem installs each slot at start-up;
// until then a slot logs what was asked and does nothing. Append new slots at the end.
#include <cstdint>
#include <functional>
#include <map>
#include <string>

#include "engine/BigInteger.h"
#include "engine/Log.h"

namespace qy {

struct GameHooks {
  // A short message to the player through the notice queue ("货币不足").
  static inline std::function<void(const std::string& text)> showNotice = [](const std::string& text) {
    log::info("notice: " + text);
  };
  // A gain notice for an item and an amount.
  static inline std::function<void(int32_t itemId, const BigInteger& count)> showGainNotice =
      [](int32_t itemId, const BigInteger& count) {
        log::info("gain notice: " + std::to_string(itemId) + " x " + count.toString());
      };
  // Opens the offline-income view "UIOffline" for `seconds` of paid time away with the result
  // keys 1..5 (practice exp; mountain exp, coin; travel exp, herbs).
  static inline std::function<void(int32_t seconds, const std::map<int32_t, BigInteger>& result)> openOfflineView =
      [](int32_t seconds, const std::map<int32_t, BigInteger>&) {
        log::info("open view UIOffline (" + std::to_string(seconds) + " s)");
      };
};

}  // namespace qy
