#pragma once
// Text to double as std::from_chars reads it: no leading space or '+', no hexadecimal, the
// "C" locale's point, exactly rounded. The browser build's standard library (libc++ 13) has
// from_chars for whole numbers only; there the C library's strtod, which rounds exactly as
// well, reads it (fromCharsByStrtod, built everywhere so that it is tested against
// std::from_chars).
#include <cctype>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <string>
#include <version>

namespace qy {

inline std::from_chars_result fromCharsByStrtod(const char* first, const char* last, double& out) {
  // strtod would also skip leading space, take a leading '+' and read hexadecimal ("0x10" is
  // 0 followed by "x10" for from_chars): the text ends before any x.
  std::string text(first, last);
  if (const size_t x = text.find_first_of("xX"); x != std::string::npos) text.resize(x);
  const size_t digits = !text.empty() && text[0] == '-' ? 1 : 0;
  const bool plain = text.size() > digits && text[digits] != '+' && text[digits] != '-' &&
                     !std::isspace(static_cast<unsigned char>(text[digits]));
  if (!plain) return {first, std::errc::invalid_argument};
  char* end = nullptr;
  errno = 0;
  const double v = std::strtod(text.c_str(), &end);
  if (end == text.c_str()) return {first, std::errc::invalid_argument};
  const char* stop = first + (end - text.c_str());
  // strtod also says ERANGE for a result below the normal range that it still holds.
  if (errno == ERANGE && (v == 0.0 || std::isinf(v))) return {stop, std::errc::result_out_of_range};
  out = v;
  return {stop, std::errc()};
}

inline std::from_chars_result fromChars(const char* first, const char* last, double& out) {
#if defined(__cpp_lib_to_chars)
  return std::from_chars(first, last, out);
#else
  return fromCharsByStrtod(first, last, out);
#endif
}

}  // namespace qy
