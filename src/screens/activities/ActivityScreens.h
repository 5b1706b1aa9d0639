#pragma once
// The activity screens: the mountain, travel and war tabs of the lobby, the map, challenge,
// tower, map-box and monster-record screens of the battle strip, and the alchemy furnace.

#include <memory>
#include <vector>

#include "ui/UIWrapGroup.h"

namespace qy {

// Registers the view and cell classes of these screens.
void registerActivityScreens();

// The areas the activity tabs list: 1 to three past the player's realm group.
int activityAreaCount(int levelGroup);

// Replaces the rows of `list` by the cells `make(id)` gives for the ids 1..count, sorted; an
// id whose `make` gives none (no master record) has no row.
template <class Cell, class Make>
void rebuildCells(UIWrapGroup& list, std::vector<std::unique_ptr<Cell>>& cells, int count, Make make) {
  for (auto& c : cells) c->Clear();
  cells.clear();
  for (int id = 1; id <= count; ++id) {
    if (std::unique_ptr<Cell> c = make(id)) cells.push_back(std::move(c));
  }
  UIWrapGroup::sortCells(cells);
  list.reset(cells);
}

}  // namespace qy
