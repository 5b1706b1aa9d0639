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

  float getServerTimeTimer = 0.f;
};

}  // namespace qy
