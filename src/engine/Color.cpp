/*
 * Converts colour text to four channel bytes and back to hexadecimal. Text starting with "#" is
 * decoded from its digits; other text is looked up in a constant name table, whose packed values
 * are split into the same four bytes. Text matching neither form gives nullopt.
 */
#include "engine/Color.h"

#include <array>
#include <cctype>

namespace qy {

namespace {

struct Named {
  std::string_view name;
  // Packed with red in the top byte and alpha in the lowest, the order fromRgba shifts out.
  uint32_t rgba;
};

// The colour names of rich text and templates (lowercase; matched without regard to case).
constexpr std::array<Named, 23> kNames{{
    {"red", 0xFF0000FF},     {"cyan", 0x00FFFFFF},      {"blue", 0x0000FFFF},    {"darkblue", 0x0000A0FF},
    {"lightblue", 0xADD8E6FF}, {"purple", 0x800080FF},  {"yellow", 0xFFFF00FF},  {"lime", 0x00FF00FF},
    {"fuchsia", 0xFF00FFFF}, {"white", 0xFFFFFFFF},     {"silver", 0xC0C0C0FF},  {"grey", 0x808080FF},
    {"gray", 0x808080FF},    {"black", 0x000000FF},     {"orange", 0xFFA500FF},  {"brown", 0xA52A2AFF},
    {"maroon", 0x800000FF},  {"green", 0x008000FF},     {"olive", 0x808000FF},   {"navy", 0x000080FF},
    {"teal", 0x008080FF},    {"aqua", 0x00FFFFFF},      {"magenta", 0xFF00FFFF},
}};

int hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

Color fromRgba(uint32_t v) {
  return Color{static_cast<uint8_t>(v >> 24), static_cast<uint8_t>(v >> 16), static_cast<uint8_t>(v >> 8),
               static_cast<uint8_t>(v)};
}

}  // namespace

std::optional<Color> Color::parseHtml(std::string_view text) {
  if (text.empty()) return std::nullopt;
  if (text[0] == '#') {
    std::string_view hex = text.substr(1);
    // Alpha stays 255 when the text has only three or six digits.
    uint8_t bytes[4] = {255, 255, 255, 255};
    // Checking every digit first keeps hexDigit's -1 out of the arithmetic below; a bare "#"
    // passes here and fails on length.
    for (char c : hex)
      if (hexDigit(c) < 0) return std::nullopt;
    if (hex.size() == 6 || hex.size() == 8) {
      for (std::size_t i = 0; i < hex.size() / 2; ++i)
        bytes[i] = static_cast<uint8_t>(hexDigit(hex[2 * i]) * 16 + hexDigit(hex[2 * i + 1]));
    } else if (hex.size() == 3 || hex.size() == 4) {
      // Times 17 doubles the digit: "8" gives 136, the same as "88".
      for (std::size_t i = 0; i < hex.size(); ++i) bytes[i] = static_cast<uint8_t>(hexDigit(hex[i]) * 17);
    } else {
      return std::nullopt;
    }
    return Color{bytes[0], bytes[1], bytes[2], bytes[3]};
  }
  for (const Named& n : kNames) {
    if (n.name.size() != text.size()) continue;
    bool same = true;
    // Only the input is lowercased, so table names must be lowercase. The cast matters because
    // tolower is undefined for negative char values.
    for (std::size_t i = 0; i < text.size() && same; ++i)
      same = std::tolower(static_cast<unsigned char>(text[i])) == n.name[i];
    if (same) return fromRgba(n.rgba);
  }
  return std::nullopt;
}

std::string Color::toHex() const {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  std::string s(8, '0');
  const uint8_t parts[4] = {r, g, b, a};
  for (int i = 0; i < 4; ++i) {
    // High four bits first: 165 gives "A5".
    s[2 * i] = kDigits[parts[i] >> 4];
    s[2 * i + 1] = kDigits[parts[i] & 15];
  }
  return s;
}

}  // namespace qy
