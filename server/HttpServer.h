#pragma once
// The game server's HTTP face: every call under "/gameapi/app/morvenda/" goes to the Api, with
// size limits and time-outs on each connection. The httplib header stays inside the .cpp.
#include <cstddef>
#include <memory>
#include <string>
#include <thread>

namespace qy::server {

class Api;

struct HttpLimits {
  size_t bodyLimit = 768 * 1024;  // bytes of a request body; more is answered 413
  int readTimeout = 5;            // seconds a client may take to send its request
  int writeTimeout = 5;           // seconds to send the reply
  int keepAlive = 2;              // seconds an idle connection stays open
  int threads = 32;               // connections served at the same time
};

class HttpServer {
 public:
  HttpServer(Api& api, HttpLimits limits = {});
  ~HttpServer();
  HttpServer(const HttpServer&) = delete;
  HttpServer& operator=(const HttpServer&) = delete;

  // Binds to host:port (port 0: one the system picks); the port, or -1 when it cannot bind.
  int bind(const std::string& host, int port);
  // Serves until stop(); run() on this thread, start() on a thread of its own.
  void run();
  void start();
  void stop();

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
  std::thread thread_;
};

}  // namespace qy::server
