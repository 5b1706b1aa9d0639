/*
 * Runs the settings screen and the backup list, turning presses into calls on the audio, number,
 * renderer, settings and save-transfer code and then redrawing from the values in use. Labels are
 * never treated as state: a handler changes the source and refresh() reads it back. Actions that
 * replace the save pass through ConfirmPress, which holds one pending action per view and needs
 * update() on every frame to run out. The outcome of a save transfer comes back as a
 * TransferResult, whose notice is shown to the player.
 */
#include "screens/settings/SettingViews.h"

#include "core/CommonUtil.h"
#include "core/GameConst.h"
#include "core/GameHooks.h"
#include "engine/Device.h"
#include "engine/Settings.h"
#include "engine/render/RendererChoice.h"
#include "engine/widgets/InputField.h"
#include "engine/widgets/Text.h"
#include "masterdata/MasterManager.h"
#include "masterdata/MstWorld.h"
#include "persistence/SaveTransfer.h"
#include "screens/ViewKit.h"
#include "ui/AudioManager.h"
#include "ui/UIManager.h"

namespace qy {

namespace {

// An empty notice means there is nothing to say, so no blank message pops up.
void tell(const TransferResult& r) {
  if (!r.notice.empty()) GameHooks::showNotice(r.notice);
}

// Turns the key stored with a backup into its caption. An unknown key is returned as it is, so a
// new kind of backup still shows something.
std::string reasonText(const std::string& reason) {
  if (reason == "daily") return "每日备份";
  if (reason == "import") return "导入前";
  if (reason == "restore") return "恢复前";
  if (reason == "cloud") return "云端存档前";
  return reason;
}

// Auto leaves the switch and shares the final return with any value outside the enum. Without a
// default label, a compiler that checks switches can point out a mode added later.
const char* rendererCaption(RendererMode mode) {
  switch (mode) {
    case RendererMode::Software: return "软件渲染";
    case RendererMode::Gpu: return "显卡加速";
    case RendererMode::Auto: break;
  }
  return "自动";
}

// Falls back to the number when the level has no record or an empty name: level 12 then reads
// "Lv12".
std::string levelText(int32_t level) {
  const MstLevel* lv = UIBaseView::tables().getLevel(level);
  return "境界：" + (lv && !lv->name.empty() ? lv->name : "Lv" + std::to_string(level));
}

}  // namespace

// ---------------------------------------------------------------- ConfirmPress

bool ConfirmPress::press(const std::string& action, Text* caption, const std::string& confirmCaption,
                         const std::string& ask) {
  // Confirms only when the same action is still pending. With "file" pressed at 0 seconds, a
  // second "file" press at 2 seconds finds left_ at about 1.0 and returns true. cancel() runs
  // before returning, so the label is restored and a third press asks again.
  if (!action_.empty() && action_ == action && left_ > 0.0) {
    cancel();
    return true;
  }
  // Must run before the new caption is stored. It gives the previous button its own text back, and
  // it keeps oldCaption_ from picking up a confirm caption when the same label is used again.
  cancel();
  action_ = action;
  caption_ = caption;
  left_ = kWindow;
  if (caption_) {
    oldCaption_ = caption_->text();
    caption_->setText(confirmCaption);
  }
  GameHooks::showNotice(ask);
  return false;
}

// With no action pending the time is not counted. Running out has the same effect as cancel(), so
// the next press asks anew.
void ConfirmPress::update(double delta) {
  if (action_.empty()) return;
  left_ -= delta;
  if (left_ <= 0.0) cancel();
}

// May be called when nothing is pending, since caption_ is then null and no label is touched. The
// label is borrowed, not owned, so it has to outlive the pending action.
void ConfirmPress::cancel() {
  if (caption_) caption_->setText(oldCaption_);
  action_.clear();
  caption_ = nullptr;
  left_ = 0.0;
}

// ---------------------------------------------------------------- UISettingView

void UISettingView::onCreate() {
  Node* r = node();
  bindClose(r, "UISetting");
  bindClick(r, "ContentRoot/MusicBtn", [this] { onMusicBtnClick(); });
  bindClick(r, "ContentRoot/ClickSoundBtn", [this] { onClickSoundBtnClick(); });
  bindClick(r, "ContentRoot/NotationBtn", [this] { onNotationBtnClick(); });
  bindClick(r, "ContentRoot/RendererBtn", [this] { onRendererBtnClick(); });
  bindClick(r, "ContentRoot/SaveServerBtn", [this] { onSaveServerBtnClick(); });
  bindClick(r, "ContentRoot/ExportFileBtn", [this] { onExportFileBtnClick(); });
  bindClick(r, "ContentRoot/ImportFileBtn", [this] { onImportFileBtnClick(); });
  bindClick(r, "ContentRoot/ExportClipBtn", [this] { onExportClipBtnClick(); });
  bindClick(r, "ContentRoot/ImportClipBtn", [this] { onImportClipBtnClick(); });
  bindClick(r, "ContentRoot/OpenBackupBtn", [this] { onOpenBackupBtnClick(); });
  // Drops a pending confirmation before leaving for another screen, so an import half asked for is
  // not still armed on return.
  bindClick(r, "ContentRoot/AccountBtn", [this] {
    confirm_.cancel();
    UIManager::Instance().OpenUI("UILogin");
  });
  music_ = requireText(r, "ContentRoot/MusicBtn/Text");
  clickSound_ = requireText(r, "ContentRoot/ClickSoundBtn/Text");
  notation_ = requireText(r, "ContentRoot/NotationBtn/Text");
  renderer_ = requireText(r, "ContentRoot/RendererBtn/Text");
  // The two import labels are kept so that confirm_ can swap their text; refresh() does not write
  // them, so a redraw leaves a confirm caption in place.
  importFile_ = requireText(r, "ContentRoot/ImportFileBtn/Text");
  importClip_ = requireText(r, "ContentRoot/ImportClipBtn/Text");
  sample_ = requireText(r, "ContentRoot/NotationSample");
  dataDir_ = requireText(r, "ContentRoot/DataDir");
  server_ = requireInput(r, "ContentRoot/ServerInput");
  file_ = requireInput(r, "ContentRoot/FileInput");
}

void UISettingView::onStart() {
  // The fields start from what is in use; refresh() leaves them to the player from then on.
  if (server_) server_->setText(GameConst::CenterUrl());
  if (file_) file_->setText(SaveTransfer::defaultExportName());
  setText(dataDir_, Device::dataDir());
  refresh();
}

// Feeds the frame time to the confirmation window; without it a first press would stay armed until
// another action replaced or cancelled it.
void UISettingView::onUpdate(float delta) {
  UIBaseView::onUpdate(delta);
  confirm_.update(delta);
}

// Without a player the music label reads off, while the other labels are filled as usual because
// their settings do not depend on the player record.
void UISettingView::refresh() {
  PlyPlayer* p = player();
  setText(music_, p && AudioManager::MusicOpen(*p) ? "开" : "关");
  setText(clickSound_, AudioManager::ClickSoundOn() ? "开" : "关");
  const bool units = CommonUtil::GetNumberNotation() == CommonUtil::NumberNotation::Units;
  setText(notation_, units ? "万 / 亿" : "科学计数");
  setText(renderer_, rendererCaption(chosenRendererMode("")));
  // One everyday number and one far beyond 64 bits show what the chosen notation does at both
  // ends.
  setText(sample_, "示例：" + CommonUtil::FormatNumber(BigInteger::fromString("123456789")) + "　" +
                       CommonUtil::FormatNumber(BigInteger::pow10(40)));
}

// The music switch belongs to the player record, so nothing happens without one. The click sound
// below is set without a player.
void UISettingView::onMusicBtnClick() {
  PlyPlayer* p = player();
  if (!p) return;
  AudioManager::Instance().SetMusicOpen(*p, !AudioManager::MusicOpen(*p));
  refresh();
}

void UISettingView::onClickSoundBtnClick() {
  AudioManager::SetClickSoundOn(!AudioManager::ClickSoundOn());
  refresh();
}

void UISettingView::onNotationBtnClick() {
  const bool units = CommonUtil::GetNumberNotation() == CommonUtil::NumberNotation::Units;
  // Every open view redraws its numbers in the new notation on the next frame.
  CommonUtil::SetNumberNotation(units ? CommonUtil::NumberNotation::Scientific : CommonUtil::NumberNotation::Units);
  refresh();
}

void UISettingView::onRendererBtnClick() {
  // Steps from Auto to Software to Gpu and back to Auto; Gpu leaves the switch and reaches the
  // final return. The current choice is read anew on each press, not kept in the view.
  const RendererMode next = [] {
    switch (chosenRendererMode("")) {
      case RendererMode::Auto: return RendererMode::Software;
      case RendererMode::Software: return RendererMode::Gpu;
      case RendererMode::Gpu: break;
    }
    return RendererMode::Auto;
  }();
  // The caption is redrawn only after the setting is stored, so a failed write leaves the old
  // choice showing.
  if (!Settings::instance().set(kRendererSetting, rendererModeName(next))) {
    GameHooks::showNotice("渲染方式未能保存（设置文件无法写入）");
    return;
  }
  refresh();
  // The window keeps the renderer it opened with.
  GameHooks::showNotice(std::string("渲染方式：") + rendererCaption(next) + "，下次启动时生效");
}

void UISettingView::onSaveServerBtnClick() {
  if (!server_) return;
  std::string url = server_->text();
  // This check has to precede url.back() below, which needs a non-empty string.
  if (!Device::isOpenableUrl(url)) {
    GameHooks::showNotice("服务器地址须以 http:// 或 https:// 开头，且不含空格");
    return;
  }
  // Stored with a closing slash: an address ending in "/game" becomes one ending in "/game/", and
  // one that has the slash already is unchanged. The field is then set to the stored form.
  if (url.back() != '/') url.push_back('/');
  if (!Settings::instance().set("server_url", url)) {
    GameHooks::showNotice("服务器地址未能保存（设置文件无法写入）");
    return;
  }
  server_->setText(url);
  // A --server on the command line keeps its address for this run.
  GameHooks::showNotice(GameConst::CenterUrl() == url ? "服务器地址已保存" : "服务器地址已保存，下次启动时生效");
}

// An empty or missing field falls back to the default name, for export and import alike.
std::string UISettingView::fileName() const {
  return file_ && !file_->text().empty() ? file_->text() : SaveTransfer::defaultExportName();
}

// An export drops a pending import confirmation, so a later import press has to ask again.
void UISettingView::onExportFileBtnClick() {
  confirm_.cancel();
  tell(SaveTransfer::exportToFile(fileName()));
}

void UISettingView::onExportClipBtnClick() {
  confirm_.cancel();
  tell(SaveTransfer::exportToClipboard());
}

void UISettingView::onImportFileBtnClick() {
  // "file" and "clipboard" are separate actions: pressing one import button and then the other
  // asks again instead of confirming.
  if (!confirm_.press("file", importFile_, "确认导入", "导入会替换当前进度（当前存档会先备份），再点一次确认"))
    return;
  tell(SaveTransfer::importFromFile(fileName()));
  // The import may have replaced the player record, and with it the music switch, so the labels
  // are read again at once.
  refresh();
}

void UISettingView::onImportClipBtnClick() {
  if (!confirm_.press("clipboard", importClip_, "确认导入", "导入会替换当前进度（当前存档会先备份），再点一次确认"))
    return;
  tell(SaveTransfer::importFromClipboard());
  refresh();
}

void UISettingView::onOpenBackupBtnClick() {
  confirm_.cancel();
  UIManager::Instance().OpenUI("UISaveBackup");
}

// ---------------------------------------------------------------- UISaveBackupView

void UISaveBackupView::onCreate() {
  Node* r = node();
  bindClose(r, "UISaveBackup");
  tips_ = requireText(r, "ContentRoot/Tips");
  folder_ = requireText(r, "ContentRoot/Folder");
  // Row i uses the node numbered i + 1, so the rows are Backup1 to Backup7. The handler captures i
  // by value, and the same index selects the entry in backups_.
  for (int i = 0; i < kRows; ++i) {
    Row& row = rows_[i];
    const std::string path = "ContentRoot/Backup" + std::to_string(i + 1);
    row.node = requireNode(r, path);
    // A missing row keeps its null pointers, as there is no node to search for its labels.
    if (!row.node) continue;
    row.time = requireText(row.node, "Time");
    row.reason = requireText(row.node, "Reason");
    row.level = requireText(row.node, "Level");
    row.coin = requireText(row.node, "Coin");
    row.restoreBtn = requireNode(row.node, "RestoreBtn");
    row.restore = requireText(row.node, "RestoreBtn/Text");
    bindClick(row.node, "RestoreBtn", [this, i] { onRestoreBtnClick(i); });
  }
}

void UISaveBackupView::onUpdate(float delta) {
  UIBaseView::onUpdate(delta);
  confirm_.update(delta);
}

void UISaveBackupView::refresh() {
  // Comes first because the rows may be about to show other backups; a confirm caption left in
  // place would then stand on the wrong one.
  confirm_.cancel();
  backups_ = SaveBackups::list();
  // The list comes newest first, so cutting it to the number of rows drops the oldest entries.
  if (backups_.size() > kRows) backups_.resize(kRows);
  setText(tips_, backups_.empty() ? "暂无备份：每天第一次存档后自动备份" : "恢复前会先备份当前存档");
  setText(folder_, "备份目录：" + SaveBackups::folder());
  for (int i = 0; i < kRows; ++i) {
    Row& row = rows_[i];
    const bool shown = i < static_cast<int>(backups_.size());
    setActive(row.node, shown);
    if (!shown) continue;
    // A backup that cannot be read is still listed with its time and reason, but shows no level or
    // coin and has its restore button hidden.
    const SaveBackupInfo& b = backups_[i];
    setText(row.time, Device::localTimeText(b.time, "%Y-%m-%d %H:%M:%S"));
    setText(row.reason, reasonText(b.reason));
    setText(row.level, b.readable ? levelText(b.level) : "存档无法读取");
    setText(row.coin, b.readable ? "灵石：" + CommonUtil::FormatNumber(b.coin) : "");
    setActive(row.restoreBtn, b.readable);
  }
}

void UISaveBackupView::onRestoreBtnClick(int row) {
  // Rows without a backup are hidden, not removed, so the index is checked against the current
  // list.
  if (row < 0 || row >= static_cast<int>(backups_.size())) return;
  // The name, not the row number, is the action key, which ties the confirmation to one particular
  // backup. It is copied because refresh() below replaces backups_.
  const std::string name = backups_[row].name;
  if (!confirm_.press(name, rows_[row].restore, "确认恢复",
                      "恢复会替换当前进度（当前存档会先备份），再点一次确认"))
    return;
  tell(SaveTransfer::restore(name));
  // Backing up the current save changes the list, so it is read again whatever the result.
  refresh();
}

}  // namespace qy
