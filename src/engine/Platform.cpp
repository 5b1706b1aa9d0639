// The native frame loop: frames one after the other on this thread (each keeps to its own
// rate), and files are lasting once written.
#include "engine/Platform.h"

namespace qy::platform {

void runFrameLoop(std::function<bool()> frame, int) {
  while (frame()) {
  }
}

void persistFiles() {}

void onPageScript(std::function<void(const std::string&)>) {}

void answerPageScript(const std::string&, const std::string&, int) {}

void shareClipboard(const std::string&) {}

bool openInNewTab(const std::string&) { return false; }

void onSuspend(std::function<void(bool)>) {}

}  // namespace qy::platform
