#pragma once
// The log forwarder: other threads hand finished log lines to it, and the main thread writes
// them on its next frame. Producers only append under the lock; the main thread swaps the two
// lists under the lock and writes outside it, so a producer never waits for the writing.
//
// The lists are shared by the whole process rather than by the component, so a producer on
// another thread never has to create a scene object: a line handed over on the main thread
// creates the forwarder at once, one handed over elsewhere asks for it, and the next log line
// of the main thread creates it (or the game creates it at start-up with Instance()).
#include <string>
#include <vector>

#include "core/Singleton.h"

namespace qy {

struct log_info {
  int type = 0;  // 0 information, 1 error
  std::string msg;
};

class LoggerHelper : public MonoSingleton<LoggerHelper> {
 public:
  // Any thread.
  static void LogToMainThread(int type, std::string msg);
  // Main thread: creates the forwarder when a line from another thread asked for it.
  static void CreateIfAsked();

  // Writes every line handed over so far: type 1 as an error, 0 as information, others not.
  void Flush();

  void Init() override;
  void Dispose() override;
  void onUpdate(float delta) override { Flush(); }
};

}  // namespace qy
