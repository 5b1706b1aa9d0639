/*
 * Runs web requests one at a time. HttpGet and HttpPost wrap their arguments in an HttpInfo and
 * queue it; InnerStartHttp moves the front entry into m_info and sends it; onUpdate polls it and
 * calls Complete, which runs the callback and starts the next. A set m_info is what marks the
 * runner as busy, so it must be cleared before another request can start.
 */
#include "net/SimpleHttp.h"

#include <typeinfo>

#include "core/Logger.h"
#include "engine/Http.h"

namespace qy {

namespace {

// Fields that identify the player or prove who it is: the password, and the device id that is
// the account and token of every call.
bool isSecretField(const std::string& key) {
  // The match is exact and case-sensitive. A new field that must stay out of the log has to be
  // added to this list.
  for (const char* secret : {"passwd", "password", "token", "account", "mac_id", "device_id"})
    if (key == secret) return true;
  return false;
}

// The same address with secrets masked, for the log.
std::string loggableGetUrl(const std::string& url, const std::optional<FormData>& formData) {
  if (!formData) return buildGetUrl(url, formData);
  // Masks a copy, because the request itself still needs the real values.
  FormData masked = *formData;
  for (auto& [key, value] : masked)
    if (isSecretField(key)) value = "hidden";
  return buildGetUrl(url, masked);
}

void logCallbackError(const std::string& message, const std::string& detail) {
  const std::string text = "http complete callback got exception " + message + "\n" + detail;
  Logger::LogError(text);
  Logger::Log(text);
}

}  // namespace

// With fields x=1 and y=2, "a/b" becomes "a/b?x=1&y=2&" and "a/b?t=3" becomes "a/b?t=3&x=1&y=2&".
// A list that is present but empty still adds the "?"; an absent one leaves the address unchanged.
std::string buildGetUrl(const std::string& url, const std::optional<FormData>& formData) {
  std::string full = url;
  if (!formData) return full;
  const size_t query = full.find('?');
  if (query == std::string::npos) {
    full.push_back('?');
  } else if (full.back() != '?' && full.back() != '&') {
    full.push_back('&');
  }
  for (const auto& [key, value] : *formData) {
    full += urlEncode(key);
    full.push_back('=');
    full += urlEncode(value);
    full.push_back('&');
  }
  return full;
}

// Defined here because the header only forward-declares WebRequest, and destroying its unique_ptr
// needs the full type.
SimpleHttp::SimpleHttp() = default;
SimpleHttp::~SimpleHttp() = default;

void SimpleHttp::HttpGet(std::string url, std::optional<FormData> formData, Callback callback,
                         std::chrono::milliseconds timeOut) {
  auto info = std::make_unique<HttpInfo>();
  info->url = std::move(url);
  info->type = HttpInfo::Get;
  info->formData = std::move(formData);
  info->timeOut = timeOut;
  info->callbackDel = std::move(callback);
  Instance().StartHttp(std::move(info));
}

void SimpleHttp::HttpPost(std::string url, std::optional<FormData> formData, Callback callback,
                          std::chrono::milliseconds timeOut) {
  auto info = std::make_unique<HttpInfo>();
  info->url = std::move(url);
  info->type = HttpInfo::Post;
  info->formData = std::move(formData);
  info->timeOut = timeOut;
  info->callbackDel = std::move(callback);
  Instance().StartHttp(std::move(info));
}

// Even when idle, a request passes through the queue, which keeps the order of issue.
void SimpleHttp::StartHttp(std::unique_ptr<HttpInfo> info) {
  if (!info) return;
  infoQueue.push_back(std::move(info));
  InnerStartHttp();
}

void SimpleHttp::InnerStartHttp() {
  if (m_info || infoQueue.empty()) return;
  m_info = std::move(infoQueue.front());
  infoQueue.pop_front();
  if (m_info->type == HttpInfo::Post) {
    // A POST without fields is sent with an empty body.
    std::string body = m_info->formData ? formEncode(*m_info->formData) : std::string{};
    m_webRequest = std::make_unique<WebRequest>(WebRequest::Method::Post, m_info->url, std::move(body), m_info->timeOut);
  } else {
    Logger::Log("http get url:" + loggableGetUrl(m_info->url, m_info->formData));
    m_webRequest = std::make_unique<WebRequest>(WebRequest::Method::Get, buildGetUrl(m_info->url, m_info->formData),
                                                std::string{}, m_info->timeOut);
  }
  // Even a request that fails at once completes from the frame hook, never from inside the
  // caller's call.
  m_webRequest->send();
}

void SimpleHttp::onUpdate(float) {
  // At most one request completes per frame, as the one started by Complete is first polled on a
  // later frame.
  if (m_webRequest && m_webRequest->poll()) Complete();
}

// After this has answered true, onUpdate polls the same request again and completes it.
bool SimpleHttp::settled() { return !m_webRequest || m_webRequest->poll(); }

void SimpleHttp::Complete() {
  if (!m_info) return;
  // m_info stays set while the callback runs, so a request issued from it queues behind.
  if (auto callback = std::move(m_info->callbackDel)) {
    // A moved-from std::function has an unspecified state, so it is emptied explicitly.
    m_info->callbackDel = nullptr;
    try {
      // The request is destroyed right after the callback, so the callback must copy what it wants
      // to keep.
      callback(m_webRequest.get());
    } catch (const std::exception& e) {
      logCallbackError(e.what(), "thrown as " + shortTypeName(typeid(e)));
    } catch (...) {
      logCallbackError("(not a standard exception)", "thrown as an unknown type");
    }
  }
  // Both are cleared before the next start; with m_info still set, InnerStartHttp would return at
  // once and the queue would stall.
  m_webRequest.reset();
  m_info.reset();
  InnerStartHttp();
}

// Dropped requests never run their callbacks. One in flight and two waiting are logged as 3.
void SimpleHttp::Dispose() {
  if (m_info || !infoQueue.empty()) {
    Logger::LogError("SimpleHttp: dropped " + std::to_string(infoQueue.size() + (m_info ? 1 : 0)) + " requests");
  }
  m_webRequest.reset();
  m_info.reset();
  infoQueue.clear();
}

}  // namespace qy
