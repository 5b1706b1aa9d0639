#pragma once
// Facts about the device and the few things the game asks of it.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace qy {

class Device {
 public:
  // The data folder holds the save, settings, logs and the device id.
  static void setDataDir(std::string dir);
  static const std::string& dataDir();
  // The default data folder: $XDG_DATA_HOME/qingyun, else ~/.local/share/qingyun.
  static std::string defaultDataDir();

  // A random id created on first use and kept in DATA_DIR/device_id.
  static std::string uniqueId();
  // The application's version text.
  static std::string appVersion() { return "5"; }
  // Seconds since 1970 (UTC) now; tests may shift the clock.
  static std::int64_t nowUtc();
  // Offset of local time from UTC now, in seconds (east positive).
  static std::int64_t utcOffsetSeconds();
  // `utcSeconds` in the device's local time, written by strftime's `format`; empty when the
  // time cannot be converted.
  static std::string localTimeText(std::int64_t utcSeconds, const char* format);
  static void setClockForTests(std::function<std::int64_t()> clock);

  // Opens an http or https address in the system browser, without a shell. Anything else is
  // refused (logged, false).
  static bool openUrl(std::string_view url);
  static bool isOpenableUrl(std::string_view url);
  // Asks the host to end the run after this frame.
  static void quit();
};

}  // namespace qy
