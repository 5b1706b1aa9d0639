#pragma once
namespace qy {
// Registers the two scenes and every component and view class that templates and the view
// table name, and connects the advert channel to the player module.
void registerGame();
}  // namespace qy
