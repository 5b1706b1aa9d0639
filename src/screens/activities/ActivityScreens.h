#pragma once
// The activity screens: the mountain, travel and war tabs of the lobby, the map, challenge,
// tower, map-box and monster-record screens of the battle strip, and the alchemy furnace.

namespace qy {

// Registers the view and cell classes of these screens.
void registerActivityScreens();

// The areas the activity tabs list: 1 to three past the player's realm group.
int activityAreaCount(int levelGroup);

}  // namespace qy
