// The player's own choices in the whole game: the number notation read from settings.json at
// start and switched while the lobby is open, the click sound read at start, and the music
// switch kept in the record across a save and a new start.
#include "GameFixture.h"
#include "core/CommonUtil.h"
#include "engine/Json.h"
#include "engine/Resources.h"
#include "engine/widgets/AudioSource.h"
#include "player/PlyPlayer.h"
#include "screens/UIPlayerView.h"
#include "ui/AudioManager.h"

namespace qy {
namespace {

using Notation = CommonUtil::NumberNotation;

class PlayerChoicesTest : public test::GameFixture {
 protected:
  // Frames that cannot reach the character screen's once-a-second redraw: a text that changes
  // in them changed because of an event.
  void oneFrameWithinTheSecond() {
    if (auto* v = findView<UIPlayerView>("UIPlayer")) v->secondTimer = 0.0;
    run("frames 1\n");
  }
  std::string coinText() { return textOf("UIPlayer", "ContentRoot/PlayerCoin"); }
  std::string storedSetting(const char* key) {
    JsonDocument doc = JsonDocument::parse(readFile(dir.file("settings.json")).value_or(""));
    return std::string(doc.root()[key].asString());
  }
};

struct NotationCase {
  const char* name;
  const char* stored;  // settings.json before the start; null: no file
  Notation atStart, switchedTo;
  const char* coinAtStart;
  const char* coinSwitched;
};

void PrintTo(const NotationCase& c, std::ostream* os) { *os << c.name; }

class NotationTest : public PlayerChoicesTest, public ::testing::WithParamInterface<NotationCase> {};

// 123456789 coin: "12345万" in units, "1.23e8" in scientific.
const NotationCase kNotationCases[] = {
    {"DefaultUnitsToScientific", nullptr, Notation::Units, Notation::Scientific, "拥有灵石：12345万",
     "拥有灵石：1.23e8"},
    {"StoredScientificToUnits", R"({"number_notation": "scientific"})", Notation::Scientific, Notation::Units,
     "拥有灵石：1.23e8", "拥有灵石：12345万"},
};

TEST_P(NotationTest, TheStoredNotationShowsFromTheStartAndASwitchShowsOnTheNextFrame) {
  const NotationCase& c = GetParam();
  if (c.stored) dir.write("settings.json", c.stored);
  bootToLobby();
  EXPECT_EQ(CommonUtil::GetNumberNotation(), c.atStart);
  player().coin = BigInteger(123456789);
  run("wait 1.05\n");
  EXPECT_EQ(coinText(), c.coinAtStart);

  CommonUtil::SetNumberNotation(c.switchedTo);
  oneFrameWithinTheSecond();
  EXPECT_EQ(coinText(), c.coinSwitched);
  EXPECT_EQ(storedSetting("number_notation"), c.switchedTo == Notation::Units ? "units" : "scientific");

  // The lobby's refresh event alone redraws the open screens too, such as a coin amount
  // changed without a record change being announced.
  player().coin = BigInteger(100000000);
  Messenger::Broadcast("OnUILobbyRefresh");
  oneFrameWithinTheSecond();
  EXPECT_EQ(coinText(), c.switchedTo == Notation::Units ? "拥有灵石：10000万" : "拥有灵石：1.00e8");
}

INSTANTIATE_TEST_SUITE_P(Notations, NotationTest, ::testing::ValuesIn(kNotationCases));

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
    if (open) {
      EXPECT_TRUE(music->isPlaying());
    }
  }
}

}  // namespace
}  // namespace qy
