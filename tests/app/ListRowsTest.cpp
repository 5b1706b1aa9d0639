// Every list of the screens names its rows by their key, so that print-buttons lists a button
// of each row and a script presses a row beyond the first, not only the first one.
#include <map>
#include <regex>
#include <sstream>

#include "GameFixture.h"

#include "player/PlyPlayer.h"

namespace qy {
namespace {

class ListRowsTest : public test::GameFixture {
 protected:
  void SetUp() override {
    GameFixture::SetUp();
    bootToLobby();
    // Materials, chips, equipment, coin and the last realm, so that the lists have rows and their buttons show.
    run("open UIGm\nwait 0.3\nclick UIGm ContentRoot/TestBtn9\nclick UIGm ContentRoot/TestBtn2\n"
        "click UIGm ContentRoot/TestBtn5\nclick UIGm ContentRoot/TestBtn12\nclick UIGm ContentRoot/TestBtn10\n"
        "click UIGm ContentRoot/TestBtn7\n"
        "close UIGm\nframes 2\n");
    player().advertise_info.watch_count = 100;  // every advert milestone can be claimed
  }
};

TEST_F(ListRowsTest, EveryListNamesItsRowsByKeyAndAScriptPressesTheSecondRow) {
  struct Case {
    const char* view;
    const char* open;    // the script lines that show the list
    const char* list;    // the grid container of the rows
    const char* row;     // the row template's name, followed by the key
    const char* button;  // pressed in the second row
  };
  const Case cases[] = {
      {"UIEquip", "open UIEquip", "ContentRoot/EquipList/EquipListView/EquipListContent", "EquipCell", "ClickBtn"},
      {"UIBag", "open UIBag", "ContentRoot/BagList/BagListView/BagListContent", "BagItemCell", "ClickBtn"},
      {"UISkill", "open UISkill", "ContentRoot/SkillList/SkillListView/SkillListContent", "SkillCell", "ClickBtn"},
      {"UIArtifact", "open UIArtifact", "ContentRoot/ArtifactList/ArtifactListView/ArtifactListContent", "ArtifactCell",
       "UpgradeBtn"},
      {"UIAncientWeapon", "open UIAncientWeapon",
       "ContentRoot/AncientWeaponList/AncientWeaponListView/AncientWeaponListContent", "AncientWeaponCell", "UpgradeBtn"},
      {"UIAncientCloth", "open UIAncientCloth",
       "ContentRoot/AncientClothList/AncientClothListView/AncientClothListContent", "AncientClothCell", "UpgradeBtn"},
      {"UISpiritTalent", "open UISpiritTalent",
       "ContentRoot/SpiritTalentList/SpiritTalentListView/SpiritTalentListContent", "SpiritTalentCell", "StudyBtn"},
      {"UIRoleTalentList", "open UIRoleTalentList", "ContentRoot/RoleTalentList/RoleTalentListView/RoleTalentListContent",
       "RoleTalentCell", ""},
      {"UISwordAdvance", "open UISwordAdvance",
       "ContentRoot/SwordAdvanceList/SwordAdvanceListView/SwordAdvanceListContent", "SwordAdvanceCell", "UpgradeBtn"},
      {"UIRoleStar", "open UIRoleStar", "ContentRoot/RoleStarList/RoleStarListView/RoleStarListContent", "RoleStarCell",
       "UpgradeBtn"},
      {"UIRoleForm", "open UIRoleForm", "ContentRoot/RoleFormList/RoleFormListView/RoleFormListContent", "RoleFormCell",
       "UnlockBtn"},
      {"UIPlayer", "click UIPlayer ContentRoot/OpenRolePropertyBtn",
       "ContentRoot/RolePropertyPanel/Frame/RolePropertyList/RolePropertyListContent", "RolePropertyCell",
       "UnlockPanel/UpgradeBtn1"},
      {"UIShop", "open UIShop", "ContentRoot/ShopItemList/ShopItemListView/ShopItemListContent", "ShopItemCell", "BuyBtn"},
      {"UIMountain", "click UILobby ContentRoot/BottomPanel/OpenMountainBtn",
       "ContentRoot/MountainList/MountainListView/MountainListContent", "MountainCell", "HandBtn"},
      {"UITravel", "click UILobby ContentRoot/BottomPanel/OpenTravelBtn",
       "ContentRoot/TravelList/TravelListView/TravelListContent", "TravelCell", "ContentPanel/AddCountBtn1"},
      {"UIWar", "click UILobby ContentRoot/BottomPanel/OpenWarBtn", "ContentRoot/WarList/WarListView/WarListContent",
       "WarCell", "StartBtn"},
      {"UIChallenge", "open UIChallenge", "ContentRoot/ChallengeList/ChallengeListView/ChallengeListContent",
       "ChallengeCell", "ClickBtn"},
      {"UIMap", "open UIMap", "ContentRoot/ContentPanel/MapPanel/MenuList/MenuListView/MenuListContent", "MapTabCell",
       "ChooseBtn"},
      {"UIMap", "open UIMap", "ContentRoot/ContentPanel/LevelPanel/LevelList/LevelListView/LevelListContent",
       "MapLevelCell", "EnterBtn"},
      {"UIAccumulativeAdvertise", "open UIAccumulativeAdvertise",
       "ContentRoot/AccumulativeAdvertisePanel/AccumulativeAdvertiseList/AccumulativeAdvertiseListView/"
       "AccumulativeAdvertiseListContent",
       "AccumulativeAdvertiseCell", "GetRewardBtn"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.view) + " " + c.row);
    run(std::string(c.open) + "\nframes 2\n");
    // The rows under the container, by the key their names carry, in the order listed.
    const std::string buttons = run(std::string("print-buttons ") + c.view + "\n");
    const std::regex rowPath(std::string(c.list) + "/" + c.row + "([0-9]+)(/|$)");
    std::vector<std::string> keys;
    std::istringstream in(buttons);
    for (std::string line; std::getline(in, line);) {
      std::smatch m;
      if (std::regex_search(line, m, rowPath) && (keys.empty() || keys.back() != m[1].str())) keys.push_back(m[1]);
    }
    ASSERT_GE(keys.size(), 2u) << buttons;
    Node* list = widget(c.view, c.list);
    ASSERT_NE(list, nullptr);
    std::map<std::string, int> names;
    for (auto& child : list->children()) ++names[child->name()];
    for (const auto& [name, count] : names) EXPECT_EQ(count, 1) << name << " names more than one row";
    const std::string second = std::string(c.list) + "/" + c.row + keys[1] + (*c.button ? "/" : "") + c.button;
    run(std::string("click ") + c.view + " " + second + "\nframes 1\n");
    // A pop-up closes again; the lobby's main views stay as the tabs leave them.
    if (std::string(c.open).starts_with("open") && UIManager::Instance().getUIView(c.view))
      UIManager::Instance().CloseUI(c.view);
    run("frames 1\n");
  }
}

}  // namespace
}  // namespace qy
