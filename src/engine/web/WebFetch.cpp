// The browser's web request: emscripten's fetch (an XMLHttpRequest underneath). The browser runs
// the transfer between frames and calls back on the main thread; poll() only looks whether the
// call-back has come. The page's own origin needs no cross-origin rules; another origin must
// allow the game's calls (the game server's --cors option).
#include <emscripten/emscripten.h>
#include <emscripten/fetch.h>

#include <cctype>
#include <cstring>

#include "engine/Http.h"
#include "engine/Log.h"

namespace qy {

namespace {

bool isHttpAddress(std::string_view url) {
  auto starts = [&](std::string_view p) {
    if (url.size() <= p.size()) return false;
    for (size_t i = 0; i < p.size(); ++i)
      if (std::tolower(static_cast<unsigned char>(url[i])) != p[i]) return false;
    return true;
  };
  return starts("http://") || starts("https://");
}

// What the browser's call-back tells; the fetch's user data points here.
struct Completion {
  bool finished = false;  // the browser has called back
  bool failed = false;    // ... through the error handler
};

void onDone(emscripten_fetch_t* fetch, bool failed) {
  auto* c = static_cast<Completion*>(fetch->userData);
  if (!c) return;
  c->finished = true;
  c->failed = failed;
}
void onSuccess(emscripten_fetch_t* fetch) { onDone(fetch, false); }
void onError(emscripten_fetch_t* fetch) { onDone(fetch, true); }

// Stops the request's XMLHttpRequest. emscripten_fetch_close frees the fetch but leaves its
// request running, and the request's handlers would later write into the freed memory; once it
// is stopped no handler runs again.
void stopRequest(emscripten_fetch_t* fetch) {
  EM_ASM({
    var xhr = Fetch.xhrs[$0 - 1];
    if (xhr) {
      xhr.onload = xhr.onerror = xhr.ontimeout = xhr.onprogress = xhr.onreadystatechange = null;
      xhr.abort();
      Fetch.xhrs[$0 - 1] = null;
    }
  }, fetch->id);
}

}  // namespace

struct WebRequest::Transfer {
  emscripten_fetch_t* fetch = nullptr;
  Completion done;
  double startMs = 0;
  const char* headers[3] = {"Content-Type", "application/x-www-form-urlencoded", nullptr};

  ~Transfer() {
    if (!fetch) return;
    if (!done.finished) stopRequest(fetch);
    fetch->userData = nullptr;  // closing an unfinished fetch calls its error handler
    emscripten_fetch_close(fetch);
  }
};

WebRequest::WebRequest(Method method, std::string url, std::string body, std::chrono::milliseconds timeOut)
    : method_(method), url_(std::move(url)), requestBody_(std::move(body)), timeOut_(timeOut) {}

WebRequest::~WebRequest() = default;

void WebRequest::send() {
  if (sent_) return;
  sent_ = true;
  if (!isHttpAddress(url_)) {
    result_ = Result::ConnectionError;
    error_ = "Only http and https addresses are requested";
    log::error("http: " + error_ + ": " + addressWithoutQuery(url_));
    return;
  }
  transfer_ = std::make_unique<Transfer>();
  Transfer& t = *transfer_;
  emscripten_fetch_attr_t attr;
  emscripten_fetch_attr_init(&attr);
  std::strcpy(attr.requestMethod, method_ == Method::Post ? "POST" : "GET");
  // Straight to the network: REPLACE skips the look into the fetch cache in IndexedDB.
  attr.attributes = EMSCRIPTEN_FETCH_LOAD_TO_MEMORY | EMSCRIPTEN_FETCH_REPLACE;
  attr.timeoutMSecs = static_cast<unsigned long>(timeOut_.count());
  attr.onsuccess = onSuccess;
  attr.onerror = onError;
  attr.userData = &t.done;
  if (method_ == Method::Post) {
    attr.requestHeaders = t.headers;
    attr.requestData = requestBody_.data();
    attr.requestDataSize = requestBody_.size();
  }
  t.startMs = emscripten_get_now();
  t.fetch = emscripten_fetch(&attr, url_.c_str());
  if (!t.fetch) {
    transfer_.reset();
    result_ = Result::ConnectionError;
    error_ = "Cannot start the web request";
    log::error("http: " + error_ + " " + addressWithoutQuery(url_));
  }
}

bool WebRequest::poll() {
  if (!sent_ || isDone()) return isDone();
  if (transfer_ && transfer_->done.finished) finish(transfer_->done.failed ? 1 : 0);
  return isDone();
}

void WebRequest::abort() {
  if (!sent_ || isDone()) return;
  transfer_.reset();
  result_ = Result::ConnectionError;
  error_ = "Request aborted";
}

void WebRequest::finish(int code) {
  Transfer& t = *transfer_;
  emscripten_fetch_t* f = t.fetch;
  responseCode_ = f->status;
  const auto bytes = static_cast<size_t>(f->numBytes);
  if (bytes > kMaxReplyBytes) {
    result_ = Result::ConnectionError;
    error_ = "Reply larger than " + std::to_string(kMaxReplyBytes) + " bytes";
  } else {
    if (f->data && bytes) body_.assign(f->data, bytes);
    if (responseCode_ >= 400) {
      result_ = Result::ProtocolError;
      error_ = "HTTP " + std::to_string(responseCode_) + (f->statusText[0] ? std::string(" ") + f->statusText : "");
    } else if (code != 0 || responseCode_ == 0) {
      // No reply: refused, unreachable, blocked by the browser, or out of time.
      result_ = Result::ConnectionError;
      responseCode_ = 0;
      const bool late = emscripten_get_now() - t.startMs >= static_cast<double>(timeOut_.count()) - 5.0;
      error_ = late ? "Timed out after " + std::to_string(timeOut_.count()) + " ms" : "Network error";
    } else {
      result_ = Result::Success;
    }
  }
  transfer_.reset();
}

}  // namespace qy
