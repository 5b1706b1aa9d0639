/*
 * Gives the fixture's scripts the current player as JSON.
 */
#include "GameFixture.h"

#include "persistence/DBPlayer.h"
#include "player/PlyPlayer.h"

namespace qy::test {

// DataManager must already hold a player here.
std::string printedPlayer() { return DataManager::Instance().player->saveToData().toJson(); }

}  // namespace qy::test
