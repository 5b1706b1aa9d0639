#pragma once
// Resources addressed by a path without extension, such as "Config/MstItemConfig" or
// "Prefabs/UI/UIStart", relative to the assets folder. A path that climbs out of the folder
// ("..", an absolute path) is refused.
#include <optional>
#include <string>
#include <string_view>

namespace qy {

class Resources {
 public:
  // The assets folder: set by the host; defaults to QY_ASSETS in the environment, then the
  // folder the build was made from.
  static void setRoot(std::string folder);
  static const std::string& root();

  // The text of the first of PATH.json, PATH.txt, PATH that exists.
  static std::optional<std::string> loadText(std::string_view path);
  // The file for PATH with one of the given extensions (".png", ...), or nothing.
  static std::optional<std::string> resolve(std::string_view path, std::string_view extension);
  static bool isSafePath(std::string_view path);
};

// Reads a whole file; nothing when it cannot be read.
std::optional<std::string> readFile(const std::string& file);

}  // namespace qy
