/*
 * Keeps one login and the calls that depend on its token in step. While a login is under way new
 * calls gather in waiting_; when it ends, well or badly, they go out with the token then in place.
 * A call answered 401 is resent once, after a fresh login from againUrl_ and againFields_ if no
 * newer token has come in. The state has no lock and relies on the transport's callbacks running
 * on the main thread; onUpdate() must be run regularly, or a delayed login retry never goes out.
 */
#include "net/HttpSession.h"

#include "core/Logger.h"
#include "engine/Http.h"
#include "engine/Json.h"
#include "net/SimpleHttp.h"
#include "player/LiveAccount.h"

namespace qy {

namespace {

// A reference to the shared session token: assigning to it changes what other readers of
// sessionToken() see.
std::string& token() { return sessionToken(); }

// Overwrites the first "token" field where it stands, keeping the field order; without one, the
// token is put in front.
void setToken(FormData& fields, const std::string& value) {
  for (auto& [key, v] : fields) {
    if (key == "token") {
      v = value;
      return;
    }
  }
  fields.insert(fields.begin(), {"token", value});
}

// A failure worth another try: the server is there but could not serve now, or did not answer
// in time. A refused connection means no server: the game plays offline.
bool worthRetrying(const WebRequest* r) {
  if (!r) return false;
  const long status = r->responseCode();
  if (status >= 500 || status == 429) return true;
  // Status 0 means no HTTP reply came. So 503 is tried again and 404 is not, and a connection
  // error only if its text names a time-out.
  if (status != 0 || r->result() != WebRequest::Result::ConnectionError) return false;
  const std::string& e = r->error();
  return e.find("timed out") != std::string::npos || e.find("Timeout") != std::string::npos;
}

}  // namespace

void HttpSession::login(std::string url, FormData fields, SuccessFn onSuccess, FailedFn onFailed, bool retry,
                        int type, Again again) {
  // A newer login replaces one on its way; the older reply is then ignored.
  ++serial_;
  // Must run before `url` and `fields` are moved into login_ below.
  if (again.url.empty()) {
    again.url = url;
    again.fields = fields;
  }
  // Also what a call answered 401 logs in with, even when this login fails: the server may
  // be back by then.
  if (!again.onSuccessOnly) {
    againUrl_ = again.url;
    againFields_ = again.fields;
  }
  login_ = Login{std::move(url), std::move(fields), std::move(onSuccess), std::move(onFailed), retry, 0, type,
                 std::move(again)};
  loggingIn_ = true;
  retryIn_ = 0;
  sendLogin();
}

void HttpSession::sendLogin() {
  // Counted before the number is captured, so the first attempt is 1 and a late reply to an
  // earlier one no longer matches.
  ++login_.attempts;
  const uint64_t serial = serial_;
  const int attempt = login_.attempts;
  auto done = [serial, attempt](WebRequest* request) {
    if (!HttpSession::HasInstance()) return;
    HttpSession& s = HttpSession::Instance();
    // Only the latest attempt of the latest login counts.
    if (s.serial_ != serial || s.login_.attempts != attempt || !s.loggingIn_) return;
    s.onLoginFinished(request);
  };
  if (login_.type == HttpInfo::Post) {
    SimpleHttp::HttpPost(login_.url, login_.fields, std::move(done));
  } else {
    SimpleHttp::HttpGet(login_.url, login_.fields, std::move(done));
  }
}

void HttpSession::onLoginFinished(WebRequest* request) {
  if (request && request->result() == WebRequest::Result::Success) {
    JsonDocument doc = JsonDocument::parse(request->text());
    JsonValue reply = doc.root();
    if (reply.isObject()) {
      JsonValue status = reply["status"];
      // A delivered reply is not yet an accepted login: the token changes only with status 0, as
      // number or text, and a non-empty token. A refusal keeps the old token, and its body still
      // goes to onSuccess.
      const bool ok = (status.isInt() && status.asInt() == 0) || (status.isString() && status.asString() == "0");
      JsonValue t = reply["data"]["token"];
      if (ok && t.isString() && !t.asString().empty()) {
        token() = std::string(t.asString());
        if (login_.again.onSuccessOnly) {
          againUrl_ = login_.again.url;
          againFields_ = login_.again.fields;
        }
      }
    }
  } else if (login_.retry && login_.attempts < kLoginAttempts && worthRetrying(request)) {
    // Doubles the wait each time: 1 s after attempt 1, 2 s after attempt 2, 4 s after attempt 3,
    // as far as kLoginAttempts allows. loggingIn_ stays true, so calls keep queuing.
    retryIn_ = static_cast<float>(1 << (login_.attempts - 1));
    Logger::Log("login failed (" + (request ? request->error() : std::string()) + "), trying again in " +
                std::to_string(static_cast<int>(retryIn_)) + " s");
    return;
  }
  // login_ is moved out and cleared before the callback runs last, so the callback may start
  // another login without its state being wiped.
  Login done = std::move(login_);
  login_ = Login{};
  endLogin();
  HttpClient(done.url, done.fields, std::move(done.onSuccess), std::move(done.onFailed)).OnRequestFinished(request);
}

void HttpSession::endLogin() {
  loggingIn_ = false;
  retryIn_ = 0;
  std::deque<Call> calls;
  // Swapped out first, so a call queued during the loop lands in a fresh queue.
  calls.swap(waiting_);
  for (Call& c : calls) sendNow(std::move(c));
}

void HttpSession::send(int type, std::string url, FormData fields, SuccessFn onSuccess, FailedFn onFailed) {
  Call call{type, std::move(url), std::move(fields), std::move(onSuccess), std::move(onFailed), false, {}};
  if (loggingIn_) {
    waiting_.push_back(std::move(call));
    return;
  }
  sendNow(std::move(call));
}

void HttpSession::sendNow(Call call) {
  // Remembered so that a 401 can be told apart from one earned with a token replaced since.
  call.sentToken = token();
  setToken(call.fields, call.sentToken);
  const int type = call.type;
  // Copied before `call` moves into the callback, which keeps the original for a resend.
  std::string url = call.url;
  FormData fields = call.fields;
  auto done = [call = std::move(call)](WebRequest* request) mutable {
    if (!HttpSession::HasInstance()) return;
    HttpSession::Instance().onCallFinished(std::move(call), request);
  };
  if (type == HttpInfo::Post) {
    SimpleHttp::HttpPost(std::move(url), std::move(fields), std::move(done));
  } else {
    SimpleHttp::HttpGet(std::move(url), std::move(fields), std::move(done));
  }
}

void HttpSession::onCallFinished(Call call, WebRequest* request) {
  // `resent` limits this to one more try; a second 401 goes to onFailed.
  if (request && request->responseCode() == 401 && !call.resent) {
    call.resent = true;
    if (loggingIn_) {
      waiting_.push_back(std::move(call));
      return;
    }
    if (call.sentToken != token()) {
      // A login came in after this call went out: the new token may do.
      sendNow(std::move(call));
      return;
    }
    if (!againUrl_.empty()) {
      Logger::Log("session expired: logging in again");
      // Queued before the login starts, because the end of that login is what sends it.
      waiting_.push_back(std::move(call));
      login(againUrl_, againFields_, nullptr, nullptr, false);
      return;
    }
  }
  HttpClient(call.url, call.fields, std::move(call.onSuccess), std::move(call.onFailed)).OnRequestFinished(request);
}

void HttpSession::onUpdate(float delta) {
  // retryIn_ is above 0 only between attempts; while a request is out it is 0 and nothing is
  // counted.
  if (!loggingIn_ || retryIn_ <= 0) return;
  retryIn_ -= delta;
  if (retryIn_ <= 0) {
    retryIn_ = 0;
    sendLogin();
  }
}

// Waiting calls are dropped without running their callbacks. With loggingIn_ false, a late login
// reply is ignored.
void HttpSession::Dispose() {
  waiting_.clear();
  loggingIn_ = false;
  login_ = Login{};
}

}  // namespace qy
