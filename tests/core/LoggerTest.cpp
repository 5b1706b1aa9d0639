/*
 * Checks how log lines are formatted, prefixed and carried from other threads to the main one.
 * Output goes to the log capture, which the tests read back as text. Lines written directly appear
 * at once, while lines meant for the main thread wait in a forwarder and are written when the
 * engine runs a frame, so those tests produce lines, run a frame and then look. The forwarder is
 * created on demand, but only from the main thread.
 */
#include "core/Logger.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "core/LoggerHelper.h"
#include "engine/BigInteger.h"
#include "engine/Device.h"
#include "engine/Engine.h"
#include "engine/Log.h"

namespace qy {
namespace {

// Splits the capture at line ends. The line end after the last entry adds no empty element, so the
// size equals the number of lines written.
std::vector<std::string> capturedLines() {
  std::vector<std::string> lines;
  std::istringstream in(log::captured());
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

class LoggerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    log::setCapture(true);
    log::clearCaptured();
  }
  // HasInstance is asked first because Instance() would create a forwarder just to destroy it.
  // Capture is switched off and emptied last, so nothing written during the shutdown stays behind.
  void TearDown() override {
    if (LoggerHelper::HasInstance()) LoggerHelper::Instance().DestroySelf();
    Engine::reset();
    Device::setClockForTests(nullptr);
    log::setCapture(false);
    log::clearCaptured();
  }
};

// A positive width pads on the left and a negative one on the right: "ab" in {0,4} gets two spaces
// in front. Width counts characters and not bytes, so 灵石, six bytes in UTF-8, needs one space to
// fill 3. A placeholder that cannot be filled stays in the text as written.
TEST_F(LoggerTest, CompositeFormat) {
  struct Case {
    const char* format;
    std::vector<std::string> args;
    const char* want;
  };
  const Case cases[] = {
      {"value {0}", {"5"}, "value 5"},
      {"{1} before {0}, {1} again", {"a", "b"}, "b before a, b again"},
      {"{{0}} is literal", {"x"}, "{0} is literal"},
      {"[{0,4}] [{0,-4}]", {"ab"}, "[  ab] [ab  ]"},
      {"[{0,3}]", {"灵石"}, "[ 灵石]"},  // width counts characters
      {"{0:D2} ignores the format", {"7"}, "7 ignores the format"},
      {"{2} has no argument", {"a"}, "{2} has no argument"},
      {"{x} and {} and {0", {"a"}, "{x} and {} and {0"},
      {"stray } brace", {"a"}, "stray } brace"},
  };
  for (const Case& c : cases) EXPECT_EQ(Logger::Format(c.format, c.args), c.want) << c.format;
}

TEST_F(LoggerTest, LogWritesTheTimePrefixAndErrorsGoWithout) {
  // A fixed clock keeps the time from moving on between TimeText and the lines compared with it.
  Device::setClockForTests([] { return int64_t{1797998400}; });
  const std::string time = Logger::TimeText();
  EXPECT_EQ(time.size(), 19u) << time;  // "YYYY-MM-DD HH:MM:SS"

  Logger::Log("placeholder {0}", 5);
  Logger::Log("placeholder {0}");  // no arguments: the text as it stands
  // One argument of each kind: a number beyond 64 bits keeps its digits, and a bool is written as
  // True with a capital letter.
  Logger::LogError("error {0} {1} {2} {3}", BigInteger::pow10(20), true, 2.5, std::string("末"));
  const std::vector<std::string> lines = capturedLines();
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0], time + " -- placeholder 5");
  EXPECT_EQ(lines[1], time + " -- placeholder {0}");
  EXPECT_EQ(lines[2], "error 100000000000000000000 True 2.5 末");
}

TEST_F(LoggerTest, ForwarderWritesTwoThreadsLinesOnTheMainThreadInOrder) {
  // Created here on the main thread before the producers start, since they could not create it
  // themselves.
  LoggerHelper::Instance().Startup();
  constexpr int kPerThread = 200;
  auto produce = [](int who) {
    for (int i = 0; i < kPerThread; ++i) {
      // Alternating the two kinds lets one counter check their order among each other too, not
      // just within each kind.
      if (i % 2 == 0) {
        Logger::LogToMainThread("p{0} {1}", who, i);
      } else {
        Logger::LogErrorToMainThread("p{0} {1}", who, i);
      }
    }
  };
  std::thread a(produce, 1);
  std::thread b(produce, 2);
  a.join();
  b.join();
  EXPECT_TRUE(log::captured().empty());  // nothing is written off the main thread

  Engine::instance().frame(1.f / 30);
  // Next number expected from each producer, indexed by its id, so slot 0 stays unused. Only the
  // order within one producer is checked; how the two interleave is up to the scheduler.
  int next[3] = {0, 0, 0};
  for (const std::string& line : capturedLines()) {
    const bool info = line.find(" -- ") != std::string::npos;
    const std::string msg = info ? line.substr(line.find(" -- ") + 4) : line;
    int who = 0, i = -1;
    ASSERT_EQ(std::sscanf(msg.c_str(), "p%d %d", &who, &i), 2) << line;
    ASSERT_TRUE(who == 1 || who == 2);
    EXPECT_EQ(i, next[who]) << "producer " << who << " out of order";
    EXPECT_EQ(info, i % 2 == 0) << line;  // information lines have the prefix, errors not
    next[who] = i + 1;
  }
  // The lines arrived in sequence, so a final count of 200 for each producer shows that none was
  // lost at the end.
  EXPECT_EQ(next[1], kPerThread);
  EXPECT_EQ(next[2], kPerThread);

  log::clearCaptured();
  Engine::instance().frame(1.f / 30);
  EXPECT_TRUE(log::captured().empty());  // each line once
}

TEST_F(LoggerTest, AMainThreadLineCreatesTheForwarderAndUnknownTypesAreDropped) {
  ASSERT_FALSE(LoggerHelper::HasInstance());
  Logger::LogErrorToMainThread("first {0}", 1);
  EXPECT_TRUE(LoggerHelper::HasInstance());
  // Type 7 is no known kind of line; the frame below writes only the line before it.
  LoggerHelper::LogToMainThread(7, "never written");
  Engine::instance().frame(1.f / 30);
  EXPECT_EQ(log::captured(), "first 1\n");

  // A line from another thread asks for it; the next main-thread line creates it.
  LoggerHelper::Instance().DestroySelf();
  Engine::instance().frame(1.f / 30);
  ASSERT_FALSE(LoggerHelper::HasInstance());
  // Joined at once, so the line is already waiting when the checks below run.
  std::thread([] { Logger::LogToMainThread("from afar"); }).join();
  EXPECT_FALSE(LoggerHelper::HasInstance());
  Logger::LogError("main");
  EXPECT_TRUE(LoggerHelper::HasInstance());
  // Removes the line "main", which was written directly, so that what follows can only come from
  // the forwarder.
  log::clearCaptured();
  Engine::instance().frame(1.f / 30);
  EXPECT_NE(log::captured().find(" -- from afar"), std::string::npos) << log::captured();
}

}  // namespace
}  // namespace qy
