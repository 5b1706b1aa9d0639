// The settings view and the backup list in the whole game against a game server on loopback:
// reached from the lobby, every button doing something, a save taken out to a file and the
// clipboard and brought back, and a backup restored.
#include <cstdlib>
#include <fstream>
#include <set>
#include <sstream>

#include "GameFixture.h"
#include "core/CommonUtil.h"
#include "engine/Clipboard.h"
#include "engine/widgets/InputField.h"
#include "persistence/SaveBackups.h"
#include "player/PlyPlayer.h"
#include "ui/AudioManager.h"

namespace qy {
namespace {

// Each test boots the game into its lobby, drives the views with script commands, and then
// compares captions, notices, settings, files and the clipboard with what the press should have
// caused. The player record is the shared state: tests write to it directly, so an import or
// restore shows as a change in the coins and level that progress() formats. Imports and restores
// take two presses, the first of which only arms the button. The backup list is opened from the
// settings view, so that view has to be open first.
class SettingScreensTest : public test::GameFixture {
 protected:
  void SetUp() override {
    GameFixture::SetUp();
    bootToLobby();
  }
  void shot(const std::string& name) {
    const char* keep = std::getenv("QY_SCREENSHOT_DIR");
    run("screenshot " + (keep ? std::string(keep) : dir.path()) + "/" + name + ".png\n");
  }
  void openSettings() {
    run("click UILobby ContentRoot/TopPanel/OpenSettingBtn\nwait 0.3\nexpect-open UISetting\n");
  }
  // UISetting must be open and the path must name an input field, since neither lookup is checked.
  // The text goes straight into the component, so an empty string or one with spaces never passes
  // through a script line.
  void typeInto(const std::string& path, const std::string& text) {
    widget("UISetting", path)->getComponent<InputField>()->setText(text);
  }
  // What an import or restore must bring back (the clock fields move on by themselves, and the
  // battle's kills add a few coins, below the three digits shown).
  std::string progress() { return CommonUtil::FormatNumber(player().coin) + "/" + std::to_string(player().level); }
  // The first row of the backup list that shows `reason`, as "ContentRoot/BackupN"; empty if none.
  std::string rowWith(const std::string& reason) {
    // Rows are numbered from 1, and activeOf is asked first so that an inactive row is passed over
    // whatever its Reason text says.
    for (int i = 1; i <= 7; ++i) {
      const std::string row = "ContentRoot/Backup" + std::to_string(i);
      if (activeOf("UISaveBackup", row) && textOf("UISaveBackup", row + "/Reason") == reason) return row;
    }
    return {};
  }
};

TEST_F(SettingScreensTest, EveryButtonOfTheSettingsAndTheBackupListDoesSomething) {
  const std::string lobby = run("print-buttons UILobby\n");
  EXPECT_NE(lobby.find("ContentRoot/TopPanel/OpenSettingBtn"), std::string::npos) << lobby;
  openSettings();
  shot("setting");

  // What each button of the settings does; a button added without a line here fails the walk.
  const int musicBefore = player().music_open_state;
  // The two toggles are judged by change against these starting values, so the walk doesn't depend
  // on which state they begin in.
  const bool clickBefore = AudioManager::ClickSoundOn();
  struct Press {
    const char* button;
    std::function<bool()> did;
  };
  const std::string exportName = "walk-export.txt";
  typeInto("ContentRoot/FileInput", exportName);
  // Emptied first, so that the save text found after the export can only have come from that
  // press.
  Clipboard::setText("");
  // The presses run in this order on one open view. Each import button is pressed a single time,
  // which only turns its caption into the question, so the walk never replaces the player record.
  // CloseBtn comes last because it takes the view away.
  const std::vector<Press> presses = {
      {"ContentRoot/MusicBtn", [&] { return player().music_open_state != musicBefore; }},
      {"ContentRoot/ClickSoundBtn", [&] { return AudioManager::ClickSoundOn() != clickBefore; }},
      {"ContentRoot/NotationBtn", [] { return CommonUtil::GetNumberNotation() == CommonUtil::NumberNotation::Scientific; }},
      {"ContentRoot/RendererBtn", [] { return Settings::instance().get("renderer") == "software"; }},
      {"ContentRoot/SaveServerBtn", [] { return noticeShown("服务器地址已保存"); }},
      {"ContentRoot/ExportFileBtn", [&] { return std::ifstream(dir.path() + "/" + exportName).good(); }},
      {"ContentRoot/ExportClipBtn", [&] { return Clipboard::text() == DataManager::Instance().getSaveContent(); }},
      {"ContentRoot/ImportFileBtn",
       [&] { return textOf("UISetting", "ContentRoot/ImportFileBtn/Text") == "确认导入"; }},
      {"ContentRoot/ImportClipBtn",
       [&] { return textOf("UISetting", "ContentRoot/ImportClipBtn/Text") == "确认导入"; }},
      {"ContentRoot/AccountBtn",
       [] {
         // The result is read before the login view is closed again; closing it here keeps it from
         // staying open during the rest of the walk.
         const bool opened = UIManager::Instance().getUIView("UILogin") != nullptr;
         UIManager::Instance().CloseUI("UILogin");
         return opened;
       }},
      {"ContentRoot/CloseBtn", [] { return !UIManager::Instance().getUIView("UISetting"); }},
  };
  std::set<std::string> covered;
  for (const Press& p : presses) {
    SCOPED_TRACE(p.button);
    if (!UIManager::Instance().getUIView("UISetting")) openSettings();
    run(std::string("click UISetting ") + p.button + "\nwait 0.1\n");
    EXPECT_TRUE(p.did());
    covered.insert(p.button);
  }
  // The walk ended with CloseBtn, so the view must be opened again before its buttons can be
  // listed. The two buttons entered by hand here are the ones pressed at the end of this test.
  openSettings();
  covered.insert("ContentRoot/MaskBtn");
  covered.insert("ContentRoot/OpenBackupBtn");
  // The command prints one path per line and leaves out inactive and disabled buttons, so only
  // buttons that can be pressed need an entry.
  std::istringstream listed(run("print-buttons UISetting\n"));
  for (std::string b; std::getline(listed, b);) EXPECT_TRUE(covered.count(b)) << b << " has no check";

  run("click UISetting ContentRoot/OpenBackupBtn\nwait 0.3\nexpect-open UISaveBackup\n");
  run("click UISaveBackup ContentRoot/CloseBtn\nwait 0.3\nexpect-closed UISaveBackup\nexpect-open UISetting\n"
      "click UISetting ContentRoot/MaskBtn\nwait 0.3\nexpect-closed UISetting\n");
}

TEST_F(SettingScreensTest, ASaveExportedToAFileComesBackAndTheBackupListRestoresTheOneReplaced) {
  // Shown in units of 万 (10000): 1234567 / 10000 = 123.4567, which progress() gives as 123万.
  player().coin = BigInteger(1234567);
  openSettings();
  typeInto("ContentRoot/FileInput", "mine.txt");
  run("click UISetting ContentRoot/ExportFileBtn\nwait 0.1\n");

  // Changed after the export so that the file and the running game differ: 420万 at level 3 here,
  // 123万 at level 0 in the file.
  player().coin = BigInteger(4200000);
  player().level = 3;
  // The first press only asks; the second, within the window, imports.
  run("click UISetting ContentRoot/ImportFileBtn\nwait 0.1\n");
  // Still the changed record, so the first press has imported nothing.
  EXPECT_EQ(progress(), "420万/3");
  run("click UISetting ContentRoot/ImportFileBtn\nwait 0.5\n");
  EXPECT_EQ(progress(), "123万/0");
  EXPECT_EQ(textOf("UISetting", "ContentRoot/ImportFileBtn/Text"), "从文件导入");

  run("click UISetting ContentRoot/OpenBackupBtn\nwait 0.3\nexpect-open UISaveBackup\n");
  EXPECT_EQ(textOf("UISaveBackup", "ContentRoot/Tips"), "恢复前会先备份当前存档");
  // The import backed up the record it was about to replace, so this row holds the 420万 save and
  // not the 123万 one from the file.
  const std::string replaced = rowWith("导入前");
  ASSERT_FALSE(replaced.empty());
  EXPECT_EQ(textOf("UISaveBackup", replaced + "/Coin"), "灵石：420万");
  shot("save_backup");

  // A press that is not confirmed in time does nothing.
  run("click UISaveBackup " + replaced + "/RestoreBtn\nwait 4\n");
  // Four seconds outlast the confirmation window and the caption falls back to its first wording.
  // The next press therefore asks again, and only the one 0.1 s after it restores.
  EXPECT_EQ(progress(), "123万/0");
  EXPECT_EQ(textOf("UISaveBackup", replaced + "/RestoreBtn/Text"), "恢复");
  run("click UISaveBackup " + replaced + "/RestoreBtn\nwait 0.1\nclick UISaveBackup " + replaced +
      "/RestoreBtn\nwait 0.5\n");
  EXPECT_EQ(progress(), "420万/3");
  // The restore kept the save it replaced first, at the head of the list.
  EXPECT_EQ(textOf("UISaveBackup", "ContentRoot/Backup1/Reason"), "恢复前");
  EXPECT_EQ(textOf("UISaveBackup", "ContentRoot/Backup1/Coin"), "灵石：123万");
}

TEST_F(SettingScreensTest, TheClipboardCarriesTheSaveAndAnEmptyOneIsRefused) {
  player().coin = BigInteger(9900000);
  openSettings();
  run("click UISetting ContentRoot/ExportClipBtn\nwait 0.1\n");
  const std::string text = Clipboard::text();
  EXPECT_EQ(text, DataManager::Instance().getSaveContent());
  player().coin = BigInteger(7000000);

  Clipboard::setText("");
  // Both presses are made, so that the unchanged coins can't be put down to a missing
  // confirmation.
  run("click UISetting ContentRoot/ImportClipBtn\nwait 0.1\nclick UISetting ContentRoot/ImportClipBtn\nwait 0.6\n");
  EXPECT_TRUE(noticeShown("导入失败：剪贴板为空"));
  EXPECT_EQ(progress(), "700万/0");

  // What a clipboard adds around a copied text does not matter.
  Clipboard::setText("\n" + text + "\n");
  run("click UISetting ContentRoot/ImportClipBtn\nwait 0.1\nclick UISetting ContentRoot/ImportClipBtn\nwait 0.6\n");
  EXPECT_EQ(progress(), "990万/0");
}

TEST_F(SettingScreensTest, TheNotationSwitchRewritesTheSampleAndABadServerAddressIsRefused) {
  openSettings();
  const std::string units = textOf("UISetting", "ContentRoot/NotationSample");
  run("click UISetting ContentRoot/NotationBtn\nwait 0.1\n");
  const std::string scientific = textOf("UISetting", "ContentRoot/NotationSample");
  // rfind with position 0 tests for a prefix. The same sample number appears in both notations:
  // 12345万 is 123450000, or 1.23e8.
  EXPECT_EQ(units.rfind("示例：12345万", 0), 0u) << units;
  EXPECT_NE(scientific.find("1.23e8"), std::string::npos) << scientific;
  EXPECT_NE(scientific.find("1.00e40"), std::string::npos) << scientific;
  EXPECT_EQ(textOf("UISetting", "ContentRoot/NotationBtn/Text"), "科学计数");

  const std::string before = Settings::instance().get("server_url");
  // A wrong scheme, a space inside, a local file and an empty field must each leave the stored
  // address as it was.
  for (const char* bad : {"ftp://example.test/", "http://a b/", "file:///etc/passwd", ""}) {
    SCOPED_TRACE(bad);
    typeInto("ContentRoot/ServerInput", bad);
    run("click UISetting ContentRoot/SaveServerBtn\nwait 0.1\n");
    EXPECT_EQ(Settings::instance().get("server_url"), before);
  }
  EXPECT_TRUE(noticeShown("服务器地址须以 http:// 或 https:// 开头，且不含空格"));
}

TEST_F(SettingScreensTest, TheRendererSwitchGoesRoundItsThreeChoicesAndKeepsThemForTheNextStart) {
  openSettings();
  EXPECT_EQ(textOf("UISetting", "ContentRoot/RendererBtn/Text"), "自动");
  struct Step {
    const char* stored;
    const char* caption;
  } steps[] = {{"software", "软件渲染"}, {"gpu", "显卡加速"}, {"auto", "自动"}};
  for (const Step& s : steps) {
    SCOPED_TRACE(s.stored);
    run("click UISetting ContentRoot/RendererBtn\nwait 0.1\n");
    EXPECT_EQ(Settings::instance().get("renderer"), s.stored);
    EXPECT_EQ(textOf("UISetting", "ContentRoot/RendererBtn/Text"), s.caption);
    EXPECT_TRUE(noticeShown(std::string("渲染方式：") + s.caption + "，下次启动时生效"));
    // Read from disk and not from Settings, since the choice only matters at the next start and
    // must already be written by then.
    std::ifstream file(dir.path() + "/settings.json");
    std::stringstream text;
    text << file.rdbuf();
    EXPECT_NE(text.str().find(std::string("\"renderer\": \"") + s.stored + "\""), std::string::npos) << text.str();
  }
}

}  // namespace
}  // namespace qy
