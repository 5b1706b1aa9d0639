/*
 * Keeps dated copies of save texts as files in a folder under the data folder, the file name alone
 * telling when and why each was made. addTo() builds the name, and backupsIn() lists the folder
 * through parseName(), on which listing, reading, numbering and dropping all rest. What one writes
 * the other must accept, or a backup is never found again. Nothing is remembered between calls;
 * the folder is listed afresh. addTo() works in the data folder it is given, the other operations
 * in SaveManager's current one.
 */
#include "persistence/SaveBackups.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <filesystem>

#include "core/Logger.h"
#include "engine/Device.h"
#include "engine/KeyValueStore.h"
#include "persistence/FileProblem.h"
#include "persistence/SaveManager.h"
#include "persistence/SaveText.h"

namespace qy {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view kEnding = ".sav";
constexpr size_t kStampLength = 15;  // YYYYMMDD-HHMMSS

bool allDigits(std::string_view s) {
  return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Checks nothing itself: callers pass at most four characters that allDigits() has accepted, so
// the sum cannot overflow.
int number(std::string_view s) {
  int n = 0;
  for (char c : s) n = n * 10 + (c - '0');
  return n;
}

// With only a to z allowed, a reason can hold neither the '-' that parseName() splits at nor a '/'
// that would lead out of the folder.
bool validReason(std::string_view reason) {
  return !reason.empty() && reason.size() <= 16 &&
         std::all_of(reason.begin(), reason.end(), [](char c) { return c >= 'a' && c <= 'z'; });
}

// A backup's name taken apart: its time, its reason and its place among the backups of the
// same second (0 for the first).
struct Backup {
  std::string name;
  int64_t time = 0;
  std::string reason;
  int seq = 0;
};

// "YYYYMMDD-HHMMSS-reason[-N].sav", or none for any other name.
std::optional<Backup> parseName(std::string_view name) {
  // The shortest name is 21 characters: 15 of stamp, a dash, one letter and the ending. This check
  // comes first because the fixed positions read below rely on it.
  if (name.size() > 64 || name.size() < kStampLength + 2 + kEnding.size() || !name.ends_with(kEnding))
    return std::nullopt;
  std::string_view body = name.substr(0, name.size() - kEnding.size());
  if (!allDigits(body.substr(0, 8)) || body[8] != '-' || !allDigits(body.substr(9, 6)) || body[kStampLength] != '-')
    return std::nullopt;
  std::string_view rest = body.substr(kStampLength + 1);
  const size_t dash = rest.find('-');
  Backup b;
  b.name = std::string(name);
  b.reason = std::string(rest.substr(0, dash));
  if (!validReason(b.reason)) return std::nullopt;
  if (dash != std::string_view::npos) {
    std::string_view seq = rest.substr(dash + 1);
    // A number runs from 1 to 9999 without leading zeros, so each has one spelling; the first
    // backup of a second has no number at all.
    if (!allDigits(seq) || seq.size() > 4 || seq[0] == '0') return std::nullopt;
    b.seq = number(seq);
  }
  // "20261224-061530" gives tm_year 126 and tm_mon 11, since tm counts years from 1900 and months
  // from 0.
  std::tm tm{};
  tm.tm_year = number(body.substr(0, 4)) - 1900;
  tm.tm_mon = number(body.substr(4, 2)) - 1;
  tm.tm_mday = number(body.substr(6, 2));
  tm.tm_hour = number(body.substr(9, 2));
  tm.tm_min = number(body.substr(11, 2));
  tm.tm_sec = number(body.substr(13, 2));
  if (tm.tm_mon < 0 || tm.tm_mon > 11 || tm.tm_mday < 1 || tm.tm_mday > 31 || tm.tm_hour > 23 || tm.tm_min > 59 ||
      tm.tm_sec > 60)
    return std::nullopt;
  tm.tm_isdst = -1;  // local time, as the name was written
  b.time = static_cast<int64_t>(std::mktime(&tm));
  return b;
}

// The local time of `time` as the names write it.
std::string stampOf(int64_t time) { return Device::localTimeText(time, "%Y%m%d-%H%M%S"); }

// The backups in `folder`, newest first. Only plain files count (a link could point anywhere).
// Empty with `error` set when the folder is there but cannot be read; a missing folder is
// simply empty.
std::vector<Backup> backupsIn(const std::string& folder, std::error_code* error = nullptr) {
  std::vector<Backup> out;
  std::error_code ec;
  fs::directory_iterator it(folder, ec);
  if (ec) {
    if (ec != std::errc::no_such_file_or_directory && error) *error = ec;
    return out;
  }
  // A failed increment turns the iterator into the end one, so the loop stops and the entries read
  // so far are still returned, with the error passed on below.
  for (; it != fs::directory_iterator(); it.increment(ec)) {
    std::error_code statEc;
    // An entry whose status cannot be had does not count as a regular file and is skipped without
    // ending the listing.
    if (!fs::is_regular_file(it->symlink_status(statEc))) continue;
    if (auto b = parseName(it->path().filename().string())) out.push_back(std::move(*b));
  }
  if (ec && error) *error = ec;
  // The name settles what time and number leave equal, so the order never depends on how the
  // folder happens to be read.
  std::sort(out.begin(), out.end(), [](const Backup& a, const Backup& b) {
    if (a.time != b.time) return a.time > b.time;
    if (a.seq != b.seq) return a.seq > b.seq;
    return a.name > b.name;
  });
  return out;
}

std::string pathIn(const std::string& dir, const std::string& name) { return (fs::path(dir) / name).string(); }
std::string pathOf(const std::string& name) { return pathIn(SaveBackups::folder(), name); }

// The days' backups are kept apart from those an import or a restore makes.
bool sameKind(std::string_view a, std::string_view b) { return (a == "daily") == (b == "daily"); }

}  // namespace

std::string SaveBackups::folder() { return folderOf(SaveManager::Instance().folder()); }

std::string SaveBackups::folderOf(const std::string& dataFolder) { return (fs::path(dataFolder) / "backups").string(); }

std::vector<SaveBackupInfo> SaveBackups::list() {
  std::vector<SaveBackupInfo> out;
  std::error_code ec;
  for (const Backup& b : backupsIn(folder(), &ec)) {
    SaveBackupInfo info;
    info.name = b.name;
    info.time = b.time;
    info.reason = b.reason;
    // Each file is read and decoded whole, which makes this much dearer than backupsIn(). One that
    // fails stays in the list with readable false, level 0 and the reason in the log.
    StoredText stored = readStoredFile(pathOf(b.name));
    if (stored.present()) {
      std::string problem;
      if (auto record = SaveText::decodeWhole(stored.text, &problem)) {
        info.readable = true;
        info.level = record->level;
        info.coin = BigInteger::fromString(record->coin);
      } else {
        Logger::LogError("save backup {0} cannot be restored: {1}", b.name, problem);
      }
    } else if (stored.unreadable()) {
      Logger::LogError("save backup {0}: {1}", b.name, stored.why);
    }
    out.push_back(std::move(info));
  }
  if (ec) Logger::LogError("save backups: the folder {0} cannot be read: {1}", folder(), ec.message());
  return out;
}

bool SaveBackups::add(std::string_view saveText, std::string_view reason, int64_t time, std::string* why,
                      std::string* written) {
  return addTo(SaveManager::Instance().folder(), saveText, reason, time, why, written);
}

bool SaveBackups::addTo(const std::string& dataFolder, std::string_view saveText, std::string_view reason,
                        int64_t time, std::string* why, std::string* written) {
  // Takes two texts: the notice handed to the caller through `why`, and the detail that goes to
  // the log.
  auto fail = [&](std::string say, const std::string& detail) {
    Logger::LogError("save backup not written: {0}", detail);
    if (why) *why = std::move(say);
    return false;
  };
  if (!validReason(reason)) return fail("备份名称无效", "the reason \"" + std::string(reason) + "\" is not lowercase letters");
  const std::string dir = folderOf(dataFolder);
  std::error_code ec;
  fs::create_directories(dir, ec);
  if (ec) return fail("备份文件夹无法创建：" + fileProblemText(ec.value()), "cannot create " + dir + ": " + ec.message());
  // Without a full listing the next free number is unknown, so a failure here ends the call before
  // anything is written.
  std::vector<Backup> existing = backupsIn(dir, &ec);
  if (ec) return fail("备份文件夹无法读取：" + fileProblemText(ec.value()), "cannot list " + dir + ": " + ec.message());

  // Backups of one second take the next number, so none is ever written over.
  const std::string stamp = stampOf(time);
  // Starting at -1 makes the first backup of a second number 0, which is left out of the name.
  // Backups of every reason count: after "20261224-061530-daily.sav", an import in that second
  // becomes "20261224-061530-import-1.sav".
  int seq = -1;
  for (const Backup& b : existing)
    if (b.name.compare(0, kStampLength, stamp) == 0) seq = std::max(seq, b.seq);
  ++seq;
  const std::string name = stamp + "-" + std::string(reason) + (seq ? '-' + std::to_string(seq) : "") + ".sav";
  std::string error;
  int code = 0;
  if (!writeFileDurably(pathIn(dir, name), saveText, &error, &code))
    return fail("备份写入失败：" + fileProblemText(code), error);
  Logger::Log("save backup {0} written ({1} bytes)", name, saveText.size());
  if (written) *written = name;

  // The new one stays even when a clock set back makes it look the oldest.
  int kept = 1;
  // Runs only after the new file is written, so a failed write costs no older backup. The new file
  // counts as the first kept: with seven older ones of its kind, the six newest raise `kept` to 7
  // and the seventh is dropped. A failed listing or unlink still returns true, as the backup
  // itself exists.
  for (const Backup& b : backupsIn(dir)) {
    if (b.name == name || !sameKind(b.reason, reason)) continue;
    if (kept < kKept) {
      ++kept;
      continue;
    }
    if (::unlink(pathIn(dir, b.name).c_str()) == 0)
      Logger::Log("save backup {0} dropped: {1} of its kind are kept", b.name, kKept);
    else
      Logger::LogError("save backup {0} cannot be dropped: {1}", b.name, std::strerror(errno));
  }
  return true;
}

std::optional<std::string> SaveBackups::read(std::string_view name) {
  // Only a name of the folder's own listing reaches a path.
  const std::vector<Backup> all = backupsIn(folder());
  const bool listed = name.find('/') == std::string_view::npos && name.find("..") == std::string_view::npos &&
                      std::any_of(all.begin(), all.end(), [&](const Backup& b) { return b.name == name; });
  if (!listed) {
    Logger::LogError("save backup refused: \"{0}\" is not a backup in {1}", std::string(name), folder());
    return std::nullopt;
  }
  StoredText stored = readStoredFile(pathOf(std::string(name)));
  // The file can vanish or become unreadable after the listing, so being listed does not guarantee
  // a text.
  if (!stored.present()) {
    Logger::LogError("save backup {0} cannot be read: {1}", std::string(name), stored.why);
    return std::nullopt;
  }
  return std::move(stored.text);
}

// Compares the exact reason, not the kind, so an import does not answer for a restore. A backup at
// exactly `to` belongs to the next span. A folder that cannot be read gives false, as if it held
// none.
bool SaveBackups::hasBetween(std::string_view reason, int64_t from, int64_t to) {
  const std::vector<Backup> all = backupsIn(folder());
  return std::any_of(all.begin(), all.end(),
                     [&](const Backup& b) { return b.reason == reason && b.time >= from && b.time < to; });
}

}  // namespace qy
