#pragma once
// The character screen: currencies, realm and experience, the practice ladder of the current
// realm group with the next goal under it, the four headline attributes, the six fortune
// slots, the buttons that open the feature screens (with the badges of what waits behind
// them), and the role-property list (opened over it by its button).
#include <memory>
#include <utility>
#include <vector>

#include "player/Badges.h"
#include "ui/UIBaseView.h"
#include "ui/UIWrapGroup.h"

namespace qy {

class Text;
class Image;
class RolePropertyCell;

class UIPlayerView : public UIBaseView {
 public:
  UIPlayerView();
  ~UIPlayerView() override;
  void onCreate() override;
  void onStart() override;
  void onUpdateSecond() override;
  // Also recolours the fortune slots: a new save or a GM change may have replaced them.
  void onRecordChanged() override;

  void onRefresh();
  void onTalentRefresh();
  void onPracticeLevelUpgradeBtnClick(int level);
  void onPracticeLevelUpgradeAutoBtnClick();
  void onRefreshRoleTalentBtnClick();
  void onLockBtnClick(int pos);
  void openRolePropertyPanel(bool open);
  void refreshRoleProperties();
  void refreshBadges();

 private:
  Text *coin_ = nullptr, *diamond_ = nullptr, *nowLevel_ = nullptr, *nowExp_ = nullptr, *totalExp_ = nullptr,
       *nowGroup_ = nullptr, *refreshCost_ = nullptr;
  Image* expFill_ = nullptr;
  Node* autoBtn_ = nullptr;
  Node* tapRewardBtn_ = nullptr;
  Text* value_[5] = {};
  Text* cost_[5] = {};
  Node* costNode_[5] = {};
  Node* upgradeBtn_[5] = {};
  Node* successTip_[5] = {};
  Text* mainProperty_[4] = {};
  Text* talentName_[6] = {};
  Text* talentDesc_[6] = {};
  Image* talentBg_[6] = {};
  Text* lockLabel_[6] = {};
  Text* goal_ = nullptr;
  Node* practiceDot_[5] = {};
  Node* medicineBtn_ = nullptr;
  // Feature buttons' badges: the dot and the badge it shows.
  std::vector<std::pair<Node*, Badge>> dots_;
  Node* rolePropertyPanel_ = nullptr;
  std::unique_ptr<UIWrapGroup> rolePropertyList_;
  std::vector<std::unique_ptr<RolePropertyCell>> rolePropertyCells_;
};

}  // namespace qy
