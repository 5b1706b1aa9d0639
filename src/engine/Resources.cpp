/*
 * Turns asset paths into files under one root folder and reads them whole. Both lookups run the
 * same check on the path text, then join it to a root kept in a function-local static, which
 * setRoot replaces. A refused path is logged; a file that does not exist gives an empty result
 * without a log entry.
 */
#include "engine/Resources.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/Log.h"

namespace qy {
namespace {
std::string& rootRef() {
  // Runs once, on first use, so later changes to the environment variable have no effect. An empty
  // variable counts as unset.
  static std::string r = [] {
    if (const char* env = std::getenv("QY_ASSETS"); env && *env) return std::string(env);
#ifdef QY_SOURCE_ASSETS
    return std::string(QY_SOURCE_ASSETS);
#else
    return std::string("assets");
#endif
  }();
  return r;
}
}  // namespace

std::optional<std::string> readFile(const std::string& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream ss;
  // An empty file puts ss in a failed state, but str() still gives an empty text, so the file
  // counts as read.
  ss << in.rdbuf();
  if (in.bad()) return std::nullopt;
  return ss.str();
}

void Resources::setRoot(std::string folder) { rootRef() = std::move(folder); }
const std::string& Resources::root() { return rootRef(); }

bool Resources::isSafePath(std::string_view path) {
  if (path.empty() || path.front() == '/' || path.front() == '\\') return false;
  for (char c : path)
    if (c == '\0' || c == '\\' || c == ':') return false;
  // Whole parts are compared: "a/../b" is refused at its second part, while "a..b" passes.
  size_t start = 0;
  while (start <= path.size()) {
    size_t slash = path.find('/', start);
    if (slash == std::string_view::npos) slash = path.size();
    if (path.substr(start, slash - start) == "..") return false;
    start = slash + 1;
  }
  return true;
}

std::optional<std::string> Resources::resolve(std::string_view path, std::string_view extension) {
  if (!isSafePath(path)) {
    log::error("resource path refused: " + std::string(path));
    return std::nullopt;
  }
  std::filesystem::path base = std::filesystem::path(root()) / std::string(path);
  std::error_code ec;
  std::filesystem::path withExt = base;
  withExt += std::string(extension);
  if (std::filesystem::is_regular_file(withExt, ec)) return withExt.string();
  if (std::filesystem::is_regular_file(base, ec)) return base.string();
  return std::nullopt;
}

std::optional<std::string> Resources::loadText(std::string_view path) {
  if (!isSafePath(path)) {
    log::error("resource path refused: " + std::string(path));
    return std::nullopt;
  }
  for (const char* ext : {".json", ".txt", ""}) {
    std::filesystem::path p = std::filesystem::path(root()) / std::string(path);
    p += ext;
    std::error_code ec;
    if (!std::filesystem::is_regular_file(p, ec)) continue;
    // The first candidate that exists decides; if reading it fails, the later ones are not tried.
    return readFile(p.string());
  }
  return std::nullopt;
}

}  // namespace qy
