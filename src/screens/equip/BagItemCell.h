#pragma once
// One owned item in the item bag: its icon in its quality frame, its name in the quality's
// colour and "x" with its count. A click opens it in the bag's detail panel.
#include <cstdint>
#include <string>

#include "ui/UIWrapGroup.h"

namespace qy {

class Image;
class Text;
class UIBagView;

class BagItemCell : public WrapGroupCell {
 public:
  BagItemCell(int32_t itemId, UIBagView* view);
  void OnCreateComplete() override;
  void onRefresh() override;
  int32_t RealCompareTo(const WrapGroupCell& obj) const override;  // ascending item id
  std::string rowKey() const override { return std::to_string(itemId); }

  int32_t itemId;
  UIBagView* view;

 private:
  Image *quality_ = nullptr, *img_ = nullptr;
  Text *name_ = nullptr, *count_ = nullptr;
};

}  // namespace qy
