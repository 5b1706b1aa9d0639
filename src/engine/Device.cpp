#include "engine/Device.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <random>

#include "engine/Engine.h"
#include "engine/KeyValueStore.h"
#include "engine/Log.h"
#include "engine/Platform.h"
#include "engine/Resources.h"

extern char** environ;

namespace qy {
namespace {
std::string g_dataDir;
std::string g_deviceId;
std::function<std::int64_t()> g_clock;

// Keeps the low 8 bits of each draw and writes two digits per byte, so 16 bytes give 32
// characters.
std::string randomHex(int bytes) {
  std::string out;
  std::random_device rd;
  static const char* hex = "0123456789abcdef";
  for (int i = 0; i < bytes; ++i) {
    unsigned v = rd() & 0xff;
    out.push_back(hex[v >> 4]);
    out.push_back(hex[v & 15]);
  }
  return out;
}

bool looksLikeId(const std::string& s) {
  if (s.size() < 16 || s.size() > 64) return false;
  for (char c : s)
    if (!std::isxdigit(static_cast<unsigned char>(c))) return false;
  return true;
}

// The full path of an executable named `name` in a folder of PATH; empty when there is none.
std::string findOnPath(const char* name) {
  const char* path = std::getenv("PATH");
  std::string_view dirs = path && *path ? path : "/usr/local/bin:/usr/bin:/bin";
  while (true) {
    const size_t end = dirs.find(':');
    const std::string_view dir = dirs.substr(0, end);
    const std::string file = std::string(dir.empty() ? "." : dir) + '/' + name;
    struct stat st {};
    if (::stat(file.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ::access(file.c_str(), X_OK) == 0) return file;
    if (end == std::string_view::npos) return {};
    dirs.remove_prefix(end + 1);
  }
}

// Starts `program` with the one argument `arg` so that it is not the game's child: a middle
// child starts it and ends at once and is reaped here, and the program is left to the system
// however long it runs. The pipe, closed by a successful exec, brings back the errno of a failed
// start. Between fork and exec only async-signal-safe calls are made, as the game has threads.
// Returns 0 when the program was started, else the errno.
int startDetached(const std::string& program, std::string& arg) {
  char* argv[] = {const_cast<char*>(program.c_str()), arg.data(), nullptr};
  int fds[2];
  if (::pipe2(fds, O_CLOEXEC) != 0) return errno;
  const pid_t middle = ::fork();
  if (middle < 0) {
    const int err = errno;
    ::close(fds[0]);
    ::close(fds[1]);
    return err;
  }
  if (middle == 0) {
    ::close(fds[0]);
    const pid_t pid = ::fork();
    if (pid == 0) {
      ::setsid();  // its own session: a signal to the game's process group does not reach it
      ::execve(argv[0], argv, environ);
    }
    if (pid <= 0) {  // this fork or, in the program's process, the exec failed
      const int err = errno;
      (void)!::write(fds[1], &err, sizeof err);
    }
    ::_exit(0);
  }
  ::close(fds[1]);
  int status = 0;
  while (::waitpid(middle, &status, 0) < 0 && errno == EINTR) {
  }
  int err = 0;
  ssize_t n;
  while ((n = ::read(fds[0], &err, sizeof err)) < 0 && errno == EINTR) {
  }
  ::close(fds[0]);
  return n == static_cast<ssize_t>(sizeof err) ? err : 0;
}
}  // namespace

void Device::setDataDir(std::string dir) {
  g_dataDir = std::move(dir);
  // The cached id belongs to the old folder; clearing it makes uniqueId read the new one.
  g_deviceId.clear();
  std::error_code ec;
  std::filesystem::create_directories(g_dataDir, ec);
}

const std::string& Device::dataDir() {
  if (g_dataDir.empty()) setDataDir(defaultDataDir());
  return g_dataDir;
}

std::string Device::defaultDataDir() {
  // A variable that is set but empty counts as missing. The last fallback is relative to the
  // working directory.
  if (const char* x = std::getenv("XDG_DATA_HOME"); x && *x) return std::string(x) + "/qingyun";
  if (const char* h = std::getenv("HOME"); h && *h) return std::string(h) + "/.local/share/qingyun";
  return "qingyun-data";
}

std::string Device::uniqueId() {
  if (!g_deviceId.empty()) return g_deviceId;
  std::string file = (std::filesystem::path(dataDir()) / "device_id").string();
  if (auto text = readFile(file)) {
    std::string id = *text;
    while (!id.empty() && std::isspace(static_cast<unsigned char>(id.back()))) id.pop_back();
    if (looksLikeId(id)) return g_deviceId = id;
    log::error("device id file " + file + " is damaged; a new id is made");
  }
  g_deviceId = randomHex(16);
  std::string err;
  // If writing fails, the id still holds for this run through g_deviceId.
  if (!writeFileDurably(file, g_deviceId + "\n", &err)) log::error("device id cannot be kept: " + err);
  return g_deviceId;
}

std::int64_t Device::nowUtc() {
  // An empty function counts as no replacement, so setting one restores the system clock.
  if (g_clock) return g_clock();
  return std::chrono::duration_cast<std::chrono::seconds>(
             std::chrono::system_clock::now().time_since_epoch())
      .count();
}

std::int64_t Device::utcOffsetSeconds() {
  std::time_t now = static_cast<std::time_t>(nowUtc());
  std::tm tm{};
  localtime_r(&now, &tm);
  // The offset in force at that moment, daylight saving included.
  return tm.tm_gmtoff;
}

std::string Device::localTimeText(std::int64_t utcSeconds, const char* format) {
  const std::time_t t = static_cast<std::time_t>(utcSeconds);
  std::tm tm{};
  if (!localtime_r(&t, &tm)) return {};
  char buf[64];
  // strftime returns 0 when the text does not fit in 64 bytes, and buf is then not usable, so the
  // answer is empty.
  return std::strftime(buf, sizeof buf, format, &tm) ? buf : std::string();
}

void Device::setClockForTests(std::function<std::int64_t()> clock) { g_clock = std::move(clock); }

bool Device::isOpenableUrl(std::string_view url) {
  auto starts = [&](std::string_view p) {
    if (url.size() <= p.size()) return false;
    for (size_t i = 0; i < p.size(); ++i)
      if (std::tolower(static_cast<unsigned char>(url[i])) != p[i]) return false;
    return true;
  };
  if (!starts("http://") && !starts("https://")) return false;
  for (char c : url) {
    auto u = static_cast<unsigned char>(c);
    if (u < 0x21 || u == 0x7f) return false;  // no spaces or control characters
  }
  return true;
}

bool Device::openUrl(std::string_view url) {
  if (!isOpenableUrl(url)) {
    log::error("address not opened (only http and https are): " + std::string(url));
    return false;
  }
  std::string u(url);
  // In the browser: a new tab.
  if (platform::openInNewTab(u)) return true;
  const std::string launcher = findOnPath("xdg-open");
  if (launcher.empty()) {
    log::error("the system browser cannot be started for " + u + ": xdg-open is not on the PATH");
    return false;
  }
  if (int err = startDetached(launcher, u)) {
    log::error("the system browser cannot be started for " + u + ": " + std::strerror(err));
    return false;
  }
  return true;
}

void Device::quit() { Engine::instance().requestQuit(); }

}  // namespace qy
