// The local save as the data manager writes and reads it: the stored text is Base64 of
// AES-256-CBC with zero padding (checked with the OpenSSL command line tool), a save and a load
// give the same player, and a damaged save never crashes, is kept aside and lets the game play
// on.
#include <gtest/gtest.h>
#include <spawn.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <algorithm>
#include <fstream>
#include <functional>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "RichPlayer.h"
#include "core/GameClock.h"
#include "core/GameHooks.h"
#include "engine/Crypto.h"
#include "engine/Device.h"
#include "engine/Log.h"
#include "engine/Settings.h"
#include "persistence/DataManager.h"
#include "persistence/SaveBackups.h"
#include "persistence/SaveManager.h"
#include "persistence/SaveText.h"
#include "support/FolderSnapshot.h"
#include "support/TempDir.h"
#include "support/Unprivileged.h"

extern char** environ;

namespace qy {
namespace {

// The cipher texts of the save as the game ships them.
constexpr const char* kKeyText = "7b05a9e31fd8c64270ab3e5d19c8f64a";
constexpr const char* kIvText = "q7Lm2Xv9Rk4Tz8Wp";
constexpr const char* kSaveKey = "e9mt709q";

std::string hexOf(std::string_view text) {
  static const char* digits = "0123456789abcdef";
  std::string out;
  for (unsigned char c : text) {
    out.push_back(digits[c >> 4]);
    out.push_back(digits[c & 15]);
  }
  return out;
}

std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// Runs the OpenSSL tool (no shell) to decrypt a Base64 save text without removing any padding.
std::optional<std::string> opensslDecrypt(const test::TempDir& dir, std::string_view base64) {
  std::string in = dir.write("cipher.b64", base64);
  std::string out = dir.file("plain.bin");
  std::string key = hexOf(kKeyText), iv = hexOf(kIvText);
  std::vector<std::string> args = {"openssl", "enc", "-d", "-aes-256-cbc", "-nopad", "-a", "-A",
                                   "-K", key, "-iv", iv, "-in", in, "-out", out};
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  pid_t pid;
  if (posix_spawnp(&pid, "openssl", nullptr, nullptr, argv.data(), environ) != 0) return std::nullopt;
  int status = 0;
  waitpid(pid, &status, 0);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return std::nullopt;
  return readFile(out);
}

class LocalSave : public ::testing::Test {
 protected:
  void SetUp() override {
    Device::setDataDir(dir.path());
    GameClock::instance().setServerTime(1766400000);
    log::setCapture(true);
    log::clearCaptured();
    savedNoticeHook = GameHooks::showNotice;
    GameHooks::showNotice = [this](const std::string& text) {
      EXPECT_EQ(std::this_thread::get_id(), mainThread) << "a notice off the main thread";
      notices.push_back(text);
    };
  }
  void TearDown() override {
    GameHooks::showNotice = savedNoticeHook;
    log::setCapture(false);
    DataManager::Release();
    Settings::instance().reset();
  }

  // A save handed to the writer and written.
  static bool saveNow(DataManager& dm) { return dm.save() && dm.finishSaves(); }
  DataManager& start() {
    DataManager::Release();
    DataManager::Instance().Init();
    return DataManager::Instance();
  }
  std::optional<std::string> stored() const { return SaveManager::Instance().LoadData(kSaveKey); }
  // The files the loader moved or copied aside: name -> text.
  std::map<std::string, std::string> keptAside() const {
    std::map<std::string, std::string> out;
    for (auto& e : std::filesystem::directory_iterator(dir.path())) {
      std::string name = e.path().filename().string();
      if (name.rfind(std::string(kSaveKey) + ".bad-", 0) == 0) out[name] = readFile(e.path().string());
    }
    return out;
  }
  // Makes `folder` the data folder with three saves of one day: the day's backup holds level 7,
  // the previous copy level 9, the save level 10.
  void threeSaves(const test::TempDir& folder) {
    Device::setDataDir(folder.path());
    DataManager& dm = start();
    for (int32_t level : {7, 9, 10}) {
      dm.player->level = level;
      ASSERT_TRUE(saveNow(dm));
    }
    DataManager::Release();
  }
  // The record's JSON with the time of saving taken out, for comparing players.
  static std::string withoutSaveTime(DBPlayer d) {
    d.last_save_time = 0;
    return d.toJson();
  }

  test::TempDir dir;
  std::vector<std::string> notices;
  std::function<void(const std::string&)> savedNoticeHook;
  std::thread::id mainThread = std::this_thread::get_id();
};

std::map<std::string, std::string> snapshot(const std::string& folder) {
  return test::folderSnapshot(folder, kSaveKey);
}

TEST_F(LocalSave, TheStoredTextIsBase64OfAesCbcWithZeroPaddingOverTheCompactJson) {
  DataManager& dm = start();
  dm.player = test::makeRichPlayer();
  ASSERT_TRUE(saveNow(dm));
  auto text = stored();
  ASSERT_TRUE(text);
  EXPECT_EQ(*text, dm.getSaveContent());
  EXPECT_EQ(text->find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/="),
            std::string::npos);

  auto plain = opensslDecrypt(dir, *text);
  ASSERT_TRUE(plain) << "openssl could not decrypt the save";
  ASSERT_EQ(plain->size() % 16, 0u);
  std::string json = dm.player->saveToData().toJson();
  ASSERT_GE(plain->size(), json.size());
  EXPECT_LT(plain->size() - json.size(), 16u);
  EXPECT_EQ(plain->substr(0, json.size()), json);
  EXPECT_EQ(plain->substr(json.size()), std::string(plain->size() - json.size(), '\0'));

  // Padding edge: 32 bytes of JSON make 32 bytes of cipher text, 33 make 48.
  const std::string j32 = R"({"level":1,"coin":"12345678901"})";
  const std::string j33 = R"({"level":12,"coin":"12345678901"})";
  ASSERT_EQ(j32.size(), 32u);
  ASSERT_EQ(j33.size(), 33u);
  EXPECT_EQ(Crypto::base64Decode(Crypto::aesEncode(j32, kKeyText, kIvText))->size(), 32u);
  EXPECT_EQ(Crypto::base64Decode(Crypto::aesEncode(j33, kKeyText, kIvText))->size(), 48u);
  EXPECT_EQ(*opensslDecrypt(dir, Crypto::aesEncode(j33, kKeyText, kIvText)), j33 + std::string(15, '\0'));
}

TEST_F(LocalSave, ASaveAndALoadGiveTheSamePlayer) {
  struct Case {
    const char* name;
    std::unique_ptr<PlyPlayer> (*make)();
  };
  const Case cases[] = {{"fresh", [] { return PlyPlayer::Create(); }}, {"late game", test::makeRichPlayer}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DataManager& dm = start();
    dm.player = c.make();
    dm.player->offline_counted = true;  // in play: a save stamps its own time
    dm.afterLoad();
    std::string before = withoutSaveTime(dm.player->saveToData());
    ASSERT_TRUE(saveNow(dm));
    DataManager& again = start();
    EXPECT_EQ(withoutSaveTime(again.player->saveToData()), before);
    EXPECT_EQ(again.player->last_save_time, 1766400000);
  }
}

TEST_F(LocalSave, AFirstStartKeepsTheFreshPlayer) {
  DataManager& dm = start();
  EXPECT_NE(log::captured().find("DataManager init"), std::string::npos);
  EXPECT_NE(log::captured().find("load json error json is null"), std::string::npos);
  EXPECT_EQ(dm.player->level, 0);
  EXPECT_EQ(dm.player->skill_array.size(), 1u);
  EXPECT_EQ(dm.platform, 1);
  EXPECT_FALSE(dm.isOpenAd());
  EXPECT_FALSE(dm.isGm());
  EXPECT_TRUE(keptAside().empty());
}

// Each damaged text: the game starts fresh, the text is kept aside byte for byte, the next
// save writes a readable record and leaves the kept text alone.
TEST_F(LocalSave, ADamagedSaveIsKeptAsideAndTheGamePlaysOnFromAFreshPlayer) {
  DataManager& first = start();
  first.player->level = 9;
  std::string good = first.getSaveContent();

  std::mt19937 rng(7);
  std::string randomBytes;
  for (int i = 0; i < 700; ++i) randomBytes.push_back(static_cast<char>(rng()));
  std::string garbage;
  for (int i = 0; i < 96; ++i) garbage.push_back(static_cast<char>(rng()));

  struct Case {
    const char* name;
    std::string text;
  };
  const Case cases[] = {
      {"random bytes", randomBytes},
      {"empty text", ""},
      {"truncated Base64", good.substr(0, good.size() - 3)},
      {"Base64 cut to part of a block", good.substr(0, 24)},
      {"valid Base64 of garbage", Crypto::base64Encode(garbage)},
      {"another key", Crypto::aesEncode(first.player->saveToData().toJson(), "00000000000000000000000000000000",
                                        kIvText)},
      {"JSON list", Crypto::aesEncode("[1,2,3]", kKeyText, kIvText)},
      {"JSON text", Crypto::aesEncode("\"e9mt709q\"", kKeyText, kIvText)},
      {"wrong kinds", Crypto::aesEncode(R"({"level":"nine","item_array":{}})", kKeyText, kIvText)},
      {"half a record", Crypto::aesEncode(first.player->saveToData().toJson().substr(0, 500), kKeyText, kIvText)},
      {"an empty record", Crypto::aesEncode("{}", kKeyText, kIvText)},
      {"a record of unknown keys", Crypto::aesEncode(R"({"lvl":9,"name":"x"})", kKeyText, kIvText)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    test::TempDir caseDir;
    Device::setDataDir(caseDir.path());
    ASSERT_TRUE(SaveManager::Instance().SaveData(kSaveKey, c.text));
    log::clearCaptured();

    DataManager& dm = start();
    EXPECT_NE(log::captured().find("load data error player is null"), std::string::npos);
    EXPECT_EQ(dm.player->level, 0);
    EXPECT_EQ(dm.player->skill_array.size(), 1u);

    std::vector<std::string> aside;
    for (auto& e : std::filesystem::directory_iterator(caseDir.path())) {
      std::string name = e.path().filename().string();
      if (name.rfind(std::string(kSaveKey) + ".bad-", 0) == 0) aside.push_back(e.path().string());
    }
    ASSERT_EQ(aside.size(), 1u);
    EXPECT_EQ(readFile(aside[0]), c.text);

    dm.player->level = 3;
    ASSERT_TRUE(saveNow(dm));
    ASSERT_TRUE(saveNow(dm));
    EXPECT_EQ(readFile(aside[0]), c.text);
    EXPECT_EQ(start().player->level, 3);
  }
  Device::setDataDir(dir.path());
}

TEST_F(LocalSave, TheStoresPreviousGoodCopyIsTriedBeforeStartingFresh) {
  DataManager& dm = start();
  dm.player->level = 5;
  ASSERT_TRUE(saveNow(dm));
  dm.player->level = 6;
  ASSERT_TRUE(saveNow(dm));
  // The current file is damaged on the disk.
  std::string current = stored().value();
  std::string damaged = current.substr(0, current.size() / 2) + "!!";
  { std::ofstream(dir.file(kSaveKey), std::ios::binary | std::ios::trunc) << damaged; }

  log::clearCaptured();
  EXPECT_EQ(start().player->level, 5);
  EXPECT_NE(log::captured().find("previous good copy was loaded"), std::string::npos) << log::captured();
  auto aside = keptAside();
  ASSERT_EQ(aside.size(), 1u);
  EXPECT_EQ(aside.begin()->second, damaged);

  // Both copies damaged and no backup: both are kept, and the game starts fresh.
  ASSERT_TRUE(saveNow(DataManager::Instance()));  // level 5 again as the current copy
  { std::ofstream(dir.file(kSaveKey), std::ios::binary | std::ios::trunc) << "x1"; }
  { std::ofstream(dir.file(std::string(kSaveKey) + ".prev"), std::ios::binary | std::ios::trunc) << "x2"; }
  std::filesystem::remove_all(SaveBackups::folder());  // the day's backup of the first save
  DataManager& fresh = start();
  EXPECT_EQ(fresh.player->level, 0);
  std::vector<std::string> texts;
  for (auto& [name, text] : keptAside()) texts.push_back(text);
  std::sort(texts.begin(), texts.end());
  EXPECT_EQ(texts, (std::vector<std::string>{damaged, "x1", "x2"}));
  ASSERT_TRUE(saveNow(fresh));
  ASSERT_TRUE(saveNow(fresh));
  ASSERT_TRUE(saveNow(fresh));
  EXPECT_EQ(keptAside().size(), 3u);
}

TEST_F(LocalSave, APreviousCopyWithoutACurrentOneIsLoaded) {
  // Left behind when a run moved an unreadable save aside and ended before its next save.
  DataManager& dm = start();
  dm.player->level = 12;
  ASSERT_TRUE(saveNow(dm));
  ASSERT_TRUE(saveNow(dm));
  ASSERT_TRUE(SaveManager::Instance().MoveAside(kSaveKey));
  ASSERT_FALSE(stored());
  log::clearCaptured();
  EXPECT_EQ(start().player->level, 12);
  EXPECT_EQ(log::captured().find("load json error json is null"), std::string::npos);
}

TEST_F(LocalSave, ACloudSaveReplacesThePlayerOnlyWhenItIsARecord) {
  DataManager& dm = start();
  auto rich = test::makeRichPlayer();
  std::string text = SaveText::encode(rich->saveToData());
  dm.player->level = 2;
  EXPECT_FALSE(dm.loadFromCloud("not a save"));
  EXPECT_EQ(dm.player->level, 2);
  EXPECT_TRUE(dm.loadFromCloud(text));
  EXPECT_EQ(dm.player->level, rich->level);
  EXPECT_EQ(dm.player->item_array.size(), 400u);
  EXPECT_EQ(*dm.player->role_skill_array.get(6), 301006);  // weapon slots follow the skills
  // Nothing is stored by a cloud load; the next save does that.
  EXPECT_FALSE(stored());

  dm.createNewSave();
  EXPECT_EQ(dm.player->level, 0);
  EXPECT_EQ(dm.player->item_array.size(), 0u);
  EXPECT_EQ(*dm.player->role_skill_array.get(1), 301001);
  EXPECT_EQ(*dm.player->role_skill_array.get(6), 0);
}

// Every way of putting another player in place (the GM reset, a cloud save, an import) keeps
// what the run knows of the time away: once measured, the new player's saves stamp their own
// time, so the time played after the change is not paid again as time away at the next start.
TEST_F(LocalSave, APlayerPutInLaterKeepsTheRunsMeasureOfTheTimeAway) {
  const std::string cloud = SaveText::encode(test::makeRichPlayer()->saveToData());
  struct Case {
    const char* name;
    std::function<void(DataManager&)> putIn;
  };
  const Case cases[] = {
      {"a new save", [](DataManager& dm) { dm.createNewSave(); }},
      {"a cloud save", [&](DataManager& dm) { ASSERT_TRUE(dm.loadFromCloud(cloud)); }},
      {"an imported record", [&](DataManager& dm) { dm.replacePlayer(*SaveText::decode(cloud)); }},
  };
  for (const Case& c : cases) {
    for (bool measured : {true, false}) {
      SCOPED_TRACE(std::string(c.name) + (measured ? " after the time away was measured" : " before"));
      GameClock::instance().setServerTime(1766400000);
      DataManager& dm = start();
      dm.player->offline_counted = measured;
      c.putIn(dm);
      const int32_t heldBefore = dm.player->last_save_time;
      EXPECT_EQ(dm.player->offline_counted, measured);
      GameClock::instance().setServerTime(1766400040);  // played on for 40 seconds
      ASSERT_TRUE(saveNow(dm));
      EXPECT_EQ(start().player->last_save_time, measured ? 1766400040 : heldBefore);
    }
  }
}

TEST_F(LocalSave, SwitchesAndTheAdvertProviderDraw) {
  DataManager& dm = start();
  dm.gameInfo.open_ad = 1;
  dm.gameInfo.is_gm = 2;  // only 1 means on
  dm.gameInfo.qq_state = 1;
  dm.gameInfo.qq_url = "https://example.org/group";
  EXPECT_TRUE(dm.isOpenAd());
  EXPECT_FALSE(dm.isOpenAdIos());
  EXPECT_FALSE(dm.isGm());
  EXPECT_TRUE(dm.isQQOpen());
  EXPECT_EQ(dm.getQQUrl(), "https://example.org/group");

  int first = 0;
  for (int i = 0; i < 2000; ++i) {
    dm.gameInfo.tapad_percent = 0;
    EXPECT_TRUE(dm.isPlayToponAd());
    dm.gameInfo.tapad_percent = 10000;
    EXPECT_FALSE(dm.isPlayToponAd());
    dm.gameInfo.tapad_percent = 5000;
    first += dm.isPlayToponAd();
  }
  EXPECT_GT(first, 800);
  EXPECT_LT(first, 1200);

  dm.setServerTime(1800000000);
  dm.addSystemDeltaTime(2.5f);
  EXPECT_EQ(dm.serverTime(), 1800000000);
  EXPECT_FLOAT_EQ(dm.systemDeltaTime(), 2.5f);
  EXPECT_EQ(dm.getAdInfo().uid, 0);
  dm.adInfo.uid = 7;
  EXPECT_EQ(dm.adInfo.GetNationId(), 4);
  dm.adInfo.SetBaseHealthByNationId(2, 90);
  dm.adInfo.SetBaseHealthByNationId(5, 90);
  EXPECT_EQ(dm.adInfo.base_health_2, 90);
}

TEST_F(LocalSave, AnUnusableKeySettingWritesNothing) {
  DataManager& dm = start();
  dm.player->level = 4;
  ASSERT_TRUE(saveNow(dm));
  Settings::instance().set("game_url_key1", "short");
  EXPECT_FALSE(saveNow(dm));
  Settings::instance().reset();
  EXPECT_EQ(start().player->level, 4);
}

// A save file that is there but cannot be read now, or cipher settings that cannot read it, is
// not a first start: the game starts fresh and writes nothing for the whole run, so the files
// are as they were, and the player is told once why it is not saving.
TEST_F(LocalSave, AStoreThatCannotBeReadIsLeftAsItIsForTheWholeRun) {
  namespace fs = std::filesystem;
  struct Case {
    const char* name;
    void (*breakIt)(const std::string& folder);
    int level;           // the player this run plays with
    const char* reason;  // in the notice
    bool unprivileged;   // the case needs file permissions to hold
  };
  static auto current = [](const std::string& f) { return f + "/" + kSaveKey; };
  const Case cases[] = {
      {"no permission to read it", [](const std::string& f) { ::chmod(current(f).c_str(), 0); }, 0, "没有读写权限",
       true},
      {"a key of 31 characters",
       [](const std::string&) { Settings::instance().overrideForRun("game_url_key1", std::string(31, 'k')); }, 0,
       "存档密钥设置无效", false},
      {"a vector of 17 characters",
       [](const std::string&) { Settings::instance().overrideForRun("save_aes_iv", std::string(17, 'v')); }, 0,
       "存档密钥设置无效", false},
      {"another key of 32 characters",
       [](const std::string&) { Settings::instance().overrideForRun("game_url_key1", std::string(32, 'k')); }, 0,
       "存档密钥设置与存档不符", false},
      {"another vector of 16 characters",
       [](const std::string&) { Settings::instance().overrideForRun("save_aes_iv", std::string(16, 'v')); }, 0,
       "存档密钥设置与存档不符", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    test::TempDir caseDir;
    Device::setDataDir(caseDir.path());
    DataManager& first = start();
    first.player->level = 9;
    ASSERT_TRUE(saveNow(first));
    first.player->level = 10;
    ASSERT_TRUE(saveNow(first));
    DataManager::Release();
    c.breakIt(caseDir.path());
    if (c.unprivileged) test::handToUnprivileged(caseDir.path());
    const auto before = snapshot(caseDir.path());

    auto run = [&] {
      notices.clear();
      log::clearCaptured();
      DataManager& dm = start();
      EXPECT_EQ(dm.player->level, c.level);
      EXPECT_NE(log::captured().find("nothing is saved this run"), std::string::npos) << log::captured();
      dm.player->level = 11;
      EXPECT_FALSE(saveNow(dm));
      EXPECT_FALSE(saveNow(dm));
      ASSERT_EQ(notices.size(), 1u);
      EXPECT_NE(notices[0].find(c.reason), std::string::npos) << notices[0];
      EXPECT_NE(notices[0].find("本次游戏不会保存"), std::string::npos) << notices[0];
      DataManager::Release();
    };
    if (c.unprivileged) EXPECT_TRUE(test::runUnprivileged(run)) << "the unprivileged run failed";
    else run();
    EXPECT_EQ(snapshot(caseDir.path()), before);
    Settings::instance().reset();
  }
  Device::setDataDir(dir.path());
}

// A copy that does not load (a damaged text, or no file at all in its place) is set aside
// whole, where nothing writes, and the next copy down is loaded: the store's previous copy,
// then the newest backup that reads as a save. The player is told which; saving goes on and
// never touches what was set aside.
TEST_F(LocalSave, ACopyThatDoesNotLoadIsSetAsideAndTheNextCopyDownIsLoaded) {
  namespace fs = std::filesystem;
  struct Kind {
    const char* name;
    void (*damage)(const std::string& file);
  };
  const Kind kinds[] = {
      {"a damaged text", [](const std::string& f) { std::ofstream(f, std::ios::trunc) << "not a save"; }},
      {"a folder",
       [](const std::string& f) {
         fs::remove(f);
         fs::create_directories(f + "/inside");
       }},
      {"a link to itself",
       [](const std::string& f) {
         fs::remove(f);
         fs::create_symlink(fs::path(f).filename(), f);
       }},
      {"a link to a card taken out",
       [](const std::string& f) {
         fs::remove(f);
         fs::create_symlink(fs::path(f).parent_path() / "card" / kSaveKey, f);
       }},
      {"a pipe",
       [](const std::string& f) {
         fs::remove(f);
         ASSERT_EQ(::mkfifo(f.c_str(), 0600), 0);
       }},
  };
  enum class Damaged { Current, Previous, Both };
  const int64_t firstSave = GameClock::instance().serverTime;  // its text is the day's backup
  const std::string backupNotice = "已从备份恢复（" + Device::localTimeText(firstSave, "%Y-%m-%d %H:%M:%S") + "）";
  for (const Kind& k : kinds) {
    for (Damaged d : {Damaged::Current, Damaged::Previous, Damaged::Both}) {
      SCOPED_TRACE(std::string(k.name) + (d == Damaged::Current ? " as the save" : d == Damaged::Previous ? " as the previous copy" : " as both copies"));
      test::TempDir caseDir;
      ASSERT_NO_FATAL_FAILURE(threeSaves(caseDir));
      ASSERT_EQ(SaveBackups::list().size(), 1u);
      // A newer backup that is no save: passed over.
      std::ofstream(SaveBackups::folder() + "/" + Device::localTimeText(firstSave + 60, "%Y%m%d-%H%M%S") + "-import.sav")
          << "damaged";
      const std::string save = caseDir.file(kSaveKey);
      if (d != Damaged::Previous) k.damage(save);
      if (d != Damaged::Current) k.damage(save + ".prev");
      if (::testing::Test::HasFatalFailure()) return;

      notices.clear();
      DataManager& dm = start();
      EXPECT_EQ(dm.player->level, d == Damaged::Current ? 9 : d == Damaged::Previous ? 10 : 7);
      EXPECT_FALSE(dm.savesHeld());
      // What did not load is kept, under names no save writes to.
      std::map<std::string, std::string> aside;
      for (auto& [name, what] : test::folderSnapshot(caseDir.path(), kSaveKey))
        if (name.find(".bad-") != std::string::npos) aside[name] = what;
      // A damaged previous copy behind a current one that loads is not read at all; it is
      // the older copy of the same save, and the store's next writes replace it.
      const bool unread = d == Damaged::Previous && k.damage == kinds[0].damage;
      EXPECT_EQ(aside.size(), d == Damaged::Both ? 2u : unread ? 0u : 1u);

      dm.player->level = 11;
      ASSERT_TRUE(saveNow(dm));
      ASSERT_TRUE(saveNow(dm));
      const std::vector<std::string> told =
          d == Damaged::Current ? std::vector<std::string>{"存档已损坏，已读取上一份存档"}
          : d == Damaged::Both  ? std::vector<std::string>{backupNotice}
                                : std::vector<std::string>{};
      EXPECT_EQ(notices, told);
      for (auto& [name, what] : aside) EXPECT_EQ(test::folderSnapshot(caseDir.path(), name).at(name), what) << name;
      EXPECT_EQ(start().player->level, 11);
      EXPECT_EQ(SaveManager::Instance().LoadPreviousStored(kSaveKey).state, StoredText::State::Present);
      DataManager::Release();
    }
  }
  Device::setDataDir(dir.path());
}

// The copy loaded in place of the save is written as the save at once: a run that ends before
// its first save does not leave the next start to find nothing and begin a new player.
TEST_F(LocalSave, ARunEndingBeforeItsFirstSaveKeepsTheCopyItLoaded) {
  namespace fs = std::filesystem;
  for (bool folder : {false, true}) {
    SCOPED_TRACE(folder ? "folders in place of both copies" : "both copies damaged texts");
    test::TempDir caseDir;
    ASSERT_NO_FATAL_FAILURE(threeSaves(caseDir));
    for (const std::string& f : {caseDir.file(kSaveKey), caseDir.file(std::string(kSaveKey) + ".prev")}) {
      fs::remove(f);
      if (folder) fs::create_directory(f);
      else std::ofstream(f) << "x";
    }
    EXPECT_EQ(start().player->level, 7);  // from the backup
    DataManager::Release();                // quit before any save
    const auto aside = snapshot(caseDir.path());
    log::clearCaptured();
    EXPECT_EQ(start().player->level, 7);
    EXPECT_EQ(log::captured().find("load data error"), std::string::npos) << log::captured();
    EXPECT_EQ(snapshot(caseDir.path()), aside);  // nothing more set aside or written
    DataManager::Release();
  }
  Device::setDataDir(dir.path());
}

TEST_F(LocalSave, AnEncryptedEmptyRecordIsNotASave) {
  DataManager& dm = start();
  dm.player->level = 5;
  ASSERT_TRUE(saveNow(dm));
  dm.player->level = 6;
  ASSERT_TRUE(saveNow(dm));
  const std::string empty = Crypto::aesEncode("{}", kKeyText, kIvText);
  { std::ofstream(dir.file(kSaveKey), std::ios::binary | std::ios::trunc) << empty; }

  log::clearCaptured();
  DataManager& again = start();
  EXPECT_EQ(again.player->level, 5);  // the previous good copy, not a reset player
  EXPECT_NE(log::captured().find("load data error player is null"), std::string::npos) << log::captured();
  auto aside = keptAside();
  ASSERT_EQ(aside.size(), 1u);
  EXPECT_EQ(aside.begin()->second, empty);
  ASSERT_TRUE(saveNow(again));
  ASSERT_TRUE(saveNow(again));
  EXPECT_EQ(keptAside().begin()->second, empty);
  ASSERT_EQ(notices.size(), 1u);
  EXPECT_NE(notices[0].find("上一份存档"), std::string::npos) << notices[0];
}

// One value of the wrong kind costs that field, not the player: the rest loads, the field is
// named in the log, and the original text is kept aside before the saves replace it.
TEST_F(LocalSave, AValueOfTheWrongKindLoadsTheRestAndKeepsTheOriginalAside) {
  DataManager& dm = start();
  dm.player = test::makeRichPlayer();
  dm.afterLoad();
  std::string json = dm.player->saveToData().toJson();
  const std::string levelField = "\"level\":" + std::to_string(dm.player->level) + ",";
  ASSERT_NE(json.find(levelField), std::string::npos);
  json.replace(json.find(levelField), levelField.size(), "\"level\":\"5\",");
  const std::string text = Crypto::aesEncode(json, kKeyText, kIvText);
  ASSERT_TRUE(SaveManager::Instance().SaveData(kSaveKey, text));
  const BigInteger coin = dm.player->coin;
  const size_t items = dm.player->item_array.size();

  log::clearCaptured();
  DataManager& again = start();
  EXPECT_EQ(again.player->level, 0);
  EXPECT_EQ(again.player->coin, coin);
  EXPECT_EQ(again.player->item_array.size(), items);
  EXPECT_NE(log::captured().find("level: expected a 32-bit whole number"), std::string::npos) << log::captured();
  auto aside = keptAside();
  ASSERT_EQ(aside.size(), 1u);
  EXPECT_EQ(aside.begin()->second, text);
  ASSERT_TRUE(saveNow(again));
  ASSERT_TRUE(saveNow(again));
  EXPECT_EQ(keptAside(), aside);
}

// A write that fails (disk full, the new file blocked) keeps the last save and is told once,
// in one log line and one notice, however many saves fail; working again is told once too.
TEST_F(LocalSave, FailingWritesAreToldOnceAndAgainWhenSavingWorks) {
  auto countLogged = [](const std::string& what) {
    size_t n = 0;
    for (size_t at = log::captured().find(what); at != std::string::npos; at = log::captured().find(what, at + 1)) ++n;
    return n;
  };
  test::handToUnprivileged(dir.path());
  // A folder that cannot be written binds only an unprivileged user.
  EXPECT_TRUE(test::runUnprivileged([&] {
    DataManager& dm = start();
    dm.player->level = 3;
    ASSERT_TRUE(saveNow(dm));
    dm.finishSaves();  // and the cipher check the first save writes beside it
    const std::string good = stored().value();

    ASSERT_EQ(::chmod(dir.path().c_str(), 0555), 0);  // no new file can be made in it
    log::clearCaptured();
    notices.clear();
    dm.player->level = 4;
    for (int i = 0; i < 5; ++i) EXPECT_FALSE(saveNow(dm));
    EXPECT_EQ(stored().value(), good);
    EXPECT_EQ(countLogged("save not written"), 1u) << log::captured();
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_EQ(notices[0], "存档失败（没有读写权限），进度暂未保存");

    ASSERT_EQ(::chmod(dir.path().c_str(), 0755), 0);
    EXPECT_TRUE(saveNow(dm));
    EXPECT_TRUE(saveNow(dm));
    ASSERT_EQ(notices.size(), 2u);
    EXPECT_EQ(notices[1], "存档已恢复正常");
    EXPECT_EQ(countLogged("save written again"), 1u) << log::captured();
    EXPECT_EQ(start().player->level, 4);
    DataManager::Release();
  }));
}

// Saves are written by one thread in the order handed over, a waiting one replaced by a newer:
// after a burst the store holds the newest, and a save still in flight when the data manager
// goes (the game quits) is written.
TEST_F(LocalSave, TheNewestSaveWinsAndAPendingOneIsWrittenAtTheEnd) {
  DataManager& dm = start();
  for (int level = 1; level <= 60; ++level) {
    dm.player->level = level;
    ASSERT_TRUE(dm.save());
  }
  ASSERT_TRUE(dm.finishSaves());
  EXPECT_EQ(DBPlayer::fromJson(*Crypto::aesDecode(stored().value(), kKeyText, kIvText))->level, 60);

  dm.player->level = 61;
  ASSERT_TRUE(dm.save());
  DataManager::Release();  // no wait: going away writes what was handed over
  EXPECT_EQ(start().player->level, 61);
}

// The writer thread keeps the store's crash safety: a process killed at any moment of a run
// of saves leaves a save that loads, and never a torn one.
TEST_F(LocalSave, AGameKilledWhileSavingLeavesASaveThatLoads) {
  DataManager& dm = start();
  dm.player = test::makeRichPlayer();
  dm.afterLoad();
  ASSERT_TRUE(saveNow(dm));
  DataManager::Release();
  std::mt19937 rng(99);
  for (int round = 0; round < 60; ++round) {
    std::fflush(nullptr);
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      DataManager& child = DataManager::Instance();
      child.Init();
      for (int32_t n = 1;; ++n) {
        child.player->level = n;
        child.save();
        usleep(200);
      }
    }
    usleep(std::uniform_int_distribution<int>(1000, 20000)(rng));
    kill(pid, SIGKILL);
    int status = 0;
    waitpid(pid, &status, 0);
    log::clearCaptured();
    DataManager& again = start();
    ASSERT_EQ(log::captured().find("cannot be read"), std::string::npos) << "round " << round << ": " << log::captured();
    ASSERT_EQ(again.player->item_array.size(), 400u) << "round " << round;
    DataManager::Release();
  }
}

}  // namespace
}  // namespace qy
