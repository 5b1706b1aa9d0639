// The native frame loop: frames one after the other on this thread (each keeps to its own
// rate), and files are lasting once written.
#include "engine/Platform.h"

namespace qy::platform {

void runFrameLoop(std::function<bool()> frame, int) {
  while (frame()) {
  }
}

void persistFiles() {}

}  // namespace qy::platform
