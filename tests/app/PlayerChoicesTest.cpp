// The player's own choices in the whole game: the click sound read at start, and the music
// switch kept in the record across a save and a new start.
#include "GameFixture.h"
#include "engine/widgets/AudioSource.h"
#include "ui/AudioManager.h"

namespace qy {
namespace {

class PlayerChoicesTest : public test::GameFixture {};

// The click switch stored off in settings.json is read at start (whether a press then clicks
// is the UI tests' part).
TEST_F(PlayerChoicesTest, AClickSoundStoredOffIsReadAtStart) {
  dir.write("settings.json", R"({"click_sound": "0"})");
  boot();
  EXPECT_FALSE(AudioManager::ClickSoundOn());
  releaseGame();  // back to the defaults, as a new process
  EXPECT_TRUE(AudioManager::ClickSoundOn());
}

// The music switch changes the record's field and the music at once and asks for a save; the
// next start, from the save written, opens the lobby with the music as it was left.
TEST_F(PlayerChoicesTest, TheMusicSwitchFollowsAtOnceAndSurvivesASaveAndANewStart) {
  bootToLobby();
  for (bool open : {false, true}) {
    SCOPED_TRACE(open ? "opened" : "closed");
    int saveRequests = 0;
    Connection counter("OnSavePlayerData", [&] { ++saveRequests; });
    AudioManager::Instance().SetMusicOpen(player(), open);
    EXPECT_EQ(saveRequests, 1);
    EXPECT_EQ(player().music_open_state, open ? 0 : 1);
    EXPECT_EQ(AudioManager::MusicOpen(player()), open);
    AudioSource* music = AudioManager::Instance().bgmAudioSource;
    ASSERT_NE(music, nullptr);
    EXPECT_EQ(music->volume(), open ? AudioManager::kMusicVolume : 0.f);
    counter.disconnect();

    run("wait 1.1\n");  // the request is written within the second
    ASSERT_TRUE(DataManager::Instance().finishSaves());
    releaseGame();
    bootToLobby();
    EXPECT_EQ(player().music_open_state, open ? 0 : 1);
    music = AudioManager::Instance().bgmAudioSource;
    ASSERT_NE(music, nullptr);
    EXPECT_EQ(music->volume(), open ? AudioManager::kMusicVolume : 0.f);
    if (open) EXPECT_TRUE(music->isPlaying());
  }
}

}  // namespace
}  // namespace qy
