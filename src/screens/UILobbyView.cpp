/*
 * Wires the lobby's buttons to the views they open and keeps its top bar and battle texts current.
 * onRefresh does the updating and is reached from onStart, from the "OnUILobbyRefresh" broadcast
 * and once a second. The tabs swap a single main view, remembered in mainOpenView, while the
 * system views open without closing it.
 */
#include "screens/UILobbyView.h"

#include "core/Logger.h"
#include "engine/Device.h"
#include "engine/widgets/Text.h"
#include "masterdata/MasterManager.h"
#include "persistence/DataManager.h"
#include "player/PlyPlayer.h"
#include "screens/ViewKit.h"
#include "ui/AudioManager.h"
#include "ui/UIManager.h"
#include "ui/UIUtil.h"

namespace qy {

void UILobbyView::onCreate() {
  Node* root = node();
  damagePanel_ = requireNode(root, "ContentRoot/DamagePanel");
  requireNode(root, "ContentRoot/TopPanel");
  requireNode(root, "ContentRoot/BottomPanel");
  gmBtn_ = requireNode(root, "ContentRoot/TopPanel/OpenGmBtn");
  qqBtn_ = requireNode(root, "ContentRoot/TopPanel/OpenQQBtn");
  // Both buttons stay hidden until onRefresh has read the flags that allow them.
  setActive(gmBtn_, false);
  setActive(qqBtn_, false);
  bindClick(root, "ContentRoot/TopPanel/OpenGmBtn", [this] { onOpenSystemBtnClick("UIGm"); });
  bindClick(root, "ContentRoot/TopPanel/OpenQQBtn", [this] { onOpenQQBtnClick(); });
  bindClick(root, "ContentRoot/TopPanel/OpenSettingBtn", [this] { onOpenSystemBtnClick("UISetting"); });
  // The order must match tabs_ in the header, because index i joins a button to its view and
  // label: index 1 is OpenMountainBtn and UIMountain.
  const char* buttons[4] = {"ContentRoot/BottomPanel/OpenPlayerBtn", "ContentRoot/BottomPanel/OpenMountainBtn",
                            "ContentRoot/BottomPanel/OpenTravelBtn", "ContentRoot/BottomPanel/OpenWarBtn"};
  for (int i = 0; i < 4; ++i) {
    std::string view = tabs_[i].view;
    bindClick(root, buttons[i], [this, view] { onChooseMainView(view); });
    tabs_[i].label = requireText(root, std::string(buttons[i]) + "/Text");
  }
  // The battle strip: where the hero fights and what the map gathers.
  const std::pair<const char*, const char*> strip[] = {{"OpenMapBtn", "UIMap"},
                                                       {"OpenChallengeBtn", "UIChallenge"},
                                                       {"OpenTowerBtn", "UITower"},
                                                       {"OpenMapRewardBtn", "UIMapReward"},
                                                       {"OpenMonsterRecordBtn", "UIMonsterRecord"}};
  for (auto& [button, view] : strip) {
    std::string name = view;
    bindClick(root, std::string("ContentRoot/DamagePanel/") + button, [this, name] { onOpenSystemBtnClick(name); });
  }
  // Optional: the battle area names the map and level the hero fights on.
  mapName_ = UIUtil::FindText(root, "ContentRoot/TopPanel/MapName");
  battleInfo_ = UIUtil::FindText(root, "ContentRoot/DamagePanel/BattleInfo");
}

void UILobbyView::onStart() {
  refreshListener_ = Connection("OnUILobbyRefresh", [this] { onRefresh(); });
  onRefresh();
  DataManager& dm = DataManager::Instance();
  if (dm.player) {
    // The music setting is part of the player record, so without a player the music is simply
    // started.
    AudioManager::Instance().ApplyMusicSetting(*dm.player);
  } else {
    AudioManager::Instance().OpenBGM();
  }
  onChooseMainView("UIPlayer");
  if (dm.player) dm.player->getOfflineReward();
}

// The listener captures this view, so it must be disconnected before the view goes away.
void UILobbyView::onDestroy() { refreshListener_.disconnect(); }

// Changes that no broadcast announces show up within about a second this way.
void UILobbyView::onUpdateSecond() { onRefresh(); }

void UILobbyView::onRefresh() {
  DataManager& dm = DataManager::Instance();
  setActive(gmBtn_, dm.isGm());
  setActive(qqBtn_, dm.isQQOpen());
  // Over the fight, the map and level the hero is on (a won boss level moves it on).
  if (PlyPlayer* p = dm.player.get()) {
    const MstMap* map = MasterManager::Instance().getMap(p->choose_map_id);
    // A map id that the table lacks gives an empty name, which clears both texts instead of
    // leaving the previous map on show.
    std::string name = map ? map->map_name : "";
    setText(mapName_, name);
    setText(battleInfo_, name.empty() ? "" : name + " 第" + std::to_string(p->choose_map_level) + "关");
  }
}

void UILobbyView::onChooseMainView(const std::string& path) {
  UIManager& ui = UIManager::Instance();
  // Nothing is closed on the first call, as mainOpenView starts empty. Choosing the tab that is
  // already open closes its view and opens it again.
  if (!mainOpenView.empty()) ui.CloseUI(mainOpenView);
  ui.OpenUI(path);
  mainOpenView = path;
  bool known = false;
  for (auto& t : tabs_) known |= path == t.view;
  // A path that is no tab is still opened and remembered as the main view, but the tab colours
  // stay as they were.
  if (!known) return;
  for (auto& t : tabs_) setTextColor(t.label, path == t.view ? "#FFFC12" : "#FFFFFF");
}

void UILobbyView::onOpenSystemBtnClick(const std::string& path) {
  // Hiding the button is not enough, since openSystemView brings paths from other views through
  // here as well.
  if (path == "UIGm" && !DataManager::Instance().isGm()) return;
  UIManager::Instance().OpenUI(path);
}

void openSystemView(const std::string& path) {
  // The cast gives null both when no lobby is open and when the view found is of another class;
  // the branch below then applies the GM rule itself.
  if (auto* lobby = dynamic_cast<UILobbyView*>(UIManager::Instance().getUIView("UILobby"))) {
    lobby->onOpenSystemBtnClick(path);
  } else if (path != "UIGm" || DataManager::Instance().isGm()) {
    UIManager::Instance().OpenUI(path);
  }
}

void UILobbyView::onOpenQQBtnClick() {
  DataManager& dm = DataManager::Instance();
  // The flag is read again on the click, because it may have changed since the last refresh.
  if (dm.isQQOpen()) Device::openUrl(dm.getQQUrl());
}

}  // namespace qy
