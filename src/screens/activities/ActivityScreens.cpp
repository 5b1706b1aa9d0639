/*
 * Registers the nine activity view classes with the component registry under their class names,
 * and works out how many areas the activity tabs list. Registration has to run before one of these
 * names is looked up in the registry.
 */
#include "screens/activities/ActivityScreens.h"

#include "engine/Component.h"
#include "screens/activities/MapViews.h"
#include "screens/activities/MedicineView.h"
#include "screens/activities/MountainViews.h"
#include "screens/activities/TravelViews.h"
#include "screens/activities/WarViews.h"

namespace qy {

// Realm group 2 gives 5, so areas 1 to 5. There is no cap at the last area here; rebuildCells
// skips ids for which no cell is made.
int activityAreaCount(int levelGroup) { return levelGroup + 3; }

void registerActivityScreens() {
  ComponentRegistry::add<UIMountainView>("UIMountainView");
  ComponentRegistry::add<UITravelView>("UITravelView");
  ComponentRegistry::add<UIWarView>("UIWarView");
  ComponentRegistry::add<UIMapView>("UIMapView");
  ComponentRegistry::add<UIChallengeView>("UIChallengeView");
  ComponentRegistry::add<UITowerView>("UITowerView");
  ComponentRegistry::add<UIMapRewardView>("UIMapRewardView");
  ComponentRegistry::add<UIMonsterRecordView>("UIMonsterRecordView");
  ComponentRegistry::add<UIMedicineView>("UIMedicineView");
}

}  // namespace qy
