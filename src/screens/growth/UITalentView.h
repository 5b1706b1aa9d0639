#pragma once
// The talent tree: four trees of ten floors with three talents each, studied with the points
// the realm level gives, forgotten all at once for a fortune stone.
#include "ui/UIBaseView.h"

namespace qy {

class Button;
class Image;
class Text;

class UITalentView : public UIBaseView {
 public:
  static constexpr int kFloors = 10;
  static constexpr int kPlaces = 3;

  void onCreate() override;
  void onStart() override { onTalentPanelRefresh(); }
  void onRecordChanged() override { onTalentPanelRefresh(); }

  void onChooseGroupBtnClick(int32_t group);
  void onPosBtnClick(int32_t floor, int32_t pos);
  void onStudyTalentBtnClick();
  void onResetTalentBtnClick();
  void onTalentPanelRefresh();

  int32_t choose_group_id = 1;
  int32_t choose_talent_id = 0;

 private:
  // Styles a talent button: studied, or unstudied and dimmed while the floors up to its own
  // hold fewer points than it needs.
  static void changeTalentState(Button* button, bool isStudy, int32_t needPoint, int32_t studyPoint);

  Text *remain_ = nullptr, *name_ = nullptr, *desc_ = nullptr, *needPoint_ = nullptr;
  Node* studyBtn_ = nullptr;
  Image* groupImg_[4] = {};
  Text* floorCount_[kFloors] = {};
  Button* pos_[kFloors][kPlaces] = {};
};

}  // namespace qy
