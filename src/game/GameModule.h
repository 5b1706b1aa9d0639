#pragma once
// Game-wide timers of the lobby: the server-time poll every 30 seconds of frame time, and the
// player module's frame and second.
#include <string>

#include "core/Singleton.h"

namespace qy {

class GameModule : public Singleton<GameModule> {
 public:
  void Init() override;
  void onUpdate(float delta);
  void onUpdateSecond();
  void onGetServerTimeSuccess(const std::string& responseJson);
  void onGetServerTimeFail(const std::string& errorMsg);
  // Reads a server-time reply (logged) and sets the game clock from its `time`; false, with
  // the clock kept, when the reply is not an object or the time is no whole number within
  // 32 bits (the width of every time the record stores). The start view reads its reply so.
  static bool applyServerTime(const std::string& responseJson);

  float getServerTimeTimer = 0.f;
};

}  // namespace qy
