#include "persistence/DataManager.h"

#include <cerrno>
#include <ctime>

#include "core/CommonUtil.h"
#include "core/GameClock.h"
#include "core/GameConst.h"
#include "core/GameHooks.h"
#include "core/Logger.h"
#include "engine/Device.h"
#include "persistence/DBPlayer.h"
#include "persistence/SaveBackups.h"
#include "persistence/SaveManager.h"
#include "persistence/SaveWriter.h"
#include "persistence/SaveText.h"
#include "player/PlyPlayer.h"

namespace qy {

namespace {

// Keeps a copy of a text under a name no save uses; the name, or empty.
std::string keepCopy(std::string_view text, const char* label) {
  auto& store = SaveManager::Instance();
  std::string base = std::string(GameConst::SavePath) + ".bad-" + label + "-" +
                     std::to_string(static_cast<long long>(std::time(nullptr)));
  for (int n = 0; n < 1000; ++n) {
    std::string name = n ? base + "-" + std::to_string(n) : base;
    if (!store.LoadStored(name).missing()) continue;
    if (store.SaveData(name, text, nullptr, false)) return name;
    return {};
  }
  return {};
}

// What a failed read or write means to the player.
std::string problemText(int code) {
  switch (code) {
    case EACCES:
    case EPERM:
      return "没有读写权限";
    case ENOSPC:
    case EDQUOT:
      return "磁盘空间不足";
    case EROFS:
      return "存档目录只读";
    case EISDIR:
      return "存档位置被文件夹占用";
    case ENOENT:
    case ELOOP:
    case ENOTDIR:
      return "存档路径无效";
    case EIO:
      return "磁盘读写错误";
    default:
      return "读写出错";
  }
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
  int repaired = 0;
  auto record = SaveText::decode(text, &why, &repaired);
  if (!record) {
    Logger::LogError("load save: the {0} save cannot be read: {1}", what, why);
    return false;
  }
  if (repaired > 0) {
    Logger::LogError("load save: {0} value(s) of the {1} save could not be read and took their defaults",
                     repaired, what);
    // The next two saves replace this text and its previous copy: keep the original.
    if (!savesHeld_) {
      if (std::string copy = keepCopy(text, "original"); !copy.empty())
        Logger::LogError("load save: the original text is kept as {0} in {1}", copy, SaveManager::Instance().folder());
      else
        holdSaves("存档部分损坏且无法备份", "the original text cannot be kept aside");
    }
  }
  player->loadFromData(*record);
  afterLoad();
  return true;
}

bool DataManager::cipherDiffers() const {
  return !cipherCheck_.empty() && cipherCheck_ != SaveText::cipherCheck();
}

void DataManager::load() {
  auto& store = SaveManager::Instance();
  const char* key = GameConst::SavePath;
  // Settings that cannot decrypt anything would make every good save look damaged.
  if (std::string problem = SaveText::cipherProblem(); !problem.empty()) {
    holdSaves("存档密钥设置无效", "the save cipher settings cannot be used: " + problem);
    return;
  }
  if (StoredText check = store.LoadStored(cipherCheckKey()); check.present()) cipherCheck_ = check.text;
  StoredText current = store.LoadStored(key);
  StoredText previous = store.LoadPreviousStored(key);

  // A save file that is there but cannot be read now (no permission, an I/O error) is not a
  // first start: a write now would replace it, or two writes later its previous copy. Nothing
  // is written this run.
  auto laterPerhaps = [](const StoredText& t) { return t.unreadable() && !t.notAFile; };
  if (const StoredText* blocked = laterPerhaps(current) ? &current : laterPerhaps(previous) ? &previous : nullptr) {
    holdSaves("存档无法读取（" + problemText(blocked->error) + "）", "the save cannot be read: " + blocked->why);
    if (current.present()) applySaveText(current.text, "stored");
    return;
  }
  // Set when a copy was there that did not load: the next copy down is tried, and the player
  // is told which one was loaded.
  bool damaged = false;
  // What is no file at all in a copy's place (a folder, a link leading nowhere or in a loop,
  // a pipe) is moved aside whole, where no save writes; the copy counts as missing then.
  auto setAside = [&](StoredText& copy, bool isPrevious) {
    if (!copy.notAFile) return true;
    const char* what = isPrevious ? "previous" : "stored";
    Logger::LogError("load save: the {0} save cannot be read: {1}", what, copy.why);
    auto aside = isPrevious ? store.MovePreviousAside(key) : store.MoveAside(key);
    if (!aside) {
      holdSaves("存档无法读取（" + problemText(copy.error) + "）",
                std::string("the ") + what + " save cannot be moved aside: " + copy.why);
      return false;
    }
    Logger::LogError("load save: what was in the place of the {0} save is kept as {1} in {2}", what, *aside,
                     store.folder());
    copy = StoredText{};
    damaged = true;
    return true;
  };
  if (!setAside(current, false) || !setAside(previous, true)) {
    if (current.present()) applySaveText(current.text, "stored");
    return;
  }
  // A good save under other cipher settings is not damaged: leave every file as it is.
  auto heldForCipher = [&] {
    if (!cipherDiffers()) return false;
    holdSaves("存档密钥设置与存档不符", "the save was written under other cipher settings; its files are left as they are");
    return true;
  };

  if (current.present()) {
    if (applySaveText(current.text, "stored")) return;
    if (heldForCipher()) return;
    Logger::LogError("load data error player is null");
    damaged = true;
    // The unreadable text goes where no save writes, so it can still be looked at or repaired.
    if (auto aside = store.MoveAside(key)) {
      Logger::LogError("load save: the unreadable save is kept as {0} in {1}", *aside, store.folder());
    } else if (std::string copy = keepCopy(current.text, "current"); !copy.empty()) {
      Logger::LogError("load save: the unreadable save is copied to {0} in {1}", copy, store.folder());
    } else {
      holdSaves("存档损坏且无法备份", "the unreadable save cannot be kept aside");
    }
  }
  if (previous.present()) {
    if (!damaged) Logger::LogError("load save: no current save; trying the previous copy");
    if (applySaveText(previous.text, "previous")) {
      Logger::LogError("load save: the previous good copy was loaded");
      if (damaged) tellAtFirstSave("存档已损坏，已读取上一份存档");
      storeRecovered();
      return;
    }
    if (heldForCipher()) return;
    damaged = true;
    // The store replaces its previous copy at the second write from now: keep this one too.
    if (!savesHeld_) {
      if (std::string copy = keepCopy(previous.text, "previous"); !copy.empty())
        Logger::LogError("load save: the unreadable previous copy is copied to {0} in {1}", copy, store.folder());
      else
        holdSaves("存档损坏且无法备份", "the unreadable previous copy cannot be kept aside");
    }
  }
  if (!damaged) {
    Logger::LogError("load json error json is null");  // a first start: the fresh player made by Init stays
    return;
  }
  if (!loadNewestBackup()) {
    tellAtFirstSave("存档已损坏，已另存备份，从头开始");
    Logger::LogError("load data error player is null");
  }
  storeRecovered();
}

// What was loaded in place of the save is written as the save at once: a run that ends before
// its first save must not leave the next start to find no save (and so a first start) where
// the damaged copies were set aside.
void DataManager::storeRecovered() {
  if (savesHeld_ || !SaveText::cipherProblem().empty()) return;
  std::string json;
  SaveText::appendJson(*player, json);
  writer().submit({SaveManager::Instance().folder(), GameConst::SavePath, std::move(json), true, SaveText::aesKey(),
                   SaveText::aesIv(), true, 0});
  Logger::LogError("load save: the copy loaded is written as the save");
}

bool DataManager::loadNewestBackup() {
  for (const SaveBackupInfo& b : SaveBackups::list()) {  // newest first
    if (!b.readable) continue;
    auto text = SaveBackups::read(b.name);
    if (!text || !applySaveText(*text, "backup")) continue;
    Logger::LogError("load save: no copy of the save could be loaded; the backup {0} was", b.name);
    tellAtFirstSave("已从备份恢复（" + Device::localTimeText(b.time, "%Y-%m-%d %H:%M:%S") + "）");
    return true;
  }
  return false;
}

void DataManager::holdSaves(std::string notice, const std::string& why) {
  savesHeld_ = true;
  holdReason_ = notice;
  holdNotice_ = std::move(notice) + "，本次游戏不会保存";
  Logger::LogError("load save: {0}; nothing is saved this run", why);
}

void DataManager::tellAtFirstSave(std::string notice) {
  if (!savesHeld_) loadNotice_ = std::move(notice);
}

void DataManager::createNewSave() { install(PlyPlayer::Create()); }

void DataManager::install(std::unique_ptr<PlyPlayer> next) {
  // The time away is measured once a run: a player put in later counts as measured when the
  // one it replaces did, so its saves stamp their own time and the time played since is not
  // paid out again as time away at the next start.
  next->offline_counted = player && player->offline_counted;
  player = std::move(next);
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
  replacePlayer(*record);
  return true;
}

void DataManager::replacePlayer(const DBPlayer& record) {
  auto next = PlyPlayer::Create();
  next->loadFromData(record);
  install(std::move(next));
}

// The side file holding SaveText::cipherCheck() of the settings the save was written under.
std::string DataManager::cipherCheckKey() { return std::string(GameConst::SavePath) + ".cipher"; }

std::string DataManager::getSaveContent() const { return SaveText::encode(*player); }

DataManager::DataManager() {
  // The game-server calls (net/, beside this layer) act for our account and player.
  liveAccount = [] {
    if (!HasInstance()) return LiveAccount{};
    const DataManager& dm = Instance();
    return LiveAccount{dm.player.get(), dm.isGm()};
  };
}

DataManager::~DataManager() {
  if (writer_) writer_->finish();
}

SaveWriter& DataManager::writer() {
  if (!writer_) writer_ = std::make_unique<SaveWriter>();
  return *writer_;
}

bool DataManager::save() {
  // Notices wait for the first save: the notice queue is not up yet while the save loads.
  if (savesHeld_) {
    if (!holdNotice_.empty()) GameHooks::showNotice(holdNotice_);
    holdNotice_.clear();
    return false;
  }
  if (!loadNotice_.empty()) GameHooks::showNotice(loadNotice_);
  loadNotice_.clear();
  takeWrites();

  std::string key = SaveText::aesKey(), iv = SaveText::aesIv();
  if (std::string problem = SaveText::cipherProblem(); !problem.empty()) {
    StoreError error;
    error.why = "the save text could not be made: the cipher settings cannot be used: " + problem;
    noteWrite(false, error, "存档密钥设置无效");
    return false;
  }
  // Only reading the player stays on the main thread: the record and its JSON, in buffers
  // kept from the last save. The cipher and the store's flushes are the writer's.
  SaveWriter& w = writer();
  std::string json = w.spareBuffer();
  SaveText::appendJson(*player, json);
  w.submit({SaveManager::Instance().folder(), GameConst::SavePath, std::move(json), true, std::move(key),
            std::move(iv), true, dailyBackupDue()});
  return true;
}

int64_t DataManager::dailyBackupDue() {
  if (backupInFlight_) return 0;
  const int64_t today = CommonUtil::GetCurrentDayTime();
  if (backupDay_ == today) return 0;
  // One a day, also across runs: a backup of today already there is the day's.
  if (SaveBackups::hasBetween("daily", today, today + 86400)) {
    backupDay_ = today;
    return 0;
  }
  backupInFlight_ = true;
  backupAskedDay_ = today;
  return CommonUtil::GetCurrentTime();
}

bool DataManager::finishSaves() {
  if (writer_) writer_->finish();
  takeWrites();
  return !writeFailing_;
}

void DataManager::takeWrites() {
  if (!writer_) return;
  for (const SaveWriter::Done& done : writer_->takeDone()) {
    if (done.key == GameConst::SavePath) {
      noteWrite(done.ok, done.error, problemText(done.error.code));
      if (done.ok) keepCipherCheck();
      if (done.backupAsked) {
        backupInFlight_ = false;
        if (done.backupMade) {
          backupDay_ = backupAskedDay_;
          dailyBackupMade_ = true;
        } else if (done.ok && !backupFailTold_) {
          backupFailTold_ = true;  // the next save tries again, without a notice each time
          GameHooks::showNotice("备份失败（" + done.backupWhy + "），游戏继续");
        }
      }
    } else if (done.key == cipherCheckKey()) {
      if (done.ok) cipherCheck_ = pendingCheck_;
      else Logger::LogError("save cipher check not written: {0}", done.error.why);
      pendingCheck_.clear();
    }
  }
}

// A failing write is told once, not at every second: one log line and one notice when it
// starts failing (again when the reason changes), one of each when saving works again.
void DataManager::noteWrite(bool ok, const StoreError& error, const std::string& reason) {
  if (ok) {
    if (!writeFailing_) return;
    writeFailing_ = false;
    lastWriteError_.clear();
    lastWriteReason_.clear();
    Logger::Log("save written again after failed writes");
    GameHooks::showNotice("存档已恢复正常");
    return;
  }
  lastWriteReason_ = reason;
  if (writeFailing_ && error.why == lastWriteError_) return;
  Logger::LogError("save not written: {0}; the last save is kept (repeats are not logged)", error.why);
  if (!writeFailing_) GameHooks::showNotice("存档失败（" + reason + "），进度暂未保存");
  writeFailing_ = true;
  lastWriteError_ = error.why;
}

// The check of the settings this save was written under, kept beside it when it changed.
void DataManager::keepCipherCheck() {
  std::string check = SaveText::cipherCheck();
  if (check.empty() || check == cipherCheck_ || check == pendingCheck_) return;
  pendingCheck_ = check;
  writer().submit({SaveManager::Instance().folder(), cipherCheckKey(), std::move(check), false, {}, {}, false});
}

int64_t DataManager::serverTime() const { return GameClock::instance().serverTime; }
double DataManager::systemDeltaTime() const { return GameClock::instance().systemDeltaTime; }
void DataManager::addSystemDeltaTime(double time) { GameClock::instance().addFrameTime(time); }
void DataManager::setServerTime(int64_t time) { GameClock::instance().setServerTime(time); }

bool DataManager::isPlayToponAd() const { return CommonUtil::Random() > gameInfo.tapad_percent; }

}  // namespace qy
