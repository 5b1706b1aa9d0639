#include <cmath>
#include <vector>

#include "core/GameConst.h"
#include "engine/Json.h"
#include "engine/Resources.h"
#include "engine/Settings.h"
#include "engine/widgets/AudioSource.h"
#include "engine/widgets/Image.h"
#include "engine/widgets/Text.h"
#include "ui/AudioManager.h"
#include "ui/SpriteEffects.h"
#include "ui/UIScaleButton.h"
#include "UiFixture.h"

namespace qy {
namespace {

class ScaleButtonTest : public test::UiFixture {
 protected:
  void SetUp() override {
    UiFixture::SetUp();
    Node* n = build(R"({"name":"Btn","rect":{"size":[200,80]},
        "components":[{"type":"Image"},{"type":"UIScaleButton"}],
        "children":[{"name":"Text","components":[{"type":"Text","text":"升级"}]}]})",
                    canvas());
    button = n->getComponent<UIScaleButton>();
    button->onClick.addListener([this] { ++clicks; });
    button->onPressed.addListener([this] { ++pressed; });
    button->onRelease.addListener([this] { ++released; });
  }
  void hold(int frameCount) {
    ASSERT_TRUE(Input::pressNode(button->node()));
    frames(frameCount);
    Input::releaseNode(button->node());
  }
  UIScaleButton* button = nullptr;
  int clicks = 0, pressed = 0, released = 0;
};

TEST_F(ScaleButtonTest, HoldingRepeatsOnlyAfterOneSecondThenEveryFifthOfASecond) {
  // Frames of 1/32 s: the hold passes 1 s on frame 33 (the long press begins, nothing fires),
  // fires on frame 34 and then on every 7th frame (7/32 s is the first step above 0.2 s).
  struct Case {
    float seconds;
    int expectedPressed;
  };
  for (Case c : {Case{0.9f, 0}, Case{1.1f, 1}, Case{2.0f, 5}}) {
    SCOPED_TRACE(c.seconds);
    clicks = pressed = released = 0;
    hold(static_cast<int>(std::ceil(c.seconds * 32.f)));
    EXPECT_EQ(pressed, c.expectedPressed);
    EXPECT_EQ(released, 1);
    EXPECT_EQ(clicks, 1);  // the ordinary click comes with the release either way
    EXPECT_FALSE(button->isDown);
    EXPECT_FALSE(button->isLongClick);
  }
}

TEST_F(ScaleButtonTest, GrowsWhilePressedAndReturnsToTheScaleOfItsFirstPress) {
  ASSERT_TRUE(Input::pressNode(button->node()));
  EXPECT_FLOAT_EQ(button->node()->rect().scale.x, 1.1f);
  button->node()->rect().scale = {2.f, 2.f};  // a screen changes the scale meanwhile
  Input::releaseNode(button->node());
  EXPECT_FLOAT_EQ(button->node()->rect().scale.x, 1.f);
  EXPECT_FLOAT_EQ(button->node()->rect().scale.y, 1.f);

  button->node()->rect().scale = {2.f, 2.f};
  ASSERT_TRUE(Input::pressNode(button->node()));
  EXPECT_FLOAT_EQ(button->node()->rect().scale.x, 1.1f);
  Input::releaseNode(button->node());
  EXPECT_FLOAT_EQ(button->node()->rect().scale.x, 1.f);
}

TEST_F(ScaleButtonTest, ADisabledButtonNeitherGrowsNorRepeatsNorClicksButStillReleases) {
  button->setInteractable(false);
  hold(64);
  EXPECT_FLOAT_EQ(button->node()->rect().scale.x, 1.f);
  EXPECT_EQ(pressed, 0);
  EXPECT_EQ(clicks, 0);
  EXPECT_EQ(released, 1);
}

TEST_F(ScaleButtonTest, EachPressPlaysTheClickAndLabelsChangeThroughTheButton) {
  hold(1);
  AudioManager& audio = AudioManager::Instance();
  ASSERT_NE(audio.audioSource, nullptr);
  EXPECT_EQ(audio.audioSource->clip(), "Audio/click");
  EXPECT_FLOAT_EQ(audio.audioSource->volume(), 0.3f);
  EXPECT_NE(log::captured().find("AudioManager init"), std::string::npos);

  button->setString("满级");
  button->setStringColor(Color{255, 0, 0, 255});
  EXPECT_EQ(button->btnLabel->text(), "满级");
  EXPECT_EQ(button->btnLabel->color(), (Color{255, 0, 0, 255}));

  // Without a "Text" child the label calls do nothing.
  Node* bare = build(R"({"name":"Bare","components":[{"type":"UIScaleButton"}]})", canvas());
  auto* b = bare->getComponent<UIScaleButton>();
  EXPECT_EQ(b->btnLabel, nullptr);
  b->setString("x");
  b->setStringColor(Color{1, 2, 3, 4});
}

// The click switch: while it is off a press plays nothing (the button still works). It is kept
// in settings.json and read from there at start; a value the game does not know is logged and
// the click stays on.
TEST_F(ScaleButtonTest, TheClickSoundSwitchSilencesPressesAndIsStored) {
  test::TempDir data;
  auto start = [&] {
    Settings::instance().reset();
    GameConst::DeclareSettings();
    Settings::instance().load(data.path());
    AudioManager::LoadClickSound();
  };
  auto stored = [&] {
    JsonDocument doc = JsonDocument::parse(readFile(data.file("settings.json")).value_or(""));
    return std::string(doc.root()["click_sound"].asString());
  };
  AudioManager& audio = AudioManager::Instance();
  // Whether the press started the click (asked at once: without a device it is over by the
  // next frame).
  auto clickPlays = [&] {
    audio.audioSource->stop();
    EXPECT_TRUE(Input::pressNode(button->node()));
    const bool playing = audio.audioSource->isPlaying();
    Input::releaseNode(button->node());
    return playing;
  };
  start();
  ASSERT_NE(audio.audioSource, nullptr);
  EXPECT_TRUE(AudioManager::ClickSoundOn());
  EXPECT_EQ(stored(), "1");
  EXPECT_TRUE(clickPlays());

  AudioManager::SetClickSoundOn(false);
  EXPECT_FALSE(AudioManager::ClickSoundOn());
  EXPECT_EQ(stored(), "0");
  EXPECT_FALSE(clickPlays());
  EXPECT_EQ(clicks, 2);

  data.write("settings.json", R"({"click_sound": "maybe"})");
  start();
  EXPECT_TRUE(AudioManager::ClickSoundOn());
  EXPECT_NE(log::captured().find(R"(setting click_sound "maybe" is neither 1 nor 0; the click stays on)"),
            std::string::npos);
  EXPECT_EQ(stored(), "maybe");
  EXPECT_TRUE(clickPlays());

  data.write("settings.json", R"({"click_sound": "0"})");
  start();
  EXPECT_FALSE(AudioManager::ClickSoundOn());
  EXPECT_FALSE(clickPlays());

  Settings::instance().reset();
  AudioManager::LoadClickSound();  // the default again for the tests after this one
  EXPECT_TRUE(AudioManager::ClickSoundOn());
}

TEST_F(ScaleButtonTest, MusicPlaysAtItsNormalVolumeWhenOpenedAndIsSilentWhenClosed) {
  // The launcher's node carries the music player.
  Node* launcher = Engine::instance().createRoot("GameLaunch");
  auto* music = launcher->addComponent<AudioSource>();
  music->setClip("Audio/bgm");
  AudioManager& audio = AudioManager::Instance();
  ASSERT_EQ(audio.bgmAudioSource, music);
  audio.CloseBGM();
  EXPECT_FLOAT_EQ(music->volume(), 0.f);
  audio.OpenBGM();
  EXPECT_FLOAT_EQ(music->volume(), AudioManager::kMusicVolume);
  EXPECT_GT(AudioManager::kMusicVolume, 0.f);
  EXPECT_TRUE(music->loop());
  EXPECT_TRUE(music->isPlaying());
  audio.CloseBGM();
  EXPECT_FLOAT_EQ(music->volume(), 0.f);

  // A launcher without a music player gets one with the theme.
  audio.DestroySelf();
  Node* bare = Engine::instance().createRoot("GameLaunch");
  launcher->destroy();
  frames(1);
  AudioManager& again = AudioManager::Instance();
  ASSERT_NE(again.bgmAudioSource, nullptr);
  EXPECT_EQ(again.bgmAudioSource->node(), bare);
  EXPECT_EQ(again.bgmAudioSource->clip(), AudioManager::kMusicClip);
}

class SpriteEffectTest : public test::UiFixture {
 protected:
  MySpriteEffect* make(const std::string& props) {
    Node* n = build(R"({"name":"Fx","components":[{"type":"Image"},{"type":"MySpriteEffect",)" + props + "}]}",
                    canvas());
    return n->getComponent<MySpriteEffect>();
  }
  // Runs frames and notes each change of the shown sprite with the frame it happened on.
  std::vector<std::pair<int, std::string>> run(MySpriteEffect* fx, int frameCount) {
    std::vector<std::pair<int, std::string>> seen;
    std::string last = fx->node()->getComponent<Image>()->sprite();
    for (int f = 1; f <= frameCount; ++f) {
      frames(1);
      const std::string& now = fx->node()->getComponent<Image>()->sprite();
      if (now != last) seen.emplace_back(f, now);
      last = now;
    }
    return seen;
  }
};

TEST_F(SpriteEffectTest, AOnceThroughAnimationShowsFramesOneToThreeAndStops) {
  MySpriteEffect* fx = make(R"("frames":["f0","f1","f2","f3"])");
  fx->Play();
  // At 5 frames a second a step needs more than 0.2 s: 7 frames of 1/32 s (the remainder of
  // each step is dropped), so steps land on frames 7, 14, 21 and the run ends on frame 28.
  auto seen = run(fx, 40);
  EXPECT_EQ(seen, (std::vector<std::pair<int, std::string>>{{7, "f1"}, {14, "f2"}, {21, "f3"}}));
  EXPECT_FALSE(fx->IsPlaying);
  EXPECT_EQ(fx->shownSprite(), "f3");
}

TEST_F(SpriteEffectTest, LoopingWrapsBothWaysAndTheClosingSequenceEndsOnItsLastFrame) {
  MySpriteEffect* fx = make(R"("frames":["f0","f1","f2"],"deathFrames":["d0","d1","d2"],"loop":true)");
  fx->Play();
  auto seen = run(fx, 28);
  EXPECT_EQ(seen, (std::vector<std::pair<int, std::string>>{{7, "f1"}, {14, "f2"}, {21, "f0"}, {28, "f1"}}));

  fx->PlayReverse();
  seen = run(fx, 14);
  EXPECT_EQ(seen, (std::vector<std::pair<int, std::string>>{{7, "f0"}, {14, "f2"}}));

  fx->PlayDeath();
  EXPECT_FALSE(fx->IsPlaying);
  seen = run(fx, 40);
  EXPECT_EQ(seen, (std::vector<std::pair<int, std::string>>{{7, "d1"}, {14, "d2"}}));
  EXPECT_FALSE(fx->IsDeathPlaying);

  fx->Stop();
  EXPECT_EQ(fx->shownSprite(), "f0");
  EXPECT_FALSE(fx->IsPlaying);
  fx->Rewind();
  EXPECT_TRUE(fx->IsPlaying);
  EXPECT_TRUE(fx->Foward);
}

TEST_F(SpriteEffectTest, PresetInATemplateItPlaysByItselfAndPauseHoldsIt) {
  MySpriteEffect* fx = make(R"("frames":["a","b","c"],"fps":8,"loop":true,"playing":true)");
  EXPECT_EQ(fx->FrameCount(), 3);
  // 8 frames a second: a step needs more than 1/8 s, that is 5 frames of 1/32 s.
  auto seen = run(fx, 5);
  EXPECT_EQ(seen, (std::vector<std::pair<int, std::string>>{{5, "b"}}));
  fx->Pause();
  EXPECT_TRUE(run(fx, 20).empty());
  fx->Resume();
  EXPECT_EQ(run(fx, 5).size(), 1u);
}

TEST_F(SpriteEffectTest, DecorationsTurnAtTheirRates) {
  Node* ball = build(R"({"name":"Ball","components":[{"type":"BallRotate"}]})", canvas());
  Node* coin = build(R"({"name":"Coin","rect":{"scale":[2,2]},"components":[{"type":"Rotate"}]})", canvas());
  frames(32);
  EXPECT_NEAR(ball->rect().rotation, -30.f, 1e-3f);
  // 100 degrees a second about the vertical axis, seen as the width following the cosine.
  float angle = coin->getComponent<Rotate>()->angleY;
  EXPECT_NEAR(angle, 100.f, 1e-2f);
  EXPECT_NEAR(coin->rect().scale.x, 2.f * std::cos(100.f * 3.14159265f / 180.f), 1e-3f);
  EXPECT_FLOAT_EQ(coin->rect().scale.y, 2.f);
}

}  // namespace
}  // namespace qy
