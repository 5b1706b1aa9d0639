#pragma once
// The key-value save store: one file per key in the data folder.
//
// A write goes to a temporary file of its own (.KEY.PID-N.new: no other process or thread
// writes into it), which is flushed to disk; the current KEY is hard-linked as KEY.prev (the
// previous good copy), then the temporary file is renamed over KEY and the folder is flushed.
// A process killed at any point leaves KEY holding the old or the new text, never a torn one;
// a leftover temporary file is ignored, and removed by the folder's next owner. A failed flush
// is a failed write: it is reported, and the next write starts again from a new file (a flush
// that failed once is never retried on the same file and trusted).
//
// Reading tells a key with nothing stored from one whose file is there but cannot be read
// (no permission, an I/O error, a folder or a broken link in its place): the caller must not
// write over the second. Of those, what is no file at all (a folder, a link that leads nowhere
// or in a loop, a pipe, a device) can never be read as a save; it can be moved aside whole.
#include <optional>
#include <string>
#include <string_view>

namespace qy {

// What a read found under a key.
struct StoredText {
  enum class State { Missing, Present, Unreadable };
  State state = State::Missing;
  std::string text;   // when present
  int error = 0;      // errno of the failure when unreadable
  std::string why;    // the failure as a log line when unreadable
  bool notAFile = false;  // unreadable because something other than a file is in its place

  bool present() const { return state == State::Present; }
  bool missing() const { return state == State::Missing; }
  bool unreadable() const { return state == State::Unreadable; }
};

// Why a write failed: errno (or -1) and a log line naming the file and step.
struct StoreError {
  int code = 0;
  std::string why;
};

class KeyValueStore {
 public:
  explicit KeyValueStore(std::string folder);

  const std::string& folder() const { return folder_; }
  // Keys are file names: letters, digits, '_', '-', '.', not starting with '.'.
  static bool isValidKey(std::string_view key);

  StoredText load(std::string_view key) const;
  // The previous good copy kept beside the current one.
  StoredText loadPrevious(std::string_view key) const;
  // Exactly the text stored under the key, or nothing when none is stored or it cannot be read.
  std::optional<std::string> read(std::string_view key) const;
  std::optional<std::string> readPrevious(std::string_view key) const;
  // False with `error` filled when nothing was written; the old text is then still there.
  // `keepPrevious` false skips the previous copy (for small side files).
  bool write(std::string_view key, std::string_view text, StoreError* error = nullptr,
             bool keepPrevious = true);
  bool has(std::string_view key) const { return read(key).has_value(); }
  bool remove(std::string_view key);
  // Moves what is stored under the key aside to a new name (KEY.bad-TIME[-N]) that no write
  // ever uses, whatever it is (a file, a folder, a link, a pipe), never over anything already
  // there; returns that name, or nothing when there was nothing to move or the move failed.
  std::optional<std::string> moveAside(std::string_view key);
  // The same for the previous copy (KEY.prev).
  std::optional<std::string> movePreviousAside(std::string_view key);

 private:
  std::string path(std::string_view key, std::string_view suffix = {}) const;
  std::string folder_;
};

// Reads a whole file, telling a missing file from one that is there but cannot be read.
StoredText readStoredFile(const std::string& file);

// True for the name of a temporary file a write makes (".NAME.PID-N.new").
bool isLeftoverTemporary(std::string_view name);
// Removes the temporary files that writers killed mid-write left in `folder`; how many. Only
// the folder's owner (engine/FolderLock.h) calls it, so no live write loses its file.
int removeLeftoverTemporaries(const std::string& folder);

// Writes a whole file durably by the same new-file, flush, rename and folder-flush steps
// (without a previous copy). Used for settings, the device id, save backups and exports. On
// failure `error` gets the log line and `code` the errno of the failed step (or -1).
bool writeFileDurably(const std::string& file, std::string_view text, std::string* error = nullptr,
                      int* code = nullptr);

}  // namespace qy
