/*
 * Fills composite-format messages and passes the finished lines on. The header's templates turn
 * arguments into text and call Format when there are any; writeInfo and writeError then write at
 * once, while forward queues the line with LoggerHelper. Both direct writers call CreateIfAsked
 * first, so an ordinary main-thread line can bring up the forwarder another thread asked for.
 */
#include "core/Logger.h"

#include <ctime>

#include "core/LoggerHelper.h"
#include "engine/Device.h"
#include "engine/Log.h"

namespace qy {

namespace {

// Width counts characters, not bytes, so Chinese text lines up too.
std::size_t textWidth(std::string_view s) {
  std::size_t n = 0;
  // UTF-8 continuation bytes look like 10xxxxxx; skipping them counts each code point once, so
  // "攻击" has six bytes but width 2.
  for (unsigned char c : s)
    if ((c & 0xC0) != 0x80) ++n;
  return n;
}

// Parses the inside of "{...}": index, optional ",width", optional ":format" (ignored).
bool parsePlaceholder(std::string_view in, std::size_t& index, long& width) {
  std::size_t i = 0;
  if (i >= in.size() || in[i] < '0' || in[i] > '9') return false;
  index = 0;
  while (i < in.size() && in[i] >= '0' && in[i] <= '9') {
    index = index * 10 + static_cast<std::size_t>(in[i] - '0');
    // Tested after each digit, so a long run of digits cannot overflow index.
    if (index > 1000000) return false;
    ++i;
  }
  while (i < in.size() && in[i] == ' ') ++i;
  width = 0;
  if (i < in.size() && in[i] == ',') {
    ++i;
    while (i < in.size() && in[i] == ' ') ++i;
    bool negative = false;
    if (i < in.size() && in[i] == '-') {
      negative = true;
      ++i;
    }
    if (i >= in.size() || in[i] < '0' || in[i] > '9') return false;
    while (i < in.size() && in[i] >= '0' && in[i] <= '9') {
      width = width * 10 + (in[i] - '0');
      if (width > 10000) return false;
      ++i;
    }
    while (i < in.size() && in[i] == ' ') ++i;
    // A minus asks for left alignment: "0,-5" gives index 0 and width -5.
    if (negative) width = -width;
  }
  // Other trailing text, as in "0x", makes the placeholder invalid, and Format then copies it
  // unchanged.
  return i == in.size() || in[i] == ':';
}

}  // namespace

std::string Logger::Format(std::string_view s, const std::vector<std::string>& args) {
  std::string out;
  out.reserve(s.size() + 16);
  std::size_t i = 0;
  while (i < s.size()) {
    const char c = s[i];
    if (c == '{') {
      if (i + 1 < s.size() && s[i + 1] == '{') {
        out.push_back('{');
        i += 2;
        continue;
      }
      const std::size_t close = s.find('}', i + 1);
      // Without a closing brace the rest of the text is copied as it stands.
      if (close == std::string_view::npos) {
        out.append(s.substr(i));
        break;
      }
      std::size_t index = 0;
      long width = 0;
      if (parsePlaceholder(s.substr(i + 1, close - i - 1), index, width) && index < args.size()) {
        const std::string& a = args[index];
        const std::size_t w = textWidth(a);
        const std::size_t want = static_cast<std::size_t>(width < 0 ? -width : width);
        // A positive width pads in front: "{0,5}" with "ab" gives three spaces, then "ab". Text
        // wider than the width is not cut.
        if (width > 0 && w < want) out.append(want - w, ' ');
        // The argument is not scanned again, so braces inside it survive.
        out += a;
        if (width < 0 && w < want) out.append(want - w, ' ');
      } else {
        out.append(s.substr(i, close - i + 1));
      }
      i = close + 1;
    } else if (c == '}') {
      out.push_back('}');
      i += (i + 1 < s.size() && s[i + 1] == '}') ? 2 : 1;
    } else {
      out.push_back(c);
      ++i;
    }
  }
  return out;
}

std::string Logger::TimeText() { return Device::localTimeText(Device::nowUtc(), "%Y-%m-%d %H:%M:%S"); }

void Logger::writeInfo(const std::string& message) {
  LoggerHelper::CreateIfAsked();
  log::info(TimeText() + " -- " + message);
}

void Logger::writeError(const std::string& message) {
  LoggerHelper::CreateIfAsked();
  log::error(message);
}

void Logger::forward(int type, std::string message) { LoggerHelper::LogToMainThread(type, std::move(message)); }

}  // namespace qy

