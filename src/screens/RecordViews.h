#pragma once
// Read-only pop-ups: the attribute detail view, the history record view and the offline report.
#include <map>

#include "engine/BigInteger.h"
#include "ui/UIBaseView.h"

namespace qy {

class Text;

class UIDetialPropertyView : public UIBaseView {
 public:
  void onCreate() override;
  void onStart() override { onRefresh(); }
  void onUpdateSecond() override { onRefresh(); }
  void onRefresh();
  // An attribute's value as the table of the view shows it: flat amounts in the number format,
  // rates as percentages (the property texts of the game without their "+"; a reduction keeps
  // its "-" unless it is zero).
  static std::string attributeText(int32_t id, const BigInteger& value);

 private:
  Text* values_[9] = {};
  Text* attributes_[20] = {};
};

class UIHistoryRecordView : public UIBaseView {
 public:
  void onCreate() override;
  void onStart() override { onRefresh(); }
  void onUpdateSecond() override { onRefresh(); }
  void onRefresh();
  // The device's long date text of a time in seconds since 1970 (UTC), in local time.
  static std::string longDate(int64_t seconds);

 private:
  Text* values_[8] = {};
};

// The offline report: how long the player was away (paid time, at most 12 hours) and what
// the three activities earned meanwhile. Only its confirm button closes it.
class UIOfflineView : public UIBaseView {
 public:
  void onCreate() override;
  void onStart() override { onRefresh(); }
  void onRefresh();
  static std::string offlineTimeText(int seconds);
  // What a tap on the mask says: the income is paid already, and the confirm button closes.
  static constexpr const char* kOfflineMaskNotice = "离线收益已到账，点击「领取」关闭";

  int rewardTime = 0;
  std::map<int32_t, BigInteger> finalDropArray;

 private:
  Text *time_ = nullptr, *value1_ = nullptr, *value2_ = nullptr, *value3_ = nullptr;
};

}  // namespace qy
