#pragma once
// Filling a save record from the live player (PlayerSaveMapping.cpp).
#include <cstdint>
#include <vector>

#include "engine/BigInteger.h"
#include "persistence/DBPlayer.h"
#include "player/PlyRecords.h"

namespace qy {

class PlyPlayer;

// What the packed texts of a kept record were printed from, element by element: item counts,
// task progress and equipment pieces. Printing a 30-digit count or the 18 numbers of a piece
// costs far more than comparing them, and between two saves most have not changed.
struct SaveRecordMemo {
  struct Item {
    int32_t id = 0;
    BigInteger count;
    bool printed = false;
  };
  struct Task {
    BigInteger progress;
    bool printed = false;
  };
  struct Equip {
    PlyEquip equip;
    bool printed = false;
  };
  std::vector<Item> items;
  std::vector<Item> hookItems;
  std::vector<Task> tasks;
  std::vector<Equip> equips;
  std::vector<Equip> wornEquips;
};

// Sets every field of `d` from `p`, as PlyPlayer::saveToData does for a new record. A record
// kept between saves is filled again without allocating its lists and texts anew. With a
// memo, `d` must be the record last filled with that memo (or both new): texts whose numbers
// are unchanged are then kept as they are.
void fillSaveRecord(const PlyPlayer& p, DBPlayer& d, SaveRecordMemo* memo = nullptr);

}  // namespace qy
