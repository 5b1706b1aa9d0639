#include "engine/KeyValueStore.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <ctime>
#include <filesystem>

#include "engine/Log.h"
#include "engine/Resources.h"

namespace qy {
namespace {

std::string errnoText(const char* what, const std::string& file) {
  return std::string(what) + " " + file + ": " + std::strerror(errno);
}

// Writes `text` to `file` (created or truncated, owner-only) and flushes it to disk.
bool writeAndFlush(const std::string& file, std::string_view text, std::string& error) {
  int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd < 0) {
    error = errnoText("cannot create", file);
    return false;
  }
  const char* p = text.data();
  size_t left = text.size();
  while (left > 0) {
    ssize_t n = ::write(fd, p, left);
    if (n < 0) {
      if (errno == EINTR) continue;
      error = errnoText("cannot write", file);
      ::close(fd);
      return false;
    }
    p += n;
    left -= static_cast<size_t>(n);
  }
  if (::fsync(fd) != 0) {
    error = errnoText("cannot flush", file);
    ::close(fd);
    return false;
  }
  if (::close(fd) != 0) {
    error = errnoText("cannot close", file);
    return false;
  }
  return true;
}

bool flushFolder(const std::string& folder, std::string& error) {
  int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) {
    error = errnoText("cannot open folder", folder);
    return false;
  }
  bool ok = ::fsync(fd) == 0;
  if (!ok) error = errnoText("cannot flush folder", folder);
  ::close(fd);
  return ok;
}

std::string folderOf(const std::string& file) {
  std::string f = std::filesystem::path(file).parent_path().string();
  return f.empty() ? "." : f;
}

}  // namespace

bool writeFileDurably(const std::string& file, std::string_view text, std::string* error) {
  std::string err;
  std::error_code ec;
  std::filesystem::create_directories(folderOf(file), ec);
  std::string fresh = file + ".new";
  bool ok = writeAndFlush(fresh, text, err);
  if (ok && ::rename(fresh.c_str(), file.c_str()) != 0) {
    err = errnoText("cannot rename", fresh);
    ok = false;
  }
  if (ok) ok = flushFolder(folderOf(file), err);
  if (!ok) {
    ::unlink(fresh.c_str());
    if (error) *error = err;
  }
  return ok;
}

KeyValueStore::KeyValueStore(std::string folder) : folder_(std::move(folder)) {
  std::error_code ec;
  std::filesystem::create_directories(folder_, ec);
  if (ec) log::error("save folder " + folder_ + " cannot be created: " + ec.message());
}

bool KeyValueStore::isValidKey(std::string_view key) {
  if (key.empty() || key.size() > 128 || key.front() == '.') return false;
  for (char c : key) {
    bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
              c == '_' || c == '-' || c == '.';
    if (!ok) return false;
  }
  return true;
}

std::string KeyValueStore::path(std::string_view key, std::string_view suffix) const {
  return (std::filesystem::path(folder_) / (std::string(key) + std::string(suffix))).string();
}

std::optional<std::string> KeyValueStore::read(std::string_view key) const {
  if (!isValidKey(key)) {
    log::error("save key refused: " + std::string(key));
    return std::nullopt;
  }
  return readFile(path(key));
}

std::optional<std::string> KeyValueStore::readPrevious(std::string_view key) const {
  if (!isValidKey(key)) return std::nullopt;
  return readFile(path(key, ".prev"));
}

bool KeyValueStore::write(std::string_view key, std::string_view text) {
  if (!isValidKey(key)) {
    log::error("save key refused: " + std::string(key));
    return false;
  }
  std::error_code ec;
  std::filesystem::create_directories(folder_, ec);
  const std::string target = path(key);
  const std::string fresh = path(key, ".new");
  const std::string prev = path(key, ".prev");
  const std::string prevFresh = path(key, ".prev.new");
  std::string err;

  bool ok = writeAndFlush(fresh, text, err);
  if (ok && ::access(target.c_str(), F_OK) == 0) {
    // Keep the current good copy: link it under a new name, then rename over the old copy,
    // so KEY itself is never missing.
    ::unlink(prevFresh.c_str());
    if (::link(target.c_str(), prevFresh.c_str()) == 0) {
      if (::rename(prevFresh.c_str(), prev.c_str()) != 0) ::unlink(prevFresh.c_str());
    }
  }
  if (ok && ::rename(fresh.c_str(), target.c_str()) != 0) {
    err = errnoText("cannot rename", fresh);
    ok = false;
  }
  if (ok) ok = flushFolder(folder_, err);
  if (!ok) {
    ::unlink(fresh.c_str());
    log::error("save of " + std::string(key) + " failed: " + err);
  }
  return ok;
}

bool KeyValueStore::remove(std::string_view key) {
  if (!isValidKey(key)) return false;
  return ::unlink(path(key).c_str()) == 0;
}

std::optional<std::string> KeyValueStore::moveAside(std::string_view key) {
  if (!isValidKey(key)) return std::nullopt;
  const std::string target = path(key);
  if (::access(target.c_str(), F_OK) != 0) return std::nullopt;
  std::time_t now = std::time(nullptr);
  char stamp[32];
  std::tm tm{};
  localtime_r(&now, &tm);
  std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &tm);
  for (int n = 0; n < 1000; ++n) {
    std::string name = std::string(key) + ".bad-" + stamp + (n ? "-" + std::to_string(n) : "");
    std::string dest = path(name);
    // link() fails when the name exists, so an earlier copy is never overwritten.
    if (::link(target.c_str(), dest.c_str()) == 0) {
      ::unlink(target.c_str());
      std::string err;
      flushFolder(folder_, err);
      log::error("stored " + std::string(key) + " moved aside as " + name);
      return name;
    }
    if (errno != EEXIST) {
      log::error(errnoText("cannot move aside", target));
      return std::nullopt;
    }
  }
  return std::nullopt;
}

}  // namespace qy
