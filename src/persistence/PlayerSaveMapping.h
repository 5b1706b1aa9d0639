#pragma once
// Filling a save record from the live player (PlayerSaveMapping.cpp).
#include "persistence/DBPlayer.h"

namespace qy {

class PlyPlayer;

// Sets every field of `d` from `p`, as PlyPlayer::saveToData does for a new record. A record
// kept between saves is filled again without allocating its lists and texts anew.
void fillSaveRecord(const PlyPlayer& p, DBPlayer& d);

}  // namespace qy
