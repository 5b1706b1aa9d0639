#pragma once
// The built page the server serves beside its calls (serve --web DIR): every file under DIR
// read once at start and answered from memory by its path, so no request ever names a file on
// the disk. Each file keeps its content type, an ETag of its bytes, and its gzip form when that
// is smaller (the wasm module, the script, the packed assets, the page).
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace qy::server {

class WebFiles {
 public:
  struct File {
    std::string type;  // Content-Type
    std::string body;
    std::string gzip;  // empty when not smaller
    std::string etag;  // quoted
  };

  // The regular files under `dir` (names starting with "." and links left out); none, with the
  // reason, when `dir` is no folder or holds no index.html.
  static std::optional<WebFiles> load(const std::string& dir, std::string* why);
  // The file at a request's decoded path ("/" and "/x/" give their index.html); null when none.
  const File* find(std::string_view path) const;
  size_t size() const { return files_.size(); }
  // The content type of a file name by its extension.
  static std::string typeOf(std::string_view name);

 private:
  std::map<std::string, File, std::less<>> files_;  // by path from the folder, "/index.html"
};

}  // namespace qy::server
