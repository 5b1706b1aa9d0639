// The clipboard: the system's (SDL's) while the game window is open, a text held in the
// process without one, so headless scripts and tests use the same calls.
#include <gtest/gtest.h>

#include <cstdlib>

#include "WindowHost.h"
#include "engine/Clipboard.h"

namespace qy {
namespace {

TEST(ClipboardTest, WithoutAWindowTheProcessHoldsTheTextAndTheWindowUsesTheSystemClipboard) {
  setenv("SDL_VIDEODRIVER", "offscreen", 1);
  const std::string held = "  第一行\n第二行 +/=  ";
  ASSERT_TRUE(Clipboard::setText(held));
  EXPECT_EQ(Clipboard::text(), held);
  ASSERT_TRUE(Clipboard::setText(""));
  EXPECT_EQ(Clipboard::text(), "");
  ASSERT_TRUE(Clipboard::setText(held));

  {
    WindowHost window;
    ASSERT_TRUE(window.open({}));
    // The system clipboard, not the text held while no window was open.
    EXPECT_NE(Clipboard::text(), held);
    ASSERT_TRUE(Clipboard::setText("窗口里复制的存档"));
    EXPECT_EQ(Clipboard::text(), "窗口里复制的存档");
    window.close();
  }
  // Headless again: the held text is still what it was.
  EXPECT_EQ(Clipboard::text(), held);
}

}  // namespace
}  // namespace qy
