#pragma once
// The player's own copies of the save: export to a file or the clipboard, import from one,
// restore a backup (persistence/SaveBackups.h). The day's backup is the save writer's
// (persistence/DataManager.h).
//
// Nothing is lost on the way. An import reads and checks the whole text before anything
// changes, and refuses a text that would not come back whole (not a save, cut short, a value of
// the wrong kind, keys of a newer version). Then the current save is backed up, and only when
// that backup is written does the imported player replace it. While saves are held this run
// (the stored save cannot be read) nothing is imported or restored: the stored file stays as
// it is. Every answer carries a notice for the player.
#include <cstddef>
#include <string>
#include <string_view>

namespace qy {

struct TransferResult {
  bool ok = false;
  std::string notice;  // Chinese, for the player
};

class SaveTransfer {
 public:
  static constexpr std::size_t kMaxTextBytes = 8u << 20;  // a real save is far smaller

  // The default export file name "qingyun-save-YYYYMMDD-HHMMSS.txt" (game clock, local).
  static std::string defaultExportName();
  // A relative path is taken inside the data folder; the notice names the full path written.
  // The file holds exactly the live player's save text, written durably; a path that is a
  // folder or cannot be written is refused and nothing else changes.
  static TransferResult exportToFile(const std::string& path);
  static TransferResult exportToClipboard();
  // A relative path is taken inside the data folder. A file over kMaxTextBytes is refused
  // without reading it all.
  static TransferResult importFromFile(const std::string& path);
  static TransferResult importFromClipboard();
  // The text with ASCII white space at either end trimmed; the current save is backed up
  // ("import") before the record becomes the live player, and it is saved at once.
  static TransferResult importText(std::string_view text);
  // The same with a cloud save's text: the current save is backed up ("cloud") before the
  // cloud's player replaces it; a text that is not a whole save changes nothing.
  static TransferResult importCloud(std::string_view text);
  // The same with a backup's text (a name from SaveBackups::list()); the current save is backed
  // up first ("restore").
  static TransferResult restore(std::string_view backupName);

  // The command line's --export and --import, without a game run: the same rules against the
  // stored save itself. `path` is taken as given (relative to the current folder). Export
  // writes the stored text once it decodes; import backs up the stored save, then writes the
  // new text through the store (its previous copy and the cipher side file as a save keeps
  // them).
  static TransferResult exportStored(const std::string& path);
  static TransferResult importStored(const std::string& path);
};

}  // namespace qy
