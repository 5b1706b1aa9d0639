/*
 * Issues HttpClient calls against the fixture's test server and checks what arrives there, which
 * callback runs and what is logged. Issuing a call only hands it to the queue of SimpleHttp. A
 * test must then run frames, through runUntil or runUntilIdle, before it looks at results.
 * Requests go out one at a time, so the order of arrival at the server is the order of issue, and
 * the tests match recorded requests to calls by index. Callbacks write into locals of the test by
 * reference, so those locals have to live until the calls have finished.
 */
#include "net/HttpClient.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>

#include "NetWorld.h"
#include "net/SimpleHttp.h"

namespace qy::test {
namespace {

using namespace std::chrono_literals;

// Collects what the callbacks of one call did. Counters instead of flags let a test notice a call
// that completes twice or reports both success and failure. The text holds the last body or error
// received.
struct Outcome {
  int successes = 0;
  int failures = 0;
  std::string text;
  // Starts true and can only be cleared, so one callback on a wrong thread stays visible even if
  // later ones run on the right one.
  bool onMainThread = true;
};

// An HttpClient whose callbacks fill `out`.
HttpClient client(const std::string& url, std::optional<FormData> fields, Outcome& out,
                  std::chrono::milliseconds timeOut = kHttpTimeOut, bool withFailed = true) {
  // The thread that builds the client counts as the main thread. Its id is captured by value
  // because this function has returned long before a callback runs, while `out` is captured by
  // reference and belongs to the caller.
  const auto main = std::this_thread::get_id();
  HttpClient::FailedFn failed;
  // When this is skipped the function object stays empty, which is how a test reaches the path
  // where HttpClient logs the failure itself.
  if (withFailed) {
    failed = [&out, main](const std::string& error) {
      ++out.failures;
      out.text = error;
      out.onMainThread = out.onMainThread && std::this_thread::get_id() == main;
    };
  }
  return HttpClient(
      url, std::move(fields),
      [&out, main](const std::string& body) {
        ++out.successes;
        out.text = body;
        out.onMainThread = out.onMainThread && std::this_thread::get_id() == main;
      },
      std::move(failed), timeOut);
}

using HttpClientTest = NetWorld;

TEST_F(HttpClientTest, GetSendsTheFieldsAsAQueryEndingInAmpersand) {
  struct Case {
    std::string url;
    std::optional<FormData> fields;
    std::string target;
  };
  // A question mark is added only when the address has none, and an ampersand goes in front only
  // when a query is already there: "echo?x=9" with a=1 becomes "/echo?x=9&a=1&". Each field ends
  // in an ampersand, including the last. Without fields the address is left untouched. The last
  // case covers characters that need percent encoding.
  const Case cases[] = {
      {"echo", FormData{{"a", "1"}, {"b", "2"}}, "/echo?a=1&b=2&"},
      {"echo?", FormData{{"a", "1"}}, "/echo?a=1&"},
      {"echo?x=9", FormData{{"a", "1"}}, "/echo?x=9&a=1&"},
      {"echo", std::nullopt, "/echo"},
      {"echo", FormData{{"passwd", "k+/z=="}, {"name", "炼 气"}}, "/echo?passwd=k%2B%2Fz%3D%3D&name=%E7%82%BC%20%E6%B0%94&"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.url);
    Outcome out;
    client(server.url(c.url), c.fields, out).Get();
    ASSERT_TRUE(runUntil([&] { return out.successes + out.failures > 0; }));
    EXPECT_EQ(out.successes, 1);
    EXPECT_EQ(out.text, "GET " + c.target + "\n");
  }
  auto seen = server.requests();
  ASSERT_EQ(seen.size(), std::size(cases));
  // The server decodes the query again, so these two lines show that the encoding loses nothing,
  // including plus signs, equals signs and a space.
  EXPECT_EQ(seen.back().field("passwd"), "k+/z==");
  EXPECT_EQ(seen.back().field("name"), "炼 气");
  // Every GET is logged with its full address, secrets masked.
  EXPECT_NE(logged().find("http get url:" + server.url("echo?a=1&b=2&")), std::string::npos);
  // The value must be missing from the log in its encoded form as well, so the next check searches
  // for the start of that form.
  EXPECT_NE(logged().find("passwd=hidden&"), std::string::npos);
  EXPECT_EQ(logged().find("k%2B"), std::string::npos);
}

TEST_F(HttpClientTest, PostSendsAFormBodyAndIsNotLogged) {
  Outcome withFields, without;
  client(server.url("form"), FormData{{"token", "dev 1"}, {"app_version", "5"}}, withFields).Post();
  client(server.url("form"), std::nullopt, without).Post();
  ASSERT_TRUE(runUntilIdle());
  // Unlike a GET query, a form body has ampersands only between fields and none at the end. A
  // space is sent as %20, not as a plus sign.
  EXPECT_EQ(withFields.text, "POST /form\ntoken=dev%201&app_version=5");
  EXPECT_EQ(without.text, "POST /form\n");
  auto seen = server.requests();
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[0].contentType, "application/x-www-form-urlencoded");
  EXPECT_EQ(seen[0].field("token"), "dev 1");
  EXPECT_EQ(logged().find("http get url:"), std::string::npos);
}

// Three calls issued in one frame go out one after another, each only once the previous one
// has completed, and their callbacks run in that order.
TEST_F(HttpClientTest, CallsOfOneFrameRunOneAtATimeInOrder) {
  // Atomic because the handler reads it while the test thread, which is busy running frames, sets
  // it.
  std::atomic<bool> open{false};
  server.handle("gate", [&](const RecordedRequest&, Reply& r) {
    // The wait is bounded at 5000 sleeps of at least 1 ms, so the handler returns eventually even
    // if the gate is never opened.
    for (int i = 0; i < 5000 && !open; ++i) std::this_thread::sleep_for(1ms);
    r.body = "gate";
  });
  std::vector<std::string> order;
  auto record = [&order](std::string name) {
    // Keeps only the first line of the reply, since the echo of a POST continues with its body.
    // "POST /second" followed by n=2 is recorded as "second:POST /second".
    return [&order, name](const std::string& body) { order.push_back(name + ":" + body.substr(0, body.find('\n'))); };
  };
  HttpClient(server.url("gate"), FormData{{"n", "1"}}, record("first"), nullptr).Get();
  HttpClient(server.url("second"), FormData{{"n", "2"}}, record("second"), nullptr).Post();
  HttpClient(server.url("third"), FormData{{"n", "3"}}, record("third"), nullptr).Get();
  EXPECT_TRUE(SimpleHttp::Instance().busy());
  // The call in flight is not counted as queued, so three issued calls leave two.
  EXPECT_EQ(SimpleHttp::Instance().queued(), 2u);

  // While the first waits on the server, nothing else is sent: once it has arrived, thirty
  // more frames send nothing behind it.
  ASSERT_TRUE(runUntil([&] { return server.requestCount() >= 1; }));
  for (int i = 0; i < 30; ++i) frame();
  EXPECT_EQ(server.requestCount(), 1u);
  EXPECT_TRUE(order.empty());

  open = true;
  ASSERT_TRUE(runUntilIdle());
  EXPECT_EQ(order, (std::vector<std::string>{"first:gate", "second:POST /second", "third:GET /third?n=3&"}));
  auto seen = server.requests();
  ASSERT_EQ(seen.size(), 3u);
  EXPECT_EQ(seen[0].path, "/gate");
  EXPECT_EQ(seen[1].path, "/second");
  EXPECT_EQ(seen[2].path, "/third");
}

// The second call is issued while the first is still completing, so it has to wait in the queue
// and start afterwards, neither running at once nor getting lost.
TEST_F(HttpClientTest, ACallIssuedFromACallbackQueuesBehindAndRuns) {
  std::vector<std::string> order;
  HttpClient(
      server.url("one"), std::nullopt,
      [&](const std::string&) {
        order.push_back("one");
        HttpClient(server.url("two"), std::nullopt, [&](const std::string&) { order.push_back("two"); }, nullptr).Get();
        EXPECT_TRUE(SimpleHttp::Instance().busy());  // the finishing call is still the one in flight
      },
      nullptr)
      .Get();
  ASSERT_TRUE(runUntil([&] { return order.size() == 2; }));
  EXPECT_EQ(order, (std::vector<std::string>{"one", "two"}));
}

TEST_F(HttpClientTest, AServerThatNeverAnswersFailsAfterTheTimeOutWhileFramesRun) {
  server.hang("never");
  Outcome hung, behind;
  // Only the hanging call gets the short limit of 300 ms. The one behind it keeps the default, so
  // its success cannot be blamed on a tight time-out.
  client(server.url("never"), std::nullopt, hung, 300ms).Get();
  client(server.url("after"), std::nullopt, behind).Get();
  const int before = frames;
  ASSERT_TRUE(runUntil([&] { return hung.failures > 0; }));
  EXPECT_EQ(hung.successes, 0);
  // The first letter is left out so that both "Timed out" and "timed out" match.
  EXPECT_NE(hung.text.find("imed out"), std::string::npos) << hung.text;
  // The game kept running frames while the call waited.
  EXPECT_GT(frames - before, 10);
  // The queue goes on after the failure.
  ASSERT_TRUE(runUntilIdle());
  EXPECT_EQ(behind.successes, 1);
  EXPECT_EQ(behind.text, "GET /after\n");
}

TEST_F(HttpClientTest, RefusedConnectionsAndErrorStatusesReachOnFailed) {
  RefusingPort refusing;
  server.reply("broken", 500, "trace");
  server.reply("missing", 404, "");
  Outcome refused, broken, missing;
  client(refusing.baseUrl() + "api", FormData{{"a", "1"}}, refused).Get();
  client(server.url("broken"), std::nullopt, broken).Post();
  client(server.url("missing"), std::nullopt, missing).Get();
  // Nothing completes inside the call that issued it, even a request that fails at once.
  EXPECT_EQ(refused.failures, 0);
  ASSERT_TRUE(runUntilIdle());

  EXPECT_EQ(refused.failures, 1);
  EXPECT_FALSE(refused.text.empty());
  EXPECT_EQ(broken.failures, 1);
  // For an error status the callback receives the status line. The body "trace" that the server
  // sent with it is not passed on.
  EXPECT_EQ(broken.text, "HTTP/1.1 500 Internal Server Error");
  EXPECT_EQ(missing.failures, 1);
  EXPECT_EQ(missing.text, "HTTP/1.1 404 Not Found");
  for (const Outcome* o : {&refused, &broken, &missing}) {
    EXPECT_EQ(o->successes, 0);
    EXPECT_TRUE(o->onMainThread);
  }
}

TEST_F(HttpClientTest, AFailureWithoutOnFailedIsLogged) {
  server.reply("missing", 404, "");
  Outcome out;
  client(server.url("missing"), std::nullopt, out, kHttpTimeOut, /*withFailed=*/false).Get();
  ASSERT_TRUE(runUntilIdle());
  EXPECT_EQ(out.successes, 0);
  EXPECT_NE(logged().find("HttpClient _onFailed HTTP/1.1 404 Not Found"), std::string::npos) << logged();
}

TEST_F(HttpClientTest, ACallbackThatThrowsIsLoggedAndTheQueueGoesOn) {
  Outcome next;
  // The exception is thrown inside the success callback, after the request itself went well. It
  // must not escape into the frame loop or keep the next call from starting.
  HttpClient(
      server.url("one"), std::nullopt, [](const std::string&) { throw std::runtime_error("reply has no code"); },
      nullptr)
      .Get();
  client(server.url("two"), std::nullopt, next).Get();
  ASSERT_TRUE(runUntilIdle());
  EXPECT_EQ(next.successes, 1);
  const std::string log = logged();
  const std::string line = "http complete callback got exception reply has no code\n";
  // The message of the exception is appended to a fixed text, and the trailing newline is part of
  // what is searched for.
  const size_t first = log.find(line);
  ASSERT_NE(first, std::string::npos) << log;
  // Written twice: as an error and as an ordinary line.
  EXPECT_NE(log.find(line, first + line.size()), std::string::npos) << log;
}

TEST_F(HttpClientTest, NoRequestObjectIsAFailureWithTheEmptyText) {
  Outcome out;
  // Calls the completion handler directly with no request, so nothing is sent and no frames are
  // needed: the failure arrives before the call returns.
  client("unused", std::nullopt, out).OnRequestFinished(nullptr);
  EXPECT_EQ(out.failures, 1);
  EXPECT_EQ(out.text, "");
}

}  // namespace
}  // namespace qy::test
