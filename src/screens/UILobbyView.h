#pragma once
// The lobby: the battle area, the top bar with the GM and player-group buttons, and the tab
// bar that switches the main view (character, mountains, travel, territory).
//
// Over the fight, the label names the fight that is on (the map and level, a challenge, a
// tower floor or an equipment trial); it follows the battle on the frame the fight changes.
// The tabs and the strip's buttons carry the badges of what lies behind them; a tab whose
// line has not opened says under its caption what opens it, and pressed it also says so.
#include <cstdint>
#include <string>

#include "engine/Messenger.h"
#include "ui/UIBaseView.h"

namespace qy {

class Text;

class UILobbyView : public UIBaseView {
 public:
  void onCreate() override;
  void onStart() override;
  void onDestroy() override;
  void onUpdate(float delta) override;
  void onUpdateSecond() override;

  void onRefresh();
  void onChooseMainView(const std::string& path);
  void onOpenSystemBtnClick(const std::string& path);
  void onOpenQQBtnClick();
  // The label over the fight now ("青云山脚 第3关", "挑战 赤蛟潭·困难", "镇妖塔 第5层").
  static std::string fightLabel();
  // The battle panel, where the battle puts damage numbers.
  Node* damagePanel() const { return damagePanel_; }

  std::string mainOpenView;

 private:
  Node* damagePanel_ = nullptr;
  Node* gmBtn_ = nullptr;
  Node* qqBtn_ = nullptr;
  Text* mapName_ = nullptr;
  Text* battleInfo_ = nullptr;
  struct Tab {
    const char* view;
    const char* line;  // the line whose lock the tab shows, or none
    Text* label = nullptr;
    Text* lockTips = nullptr;
    Node* dot = nullptr;
  };
  Tab tabs_[4] = {{"UIPlayer", nullptr}, {"UIMountain", "mountain"}, {"UITravel", "travel"}, {"UIWar", nullptr}};
  Node* mapBoxDot_ = nullptr;
  Node* mailDot_ = nullptr;
  Node* achievementDot_ = nullptr;
  // The fight the label shows: mode, id and level.
  int32_t shownFight_[3] = {-1, -1, -1};
  void refreshFight();
  void refreshBadges();
  Connection refreshListener_;
};

// What the feature buttons of every template call: the lobby's onOpenSystemBtnClick, or the
// same rule when no lobby is open.
void openSystemView(const std::string& path);

}  // namespace qy
