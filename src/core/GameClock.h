#pragma once
// The game clock's state: the last time told by the game server and the frame time added up
// since then. The data manager exposes these two as its `serverTime` / `systemDeltaTime`; they
// live here because the clock operations of CommonUtil sit below the data manager.
#include <cstdint>

namespace qy {

struct GameClock {
  int64_t serverTime = 0;       // seconds since 1970; 0 = no server reply yet
  float systemDeltaTime = 0.f;  // seconds of frame time since serverTime was last set

  static GameClock& instance();

  // A server reply: the new time, and the frame time counts from it again.
  void setServerTime(int64_t seconds) {
    serverTime = seconds;
    systemDeltaTime = 0.f;
  }
  void addFrameTime(float delta) { systemDeltaTime += delta; }
};

}  // namespace qy
