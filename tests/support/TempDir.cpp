/*
 * Makes a uniquely named folder for a test, hands out paths inside it and deletes the tree on
 * destruction.
 */
#include "support/TempDir.h"

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <stdexcept>

namespace qy::test {

TempDir::TempDir() {
  std::string tmpl = (std::filesystem::temp_directory_path() / "qingyun-test-XXXXXX").string();
  // mkdtemp replaces the X's inside tmpl's own buffer, so path_ must be copied after this call.
  if (!mkdtemp(tmpl.data())) throw std::runtime_error("cannot make a temporary folder");
  path_ = tmpl;
}

TempDir::~TempDir() {
  std::error_code ec;
  // The error_code overload reports failure without throwing, which matters inside a destructor.
  std::filesystem::remove_all(path_, ec);
}

std::string TempDir::file(std::string_view relative) const {
  std::filesystem::path p = std::filesystem::path(path_) / std::string(relative);
  std::error_code ec;
  std::filesystem::create_directories(p.parent_path(), ec);
  return p.string();
}

std::string TempDir::write(std::string_view relative, std::string_view text) const {
  std::string p = file(relative);
  std::ofstream out(p, std::ios::binary);
  out.write(text.data(), static_cast<std::streamsize>(text.size()));
  return p;
}

}  // namespace qy::test
