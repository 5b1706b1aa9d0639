#pragma once
// Runs a piece of a test as an unprivileged user, so that file permissions hold: root reads and
// writes files whatever their mode. As root the piece runs in a child process switched to the
// user "nobody" (65534), after the folders it uses are handed to that user; otherwise it runs
// here. Test failures inside the piece make it answer false.
#include <gtest/gtest.h>
#include <grp.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace qy::test {

constexpr uid_t kUnprivilegedId = 65534;

inline bool runningAsRoot() { return ::geteuid() == 0; }

// Gives `folder` and everything in it to the unprivileged user (only as root).
inline void handToUnprivileged(const std::string& folder) {
  if (!runningAsRoot()) return;
  std::error_code ec;
  (void)::lchown(folder.c_str(), kUnprivilegedId, kUnprivilegedId);
  for (auto& e : std::filesystem::recursive_directory_iterator(folder, ec))
    (void)::lchown(e.path().c_str(), kUnprivilegedId, kUnprivilegedId);
}

inline bool runUnprivileged(const std::function<void()>& body) {
  if (!runningAsRoot()) {
    body();
    return !::testing::Test::HasFailure();
  }
  std::fflush(nullptr);
  pid_t pid = ::fork();
  if (pid < 0) return false;
  if (pid == 0) {
    if (::setgroups(0, nullptr) != 0 || ::setgid(kUnprivilegedId) != 0 || ::setuid(kUnprivilegedId) != 0)
      ::_exit(3);
    body();
    std::fflush(nullptr);
    ::_exit(::testing::Test::HasFailure() ? 1 : 0);
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace qy::test
