#include "battle/BattleModule.h"
#include "channel/AdvertService.h"
#include "channel/ChannelManager.h"
#include "channel/ChannelViews.h"
#include "core/CommonUtil.h"
#include "core/GameConst.h"
#include "engine/Component.h"
#include "engine/Engine.h"
#include "engine/Messenger.h"
#include "engine/Settings.h"
#include "engine/Template.h"
#include "engine/render/RendererChoice.h"
#include "engine/widgets/Widgets.h"
#include "GameSetup.h"
#include "game/CloudAccount.h"
#include "game/GameLaunch.h"
#include "game/MailBox.h"
#include "game/GameManager.h"
#include "game/GameModule.h"
#include "game/PlayerModule.h"
#include "masterdata/MasterManager.h"
#include "net/HttpModule.h"
#include "persistence/DataManager.h"
#include "persistence/SaveText.h"
#include "screens/Screens.h"
#include "ui/AudioManager.h"
#include "ui/UiComponents.h"

namespace qy {

namespace {
void readPlayerSettings() {
  CommonUtil::LoadNumberNotation();
  AudioManager::LoadClickSound();
}
}  // namespace

void loadSettings(const std::string& dataDir) {
  Settings& s = Settings::instance();
  s.reset();
  GameConst::DeclareSettings();
  HttpModule::DeclareSettings();
  SaveText::DeclareSettings();
  CloudAccount::DeclareSettings();
  declareRendererSetting();
  MailBox::DeclareSettings();
  s.load(dataDir);
  readPlayerSettings();
}

void registerGame() {
  registerEngineWidgets();
  registerUiComponents();
  registerScreens();
  registerChannelViews();
  ComponentRegistry::add<GameLaunch>("GameLaunch");
  ComponentRegistry::add<GameManager>("GameManager");

  Engine& e = Engine::instance();
  // Scene 0, the start scene: the entry object whose start hook runs the start-up order.
  e.registerScene(0, [](Engine& en) {
    Node* entry = en.createRoot("GameLaunch");
    entry->addComponent<GameLaunch>();
  });
  // Scene 1, the lobby: its views live under "UIRoot", which survives the load.
  e.registerScene(1, [](Engine&) {});

  // The advert channel reports a watched advert to the player module.
  ChannelManager::onWatchAdSuccess = [](bool isFree, const std::string& extra, int adType) {
    PlayerModule::Instance().WatchAdSuccess(isFree, extra, adType);
  };
}

void releaseGame() {
  Engine::reset();
  BattleModule::Release();
  Messenger::Reset();
  Template::clearCache();
  GameModule::Release();
  PlayerModule::Release();
  DataManager::Release();
  ChannelManager::Release();
  MasterManager::Release();
  AdvertService::instance().reset();
  Settings::instance().reset();
  // The player's choices go back to their defaults with the emptied store.
  readPlayerSettings();
}

}  // namespace qy
