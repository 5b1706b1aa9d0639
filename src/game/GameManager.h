#pragma once
// The game manager drives all live game logic from the engine's frame: it adds the frame time
// to the game clock, passes the frame to the lobby scene, and on the first frame at which a
// whole second has gathered runs the whole-second tick: the pending save first, the day's save
// backup (once a day), then the lobby's second. Save requests ("OnSavePlayerData") are coalesced into one write per second.
#include <chrono>
#include <memory>
#include <optional>

#include "core/Singleton.h"
#include "engine/Routine.h"

namespace qy {

class LobbyScene;

class GameManager : public MonoSingleton<GameManager> {
 public:
  GameManager();
  ~GameManager() override;
  void Init() override;
  void Dispose() override;
  void onUpdate(float delta) override;
  void onUpdateSecond();

  // Starts the scene-switch routine.
  void switchScene(int scene);
  void onSavePlayerData();

  void OnApplicationFocus(bool isFocus);
  void OnApplicationPause(bool isPause);
  // The game stops getting frames (true: a hidden browser tab) or gets them again (false). It
  // saves as it stops; coming back it pays the time between as time away (the offline view,
  // in the lobby), as an app back from the background would.
  void OnApplicationSuspend(bool suspended);
  // Writes a save that was requested and not yet written, so quitting loses nothing.
  void OnApplicationQuit();

  bool isInit = false;
  std::unique_ptr<LobbyScene> lobbyScene;
  double secondTimer = 0.0;  // frame time gathered towards the next whole second
  bool saveFlag = false;
  // When the frames stopped (OnApplicationSuspend), on the steady clock; unset while they run.
  std::optional<std::chrono::steady_clock::time_point> suspendedAt;

 private:
  Routine startEnterScene(int scene);
};

}  // namespace qy
