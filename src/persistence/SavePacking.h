#pragma once
// The packed save records (SavePacking.cpp): DBItem "id_count" and DBEquip `s` (the 18 parts
// of a piece) and `a` (its advance properties as id, value, id, value, ...).
#include "persistence/DBPlayer.h"
#include "persistence/PlayerSaveMapping.h"
#include "player/PlyRecords.h"

namespace qy {

// False when the text cannot be read (a missing count leaves 0); `out` is then unchanged.
bool readItem(const DBItem& db, PlyItem& out);
// Into `db`, whose text keeps its room from the last save. With `seen`, the text is left as
// it is when it was last printed from this same id and count.
void packItem(const PlyItem& item, DBItem& db, SaveRecordMemo::Item* seen = nullptr);
// False when `s` has fewer than 18 parts or a part, or a pair of `a`, is not a whole number
// of its field's width; `out` is then unchanged.
bool readEquip(const DBEquip& db, PlyEquip& out);
// With `seen`, the texts are left as they are when they were last printed from an equal piece.
void packEquip(const PlyEquip& e, DBEquip& db, SaveRecordMemo::Equip* seen = nullptr);

}  // namespace qy
