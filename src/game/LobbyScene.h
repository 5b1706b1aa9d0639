#pragma once
// The lobby scene's logic: created once the lobby scene has loaded; opens the lobby view and
// starts the game module. The frame and the whole second reach the game module only once the
// scene is complete.
namespace qy {

class LobbyScene {
 public:
  LobbyScene();
  void onCreate();
  void onEnter();
  void onComplete();
  void onLeave();
  void onUpdate(float delta);
  void onUpdateSecond();

  bool isInit = false;
};

}  // namespace qy
