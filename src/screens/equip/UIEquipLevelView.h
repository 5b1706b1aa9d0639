#pragma once
// The equipment tier "UIEquipLevel": the tier the drops come at and what the challenge for the
// next one needs; its button starts the tier fight.
#include "ui/UIBaseView.h"

namespace qy {

class Text;

class UIEquipLevelView : public UIBaseView {
 public:
  void onCreate() override;
  void onStart() override;
  void onRecordChanged() override { refresh(); }
  void refresh();

 private:
  Text *nowLevel_ = nullptr, *nextLevel_ = nullptr;
};

}  // namespace qy
