/*
 * Loads a folder into memory and answers lookups by request path. The load walks the tree once;
 * each file it keeps gets a content type, a tag and, where that saves space, a packed copy, and
 * goes into one map under its path from the folder. A result comes back only when the walk ended
 * without an error and the root holds an index.html. Lookups afterwards only read that map and
 * hand out pointers into it, so the loaded object must outlive their use.
 */
#include "WebFiles.h"

#include <zlib.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace qy::server {

namespace {

namespace fs = std::filesystem;

std::string gzipOf(const std::string& bytes) {
  z_stream z{};
  // 15 + 16: a gzip wrapper around the deflate stream.
  if (deflateInit2(&z, 9, Z_DEFLATED, 15 + 16, 9, Z_DEFAULT_STRATEGY) != Z_OK) return {};
  // deflateBound is the most the packed bytes can take, so a single deflate call with Z_FINISH has
  // room to end the stream; total_out then cuts the buffer to what was written.
  std::string out(deflateBound(&z, bytes.size()), '\0');
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
  z.avail_in = static_cast<uInt>(bytes.size());
  z.next_out = reinterpret_cast<Bytef*>(out.data());
  z.avail_out = static_cast<uInt>(out.size());
  const int r = deflate(&z, Z_FINISH);
  out.resize(z.total_out);
  deflateEnd(&z);
  return r == Z_STREAM_END ? out : std::string();
}

// FNV-1a of the bytes, as the quoted ETag: a new build gives new tags.
std::string etagOf(const std::string& bytes) {
  uint64_t h = 1469598103934665603ULL;
  for (unsigned char c : bytes) h = (h ^ c) * 1099511628211ULL;
  std::ostringstream s;
  // std::hex stays in force for the length too: a body of 256 bytes ends its tag with -100.
  s << '"' << std::hex << h << '-' << bytes.size() << '"';
  return s.str();
}

bool compressible(std::string_view type) {
  return type.starts_with("text/") || type == "application/wasm" || type == "application/octet-stream" ||
         type == "application/json" || type == "image/svg+xml";
}

}  // namespace

std::string WebFiles::typeOf(std::string_view name) {
  static const std::pair<std::string_view, std::string_view> kTypes[] = {
      {".html", "text/html; charset=utf-8"}, {".js", "text/javascript; charset=utf-8"},
      {".wasm", "application/wasm"},         {".data", "application/octet-stream"},
      {".css", "text/css; charset=utf-8"},   {".json", "application/json"},
      {".png", "image/png"},                 {".svg", "image/svg+xml"},
      {".ico", "image/x-icon"},              {".txt", "text/plain; charset=utf-8"},
  };
  // The match is case-sensitive, so "A.PNG" falls through to application/octet-stream.
  for (const auto& [ext, type] : kTypes)
    if (name.ends_with(ext)) return std::string(type);
  return "application/octet-stream";
}

std::optional<WebFiles> WebFiles::load(const std::string& dir, std::string* why) {
  std::error_code ec;
  if (!fs::is_directory(dir, ec)) {
    if (why) *why = dir + " is not a folder";
    return std::nullopt;
  }
  WebFiles w;
  const fs::path root = fs::path(dir);
  for (auto it = fs::recursive_directory_iterator(root, ec); !ec && it != fs::recursive_directory_iterator();
       it.increment(ec)) {
    const fs::path& p = it->path();
    const std::string name = p.filename().string();
    if (name.starts_with(".")) {
      // Skipping the entry alone would still let the walk go down into a hidden folder.
      if (it->is_directory(ec)) it.disable_recursion_pending();
      continue;
    }
    if (it->is_symlink(ec) || !it->is_regular_file(ec)) continue;
    std::ifstream in(p, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    if (!in) continue;
    File f;
    f.type = typeOf(name);
    f.body = bytes.str();
    f.etag = etagOf(f.body);
    // The tag above is taken from the plain body, so both forms share it. An empty result from
    // gzipOf means failure and leaves the file with its plain form only.
    if (compressible(f.type) && f.body.size() > 256) {
      std::string z = gzipOf(f.body);
      if (!z.empty() && z.size() < f.body.size()) f.gzip = std::move(z);
    }
    // generic_string writes forward slashes on any platform, as request paths do: js/app.js under
    // the folder becomes "/js/app.js".
    w.files_['/' + fs::relative(p, root, ec).generic_string()] = std::move(f);
  }
  if (ec) {
    if (why) *why = dir + ": " + ec.message();
    return std::nullopt;
  }
  if (!w.files_.count("/index.html")) {
    if (why) *why = dir + " holds no index.html";
    return std::nullopt;
  }
  return w;
}

const WebFiles::File* WebFiles::find(std::string_view path) const {
  std::string key(path);
  if (key.empty() || key.back() == '/') key += "index.html";
  auto it = files_.find(key);
  return it == files_.end() ? nullptr : &it->second;
}

}  // namespace qy::server
