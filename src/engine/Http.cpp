/*
 * Text helpers for web addresses and form bodies: formEncode builds its pairs through urlEncode,
 * and addressWithoutQuery cuts an address down for logging.
 */
#include "engine/Http.h"

namespace qy {

std::string urlEncode(std::string_view text) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(text.size());
  // Unsigned, so bytes from 0x80 up still give table indexes 0 to 15 below: 0xE4 yields 14 and 4,
  // written %E4.
  for (unsigned char c : text) {
    const bool keep = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
                      c == '.' || c == '_' || c == '~';
    if (keep) {
      out.push_back(static_cast<char>(c));
    } else {
      out.push_back('%');
      out.push_back(kHex[c >> 4]);
      out.push_back(kHex[c & 15]);
    }
  }
  return out;
}

std::string addressWithoutQuery(std::string_view url) {
  // With neither mark present the cut is npos, and substr then keeps the whole address.
  const size_t cut = url.find_first_of("?#");
  return std::string(url.substr(0, cut));
}

std::string formEncode(const std::vector<std::pair<std::string, std::string>>& fields) {
  std::string out;
  for (const auto& [key, value] : fields) {
    if (!out.empty()) out.push_back('&');
    out += urlEncode(key);
    out.push_back('=');
    out += urlEncode(value);
  }
  return out;
}

}  // namespace qy
