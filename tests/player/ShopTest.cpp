// The shop's daily limits, the lottery's better tenth draw and levels, the gold-finger bundles
// and the used gift codes, on the shipped tables.
#include <gtest/gtest.h>

#include <set>
#include <utility>

#include "PlayerFixture.h"
#include "core/CommonUtil.h"
#include "masterdata/DropConfigElement.h"
#include "masterdata/MasterManager.h"
#include "masterdata/MstRewards.h"

namespace qy::test {
namespace {

constexpr int32_t kTicket = 1301;
constexpr int32_t kSkillMaterial = 1009;

class Shop : public PlayerWorld {
 protected:
  void SetUp() override {
    PlayerWorld::SetUp();
    loadShipped();
    CommonUtil::SetRandomSeed(11);
  }
  // The prizes (item id, count) of one pool of lottery group 1.
  static std::set<std::pair<int32_t, int64_t>> poolPrizes(int32_t libId) {
    std::set<std::pair<int32_t, int64_t>> out;
    for (const auto& [id, prize] : *MasterManager::Instance().getLotteryArrayByGroup(1, libId))
      out.insert({prize->item_id, prize->item_count});
    return out;
  }
  static std::pair<int32_t, int64_t> key(const DropConfigElement& e) { return {e.model_id, e.count.toInt64()}; }
};

TEST_F(Shop, ADailyLimitBuysWhatIsLeftAndRefillsAfterTheDayRollover) {
  player->addItem(kSkillMaterial, BigInteger(100000));
  ASSERT_EQ(player->buyShopItem(107, 3), 1);  // limit 5 a day, 500 chips each
  EXPECT_EQ(player->buyShopItem(107, 4), 1);  // only two are left today
  EXPECT_EQ(player->shop_item_array.get(107)->count, 5);
  EXPECT_EQ(player->getItemCount(11001), 5);
  EXPECT_EQ(player->getItemCount(kSkillMaterial), 100000 - 5 * 500);
  EXPECT_EQ(player->history_shop_buy_count, 5);

  EXPECT_EQ(player->buyShopItem(107, 1), 0);
  EXPECT_EQ(notices.back(), "次数不足");
  EXPECT_EQ(player->getItemCount(11001), 5);

  player->onCrossDay();
  EXPECT_EQ(player->buyShopItem(107, 5), 1);
  EXPECT_EQ(player->getItemCount(11001), 10);
}

TEST_F(Shop, UnlimitedGoodsAreNotRecordedAndAShortPurseBuysNothing) {
  player->diamond = BigInteger(250);
  EXPECT_EQ(player->buyShopItem(306, 2), 1);  // no limit, 100 diamonds for 100 stones
  EXPECT_EQ(player->shop_item_array.get(306), nullptr);
  EXPECT_EQ(player->getItemCount(1003), 200);

  EXPECT_EQ(player->buyShopItem(306, 1), 0);
  EXPECT_EQ(notices.back(), "货币不足");
  EXPECT_EQ(player->diamond, 50);
  EXPECT_EQ(player->getItemCount(1003), 200);
  EXPECT_EQ(player->buyShopItem(9999, 1), 0);  // no such good
}

TEST_F(Shop, ATenDrawCostsNineTicketsAndItsTenthPrizeComesFromTheBetterPool) {
  const auto better = poolPrizes(2);
  player->addItem(kTicket, BigInteger(9));
  std::vector<DropConfigElement> won;
  ASSERT_EQ(player->beginLottery(1, 10, won), 1);
  EXPECT_EQ(player->getItemCount(kTicket), 0);
  EXPECT_EQ(player->lottery_count_record_1, 10);
  EXPECT_EQ(player->history_lottery_count, 10);
  ASSERT_EQ(won.size(), 10u);
  EXPECT_TRUE(better.count(key(won[9])));

  // Too few tickets: nothing drawn, paid or counted, and the caller's list is untouched.
  EXPECT_EQ(player->beginLottery(1, 1, won), 0);
  EXPECT_EQ(notices.back(), "材料不足");
  EXPECT_EQ(won.size(), 10u);
  EXPECT_EQ(player->lottery_count_record_1, 10);
}

TEST_F(Shop, EveryTenthDrawOfAGroupIsFromTheBetterPoolOverManySeededDraws) {
  // Pool 1 gives common prizes (quality 1 and 2) most of the time; pool 2 never does. Over
  // 2000 single draws the tenth, twentieth ... always come from pool 2 and no other does.
  const auto common = poolPrizes(1), better = poolPrizes(2);
  std::set<std::pair<int32_t, int64_t>> onlyBetter;
  for (const auto& p : better)
    if (!common.count(p)) onlyBetter.insert(p);
  ASSERT_FALSE(onlyBetter.empty());
  player->addItem(kTicket, BigInteger(2000));
  int betterOffTurn = 0, lowQualityOnTurn = 0;
  for (int n = 1; n <= 2000; ++n) {
    std::vector<DropConfigElement> won;
    ASSERT_EQ(player->beginLottery(1, 1, won), 1);
    ASSERT_EQ(won.size(), 1u);
    const bool tenth = n % 10 == 0;
    if (tenth && !better.count(key(won[0]))) ++lowQualityOnTurn;
    if (!tenth && onlyBetter.count(key(won[0]))) ++betterOffTurn;
  }
  EXPECT_EQ(lowQualityOnTurn, 0);
  EXPECT_EQ(betterOffTurn, 0);
  EXPECT_EQ(player->lottery_count_record_1, 2000);
}

TEST_F(Shop, ATenDrawGivesWhatTenSingleDrawsGiveFromTheSameState) {
  // From a group record of 7 the third draw is the better one, whether the ten come one by one
  // or at once; only the price differs (ten tickets against nine).
  const auto common = poolPrizes(1), better = poolPrizes(2);
  player->addItem(kTicket, BigInteger(2000));
  player->lottery_count_record_1 = 7;
  const PlyPlayer start = *player;
  auto poolOf = [&](const DropConfigElement& e) { return better.count(key(e)) && !common.count(key(e)) ? 2 : 0; };
  for (int round = 0; round < 50; ++round) {
    std::vector<DropConfigElement> singles, ten;
    player = std::make_unique<PlyPlayer>(start);
    for (int i = 0; i < 10; ++i) ASSERT_EQ(player->beginLottery(1, 1, singles), 1);
    EXPECT_EQ(player->getItemCount(kTicket), 1990);
    EXPECT_EQ(player->lottery_count_record_1, 17);
    player = std::make_unique<PlyPlayer>(start);
    ASSERT_EQ(player->beginLottery(1, 10, ten), 1);
    EXPECT_EQ(player->getItemCount(kTicket), 1991);
    EXPECT_EQ(player->lottery_count_record_1, 17);
    ASSERT_EQ(ten.size(), 10u);
    ASSERT_EQ(singles.size(), 10u);
    for (size_t i = 0; i < 10; ++i) {
      const bool betterTurn = i == 2;
      for (const auto* list : {&singles, &ten}) {
        const auto& e = (*list)[i];
        EXPECT_TRUE(betterTurn ? better.count(key(e)) > 0 : common.count(key(e)) > 0) << "draw " << i + 1;
        if (!betterTurn) {
          EXPECT_NE(poolOf(e), 2);
        }
      }
    }
  }
}

TEST_F(Shop, LotteryLevelsRiseAtMostOnceACall) {
  player->addItem(kTicket, BigInteger(1000));
  std::vector<DropConfigElement> won;
  for (int i = 0; i < 49; ++i) player->beginLottery(1, 1, won);
  EXPECT_EQ(*player->lottery_level_array.get(1), 1);
  player->beginLottery(1, 1, won);  // level 1 needs 50 draws
  EXPECT_EQ(*player->lottery_level_array.get(1), 2);
  EXPECT_EQ(*player->lottery_level_count_array.get(1), 0);

  player->beginLottery(1, 220, won);  // level 2 needs 100: one level, 120 left over
  EXPECT_EQ(*player->lottery_level_array.get(1), 3);
  EXPECT_EQ(*player->lottery_level_count_array.get(1), 120);
  EXPECT_EQ(*player->lottery_level_array.get(2), 1);
}

TEST_F(Shop, AGoldFingerPurchaseOfThreeGrantsThreeRollsAndCountsThem) {
  player->addItem(kSkillMaterial, BigInteger(1600));
  player->coin = BigInteger(35000);
  ASSERT_EQ(player->buyGoldFingerReward(1, 3), 1);  // 500 chips and 10000 coin each
  EXPECT_EQ(player->getItemCount(kSkillMaterial), 100);
  EXPECT_EQ(player->coin, 5000);
  EXPECT_EQ(player->history_finger_count_1, 3);
  BigInteger fragments;
  for (const auto& [id, item] : player->item_array)
    if (id / 1000 >= 301 && id / 1000 <= 303) fragments += player->getItemCount(id);
  EXPECT_EQ(fragments, 15);  // five fragments a roll

  EXPECT_EQ(player->buyGoldFingerReward(1, 1), 0);
  EXPECT_EQ(notices.back(), "材料不足");
  player->addItem(kSkillMaterial, BigInteger(400));
  EXPECT_EQ(player->buyGoldFingerReward(1, 1), 0);
  EXPECT_EQ(notices.back(), "货币不足");
  EXPECT_EQ(player->getItemCount(kSkillMaterial), 500);
  EXPECT_EQ(player->history_finger_count_1, 3);
}

TEST_F(Shop, AGiftCodeIsUsableOnce) {
  EXPECT_EQ(player->canUseActiveCode("QY2026"), 1);
  player->useActiveCode("QY2026");
  player->useActiveCode("QY2026");
  EXPECT_EQ(player->canUseActiveCode("QY2026"), 0);
  EXPECT_EQ(player->canUseActiveCode("qy2026"), 1);
  EXPECT_EQ(player->active_code_array.size(), 1u);
}

}  // namespace
}  // namespace qy::test
