// Many corrupted variants of a real save go through the loader (under the sanitizers in CI).
// Whatever the damage, the loader either refuses the text and keeps the player it had, or
// installs a player that saves and reloads to the same record.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "RichPlayer.h"
#include "core/GameClock.h"
#include "engine/Crypto.h"
#include "engine/Device.h"
#include "engine/Log.h"
#include "persistence/DataManager.h"
#include "persistence/SaveText.h"
#include "support/TempDir.h"

namespace qy {
namespace {

const char* const kSnippets[] = {
    "null", "\"\"", "[]", "{}", "-", "_", "0", "99999999999999999999999999", "-2147483649", "1e400", "\"x\"",
    ",", ":", "\"s\":", "\\u0000", "\\ud800", "\xff", "\xe4\xb8", "tru", "\"a\":\"1_2\"", "[[[[", "]]", "\"_\"",
};

std::string mutate(const std::string& base, std::mt19937& rng) {
  std::string s = base;
  auto pos = [&](size_t n) { return n ? std::uniform_int_distribution<size_t>(0, n - 1)(rng) : 0; };
  int edits = 1 + static_cast<int>(rng() % 3);
  for (int e = 0; e < edits && !s.empty(); ++e) {
    switch (rng() % 6) {
      case 0:  // flip one byte
        s[pos(s.size())] ^= static_cast<char>(1 + rng() % 255);
        break;
      case 1: {  // delete a short range
        size_t at = pos(s.size());
        s.erase(at, 1 + rng() % 40);
        break;
      }
      case 2:  // insert a piece of JSON or a bad byte sequence
        s.insert(pos(s.size() + 1), kSnippets[rng() % std::size(kSnippets)]);
        break;
      case 3:  // truncate
        s.resize(pos(s.size()));
        break;
      case 4: {  // replace the value after a colon
        size_t at = s.find(':', pos(s.size()));
        if (at == std::string::npos) break;
        size_t end = s.find_first_of(",}", at + 1);
        s.replace(at + 1, (end == std::string::npos ? s.size() : end) - at - 1, kSnippets[rng() % std::size(kSnippets)]);
        break;
      }
      default: {  // duplicate a range somewhere else
        size_t at = pos(s.size());
        std::string piece = s.substr(at, 1 + rng() % 200);
        s.insert(pos(s.size() + 1), piece);
        break;
      }
    }
  }
  return s;
}

TEST(SaveMutation, CorruptedSavesNeverCrashAndNeverInstallAnUnsavablePlayer) {
  test::TempDir dir;
  Device::setDataDir(dir.path());
  GameClock::instance().setServerTime(1766400000);
  log::setCapture(true);  // thousands of refusals are logged; keep them off the console
  DataManager::Release();
  DataManager& dm = DataManager::Instance();
  dm.Init();

  // A real save of a late-game player.
  auto rich = test::makeRichPlayer();
  const std::string json = rich->saveToData().toJson();
  const std::string text = SaveText::encode(rich->saveToData());

  std::mt19937 rng(20261223);
  int installed = 0, refused = 0;
  for (int i = 0; i < 600; ++i) {
    // Mostly damage inside the record (encrypted again, as a bad write would leave it), some
    // damage to the stored text itself.
    bool plainDamage = i % 4 != 0;
    std::string variant = plainDamage ? Crypto::aesEncode(mutate(json, rng), SaveText::aesKey(), SaveText::aesIv())
                                      : mutate(text, rng);

    dm.player->level = -77;  // a marker: a refused text must leave this player in place
    if (!dm.loadFromCloud(variant)) {
      ++refused;
      ASSERT_EQ(dm.player->level, -77) << "variant " << i;
      continue;
    }
    ++installed;
    std::string once = dm.getSaveContent();
    ASSERT_FALSE(once.empty());
    ASSERT_TRUE(dm.loadFromCloud(once)) << "variant " << i << " loaded but its save does not";
    ASSERT_EQ(dm.getSaveContent(), once) << "variant " << i;
  }
  log::setCapture(false);
  // Both outcomes occur: the mutations reach past the first checks.
  EXPECT_GT(installed, 50);
  EXPECT_GT(refused, 50);
  DataManager::Release();
}

}  // namespace
}  // namespace qy
