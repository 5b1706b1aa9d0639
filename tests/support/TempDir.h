#pragma once
// A fresh folder under the system's temporary folder, removed with everything in it when the
// object goes.
#include <string>
#include <string_view>

namespace qy::test {

class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::string& path() const { return path_; }
  // PATH/relative, with the folders above it created.
  std::string file(std::string_view relative) const;
  // Writes a text file under the folder (folders created); returns its full path.
  std::string write(std::string_view relative, std::string_view text) const;

 private:
  std::string path_;
};

}  // namespace qy::test
