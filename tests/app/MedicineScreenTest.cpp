// The alchemy furnace in the whole game, on the shipped tables: the costs after reduction, the
// pill count, the three-second countdown that brews once however often start is pressed, the
// mask held shut while it runs, the result panel and the furnace reroll.
#include "GameFixture.h"
#include "core/CommonUtil.h"
#include "core/Property.h"
#include "core/StringManager.h"
#include "masterdata/MasterManager.h"
#include "masterdata/MstGrowth.h"
#include "player/PlyPlayer.h"
#include "screens/activities/MedicineView.h"

namespace qy {
namespace {

// Drives the alchemy screen through scripted clicks and waits, then compares its labels with
// values worked out from the master tables and the player record. Each test starts in the lobby at
// level 13 with the screen already open, and its helpers swap the furnace attribute or hand out
// exactly one brew's price. Time passes only through the script's waits and frames, so a countdown
// moves between assertions only where a test lets it.
class MedicineScreenTest : public test::GameFixture {
 protected:
  void SetUp() override {
    GameFixture::SetUp();
    bootToLobby();
    // Set before the screen opens, because the expected realm name and pill are those of group 2,
    // the same 2 looked up on the next line.
    player().level = 13;  // realm group 2
    pill = MasterManager::Instance().getMedicine(2);
    // A fatal failure here makes the test framework skip the test body, so the tests can
    // dereference pill unchecked.
    ASSERT_NE(pill, nullptr);
    run("click UIPlayer ContentRoot/OpenMedicineBtn\nframes 2\nexpect-open UIMedicine\n");
  }
  std::string text(const std::string& path) { return textOf("UIMedicine", "ContentRoot/" + path); }
  UIMedicineView& screen() { return *view<UIMedicineView>("UIMedicine"); }
  // Sets furnace slot 1 to an attribute, as a reroll would.
  void furnace(int32_t type, int32_t value) {
    // A new box drops whatever the last call set, so attributes from successive calls don't add up
    // and the other slots stay empty.
    player().medicine_box = PlyMedicineBox::Create();
    player().medicine_box.property_type_1 = type;
    player().medicine_box.property_value_1 = value;
    // The record's derived values must be rebuilt before the redraw, or the labels would be
    // checked against the old furnace.
    player().recalculate(1);
    screen().onRefresh();
  }
  // Gives the unreduced price of one brew. Coin is overwritten but herbs are added, so a second
  // call would leave twice the herbs.
  void payable() {
    player().coin = BigInteger(pill->cost_coin);
    player().addItem(ItemId::SpiritHerb, BigInteger(pill->cost_item));
  }
  const MstMedicine* pill = nullptr;
};

TEST_F(MedicineScreenTest, CostsShowAfterTheReductionAndTheExtraPills) {
  furnace(17, 2000);
  const MasterManager& mm = MasterManager::Instance();
  // Attribute values count in ten-thousandths: 2000 is 20% off, hence the factor 0.8. In the same
  // way, 5000 of type 18 below gives 1.5.
  const BigInteger coin = CommonUtil::EnhanceMult(BigInteger(pill->cost_coin), 0.8f);
  EXPECT_EQ(text("MedicineCostCoin"), "消耗" + mm.getItemName(6001) + " 0/" + CommonUtil::FormatNumber(coin));
  EXPECT_EQ(text("MedicineCostItem"), "消耗" + mm.getItemName(1011) + " 0/" +
                                          CommonUtil::FormatNumber(CommonUtil::EnhanceMult(BigInteger(pill->cost_item), 0.8f)));
  EXPECT_EQ(text("MedicineCount"), "炼制数量 1");
  EXPECT_EQ(text("Property1"), '[' + StringManager::GetPropertyString(17) + "] " +
                                   StringManager::GetPropertyValueStr(Property::Create(1, 17, BigInteger(2000))));
  EXPECT_EQ(text("Property2"), "");
  EXPECT_EQ(text("Name"), "等阶：" + mm.getLevelGroupName(2));
  EXPECT_EQ(text("Desc"), "可炼制丹药：" + pill->name);
  // Type 16 is a plain count, not a rate: 2 means two more pills, shown apart from the base 1.
  furnace(16, 2);
  EXPECT_EQ(text("MedicineCount"), "炼制数量 1（+2）");
  // The pill's experience in plain digits, however large it grows.
  furnace(18, 5000);
  EXPECT_EQ(text("MedicineEffect"),
            "丹药效果 +" + CommonUtil::EnhanceMult(pill->reward_exp, 1.5f).toString() + "修为");
  EXPECT_EQ(text("MedicineEffect").find("e+"), std::string::npos);
}

TEST_F(MedicineScreenTest, ABrewCountsDownThreeSecondsBrewsOnceAndShowsTheResult) {
  furnace(16, 2);
  payable();
  // The first press starts the countdown; the second must only raise the notice.
  run("click UIMedicine ContentRoot/StartMedicineBtn\nclick UIMedicine ContentRoot/StartMedicineBtn\n");
  EXPECT_TRUE(noticeShown("正在炼丹中"));
  // Nothing is paid before the countdown ends (the herbs: the battle keeps earning coin).
  EXPECT_EQ(player().getItemCount(ItemId::SpiritHerb), pill->cost_item);
  for (const char* shown : {"3秒", "2秒", "1秒"}) {
    // Slightly over a second, so each wait crosses one tick. The labels are read at about 1.02,
    // 2.04 and 3.06 seconds, and the brew is done by the fourth wait, at 4.08.
    run("wait 1.02\n");
    EXPECT_EQ(text("StartCd"), shown);
  }
  // The mask does not close the screen while the brew counts down.
  run("click UIMedicine ContentRoot/MaskBtn\nframes 1\nexpect-open UIMedicine\n");
  run("wait 1.02\n");
  EXPECT_EQ(text("StartCd"), "");
  EXPECT_EQ(player().getItemCount(ItemId::SpiritHerb), 0);
  // One base pill plus the furnace's two.
  EXPECT_EQ(screen().medicineCount, 3);
  EXPECT_GT(screen().medicineExp, 0);
  EXPECT_TRUE(activeOf("UIMedicine", "ContentRoot/MedicineDetialPanel"));
  // Indexed by quality 1 to 4. Index 0 is filler and quality 1 has no prefix; the range assertion
  // below must come before the lookup.
  const std::string quality[] = {"", "", "中品", "上品", "极品"};
  const int64_t q = screen().medicineQuality.toInt64();
  ASSERT_TRUE(q >= 1 && q <= 4);
  EXPECT_EQ(textOf("UIMedicine", "ContentRoot/MedicineDetialPanel/MedicineDetialContent/MedicineDetialDesc"),
            "恭喜成功炼制出 " + quality[q] + pill->name + "x3");
  EXPECT_EQ(textOf("UIMedicine", "ContentRoot/MedicineDetialPanel/MedicineDetialContent/MedicineDetialEffect"),
            "修为提升 " + CommonUtil::FormatNumber(screen().medicineExp));
  // One brew only.
  player().addItem(ItemId::SpiritHerb, BigInteger(pill->cost_item));
  // Longer than the four ticks of a whole countdown, so a second brew left over from the double
  // press would have taken the new herbs by now.
  run("wait 4.1\n");
  EXPECT_EQ(player().getItemCount(ItemId::SpiritHerb), pill->cost_item);
  // With the countdown over, the mask closes the screen again.
  run("click UIMedicine ContentRoot/MedicineDetialPanel/MedicineDetialContent/ConfirmBtn\nframes 1\n"
      "expect-active UIMedicine ContentRoot/MedicineDetialPanel false\n"
      "click UIMedicine ContentRoot/MaskBtn\nframes 2\nexpect-closed UIMedicine\n");
}

// The price is checked twice: at the press, where a failure leaves startState at 0, and again when
// the countdown ends.
TEST_F(MedicineScreenTest, ACheckThatFailsStartsNothingAndACostGoneDuringTheCountdownBrewsNothing) {
  run("click UIMedicine ContentRoot/StartMedicineBtn\n");
  EXPECT_TRUE(noticeShown("货币不足"));
  EXPECT_EQ(screen().startState, 0);
  payable();
  run("click UIMedicine ContentRoot/StartMedicineBtn\n");
  ASSERT_EQ(screen().startState, 1);
  player().coin = BigInteger(0);  // spent elsewhere meanwhile
  run("wait 4.1\n");
  EXPECT_EQ(screen().startState, 0);
  EXPECT_FALSE(activeOf("UIMedicine", "ContentRoot/MedicineDetialPanel"));
  // Payment is all or nothing: with the coin short, the herbs stay too.
  EXPECT_EQ(player().getItemCount(ItemId::SpiritHerb), pill->cost_item);
}

TEST_F(MedicineScreenTest, TheRerollNeedsTenMaterialsAndReplacesTheFurnace) {
  run("click UIMedicine ContentRoot/RefreshMedicineBoxBtn\n");
  EXPECT_TRUE(noticeShown("材料不足"));
  // A refused reroll leaves the furnace as it was, here still empty.
  EXPECT_EQ(text("Property1"), "");
  player().addItem(ItemId::MedicineReroll, BigInteger(10));
  run("click UIMedicine ContentRoot/RefreshMedicineBoxBtn\nframes 1\n");
  EXPECT_EQ(player().getItemCount(ItemId::MedicineReroll), 0);
  // One reroll fills all four slots, unlike the furnace helper, which sets only the first.
  for (int k = 1; k <= 4; ++k) EXPECT_NE(text("Property" + std::to_string(k)), "") << k;
  EXPECT_EQ(text("RefreshCount"), "消耗" + MasterManager::Instance().getItemName(1012) + " 0/10");
}

}  // namespace
}  // namespace qy
