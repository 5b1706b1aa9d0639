#pragma once
// The platform's web request: one HTTP GET or form POST, driven without threads. send() hands
// the transfer to libcurl's multi interface (the browser's fetch in the browser build) and
// poll() advances it as far as it goes without waiting, so a frame never blocks on the
// network; the caller polls once a frame and reads the outcome once poll() answers true.
// Everything happens on the thread that polls.
//
// Only http and https addresses are accepted (redirects included); loopback addresses never go
// through a proxy. A reply larger than kMaxReplyBytes ends the transfer with a network error.
#include <chrono>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace qy {

// Percent-encoding of a URL query part or form field: every byte but A-Z a-z 0-9 - . _ ~ becomes
// %XX (upper-case hex), a space included.
std::string urlEncode(std::string_view text);
// The address without its query, for log lines: the query of a game call carries the
// player's token and password.
std::string addressWithoutQuery(std::string_view url);
// "k1=v1&k2=v2", keys and values encoded, in the given order (a form body).
std::string formEncode(const std::vector<std::pair<std::string, std::string>>& fields);

class WebRequest {
 public:
  enum class Method { Get, Post };
  enum class Result {
    InProgress,
    Success,          // a reply with a status below 400
    ProtocolError,    // the server answered with an HTTP error status
    ConnectionError,  // unreachable, refused, timed out, malformed address, ...
  };
  static constexpr size_t kMaxReplyBytes = 16u << 20;

  // A GET of `url`; for POST, `body` is sent as application/x-www-form-urlencoded.
  WebRequest(Method method, std::string url, std::string body, std::chrono::milliseconds timeOut);
  ~WebRequest();
  WebRequest(const WebRequest&) = delete;
  WebRequest& operator=(const WebRequest&) = delete;

  // Starts the transfer (once). A request that cannot start is done at once with a
  // connection error.
  void send();
  // Advances the transfer; true once it has finished (and from then on).
  bool poll();
  // Stops a transfer in flight; it is then done with a connection error "Request aborted".
  void abort();

  bool isDone() const { return result_ != Result::InProgress; }
  Result result() const { return result_; }
  Method method() const { return method_; }
  const std::string& url() const { return url_; }
  std::chrono::milliseconds timeOut() const { return timeOut_; }
  // The HTTP status of the reply, 0 when none came.
  long responseCode() const { return responseCode_; }
  // Why the request failed ("HTTP/1.1 404 Not Found", "Connection refused", ...); empty on
  // success.
  const std::string& error() const { return error_; }
  // The reply body (also on an error status).
  const std::string& text() const { return body_; }

 private:
  struct Transfer;
  void finish(int code);  // the platform's completion code

  Method method_;
  std::string url_;
  std::string requestBody_;
  std::chrono::milliseconds timeOut_;
  std::unique_ptr<Transfer> transfer_;
  Result result_ = Result::InProgress;
  bool sent_ = false;
  long responseCode_ = 0;
  std::string error_;
  std::string body_;
  std::string statusLine_;
  std::pair<std::string*, bool*> bodySink_{};  // what the body callback writes to
};

}  // namespace qy
