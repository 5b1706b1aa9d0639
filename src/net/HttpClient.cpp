#include "net/HttpClient.h"

#include "core/Logger.h"
#include "engine/Http.h"
#include "net/SimpleHttp.h"

namespace qy {

HttpClient::HttpClient(std::string url, std::optional<FormData> formData, SuccessFn onSuccess, FailedFn onFailed,
                       std::chrono::milliseconds timeOut)
    : url_(std::move(url)),
      formData_(std::move(formData)),
      onSuccess_(std::move(onSuccess)),
      onFailed_(std::move(onFailed)),
      timeOut_(timeOut) {}

// The queued callback holds its own copy of the call, so the caller's HttpClient may go away.
void HttpClient::Get() const {
  SimpleHttp::HttpGet(url_, formData_, [self = *this](WebRequest* request) { self.OnRequestFinished(request); },
                      timeOut_);
}

void HttpClient::Post() const {
  SimpleHttp::HttpPost(url_, formData_, [self = *this](WebRequest* request) { self.OnRequestFinished(request); },
                       timeOut_);
}

void HttpClient::OnRequestFinished(WebRequest* request) const {
  bool ok = false;
  std::string text;
  if (!request) {
    // failure with the empty text
  } else if (request->result() == WebRequest::Result::Success) {
    ok = true;
    text = request->text();
  } else {
    // An HTTP error status, a network failure or time-out (or, never expected, a request that
    // has not finished).
    text = request->error();
  }
  if (ok) {
    if (onSuccess_) onSuccess_(text);
  } else if (onFailed_) {
    onFailed_(text);
  } else {
    Logger::LogError("HttpClient _onFailed " + text);
  }
}

}  // namespace qy
