#pragma once
// The war tab "UIWar" (争斗): one cell per battle for territory with its attempts, the time to
// the next one, its cost, rewards and the win rate at the player's realm.
#include <memory>
#include <string>
#include <vector>

#include "ui/UIBaseView.h"
#include "ui/UIWrapGroup.h"

namespace qy {

class Text;

class WarCell : public WrapGroupCell {
 public:
  explicit WarCell(int id);
  void OnCreateComplete() override;
  void onRefresh() override;
  int32_t RealCompareTo(const WrapGroupCell& obj) const override;
  std::string rowKey() const override { return std::to_string(id); }

  int id;

 private:
  Text *name_ = nullptr, *count_ = nullptr, *time_ = nullptr, *rewardExp_ = nullptr, *rewardItem_ = nullptr,
       *costCoin_ = nullptr, *winRate_ = nullptr;
};

class UIWarView : public UIBaseView {
 public:
  void onCreate() override;
  void onStart() override;
  void onUpdateSecond() override;

  std::vector<std::unique_ptr<WarCell>> cells;

 private:
  std::unique_ptr<UIWrapGroup> list_;
};

}  // namespace qy
