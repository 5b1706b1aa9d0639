#pragma once
// The log sink of the platform: standard error and, once a data folder is known, a rotating
// file under DATA_DIR/logs/. Game code logs through core/Logger.h, which formats the game's
// own line forms and ends here.
#include <string>
#include <string_view>

namespace qy::log {

enum class Level { Info, Error };

// Writes one finished line. Thread-safe (spdlog's sinks lock), but the game calls it from the
// main thread only.
void write(Level level, std::string_view line);
inline void info(std::string_view line) { write(Level::Info, line); }
inline void error(std::string_view line) { write(Level::Error, line); }

// Adds the rotating file sink in DIR/logs/qingyun.log. Safe to call again with another folder
// (tests do): the file sink is replaced.
void openFile(const std::string& dataDir);

// Lines are also kept in memory when capture is on, so tests can read what was logged.
void setCapture(bool on);
std::string captured();
void clearCaptured();

}  // namespace qy::log
