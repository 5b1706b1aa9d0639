// The remembered password: in the desktop's secret service when the session has one (a real
// GNOME Keyring on a throwaway message bus here), else in a file only its owner can read;
// never among the settings.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "engine/Credentials.h"
#include "engine/Device.h"
#include "support/TempDir.h"

namespace qy {
namespace {

namespace fs = std::filesystem;

std::string readAll(const std::string& file) {
  std::ifstream in(file);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

TEST(Credentials, WithoutASecretServiceAFileOnlyItsOwnerReadsKeepsOneAccount) {
  unsetenv("DBUS_SESSION_BUS_ADDRESS");
  test::TempDir dir;
  Device::setDataDir(dir.path());
  EXPECT_FALSE(Credentials::load("alice"));
  EXPECT_EQ(Credentials::save("alice", "secret-1"), Credentials::Where::File);
  EXPECT_EQ(Credentials::load("alice"), "secret-1");
  struct stat st {};
  ASSERT_EQ(stat(Credentials::fileName().c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);

  // Another account replaces it; forgetting one that is not kept leaves the file alone.
  EXPECT_EQ(Credentials::save("bob", "secret-2"), Credentials::Where::File);
  EXPECT_FALSE(Credentials::load("alice"));
  Credentials::forget("alice");
  EXPECT_EQ(Credentials::load("bob"), "secret-2");
  Credentials::forget("bob");
  EXPECT_FALSE(Credentials::load("bob"));
  EXPECT_FALSE(fs::exists(Credentials::fileName()));

  // A damaged file is no password.
  std::ofstream(Credentials::fileName()) << "{\"account\":\"bob\"";
  EXPECT_FALSE(Credentials::load("bob"));
}

// A message bus and an unlocked keyring of the test's own, stopped by their process ids.
class SecretService {
 public:
  explicit SecretService(const std::string& home) {
    FILE* bus = popen("dbus-daemon --session --fork --print-address=1 --print-pid=1 2>/dev/null", "r");
    if (!bus) return;
    char address[512] = {}, pid[32] = {};
    if (fgets(address, sizeof address, bus) && fgets(pid, sizeof pid, bus)) {
      address_ = address;
      address_.erase(address_.find_last_not_of("\n") + 1);
      busPid_ = std::atoi(pid);
    }
    pclose(bus);
    if (address_.empty()) return;
    setenv("DBUS_SESSION_BUS_ADDRESS", address_.c_str(), 1);
    // Its keyrings in the test's folder, unlocked with a password of the test's.
    setenv("HOME", home.c_str(), 1);
    setenv("XDG_DATA_HOME", (home + "/share").c_str(), 1);
    const int rc = std::system("printf keyring-pass | gnome-keyring-daemon --unlock --components=secrets "
                               "--daemonize >/dev/null 2>&1");
    ready_ = rc == 0 && unlocked();
  }
  ~SecretService() {
    // The keyring leaves when its bus goes.
    if (busPid_ > 0) kill(busPid_, SIGTERM);
  }
  bool ready() const { return ready_; }

 private:
  static std::string ask(const std::string& command) {
    std::string out;
    if (FILE* p = popen((command + " 2>/dev/null").c_str(), "r")) {
      char buf[256];
      while (fgets(buf, sizeof buf, p)) out += buf;
      pclose(p);
    }
    return out;
  }
  // Until the daemon holds the service's name and its default keyring is open: asked before,
  // the bus would start another daemon of its own, one with the keyring locked.
  static bool unlocked() {
    for (int i = 0; i < 200; ++i) {
      if (ask("dbus-send --session --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus "
              "org.freedesktop.DBus.NameHasOwner string:org.freedesktop.secrets")
              .find("boolean true") != std::string::npos &&
          ask("dbus-send --session --print-reply --dest=org.freedesktop.secrets /org/freedesktop/secrets/aliases/default "
              "org.freedesktop.DBus.Properties.Get string:org.freedesktop.Secret.Collection string:Locked")
              .find("boolean false") != std::string::npos)
        return true;
      usleep(50000);
    }
    return false;
  }

  std::string address_;
  int busPid_ = -1;
  bool ready_ = false;
};

TEST(Credentials, ASecretServiceKeepsThePasswordAndNoFileHoldsIt) {
  test::TempDir dir, home;
  Device::setDataDir(dir.path());
  // A password an earlier run kept in the file, before the session had a secret service.
  unsetenv("DBUS_SESSION_BUS_ADDRESS");
  ASSERT_EQ(Credentials::save("alice", "old-secret"), Credentials::Where::File);

  SecretService service(home.path());
  if (!service.ready()) {
    if (std::getenv("CI")) FAIL() << "no secret service could be started (dbus-daemon, gnome-keyring)";
    GTEST_SKIP() << "dbus-daemon or gnome-keyring-daemon is missing (scripts/setup installs them)";
  }
  EXPECT_EQ(Credentials::save("alice", "new-secret"), Credentials::Where::SecretService);
  EXPECT_FALSE(fs::exists(Credentials::fileName()));
  EXPECT_EQ(Credentials::load("alice"), "new-secret");
  EXPECT_FALSE(Credentials::load("bob"));
  // Nothing of it in the data folder.
  for (const auto& entry : fs::recursive_directory_iterator(dir.path())) {
    if (entry.is_regular_file()) {
      EXPECT_EQ(readAll(entry.path()).find("new-secret"), std::string::npos) << entry.path();
    }
  }
  Credentials::forget("alice");
  EXPECT_FALSE(Credentials::load("alice"));
}

}  // namespace
}  // namespace qy
