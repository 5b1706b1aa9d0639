#pragma once
// The fortunes: the six rolled slots with a detail panel that locks a slot against the next
// roll, the catalogue of every fortune and the card of one fortune.
#include <memory>
#include <string>
#include <vector>

#include "ui/UIBaseView.h"
#include "ui/UIWrapGroup.h"

namespace qy {

class Image;
class Text;

class UIRoleTalentView : public UIBaseView {
 public:
  static constexpr int kSlots = 6;

  void onCreate() override;
  void onStart() override { onRefresh(); }
  void onRecordChanged() override {
    onRefresh();
    onDetailRefresh();
  }
  void onRoleTalentClick(int32_t pos);
  void onRefresh();
  void onDetailRefresh();

  int32_t choose_pos = 0;

 private:
  void showDetail(bool on);
  Text *firstTips_ = nullptr, *secondTips_ = nullptr, *name_ = nullptr, *desc_ = nullptr, *lockText_ = nullptr,
       *cost_ = nullptr;
  Node *refreshBtn_ = nullptr, *openAllBtn_ = nullptr, *detail_ = nullptr;
  Image* quality_ = nullptr;
  Node* slot_[kSlots] = {};
  Image* slotImg_[kSlots] = {};
  Text* slotText_[kSlots] = {};
};

class RoleTalentCell : public WrapGroupCell {
 public:
  explicit RoleTalentCell(int32_t id);
  void OnCreateComplete() override;
  void onRefresh() override;
  int32_t RealCompareTo(const WrapGroupCell& obj) const override;
  std::string rowKey() const override { return std::to_string(id); }
  int32_t id;
};

class UIRoleTalentListView : public UIBaseView {
 public:
  void onCreate() override;
  void onStart() override;
  std::vector<std::unique_ptr<RoleTalentCell>> cells;

 private:
  std::unique_ptr<UIWrapGroup> list_;
};

class UIRoleTalentDetialView : public UIBaseView {
 public:
  void onCreate() override;
  void onStart() override;
};

}  // namespace qy
