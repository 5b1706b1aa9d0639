#pragma once
// The game's diagnostic output. Messages use the composite format: "{0}" is replaced by the
// text of the first argument, "{1}" by the second, and so on ("{{" and "}}" write a brace).
// A message without arguments is written unchanged, braces and all.
//
//   Logger::Log("onGetServerTimeSuccess {0}", reply);   // "2026-12-23 04:40:01 -- onGet..."
//   Logger::LogError("load save: {0} cannot be read", key);
//
// Log and LogError are for the main thread. Other threads use LogToMainThread /
// LogErrorToMainThread, which hand the line to the forwarder LoggerHelper; it writes them on
// the main thread's next frame.
#include <charconv>
#include <concepts>
#include <sstream>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace qy {

namespace logdetail {

template <class T>
std::string argText(const T& v) {
  using D = std::decay_t<T>;
  if constexpr (std::is_same_v<D, bool>) {
    return v ? "True" : "False";
  } else if constexpr (std::is_convertible_v<const T&, std::string_view>) {
    return std::string(std::string_view(v));
  } else if constexpr (std::is_same_v<D, char>) {
    return std::string(1, v);
  } else if constexpr (std::is_enum_v<D>) {
    return argText(static_cast<std::underlying_type_t<D>>(v));
  } else if constexpr (std::is_arithmetic_v<D>) {
    char buf[64];
    auto r = std::to_chars(buf, buf + sizeof buf, v);  // shortest form for floating point
    return std::string(buf, r.ptr);
  } else {
    std::ostringstream os;
    os << v;
    return os.str();
  }
}

}  // namespace logdetail

class Logger {
 public:
  // Replaces each "{N}" (also "{N,width}", "{N:format}" with the width applied and the format
  // ignored) by args[N]. A placeholder that names no argument, or a stray brace, is copied as
  // it stands rather than failing the whole line.
  static std::string Format(std::string_view s, const std::vector<std::string>& args);

  template <class... Args>
  static void Log(std::string_view s, const Args&... args) {
    writeInfo(compose(s, args...));
  }
  template <class... Args>
  static void LogError(std::string_view s, const Args&... args) {
    writeError(compose(s, args...));
  }
  template <class... Args>
  static void LogToMainThread(std::string_view s, const Args&... args) {
    forward(0, compose(s, args...));
  }
  template <class... Args>
  static void LogErrorToMainThread(std::string_view s, const Args&... args) {
    forward(1, compose(s, args...));
  }

  // The local date and time now, as written before each information line.
  static std::string TimeText();

 private:
  template <class... Args>
  static std::string compose(std::string_view s, const Args&... args) {
    if constexpr (sizeof...(Args) == 0) {
      return std::string(s);
    } else {
      return Format(s, std::vector<std::string>{logdetail::argText(args)...});
    }
  }
  static void writeInfo(const std::string& message);
  static void writeError(const std::string& message);
  static void forward(int type, std::string message);
};

}  // namespace qy
