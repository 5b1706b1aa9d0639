#pragma once
// The game clock's state: the last time told by the game server and the frame time added up
// since then. The data manager exposes these two as its `serverTime` / `systemDeltaTime`; they
// live here because the clock operations of CommonUtil sit below the data manager.
#include <cstdint>

namespace qy {

struct GameClock {
  int64_t serverTime = 0;       // seconds since 1970; 0 = no server reply yet
  // Seconds of frame time since serverTime was last set. Double precision: a float stops
  // counting 60 fps frames after about a week and drifts by minutes a day before that.
  double systemDeltaTime = 0.0;

  // The device clock when serverTime was set: how much time really passed since then, as the
  // device clock tells it (whatever its offset from the server's), which a headless run's
  // frames outrun.
  int64_t deviceAtServerTime = 0;

  static GameClock& instance();

  // A server reply: the new time, and the frame time counts from it again.
  void setServerTime(int64_t seconds);
  void addFrameTime(double delta) { systemDeltaTime += delta; }

  // How close to one second the gathered frame time must come for the whole-second tick:
  // 60 frames of 1/60 s make one second whatever their rounding.
  static constexpr double kSecondTolerance = 1e-6;
  static bool reachesSecond(double gathered) { return gathered >= 1.0 - kSecondTolerance; }
};

}  // namespace qy
