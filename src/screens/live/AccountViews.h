#pragma once
// The player's account (game/CloudAccount.h): the login view "UILogin", opened from the 账号
// button of the settings, and the cloud save's choice "UILoginTips".
//
// "UILogin": account and password (at least 6 characters; shown or hidden), 登录 into an
// account there is, 注册 a new one, 解除绑定 (asked twice) and 退出游戏. Every refusal is told
// on screen as well as in the log.
//
// "UILoginTips": the cloud save beside the local one, each with its time, realm and coin, and
// the two ways: use the cloud save (the local one is backed up first) or keep the local one
// (it goes up over the cloud). Closing it decides nothing: the next start asks again.
#include "screens/settings/SettingViews.h"
#include "ui/UIBaseView.h"

namespace qy {

class InputField;
class Text;

class UILoginView : public UIBaseView {
 public:
  void onCreate() override;
  void onStart() override;
  void onUpdate(float delta) override;
  void onUpdateSecond() override { refresh(); }
  void refresh();
  void onShowPasswdBtnClick();
  void onLoginBtnClick();
  void onRegisterBtnClick();
  void onUnbindBtnClick();
  void onExitBtnClick();
  bool showPasswdFlag = false;

 private:
  // The fields read and checked as the login asks (the messages of the view); false when a
  // field is refused, which is told.
  bool readFields(std::string& account, std::string& password) const;
  void send(bool registering);
  InputField* account_ = nullptr;
  InputField* password_ = nullptr;
  Text *showLabel_ = nullptr, *status_ = nullptr, *unbindLabel_ = nullptr;
  Node* unbind_ = nullptr;
  ConfirmPress confirm_;
};

class UILoginTipsView : public UIBaseView {
 public:
  void onCreate() override;
  void onStart() override { refresh(); }
  void onDestroy() override;
  void refresh();
  void onUseCloudBtnClick();
  void onKeepLocalBtnClick();

 private:
  Text *title_ = nullptr, *desc_ = nullptr, *cloud_ = nullptr, *local_ = nullptr;
  bool decided_ = false;
};

}  // namespace qy
