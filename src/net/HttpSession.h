#pragma once
// The game's session with the game server. A login answers a session token; the session keeps
// it as sessionToken() (player/LiveAccount.h; DataManager::token) for the run, and every call that acts for the account carries it as
// its `token` field, filled in when the call is sent. So:
//   - calls issued while a login is on its way wait for it and then carry the new token;
//   - a call answered 401 ("session expired") logs in once more with the account and password
//     of the last login and is sent again, once; calls sent before that new login carry the
//     old token and are simply sent again;
//   - the device login at start-up that fails with an HTTP 5xx, a 429 or a time-out is tried
//     again after 1, 2, 4 and 8 seconds of game time; the calls wait meanwhile. A refused
//     connection (no server) is not retried: the game plays offline at once.
// Everything stays on the transport's one queue, so calls still go out one at a time in order.
#include <deque>
#include <string>

#include "core/Singleton.h"
#include "net/HttpClient.h"

namespace qy {

// How a login logs in again when a call answers 401, and when that is decided.
struct HttpLoginAgain {
  std::string url;  // empty: the login itself
  FormData fields;
  // Only once this login succeeded (an account login or registration the player asked for:
  // a refused one leaves the session it would have replaced as it is).
  bool onSuccessOnly = false;
};

class HttpSession : public MonoSingleton<HttpSession> {
 public:
  using SuccessFn = HttpClient::SuccessFn;
  using FailedFn = HttpClient::FailedFn;

  using Again = HttpLoginAgain;
  // Sends a login (`url` with its fields account and passwd, already enciphered; by GET, or
  // by POST with `type` HttpInfo::Post). A reply of status 0 with data.token starts the
  // session; the fields (or `again`) are kept for logging in again. The reply then goes to the
  // caller.
  // `retry`: a failed attempt (5xx, 429, time-out) is tried again with back-off before the
  // caller hears of it.
  void login(std::string url, FormData fields, SuccessFn onSuccess, FailedFn onFailed, bool retry,
             int type = 0, Again again = {});
  // Sends a call that acts for the account. Its `token` field (put first when it has none) is
  // set to the session's token when the call goes out.
  void send(int type, std::string url, FormData fields, SuccessFn onSuccess, FailedFn onFailed);

  bool loggingIn() const { return loggingIn_; }
  // Calls waiting for a login.
  size_t waiting() const { return waiting_.size(); }

  void onUpdate(float delta) override;
  void Dispose() override;

  static constexpr int kLoginAttempts = 5;

 private:
  struct Call {
    int type = 0;
    std::string url;
    FormData fields;
    SuccessFn onSuccess;
    FailedFn onFailed;
    bool resent = false;     // sent again after a 401 already
    std::string sentToken;   // the token it went out with
  };
  struct Login {
    std::string url;
    FormData fields;
    SuccessFn onSuccess;
    FailedFn onFailed;
    bool retry = false;
    int attempts = 0;
    int type = 0;
    Again again;
  };

  void sendLogin();
  void onLoginFinished(WebRequest* request);
  void endLogin();
  void sendNow(Call call);
  void onCallFinished(Call call, WebRequest* request);

  bool loggingIn_ = false;
  Login login_;
  float retryIn_ = 0;  // seconds of game time until the next login attempt; 0 = none pending
  uint64_t serial_ = 0;  // of the latest login, so a stale reply is told apart
  std::string againUrl_;  // the last login, for logging in again
  FormData againFields_;
  std::deque<Call> waiting_;
};

}  // namespace qy
