#pragma once
// The settings view "UISetting", opened from the lobby's top bar: background music and the
// click sound on or off, how numbers are written (the game's units 万/亿 or scientific), the
// game server's address, the data folder, and the player's own save: export to a file or the
// clipboard, import from either, and the list of backups "UISaveBackup" with restore.
//
// Import and restore replace the player's progress, so they ask first: the first press says
// what will happen and turns the button into its confirm form; a second press within a few
// seconds does it. The current save is backed up before either.
#include <string>
#include <vector>

#include "persistence/SaveBackups.h"
#include "ui/UIBaseView.h"

namespace qy {

class InputField;
class Text;

// A second press of the same button within kWindow seconds confirms an action.
class ConfirmPress {
 public:
  static constexpr double kWindow = 3.0;
  // True on the confirming press. The first press shows `ask` as a notice and puts
  // `confirmCaption` on the button's label until the window passes or another action is asked.
  bool press(const std::string& action, Text* caption, const std::string& confirmCaption, const std::string& ask);
  void update(double delta);
  void cancel();

 private:
  std::string action_;
  Text* caption_ = nullptr;
  std::string oldCaption_;
  double left_ = 0.0;
};

class UISettingView : public UIBaseView {
 public:
  void onCreate() override;
  void onStart() override;
  void onUpdate(float delta) override;
  void onUpdateSecond() override { refresh(); }
  void refresh();

  void onMusicBtnClick();
  void onClickSoundBtnClick();
  void onNotationBtnClick();
  // The window's renderer, for the next start: auto, software, gpu, auto again.
  void onRendererBtnClick();
  void onSaveServerBtnClick();
  void onExportFileBtnClick();
  void onImportFileBtnClick();
  void onExportClipBtnClick();
  void onImportClipBtnClick();
  void onOpenBackupBtnClick();

 private:
  std::string fileName() const;
  Text *music_ = nullptr, *clickSound_ = nullptr, *notation_ = nullptr, *sample_ = nullptr, *dataDir_ = nullptr;
  Text* renderer_ = nullptr;
  Text *importFile_ = nullptr, *importClip_ = nullptr;
  InputField *server_ = nullptr, *file_ = nullptr;
  ConfirmPress confirm_;
};

// The backups kept of the save, newest first: when, why, the realm and the coin of each, and
// a restore button.
class UISaveBackupView : public UIBaseView {
 public:
  static constexpr int kRows = 7;

  void onCreate() override;
  void onStart() override { refresh(); }
  void onUpdate(float delta) override;
  void refresh();
  void onRestoreBtnClick(int row);

 private:
  struct Row {
    Node* node = nullptr;
    Text *time = nullptr, *reason = nullptr, *level = nullptr, *coin = nullptr, *restore = nullptr;
    Node* restoreBtn = nullptr;
  };
  Row rows_[kRows];
  Text* tips_ = nullptr;
  Text* folder_ = nullptr;
  std::vector<SaveBackupInfo> backups_;
  ConfirmPress confirm_;
};

}  // namespace qy
