#pragma once
// A loopback game server and a fresh engine for the transport and game-server tests; frames
// are run the way the game's loop runs them, with a short pause so the server's threads get
// their turn.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "support/LoopbackServer.h"
#include "support/TempDir.h"

namespace qy::test {

class NetWorld : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // One frame of the game loop (1/30 s of game time).
  void frame();
  // Runs frames until `done` holds; false when it did not within `maxFrames`.
  bool runUntil(const std::function<bool()>& done, int maxFrames = 3000);
  // Runs frames until the transport has nothing in flight or queued.
  bool runUntilIdle(int maxFrames = 3000);
  std::string logged() const;

  TempDir dir;
  LoopbackServer server;
  std::thread::id mainThread = std::this_thread::get_id();
  int frames = 0;
};

}  // namespace qy::test
