// The player's own copies of the save: export to a file or the clipboard and import back,
// refused imports that change nothing, the daily backups, restoring one, and a backup folder
// that cannot be written. Real files in a temporary folder; the clipboard of a headless run.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "RichPlayer.h"
#include "core/CommonUtil.h"
#include "core/GameClock.h"
#include "core/GameHooks.h"
#include "engine/Clipboard.h"
#include "engine/Crypto.h"
#include "engine/Device.h"
#include "engine/Log.h"
#include "engine/Messenger.h"
#include "engine/Settings.h"
#include "persistence/DataManager.h"
#include "persistence/SaveBackups.h"
#include "persistence/SaveManager.h"
#include "persistence/SaveText.h"
#include "persistence/SaveTransfer.h"
#include "support/FolderSnapshot.h"
#include "support/TempDir.h"
#include "support/Unprivileged.h"

namespace qy {
namespace {

namespace fs = std::filesystem;

// cipherOf() encodes with this key and the IV below. Both must match what the game decodes with,
// or the hand-made texts would be refused as no save at all instead of for the contents under
// test.
constexpr const char* kKeyText = "7b05a9e31fd8c64270ab3e5d19c8f64a";
constexpr const char* kIvText = "q7Lm2Xv9Rk4Tz8Wp";
// Serves both as the key for LoadData() and as the name of the save file directly inside the data
// folder.
constexpr const char* kSaveKey = "e9mt709q";
// SetUp() puts the game clock here, and the tests count days and hours from it, so backup times
// and save stamps do not depend on when the tests run.
constexpr int64_t kStart = 1766400000;  // a morning in December 2025

// Binary mode keeps line ends as they are, so an added line break would show in a comparison. A
// file that cannot be opened reads as an empty string.
std::string readAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

bool contains(const std::string& text, std::string_view piece) { return text.find(piece) != std::string::npos; }

class SaveTransferTest : public ::testing::Test {
 protected:
  void SetUp() override {
    data = dir.file("data");
    Device::setDataDir(data);
    GameClock::instance().setServerTime(kStart);
    log::setCapture(true);
    log::clearCaptured();
    savedNoticeHook = GameHooks::showNotice;
    GameHooks::showNotice = [this](const std::string& text) { notices.push_back(text); };
    // Reset comes before AddListener, so that listeners of an earlier test are gone and this one
    // stays.
    Messenger::Reset();
    Messenger::AddListener("OnUILobbyRefresh", [this] { ++refreshes; });
    Clipboard::setText("");
  }
  // The hook and the listener both capture this fixture. They must be gone before it is destroyed,
  // or a later notice or message would write into a dead object.
  void TearDown() override {
    GameHooks::showNotice = savedNoticeHook;
    Messenger::Reset();
    log::setCapture(false);
    DataManager::Release();
    Settings::instance().reset();
  }

  DataManager& start() {
    DataManager::Release();
    DataManager::Instance().Init();
    return DataManager::Instance();
  }
  static bool saveNow(DataManager& dm) { return dm.save() && dm.finishSaves(); }
  static std::string playerJson() { return DataManager::Instance().player->saveToData().toJson(); }
  // A played player, saved: the one each test starts from.
  DataManager& startPlayed(int level = 7) {
    DataManager& dm = start();
    dm.player = test::makeRichPlayer();
    dm.player->level = level;
    dm.afterLoad();
    EXPECT_TRUE(saveNow(dm));
    dm.finishSaves();  // and the cipher check the first save writes beside it
    fs::remove_all(SaveBackups::folder());  // the first save's day's backup: each test counts its own
    return dm;
  }
  // Every file of the data folder and of its backup folder.
  std::map<std::string, std::string> everything() const {
    auto all = test::folderSnapshot(data, "");
    if (fs::is_directory(SaveBackups::folder()))
      for (auto& [name, d] : test::folderSnapshot(SaveBackups::folder(), "")) all["backups/" + name] = d;
    return all;
  }
  // A save text of `json` under the shipped cipher.
  static std::string cipherOf(const std::string& json) { return Crypto::aesEncode(json, kKeyText, kIvText); }
  // The game clock at `hours` after local midnight, `days` after the start's day.
  static void setClock(int days, double hours) {
    GameClock::instance().setServerTime(kStart + 86400 * days);
    const int64_t midnight = CommonUtil::GetCurrentDayTime();
    GameClock::instance().setServerTime(midnight + static_cast<int64_t>(hours * 3600));
  }

  test::TempDir dir;
  std::string data;
  std::vector<std::string> notices;
  int refreshes = 0;
  // The hook found by SetUp(), put back by TearDown().
  std::function<void(const std::string&)> savedNoticeHook;
};

TEST_F(SaveTransferTest, AnExportImportedIntoAWipedDataFolderGivesTheSamePlayer) {
  struct Way {
    const char* name;
    std::function<std::string()> exportIt;  // the exported text
    std::function<TransferResult(const std::string&)> importIt;
  };
  const Way ways[] = {
      {"a file, named inside the data folder",
       [this] {
         TransferResult r = SaveTransfer::exportToFile("mine/save.txt");
         const std::string file = data + "/mine/save.txt";
         EXPECT_TRUE(r.ok) << r.notice;
         EXPECT_EQ(r.notice, "存档已导出到 " + file);
         return readAll(file);
       },
       [this](const std::string& text) {
         // Copied back into the new data folder and named relative to it.
         std::ofstream(data + "/incoming.txt", std::ios::binary) << text;
         return SaveTransfer::importFromFile("incoming.txt");
       }},
      {"a file given by its full path",
       [this] {
         const std::string file = dir.file("elsewhere/" + SaveTransfer::defaultExportName());
         TransferResult r = SaveTransfer::exportToFile(file);
         EXPECT_TRUE(r.ok) << r.notice;
         EXPECT_TRUE(contains(r.notice, file)) << r.notice;
         return readAll(file);
       },
       [this](const std::string&) {
         return SaveTransfer::importFromFile(dir.file("elsewhere/" + SaveTransfer::defaultExportName()));
       }},
      {"the clipboard, pasted back with line breaks and spaces around it",
       [] {
         TransferResult r = SaveTransfer::exportToClipboard();
         EXPECT_TRUE(r.ok) << r.notice;
         return Clipboard::text();
       },
       [](const std::string& text) {
         Clipboard::setText("\r\n  " + text + " \t\n");
         return SaveTransfer::importFromClipboard();
       }},
  };
  for (const Way& way : ways) {
    SCOPED_TRACE(way.name);
    DataManager& dm = startPlayed();
    const std::string saved = dm.getSaveContent();
    const std::string expected = playerJson();
    EXPECT_EQ(way.exportIt(), saved);  // exactly the save text, no line break added

    DataManager::Release();
    fs::remove_all(data);
    Device::setDataDir(data);
    DataManager& fresh = start();
    ASSERT_EQ(fresh.player->level, 0);
    const std::string freshText = fresh.getSaveContent();
    refreshes = 0;

    TransferResult r = way.importIt(saved);
    ASSERT_TRUE(r.ok) << r.notice;
    EXPECT_EQ(r.notice, "存档已导入，原存档已备份");
    EXPECT_EQ(playerJson(), expected);
    EXPECT_EQ(refreshes, 1);
    // Saved at once, the day's first save carrying the day's backup: the next start plays the
    // imported player, and the fresh player it replaced is the import's backup.
    ASSERT_TRUE(fresh.finishSaves());
    EXPECT_EQ(SaveManager::Instance().LoadData(kSaveKey), saved);
    std::map<std::string, std::string> backups;
    for (const SaveBackupInfo& b : SaveBackups::list()) backups[b.reason] = *SaveBackups::read(b.name);
    EXPECT_EQ(backups, (std::map<std::string, std::string>{{"daily", saved}, {"import", freshText}}));
    start();
    EXPECT_EQ(playerJson(), expected);
    DataManager::Release();
    fs::remove_all(data);
    Device::setDataDir(data);
  }
}

// Each refused import names its reason and leaves the player and every file as they were: no
// backup is made for a text that will not be installed.
TEST_F(SaveTransferTest, ARefusedImportChangesNothing) {
  DataManager& first = startPlayed();
  const std::string good = first.getSaveContent();
  const std::string json = first.player->saveToData().toJson();
  std::string newer = json;
  // Position 1 is just behind the opening brace, so the JSON stays well formed and differs only by
  // a key this version does not know.
  newer.insert(1, R"("rebirth_count":3,)");
  std::string wrongKind = json;
  // Turns the number 7 into the string "7". The 9 characters replaced are "level":7 with its
  // quotes, which relies on the default level of startPlayed(); at another level find() would
  // return npos and replace() would throw.
  wrongKind.replace(wrongKind.find("\"level\":7"), 9, "\"level\":\"7\"");
  std::string garbage;
  // A fixed pattern, the same on each run. Its 200 bytes are not a multiple of the 16-byte AES
  // block (12 blocks and 8 bytes), while the first 192 are exactly 12 blocks, so that second text
  // cannot be refused for its length alone.
  for (int i = 0; i < 200; ++i) garbage.push_back(static_cast<char>(i * 37 + 11));

  // A 100 MB file, sparse, that starts as the save does.
  const std::string huge = dir.file("huge.txt");
  {
    // The stream is a temporary that closes at the end of this statement, so the text is in the
    // file before truncate() extends it. The valid beginning means a look at the first bytes would
    // not be enough to refuse the file.
    std::ofstream(huge, std::ios::binary) << good;
    ASSERT_EQ(::truncate(huge.c_str(), 100ll << 20), 0);
  }
  const std::string locked = dir.write("locked.txt", good);
  fs::create_directories(dir.file("a folder"));

  struct Case {
    const char* name;
    std::function<TransferResult()> import;
    const char* reason;
    // Set where file permissions are what is tested: root may read a file of mode 0, so such a
    // case has to run as an ordinary user.
    bool unprivileged = false;
  };
  // These helpers copy their argument into the returned function, because the import runs later,
  // inside the loop.
  auto text = [](std::string t) { return [t] { return SaveTransfer::importText(t); }; };
  auto file = [](std::string path) { return [path] { return SaveTransfer::importFromFile(path); }; };
  auto clipboard = [](std::string t) {
    return [t] {
      Clipboard::setText(t);
      return SaveTransfer::importFromClipboard();
    };
  };
  // The cuts try different lengths. 64 Base64 characters hold 48 bytes, or three AES blocks, so 64
  // * 40 characters end exactly on a block and the loss cannot be seen from the length. The texts
  // made by cipherOf() decode properly and must be refused for their contents.
  const Case cases[] = {
      {"words, not a save", text("这不是存档 hello"), "不是有效的存档"},
      {"Base64 of garbage", text(Crypto::base64Encode(garbage)), "不是有效的存档"},
      {"Base64 of whole blocks of garbage", text(Crypto::base64Encode(garbage.substr(0, 192))), "不是有效的存档"},
      {"cut in the middle", text(good.substr(0, good.size() / 2 + 1)), "存档文本不完整"},
      {"cut at a block's end", text(good.substr(0, 64 * 40)), "存档文本不完整"},
      {"cut to its first block", clipboard(good.substr(0, 24)), "存档文本不完整"},
      {"a key of a newer version", text(cipherOf(newer)), "更新的游戏版本"},
      {"a key of a newer version in a list element",
       text(cipherOf(R"({"level":3,"skill_array":[{"id":11001,"level":2,"star":1}]})")), "更新的游戏版本"},
      {"a value of the wrong kind", text(cipherOf(wrongKind)), "1项数据无法读取"},
      {"an empty clipboard", clipboard(""), "剪贴板为空"},
      {"a clipboard of white space", clipboard(" \r\n\t "), "剪贴板为空"},
      {"an empty text", text("\n"), "存档文本为空"},
      {"a folder", file(dir.file("a folder")), "该位置是文件夹"},
      {"a file that is not there", file(dir.file("missing.txt")), "文件或文件夹不存在"},
      {"a 100 MB file", file(huge), "文件过大"},
      {"a file this user cannot read", file(locked), "没有权限", true},
  };
  test::handToUnprivileged(dir.path());
  ASSERT_EQ(::chmod(locked.c_str(), 0), 0);
  DataManager::Release();
  // Taken after the release, so that the files are at rest. The imported files lie outside the
  // data folder and are not part of the snapshot.
  const auto before = everything();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case is a whole run from start() to Release(), so the snapshot compared afterwards also
    // covers anything written at the start or on the way out.
    auto run = [&] {
      DataManager& dm = start();
      const std::string player = playerJson();
      TransferResult r = c.import();
      EXPECT_FALSE(r.ok);
      // With position 0, rfind() can match only at the very beginning, so this checks that the
      // notice starts with these words.
      EXPECT_EQ(r.notice.rfind("导入失败：", 0), 0u) << r.notice;
      EXPECT_TRUE(contains(r.notice, c.reason)) << r.notice;
      EXPECT_EQ(playerJson(), player);
      EXPECT_EQ(dm.player->level, 7);
      // The counter is not cleared between cases, so neither the starts nor the refused imports
      // may send a refresh.
      EXPECT_EQ(refreshes, 0);
      DataManager::Release();
    };
    if (c.unprivileged) EXPECT_TRUE(test::runUnprivileged(run));
    else run();
    EXPECT_EQ(everything(), before);
  }
}

TEST_F(SaveTransferTest, WhileSavesAreHeldNothingIsImportedOrRestored) {
  DataManager& first = startPlayed(5);
  const std::string good = first.getSaveContent();
  std::string backup;
  ASSERT_TRUE(SaveBackups::add(good, "daily", kStart, nullptr, &backup));
  DataManager::Release();
  // A save the player may not read: the game holds every save (as any unprivileged user).
  const std::string save = data + "/" + kSaveKey;
  ASSERT_EQ(::chmod(save.c_str(), 0), 0);
  const std::string copy = dir.write("copy.txt", good);
  test::handToUnprivileged(dir.path());
  const auto before = everything();

  EXPECT_TRUE(test::runUnprivileged([&] {
    DataManager& dm = start();
    ASSERT_TRUE(dm.savesHeld());
    for (TransferResult r :
         {SaveTransfer::importText(good), SaveTransfer::restore(backup), SaveTransfer::importStored(copy)}) {
      EXPECT_FALSE(r.ok);
      EXPECT_TRUE(contains(r.notice, "存档无法读取（没有读写权限）") || contains(r.notice, "存档无法读取（没有权限）"))
          << r.notice;
      EXPECT_TRUE(contains(r.notice, "存档不会被替换")) << r.notice;
    }
    EXPECT_EQ(dm.player->level, 0);
    DataManager::Release();
  }));
  EXPECT_EQ(everything(), before);
}

// One backup a game-clock day however often the game saves: the first save written that day,
// taken by the writer as it lands; the eighth day drops the first.
TEST_F(SaveTransferTest, TheDailyBackupIsMadeOnceADayAndTheLastSevenAreKept) {
  startPlayed();
  DataManager& dm = start();  // a run on that save
  std::map<int, std::string> storedThatMorning;
  for (int day = 0; day < 9; ++day) {
    for (double hour : {0.5, 9.0, 23.9}) {
      setClock(day, hour);
      dm.player->level = 100 * day + static_cast<int>(hour);
      ASSERT_TRUE(saveNow(dm));
      if (hour == 0.5) storedThatMorning[day] = *SaveManager::Instance().LoadData(kSaveKey);
    }
    EXPECT_EQ(SaveBackups::list().size(), static_cast<size_t>(std::min(day + 1, SaveBackups::kKept)));
  }
  auto backups = SaveBackups::list();
  ASSERT_EQ(backups.size(), 7u);
  for (int i = 0; i < 7; ++i) {
    const int day = 8 - i;  // newest first: days 8 down to 2
    SCOPED_TRACE(day);
    setClock(day, 0.5);
    EXPECT_EQ(backups[i].time, GameClock::instance().serverTime);
    EXPECT_EQ(backups[i].reason, "daily");
    EXPECT_TRUE(backups[i].readable);
    EXPECT_EQ(backups[i].level, 100 * day);
    EXPECT_EQ(backups[i].coin, dm.player->coin);
    EXPECT_EQ(SaveBackups::read(backups[i].name), storedThatMorning[day]);
    EXPECT_NE(backups[i].name.find("-daily.sav"), std::string::npos) << backups[i].name;
  }
  EXPECT_TRUE(notices.empty());
}

TEST_F(SaveTransferTest, BackupsAreNamedByTimeAndReasonAndOnlyTheirOwnNamesAreRead) {
  startPlayed();
  const std::string text = DataManager::Instance().getSaveContent();
  std::vector<std::string> names;
  for (const char* reason : {"import", "restore", "daily"}) {
    std::string name, why;
    ASSERT_TRUE(SaveBackups::add(text, reason, kStart, &why, &name)) << why;
    names.push_back(name);
  }
  // Three in one second: the second and third are numbered, and each is newer than the last.
  const std::string stamp = names[0].substr(0, 15);
  EXPECT_EQ(names, (std::vector<std::string>{stamp + "-import.sav", stamp + "-restore-1.sav", stamp + "-daily-2.sav"}));
  // Other files of the folder are no backups; a damaged backup is listed as unreadable.
  std::ofstream(SaveBackups::folder() + "/notes.txt") << text;
  std::ofstream(SaveBackups::folder() + "/" + stamp + "-daily.sav.new") << text;
  std::ofstream(SaveBackups::folder() + "/20250101-000000-daily.sav") << "damaged";
  fs::create_symlink(data + "/" + kSaveKey, SaveBackups::folder() + "/20250102-000000-daily.sav");
  auto listed = SaveBackups::list();
  ASSERT_EQ(listed.size(), 4u);
  EXPECT_EQ(listed[0].name, names[2]);
  EXPECT_EQ(listed[1].name, names[1]);
  EXPECT_EQ(listed[2].name, names[0]);
  EXPECT_EQ(listed[0].level, 7);
  EXPECT_EQ(listed[3].name, "20250101-000000-daily.sav");
  EXPECT_FALSE(listed[3].readable);
  EXPECT_EQ(listed[3].level, 0);

  for (const std::string& bad : std::vector<std::string>{"../" + std::string(kSaveKey), "backups/../" + names[0], "./" + names[0], "notes.txt",
                          std::string(), stamp + "-daily.sav.new", "20250102-000000-daily.sav", "/etc/passwd",
                          "20300101-000000-daily.sav"}) {
    SCOPED_TRACE(bad);
    EXPECT_FALSE(SaveBackups::read(bad));
    TransferResult r = SaveTransfer::restore(bad);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.notice, "恢复失败：没有这个备份（" + bad + "）");
  }

  // The eighth day's backup drops the oldest one (the damaged one); the others stay.
  std::vector<std::string> days;
  for (int i = 0; i < 6; ++i) {
    ASSERT_TRUE(SaveBackups::add(text, "daily", kStart + 60 * (i + 1), nullptr, &days.emplace_back()));
  }
  auto namesOf = [](const std::vector<SaveBackupInfo>& list) {
    std::vector<std::string> out;
    for (const SaveBackupInfo& b : list) out.push_back(b.name);
    return out;
  };
  std::vector<std::string> expected(days.rbegin(), days.rend());
  expected.insert(expected.end(), {names[2], names[1], names[0]});
  EXPECT_EQ(namesOf(SaveBackups::list()), expected);
  // A clock set back: the new backup looks the oldest, but the oldest other one goes instead.
  std::string early;
  ASSERT_TRUE(SaveBackups::add(text, "daily", kStart - 86400 * 400, nullptr, &early));
  expected = std::vector<std::string>(days.rbegin(), days.rend());
  expected.insert(expected.end(), {names[1], names[0], early});
  EXPECT_EQ(namesOf(SaveBackups::list()), expected);
  // Nine imports in one second keep the last seven of the import and restore backups and push
  // out none of the days'.
  std::vector<std::string> imports;
  for (int i = 0; i < 9; ++i) {
    ASSERT_TRUE(SaveBackups::add(text, "import", kStart + 3600, nullptr, &imports.emplace_back()));
  }
  expected = std::vector<std::string>(imports.rbegin(), imports.rbegin() + 7);
  expected.insert(expected.end(), days.rbegin(), days.rend());
  expected.push_back(early);
  EXPECT_EQ(namesOf(SaveBackups::list()), expected);
  EXPECT_TRUE(fs::exists(SaveBackups::folder() + "/notes.txt"));
}

TEST_F(SaveTransferTest, ARestoreBacksUpTheCurrentSaveFirstAndSavesAtOnce) {
  DataManager& dm = startPlayed(5);
  const std::string atFive = dm.getSaveContent();
  std::string name;
  ASSERT_TRUE(SaveBackups::add(atFive, "daily", kStart, nullptr, &name));
  dm.player->level = 9;  // played on, not saved yet
  dm.player->offline_counted = true;  // this run measured the time away already
  GameClock::instance().setServerTime(kStart + 3600);
  // The stored file still holds level 5. The backup made by the restore has to equal this text,
  // which shows that it is taken from the running player and not from the file.
  const std::string atNine = dm.getSaveContent();

  TransferResult r = SaveTransfer::restore(name);
  ASSERT_TRUE(r.ok) << r.notice;
  EXPECT_EQ(r.notice, "已恢复备份 " + name + "，原存档已备份");
  EXPECT_EQ(dm.player->level, 5);
  EXPECT_EQ(refreshes, 1);
  auto backups = SaveBackups::list();
  ASSERT_EQ(backups.size(), 2u);
  // Newest first: the restore's backup is an hour younger than the daily one.
  EXPECT_EQ(backups[0].reason, "restore");
  EXPECT_EQ(backups[0].level, 9);
  EXPECT_EQ(SaveBackups::read(backups[0].name), atNine);
  EXPECT_EQ(backups[1].name, name);
  ASSERT_TRUE(dm.finishSaves());
  // Saved as a player of this run: stamped now, so the hour since the backup is not paid
  // again as time away at the next start.
  auto stored = SaveText::decode(*SaveManager::Instance().LoadData(kSaveKey));
  ASSERT_TRUE(stored);
  EXPECT_EQ(stored->last_save_time, kStart + 3600);
  EXPECT_EQ(start().player->level, 5);
}

// The game plays on and is told once a run; an import, which would lose the current save
// without its backup, is refused.
TEST_F(SaveTransferTest, ABackupFolderThatCannotBeWrittenIsToldOnceAndTheGamePlaysOn) {
  struct Case {
    const char* name;
    std::function<void(const std::string& folder)> breakIt;
    const char* reason;
    bool unprivileged;
  };
  const Case cases[] = {
      {"a file in its place", [](const std::string& f) { std::ofstream(f) << "not a folder"; }, "路径中有同名文件",
       false},
      {"a read-only folder",
       [](const std::string& f) {
         fs::create_directories(f);
         ::chmod(f.c_str(), 0555);
       },
       "没有权限", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    test::TempDir caseDir;
    data = caseDir.file("data");
    Device::setDataDir(data);
    GameClock::instance().setServerTime(kStart);
    DataManager& first = startPlayed(7);
    const std::string other = first.getSaveContent();
    DataManager::Release();
    fs::remove_all(SaveBackups::folder());  // the day's backup of that first save
    c.breakIt(SaveBackups::folder());
    if (c.unprivileged) test::handToUnprivileged(caseDir.path());
    ASSERT_EQ(::chmod(SaveBackups::folder().c_str(), fs::is_directory(SaveBackups::folder()) ? 0555 : 0644), 0);

    auto run = [&] {
      notices.clear();
      DataManager& dm = start();
      dm.player->level = 8;
      for (int day = 0; day < 3; ++day) {
        setClock(day, 10);
        EXPECT_TRUE(saveNow(dm));
        EXPECT_TRUE(saveNow(dm));  // the next save of the day tries again
      }
      ASSERT_EQ(notices.size(), 1u);
      EXPECT_EQ(notices[0].rfind("备份失败（", 0), 0u) << notices[0];
      EXPECT_TRUE(contains(notices[0], c.reason)) << notices[0];
      EXPECT_TRUE(contains(notices[0], "游戏继续")) << notices[0];
      EXPECT_EQ(SaveManager::Instance().LoadData(kSaveKey), dm.getSaveContent());

      TransferResult r = SaveTransfer::importText(other);
      EXPECT_FALSE(r.ok);
      EXPECT_TRUE(contains(r.notice, "当前存档无法备份")) << r.notice;
      EXPECT_TRUE(contains(r.notice, c.reason)) << r.notice;
      EXPECT_EQ(dm.player->level, 8);
      EXPECT_TRUE(SaveBackups::list().empty());

      // Once the folder can be written again, the next save leaves the day's backup, untold.
      fs::remove(SaveBackups::folder());
      ::chmod(SaveBackups::folder().c_str(), 0755);
      EXPECT_TRUE(saveNow(dm));
      ASSERT_EQ(SaveBackups::list().size(), 1u);
      EXPECT_EQ(SaveBackups::list()[0].reason, "daily");
      EXPECT_EQ(SaveBackups::read(SaveBackups::list()[0].name), dm.getSaveContent());
      EXPECT_EQ(notices.size(), 1u);
      DataManager::Release();
    };
    if (c.unprivileged) EXPECT_TRUE(test::runUnprivileged(run));
    else run();
    ::chmod(SaveBackups::folder().c_str(), 0755);
  }
}

TEST_F(SaveTransferTest, AnExportToAFolderOrAPathThatCannotBeWrittenIsRefused) {
  DataManager& dm = startPlayed();
  fs::create_directories(data + "/taken");
  std::ofstream(data + "/plain") << "a file";
  // Taken after the obstacles are in place. The same comparison at the end shows that a refused
  // export leaves no partial file and no new folder.
  const auto before = everything();
  struct Case {
    std::string path;
    const char* reason;
  };
  // The first two name the same folder, relative to the data folder and by full path. The third
  // uses a plain file as if it were a folder.
  const Case cases[] = {
      {"taken", "该位置是文件夹"},
      {data + "/taken", "该位置是文件夹"},
      {"plain/save.txt", "路径中有同名文件"},
      {"", "没有文件名"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    TransferResult r = SaveTransfer::exportToFile(c.path);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.notice.rfind("导出失败：", 0), 0u) << r.notice;
    EXPECT_TRUE(contains(r.notice, c.reason)) << r.notice;
  }
  EXPECT_EQ(everything(), before);
  EXPECT_EQ(dm.player->level, 7);
}

}  // namespace
}  // namespace qy
