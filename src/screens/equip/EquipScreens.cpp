/*
 * Enters the view classes of the bag, equipment, tier and ancient gear screens in the component
 * registry, so that they can be found by name. The bag and equipment cells are not entered,
 * because their views construct them directly.
 */
#include "screens/equip/EquipScreens.h"

#include "engine/Component.h"
#include "screens/equip/AncientViews.h"
#include "screens/equip/UIBagView.h"
#include "screens/equip/UIEquipLevelView.h"
#include "screens/equip/UIEquipView.h"

namespace qy {

void registerEquipScreens() {
  ComponentRegistry::add<UIBagView>("UIBagView");
  ComponentRegistry::add<UIEquipView>("UIEquipView");
  ComponentRegistry::add<UIEquipLevelView>("UIEquipLevelView");
  ComponentRegistry::add<UIAncientEquipView>("UIAncientEquipView");
  ComponentRegistry::add<UIAncientWeaponView>("UIAncientWeaponView");
  ComponentRegistry::add<UIAncientClothView>("UIAncientClothView");
}

}  // namespace qy
