// The native web request: libcurl's multi interface, polled on the calling thread. The
// browser build has its own (engine/web/WebFetch.cpp).
#include <curl/curl.h>

#include "engine/Http.h"
#include "engine/Log.h"

namespace qy {

namespace {

// One multi handle for the process, so connections to the game server are kept and reused
// between requests.
struct Multi {
  CURLM* handle = nullptr;
  Multi() {
    curl_global_init(CURL_GLOBAL_DEFAULT);
    handle = curl_multi_init();
  }
  ~Multi() {
    if (handle) curl_multi_cleanup(handle);
  }
};

// Built on the first call, so curl's global setup runs then; send() calls this before it makes its
// easy handle.
Multi& multi() {
  static Multi m;
  return m;
}

std::string trimLine(std::string_view line) {
  while (!line.empty() && (line.back() == '\r' || line.back() == '\n')) line.remove_suffix(1);
  return std::string(line);
}

}  // namespace

// What curl holds for one request. Destruction order matters: the easy handle leaves the multi
// handle before it is cleaned up, and the header list is freed last because the easy handle refers
// to it.
struct WebRequest::Transfer {
  CURL* easy = nullptr;
  curl_slist* headers = nullptr;
  bool inMulti = false;
  bool overflow = false;
  char errorBuffer[CURL_ERROR_SIZE] = {};

  ~Transfer() {
    if (easy) {
      if (inMulti) curl_multi_remove_handle(multi().handle, easy);
      curl_easy_cleanup(easy);
    }
    if (headers) curl_slist_free_all(headers);
  }
};

namespace {

// Curl may deliver a reply in many pieces, so the limit is tested against the running total before
// appending: exactly 16777216 bytes pass, one more sets the flag and stops the transfer.
size_t onBody(char* data, size_t size, size_t count, void* user) {
  auto* pair = static_cast<std::pair<std::string*, bool*>*>(user);
  const size_t n = size * count;
  if (pair->first->size() + n > WebRequest::kMaxReplyBytes) {
    *pair->second = true;
    return 0;  // ends the transfer with CURLE_WRITE_ERROR
  }
  pair->first->append(data, n);
  return n;
}

size_t onHeader(char* data, size_t size, size_t count, void* user) {
  const size_t n = size * count;
  std::string_view line(data, n);
  // The last status line wins (redirects, "100 Continue").
  if (line.starts_with("HTTP/")) *static_cast<std::string*>(user) = trimLine(line);
  // Returning anything but the full count would make curl fail the transfer.
  return n;
}

}  // namespace

WebRequest::WebRequest(Method method, std::string url, std::string body, std::chrono::milliseconds timeOut)
    : method_(method), url_(std::move(url)), requestBody_(std::move(body)), timeOut_(timeOut) {}

WebRequest::~WebRequest() = default;

void WebRequest::send() {
  if (sent_) return;
  sent_ = true;
  CURLM* m = multi().handle;
  transfer_ = std::make_unique<Transfer>();
  Transfer& t = *transfer_;
  t.easy = curl_easy_init();
  if (!m || !t.easy) {
    result_ = Result::ConnectionError;
    error_ = "Cannot create a web request";
    log::error("http: " + error_);
    return;
  }
  // The write callback needs both the body and the overflow flag; they live in this object,
  // which outlives the transfer.
  bodySink_ = {&body_, &t.overflow};
  CURL* e = t.easy;
  curl_easy_setopt(e, CURLOPT_URL, url_.c_str());
  // Lets poll() get from a finished easy handle back to its request. The object must therefore
  // keep its address while the transfer runs.
  curl_easy_setopt(e, CURLOPT_PRIVATE, this);
  curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(e, CURLOPT_TIMEOUT_MS, static_cast<long>(timeOut_.count()));
  curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(e, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(e, CURLOPT_MAXREDIRS, 5L);
  curl_easy_setopt(e, CURLOPT_NOPROXY, "localhost,127.0.0.1,::1");
  curl_easy_setopt(e, CURLOPT_USERAGENT, "qingyun");
  curl_easy_setopt(e, CURLOPT_ERRORBUFFER, t.errorBuffer);
  curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, onBody);
  curl_easy_setopt(e, CURLOPT_WRITEDATA, &bodySink_);
  curl_easy_setopt(e, CURLOPT_HEADERFUNCTION, onHeader);
  curl_easy_setopt(e, CURLOPT_HEADERDATA, &statusLine_);
  if (method_ == Method::Post) {
    // An empty "Expect:" keeps curl from waiting for "100 Continue" before a large body.
    t.headers = curl_slist_append(t.headers, "Expect:");
    t.headers = curl_slist_append(t.headers, "Content-Type: application/x-www-form-urlencoded");
    curl_easy_setopt(e, CURLOPT_HTTPHEADER, t.headers);
    curl_easy_setopt(e, CURLOPT_POST, 1L);
    // Curl keeps this pointer without copying the text, so requestBody_ must stay unchanged until
    // the transfer ends. The explicit size below spares curl from looking for a terminating zero.
    curl_easy_setopt(e, CURLOPT_POSTFIELDS, requestBody_.c_str());
    curl_easy_setopt(e, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(requestBody_.size()));
  } else {
    curl_easy_setopt(e, CURLOPT_HTTPGET, 1L);
  }
  if (curl_multi_add_handle(m, e) != CURLM_OK) {
    result_ = Result::ConnectionError;
    error_ = "Cannot start the web request";
    log::error("http: " + error_ + " " + addressWithoutQuery(url_));
    return;
  }
  // Set only after the handle was added, since ~Transfer() uses it to decide whether to remove it.
  t.inMulti = true;
  // Begins the transfer now instead of at the caller's next poll.
  poll();
}

// Performing the shared multi handle advances the transfers of other requests too, and their
// completions may surface here. Such a request is finished on the spot, so its own next poll()
// returns true at the first check.
bool WebRequest::poll() {
  if (!sent_ || isDone()) return isDone();
  CURLM* m = multi().handle;
  int running = 0;
  curl_multi_perform(m, &running);
  int left = 0;
  while (CURLMsg* msg = curl_multi_info_read(m, &left)) {
    if (msg->msg != CURLMSG_DONE) continue;
    void* owner = nullptr;
    curl_easy_getinfo(msg->easy_handle, CURLINFO_PRIVATE, &owner);
    // Copied out first, because finish() removes the easy handle and the message is not valid
    // after that.
    const int code = msg->data.result;
    // Another request's completion is kept by that request until it polls.
    if (owner) static_cast<WebRequest*>(owner)->finish(code);
  }
  return isDone();
}

void WebRequest::abort() {
  if (!sent_ || isDone()) return;
  // Destroying the transfer takes it out of the multi handle, so no completion can arrive for it
  // later. Body bytes already received stay in text().
  transfer_.reset();
  result_ = Result::ConnectionError;
  error_ = "Request aborted";
}

// Turns curl's outcome into result_ and error_. The status and error buffer must be read before
// the final reset, which frees the handle and everything `t` refers to.
void WebRequest::finish(int curlCode) {
  Transfer& t = *transfer_;
  curl_easy_getinfo(t.easy, CURLINFO_RESPONSE_CODE, &responseCode_);
  curl_multi_remove_handle(multi().handle, t.easy);
  t.inMulti = false;
  const auto code = static_cast<CURLcode>(curlCode);
  if (code != CURLE_OK) {
    result_ = Result::ConnectionError;
    // Tested first because curl itself would report only a write error here.
    if (t.overflow) {
      error_ = "Reply larger than " + std::to_string(kMaxReplyBytes) + " bytes";
    } else {
      error_ = t.errorBuffer[0] ? std::string(t.errorBuffer) : std::string(curl_easy_strerror(code));
    }
  } else if (responseCode_ >= 400) {
    result_ = Result::ProtocolError;
    error_ = statusLine_.empty() ? "HTTP error " + std::to_string(responseCode_) : statusLine_;
  } else {
    // Reached for a completed transfer whose final status is below 400; a 204 with an empty body
    // counts too.
    result_ = Result::Success;
  }
  transfer_.reset();
}

}  // namespace qy
