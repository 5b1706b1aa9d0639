#pragma once
// The views that frame a run: the start view, the version view (its one button quits) and the
// small views that only close. The account views are in screens/live/AccountViews.h.
#include "ui/UIBaseView.h"

namespace qy {

class Text;
class InputField;

class UIStartView : public UIBaseView {
 public:
  void onCreate() override;
  void onStart() override;
  void onStartGameBtnClick();
  void onMaskBtnClick();
  // The start chain: game info, then advert info, then the server time. The steps belong to
  // no view: a player may press start (and the scene switch end this view) before the
  // replies come, and the chain still stores what the server says.
  static void onGetGameInfoSuccess(const std::string& reply);
  static void onGetAdInfoSuccess(const std::string& reply);
  static void onGetServerTimeSuccess(const std::string& reply);
};

// The version view: "ContentRoot/ExitBtn" quits.
class UIVersionView : public UIBaseView {
 public:
  void onCreate() override;
};

// The start background with "连接中…", shown while the version check waits; start-up closes it
// when the server answers or the request fails.
class UIConnectView : public UIBaseView {};

// Views with nothing but the mask that closes them.
class UIMinimalView : public UIBaseView {
 public:
  void onInit(const std::string& v) override;
};

// The battle end view finds its exit button and gives it no action.
class UIBattleEndView : public UIBaseView {
 public:
  void onCreate() override;
};

}  // namespace qy
