#pragma once
// Copies of the save text kept in DATA_DIR/backups/: the day's backup (the first save the game
// writes on each day), and one of the save an import or a restore replaces. Each backup is
// exactly the save text, so a backup file can also be imported as it is. The two kinds are
// kept apart, the last kKept of each: a day's backup drops the oldest day's backup, an import
// or restore backup the oldest of those, so many imports never push the days' backups out.
//
// A backup's file name tells its time (the game clock, local) and why it was made:
// "20261224-061530-daily.sav", or "20261224-061530-import-1.sav" for the second one in that
// second. Only files named so count as backups; anything else in the folder is left alone.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/BigInteger.h"

namespace qy {

struct SaveBackupInfo {
  std::string name;    // the file name, as read() and SaveTransfer::restore take it
  int64_t time = 0;    // when it was made (seconds since 1970, from the name)
  std::string reason;  // "daily", "import", "restore"
  int32_t level = 0;   // of the record in it, when readable
  BigInteger coin;
  bool readable = false;  // the text reads whole as a save (it can be restored)
};

class SaveBackups {
 public:
  static constexpr int kKept = 7;  // of the days' backups, and of the import and restore ones
  static std::string folder();
  // The backup folder of the data folder `dataFolder`.
  static std::string folderOf(const std::string& dataFolder);
  // Newest first; level and coin read from each backup's record (readable false when not).
  // Empty when the folder is missing or cannot be read.
  static std::vector<SaveBackupInfo> list();
  // Copies `saveText` in as a new backup made at `time` for `reason` (lowercase letters:
  // "daily", "import", "restore"); beyond kKept of its kind the oldest are dropped, never the
  // new one. False with `why` (Chinese, for a notice; the details are logged) when it cannot be
  // written; `name` gets the new backup's name.
  static bool add(std::string_view saveText, std::string_view reason, int64_t time, std::string* why = nullptr,
                  std::string* name = nullptr);
  // The same into the backups of the data folder `dataFolder` (for the save's writer thread,
  // which must not read the game's current folder).
  static bool addTo(const std::string& dataFolder, std::string_view saveText, std::string_view reason, int64_t time,
                    std::string* why = nullptr, std::string* name = nullptr);
  // The stored text of one backup by name. Only a name that list() shows is read: anything
  // else ("../e9mt709q", "a/b", a name not in the folder) is refused (logged, none).
  static std::optional<std::string> read(std::string_view name);
  // True when a backup made for `reason` has a time in [from, to).
  static bool hasBetween(std::string_view reason, int64_t from, int64_t to);
};

}  // namespace qy
