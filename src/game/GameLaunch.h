#pragma once
// The entry object of the start scene: its start hook runs the start-up order once.
#include <string>

#include "core/Singleton.h"

namespace qy {

class GameLaunch : public MonoSingleton<GameLaunch> {
 public:
  void Init() override;
  void onStart() override;

  void onCheckGameVersionSuccess(const std::string& responseJson);
  void onCheckGameVersionFail(const std::string& errorMsg);
  void StartLogin();
  void StartNormalLogin();
  void StartTapLogin();
  void StartGame();

  // False when a step of start-up failed for good (the master data could not be read).
  static bool startupFailed();

 private:
  bool started_ = false;
};

}  // namespace qy
