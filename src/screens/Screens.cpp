/*
 * Fills the component registry, which maps a string to a view class. Views of the general screens
 * are added here one by one, and the larger feature groups add theirs through functions of their
 * own, called at the end.
 */
#include "screens/Screens.h"

#include "engine/Component.h"
#include "screens/RecordViews.h"
#include "screens/StartViews.h"
#include "screens/UIGmView.h"
#include "screens/UILobbyView.h"
#include "screens/UINoticeView.h"
#include "screens/UIPlayerView.h"
#include "screens/equip/EquipScreens.h"
#include "screens/growth/GrowthScreens.h"
#include "screens/activities/ActivityScreens.h"
#include "screens/live/AccountViews.h"
#include "screens/live/LiveViews.h"
#include "screens/rank/UIRankView.h"
#include "screens/rewards/RewardViews.h"
#include "screens/settings/SettingViews.h"
#include "screens/shop/ShopViews.h"

namespace qy {

void registerScreens() {
  // The string is a key in its own right: renaming a class does not change it, and whatever looks
  // the view up must use the same spelling. A view has to be added before it is first asked for by
  // name.
  ComponentRegistry::add<UIConnectView>("UIConnectView");
  ComponentRegistry::add<UIStartView>("UIStartView");
  ComponentRegistry::add<UIVersionView>("UIVersionView");
  ComponentRegistry::add<UILoginTipsView>("UILoginTipsView");
  ComponentRegistry::add<UILoginView>("UILoginView");
  // The view that the templates of screens still to come carry: a title, a line, the mask.
  ComponentRegistry::add<UIMinimalView>("UIMinimalView");
  ComponentRegistry::add<UISettingView>("UISettingView");
  ComponentRegistry::add<UISaveBackupView>("UISaveBackupView");
  ComponentRegistry::add<UIMailView>("UIMailView");
  ComponentRegistry::add<UIMailDetailView>("UIMailDetailView");
  ComponentRegistry::add<UIAchievementView>("UIAchievementView");
  ComponentRegistry::add<UIBattleEndView>("UIBattleEndView");
  ComponentRegistry::add<UILobbyView>("UILobbyView");
  ComponentRegistry::add<UINoticeView>("UINoticeView");
  ComponentRegistry::add<UIPlayerView>("UIPlayerView");
  ComponentRegistry::add<UIDetialPropertyView>("UIDetialPropertyView");
  ComponentRegistry::add<UIHistoryRecordView>("UIHistoryRecordView");
  ComponentRegistry::add<UIOfflineView>("UIOfflineView");
  ComponentRegistry::add<UIGmView>("UIGmView");
  // Each call hands over to one feature group, which keeps this list free of that group's classes.
  registerGrowthScreens();
  registerEquipScreens();
  registerActivityScreens();
  registerRankScreens();
  registerRewardScreens();
  registerShopViews();
}

}  // namespace qy
