#include "persistence/DataManager.h"

#include <ctime>

#include "core/CommonUtil.h"
#include "core/GameClock.h"
#include "core/GameConst.h"
#include "core/Logger.h"
#include "persistence/DBPlayer.h"
#include "persistence/SaveManager.h"
#include "persistence/SaveText.h"

namespace qy {

namespace {

// Keeps a copy of an unreadable text under a name no save uses; the name, or empty.
std::string keepCopy(std::string_view text, const char* label) {
  auto& store = SaveManager::Instance();
  std::string base = std::string(GameConst::SavePath) + ".bad-" + label + "-" +
                     std::to_string(static_cast<long long>(std::time(nullptr)));
  for (int n = 0; n < 1000; ++n) {
    std::string name = n ? base + "-" + std::to_string(n) : base;
    if (store.LoadData(name)) continue;
    if (store.SaveData(name, text)) return name;
    return {};
  }
  return {};
}

}  // namespace

void DataManager::Init() {
  Logger::Log("DataManager init");
  platform = 1;
  gameInfo = GameInfo();
  adInfo = AdInfo();
  viewCallBackParam = ParamInfo();
  SaveText::DeclareSettings();
  player = PlyPlayer::Create();
  load();
}

bool DataManager::applySaveText(std::string_view text, const char* what) {
  std::string why;
  auto record = SaveText::decode(text, &why);
  if (!record) {
    Logger::LogError("load save: the {0} save cannot be read: {1}", what, why);
    return false;
  }
  player->loadFromData(*record);
  afterLoad();
  return true;
}

void DataManager::load() {
  auto& store = SaveManager::Instance();
  const char* key = GameConst::SavePath;
  auto current = store.LoadData(key);
  if (current && applySaveText(*current, "stored")) return;

  if (current) {
    Logger::LogError("load data error player is null");
    // The unreadable text goes where no save writes, so it can still be looked at or repaired.
    if (auto aside = store.MoveAside(key)) {
      Logger::LogError("load save: the unreadable save is kept as {0} in {1}", *aside, store.folder());
    } else if (std::string copy = keepCopy(*current, "current"); !copy.empty()) {
      Logger::LogError("load save: the unreadable save is copied to {0} in {1}", copy, store.folder());
    } else {
      holdSaves("the unreadable save cannot be kept aside");
    }
  }
  auto previous = store.LoadPreviousData(key);
  if (!previous) {
    if (!current) Logger::LogError("load json error json is null");  // a first start
    return;  // the fresh player made by Init stays
  }
  if (!current) Logger::LogError("load save: no current save; trying the previous copy");
  if (applySaveText(*previous, "previous")) {
    Logger::LogError("load save: the previous good copy was loaded");
    return;
  }
  // The store replaces its previous copy at the second write from now: keep this one too.
  if (std::string copy = keepCopy(*previous, "previous"); !copy.empty())
    Logger::LogError("load save: the unreadable previous copy is copied to {0} in {1}", copy, store.folder());
  else
    holdSaves("the unreadable previous copy cannot be kept aside");
  Logger::LogError("load data error player is null");
}

void DataManager::holdSaves(const char* why) {
  savesHeld_ = true;
  Logger::LogError("load save: {0}; nothing is saved this run", why);
}

void DataManager::createNewSave() {
  player = PlyPlayer::Create();
  afterLoad();
}

// The weapon slots follow the skills owned; then attributes and battle point are rebuilt (the
// saved battle point is informational only).
void DataManager::afterLoad() {
  player->refreshRoleSkills();
  player->recalculate(0);
}

bool DataManager::loadFromCloud(std::string_view json) {
  std::string why;
  auto record = SaveText::decode(json, &why);
  if (!record) {
    Logger::LogError("load data error player is null");
    Logger::LogError("load cloud save: {0}", why);
    return false;
  }
  player = PlyPlayer::Create();
  player->loadFromData(*record);
  afterLoad();
  return true;
}

std::string DataManager::getSaveContent() const { return SaveText::encode(*player); }

bool DataManager::save() {
  if (savesHeld_) return false;
  std::string text = getSaveContent();
  if (text.empty()) {
    Logger::LogError("save not written: the save text could not be made");
    return false;
  }
  if (!SaveManager::Instance().SaveData(GameConst::SavePath, text)) {
    Logger::LogError("save not written: the store refused it; the last save is kept");
    return false;
  }
  return true;
}

int64_t DataManager::serverTime() const { return GameClock::instance().serverTime; }
double DataManager::systemDeltaTime() const { return GameClock::instance().systemDeltaTime; }
void DataManager::addSystemDeltaTime(double time) { GameClock::instance().addFrameTime(time); }
void DataManager::setServerTime(int64_t time) { GameClock::instance().setServerTime(time); }

bool DataManager::isPlayToponAd() const { return CommonUtil::Random() > gameInfo.tapad_percent; }

}  // namespace qy
