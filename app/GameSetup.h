#pragma once
#include <string>

namespace qy {
// Registers the two scenes and every component and view class that templates and the view
// table name, and connects the advert channel to the player module.
void registerGame();
// The settings step of start-up: declares every setting, reads DIR/settings.json and takes in
// the player's choices that are read once (the number notation, the click sound).
void loadSettings(const std::string& dataDir);
// Ends every service of a game run in this process (the scenes, the battle, the modules, the
// master data, the settings), so that the next run starts as a new process would. Tests and
// the balance bot call it between runs; it writes nothing.
void releaseGame();
}  // namespace qy
