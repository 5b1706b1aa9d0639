/*
 * Drives an animator through its states and plays audio sources with and without a device. The
 * animator test builds its controller from template text and advances time by frames, while a
 * playing sound needs real time as well. Resource root, audio device and log capture are shared by
 * the whole process, so the tests set them up, use them and put them back in that order. The test
 * without a device relies on the device being closed when it starts.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <chrono>
#include <fstream>
#include <thread>

#include "engine/Log.h"
#include "engine/Resources.h"
#include "engine/Template.h"
#include "engine/audio/Audio.h"
#include "engine/widgets/Animator.h"
#include "engine/widgets/AudioSource.h"
#include "engine/widgets/UiFixture.h"
#include "support/TempDir.h"

namespace qy {
namespace {

using test::UiFixture;

class AnimatorAudioTest : public UiFixture {};

TEST_F(AnimatorAudioTest, TriggersFlagsAndTimedStatesMoveTheController) {
  auto tree = Template::instantiateText(R"({"name": "Hero", "components": [{"type": "Animator", "default": "Idle",
      "states": [{"name": "Idle"}, {"name": "Run"}, {"name": "Attack", "duration": 0.3, "next": "Idle"}],
      "transitions": [{"from": "Any", "to": "Attack", "trigger": "attack"},
                      {"from": "Idle", "to": "Run", "bool": "run", "value": true},
                      {"from": "Run", "to": "Idle", "bool": "run", "value": false}]}]})",
                                        "hero");
  ASSERT_NE(tree, nullptr);
  // The move hands the tree over to ui, so from here on it is reached through the returned node
  // only.
  Node* hero = ui->addChild(std::move(tree));
  auto* anim = hero->getComponent<Animator>();
  ASSERT_NE(anim, nullptr);
  std::vector<std::string> entered;
  // The listener is added before the first frame because the default state is entered no earlier
  // than that; the expected list starts with "Idle".
  anim->onStateEnter.addListener([&](const std::string& s) { entered.push_back(s); });

  frames(1);
  EXPECT_EQ(anim->currentState(), "Idle");
  anim->setBool("run", true);
  frames(3);
  EXPECT_EQ(anim->currentState(), "Run");  // entered once, not again every frame
  // The transition from "Any" applies although the controller is in Run. Using the trigger up
  // keeps one call from starting a second attack.
  anim->setTrigger("attack");
  frames(1);
  EXPECT_EQ(anim->currentState(), "Attack");
  EXPECT_FALSE(anim->isTriggerSet("attack"));  // used up
  // The flag is cleared during the attack. Left on, it would send the controller from Idle to Run
  // again once the attack ended.
  anim->setBool("run", false);
  frames(10, 0.05f);  // 0.5 s: the attack is over after 0.3 s
  EXPECT_EQ(anim->currentState(), "Idle");
  EXPECT_EQ(entered, (std::vector<std::string>{"Idle", "Run", "Attack", "Idle"}));

  log::setCapture(true);
  log::clearCaptured();
  // An unknown state leaves the current one in place and only writes to the log.
  anim->play("Fly");
  EXPECT_EQ(anim->currentState(), "Idle");
  EXPECT_NE(log::captured().find("no state Fly"), std::string::npos);
  log::setCapture(false);
}

// A short mono 16-bit WAV of silence.
void writeWav(const std::string& file, float seconds) {
  // The sample count is cut to a whole number: 0.05 s gives 1102 samples and 2204 bytes.
  const uint32_t rate = 22050, samples = static_cast<uint32_t>(rate * seconds), bytes = samples * 2;
  std::ofstream out(file, std::ios::binary);
  // Both helpers write the number as it lies in memory. WAV fields are little-endian, so the
  // machine must be too.
  auto u32 = [&](uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
  auto u16 = [&](uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
  out.write("RIFF", 4);
  // The RIFF size leaves out its own eight leading bytes: 36 for the rest of the header plus the
  // data, so 2240 for 2204 bytes of samples.
  u32(36 + bytes);
  out.write("WAVEfmt ", 8);
  u32(16);
  u16(1);
  u16(1);
  // After the rate come the bytes per second, the bytes per sample frame and the bits per sample.
  // They must agree: one channel of 16 bits makes 2 bytes a frame.
  u32(rate);
  u32(rate * 2);
  u16(2);
  u16(16);
  out.write("data", 4);
  u32(bytes);
  std::string silence(bytes, '\0');
  out.write(silence.data(), bytes);
}

TEST_F(AnimatorAudioTest, SourcesPlayLoopAndChangeVolumeOnTheDummyDevice) {
  test::TempDir dir;
  writeWav(dir.file("Audio/click.wav"), 0.05f);
  writeWav(dir.file("Audio/bgm.wav"), 0.5f);
  writeWav(dir.file("Audio/theme.wav"), 0.5f);
  std::string oldRoot = Resources::root();
  Resources::setRoot(dir.path());
  // SDL picks its driver when audio is opened, so the variable must be set before that. The dummy
  // driver needs no sound hardware.
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  ASSERT_TRUE(Audio::open());

  Node* boot = Engine::instance().createRoot("Boot");
  auto* music = boot->addComponent<AudioSource>();
  music->setClip("Audio/bgm");
  music->setLoop(true);
  music->play();
  EXPECT_TRUE(music->isPlaying());
  music->setVolume(0.f);  // the lobby's music switch turns a playing clip down
  EXPECT_TRUE(music->isPlaying());
  music->stop();
  EXPECT_FALSE(music->isPlaying());

  // A streamed source plays the music track and decodes no clip into memory.
  const size_t clipsBefore = Audio::cachedClips();
  auto* theme = boot->addComponent<AudioSource>();
  theme->setClip("Audio/theme");
  theme->setLoop(true);
  theme->setStream(true);
  theme->play();
  EXPECT_TRUE(Audio::musicPlaying());
  EXPECT_TRUE(theme->isPlaying());
  theme->setVolume(0.f);
  EXPECT_TRUE(Audio::musicPlaying());
  theme->stop();
  EXPECT_FALSE(Audio::musicPlaying());
  EXPECT_FALSE(theme->isPlaying());
  EXPECT_EQ(Audio::cachedClips(), clipsBefore);

  // A one-shot clip ends by itself.
  auto* click = boot->addComponent<AudioSource>();
  click->setClip("Audio/click");
  click->play();
  EXPECT_TRUE(click->isPlaying());
  // The clip ends by the device's clock, not by the frame time, hence the sleep. The loop stops as
  // soon as the clip is over and gives up after 400 waits of 5 ms, about 2 s for a clip of 0.05 s.
  for (int i = 0; i < 400 && click->isPlaying(); ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    frames(1);
  }
  EXPECT_FALSE(click->isPlaying());

  // A missing clip plays nothing and is logged once.
  log::setCapture(true);
  log::clearCaptured();
  EXPECT_EQ(Audio::playSound("Audio/none", 1.f, false), -1);
  EXPECT_EQ(Audio::playSound("Audio/none", 1.f, false), -1);
  std::string logged = log::captured();
  EXPECT_NE(logged.find("no clip Audio/none"), std::string::npos);
  // The first and last match being the same place means there is just one. Without the check
  // above, two failed searches would compare equal as well.
  EXPECT_EQ(logged.find("no clip Audio/none"), logged.rfind("no clip Audio/none"));
  log::setCapture(false);

  Audio::close();
  Resources::setRoot(oldRoot);
}

TEST_F(AnimatorAudioTest, WithoutADeviceSourcesKeepTheirStateSilently) {
  ASSERT_FALSE(Audio::isOpen());
  Node* boot = Engine::instance().createRoot("Boot");
  auto* music = boot->addComponent<AudioSource>();
  music->setClip("Audio/bgm");
  music->setLoop(true);
  music->play();
  auto* click = boot->addComponent<AudioSource>();
  click->setClip("Audio/click");
  click->play();
  frames(1);
  EXPECT_TRUE(music->isPlaying());   // the game can still ask whether its music is on
  EXPECT_FALSE(click->isPlaying());  // a one-shot is over at once
  EXPECT_EQ(Audio::playSound("Audio/click", 1.f, false), -1);
}

}  // namespace
}  // namespace qy
