#pragma once
// The equipment bag "UIEquip": the five worn slots, the bag count, the sell rule of each
// quality (a toggle) with "sell by rule", the bag's pieces as EquipCells (ascending id) and
// the detail panel of one piece, worn or in the bag, with wear or take off, lock, enhance,
// enhance all, wash per advance affix and sell. It also opens the tier and ancient gear views.
#include <cstdint>
#include <memory>
#include <vector>

#include "ui/UIBaseView.h"
#include "ui/UIWrapGroup.h"

namespace qy {

class EquipCell;
class Image;
class Text;

class UIEquipView : public UIBaseView {
 public:
  static constexpr int kTypes = 5;
  static constexpr int kQualities = 5;
  static constexpr int kAdvanceRows = 5;

  UIEquipView();
  ~UIEquipView() override;
  void onCreate() override;
  void onStart() override;
  void onRecordChanged() override;

  // Fills the detail panel with the piece and shows it.
  void openDetail(int64_t equipId);
  void closeDetail();
  // Rebuilds the list when the bag holds other pieces than the cells show; refreshes the rest.
  void refresh();

  int64_t choose_equip_id = 0;  // the piece in the detail panel, 0 = none

 private:
  void rebuildList();
  void refreshDetail();
  void refreshSlots();
  void onRuleBtnClick(int quality);
  void onSellByRuleBtnClick();
  void onWearBtnClick();
  void onLockBtnClick();
  void onUpgradeBtnClick(bool all);
  void onWashBtnClick(int pos);
  void onSellBtnClick();

  std::unique_ptr<UIWrapGroup> list_;
  std::vector<std::unique_ptr<EquipCell>> cells_;
  std::vector<int64_t> shownIds_;
  Text* bagCount_ = nullptr;
  Node* emptyTips_ = nullptr;
  Text* ruleLabel_[kQualities] = {};
  Image *slotQuality_[kTypes] = {}, *slotImg_[kTypes] = {};
  Text* slotName_[kTypes] = {};
  Node* detail_ = nullptr;
  Image *detailQuality_ = nullptr, *detailImg_ = nullptr;
  Text *detailName_ = nullptr, *detailLevel_ = nullptr, *detailState_ = nullptr, *baseWord_ = nullptr,
       *extraWord_[2] = {}, *advanceWord_[kAdvanceRows] = {}, *stoneCount_ = nullptr, *upgradeCost_ = nullptr,
       *sellPrice_ = nullptr, *wearLabel_ = nullptr, *lockLabel_ = nullptr;
  Node* washBtn_[kAdvanceRows] = {};
};

}  // namespace qy
