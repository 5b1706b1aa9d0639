/*
 * Passes each call on stored texts to a KeyValueStore made for that call from Device::dataDir().
 * The class adds no fields of its own, so a changed data folder takes effect at the next call.
 */
#include "persistence/SaveManager.h"

#include "engine/Device.h"
#include "engine/KeyValueStore.h"

namespace qy {
namespace {
// The store follows the data folder, which tests and the command line may change.
KeyValueStore store() { return KeyValueStore(Device::dataDir()); }
}  // namespace

std::optional<std::string> SaveManager::LoadData(std::string_view key) const { return store().read(key); }

StoredText SaveManager::LoadStored(std::string_view key) const { return store().load(key); }

StoredText SaveManager::LoadPreviousStored(std::string_view key) const { return store().loadPrevious(key); }

bool SaveManager::SaveData(std::string_view key, std::string_view value, StoreError* error, bool keepPrevious) {
  return store().write(key, value, error, keepPrevious);
}

std::optional<std::string> SaveManager::LoadPreviousData(std::string_view key) const {
  return store().readPrevious(key);
}

std::optional<std::string> SaveManager::MoveAside(std::string_view key) { return store().moveAside(key); }

std::optional<std::string> SaveManager::MovePreviousAside(std::string_view key) {
  return store().movePreviousAside(key);
}

// Asked anew each time, so work that must stay in one folder should keep the returned string, as
// SaveBackups::addTo() does with its parameter.
std::string SaveManager::folder() const { return Device::dataDir(); }

void SaveManager::QuitGame() { Device::quit(); }

}  // namespace qy
