#pragma once
// One game-server call: the address, the fields and the caller's two callbacks. Get() and
// Post() queue it on the transport (SimpleHttp); when it finishes, the reply text goes to
// onSuccess, and an HTTP error status or a network failure (unreachable, time-out) goes to
// onFailed with the transport's error text. Without onFailed a failure is logged as an error
// "HttpClient _onFailed <text>". The callbacks run on the main thread, from the frame loop.
#include <functional>
#include <optional>
#include <string>

#include "net/HttpInfo.h"

namespace qy {

class HttpClient {
 public:
  using SuccessFn = std::function<void(const std::string& text)>;
  using FailedFn = std::function<void(const std::string& error)>;

  HttpClient(std::string url, std::optional<FormData> formData, SuccessFn onSuccess, FailedFn onFailed,
             std::chrono::milliseconds timeOut = kHttpTimeOut);

  void Get() const;
  void Post() const;

  // The completion callback: success with the body, or failure with the error text (the empty
  // text when there is no request or no error text).
  void OnRequestFinished(WebRequest* request) const;

  const std::string& url() const { return url_; }
  const std::optional<FormData>& formData() const { return formData_; }

 private:
  std::string url_;
  std::optional<FormData> formData_;
  SuccessFn onSuccess_;
  FailedFn onFailed_;
  std::chrono::milliseconds timeOut_;
};

}  // namespace qy
