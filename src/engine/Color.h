#pragma once
// An RGBA colour of four bytes, and the HTML colour texts the templates and the game's rich
// text use: "#RRGGBB", "#RRGGBBAA" (also the short "#RGB" / "#RGBA") and the common colour
// names ("red", "white", ...).
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace qy {

struct Color {
  uint8_t r = 255;
  uint8_t g = 255;
  uint8_t b = 255;
  uint8_t a = 255;

  // nullopt when the text is no colour.
  static std::optional<Color> parseHtml(std::string_view text);
  // Eight uppercase hexadecimal digits RRGGBBAA, without "#".
  std::string toHex() const;

  friend bool operator==(const Color&, const Color&) = default;
};

}  // namespace qy
