#pragma once
// A real HTTP server on 127.0.0.1 for tests of the game's web requests: it listens on a port
// the system picks, serves on its own threads from construction to destruction, records every
// request as it arrives and answers each path the way the test set it up:
//   echo (the default for every path): 200, body "METHOD TARGET\nBODY";
//   reply(path, status, body): a fixed answer;
//   hang(path): no answer until the server stops (the client's time-out is what ends it);
//   handle(path, fn): any answer.
// Stopping releases hanging requests first, so shutdown takes milliseconds.
// The httplib header stays inside the .cpp.
#include <chrono>
#include <condition_variable>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace qy::test {

// "a=1&b=x%20y" -> {{"a","1"},{"b","x y"}}, in order; "+" reads as a space.
std::vector<std::pair<std::string, std::string>> decodeFields(const std::string& encoded);

struct RecordedRequest {
  std::string method;       // "GET", "POST"
  std::string path;         // without the query
  std::string target;       // as sent: path and raw query
  std::string query;        // the raw text after "?", empty when none
  std::string body;         // raw
  std::string contentType;
  // The fields in the order sent: the query's for a GET, the form body's for a POST.
  std::vector<std::pair<std::string, std::string>> fields;

  // The value of the first field named `key`, or "<missing>".
  std::string field(const std::string& key) const;
  std::vector<std::string> fieldNames() const;
};

struct Reply {
  int status = 200;
  std::string body;
  std::string contentType = "text/plain; charset=utf-8";
};

class LoopbackServer {
 public:
  using Handler = std::function<void(const RecordedRequest&, Reply&)>;

  LoopbackServer();
  ~LoopbackServer();
  LoopbackServer(const LoopbackServer&) = delete;
  LoopbackServer& operator=(const LoopbackServer&) = delete;

  int port() const { return port_; }
  // "http://127.0.0.1:PORT/"
  std::string baseUrl() const;
  std::string url(const std::string& path) const;  // path without the leading "/"

  void reply(const std::string& path, int status, std::string body);
  void hang(const std::string& path);
  void handle(const std::string& path, Handler handler);

  std::vector<RecordedRequest> requests() const;
  size_t requestCount() const;
  // Waits (on the test's thread) until `n` requests have arrived; false on time-out.
  bool waitForRequests(size_t n, std::chrono::milliseconds limit = std::chrono::seconds(5)) const;

  // Releases hanging requests and stops serving; the destructor calls it.
  void stop();

 private:
  struct Impl;
  void serve(const RecordedRequest& request, Reply& reply);

  std::unique_ptr<Impl> impl_;
  int port_ = 0;
  std::thread thread_;
  mutable std::mutex mutex_;
  mutable std::condition_variable changed_;
  bool stopping_ = false;
  std::vector<RecordedRequest> requests_;
  std::map<std::string, Handler> handlers_;
};

// A loopback port on which nothing listens: connecting to it is refused at once. The port is
// held (bound, not listening) for the object's life, so no other server takes it meanwhile.
class RefusingPort {
 public:
  RefusingPort();
  ~RefusingPort();
  RefusingPort(const RefusingPort&) = delete;
  RefusingPort& operator=(const RefusingPort&) = delete;
  int port() const { return port_; }
  std::string baseUrl() const;

 private:
  int fd_ = -1;
  int port_ = 0;
};

}  // namespace qy::test
