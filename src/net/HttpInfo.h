#pragma once
// One queued request of the transport: what to send and whom to tell when it has finished.
#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace qy {

class WebRequest;

// The fields of a request in the order they were added.
using FormData = std::vector<std::pair<std::string, std::string>>;

// Every game-server call waits this long for its reply.
inline constexpr std::chrono::milliseconds kHttpTimeOut = std::chrono::seconds(10);

struct HttpInfo {
  enum Type { Get = 0, Post = 1 };

  std::string url;
  int type = Get;
  std::optional<FormData> formData;
  std::chrono::milliseconds timeOut = kHttpTimeOut;
  // Receives the finished request; run once, on the main thread, from the runner's frame hook.
  std::function<void(WebRequest* request)> callbackDel;
};

// The address a GET sends: `url` followed by the fields as a query, each "key=value&" (so the
// query ends with "&"), keys and values percent-encoded. No second "?" when the url already
// ends with one; a url that already carries a query is continued with "&".
std::string buildGetUrl(const std::string& url, const std::optional<FormData>& formData);

}  // namespace qy
