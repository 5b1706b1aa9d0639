#pragma once
// One piece in the equipment bag: its quality frame and picture, its tier ("3阶"), its
// enhancement level when above 0 and a lock mark. A click opens the piece in the detail panel.
#include <cstdint>
#include <string>

#include "ui/UIWrapGroup.h"

namespace qy {

class Image;
class Text;
class UIEquipView;

class EquipCell : public WrapGroupCell {
 public:
  EquipCell(int64_t equipId, UIEquipView* view);
  void OnCreateComplete() override;
  void onRefresh() override;
  int32_t RealCompareTo(const WrapGroupCell& obj) const override;  // ascending id
  std::string rowKey() const override { return std::to_string(equipId); }

  int64_t equipId;
  UIEquipView* view;

 private:
  Image *quality_ = nullptr, *img_ = nullptr;
  Text *level_ = nullptr, *upgrade_ = nullptr;
  Node* lock_ = nullptr;
};

}  // namespace qy
