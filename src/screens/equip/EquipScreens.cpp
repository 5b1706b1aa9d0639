#include "screens/equip/EquipScreens.h"

#include "engine/Component.h"
#include "screens/equip/UIEquipView.h"

namespace qy {

void registerEquipScreens() { ComponentRegistry::add<UIEquipView>("UIEquipView"); }

}  // namespace qy
