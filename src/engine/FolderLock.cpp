#include "engine/FolderLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>

namespace qy {

FolderLock::~FolderLock() { release(); }

FolderLock::FolderLock(FolderLock&& other) noexcept { *this = std::move(other); }

FolderLock& FolderLock::operator=(FolderLock&& other) noexcept {
  if (this == &other) return *this;
  release();
  fd_ = other.fd_;
  state_ = other.state_;
  why_ = std::move(other.why_);
  other.fd_ = -1;
  other.state_ = State::Unavailable;
  return *this;
}

void FolderLock::release() {
  if (fd_ >= 0) ::close(fd_);  // closing the last descriptor lets the lock go
  fd_ = -1;
  if (state_ == State::Held) state_ = State::Unavailable;
}

FolderLock FolderLock::take(const std::string& folder) {
  FolderLock lock;
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  const std::string file = (std::filesystem::path(folder) / kFileName).string();
  // Close-on-exec: a browser the game starts must not inherit the folder.
  int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
  // A lock file we may only read still takes the lock (a folder made read-only for us).
  if (fd < 0 && (errno == EACCES || errno == EROFS)) fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
  if (fd < 0) {
    lock.why_ = "cannot open " + file + ": " + std::strerror(errno);
    return lock;
  }
  int rc;
  do rc = ::flock(fd, LOCK_EX | LOCK_NB);
  while (rc != 0 && errno == EINTR);
  if (rc != 0) {
    const int code = errno;
    if (code == EWOULDBLOCK) {
      lock.state_ = State::Busy;
      lock.why_ = file + " is held by another process";
    } else {
      lock.why_ = "cannot lock " + file + ": " + std::strerror(code);
    }
    ::close(fd);
    return lock;
  }
  lock.fd_ = fd;
  lock.state_ = State::Held;
  return lock;
}

}  // namespace qy
