/*
 * Runs the account form and the prompt that chooses between a cloud save and the local one. The
 * views gather input and show text, while binding, unbinding and the handling of saves are left to
 * CloudAccount, whose replies arrive through callbacks and end in a notice. The form checks its
 * fields before a request goes out. The prompt remembers whether a choice was made, so that
 * closing it undecided puts the offer off.
 */
#include "screens/live/AccountViews.h"

#include "core/CommonUtil.h"
#include "core/GameHooks.h"
#include "core/Logger.h"
#include "engine/Credentials.h"
#include "engine/Device.h"
#include "engine/Settings.h"
#include "engine/widgets/Button.h"
#include "engine/widgets/InputField.h"
#include "engine/widgets/Text.h"
#include "game/CloudAccount.h"
#include "masterdata/MasterManager.h"
#include "masterdata/MstWorld.h"
#include "screens/ViewKit.h"
#include "ui/UIManager.h"

namespace qy {

namespace {

// Told on screen and written to the log, as the login's messages are.
void say(const std::string& text) {
  Logger::Log(text);
  GameHooks::showNotice(text);
}

std::string realmText(int32_t level) {
  const MstLevel* lv = UIBaseView::tables().getLevel(level);
  // A level with no row, or with an empty name, is shown by number, such as Lv12.
  return "境界：" + (lv && !lv->name.empty() ? lv->name : "Lv" + std::to_string(level));
}

std::string factsText(const char* title, const CloudAccount::SaveFacts& f, const char* when) {
  // Both saves go through this one layout (title, time, realm, coins), so the player can compare
  // them line by line.
  return std::string(title) + "\n" + when + Device::localTimeText(f.time, "%Y-%m-%d %H:%M") + "\n" +
         realmText(f.level) + "\n灵石：" + CommonUtil::FormatNumber(f.coin);
}

}  // namespace

// ---------------------------------------------------------------- UILoginView

void UILoginView::onCreate() {
  Node* r = node();
  bindClose(r, "UILogin");
  account_ = requireInput(r, "ContentRoot/AccountInput");
  password_ = requireInput(r, "ContentRoot/PasswordInput");
  Button* show = bindClick(r, "ContentRoot/ShowPasswdBtn", [this] { onShowPasswdBtnClick(); });
  // The label is a child of the button, so it can only be looked up when the button was found.
  showLabel_ = show ? requireText(show->node(), "Text") : nullptr;
  bindClick(r, "ContentRoot/LoginBtn", [this] { onLoginBtnClick(); });
  bindClick(r, "ContentRoot/RegisterBtn", [this] { onRegisterBtnClick(); });
  bindClick(r, "ContentRoot/ExitBtn", [this] { onExitBtnClick(); });
  bindClick(r, "ContentRoot/UnbindBtn", [this] { onUnbindBtnClick(); });
  unbind_ = requireNode(r, "ContentRoot/UnbindBtn");
  unbindLabel_ = requireText(r, "ContentRoot/UnbindBtn/Text");
  status_ = requireText(r, "ContentRoot/Status");
}

void UILoginView::onStart() {
  Settings& s = Settings::instance();
  const std::string account = s.get("GameSetting_Account", "");
  if (account_) account_->setText(account);
  // The remembered password lives in the credential store; one that an earlier build left
  // among the plain settings still fills the field (a login moves it to the store).
  std::optional<std::string> remembered = account.empty() ? std::nullopt : Credentials::load(account);
  if (password_) password_->setText(remembered ? *remembered : s.get("GameSetting_Passward", ""));
  refresh();
  if (password_) password_->activate();
}

void UILoginView::onUpdate(float delta) {
  UIBaseView::onUpdate(delta);
  // confirm_ guards the unbind button by asking for a second press; it is given the time passed on
  // each frame.
  confirm_.update(delta);
}

void UILoginView::refresh() {
  setText(showLabel_, showPasswdFlag ? "隐藏密码" : "显示密码");
  if (password_) password_->setContentType(showPasswdFlag ? InputContentType::Standard : InputContentType::Password);
  // Three states follow: no bound account, bound with a live session, and bound but needing a new
  // login. The unbind button shows in the last two.
  const std::string bound = CloudAccount::boundAccount();
  if (bound.empty()) {
    setText(status_, "未绑定账号：进度只保存在本机");
  } else if (CloudAccount::sessionIsBound()) {
    setText(status_, "当前账号：" + bound + "（云存档已开启）");
  } else {
    setText(status_, "当前账号：" + bound + "（未登录，请重新登录）");
  }
  setActive(unbind_, !bound.empty());
}

void UILoginView::onShowPasswdBtnClick() {
  showPasswdFlag = !showPasswdFlag;
  refresh();
  if (password_) password_->activate();
}

// Fills both outputs from the fields and stops at the first failed check, telling the player why.
// The outputs hold the raw text even when the result is false, so callers must test it before
// using them.
bool UILoginView::readFields(std::string& account, std::string& password) const {
  account = account_ ? account_->text() : "";
  password = password_ ? password_->text() : "";
  if (account.empty()) {
    say("账号不能为空");
    return false;
  }
  if (password.empty()) {
    say("密码不能为空");
    return false;
  }
  // Counts characters, not bytes: six Chinese characters pass although they take 18 bytes in
  // UTF-8.
  if (utf8Length(password) < 6) {
    say("密码长度不能小于6位");
    return false;
  }
  return true;
}

void UILoginView::send(bool registering) {
  // Drops a pending unbind confirmation, so a press made before this login or registration does
  // not count towards unbinding afterwards.
  confirm_.cancel();
  std::string account, password;
  if (!readFields(account, password)) return;
  // The name rules hold for new accounts only; a login sends any non-empty name.
  if (registering) {
    const size_t n = utf8Length(account);
    // Besides the plain space this catches the full-width space U+3000 and the no-break space
    // U+00A0, which look like spaces but are different characters.
    const bool spaced = account.find(' ') != std::string::npos || account.find("\u3000") != std::string::npos ||
                        account.find("\u00A0") != std::string::npos;
    if (n < 3 || n > 20 || spaced) {
      say("账号须为3到20个字符，不含空格");
      return;
    }
  }
  // The reply needs no view: the player may have closed it by then.
  CloudAccount::bind(account, password, registering, [](bool ok, const std::string& notice) {
    say(notice);
    if (!ok) return;
    Logger::Log("登录成功 ");
    // The reply may arrive late, so the manager is checked first and the view is closed by name
    // instead of through a pointer to it.
    if (UIManager::HasInstance()) UIManager::Instance().CloseUI("UILogin");
  });
}

void UILoginView::onLoginBtnClick() { send(false); }

void UILoginView::onRegisterBtnClick() { send(true); }

void UILoginView::onUnbindBtnClick() {
  // The first press only asks for confirmation and returns false; the account is unbound when
  // press returns true.
  if (!confirm_.press("unbind", unbindLabel_, "确认解除",
                      "解除绑定后进度只保存在本机，不再上传云端，再点一次确认"))
    return;
  CloudAccount::unbind();
  say("已解除账号绑定，进度只保存在本机");
  // Must come after unbind, because refresh reads the bound account to choose the status text and
  // hide the button.
  refresh();
}

void UILoginView::onExitBtnClick() {
  Logger::Log("退出 ");
  Device::quit();
}

// ---------------------------------------------------------------- UILoginTipsView

void UILoginTipsView::onCreate() {
  Node* r = node();
  bindClose(r, "UILoginTips");
  title_ = requireText(r, "ContentRoot/Title");
  desc_ = requireText(r, "ContentRoot/Desc");
  cloud_ = requireText(r, "ContentRoot/CloudInfo");
  local_ = requireText(r, "ContentRoot/LocalInfo");
  bindClick(r, "ContentRoot/UseCloudBtn", [this] { onUseCloudBtnClick(); });
  bindClick(r, "ContentRoot/KeepLocalBtn", [this] { onKeepLocalBtnClick(); });
}

void UILoginTipsView::refresh() {
  // The offer is looked up on each refresh rather than stored, as it may be gone by then; in that
  // case the texts say that nothing is waiting.
  const CloudAccount::Offer* o = CloudAccount::offer();
  if (!o) {
    setText(title_, "云端存档");
    setText(desc_, "没有待处理的云端存档");
    setText(cloud_, "");
    setText(local_, "");
    return;
  }
  setText(title_, o->conflict ? "存档冲突" : "发现云端存档");
  setText(desc_, o->conflict ? "本机和云端都有新的进度，请选择保留哪一份；本机存档被替换前会先备份。"
                             : "此账号在云端有存档。使用云端存档前，本机存档会先备份。");
  setText(cloud_, factsText("云端存档", o->cloud, "上传于 "));
  setText(local_, factsText("本机存档", o->local, "现在 "));
}

void UILoginTipsView::onUseCloudBtnClick() {
  // Set before CloseUI, so that onDestroy finds the choice made and does not put the offer off.
  decided_ = true;
  // The callback captures nothing, so it does not matter that this view is closed before the reply
  // comes.
  CloudAccount::takeCloud([](bool, const std::string& notice) { say(notice); });
  UIManager::Instance().CloseUI("UILoginTips");
}

void UILoginTipsView::onKeepLocalBtnClick() {
  decided_ = true;
  CloudAccount::keepLocal([](bool, const std::string& notice) { say(notice); });
  UIManager::Instance().CloseUI("UILoginTips");
}

void UILoginTipsView::onDestroy() {
  // Putting off applies only when the view goes away with no button pressed and an offer still
  // waiting.
  if (decided_ || !CloudAccount::offer()) return;
  CloudAccount::putOff();
  GameHooks::showNotice("云端存档暂不处理，下次启动时再询问");
}

}  // namespace qy
