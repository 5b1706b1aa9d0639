#pragma once
// What the server must know of the game's own tables (assets/Config, the folder the game ships):
// the item ids a reward may name (MstItemConfig, type 1), the equipment drops (MstEquipDropConfig,
// type 2) and the highest level (MstLevelConfig). A gift code whose reward the game could not
// pay is refused, and so is a rank report of a level the game does not have.
#include <cstdint>
#include <optional>
#include <set>
#include <string>

namespace qy::server {

class GameTables {
 public:
  // Reads the three tables from `folder`; throws std::runtime_error naming the file that is
  // missing or unreadable.
  static GameTables load(const std::string& folder);
  // The folder the game itself reads: its assets root's Config.
  static std::string defaultFolder();

  bool hasItem(int64_t id) const { return items_.count(id) > 0; }
  bool hasEquipDrop(int64_t id) const { return equipDrops_.count(id) > 0; }
  int64_t maxLevel() const { return maxLevel_; }

  // A reward as the gift-code reply carries it: a non-empty JSON array of objects with whole
  // numbers `type` (1 item, 2 equipment drop), `model_id` naming one of the game's, and
  // `count` of at least 1. The compact text, or the reason it is refused in `why`.
  std::optional<std::string> checkReward(const std::string& json, std::string& why) const;

 private:
  std::set<int64_t> items_, equipDrops_;
  int64_t maxLevel_ = 0;
};

}  // namespace qy::server
