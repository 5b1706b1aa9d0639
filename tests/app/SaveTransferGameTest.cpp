// An import while the lobby plays: the open views show the new player at once, the battle goes
// on with it, and it is saved.
#include <gtest/gtest.h>

#include "GameFixture.h"
#include "engine/Clipboard.h"
#include "persistence/SaveBackups.h"
#include "persistence/SaveManager.h"
#include "persistence/SaveText.h"
#include "persistence/SaveTransfer.h"
#include "player/PlyPlayer.h"

namespace qy {
namespace {

class SaveTransferGameTest : public test::GameFixture {};

TEST_F(SaveTransferGameTest, AnImportInTheLobbyRefreshesTheViewsAndTheBattlePlaysOnWithIt) {
  bootToLobby();
  run("wait 3\n");
  ASSERT_TRUE(SaveTransfer::exportToClipboard().ok);
  auto record = SaveText::decode(Clipboard::text());
  ASSERT_TRUE(record);
  // The same player two levels on, pasted back.
  record->pass_max_map_level = record->choose_map_level = 3;
  Clipboard::setText(SaveText::encode(*record));
  const std::string before = textOf("UILobby", "ContentRoot/DamagePanel/BattleInfo");
  ASSERT_EQ(before.find("第3关"), std::string::npos) << before;

  TransferResult r = SaveTransfer::importFromClipboard();
  ASSERT_TRUE(r.ok) << r.notice;
  EXPECT_EQ(player().choose_map_level, 3);
  EXPECT_NE(textOf("UILobby", "ContentRoot/DamagePanel/BattleInfo").find("第3关"), std::string::npos);
  ASSERT_TRUE(DataManager::Instance().finishSaves());
  auto stored = SaveText::decode(*SaveManager::Instance().LoadData(GameConst::SavePath));
  ASSERT_TRUE(stored);
  EXPECT_EQ(stored->choose_map_level, 3);
  ASSERT_EQ(SaveBackups::list().size(), 2u);  // the day's backup and the import's
  EXPECT_EQ(SaveBackups::list()[0].reason, "import");

  run("wait 5\n");
  EXPECT_TRUE(logged("battle: the player record was replaced"));
}

}  // namespace
}  // namespace qy
