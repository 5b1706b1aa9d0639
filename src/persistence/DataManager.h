#pragma once
// Everything the running game knows about the account and the server, and the player's
// persistence: the account token, the server's switch and advert records, the game clock, the
// one live player record and the parameter record one view hands to the next. At start-up it
// reads the local save into a fresh player; save() writes it back.
//
// A stored save is never lost:
//   - a save file that is there but cannot be read now (no permission, an I/O error), cipher
//     settings that cannot be used, or a save written under other cipher settings: every file
//     is left as it is and nothing is saved this run;
//   - a copy that does not load (a text that does not decrypt to a record, or no file at all in
//     its place: a folder, a link leading nowhere or in a loop, a pipe) is moved aside under a
//     new name (and logged), where nothing ever writes; then the next copy down is tried: the
//     store's previous copy, then the newest good backup, and only then does the game start
//     from a fresh player;
//   - a record with values of the wrong kind loads with those fields at their defaults, and a
//     copy of the original text is kept aside.
// The player is told on screen at the first save after start-up which copy was loaded, and
// when writes start to fail and work again.
//
// The first save written on each day of the game clock is also kept as the day's backup
// (persistence/SaveBackups.h), by the writer right after it landed; a backup that cannot be
// written is told once a run and tried again with the next save, until one is written.
#include <climits>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

#include "core/ParamInfo.h"
#include "core/Singleton.h"
#include "engine/KeyValueStore.h"
#include "persistence/GameInfo.h"
#include "player/LiveAccount.h"

namespace qy {

class PlyPlayer;
class SaveWriter;
struct DBPlayer;

class DataManager : public Singleton<DataManager> {
 public:
  // Writes what was handed to the writer before going.
  ~DataManager() override;

  // The session token of the last login (before it, the device id), shared with the server
  // calls: player/LiveAccount.h.
  std::string& token = sessionToken();
  int32_t platform = 1;
  GameInfo gameInfo;
  AdInfo adInfo;
  std::unique_ptr<PlyPlayer> player;
  ParamInfo viewCallBackParam;

  // Logs "DataManager init", makes empty server records and a fresh player, then load().
  void Init() override;
  // Reads the local save into the current player (see the header comment for damaged saves).
  void load();
  // Replaces the player with a fresh one; the next save overwrites the stored record. Like
  // every replacement of the player (replacePlayer, loadFromCloud) it carries over whether this
  // run measured the time away.
  void createNewSave();
  // Fills the weapon slots from the skills owned and rebuilds the attributes.
  void afterLoad();
  // Installs the player of a cloud save text; false (current player kept) when it is not one.
  bool loadFromCloud(std::string_view json);
  // Replaces the live player with one made from `record` (an imported or restored save), as
  // loadFromCloud does. When this run already measured the time away, the new player counts
  // as measured too: its saves stamp the current time, so the time since the record was
  // written is not paid out again as time away at the next start.
  void replacePlayer(const DBPlayer& record);
  // True when nothing is saved this run (the stored save cannot be read or was written under
  // other cipher settings); holdReason() then tells why, for a notice ("存档无法读取（…）").
  bool savesHeld() const { return savesHeld_; }
  const std::string& holdReason() const { return holdReason_; }
  // The store key of the side file that tells which cipher settings the save was written under.
  static std::string cipherCheckKey();
  // Makes the current player's save and hands it to the writer thread, which enciphers and
  // stores it (the newest save wins over one still waiting). False when nothing was handed
  // over: saving is held this run, or the cipher settings cannot be used. How the write went is
  // told at a later save (or by finishSaves): a failing write once, and working again once.
  bool save();
  // Waits until every save handed over is written and tells how they went; true when the last
  // write worked (or none failed). Run at quit, so a pending save is not lost.
  bool finishSaves();
  // While the last write failed: why, for the player ("磁盘空间不足"), and as logged.
  const std::string& lastWriteReason() const { return lastWriteReason_; }
  const std::string& lastWriteError() const { return lastWriteError_; }
  // True once after the day's backup was written (the next call answers false till the next
  // day's): a bound account's cloud save goes up after it.
  bool takeDailyBackupMade() { return std::exchange(dailyBackupMade_, false); }
  // The save text of the current player; empty when the cipher settings are unusable.
  std::string getSaveContent() const;

  // The game clock (core/GameClock.h).
  int64_t serverTime() const;
  double systemDeltaTime() const;
  void addSystemDeltaTime(double time);
  void setServerTime(int64_t time);

  // Server switches: true exactly when the field is 1.
  bool isGm() const { return gameInfo.is_gm == 1; }
  bool isQQOpen() const { return gameInfo.qq_state == 1; }
  bool isQQOpenIos() const { return gameInfo.qq_state_ios == 1; }
  bool isActiveCodeIos() const { return gameInfo.ios_active_code == 1; }
  bool isTapScoreOpen() const { return gameInfo.tap_score_state == 1; }
  bool isOpenAd() const { return gameInfo.open_ad == 1; }
  bool isOpenAdIos() const { return gameInfo.open_ad_ios == 1; }
  // A draw r in 1..10000 greater than tapad_percent: the first advert provider plays.
  bool isPlayToponAd() const;

  GameInfo& getGameInfo() { return gameInfo; }
  AdInfo& getAdInfo() { return adInfo; }
  const std::string& getQQUrl() const { return gameInfo.qq_url; }
  PlyPlayer& getPlayer() { return *player; }

 private:
  friend class Singleton<DataManager>;
  DataManager();
  // Applies a decoded text onto the current player; false when it is not a record.
  bool applySaveText(std::string_view text, const char* what);
  // Puts `next` in the current player's place, counting its time away as measured when the
  // current player's was, and fills in what a load fills in.
  void install(std::unique_ptr<PlyPlayer> next);
  // Loads the newest backup that reads as a save; false when there is none.
  bool loadNewestBackup();
  // Hands the player loaded in place of the save (another copy, or a new one) to the writer.
  void storeRecovered();
  // True when the save beside us was written under other cipher settings than ours.
  bool cipherDiffers() const;
  // Nothing is written this run; `notice` (without its ending) tells the player why.
  void holdSaves(std::string notice, const std::string& why);
  void tellAtFirstSave(std::string notice);
  void noteWrite(bool ok, const StoreError& error, const std::string& reason);
  void keepCipherCheck();
  // The time to give the day's backup to the save being handed over, or 0 when it needs none.
  int64_t dailyBackupDue();
  SaveWriter& writer();
  // Reads what became of the writes handed over (on the main thread).
  void takeWrites();

  std::unique_ptr<SaveWriter> writer_;
  std::string pendingCheck_;  // a cipher check handed to the writer

  bool savesHeld_ = false;
  std::string holdReason_;
  std::string holdNotice_;  // shown once, at the first save asked for
  std::string loadNotice_;  // the same for a damaged save that was set aside
  std::string cipherCheck_;  // as stored beside the save
  bool writeFailing_ = false;
  std::string lastWriteError_;
  std::string lastWriteReason_;
  int64_t backupDay_ = INT64_MIN;  // the day of the game clock whose backup is there
  int64_t backupAskedDay_ = 0;     // the day of the backup a save in flight carries
  bool backupInFlight_ = false;
  bool dailyBackupMade_ = false;  // since takeDailyBackupMade() last asked
  bool backupFailTold_ = false;
};

}  // namespace qy
