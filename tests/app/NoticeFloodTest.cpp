// An hour of battle in the whole game: the kills' gains never pile up in the notice queue, and
// a refusal pressed after the hour reaches the screen within a second.
#include "GameFixture.h"

#include "player/PlyPlayer.h"

namespace qy {
namespace {

class NoticeFloodTest : public test::GameFixture {};

TEST_F(NoticeFloodTest, AnHourOfBattleKeepsTheQueueShortAndARefusalShowsWithinASecond) {
  bootToLobby();
  // Frames of a tenth of a second: the battle's steps stay well below a monster's size.
  GameHost tenth(GameHost::Options{.fps = 10});
  NoticeManager& notices = NoticeManager::Instance();
  size_t mostWaiting = 0, mostGains = 0;
  for (int second = 0; second < 3600; ++second) {
    for (int f = 0; f < 10; ++f) tenth.advance(0.1f);
    mostWaiting = std::max(mostWaiting, notices.pendingCount());
    mostGains = std::max(mostGains, notices.pendingGainCount());
  }
  EXPECT_GT(player().history_kill_monster, 3000) << "the hero fought all along";
  EXPECT_LE(mostWaiting, 2u);
  EXPECT_LE(mostGains, 4u);

  // The third practice step before the first: refused whatever the kills pay meanwhile.
  ASSERT_EQ(player().practice_level, 0);
  run("click UIPlayer ContentRoot/PracticeLevelUpgradeBtn3\n");
  auto* v = view<UINoticeView>("UINotice");
  ASSERT_NE(v, nullptr);
  auto onScreen = [&] {
    for (Node* n : v->noticeList)
      if (Text* t = n->getComponentInChildren<Text>(); t && t->text() == "请先修行上一阶段") return true;
    return false;
  };
  for (int f = 0; f < 10 && !onScreen(); ++f) tenth.advance(0.1f);
  EXPECT_TRUE(onScreen()) << "the refusal did not show within a second";
}

}  // namespace
}  // namespace qy
