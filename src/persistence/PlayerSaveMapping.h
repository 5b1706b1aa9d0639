#pragma once
// Filling a save record from the live player, and the strict check of a record from outside
// (PlayerSaveMapping.cpp).
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "engine/BigInteger.h"
#include "persistence/DBPlayer.h"
#include "player/PlyRecords.h"

namespace qy {

class PlyPlayer;

// What the packed texts of a kept record were printed from, element by element: item counts
// and equipment pieces. Printing a 30-digit count or the 18 numbers of a piece costs far more
// than comparing them, and between two saves most have not changed.
struct SaveRecordMemo {
  struct Item {
    int32_t id = 0;
    BigInteger count;
    bool printed = false;
  };
  struct Equip {
    PlyEquip equip;
    bool printed = false;
  };
  // One memo per packed list, by the list's key in the field table.
  std::map<std::string_view, std::vector<Item>, std::less<>> items;
  std::map<std::string_view, std::vector<Equip>, std::less<>> equips;
};

// Sets every field of `d` from `p`, as PlyPlayer::saveToData does for a new record. A record
// kept between saves is filled again without allocating its lists and texts anew. With a
// memo, `d` must be the record last filled with that memo (or both new): texts whose numbers
// are unchanged are then kept as they are.
void fillSaveRecord(const PlyPlayer& p, DBPlayer& d, SaveRecordMemo* memo = nullptr);

// What a strict load of a record refuses: the first value outside its field's range, big
// number that is not one or list element that cannot be read, by its field's path ("level",
// "task_array[2].progress"): `problem` for the log, `notice` for the player (Chinese). Both
// empty when the record loads without repair. The game's own saves pass; loading stays lenient.
struct SaveRecordCheck {
  std::string problem;
  std::string notice;
  bool ok() const { return problem.empty(); }
};
SaveRecordCheck checkSaveRecord(const DBPlayer& d);

}  // namespace qy
