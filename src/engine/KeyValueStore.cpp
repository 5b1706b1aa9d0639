#include "engine/KeyValueStore.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>

#include "engine/Device.h"
#include "engine/Log.h"
#include "engine/Platform.h"
#include "engine/Resources.h"

namespace qy {
namespace {

constexpr const char* kTemporaryEnding = ".new";

// Fills `error` from errno for the step `what` on `file`; always false, for `return fail(...)`.
bool fail(StoreError& error, const char* what, const std::string& file) {
  // errno must still belong to the failed step, so callers run this before a close can overwrite
  // it. An errno of 0 gives code -1, and the message then uses EIO, since strerror needs a real
  // errno.
  error.code = errno ? errno : -1;
  error.why = std::string(what) + " " + file + ": " + std::strerror(error.code > 0 ? error.code : EIO);
  return false;
}

// Writes `text` to the temporary file `file` (created or truncated, owner-only) and flushes
// it to disk. Failures name `target`, the file it becomes: a temporary name changes at every
// write, and a repeated failure must read the same.
bool writeAndFlush(const std::string& file, const std::string& target, std::string_view text, StoreError& error) {
  int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd < 0) return fail(error, "cannot create the new copy of", target);
  const char* p = text.data();
  size_t left = text.size();
  while (left > 0) {
    ssize_t n = ::write(fd, p, left);
    if (n < 0) {
      if (errno == EINTR) continue;
      fail(error, "cannot write the new copy of", target);
      ::close(fd);
      return false;
    }
    p += n;
    left -= static_cast<size_t>(n);
  }
  if (::fsync(fd) != 0) {
    fail(error, "cannot flush the new copy of", target);
    ::close(fd);
    return false;
  }
  if (::close(fd) != 0) return fail(error, "cannot close the new copy of", target);
  return true;
}

bool flushFolder(const std::string& folder, StoreError& error) {
  int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return fail(error, "cannot open folder", folder);
  bool ok = ::fsync(fd) == 0;
  if (!ok) fail(error, "cannot flush folder", folder);
  ::close(fd);
  if (ok) platform::persistFiles();  // the browser's data folder: on to IndexedDB
  return ok;
}

// A second name for `from` at `to`: a hard link, or a copy of its bytes where the file system
// has no hard links (the browser's).
bool secondName(const std::string& from, const std::string& to) {
  if (::link(from.c_str(), to.c_str()) == 0) return true;
  if (errno != EPERM && errno != EMLINK && errno != ENOSYS && errno != ENOTSUP) return false;
  std::optional<std::string> bytes = readFile(from);
  StoreError err;
  return bytes && writeAndFlush(to, from, *bytes, err);
}

std::string folderOf(const std::string& file) {
  std::string f = std::filesystem::path(file).parent_path().string();
  return f.empty() ? "." : f;
}

// A temporary name beside `file` that no other writer uses: a dot (no key starts with one),
// the file's name, this process and a number of its own. Two writers on one folder, or two
// threads of one process, never write into each other's temporary file.
std::string temporaryFor(const std::string& file) {
  static std::atomic<unsigned long> counter{0};
  const std::filesystem::path p(file);
  const std::string name = '.' + p.filename().string() + "." + std::to_string(static_cast<long>(::getpid())) + "-" +
                           std::to_string(++counter) + kTemporaryEnding;
  return (p.parent_path() / name).string();
}

StoredText unreadable(int code, const std::string& what, const std::string& file, bool notAFile = false) {
  StoredText r;
  r.state = StoredText::State::Unreadable;
  r.error = code;
  r.why = what + " " + file + ": " + std::strerror(code);
  r.notAFile = notAFile;
  return r;
}

// Renames `from` to `to` unless `to` exists, whatever `from` is. False with errno set.
bool renameNoReplace(const std::string& from, const std::string& to) {
#ifdef RENAME_NOREPLACE
  if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return true;
  if (errno != EINVAL && errno != ENOSYS) return false;
  // A file system without that rename: a second name, then the first one goes. link() takes
  // a link itself, not what it points to; it fails for a folder.
  if (::link(from.c_str(), to.c_str()) != 0) return false;
  ::unlink(from.c_str());
  return true;
#else
  // A C library without that rename (the browser build's, whose file system has no second
  // names either and belongs to the one page): look, then rename.
  struct stat st;
  if (::lstat(to.c_str(), &st) == 0) {
    errno = EEXIST;
    return false;
  }
  return ::rename(from.c_str(), to.c_str()) == 0;
#endif
}

}  // namespace

StoredText readStoredFile(const std::string& file) {
  // Not blocking: a pipe put in the file's place must not hang the game.
  int fd = -1;
  for (int attempt = 0;; ++attempt) {
    fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd >= 0) break;
    const int code = errno;
    // A link in a loop, or a socket.
    if (code == ELOOP || code == ENXIO) return unreadable(code, "cannot open", file, true);
    if (code != ENOENT) return unreadable(code, "cannot open", file);
    // Nothing there at all is a first start; a link whose target is gone (a card taken out)
    // leads nowhere. Anything else was put in place by a writer between the two looks: open
    // it again.
    struct stat st {};
    if (::lstat(file.c_str(), &st) != 0) return {};
    if (S_ISLNK(st.st_mode)) return unreadable(code, "cannot open", file, true);
    if (attempt >= 3) return unreadable(code, "cannot open", file);
  }
  StoredText r;
  struct stat st {};
  if (::fstat(fd, &st) != 0) {
    r = unreadable(errno, "cannot inspect", file);
  } else if (!S_ISREG(st.st_mode)) {
    r = unreadable(S_ISDIR(st.st_mode) ? EISDIR : EINVAL, "not a file:", file, true);
  } else {
    r.state = StoredText::State::Present;
    r.text.reserve(static_cast<size_t>(st.st_size));
    char buf[64 * 1024];
    for (;;) {
      ssize_t n = ::read(fd, buf, sizeof buf);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) {
        r = unreadable(errno, "cannot read", file);
        break;
      }
      if (n == 0) break;
      r.text.append(buf, static_cast<size_t>(n));
    }
  }
  ::close(fd);
  return r;
}

bool writeFileDurably(const std::string& file, std::string_view text, std::string* error, int* code) {
  StoreError err;
  std::error_code ec;
  std::filesystem::create_directories(folderOf(file), ec);
  const std::string fresh = temporaryFor(file);
  bool ok = writeAndFlush(fresh, file, text, err);
  if (ok && ::rename(fresh.c_str(), file.c_str()) != 0) ok = fail(err, "cannot put in place the new copy of", file);
  if (ok) ok = flushFolder(folderOf(file), err);
  if (!ok) {
    ::unlink(fresh.c_str());
    if (error) *error = err.why;
    if (code) *code = err.code;
  }
  return ok;
}

bool isLeftoverTemporary(std::string_view name) {
  const std::string_view ending = kTemporaryEnding;
  if (name.size() < 2 + ending.size() || name.front() != '.' || !name.ends_with(ending)) return false;
  std::string_view stem = name.substr(0, name.size() - ending.size());  // ".NAME.PID-N"
  const size_t dot = stem.rfind('.');
  if (dot == 0 || dot == std::string_view::npos) return false;
  std::string_view id = stem.substr(dot + 1);
  const size_t dash = id.find('-');
  auto digits = [](std::string_view d) {
    return !d.empty() && std::all_of(d.begin(), d.end(), [](char c) { return c >= '0' && c <= '9'; });
  };
  return dash != std::string_view::npos && digits(id.substr(0, dash)) && digits(id.substr(dash + 1));
}

int removeLeftoverTemporaries(const std::string& folder) {
  int removed = 0;
  std::error_code ec;
  std::filesystem::directory_iterator it(folder, ec);
  for (; !ec && it != std::filesystem::directory_iterator(); it.increment(ec)) {
    std::error_code statEc;
    if (!std::filesystem::is_regular_file(it->symlink_status(statEc))) continue;
    if (!isLeftoverTemporary(it->path().filename().string())) continue;
    if (::unlink(it->path().c_str()) == 0) ++removed;
  }
  return removed;
}

KeyValueStore::KeyValueStore(std::string folder) : folder_(std::move(folder)) {
  std::error_code ec;
  std::filesystem::create_directories(folder_, ec);
  if (ec) log::error("save folder " + folder_ + " cannot be created: " + ec.message());
}

bool KeyValueStore::isValidKey(std::string_view key) {
  // Keys become file names. Refusing a leading dot here rules out "..", and the loop refuses '/',
  // so a key cannot name a path outside the folder: "slot.1" passes, ".slot" and "a/b" do not.
  if (key.empty() || key.size() > 128 || key.front() == '.') return false;
  for (char c : key) {
    bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
              c == '_' || c == '-' || c == '.';
    if (!ok) return false;
  }
  return true;
}

// Does no checking of its own, so the public methods run isValidKey first. Key "slot1" with suffix
// ".prev" becomes slot1.prev inside folder_.
std::string KeyValueStore::path(std::string_view key, std::string_view suffix) const {
  return (std::filesystem::path(folder_) / (std::string(key) + std::string(suffix))).string();
}

StoredText KeyValueStore::load(std::string_view key) const {
  if (!isValidKey(key)) {
    log::error("save key refused: " + std::string(key));
    return {};
  }
  return readStoredFile(path(key));
}

StoredText KeyValueStore::loadPrevious(std::string_view key) const {
  if (!isValidKey(key)) return {};
  return readStoredFile(path(key, ".prev"));
}

std::optional<std::string> KeyValueStore::read(std::string_view key) const {
  StoredText r = load(key);
  // Missing and unreadable both become nullopt here, so a caller that means to write afterwards
  // needs load to tell them apart.
  if (!r.present()) return std::nullopt;
  // r.text is a member, which a plain return would copy into the optional.
  return std::move(r.text);
}

std::optional<std::string> KeyValueStore::readPrevious(std::string_view key) const {
  StoredText r = loadPrevious(key);
  if (!r.present()) return std::nullopt;
  return std::move(r.text);
}

bool KeyValueStore::write(std::string_view key, std::string_view text, StoreError* error, bool keepPrevious) {
  StoreError err;
  if (!isValidKey(key)) {
    err.code = EINVAL;
    err.why = "save key refused: " + std::string(key);
    if (error) *error = err;
    return false;
  }
  std::error_code ec;
  std::filesystem::create_directories(folder_, ec);
  const std::string target = path(key);
  const std::string fresh = temporaryFor(target);
  const std::string prev = path(key, ".prev");
  const std::string prevFresh = temporaryFor(prev);

  bool ok = writeAndFlush(fresh, target, text, err);
  if (ok && keepPrevious && ::access(target.c_str(), F_OK) == 0) {
    // Keep the current good copy: link it under a new name, then rename over the old copy,
    // so KEY itself is never missing. A rename onto a link of the same file does nothing and
    // leaves the new name behind: it goes either way.
    if (secondName(target, prevFresh)) {
      (void)::rename(prevFresh.c_str(), prev.c_str());
      ::unlink(prevFresh.c_str());
    }
  }
  if (ok && ::rename(fresh.c_str(), target.c_str()) != 0) ok = fail(err, "cannot put in place the new copy of", target);
  if (ok) ok = flushFolder(folder_, err);
  if (!ok) {
    ::unlink(fresh.c_str());
    if (error) *error = err;
  }
  return ok;
}

bool KeyValueStore::remove(std::string_view key) {
  if (!isValidKey(key)) return false;
  // Only KEY goes; KEY.prev stays, and loadPrevious can still find it. A key with no file gives
  // false.
  return ::unlink(path(key).c_str()) == 0;
}

std::optional<std::string> KeyValueStore::moveAside(std::string_view key) {
  if (!isValidKey(key)) return std::nullopt;
  const std::string target = path(key);
  struct stat st {};
  if (::lstat(target.c_str(), &st) != 0) return std::nullopt;
  const std::string stamp = Device::localTimeText(std::time(nullptr), "%Y%m%d-%H%M%S");
  for (int n = 0; n < 1000; ++n) {
    std::string name = std::string(key) + ".bad-" + stamp + (n ? '-' + std::to_string(n) : "");
    if (renameNoReplace(target, path(name))) {
      StoreError err;
      flushFolder(folder_, err);
      log::error("stored " + std::string(key) + " moved aside as " + name);
      return name;
    }
    if (errno != EEXIST) {
      StoreError err;
      fail(err, "cannot move aside", target);
      log::error(err.why);
      return std::nullopt;
    }
  }
  return std::nullopt;
}

std::optional<std::string> KeyValueStore::movePreviousAside(std::string_view key) {
  if (!isValidKey(key)) return std::nullopt;
  return moveAside(std::string(key) + ".prev");
}

}  // namespace qy
