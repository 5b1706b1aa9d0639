#pragma once
// The lobby scene's logic: created once the lobby scene has loaded; opens the lobby view,
// hosts the battle in the lobby's battle area and starts the game module. The frame reaches
// the game module and the battle, and the whole second the game module, only once the scene
// is complete.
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

 private:
  // The battlefield root "Map" of this scene and the battle on it.
  void hostBattle();
};

}  // namespace qy
