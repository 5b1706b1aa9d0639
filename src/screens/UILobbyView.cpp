/*
 * Wires the lobby's buttons once, then keeps labels, badges and locks in step with the player
 * record and the battle. The "OnUILobbyRefresh" message and the one-second tick run the full
 * onRefresh; each frame runs only refreshFight, which compares three numbers before it touches the
 * text. Tabs go through onChooseMainView, which replaces the main view, while the other screens
 * open through onOpenSystemBtnClick and leave it open. The listener's callback holds this view, so
 * onDestroy disconnects it.
 */
#include "screens/UILobbyView.h"

#include <algorithm>

#include "battle/BattleModule.h"
#include "core/Logger.h"
#include "core/StringManager.h"
#include "engine/Device.h"
#include "engine/widgets/Text.h"
#include "masterdata/MasterManager.h"
#include "masterdata/MstWorld.h"
#include "persistence/DataManager.h"
#include "player/PlyPlayer.h"
#include "player/Unlocks.h"
#include "screens/ViewKit.h"
#include "ui/AudioManager.h"
#include "ui/NoticeManager.h"
#include "ui/PlayerWatch.h"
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
  // Both buttons stay hidden until onRefresh has asked DataManager whether they may show.
  setActive(gmBtn_, false);
  setActive(qqBtn_, false);
  bindClick(root, "ContentRoot/TopPanel/OpenGmBtn", [this] { onOpenSystemBtnClick("UIGm"); });
  bindClick(root, "ContentRoot/TopPanel/OpenQQBtn", [this] { onOpenQQBtnClick(); });
  bindClick(root, "ContentRoot/TopPanel/OpenSettingBtn", [this] { onOpenSystemBtnClick("UISetting"); });
  bindClick(root, "ContentRoot/TopPanel/OpenMailBtn", [this] { onOpenSystemBtnClick("UIMail"); });
  bindClick(root, "ContentRoot/TopPanel/OpenAchievementBtn", [this] { onOpenSystemBtnClick("UIAchievement"); });
  // The order must match tabs_ in the header, since tabs_[i] takes its nodes from buttons[i];
  // refreshBadges relies on the same positions.
  const char* buttons[4] = {"ContentRoot/BottomPanel/OpenPlayerBtn", "ContentRoot/BottomPanel/OpenMountainBtn",
                            "ContentRoot/BottomPanel/OpenTravelBtn", "ContentRoot/BottomPanel/OpenWarBtn"};
  for (int i = 0; i < 4; ++i) {
    Tab& tab = tabs_[i];
    // The handler runs long after this loop, so it captures copies of the view name and the line
    // pointer, not the loop's locals.
    std::string view = tab.view;
    const char* line = tab.line;
    bindClick(root, buttons[i], [this, view, line] {
      // A tab whose line is closed still shows its screen, and says what opens it.
      if (line) {
        const LineState s = PlayerWatch::Instance().line(line);
        if (!s.open) NoticeManager::Instance().addMessage(s.name + s.opensWith);
      }
      onChooseMainView(view);
    });
    tab.label = requireText(root, std::string(buttons[i]) + "/Text");
    // The lock caption is optional and may be null, which is why refreshBadges checks it before
    // asking for its node.
    tab.lockTips = UIUtil::FindText(root, std::string(buttons[i]) + "/LockTips");
    tab.dot = root->find(std::string(buttons[i]) + "/RedDot");
  }
  mapBoxDot_ = root->find("ContentRoot/DamagePanel/OpenMapRewardBtn/RedDot");
  mailDot_ = root->find("ContentRoot/TopPanel/OpenMailBtn/RedDot");
  achievementDot_ = root->find("ContentRoot/TopPanel/OpenAchievementBtn/RedDot");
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
  // Draws at once, without waiting for the first message or the next second.
  onRefresh();
  PlyPlayer* p = player();
  if (p) {
    AudioManager::Instance().ApplyMusicSetting(*p);
  } else {
    // Without a player there is no music setting to apply, so the music is simply started.
    AudioManager::Instance().OpenBGM();
  }
  onChooseMainView("UIPlayer");
  if (p) p->getOfflineReward();
}

void UILobbyView::onDestroy() { refreshListener_.disconnect(); }

void UILobbyView::onUpdate(float delta) {
  UIBaseView::onUpdate(delta);
  refreshFight();
}

void UILobbyView::onUpdateSecond() { onRefresh(); }

namespace {
// The battle, while it fights for the record as it stands (a record just replaced is fought
// from its own map on the battle's next frame).
const BattleModule* liveBattle() {
  // HasInstance is asked first, so drawing a label never reaches for a battle module that does not
  // exist.
  if (!BattleModule::HasInstance()) return nullptr;
  const BattleModule& b = BattleModule::Instance();
  if (!b.map || b.player != UIBaseView::player()) return nullptr;
  return &b;
}
}  // namespace

std::string UILobbyView::fightLabel() {
  const MasterManager& mm = tables();
  const PlyPlayer* p = player();
  // The fallback when no battle is live is mode 1 with the player's chosen map. Without a player
  // the id is 0, and a map the table lacks gives an empty label.
  int32_t mode = 1, id = p ? p->choose_map_id : 0, level = p ? p->choose_map_level : 0;
  if (const BattleModule* b = liveBattle()) {
    mode = b->choose_map_type;
    id = b->choose_map_id;
    level = b->choose_map_level;
  }
  // The meaning of id depends on the mode: a challenge record, a tower floor, a trial stage or, by
  // default, a map. Mode 4 with id 2 gives "仙器进阶 第2阶". The local level is used for maps only; a
  // challenge takes its level from its record.
  switch (mode) {
    case 2:
      if (const MstChallenge* c = mm.getChallenge(id))
        return "挑战 " + c->name + "·" + StringManager::GetChallengeLevelString(c->level);
      return "挑战";
    case 3: return "镇妖塔 第" + std::to_string(id) + "层";
    case 4: return "仙器进阶 第" + std::to_string(id) + "阶";
    default: break;
  }
  const MstMap* map = mm.getMap(id);
  return map ? map->map_name + " 第" + std::to_string(level) + "关" : "";
}

void UILobbyView::refreshFight() {
  // Stays all zeros when there is neither battle nor player, which still differs from the initial
  // -1, so the first call writes the label.
  int32_t now[3] = {0, 0, 0};
  if (const BattleModule* b = liveBattle()) {
    now[0] = b->choose_map_type;
    now[1] = b->choose_map_id;
    now[2] = b->choose_map_level;
  } else if (const PlyPlayer* p = player()) {
    now[0] = 1;
    now[1] = p->choose_map_id;
    now[2] = p->choose_map_level;
  }
  // Keeps the per-frame call cheap. With {1, 3, 7} shown, a move to level 8 gives {1, 3, 8} and
  // one write; the frames after it return here.
  if (std::equal(now, now + 3, shownFight_)) return;
  std::copy(now, now + 3, shownFight_);
  setText(battleInfo_, fightLabel());
}

void UILobbyView::refreshBadges() {
  PlayerWatch& w = PlayerWatch::Instance();
  const PlyPlayer* p = player();
  // The character screen gathers the claims, the practice and the growth lines.
  const bool player = w.shows(Badge::Sign) || w.shows(Badge::OnlineReward) || w.shows(Badge::Task) ||
                      w.shows(Badge::Practice) || w.shows(Badge::RoleProperty) || w.shows(Badge::SwordStar) ||
                      w.shows(Badge::SwordAdvance) || w.shows(Badge::RoleStar) || w.shows(Badge::RoleForm);
  setActive(tabs_[0].dot, player);
  setActive(tabs_[1].dot, w.shows(Badge::Mountain));
  setActive(tabs_[2].dot, false);
  setActive(tabs_[3].dot, false);
  setActive(mapBoxDot_, w.shows(Badge::MapBox));
  // Mail and achievements have buttons of their own in the top bar.
  setActive(mailDot_, w.shows(Badge::Mail));
  setActive(achievementDot_, w.shows(Badge::Achievement));
  for (Tab& t : tabs_) {
    if (!t.line) continue;
    const LineState s = w.line(t.line);
    // With no player record, no tab is shown as locked. The caption is rewritten only while
    // locked; otherwise its node is hidden and the old text does no harm.
    const bool locked = p && !s.open;
    setActive(t.lockTips ? t.lockTips->node() : nullptr, locked);
    if (locked) setText(t.lockTips, s.opensWith);
  }
}

void UILobbyView::onRefresh() {
  DataManager& dm = DataManager::Instance();
  setActive(gmBtn_, dm.isGm());
  setActive(qqBtn_, dm.isQQOpen());
  // In the top bar, the map the hero is on (a won boss level moves it on); over the fight,
  // the fight that is on.
  if (PlyPlayer* p = player()) {
    const MstMap* map = tables().getMap(p->choose_map_id);
    setText(mapName_, map ? map->map_name : "");
  }
  // No mode handled here is -1, so the refreshFight call that follows rewrites the label even if
  // the fight is the same.
  shownFight_[0] = -1;
  refreshFight();
  refreshBadges();
}

void UILobbyView::onChooseMainView(const std::string& path) {
  UIManager& ui = UIManager::Instance();
  // The name is empty on the first call, so nothing is closed then. Pressing the tab that is
  // already open closes its view and opens it again.
  if (!mainOpenView.empty()) ui.CloseUI(mainOpenView);
  ui.OpenUI(path);
  mainOpenView = path;
  bool known = false;
  for (auto& t : tabs_) known |= path == t.view;
  // A path that belongs to no tab still becomes the main view, but the tab colours stay as they
  // were.
  if (!known) return;
  for (auto& t : tabs_) setTextColor(t.label, path == t.view ? "#FFFC12" : "#FFFFFF");
}

void UILobbyView::onOpenSystemBtnClick(const std::string& path) {
  // Hiding the button is not enough, because openSystemView brings names from other templates here
  // too.
  if (path == "UIGm" && !DataManager::Instance().isGm()) return;
  UIManager::Instance().OpenUI(path);
}

// The cast gives null when no lobby is open, and the second branch then repeats the GM rule of
// onOpenSystemBtnClick. A change to that rule has to be made in both places.
void openSystemView(const std::string& path) {
  if (auto* lobby = dynamic_cast<UILobbyView*>(UIManager::Instance().getUIView("UILobby"))) {
    lobby->onOpenSystemBtnClick(path);
  } else if (path != "UIGm" || DataManager::Instance().isGm()) {
    UIManager::Instance().OpenUI(path);
  }
}

void UILobbyView::onOpenQQBtnClick() {
  DataManager& dm = DataManager::Instance();
  // The flag is asked again on the press, since it may have changed after the button was last
  // drawn.
  if (dm.isQQOpen()) Device::openUrl(dm.getQQUrl());
}

}  // namespace qy
