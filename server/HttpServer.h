#pragma once
// The game server's HTTP face: every call under "/gameapi/app/morvenda/" goes to the Api.
//
// Event-driven (Boost.Beast on Asio's epoll loop): a few loop threads hold every connection,
// idle keep-alive ones included, and the Api's calls (database work) run on a bounded pool of
// workers; a call finding the pool's queue full is answered 503 at once. Logins have a small
// pool of their own, so a rush of them (everyone starting the game after a maintenance) slows
// the logins only, never the calls of players already playing. The calls that touch
// no storage (server time, version check) are answered on the loop itself.
//
// Limits on what a client may send: a request must arrive whole (line, headers, body) within
// requestSeconds of its first byte; a new connection must start its request within
// requestSeconds too, a kept-alive one within idleSeconds. The request line and headers
// together are at most headerBytes (a longer line is answered 414, more headers 431), at most
// headerCount fields; a body at most bodyLimit (413). One address holds at most perAddress
// connections at once (trusted proxies excepted: they carry many clients); further ones are
// closed at once. The Beast headers stay inside the .cpp.
//
// With serveFiles, the same port serves the browser build's page beside the calls; with
// allowOrigin, the calls answer a page of another origin (CORS).
#include <cstddef>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace qy::server {

class Api;

struct HttpLimits {
  size_t bodyLimit = 768 * 1024;    // bytes of a request body
  size_t headerBytes = 8 * 1024;    // request line and headers together
  size_t headerCount = 64;          // header fields of one request
  int requestSeconds = 5;           // from a request's first byte to its last
  int idleSeconds = 60;             // a kept-alive connection waits this long for the next request
  int writeSeconds = 5;             // to send a reply
  int perAddress = 64;              // connections from one address at once; 0 = no cap
  int loops = 0;                    // event-loop threads; 0 = a quarter of the cores (1 to 4)
  int workers = 16;                 // calls served at the same time (database connections)
  int loginWorkers = 0;             // logins, apart (a password hash is 25 ms of a core); 0 = half the cores, 2 to 8
  int queue = 4096;                 // calls waiting for a worker; more are answered 503
  int loginQueue = 0;               // logins waiting; 0 = 64 a login worker (about 1.5 s of work).
                                    // More are answered 503 at once: the game tries again later
  std::vector<std::string> trustedProxies;  // exempt from perAddress
};

class WebFiles;

class HttpServer {
 public:
  HttpServer(Api& api, HttpLimits limits = {});
  // Before bind: the built page's files, answered to GET and HEAD outside the calls' prefix
  // (gzip when the client takes it, an ETag and no-cache, so a new build is seen at once).
  void serveFiles(std::shared_ptr<const WebFiles> files);
  // Before bind: the calls may be made from a page of this origin ("*": any), for a page
  // hosted elsewhere; without it the browser allows them only from the server's own pages.
  void allowOrigin(std::string origin);
  ~HttpServer();
  HttpServer(const HttpServer&) = delete;
  HttpServer& operator=(const HttpServer&) = delete;

  // Binds to host:port (port 0: one the system picks); the port, or -1 when it cannot bind.
  int bind(const std::string& host, int port);
  // Serves until stop(); run() on this thread, start() on threads of its own.
  void run();
  void start();
  // Stops accepting, lets the calls in hand finish, closes every connection. Safe to call from
  // any thread, more than once.
  void stop();

  // Connections open now (for tests and the capacity figures).
  size_t connections() const;

  struct Impl;  // the event loop, the workers and the connections, in the .cpp

 private:
  std::unique_ptr<Impl> impl_;
  std::thread thread_;
};

}  // namespace qy::server
