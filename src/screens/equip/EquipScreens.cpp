#include "screens/equip/EquipScreens.h"

#include "engine/Component.h"
#include "screens/equip/UIBagView.h"
#include "screens/equip/UIEquipView.h"

namespace qy {

void registerEquipScreens() {
  ComponentRegistry::add<UIBagView>("UIBagView");
  ComponentRegistry::add<UIEquipView>("UIEquipView");
}

}  // namespace qy
