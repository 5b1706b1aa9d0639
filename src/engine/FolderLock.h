#pragma once
// One owner per data folder: an exclusive lock on FOLDER/.lock (flock), held for as long as
// the object lives and released by the kernel when the process ends, however it ends, so a
// killed game never leaves a stale lock behind. The lock file itself stays, empty, and is
// never written: taking the lock changes nothing in the folder once it is there.
#include <string>

namespace qy {

class FolderLock {
 public:
  enum class State {
    Held,         // this process owns the folder
    Busy,         // another process owns it
    Unavailable,  // the lock file cannot be made or opened (a read-only folder, no rights)
  };

  FolderLock() = default;
  ~FolderLock();
  FolderLock(FolderLock&& other) noexcept;
  FolderLock& operator=(FolderLock&& other) noexcept;
  FolderLock(const FolderLock&) = delete;
  FolderLock& operator=(const FolderLock&) = delete;

  // Takes the lock without waiting; the folder is created when missing.
  static FolderLock take(const std::string& folder);

  State state() const { return state_; }
  bool held() const { return state_ == State::Held; }
  // What went wrong, for a log line, when not held.
  const std::string& why() const { return why_; }
  // Lets the lock go before the object ends.
  void release();

  static constexpr const char* kFileName = ".lock";

 private:
  int fd_ = -1;
  State state_ = State::Unavailable;
  std::string why_;
};

}  // namespace qy
