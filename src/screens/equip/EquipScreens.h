#pragma once
// The bag and equipment screens: the item bag, the equipment bag with its piece detail, and
// the cells they list; the equipment tier and the ancient gear views.

namespace qy {

// Registers the view and cell classes of the equipment screens by name.
void registerEquipScreens();

}  // namespace qy
