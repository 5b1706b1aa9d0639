#pragma once
// The lobby: the battle area, the top bar with the GM and player-group buttons, and the tab
// bar that switches the main view (character, mountains, travel, territory).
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
  void onUpdateSecond() override;

  void onRefresh();
  void onChooseMainView(const std::string& path);
  void onOpenSystemBtnClick(const std::string& path);
  void onOpenQQBtnClick();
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
    Text* label;
  };
  Tab tabs_[4] = {{"UIPlayer", nullptr}, {"UIMountain", nullptr}, {"UITravel", nullptr}, {"UIWar", nullptr}};
  Connection refreshListener_;
};

// What the feature buttons of every template call: the lobby's onOpenSystemBtnClick, or the
// same rule when no lobby is open.
void openSystemView(const std::string& path);

}  // namespace qy
