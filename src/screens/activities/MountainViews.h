#pragma once
// The mountain tab "UIMountain" (历练): one cell per mountain with its chosen monster, the
// manual strike, the unlock of the automatic attack and the lucky boxes, and the monster
// chooser panel of five rows.
#include <memory>
#include <string>
#include <vector>

#include "ui/UIBaseView.h"
#include "ui/UIWrapGroup.h"

namespace qy {

class Text;
class Image;
class UIMountainView;

class MountainCell : public WrapGroupCell {
 public:
  MountainCell(int id, UIMountainView* view);
  void OnCreateComplete() override;
  void onRefresh() override;
  int32_t RealCompareTo(const WrapGroupCell& obj) const override;
  std::string rowKey() const override { return std::to_string(id); }

  int id;

 private:
  UIMountainView* view_;
  Text *name_ = nullptr, *tipsDesc_ = nullptr, *tipsName_ = nullptr, *health_ = nullptr, *cost_ = nullptr,
       *rewardCoin_ = nullptr, *rewardExp_ = nullptr, *damage_ = nullptr, *autoTips_ = nullptr, *luckCount_ = nullptr;
  Image* progress_ = nullptr;
  Node *progressNode_ = nullptr, *dropTips_ = nullptr, *handBtn_ = nullptr, *upgradeBtn_ = nullptr,
       *luckBtn_ = nullptr, *chooseBtn_ = nullptr;
};

class UIMountainView : public UIBaseView {
 public:
  void onCreate() override;
  void onStart() override;
  void onUpdateSecond() override;

  void refreshCells();
  // Opens the monster chooser for a mountain, or closes it (id 0).
  void openChoosePanel(int mountainId);
  void refreshChoosePanel();
  void onChooseMonster(int level);

  int chooseMountainId = 0;
  std::vector<std::unique_ptr<MountainCell>> cells;

 private:
  Node* choosePanel_ = nullptr;
  struct Row {
    Node* node = nullptr;
    Text *name = nullptr, *coin = nullptr, *exp = nullptr, *unlock = nullptr;
    Node* button = nullptr;
  };
  Row rows_[5];
  std::unique_ptr<UIWrapGroup> list_;
};

}  // namespace qy
