#pragma once
// Calls from a lower subsystem up to a higher one (a player rule shows a notice, asks the
// battle to switch maps, opens a view). The upper subsystem installs each slot at start-up;
// until then a slot logs what was asked and does nothing. Append new slots at the end.
#include <cstdint>
#include <functional>
#include <string>

#include "core/ParamInfo.h"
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
  // Opens a view by name through the view manager (a view that takes arguments reads them from
  // the data manager's viewCallBackParam).
  static inline std::function<void(const std::string& name)> openView = [](const std::string& name) {
    log::info("open view " + name);
  };
  // Ends the running battle (the battle installs it once it is hosted).
  static inline std::function<void()> battleGameOver = [] { log::info("no battle is running to end"); };
  // The hero re-reads its weapons and effects after skills, artifacts or spirit talents
  // change (the battle installs it; without a hero there is nothing to re-read).
  static inline std::function<void()> syncHeroSkills = [] { log::info("no hero to re-read its weapons"); };
  // Switches the running battle to a fight: mode 1 map, 2 challenge, 3 tower, 4 equipment
  // tier, with the map, challenge, floor or tier id and the level (the battle installs it).
  static inline std::function<void(int32_t mode, int32_t id, int32_t level)> battleChangeMap =
      [](int32_t mode, int32_t id, int32_t level) {
        log::info("no battle to switch to mode " + std::to_string(mode) + " id " + std::to_string(id));
      };
  // Seconds the running fight has lasted (since the boss came, once it came); 0 without a battle.
  static inline std::function<float()> battleTime = [] { return 0.f; };
  // Opens a view with its arguments: the view manager stores them as the data manager's
  // viewCallBackParam, where the view reads them when it is made (the offline view its time
  // and result).
  static inline std::function<void(const std::string& name, ParamInfo param)> openViewWith =
      [](const std::string& name, ParamInfo) { log::info("open view " + name + " with arguments"); };
};

}  // namespace qy
