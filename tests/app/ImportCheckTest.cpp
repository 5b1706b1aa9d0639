// `qingyun --import FILE` with a save whose text was edited to nonsense: refused with exit 1,
// the reason naming the field, and the data folder left as it was.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "GameProcess.h"
#include "core/GameClock.h"
#include "engine/Crypto.h"
#include "persistence/DBPlayer.h"
#include "player/PlyPlayer.h"
#include "support/FolderSnapshot.h"
#include "support/TempDir.h"

namespace qy {
namespace {

namespace fs = std::filesystem;

// The shipped cipher settings.
constexpr const char* kKeyText = "7b05a9e31fd8c64270ab3e5d19c8f64a";
constexpr const char* kIvText = "q7Lm2Xv9Rk4Tz8Wp";

TEST(ImportCheck, AnEditedSaveIsRefusedNamingTheFieldAndChangesNothing) {
  test::TempDir dir;
  const std::string data = dir.file("data");
  GameClock::instance().setServerTime(1766400000);
  auto player = PlyPlayer::Create();
  player->level = 12;
  player->coin = 5000;
  const std::string json = player->saveToData().toJson();
  // The text is encrypted with the game's own key and IV even when edited, so a refusal comes from
  // the content and not from a failed decode. The input file lies beside the data folder, not in
  // it, so it stays out of the snapshots.
  auto importFile = [&](const std::string& name, const std::string& text) {
    return test::runGame({"--data-dir", data, "--import", dir.write(name, Crypto::aesEncode(text, kKeyText, kIvText))},
                         "", {}, true);
  };
  // The unedited save must pass first: it shows that the encoding is accepted, so a later refusal
  // is due to the edit alone.
  test::GameRun first = importFile("good.txt", json);
  ASSERT_EQ(first.code, 0) << first.err;

  struct Case {
    const char* from;
    const char* to;
    const char* field;
  };
  // 1e999 is beyond a double's range (about 1.8e308), and the last case gives the same key twice,
  // 12 and then 99.
  const Case cases[] = {
      {R"("coin":"5000")", R"("coin":"-5")", "coin"},
      {R"("coin":"5000")", R"("coin":1e999)", "coin"},
      {R"("level":12)", R"("level":-5)", "level"},
      {R"("level":12)", R"("level":12,"level":99)", "level"},
  };
  auto before = test::folderSnapshot(data, "");
  before.erase("logs");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.to);
    std::string edited = json;
    // Without a match, replace would get npos as its position and throw.
    ASSERT_NE(edited.find(c.from), std::string::npos);
    edited.replace(edited.find(c.from), std::string(c.from).size(), c.to);
    test::GameRun r = importFile("edited.txt", edited);
    EXPECT_EQ(r.code, 1);
    const size_t at = r.err.find("导入失败：");
    ASSERT_NE(at, std::string::npos) << r.err;
    // With no newline after the prefix, the count stays huge and substr stops at the end of the
    // text.
    const std::string reason = r.err.substr(at, r.err.find('\n', at) - at);
    EXPECT_NE(reason.find(c.field), std::string::npos) << reason;
    auto after = test::folderSnapshot(data, "");
    after.erase("logs");
    EXPECT_EQ(after, before);
  }
}

}  // namespace
}  // namespace qy
