#pragma once
// The item bag "UIBag": every item the player holds (count above 0) as a BagItemCell in
// ascending id, and the detail panel of the chosen item with its name, description and count;
// packets (item types 4 and 5) can be opened one at a time or all at once there. Its "装备"
// button opens the equipment bag.
#include <cstdint>
#include <memory>
#include <vector>

#include "ui/UIBaseView.h"
#include "ui/UIWrapGroup.h"

namespace qy {

class BagItemCell;
class Image;
class Text;

class UIBagView : public UIBaseView {
 public:
  UIBagView();
  ~UIBagView() override;
  void onCreate() override;
  void onStart() override;
  void onRecordChanged() override;

  // A cell's click: remembers the item and shows the detail panel filled with it.
  void onClickItemBtn(int32_t itemId);
  void onUseItemBtnClick(bool all);
  void refreshList();

  int32_t choose_item_id = 0;

 private:
  void refreshDetail();
  void hideDetail();

  std::unique_ptr<UIWrapGroup> list_;
  std::vector<std::unique_ptr<BagItemCell>> cells_;
  std::vector<int32_t> shownIds_;
  Node *detail_ = nullptr, *emptyTips_ = nullptr, *useBtn1_ = nullptr, *useBtn2_ = nullptr;
  Image *detailQuality_ = nullptr, *detailImg_ = nullptr;
  Text *detailName_ = nullptr, *detailDesc_ = nullptr, *detailCount_ = nullptr;
};

}  // namespace qy
