#pragma once
// The device's key-value save facility as the game uses it: texts under keys in the data
// folder (engine/KeyValueStore.h: a write never leaves a torn file and keeps the previous good
// copy). The game stores only text.
#include <optional>
#include <string>
#include <string_view>

#include "core/Singleton.h"
#include "engine/KeyValueStore.h"

namespace qy {

class SaveManager : public Singleton<SaveManager> {
 public:
  // Exactly the text stored under the key, or nothing when none is stored.
  std::optional<std::string> LoadData(std::string_view key) const;
  // What is stored under the key: the text, nothing, or a file that cannot be read.
  StoredText LoadStored(std::string_view key) const;
  StoredText LoadPreviousStored(std::string_view key) const;
  // Stores the text under the key, replacing the old one; false with `error` filled when the
  // write failed, in which case the old text is still there. `keepPrevious` false writes a
  // small side file without a previous copy.
  bool SaveData(std::string_view key, std::string_view value, StoreError* error = nullptr,
                bool keepPrevious = true);
  // The copy the store held before the last write.
  std::optional<std::string> LoadPreviousData(std::string_view key) const;
  // Moves what is stored (or its previous copy) aside under a new name that no save ever
  // writes to, whatever it is; that name, or nothing when there was nothing to move.
  std::optional<std::string> MoveAside(std::string_view key);
  std::optional<std::string> MovePreviousAside(std::string_view key);
  // The folder the texts live in (the data folder).
  std::string folder() const;
  // Ends the application after this frame.
  void QuitGame();

 private:
  friend class Singleton<SaveManager>;
  SaveManager() = default;
};

}  // namespace qy
