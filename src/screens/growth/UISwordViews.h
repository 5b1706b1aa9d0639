#pragma once
// The linear lines of the sword and the role: the sword spirit level (current against next),
// the sword ascension and divine-power ladders (steps reached strictly in order) and the role
// forms (unlocked, then worn one at a time).
#include <memory>
#include <string>
#include <vector>

#include "ui/UIBaseView.h"
#include "ui/UIWrapGroup.h"

namespace qy {

class Button;
class Image;
class Text;

class UISwordStarView : public UIBaseView {
 public:
  void onCreate() override;
  void onStart() override { onRefresh(); }
  void onRecordChanged() override { onRefresh(); }
  void onRefresh();

 private:
  Text *nowLevel_ = nullptr, *nextLevel_ = nullptr, *costItem_ = nullptr, *costCoin_ = nullptr;
  Text *now_[7] = {}, *next_[7] = {};
  // The places of the seven lines in the template; the lines shown take the first ones.
  float nowY_[7] = {}, nextY_[7] = {};
  Node *nextPanel_ = nullptr, *upgradeBtn_ = nullptr, *costCoinNode_ = nullptr;
};

// One step of a ladder: the sword ascension (`sword` true) or the divine power of the role.
class StepLadderCell : public WrapGroupCell {
 public:
  StepLadderCell(int32_t id, bool sword);
  void OnCreateComplete() override;
  void onRefresh() override;
  int32_t RealCompareTo(const WrapGroupCell& obj) const override;
  std::string rowKey() const override { return std::to_string(id); }
  void onUpgrade();

  int32_t id;
  bool sword;

 private:
  Image* bg_ = nullptr;
  Text *level_ = nullptr, *property_ = nullptr, *need_ = nullptr, *item_ = nullptr, *coin_ = nullptr;
  Node *upgradeBtn_ = nullptr, *finish_ = nullptr;
};

class UIStepLadderView : public UIBaseView {
 public:
  explicit UIStepLadderView(bool sword) : sword_(sword) {}
  void onCreate() override;
  void onStart() override;
  void onRecordChanged() override {
    for (auto& c : cells) c->onRefresh();
  }
  std::vector<std::unique_ptr<StepLadderCell>> cells;

 private:
  bool sword_;
  std::unique_ptr<UIWrapGroup> list_;
};

class UISwordAdvanceView : public UIStepLadderView {
 public:
  UISwordAdvanceView() : UIStepLadderView(true) {}
};

class UIRoleStarView : public UIStepLadderView {
 public:
  UIRoleStarView() : UIStepLadderView(false) {}
};

class UIRoleFormView;

class RoleFormCell : public WrapGroupCell {
 public:
  RoleFormCell(int32_t id, UIRoleFormView* screen);
  void OnCreateComplete() override;
  void onRefresh() override;
  int32_t RealCompareTo(const WrapGroupCell& obj) const override;
  std::string rowKey() const override { return std::to_string(id); }
  void onClick();

  int32_t id;

 private:
  UIRoleFormView* screen_;
  Text *level_ = nullptr, *props_[3] = {}, *need_ = nullptr, *item_ = nullptr, *coin_ = nullptr, *btnText_ = nullptr;
  Node* unlockBtn_ = nullptr;
  Node* choose_ = nullptr;
};

class UIRoleFormView : public UIBaseView {
 public:
  void onCreate() override;
  void onStart() override;
  void onRecordChanged() override { refreshAll(); }
  void refreshAll();
  std::vector<std::unique_ptr<RoleFormCell>> cells;

 private:
  std::unique_ptr<UIWrapGroup> list_;
};

}  // namespace qy
