#pragma once
// The reward screens: the 30-day sign-in, the online-time rewards, the daily welfare, the
// forum-page reward and the energy buff, and the task list. Each reward is granted by an
// operation of the player record; the screens show its state and call it.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "ui/UIBaseView.h"
#include "ui/UIWrapGroup.h"

namespace qy {

class Text;
class Button;
struct DropConfigElement;

// Writes the first drop entry of a reward list into `label` as "name x count" (plain digits)
// in the item's quality colour; an entry whose item has no record leaves the label as it was.
void showFirstReward(Text* label, const std::vector<DropConfigElement>& rewards);
// A button's caption and its colour, and whether it can be pressed.
void setButtonState(Button* button, const std::string& caption, const std::string& hex, bool enabled);

// One sign-in day: its number, its first reward and the mark of a day already signed. The
// rows of the lists are named by their key ("SignCell3", "OnlineRewardCell2", "TaskCell104").
class SignCell : public WrapGroupCell {
 public:
  explicit SignCell(int32_t day);
  void OnCreateComplete() override;
  void onRefresh() override;
  int32_t RealCompareTo(const WrapGroupCell& obj) const override;
  std::string rowKey() const override { return std::to_string(day); }
  // Whether day `day` (1..30) shows the claimed mark after `signCount` sign-ins: the marks
  // start over after every thirty days.
  static bool claimedMark(int32_t day, int32_t signCount);

  int32_t day;

 private:
  Node* mask_ = nullptr;
  Text *day_ = nullptr, *reward_ = nullptr;
};

class UISignView : public UIBaseView {
 public:
  void onCreate() override;
  void onStart() override;
  void onRecordChanged() override { onRefresh(); }
  void onRefresh();
  void onSignBtnClick();

 private:
  Text* tips_ = nullptr;
  Button* signBtn_ = nullptr;
  std::unique_ptr<UIWrapGroup> list_;
  std::vector<std::unique_ptr<SignCell>> cells_;
};

class OnlineRewardCell : public WrapGroupCell {
 public:
  explicit OnlineRewardCell(int32_t id);
  void OnCreateComplete() override;
  void onRefresh() override;
  int32_t RealCompareTo(const WrapGroupCell& obj) const override;
  std::string rowKey() const override { return std::to_string(id); }

  int32_t id;

 private:
  Text *time_ = nullptr, *reward_ = nullptr;
  Button* getBtn_ = nullptr;
};

class UIOnlineRewardView : public UIBaseView {
 public:
  void onCreate() override;
  void onStart() override;
  void onUpdateSecond() override;

 private:
  Text* onlineTime_ = nullptr;
  std::unique_ptr<UIWrapGroup> list_;
  std::vector<std::unique_ptr<OnlineRewardCell>> cells_;
};

class UIDailyRewardView : public UIBaseView {
 public:
  void onCreate() override;
  void onStart() override { onRefresh(); }
  void onRecordChanged() override { onRefresh(); }
  void onRefresh();

 private:
  Button* getBtn_ = nullptr;
  Text* extra_ = nullptr;
};

// The forum-page reward: "前往" opens the game's forum page; once the channel reports the
// visit the same button claims, then reads "已领取".
class UITapRewardView : public UIBaseView {
 public:
  void onCreate() override;
  void onStart() override { onRefresh(); }
  void onUpdateSecond() override { onRefresh(); }
  void onRefresh();
  void onGetRewardBtnClick();

 private:
  Button* getBtn_ = nullptr;
};

// The energy buff: the time it has left, and the advert that grants a day of it once a day.
class UIEnergyView : public UIBaseView {
 public:
  void onCreate() override;
  void onStart() override { onRefresh(); }
  void onUpdateSecond() override { onRefresh(); }
  void onRefresh();
  void onGetRewardBtnClick();

 private:
  Text* endTime_ = nullptr;
};

// One daily task: name, tips, progress towards the target, its first reward and the claim.
class TaskCell : public WrapGroupCell {
 public:
  explicit TaskCell(int32_t id);
  void OnCreateComplete() override;
  void onRefresh() override;
  int32_t RealCompareTo(const WrapGroupCell& obj) const override;
  std::string rowKey() const override { return std::to_string(id); }

  int32_t id;

 private:
  Text *name_ = nullptr, *tips_ = nullptr, *progress_ = nullptr, *reward_ = nullptr;
  Button* getBtn_ = nullptr;
};

// The daily tasks. The list is built when the screen is shown and does not follow progress
// made while it is open; a claimed cell redraws itself.
class UITaskView : public UIBaseView {
 public:
  void onCreate() override;
  void onStart() override;
  void onRecordChanged() override {}

 private:
  std::unique_ptr<UIWrapGroup> list_;
  std::vector<std::unique_ptr<TaskCell>> cells_;
};

void registerRewardScreens();

}  // namespace qy
