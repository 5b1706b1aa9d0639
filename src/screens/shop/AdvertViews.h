#pragma once
// The advert screens and the gift-code screen: "UIAdvertise" (up to 50 rewarded adverts a
// day), "UIAccumulativeAdvertise" (milestones of today's adverts) and "UIActiveCode" (a gift
// code redeemed through the game server).
#include <memory>
#include <string>
#include <vector>

#include "masterdata/DropConfigElement.h"
#include "player/DropModule.h"
#include "ui/UIBaseView.h"
#include "ui/UIWrapGroup.h"

namespace qy {

class Button;
class InputField;
class Text;

class UIAdvertiseView : public UIBaseView {
 public:
  static constexpr int32_t kDailyAdverts = 50;
  static constexpr int32_t kFreeFrom = 20;  // from the 20th advert of a day on, no playback

  void onCreate() override;
  void onStart() override;
  void onUpdateSecond() override;
  void onRefresh();
  void onWatchAdvertiseBtnClick();

 private:
  Text *count_ = nullptr, *extra_ = nullptr;
  Connection refresh_;
};

class AccumulativeAdvertiseCell : public WrapGroupCell {
 public:
  explicit AccumulativeAdvertiseCell(int32_t id, std::function<void()> onClaimed);
  void OnCreateComplete() override;
  void onRefresh() override;
  int32_t RealCompareTo(const WrapGroupCell& obj) const override;
  std::string rowKey() const override { return std::to_string(id); }

  int32_t id;

 private:
  std::function<void()> onClaimed_;
  Text *count_ = nullptr, *reward_ = nullptr, *btnText_ = nullptr;
  Button* btn_ = nullptr;
};

class UIAccumulativeAdvertiseView : public UIBaseView {
 public:
  void onCreate() override;
  void onStart() override;
  void onRecordChanged() override;

 private:
  std::unique_ptr<UIWrapGroup> list_;
  std::vector<std::unique_ptr<AccumulativeAdvertiseCell>> cells_;
};

class UIActiveCodeView : public UIBaseView {
 public:
  // The most of one item a code pays (DropModule::parseRewardText).
  static constexpr int64_t kMaxCount = DropModule::kMaxRewardCount;

  void onCreate() override;
  void onStart() override;
  void onGetRewardBtnClick();
  // The server's answer to the redemption of `code`. It may come after the view closed: the
  // record is redeemed all the same.
  static void onReply(const std::string& code, const std::string& body);
  static void onFailed(const std::string& error);

 private:
  InputField* input_ = nullptr;
};

void registerAdvertViews();

}  // namespace qy
