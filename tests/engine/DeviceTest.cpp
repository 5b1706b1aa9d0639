// The web-page opener: the system browser's launcher is started detached, so presses of a link
// button leave no child of the game behind, and a launcher that cannot start is told apart.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "engine/Device.h"
#include "support/TempDir.h"

namespace qy {
namespace {

// The pids of this process's children that have ended and wait to be reaped.
std::vector<int> defunctChildren() {
  std::vector<int> out;
  std::error_code ec;
  for (const auto& e : std::filesystem::directory_iterator("/proc", ec)) {
    const std::string name = e.path().filename().string();
    if (name.find_first_not_of("0123456789") != std::string::npos) continue;
    std::ifstream in(e.path() / "stat");
    std::string stat;
    if (!std::getline(in, stat)) continue;  // gone meanwhile
    const size_t close = stat.rfind(')');   // the name in brackets may hold spaces
    if (close == std::string::npos) continue;
    char state = 0;
    int ppid = 0;
    std::istringstream(stat.substr(close + 1)) >> state >> ppid;
    if (ppid == ::getpid() && state == 'Z') out.push_back(std::stoi(name));
  }
  return out;
}

std::vector<std::string> linesOf(const std::string& file) {
  std::vector<std::string> out;
  std::ifstream in(file);
  for (std::string line; std::getline(in, line);) out.push_back(line);
  return out;
}

// A folder holding an xdg-open of the test's own, the whole PATH while the object lives (so that
// no real launcher further on is found).
class Launcher {
 public:
  // `script` is the launcher's text, or null for a folder without one; `mode` its permissions.
  Launcher(const test::TempDir& dir, const char* script, std::filesystem::perms mode) {
    const std::string bin = dir.file("bin");
    std::filesystem::create_directories(bin);
    if (script) {
      const std::string file = dir.write("bin/xdg-open", script);
      std::filesystem::permissions(file, mode);
    }
    if (const char* p = std::getenv("PATH")) old_ = p;
    ::setenv("PATH", bin.c_str(), 1);
  }
  ~Launcher() { ::setenv("PATH", old_.c_str(), 1); }

 private:
  std::string old_;
};

constexpr auto kRunnable = std::filesystem::perms::owner_all;

TEST(DeviceTest, AHundredOpenedAddressesEachStartTheLauncherAndLeaveNoDefunctProcess) {
  test::TempDir dir;
  const std::string opened = dir.file("opened.txt");
  Launcher launcher(dir, ("#!/bin/sh\nprintf '%s\\n' \"$1\" >> '" + opened + "'\n").c_str(), kRunnable);

  std::set<std::string> pressed;
  for (int i = 0; i < 100; ++i) {
    const std::string url = "https://example.test/group?press=" + std::to_string(i);
    ASSERT_TRUE(Device::openUrl(url)) << url;
    pressed.insert(url);
  }
  // The launchers run on their own; wait for the last of them to have written its address.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (linesOf(opened).size() < pressed.size() && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  const std::vector<std::string> lines = linesOf(opened);
  EXPECT_EQ(std::set<std::string>(lines.begin(), lines.end()), pressed);
  EXPECT_EQ(lines.size(), pressed.size());
  EXPECT_EQ(defunctChildren(), std::vector<int>{});
}

TEST(DeviceTest, ALauncherThatCannotStartIsReportedAndLeavesNoDefunctProcess) {
  struct Case {
    const char* name;
    const char* script;  // null: no xdg-open in the folder
    std::filesystem::perms mode;
  } cases[] = {
      {"none on the PATH", nullptr, kRunnable},
      {"not executable", "#!/bin/sh\nexit 0\n", std::filesystem::perms::owner_read},
      {"its interpreter missing", "#!/nonexistent/qy-shell\n", kRunnable},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    test::TempDir dir;
    Launcher launcher(dir, c.script, c.mode);
    EXPECT_FALSE(Device::openUrl("https://example.test/group"));
  }
  EXPECT_EQ(defunctChildren(), std::vector<int>{});
}

}  // namespace
}  // namespace qy
