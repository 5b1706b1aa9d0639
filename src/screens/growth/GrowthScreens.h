#pragma once
// The growth screens opened from the character screen (skills, the talent tree), and what
// their chip-levelled pieces show.
#include <cstdint>
#include <string>

#include "core/Property.h"
#include "engine/BigInteger.h"
#include "player/OrderedMap.h"

namespace qy {

class PlyPlayer;

// Registers the growth views and their cells by class name.
void registerGrowthScreens();

// A chip-levelled piece as its screen shows it: the level it counts at (a saved level past
// the chip table shows as the table's last), the chips held (never below 0) and the chips the
// next level needs (0 when the piece is at the last level).
struct ChipStep {
  int32_t level = 0;
  BigInteger owned;
  int32_t need = 0;
  bool maxed() const { return need == 0; }
  // "held/needed", or "已达最大等级" at the last level.
  std::string chipText() const;
  // Held over needed, 0..1; full at the last level.
  float progress() const;
};

ChipStep chipStep(const PlyPlayer& p, int32_t pieceId, int32_t savedLevel);

// The chip upgrade itself refuses silently; its button says why: "已达最大等级" at the last
// level, "材料不足" otherwise.
void refusedChipUpgrade(bool maxed);

// "[name] value" of a property triple, in the game's number and percent formats.
std::string propertyText(const Property& p);

// The saved level of a piece in an owned map (0 when absent).
template <class Rec>
int32_t ownedLevel(const OrderedMap<int32_t, Rec>& owned, int32_t id) {
  const Rec* r = owned.get(id);
  return r ? r->level : 0;
}

}  // namespace qy
