#pragma once
// Text to double as std::from_chars reads it (no leading space or '+', no hexadecimal, the
// "C" locale's point). The browser build's standard library (libc++ 13) has from_chars for
// whole numbers only; there the C library's strtod, which rounds exactly as well, reads it.
#include <charconv>
#include <version>

#if !defined(__cpp_lib_to_chars)
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <string>
#endif

namespace qy {

inline std::from_chars_result fromChars(const char* first, const char* last, double& out) {
#if defined(__cpp_lib_to_chars)
  return std::from_chars(first, last, out);
#else
  const std::string text(first, last);
  // strtod would also skip leading space, take a leading '+' and read hexadecimal.
  const size_t digits = !text.empty() && text[0] == '-' ? 1 : 0;
  const bool plain = text.size() > digits && text.find_first_of("xX") == std::string::npos &&
                     text[digits] != '+' && text[digits] != '-' &&
                     !std::isspace(static_cast<unsigned char>(text[digits]));
  char* end = nullptr;
  errno = 0;
  const double v = plain ? std::strtod(text.c_str(), &end) : 0.0;
  if (!plain || end == text.c_str()) return {first, std::errc::invalid_argument};
  const char* stop = first + (end - text.c_str());
  // strtod also says ERANGE for a result below the normal range that it still holds.
  if (errno == ERANGE && (v == 0.0 || std::isinf(v))) return {stop, std::errc::result_out_of_range};
  out = v;
  return {stop, std::errc()};
#endif
}

}  // namespace qy
