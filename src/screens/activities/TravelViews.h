#pragma once
// The travel tab "UITravel" (云游): one cell per travel area with the number of journeys and
// the fortune level the player picks, the start and end of a journey and its lucky boxes.
#include <memory>
#include <string>
#include <vector>

#include "ui/UIBaseView.h"
#include "ui/UIWrapGroup.h"

namespace qy {

class Text;

class TravelCell : public WrapGroupCell {
 public:
  explicit TravelCell(int id);
  void OnCreateComplete() override;
  void onRefresh() override;
  int32_t RealCompareTo(const WrapGroupCell& obj) const override;
  std::string rowKey() const override { return std::to_string(id); }

  // The choice buttons: more journeys, back to one, fortune up or down.
  void addCount(int32_t n);
  void resetCount();
  void changeSuper(int32_t step);

  int id;
  int32_t travelCount = 1;
  int32_t superLevel = 0;

 private:
  // Whether the choice may change now; a running journey says why not.
  bool canChoose() const;
  Text *name_ = nullptr, *unlockTips_ = nullptr, *reward_ = nullptr, *costCoin_ = nullptr, *count_ = nullptr,
       *super_ = nullptr, *superCount_ = nullptr, *superCoin_ = nullptr, *travelTips_ = nullptr, *luckCount_ = nullptr;
  Node *content_ = nullptr, *startBtn_ = nullptr, *endBtn_ = nullptr, *luckBtn_ = nullptr;
};

class UITravelView : public UIBaseView {
 public:
  void onCreate() override;
  void onStart() override;
  void onUpdateSecond() override;

  std::vector<std::unique_ptr<TravelCell>> cells;

 private:
  std::unique_ptr<UIWrapGroup> list_;
};

}  // namespace qy
