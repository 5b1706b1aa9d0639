#pragma once
// The key-value save store: one file per key in the data folder.
//
// A write goes to KEY.new, which is flushed to disk; the current KEY is hard-linked as
// KEY.prev (the previous good copy), then KEY.new is renamed over KEY and the folder is
// flushed. A process killed at any point leaves KEY holding the old or the new text, never a
// torn one; a leftover KEY.new is ignored and replaced by the next write. A failed flush is a
// failed write: it is logged and reported, and the next write starts again from a new file
// (a flush that failed once is never retried on the same file and trusted).
#include <optional>
#include <string>
#include <string_view>

namespace qy {

class KeyValueStore {
 public:
  explicit KeyValueStore(std::string folder);

  const std::string& folder() const { return folder_; }
  // Keys are file names: letters, digits, '_', '-', '.', not starting with '.'.
  static bool isValidKey(std::string_view key);

  // Exactly the text stored under the key, or nothing when none is stored.
  std::optional<std::string> read(std::string_view key) const;
  // The previous good copy kept beside the current one.
  std::optional<std::string> readPrevious(std::string_view key) const;
  bool write(std::string_view key, std::string_view text);
  bool has(std::string_view key) const { return read(key).has_value(); }
  bool remove(std::string_view key);
  // Moves the stored text aside to a new name (KEY.bad-TIME[-N]) that no write ever uses;
  // returns that name, or nothing when there was nothing to move or the move failed.
  std::optional<std::string> moveAside(std::string_view key);

 private:
  std::string path(std::string_view key, std::string_view suffix = {}) const;
  std::string folder_;
};

// Writes a whole file durably by the same new-file, flush, rename and folder-flush steps
// (without a previous copy). Used for settings and the device id.
bool writeFileDurably(const std::string& file, std::string_view text, std::string* error = nullptr);

}  // namespace qy
