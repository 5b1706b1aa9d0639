/*
 * Exercises WebRequest and the address helpers around it, mostly against a small server on the
 * loopback interface. A request is built, started with send() and then driven by poll(); nothing
 * moves between polls, so the two helpers loop over it with short sleeps. Results, status code,
 * error and text are read after poll() has answered true. The server's own record of what arrived
 * is checked as well, so both ends of a transfer are covered.
 */
#include "engine/Http.h"

#include <gtest/gtest.h>

#include <thread>

#include "support/LoopbackServer.h"

namespace qy {
namespace {

using namespace std::chrono_literals;
using test::LoopbackServer;
using Result = WebRequest::Result;

// Polls the way the frame loop does, with a pause between "frames"; answers the number of
// polls that found the request still running.
int runToEnd(WebRequest& request) {
  request.send();
  int pending = 0;
  // The budget is at least 20 seconds of sleeping, longer than the 10 second timeout that is the
  // largest used here, so a request normally ends by its own rules first. The poll that answers
  // true is not counted.
  for (int i = 0; i < 20000 && !request.poll(); ++i) {
    ++pending;
    std::this_thread::sleep_for(1ms);
  }
  return pending;
}

// Polls until the server has seen `n` requests (the transfer only moves when polled).
bool pollUntilArrived(WebRequest& request, const LoopbackServer& server, size_t n) {
  // The poll's answer is ignored; what ends the loop early is the server's count. After about five
  // seconds the helper gives up with false, so a test fails instead of hanging.
  for (int i = 0; i < 5000; ++i) {
    request.poll();
    if (server.requestCount() >= n) return true;
    std::this_thread::sleep_for(1ms);
  }
  return false;
}

TEST(Http, UrlEncodingKeepsOnlyTheUnreservedCharacters) {
  // Escapes work on UTF-8 bytes with uppercase hex: the one Chinese character is three bytes and
  // becomes three escapes. A space becomes %20, not a plus sign.
  const std::pair<std::string, std::string> cases[] = {
      {"abcXYZ019-._~", "abcXYZ019-._~"},
      {"a b", "a%20b"},
      {"a+b/c=d&e?f", "a%2Bb%2Fc%3Dd%26e%3Ff"},
      {"炼", "%E7%82%BC"},
      {"", ""},
  };
  for (const auto& [plain, encoded] : cases) EXPECT_EQ(urlEncode(plain), encoded);
  // Fields keep the order given, so b stays before a, and keys are escaped like values: "k=" turns
  // into "k%3D".
  EXPECT_EQ(formEncode({{"b", "2"}, {"a", "x y"}, {"k=", "&"}}), "b=2&a=x%20y&k%3D=%26");
  EXPECT_EQ(formEncode({}), "");
}

TEST(Http, LoggedAddressesLeaveTheQueryOut) {
  struct Case {
    const char* url;
    const char* logged;
  } cases[] = {
      {"http://127.0.0.1:8765/gameapi/login/?account=dev-1&passwd=abc", "http://127.0.0.1:8765/gameapi/login/"},
      {"http://host/path", "http://host/path"},
      {"http://host/path#frag?x=1", "http://host/path"},
      {"", ""},
  };
  // The cut falls at the first '?' or '#', so a question mark inside a fragment does not bring the
  // fragment back.
  for (const Case& c : cases) EXPECT_EQ(addressWithoutQuery(c.url), c.logged) << c.url;
}

TEST(Http, GetAndPostReachTheServerAsSent) {
  LoopbackServer server;
  WebRequest get(WebRequest::Method::Get, server.url("echo?a=1&b=%E7%82%BC&"), "", 5s);
  runToEnd(get);
  EXPECT_EQ(get.result(), Result::Success);
  EXPECT_EQ(get.responseCode(), 200);
  EXPECT_EQ(get.error(), "");
  // The echoed line still has the escapes and the trailing '&', so the address went out without
  // being rewritten.
  EXPECT_EQ(get.text(), "GET /echo?a=1&b=%E7%82%BC&\n");

  WebRequest post(WebRequest::Method::Post, server.url("form"), "token=abc&app_version=5", 5s);
  runToEnd(post);
  EXPECT_EQ(post.result(), Result::Success);
  EXPECT_EQ(post.text(), "POST /form\ntoken=abc&app_version=5");

  // A POST with no body must still go out as a POST; the server's record is checked for that
  // below.
  WebRequest emptyPost(WebRequest::Method::Post, server.url("form"), "", 5s);
  runToEnd(emptyPost);
  EXPECT_EQ(emptyPost.result(), Result::Success);

  auto seen = server.requests();
  // Fatal on a mismatch, because the lines below index the three entries in order of arrival.
  ASSERT_EQ(seen.size(), 3u);
  // The server splits and decodes the query, and the empty piece after the last '&' yields no
  // field.
  EXPECT_EQ(seen[0].fields, (std::vector<std::pair<std::string, std::string>>{{"a", "1"}, {"b", "炼"}}));
  EXPECT_EQ(seen[1].contentType, "application/x-www-form-urlencoded");
  EXPECT_EQ(seen[1].fieldNames(), (std::vector<std::string>{"token", "app_version"}));
  EXPECT_EQ(seen[2].method, "POST");
  EXPECT_EQ(seen[2].body, "");
}

TEST(Http, ErrorStatusIsAProtocolErrorWithTheStatusLine) {
  LoopbackServer server;
  server.reply("missing", 404, "no such call");
  server.reply("broken", 500, "");
  WebRequest missing(WebRequest::Method::Get, server.url("missing"), "", 5s);
  runToEnd(missing);
  // The exchange itself worked, so status code and body stay readable next to the error.
  EXPECT_EQ(missing.result(), Result::ProtocolError);
  EXPECT_EQ(missing.responseCode(), 404);
  EXPECT_EQ(missing.error(), "HTTP/1.1 404 Not Found");
  EXPECT_EQ(missing.text(), "no such call");

  WebRequest broken(WebRequest::Method::Post, server.url("broken"), "a=1", 5s);
  runToEnd(broken);
  EXPECT_EQ(broken.result(), Result::ProtocolError);
  EXPECT_EQ(broken.error(), "HTTP/1.1 500 Internal Server Error");
}

TEST(Http, RefusedAndForbiddenAddressesAreConnectionErrors) {
  test::RefusingPort refusing;
  // One address with nobody accepting, one with a scheme other than HTTP, one malformed and one
  // empty. None yields an HTTP reply, hence the response code 0 below.
  const std::string urls[] = {refusing.baseUrl() + "api", "file:///etc/hostname", "not a url", ""};
  for (const auto& url : urls) {
    SCOPED_TRACE(url);
    WebRequest request(WebRequest::Method::Get, url, "", 5s);
    runToEnd(request);
    EXPECT_EQ(request.result(), Result::ConnectionError);
    EXPECT_FALSE(request.error().empty());
    EXPECT_EQ(request.responseCode(), 0);
  }
}

TEST(Http, AServerThatNeverAnswersTimesOutWhilePollsReturn) {
  LoopbackServer server;
  server.hang("never");
  WebRequest request(WebRequest::Method::Get, server.url("never"), "", 300ms);
  const int pending = runToEnd(request);
  EXPECT_EQ(request.result(), Result::ConnectionError);
  // The first letter is left out so that both "Timed out" and "timed out" match.
  EXPECT_NE(request.error().find("imed out"), std::string::npos) << request.error();
  // The request was polled again and again while it waited: no poll held on to it.
  EXPECT_GT(pending, 10);
  // One arrival means the timed-out request was not sent a second time.
  EXPECT_EQ(server.requestCount(), 1u);
}

TEST(Http, AbortEndsATransferInFlight) {
  LoopbackServer server;
  server.hang("never");
  WebRequest request(WebRequest::Method::Get, server.url("never"), "", 10s);
  request.send();
  // Waiting for the arrival makes sure that the abort hits a transfer the server already holds,
  // not one still connecting.
  ASSERT_TRUE(pollUntilArrived(request, server, 1));
  EXPECT_FALSE(request.poll());
  request.abort();
  // The first poll after abort() already reports the end; no further waiting is needed.
  EXPECT_TRUE(request.poll());
  EXPECT_EQ(request.result(), Result::ConnectionError);
  EXPECT_EQ(request.error(), "Request aborted");
}

TEST(Http, AnOversizedReplyIsRefused) {
  LoopbackServer server;
  // One byte above the limit is the smallest body that must be refused, even though its status is
  // 200.
  server.reply("huge", 200, std::string(WebRequest::kMaxReplyBytes + 1, 'x'));
  WebRequest request(WebRequest::Method::Get, server.url("huge"), "", 10s);
  runToEnd(request);
  EXPECT_EQ(request.result(), Result::ConnectionError);
  EXPECT_NE(request.error().find("larger than"), std::string::npos) << request.error();
}

// A request destroyed in flight leaves nothing behind that later requests trip over.
TEST(Http, DestroyingARequestInFlightIsSafe) {
  LoopbackServer server;
  server.hang("never");
  {
    WebRequest gone(WebRequest::Method::Get, server.url("never"), "", 10s);
    gone.send();
    // The request goes out of scope right after this, while the server still holds its reply back.
    ASSERT_TRUE(pollUntilArrived(gone, server, 1));
  }
  WebRequest next(WebRequest::Method::Get, server.url("echo"), "", 5s);
  runToEnd(next);
  EXPECT_EQ(next.result(), Result::Success);
}

}  // namespace
}  // namespace qy
