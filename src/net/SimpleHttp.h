#pragma once
// The runner of the game's web requests: strictly one request in flight, in the order they
// were issued. A request starts as soon as none is in flight; the runner's frame hook polls the
// request in flight (never waiting on the network) and, once it has finished, runs its
// completion callback, then starts the next one. A callback that throws is logged and the queue
// goes on. Every GET is logged with its address, the password, token, account and device id
// masked as "hidden".
//
// The runner is a scene-attached single instance under "Boot" that stays for the whole run; it
// is created by the first request.
#include <cstddef>
#include <deque>
#include <memory>

#include "core/Singleton.h"
#include "net/HttpInfo.h"

namespace qy {

class SimpleHttp : public MonoSingleton<SimpleHttp> {
 public:
  using Callback = std::function<void(WebRequest* request)>;

  SimpleHttp();
  ~SimpleHttp() override;

  static void HttpGet(std::string url, std::optional<FormData> formData, Callback callback,
                      std::chrono::milliseconds timeOut = kHttpTimeOut);
  static void HttpPost(std::string url, std::optional<FormData> formData, Callback callback,
                       std::chrono::milliseconds timeOut = kHttpTimeOut);

  // Queues a request (none is ignored) and starts it when nothing is in flight.
  void StartHttp(std::unique_ptr<HttpInfo> info);
  // Starts the next queued request when none is in flight.
  void InnerStartHttp();
  // Ends the request in flight: its callback, then the next request.
  void Complete();

  void onUpdate(float delta) override;
  void Dispose() override;

  // Requests waiting behind the one in flight.
  size_t queued() const { return infoQueue.size(); }
  bool busy() const { return m_info != nullptr; }
  // Advances the request in flight without completing it; true when none is in flight or it
  // has finished (its callback runs at the next frame). A host that lets frames wait for the
  // network polls this until it answers true; the request's time-out bounds the wait.
  bool settled();

 private:
  std::deque<std::unique_ptr<HttpInfo>> infoQueue;
  std::unique_ptr<HttpInfo> m_info;
  std::unique_ptr<WebRequest> m_webRequest;
};

}  // namespace qy
