// The browser build's page served by the game server beside its calls (serve --web DIR): the
// program itself on a folder of files, asked over a raw socket so the headers can be read.
#include <gtest/gtest.h>
#include <zlib.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <filesystem>
#include <map>

#include "ServerWorld.h"

namespace qy {
namespace {

// Each test starts a real server process with its own options, sends hand-written HTTP requests
// over loopback and compares what comes back with the bytes written to disk. Every request goes
// through ask(), which opens a connection, reads until the server closes it and splits the raw
// text into an Answer; gunzip() unpacks a compressed body for comparison. An Answer whose status
// is still 0 means the connection failed or no complete header block arrived. The server's port
// must be checked before the first request.
struct Answer {
  int status = 0;
  std::map<std::string, std::string> headers;  // names in lower case
  std::string body;
};

// One request on its own connection ("Connection: close"), read to the end.
Answer ask(int port, const std::string& method, const std::string& path, const std::string& headers = "") {
  Answer a;
  int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_port = htons(static_cast<uint16_t>(port));
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
    ::close(fd);
    return a;
  }
  // The path goes out exactly as given, so "/../outside.txt" reaches the server without a client
  // tidying it first. Extra headers must each end in "\r\n", because the blank line that closes
  // the block is appended straight after them.
  const std::string req = method + " " + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n" + headers + "\r\n";
  ::send(fd, req.data(), req.size(), MSG_NOSIGNAL);
  std::string got;
  char buf[65536];
  // Reading stops only when the peer closes or an error occurs, so the request has to ask for
  // "Connection: close".
  ssize_t n;
  while ((n = ::recv(fd, buf, sizeof buf, 0)) > 0) got.append(buf, static_cast<size_t>(n));
  ::close(fd);
  const size_t end = got.find("\r\n\r\n");
  // Twelve bytes are the least that hold a status, as in "HTTP/1.1 200": nine characters before
  // the code, then its three digits.
  if (got.size() < 12 || end == std::string::npos) return a;
  a.status = std::atoi(got.c_str() + 9);
  // Starts after the status line. The last header's line break is the one at `end`, so `at`
  // becomes end + 2 and the loop stops before the body.
  for (size_t at = got.find("\r\n") + 2; at < end;) {
    const size_t eol = got.find("\r\n", at);
    const std::string line = got.substr(at, eol - at);
    const size_t colon = line.find(':');
    std::string name = line.substr(0, colon);
    for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    // A header sent twice keeps its last value.
    a.headers[name] = line.substr(line.find_first_not_of(' ', colon + 1));
    at = eol + 2;
  }
  a.body = got.substr(end + 4);
  return a;
}

std::string gunzip(const std::string& bytes) {
  z_stream z{};
  // 15 is the largest window and the added 16 makes zlib accept only a gzip wrapper, so a bare
  // zlib stream fails here.
  if (inflateInit2(&z, 15 + 16) != Z_OK) return {};
  std::string out;
  char buf[65536];
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
  z.avail_in = static_cast<uInt>(bytes.size());
  int r = Z_OK;
  // Z_OK means there may be more to unpack. A truncated stream ends the loop too, with an error
  // instead of Z_STREAM_END, and so gives the marker text.
  while (r == Z_OK) {
    z.next_out = reinterpret_cast<Bytef*>(buf);
    z.avail_out = sizeof buf;
    r = inflate(&z, Z_NO_FLUSH);
    out.append(buf, sizeof buf - z.avail_out);
  }
  inflateEnd(&z);
  return r == Z_STREAM_END ? out : std::string("<broken gzip>");
}

// A page folder as scripts/web-build leaves it, with a few things that must not be served.
struct Page {
  test::TempDir dir;
  std::string wasm;
  Page() {
    dir.write("page/index.html", "<!doctype html><title>青云</title>");
    // The numbers run from 0 to 96 over and over, which makes the content repetitive enough for
    // the size check on the gzip answer.
    for (int i = 0; i < 20000; ++i) wasm += "\0asm" + std::to_string(i % 97);
    dir.write("page/qingyun.wasm", wasm);
    dir.write("page/qingyun.js", "var Module = {};");
    dir.write("page/fonts/tiny.txt", "x");  // too small to be worth its gzip
    dir.write("page/.secret", "not for the page");
    dir.write("outside.txt", "outside the page");
    std::filesystem::create_symlink(dir.file("outside.txt"), dir.file("page/link.txt"));
  }
  std::string path() const { return dir.file("page"); }
};

TEST(WebPage, TheServerAnswersThePagesFilesWithTheirTypeGzipAndTags) {
  // Declared before the server so that it is destroyed after it: the folder exists for as long as
  // the server runs.
  Page page;
  test::TestDatabase db(test::Engine::Sqlite);
  test::ServerProcess server(db.url(), {"--web", page.path()});
  ASSERT_GT(server.port(), 0);
  const int port = server.port();

  Answer index = ask(port, "GET", "/");
  EXPECT_EQ(index.status, 200);
  EXPECT_EQ(index.headers["content-type"], "text/html; charset=utf-8");
  EXPECT_EQ(index.body, "<!doctype html><title>青云</title>");
  EXPECT_EQ(index.headers["cache-control"], "no-cache");
  EXPECT_EQ(ask(port, "GET", "/index.html").body, index.body);

  // The module: plain to a client that takes no gzip, gzip (much smaller, the same bytes
  // unpacked) to one that does, and nothing new to one that holds its tag.
  Answer plain = ask(port, "GET", "/qingyun.wasm");
  EXPECT_EQ(plain.status, 200);
  EXPECT_EQ(plain.headers["content-type"], "application/wasm");
  // Absence is checked with count(), since operator[] would insert an empty entry under that name.
  EXPECT_EQ(plain.headers.count("content-encoding"), 0u);
  EXPECT_EQ(plain.body, page.wasm);
  Answer packed = ask(port, "GET", "/qingyun.wasm", "Accept-Encoding: br, gzip, deflate\r\n");
  EXPECT_EQ(packed.headers["content-encoding"], "gzip");
  EXPECT_EQ(packed.headers["vary"], "Accept-Encoding");
  // The packed form must be under a quarter of the plain size.
  EXPECT_LT(packed.body.size() * 4, page.wasm.size());
  EXPECT_EQ(gunzip(packed.body), page.wasm);
  // A quality of 0 refuses gzip, so finding the word in the header is not enough to pack the
  // answer.
  EXPECT_EQ(ask(port, "GET", "/qingyun.wasm", "Accept-Encoding: gzip;q=0\r\n").headers.count("content-encoding"), 0u);
  const std::string etag = plain.headers["etag"];
  ASSERT_FALSE(etag.empty());
  EXPECT_EQ(packed.headers["etag"], etag);
  Answer unchanged = ask(port, "GET", "/qingyun.wasm", "If-None-Match: " + etag + "\r\n");
  EXPECT_EQ(unchanged.status, 304);
  EXPECT_TRUE(unchanged.body.empty());
  EXPECT_EQ(ask(port, "GET", "/qingyun.wasm", "If-None-Match: \"other\"\r\n").status, 200);
  Answer head = ask(port, "HEAD", "/qingyun.wasm");
  EXPECT_EQ(head.status, 200);
  // The request accepts no gzip, so the length is that of the plain file although no body follows.
  EXPECT_EQ(head.headers["content-length"], std::to_string(page.wasm.size()));
  EXPECT_TRUE(head.body.empty());

  EXPECT_EQ(ask(port, "GET", "/qingyun.js").headers["content-type"], "text/javascript; charset=utf-8");
  Answer tiny = ask(port, "GET", "/fonts/tiny.txt", "Accept-Encoding: gzip\r\n");
  EXPECT_EQ(tiny.body, "x");
  EXPECT_EQ(tiny.headers.count("content-encoding"), 0u);

  // Only the page's own files: no hidden file, no link out of the folder, no way up.
  for (const char* path : {"/.secret", "/link.txt", "/../outside.txt", "/%2e%2e/outside.txt", "/missing.js", "/fonts"}) {
    SCOPED_TRACE(path);
    Answer a = ask(port, "GET", path);
    EXPECT_EQ(a.status, 404);
    EXPECT_EQ(a.body.find("outside the page"), std::string::npos);
    EXPECT_EQ(a.body.find("not for the page"), std::string::npos);
  }
  // The same path answers a GET, so here it is the method that is refused.
  EXPECT_EQ(ask(port, "POST", "/index.html").status, 404);
  // The calls answer as before, beside the page.
  EXPECT_EQ(ask(port, "GET", "/gameapi/app/morvenda/api/statistic/gettime/?token=x").status, 200);
}

TEST(WebPage, CallsFromAnotherOriginAreAnsweredOnlyWhenTheOriginIsAllowed) {
  test::TestDatabase db(test::Engine::Sqlite);
  const std::string call = "/gameapi/app/morvenda/api/statistic/gettime/?token=x";
  struct Case {
    const char* what;
    std::vector<std::string> options;
    const char* origin;
    const char* allowed;  // the Access-Control-Allow-Origin answered, "" none
  } cases[] = {
      {"no --cors", {}, "https://pages.example", ""},
      {"the named origin", {"--cors", "https://pages.example"}, "https://pages.example", "https://pages.example"},
      {"another origin", {"--cors", "https://pages.example"}, "https://elsewhere.example", ""},
      {"any origin", {"--cors", "*"}, "https://elsewhere.example", "*"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The options are given at start, so each case runs its own server, on the one shared
    // database.
    test::ServerProcess server(db.url(), c.options);
    ASSERT_GT(server.port(), 0);
    const std::string origin = std::string("Origin: ") + c.origin + "\r\n";
    Answer got = ask(server.port(), "GET", call, origin);
    // The call is answered even for an origin that is not allowed; only the missing header tells
    // the browser to keep the reply from the page.
    EXPECT_EQ(got.status, 200);
    EXPECT_EQ(got.headers.count("access-control-allow-origin") ? got.headers["access-control-allow-origin"] : "",
              c.allowed);
    // The browser's question before a POST of another origin.
    Answer pre = ask(server.port(), "OPTIONS", call, origin + "Access-Control-Request-Method: POST\r\n");
    // True when `allowed` is not the empty string, that is, when its first character is not the
    // terminator.
    if (*c.allowed) {
      EXPECT_EQ(pre.status, 204);
      EXPECT_EQ(pre.headers["access-control-allow-origin"], c.allowed);
      EXPECT_NE(pre.headers["access-control-allow-methods"].find("POST"), std::string::npos);
    } else {
      EXPECT_EQ(pre.status, 405);
      EXPECT_EQ(pre.headers.count("access-control-allow-origin"), 0u);
    }
  }
}

TEST(WebPage, AFolderThatIsNoPageStopsTheServerWithTheReason) {
  test::TempDir dir;
  dir.write("empty/readme.txt", "no page here");
  test::TestDatabase db(test::Engine::Sqlite);
  // One folder does not exist; the other exists but holds no index.html.
  for (const std::string& folder : {dir.file("missing"), dir.file("empty")}) {
    SCOPED_TRACE(folder);
    auto [code, out] = test::runServerCommand({"serve", "--port", "0", "--database", db.url(), "--web", folder});
    EXPECT_EQ(code, 2);
    // The refusal must come before the server reports that it is listening.
    EXPECT_EQ(out.find("listening"), std::string::npos);
  }
}

}  // namespace
}  // namespace qy
