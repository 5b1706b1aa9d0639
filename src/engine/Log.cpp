/*
 * Sends each finished line to one shared spdlog logger and, when capture is on, to a memory buffer
 * as well. The functions work on a single State behind one mutex. The logger is built at first use
 * with the console as its first sink, and openFile puts the file sink after it.
 */
#include "engine/Log.h"

#include <spdlog/sinks/rotating_file_sink.h>
#include <spdlog/sinks/stdout_color_sinks.h>
#include <spdlog/spdlog.h>

#include <filesystem>
#include <mutex>

namespace qy::log {
namespace {

struct State {
  std::mutex mutex;
  std::shared_ptr<spdlog::logger> logger;
  bool capture = false;
  std::string captured;
};

State& state() {
  static State s;
  return s;
}

// Callers must hold the mutex, because the first call creates the logger without locking.
spdlog::logger& logger() {
  State& s = state();
  if (!s.logger) {
    auto console = std::make_shared<spdlog::sinks::stderr_color_sink_mt>();
    s.logger = std::make_shared<spdlog::logger>("qingyun", console);
    // The game writes its own time prefix where a line wants one.
    s.logger->set_pattern("%^[%L]%$ %v");
    s.logger->set_level(spdlog::level::info);
    s.logger->flush_on(spdlog::level::info);
  }
  return *s.logger;
}

}  // namespace

void write(Level level, std::string_view line) {
  State& s = state();
  std::lock_guard lock(s.mutex);
  spdlog::logger& l = logger();
  if (level == Level::Error) {
    // The line goes in as an argument, so braces in it are not read as format fields.
    l.error("{}", line);
  } else {
    l.info("{}", line);
  }
  if (s.capture) {
    s.captured.append(line);
    s.captured.push_back('\n');
  }
}

void openFile(const std::string& dataDir) {
  State& s = state();
  std::lock_guard lock(s.mutex);
  spdlog::logger& l = logger();
  std::error_code ec;
  std::filesystem::path dir = std::filesystem::path(dataDir) / "logs";
  std::filesystem::create_directories(dir, ec);
  auto& sinks = l.sinks();
  // Sink 0 is the console; what follows is the earlier file sink, dropped before the new one
  // opens.
  if (sinks.size() > 1) sinks.resize(1);
  try {
    auto file = std::make_shared<spdlog::sinks::rotating_file_sink_mt>((dir / "qingyun.log").string(),
                                                                       4 * 1024 * 1024, 3);
    file->set_pattern("[%Y-%m-%d %H:%M:%S.%e] [%l] %v");
    sinks.push_back(file);
  } catch (const spdlog::spdlog_ex& e) {
    // Uses the logger directly, since write would try to lock the mutex already held here.
    l.error("log file in {} cannot be opened: {}", dir.string(), e.what());
  }
}

void setCapture(bool on) {
  State& s = state();
  std::lock_guard lock(s.mutex);
  s.capture = on;
}

std::string captured() {
  State& s = state();
  std::lock_guard lock(s.mutex);
  return s.captured;
}

void clearCaptured() {
  State& s = state();
  std::lock_guard lock(s.mutex);
  s.captured.clear();
}

}  // namespace qy::log
