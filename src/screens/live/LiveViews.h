#pragma once
// The mail view "UIMail" (from the lobby's 邮件 button) and the achievements "UIAchievement"
// (from its 成就 button), each a list of rows named by their key ("MailCell12",
// "AchievementCell301").
//
// "UIMail": the account's mails newest first (game/MailBox.h), each with its title, when it
// was sent, the start of its text and its reward, and 领取 while the reward is there to take.
// Opening it asks the server for the list again; until the answer the view says so. Pressing
// a row opens "UIMailDetail", the mail read whole, with its own 领取.
//
// "UIAchievement": every achievement of the table with its progress bar and reward; those
// ready to claim first, then those under way, the claimed last; 领取 claims one once.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/Messenger.h"
#include "ui/UIBaseView.h"
#include "ui/UIWrapGroup.h"

namespace qy {

class Button;
class Image;
class Text;

// `text` as a label of `fontSize` shows it in a rectangle of `width` x `height`: when it takes
// more lines than the rectangle holds, its start that fits, ending in "…". Widths are reckoned
// without the font, a Chinese character as an em and any other as 0.6 of one, so that a cut
// comes a little early rather than past the rectangle.
std::string fitTextLines(const std::string& text, int fontSize, float width, float height);
// The same for the rectangle and font of `label`.
std::string fitTextLines(const std::string& text, const Text& label);

class MailCell : public WrapGroupCell {
 public:
  explicit MailCell(int64_t mailId);
  void OnCreateComplete() override;
  void onRefresh() override;
  std::string rowKey() const override { return std::to_string(id); }
  int64_t id;

 private:
  Text *title_ = nullptr, *time_ = nullptr, *expires_ = nullptr, *text_ = nullptr, *reward_ = nullptr;
  Button* getBtn_ = nullptr;
  std::string fittedFrom_;  // the mail text the label's fitted text was made from
};

// The mail of DataManager's viewCallBackParam.longParam1, read whole. It closes when the mail
// is gone from the list (expired).
class UIMailDetailView : public UIBaseView {
 public:
  void onCreate() override;
  void onStart() override;
  void onUpdateSecond() override { refresh(); }
  void onDestroy() override;
  void refresh();

 private:
  int64_t id_ = 0;
  Text *subject_ = nullptr, *time_ = nullptr, *text_ = nullptr, *reward_ = nullptr;
  Button* getBtn_ = nullptr;
  std::string fittedFrom_;
  Connection listChanged_;
};

class UIMailView : public UIBaseView {
 public:
  void onCreate() override;
  void onStart() override;
  void onUpdateSecond() override;
  void onDestroy() override;
  // Rebuilds the rows when the list changed, else refreshes them.
  void refresh();

 private:
  std::unique_ptr<UIWrapGroup> list_;
  std::vector<std::unique_ptr<MailCell>> cells_;
  std::vector<int64_t> shown_;
  Text* tips_ = nullptr;
  Connection listChanged_;
};

class AchievementCell : public WrapGroupCell {
 public:
  explicit AchievementCell(int32_t achievementId);
  void OnCreateComplete() override;
  void onRefresh() override;
  std::string rowKey() const override { return std::to_string(id); }
  int32_t RealCompareTo(const WrapGroupCell& obj) const override;
  int32_t id;

 private:
  Text *name_ = nullptr, *desc_ = nullptr, *progress_ = nullptr, *reward_ = nullptr;
  Image* bar_ = nullptr;
  Button* getBtn_ = nullptr;
};

class UIAchievementView : public UIBaseView {
 public:
  void onCreate() override;
  void onStart() override;
  void onUpdateSecond() override;
  void refresh();

 private:
  void rebuild();
  std::unique_ptr<UIWrapGroup> list_;
  std::vector<std::unique_ptr<AchievementCell>> cells_;
  Text* summary_ = nullptr;
};

}  // namespace qy
