#pragma once
// The platform clipboard for texts. With the window's video subsystem up it is the system
// clipboard (through SDL); without one (headless runs, tests) it is a text held in the process,
// so scripts and tests reach it through the same calls.
#include <string>
#include <string_view>

namespace qy {

struct Clipboard {
  // False (logged) when the system clipboard refused the text.
  static bool setText(std::string_view text);
  // The clipboard's text; empty when it holds none or no text.
  static std::string text();
};

}  // namespace qy
