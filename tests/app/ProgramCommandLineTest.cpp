// The command lines of the three programs as a player or an operator meets them: --help and
// --version answer on standard output, a bad line is refused by name with exit code 2 before
// anything happens, and a command that fails leaves the disk as it found it.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "GameHost.h"
#include "GameProcess.h"
#include "engine/Engine.h"
#include "support/TempDir.h"

namespace qy {
namespace {

namespace fs = std::filesystem;
using test::GameRun;

// Every path under `root`, relative to it.
std::set<std::string> tree(const std::string& root) {
  // The set is sorted, so two snapshots compare directly whatever order the folder is read in. It
  // holds names only: a file rewritten in place leaves it unchanged. Folders are listed like
  // files, so even an empty one that a program makes shows up, while `root` itself is left out.
  std::set<std::string> out;
  for (auto& e : fs::recursive_directory_iterator(root)) out.insert(fs::relative(e.path(), root).string());
  return out;
}

// The programs see a home and a data folder of their own, so a default folder that is made
// shows in the test's folder.
std::vector<std::string> homeIn(const test::TempDir& dir) {
  // Neither folder is made here. If `home` or `xdg` turns up in tree(), the program under test
  // created it.
  return {"HOME=" + dir.path() + "/home", "XDG_DATA_HOME=" + dir.path() + "/xdg"};
}

TEST(ProgramCommandLine, HelpAndVersionAnswerOnStandardOutputWithEveryOption) {
  struct Case {
    const char* program;
    std::vector<std::string> listed;  // options, defaults and ranges the help must show
  };
  const Case cases[] = {
      {"qingyun",
       {"--data-dir DIR", "--server URL", "--headless", "--script FILE", "--screenshot FILE", "--fps N",
        "(default 30; 1 to 1000)", "--renderer auto|software|gpu", "--seed N", "--export FILE", "--import FILE", "Exit codes:", "real time"}},
      {"qy_bot",
       {"--days N", "(default 1; 0 to 3650)", "--seed N", "--fps N", "--data-dir DIR", "--samples FILE",
        "--nights FILE", "--summary FILE"}},
      {"qingyun-server",
       {"qingyun-server serve", "--host ADDR", "(default 127.0.0.1)", "--port N", "(default 8765; 0 to 65535)",
        "--database URL", "--rate-address N", "--threads N", "--per-address N", "--session-days N",
        "--trusted-proxy ADDRS", "--store-url URL", "--adverts on|off", "qingyun-server code add CODE",
        "--reward JSON", "--uses N", "--expires DATE", "qingyun-server code list", "qingyun-server code remove CODE",
        "qingyun-server gm ACCOUNT on|off", "qingyun-server top TYPE", "qingyun-server mail send", "--all",
        "--title TEXT", "qingyun-server mail list", "qingyun-server cloud list ACCOUNT",
        "qingyun-server cloud restore ACCOUNT ID", "QINGYUN_GAME_ENCRYPTO_KEY"}},
  };
  test::TempDir dir;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.program);
    // The runs whose standard error is checked pass true as the last argument. The two shorter
    // calls below leave it out and compare `out` alone.
    GameRun help = test::runProgram(c.program, {"--help"}, "", homeIn(dir), true);
    EXPECT_EQ(help.code, 0);
    EXPECT_EQ(help.err, "");
    // rfind with position 0 can match only at the very start, so this is a starts-with test; a
    // usage line further down gives npos and fails.
    EXPECT_EQ(help.out.rfind(std::string("usage: ") + c.program, 0), 0u) << help.out;
    for (const std::string& text : c.listed) EXPECT_NE(help.out.find(text), std::string::npos) << text;
    EXPECT_NE(help.out.find("--help"), std::string::npos);
    EXPECT_NE(help.out.find("--version"), std::string::npos);
    // -h is --help, and --help wins wherever it stands.
    EXPECT_EQ(test::runProgram(c.program, {"-h"}, "", homeIn(dir)).out, help.out);
    // A frame rate of 0 is refused with exit code 2 when it stands alone, as the next test shows.
    // Here the request for help has to win over that check.
    EXPECT_EQ(test::runProgram(c.program, {"--fps", "0", "--help"}, "", homeIn(dir)).out, help.out);

    GameRun version = test::runProgram(c.program, {"--version"}, "", homeIn(dir), true);
    EXPECT_EQ(version.code, 0);
    // The whole output is compared, newline included, so a new version number has to be entered
    // here too.
    EXPECT_EQ(version.out, std::string(c.program) + " 5\n");
    EXPECT_EQ(version.err, "");
  }
  // All three programs share one folder that is looked at once, after the loop. A leftover fails
  // the test without saying which program made it.
  EXPECT_TRUE(tree(dir.path()).empty());
}

TEST(ProgramCommandLine, ABadLineIsRefusedByNameWithExitTwoBeforeAnythingHappens) {
  struct Case {
    const char* program;
    std::vector<std::string> args;
    // The start of the message after "<program>: ". It may stop short of the full text, as the
    // "30fps" case does by leaving out the quoted value.
    const char* says;
  };
  // Numbers sit just outside their ranges where that matters: 0 frames against a minimum of 1, -1
  // days against a minimum of 0. The "-1" also shows that a word with a leading dash is still read
  // as the value of --days.
  const Case cases[] = {
      {"qingyun", {"--bogus-option", "7"}, "unknown option --bogus-option"},
      {"qingyun", {"--fps", "0"}, "--fps wants a whole number from 1 to 1000, not \"0\""},
      {"qingyun", {"--fps", "30fps"}, "--fps wants a whole number from 1 to 1000"},
      {"qingyun", {"--headless", "--fps"}, "--fps needs a value"},
      {"qingyun", {"--headless", "demo"}, "unexpected argument \"demo\""},
      {"qingyun", {"--headless", "--headless"}, "--headless is given twice"},
      {"qingyun", {"--renderer", "fast"}, "--renderer wants auto, software or gpu, not \"fast\""},
      {"qingyun", {"--export", "a.txt", "--import", "b.txt"}, "--export and --import run alone"},
      {"qy_bot", {"--bogus-option", "7"}, "unknown option --bogus-option"},
      {"qy_bot", {"--days", "-1"}, "--days wants a whole number from 0 to 3650"},
      {"qy_bot", {"--summary"}, "--summary needs a value"},
      {"qingyun-server", {}, "which command?"},
      {"qingyun-server", {"launch"}, "unknown command \"launch\""},
      {"qingyun-server", {"code"}, "code wants one of add, list, remove"},
      {"qingyun-server", {"serve", "--bogus-option", "7", "--port", "0"}, "unknown option --bogus-option"},
      {"qingyun-server", {"serve", "--port", "70000"}, "--port wants a whole number from 0 to 65535"},
      {"qingyun-server", {"serve", "--adverts", "maybe"}, "--adverts wants on or off"},
      {"qingyun-server", {"serve", "now"}, "too many arguments: \"now\""},
      {"qingyun-server", {"gm", "hero", "on", "--port", "9"}, "--port is no option of gm"},
      {"qingyun-server", {"gm", "hero", "maybe"}, "gm ACCOUNT on|off"},
      {"qingyun-server", {"top", "4"}, "top TYPE, where TYPE is 1 (battle point), 2 (level) or 3 (map)"},
      {"qingyun-server", {"code", "add", "A"}, "code add needs --reward JSON"},
      {"qingyun-server", {"code", "add", "A", "--reward", "[]", "--uses", "0"}, "--uses wants a whole number from 1"},
  };
  test::TempDir dir;
  for (const Case& c : cases) {
    // Many cases share a program, so the trace carries the full command line to tell them apart.
    std::string line = c.program;
    for (const std::string& a : c.args) line += " " + a;
    SCOPED_TRACE(line);
    GameRun r = test::runProgram(c.program, c.args, "", homeIn(dir), true);
    EXPECT_EQ(r.code, 2);
    EXPECT_EQ(r.out, "");
    EXPECT_NE(r.err.find(std::string(c.program) + ": " + c.says), std::string::npos) << r.err;
    EXPECT_NE(r.err.find(std::string("Try '") + c.program + " --help'"), std::string::npos) << r.err;
    // The message is evaluated only when the check fails, and then the set has a first entry to
    // print. With an empty set, begin() could not be dereferenced.
    EXPECT_TRUE(tree(dir.path()).empty()) << *tree(dir.path()).begin();
  }
}

TEST(ProgramCommandLine, ACommandThatFailsLeavesNothingBehind) {
  struct Case {
    const char* what;
    const char* program;
    std::vector<std::string> args;  // {D} is the test's folder
    const char* says;
  };
  // These lines are well formed and fail only once the command is at work, hence exit code 1 and
  // not 2. In the first case both `new` and `new/data` are absent, so creating either level would
  // be noticed.
  const Case cases[] = {
      {"export from a folder that is not there", "qingyun", {"--data-dir", "{D}/new/data", "--export", "{D}/out.txt"},
       "qingyun: "},
      {"export from an empty folder", "qingyun", {"--data-dir", "{D}/empty", "--export", "{D}/out.txt"}, "qingyun: "},
      {"import of a text that is no save", "qingyun", {"--data-dir", "{D}/new", "--import", "{D}/bad.txt"},
       "qingyun: "},
      {"export from the default folder", "qingyun", {"--export", "{D}/out.txt"}, "qingyun: "},
      {"gm against no database", "qingyun-server", {"gm", "hero", "on"}, "there is no database "},
      {"top against no database", "qingyun-server", {"top", "1"}, "there is no database "},
      {"code list against no database", "qingyun-server", {"code", "list"}, "there is no database "},
      {"code remove against no database", "qingyun-server", {"code", "remove", "X"}, "there is no database "},
      {"code add of a reward the game cannot pay", "qingyun-server",
       {"code", "add", "X", "--reward", R"([{"type":1,"model_id":1,"count":1}])"}, "the game has no item 1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case gets a fresh folder, so what one leaves behind cannot slip into the next one's
    // `before`.
    test::TempDir dir;
    fs::create_directories(dir.path() + "/empty");
    dir.write("bad.txt", "not a save\n");
    // Taken after the setup, so that `empty` and `bad.txt` count as already there.
    const std::set<std::string> before = tree(dir.path());
    std::vector<std::string> args = c.args;
    // Works on a copy, since the folder differs in each round. Only the first {D} of an argument
    // is replaced, which is enough as none holds two: "{D}/out.txt" becomes the folder's path
    // followed by "/out.txt".
    for (std::string& a : args)
      if (size_t at = a.find("{D}"); at != std::string::npos) a.replace(at, 3, dir.path());
    GameRun r = test::runProgram(c.program, args, "", homeIn(dir), true);
    EXPECT_EQ(r.code, 1);
    EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
    EXPECT_EQ(tree(dir.path()), before);
  }
}

// The game's own loop without a window or a script: nothing but the clock drives it, so its
// frames keep to real time instead of carrying the game clock past the device's.
TEST(ProgramCommandLine, AHeadlessRunWithoutAScriptKeepsToRealTime) {
  GameHost host(GameHost::Options{.fps = 20});
  // The engine is a shared instance whose clock need not stand at zero, so only the difference
  // from here is measured.
  const double gameStart = Engine::instance().clock().time;
  int frames = 0;
  const auto start = std::chrono::steady_clock::now();
  // The post-increment makes the calls see 0, 1, 2 and so on; the eleventh sees 10 and ends the
  // loop after ten frames.
  host.runUntilQuit([&] { return frames++ == 10; });
  // The steady clock does not jump when the system time is adjusted, so the measured span is real
  // elapsed time.
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  // Ten frames of 1/20 s make 0.5 s of game time; the tolerance only absorbs rounding. The real
  // time below is bounded from beneath alone, at a little under 9 x 0.05 = 0.45 s, because a busy
  // machine may take longer.
  EXPECT_NEAR(Engine::instance().clock().time - gameStart, 0.5, 1e-3);
  // The first frame may come at once; the nine after it each wait for their twentieth of a second.
  EXPECT_GE(seconds, 0.44);
}

}  // namespace
}  // namespace qy
