#include "Database.h"

namespace qy::server {

std::unique_ptr<Connection> openSqlite(const std::string& path);
std::unique_ptr<Connection> openPostgres(const std::string& url);

std::unique_ptr<Connection> connect(const std::string& url) {
  if (url.starts_with("sqlite:")) {
    std::string path = url.substr(7);
    if (path.empty()) throw DbError("the SQLite URL names no file: " + url);
    return openSqlite(path);
  }
  if (url.starts_with("postgresql://") || url.starts_with("postgres://")) return openPostgres(url);
  throw DbError("unknown database URL (sqlite:PATH or postgresql://…): " + redactUrl(url));
}

std::string redactUrl(const std::string& url) {
  // scheme://user:password@host… -> scheme://user:***@host…
  size_t scheme = url.find("://");
  if (scheme != std::string::npos) {
    size_t at = url.find('@', scheme + 3);
    size_t colon = url.find(':', scheme + 3);
    if (at != std::string::npos && colon != std::string::npos && colon < at)
      return url.substr(0, colon + 1) + "***" + url.substr(at);
  }
  // a "password=" query parameter
  size_t p = url.find("password=");
  if (p != std::string::npos) {
    size_t end = url.find_first_of("& ", p);
    return url.substr(0, p + 9) + "***" + (end == std::string::npos ? "" : url.substr(end));
  }
  return url;
}

}  // namespace qy::server
