/*
 * Carries log lines to the main thread through two lists. LogToMainThread appends to backList, and
 * Flush, run on each update, swaps that with frontList and writes from there. The wanted flag
 * passes a request for the forwarder from other threads to CreateIfAsked.
 */
#include "core/LoggerHelper.h"

#include <atomic>
#include <mutex>
#include <thread>

#include "core/Logger.h"

namespace qy {

namespace {

// Static initialisation runs on the thread that starts the program.
const std::thread::id g_mainThread = std::this_thread::get_id();

struct Lists {
  std::mutex lock;  // guards backList
  std::vector<log_info> backList;
  std::vector<log_info> frontList;  // main thread only
  std::atomic<bool> wanted{false};
  Lists() {
    backList.reserve(100);
    frontList.reserve(100);
  }
};

Lists& lists() {
  static Lists l;
  return l;
}

}  // namespace

void LoggerHelper::LogToMainThread(int type, std::string msg) {
  Lists& l = lists();
  {
    std::lock_guard<std::mutex> guard(l.lock);
    l.backList.push_back(log_info{type, std::move(msg)});
  }
  if (std::this_thread::get_id() == g_mainThread) {
    if (!HasInstance()) Instance().Startup();
  } else {
    // Relaxed order is enough because the flag carries no data; the lock protects the lines.
    l.wanted.store(true, std::memory_order_relaxed);
  }
}

void LoggerHelper::CreateIfAsked() {
  Lists& l = lists();
  if (l.wanted.load(std::memory_order_relaxed) && std::this_thread::get_id() == g_mainThread) {
    // Cleared before creation, so a log call made during creation does not enter this branch
    // again.
    l.wanted.store(false, std::memory_order_relaxed);
    if (!HasInstance()) Instance().Startup();
  }
}

void LoggerHelper::Flush() {
  Lists& l = lists();
  {
    std::lock_guard<std::mutex> guard(l.lock);
    // frontList was emptied by the previous Flush, so producers get an empty list that keeps its
    // capacity.
    if (!l.backList.empty()) std::swap(l.backList, l.frontList);
  }
  for (const log_info& info : l.frontList) {
    // Written as finished lines: the message was formatted by the producer already.
    if (info.type == 1) {
      Logger::LogError(info.msg);
    } else if (info.type == 0) {
      // Passed without arguments, so braces in the text are not expanded again. The time prefix is
      // that of writing, not of handing over.
      Logger::Log(info.msg);
    }
  }
  l.frontList.clear();
}

void LoggerHelper::Init() {}

void LoggerHelper::Dispose() {
  Lists& l = lists();
  std::lock_guard<std::mutex> guard(l.lock);
  l.backList.clear();
  l.frontList.clear();
}

}  // namespace qy
