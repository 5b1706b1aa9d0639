// A script plays the activities from a fresh data folder with the GM panel's grants: a journey
// started, a mountain's automatic attack unlocked, a war won, a pill brewed; the record printed
// after each step shows the change.
#include <optional>
#include <sstream>
#include <vector>

#include "GameFixture.h"
#include "core/CommonUtil.h"
#include "masterdata/MasterManager.h"
#include "masterdata/MstGrowth.h"
#include "persistence/DBPlayer.h"
#include "player/PlyPlayer.h"

namespace qy {
namespace {

class ActivityScriptTest : public test::GameFixture {
 protected:
  // Each print-player line of the output, read back into a player record.
  static std::vector<std::unique_ptr<PlyPlayer>> records(const std::string& out) {
    std::vector<std::unique_ptr<PlyPlayer>> all;
    std::istringstream lines(out);
    for (std::string line; std::getline(lines, line);) {
      if (line.empty() || line.front() != '{') continue;
      if (std::optional<DBPlayer> db = DBPlayer::fromJson(line)) {
        all.push_back(PlyPlayer::Create());
        all.back()->loadFromData(*db);
      }
    }
    return all;
  }
};

TEST_F(ActivityScriptTest, AJourneyAnAutomaticAttackAWarWonAndAPillBrewed) {
  setGameInfo(1);
  CommonUtil::SetRandomSeed(3);
  bootToLobby();
  std::string script = "click UILobby ContentRoot/TopPanel/OpenGmBtn\nframes 2\n";
  for (int i = 0; i < 14; ++i) script += "click UIGm ContentRoot/TestBtn6\n";  // realm group 2
  script += "click UIGm ContentRoot/TestBtn12\nclick UIGm ContentRoot/TestBtn2\nclick UIGm ContentRoot/MaskBtn\n"
            "frames 2\nprint-player\n";
  const std::string travelCell = "ContentRoot/TravelList/TravelListView/TravelListContent/TravelCell1/ContentPanel/";
  script += "click UILobby ContentRoot/BottomPanel/OpenTravelBtn\nframes 2\n"
            "click UITravel " + travelCell + "AddCountBtn2\nclick UITravel " + travelCell + "StartTravelBtn\n"
            "frames 1\nprint-player\n";
  script += "click UILobby ContentRoot/BottomPanel/OpenMountainBtn\nframes 2\n"
            "click UIMountain ContentRoot/MountainList/MountainListView/MountainListContent/MountainCell1/UpgradeBtn\n"
            "frames 1\nprint-player\n";
  script += "click UILobby ContentRoot/BottomPanel/OpenWarBtn\nframes 2\n";
  for (int i = 0; i < 5; ++i)
    script += "click UIWar ContentRoot/WarList/WarListView/WarListContent/WarCell1/StartBtn\nframes 1\n";
  script += "print-player\n";
  script += "click UILobby ContentRoot/BottomPanel/OpenPlayerBtn\nframes 2\n"
            "click UIPlayer ContentRoot/OpenMedicineBtn\nframes 2\n"
            "click UIMedicine ContentRoot/StartMedicineBtn\nwait 4.1\nexpect-active UIMedicine "
            "ContentRoot/MedicineDetialPanel true\nprint-player\n";
  const auto steps = records(run(script));
  ASSERT_EQ(steps.size(), 5u);
  const PlyPlayer &granted = *steps[0], &travelling = *steps[1], &hunting = *steps[2], &fought = *steps[3],
                  &brewed = *steps[4];

  EXPECT_FALSE(granted.travel_array.contains(1));
  ASSERT_TRUE(travelling.travel_array.contains(1));
  EXPECT_EQ(travelling.travel_array.get(1)->state, 1);
  EXPECT_EQ(travelling.travel_array.get(1)->remain_count, 11);
  EXPECT_LT(travelling.coin, granted.coin);

  ASSERT_TRUE(hunting.mountain_array.contains(1));
  EXPECT_EQ(hunting.mountain_array.get(1)->level, 1);
  EXPECT_EQ(hunting.mountain_array.get(1)->choose_level, 1);

  // Battle 1 lies one group below the realm: 75 % a fight; a win pays its item.
  const MstWar* war = MasterManager::Instance().getWar(1);
  EXPECT_LT(fought.war_array.get(1)->remain_count, war->limit_count);
  EXPECT_GT(fought.getItemCount(war->reward_id), hunting.getItemCount(war->reward_id));

  EXPECT_LT(brewed.getItemCount(ItemId::SpiritHerb), fought.getItemCount(ItemId::SpiritHerb));
}

}  // namespace
}  // namespace qy
