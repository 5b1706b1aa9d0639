// Equipment: generation from the drop tables, the bag and its limit, the sell rules, wearing,
// enhancing, washing, and pieces through a save and a reload.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <tuple>

#include "PlayerFixture.h"
#include "core/CommonUtil.h"
#include "masterdata/MasterManager.h"
#include "masterdata/DropConfigElement.h"
#include "masterdata/MstEquip.h"
#include "persistence/DBPlayer.h"
#include "player/DropModule.h"

namespace qy::test {
namespace {

std::string pairs(std::initializer_list<std::pair<int32_t, int32_t>> list) {
  std::string s = "[";
  for (const auto& [id, w] : list)
    s += std::string(s.size() > 1 ? "," : "") + "{\"param1\":" + std::to_string(id) + ",\"param2\":" +
         std::to_string(w) + "}";
  return s + "]";
}

std::string propertyJson(int32_t word, int32_t level, int32_t lo, int32_t hi, int32_t glo, int32_t ghi) {
  return "{\"id\":" + std::to_string(word * 100 + level) + ",\"word_id\":" + std::to_string(word) +
         ",\"level\":" + std::to_string(level) + ",\"property_value1\":" + std::to_string(lo) +
         ",\"property_value2\":" + std::to_string(hi) + ",\"group_rate_value1\":" + std::to_string(glo) +
         ",\"group_rate_value2\":" + std::to_string(ghi) + "}";
}

std::string bandJson(int32_t id, int32_t lo, int32_t hi, int32_t base, int32_t add, int32_t total) {
  return "{\"id\":" + std::to_string(id) + ",\"min_level\":" + std::to_string(lo) + ",\"max_level\":" +
         std::to_string(hi) + ",\"level_range\":10,\"cost_item_id\":1003,\"base_cost\":" + std::to_string(base) +
         ",\"add_cost\":" + std::to_string(add) + ",\"base_total_cost\":" + std::to_string(total) + "}";
}

// Drop 1 makes weapons and robes. Ranges of 0..10000 show the rolls themselves: a value is
// its roll, a group its group roll. Word 1001 adds attack, 1003 health, 1004 attack rate, 1005
// critical rate. Bands: levels 1..10 cost 10 + 5 k, levels 11..20 100 + 10 k.
class Equipment : public PlayerWorld {
 protected:
  void SetUp() override {
    PlayerWorld::SetUp();
    addBasics();
    for (int32_t id : {1003, 1004}) tables["Item"].push_back(itemJson(id, 3));
    tables["EquipDrop"].push_back("{\"id\":1,\"equip_type\":[1,2],\"quality_pool\":" +
                                  pairs({{1, 9000}, {5, 1000}}) + "}");
    for (auto [id, type] : {std::pair{101, 1}, {102, 1}, {201, 2}})
      tables["EquipModel"].push_back("{\"id\":" + std::to_string(id) + ",\"equip_type\":" + std::to_string(type) +
                                     ",\"equip_name\":\"剑" + std::to_string(id) + "\",\"equip_path\":\"\"}");
    for (int32_t q = 1; q <= 5; ++q)
      for (int32_t n = 1; n <= 2; ++n)
        tables["EquipFirstName"].push_back("{\"id\":" + std::to_string(q * 100 + n) + ",\"quality\":" +
                                           std::to_string(q) + ",\"first_name\":\"名" + std::to_string(q) + "\"}");
    for (auto [id, attr, kind] : {std::tuple{1001, 1, 1}, {1003, 3, 1}, {1004, 1, 2}, {1005, 5, 1}})
      tables["EquipWord"].push_back("{\"id\":" + std::to_string(id) + ",\"property_id\":" + std::to_string(attr) +
                                    ",\"property_type\":" + std::to_string(kind) + "}");
    for (int32_t word : {1001, 1003, 1004, 1005})
      tables["EquipProperty"].push_back(propertyJson(word, 1, 0, 10000, 0, 10000));
    for (int32_t q = 1; q <= 5; ++q)
      tables["EquipBase"].push_back("{\"id\":" + std::to_string(10 + q) + ",\"level\":1,\"quality\":" +
                                    std::to_string(q) + ",\"sell_coin\":" + std::to_string(10 * q) +
                                    ",\"word_count_array\":" + pairs({{0, 2}, {1, 1}, {2, 1}}) +
                                    ",\"word_type_array\":" + pairs({{1004, 1}, {1005, 3}}) +
                                    ",\"advance_word_array\":" + pairs({{1001, 1}, {1005, 1}}) + "}");
    tables["EquipUpgrade"].push_back(bandJson(1, 1, 10, 10, 5, 0));
    tables["EquipUpgrade"].push_back(bandJson(2, 11, 20, 100, 10, 375));
    load();
    CommonUtil::SetRandomSeed(20261224);
  }

  // A plain weapon of the given quality in the bag.
  PlyEquip& piece(int32_t quality = 1, int32_t type = 1, int64_t attack = 100) {
    PlyEquip e = PlyEquip::Create(player->generateId());
    e.type = type;
    e.level = 1;
    e.quality = quality;
    e.model_id = type == 1 ? 101 : 201;
    e.first_name_id = quality * 100 + 1;
    e.base_word_id = 1001;
    e.base_word_value = attack;
    player->addEquip(e);
    return *player->equip_array.get(e.id);
  }
  void fillBag(int32_t n) {
    for (int32_t i = 0; i < n; ++i) piece(1 + i % 5);
  }
  BigInteger stones() const { return player->getItemCount(ItemId::EnhanceStone); }
};

TEST_F(Equipment, GenerationFollowsTheTablesOverTenThousandPieces) {
  const int64_t firstId = player->record_id;
  const std::vector<PlyEquip> made = player->randomEquip(1, BigInteger(10000));
  ASSERT_EQ(made.size(), 10000u);
  EXPECT_EQ(player->record_id, firstId + 10000);
  EXPECT_TRUE(player->equip_array.empty());  // generation stores nothing

  std::map<int32_t, int> quality, group, extras, types;
  std::set<int64_t> ids;
  for (const PlyEquip& e : made) {
    ids.insert(e.id);
    ++quality[e.quality];
    ++types[e.type];
    ASSERT_TRUE(e.type == 1 || e.type == 2);
    const MstEquipModel* model = MasterManager::Instance().getEquipModel(e.model_id);
    const MstEquipModel* img = MasterManager::Instance().getEquipModel(e.img_id);
    ASSERT_TRUE(model && img);
    EXPECT_EQ(model->equip_type, e.type);
    EXPECT_EQ(img->equip_type, e.type);
    EXPECT_EQ(e.first_name_id / 100, e.quality);
    EXPECT_EQ(e.level, 1);
    EXPECT_EQ(e.upgrade_level, 0);
    EXPECT_EQ(e.is_lock, 0);
    // The base word by type; its value roll in the quality's fifth of the scale.
    EXPECT_EQ(e.base_word_id, e.type == 1 ? 1001 : 1003);
    EXPECT_GE(e.base_word_value, e.quality * 2000 - 1999);
    EXPECT_LE(e.base_word_value, e.quality * 2000);
    // The group roll tells the group quality drawn.
    const int32_t g = (e.base_word_group + 1999) / 2000;
    ASSERT_TRUE(g >= 1 && g <= 5) << e.base_word_group;
    ++group[g];
    const int n = (e.extra_word_id_1 ? 1 : 0) + (e.extra_word_id_2 ? 1 : 0);
    ++extras[n];
    for (auto [word, value] : {std::pair{e.extra_word_id_1, e.extra_word_value_1},
                               {e.extra_word_id_2, e.extra_word_value_2}}) {
      if (!word) continue;
      EXPECT_TRUE(word == 1004 || word == 1005) << word;
      EXPECT_GE(value, e.quality * 2000 - 1999);
      EXPECT_LE(value, e.quality * 2000);
    }
    if (!e.extra_word_id_1) {
      EXPECT_EQ(e.extra_word_id_2, 0);
    }
    ASSERT_EQ(e.advance_property_array.size(), static_cast<size_t>(e.quality));
    for (const IdValuePairLong& a : e.advance_property_array) {
      EXPECT_TRUE(a.id == 1001 || a.id == 1005) << a.id;
      EXPECT_GE(a.value, e.quality * 2000 - 1999);
      EXPECT_LE(a.value, e.quality * 2000);
    }
  }
  EXPECT_EQ(ids.size(), 10000u);
  // Quality is uniform over 1..5 (the drop's quality pool is not read); the group quality
  // follows the fixed group pool 30/30/20/15/5; extra affixes the count weights 2:1:1.
  auto share = [](const std::map<int32_t, int>& m, int32_t k) { return m.count(k) ? m.at(k) / 10000.0 : 0.0; };
  for (int32_t q = 1; q <= 5; ++q) EXPECT_NEAR(share(quality, q), 0.20, 0.02) << "quality " << q;
  const double groupWeights[] = {0.30, 0.30, 0.20, 0.15, 0.05};
  for (int32_t g = 1; g <= 5; ++g) EXPECT_NEAR(share(group, g), groupWeights[g - 1], 0.02) << "group " << g;
  EXPECT_NEAR(share(extras, 0), 0.50, 0.02);
  EXPECT_NEAR(share(extras, 1), 0.25, 0.02);
  EXPECT_NEAR(share(extras, 2), 0.25, 0.02);
  EXPECT_NEAR(share(types, 1), 0.50, 0.02);
}

TEST_F(Equipment, MissingRecordsLeaveTheirPartsEmpty) {
  // An unknown drop makes nothing and uses no id.
  const int64_t id = player->record_id;
  EXPECT_TRUE(player->randomEquip(99, BigInteger(3)).empty());
  EXPECT_EQ(player->record_id, id);
  // Tier 2 has neither a base record nor ranges: base word with 0s, no extra or advance affixes.
  player->equip_level = 2;
  for (const PlyEquip& e : player->randomEquip(1, BigInteger(50))) {
    EXPECT_EQ(e.level, 2);
    EXPECT_NE(e.base_word_id, 0);
    EXPECT_EQ(e.base_word_value, 0);
    EXPECT_EQ(e.base_word_group, 0);
    EXPECT_EQ(e.extra_word_id_1, 0);
    EXPECT_TRUE(e.advance_property_array.empty());
  }
}

TEST_F(Equipment, TheShippedTablesMakeNamedPiecesWithAffixesFromTheirWords) {
  loadShipped();
  auto& mm = MasterManager::Instance();
  CommonUtil::SetRandomSeed(7);
  for (int32_t tier : {1, 10, 20}) {
    player->equip_level = tier;
    for (const PlyEquip& e : player->randomEquip(1001, BigInteger(400))) {
      EXPECT_FALSE(PlyPlayer::getEquipName(e).empty());
      const MstEquipBase* b = mm.getEquipBase(tier, e.quality);
      ASSERT_TRUE(b);
      auto allowed = [](const std::vector<IdValuePair>& list, int32_t id) {
        return std::any_of(list.begin(), list.end(), [id](const IdValuePair& p) { return p.id == id; });
      };
      auto inRange = [&](int32_t word, int64_t value) {
        const MstEquipProperty* p = mm.getEquipProperty(word, tier);
        ASSERT_TRUE(p) << word;
        EXPECT_GE(value, p->property_value1);
        EXPECT_LE(value, p->property_value2);
        EXPECT_TRUE(mm.getEquipWord(word)) << word;
      };
      inRange(e.base_word_id, e.base_word_value);
      for (auto [word, value] : {std::pair{e.extra_word_id_1, e.extra_word_value_1},
                                 {e.extra_word_id_2, e.extra_word_value_2}}) {
        if (!word) continue;
        EXPECT_TRUE(allowed(b->word_type_array, word)) << word;
        inRange(word, value);
      }
      for (const IdValuePairLong& a : e.advance_property_array) {
        EXPECT_TRUE(allowed(b->advance_word_array, a.id)) << a.id;
        inRange(a.id, a.value);
      }
    }
  }
}

// Rewards of type 2 (battle drops, packets, the GM panel) generate their pieces into the bag.
TEST_F(Equipment, AnEquipmentRewardLandsInTheBag) {
  DropModule::doDrop(*player, {DropConfigElement(2, 1, BigInteger(3)), DropConfigElement(2, 99, BigInteger(2))}, nullptr,
                     false);
  EXPECT_EQ(player->getEquipCount(), 3);
  EXPECT_EQ(player->history_equip_count, 5);  // an unknown drop still counts what was asked
  DropModule::dropOne(*player, 2, 1, BigInteger(10));
  EXPECT_EQ(player->getEquipCount(), 13);
}

TEST_F(Equipment, AFullBagSellsWhatDoesNotFitAndKeepsWhatItHolds) {
  fillBag(PlyPlayer::getEquipBagLimit() - 1);
  const auto before = player->equip_array;
  const int32_t historyBefore = player->history_equip_count;
  player->dropEquip(1, BigInteger(3));
  EXPECT_EQ(player->getEquipCount(), PlyPlayer::getEquipBagLimit());
  for (const auto& [id, e] : before) {
    ASSERT_TRUE(player->equip_array.get(id)) << id;
    EXPECT_EQ(player->equip_array.get(id)->quality, e.quality);
  }
  EXPECT_EQ(notices, std::vector<std::string>{"装备背包已满，放不下的装备已自动出售"});
  EXPECT_GT(stones(), 0);  // the two that did not fit, sold
  EXPECT_EQ(player->history_equip_count, historyBefore + 3);

  // A bag above its limit (an old save) takes nothing more and loses nothing.
  fillBag(5);
  const int32_t held = player->getEquipCount();
  player->dropEquip(1, BigInteger(2));
  EXPECT_EQ(player->getEquipCount(), held);
}

TEST_F(Equipment, SellRulesPerQuality) {
  // Quality 2 and 4 sell at once; the others stay.
  player->setBagRule(2, 1);
  player->setBagRule(4, 1);
  player->setBagRule(3, 0);
  EXPECT_EQ(player->getBagRule(2), 1);
  EXPECT_EQ(player->getBagRule(3), 0);
  EXPECT_EQ(player->getBagRule(5), 0);
  player->dropEquip(1, BigInteger(300));
  std::set<int32_t> kept;
  for (const auto& [id, e] : player->equip_array) kept.insert(e.quality);
  EXPECT_EQ(kept, (std::set<int32_t>{1, 3, 5}));
  EXPECT_GT(stones(), 0);

  // Selling by rule takes the unlocked pieces of the qualities switched on; locked pieces
  // and worn pieces stay.
  clearRecords();
  PlyEquip& locked = piece(3);
  locked.is_lock = 1;
  const int64_t lockedId = locked.id;
  const int64_t worn = piece(3, 2).id;
  ASSERT_EQ(player->equipWear(worn), 1);
  player->setBagRule(3, 1);
  player->setBagRule(2, 0);
  const int64_t twoId = piece(2).id;
  player->sellAllEquipByRule();
  for (const auto& [id, e] : player->equip_array) EXPECT_TRUE(e.quality != 3 || e.is_lock == 1) << id;
  EXPECT_TRUE(player->equip_array.get(lockedId));
  EXPECT_TRUE(player->equip_array.get(twoId));
  EXPECT_TRUE(player->isEquipInWear(worn));

  // Named explicitly, a locked piece is sold too.
  const BigInteger s0 = stones();
  player->sellPlayerEquip(lockedId);
  EXPECT_FALSE(player->getEquip(lockedId));
  EXPECT_EQ(stones(), s0 + 30);  // its sell_coin
}

TEST_F(Equipment, WearingAndTakingOffLeaveTheAttributesAsTheyWere) {
  player->recalculate(0);
  const auto before = player->property_array;
  PlyEquip& sword = piece(1, 1, 100);
  sword.advance_property_array = {{1005, 40}};
  sword.extra_word_id_1 = 1004;  // attack +5 %
  sword.extra_word_value_1 = 500;
  const int64_t swordId = sword.id;
  const int64_t robeId = piece(1, 2, 0).id;
  const BigInteger attack0 = player->getPropertyValue(BattleProperty::attack_point);

  ASSERT_EQ(player->equipWear(swordId), 1);
  EXPECT_FALSE(player->equip_array.get(swordId));
  EXPECT_EQ(player->getPropertyValue(BattleProperty::attack_point), CommonUtil::EnhanceMult(attack0 + 100, 1.05f));
  EXPECT_EQ(player->getPropertyValue(BattleProperty::critical_rate), 40);

  // Another weapon swaps with the worn one; the robe goes to its own slot.
  const int64_t otherId = piece(1, 1, 7).id;
  ASSERT_EQ(player->equipWear(otherId), 1);
  EXPECT_TRUE(player->equip_array.get(swordId));
  EXPECT_EQ(player->wear_equip_array.get(1)->id, otherId);
  ASSERT_EQ(player->equipWear(robeId), 1);
  EXPECT_EQ(player->getPropertyValue(BattleProperty::attack_point), attack0 + 7);

  // Taking off goes to the bag even when it is full.
  fillBag(PlyPlayer::getEquipBagLimit());
  ASSERT_EQ(player->equipTakeOff(1), 1);
  ASSERT_EQ(player->equipTakeOff(2), 1);
  EXPECT_EQ(player->equipTakeOff(2), 0);
  EXPECT_TRUE(player->equip_array.get(otherId) && player->equip_array.get(robeId));
  EXPECT_EQ(player->property_array.size(), before.size());
  for (const auto& [id, prop] : before) EXPECT_EQ(player->getPropertyValue(id), prop.value) << id;

  EXPECT_EQ(player->equipWear(987654), 0);  // not in the bag
}

TEST_F(Equipment, EnhancingCostsItsBandsAndShowsInTheAttributes) {
  PlyEquip& e = piece(1, 1, 100);
  const int64_t id = e.id;
  ASSERT_EQ(player->equipWear(id), 1);
  const BigInteger attack0 = player->getPropertyValue(BattleProperty::attack_point);

  // One level at a time: 15, 20, 25 stones; short of stones, nothing changes.
  player->addItem(ItemId::EnhanceStone, BigInteger(59));
  EXPECT_EQ(player->equipUpgrade(id), 1);
  EXPECT_EQ(player->equipUpgrade(id), 1);
  EXPECT_EQ(stones(), 24);
  EXPECT_EQ(player->equipUpgrade(id), 0);
  EXPECT_EQ(notices, std::vector<std::string>{"材料不足"});
  EXPECT_EQ(player->getEquip(id)->upgrade_level, 2);
  // Each level adds a tenth of the base affix.
  EXPECT_EQ(player->getPropertyValue(BattleProperty::attack_point), attack0 + 20);
  EXPECT_EQ(PlyPlayer::getEquipUpgradeCost(*player->getEquip(id)).value, 25);

  // Selling pays the base price and every stone spent: 10 + 15 + 20 + 25 at level 3.
  PlyEquip third = *player->getEquip(id);
  third.upgrade_level = 3;
  EXPECT_EQ(PlyPlayer::getEquipSellStones(third), 10 + 60);
  third.upgrade_level = 12;  // all of band 1 (375) and two levels of band 2 (110 + 120)
  EXPECT_EQ(PlyPlayer::getEquipSellStones(third), 10 + 375 + 230);
  third.upgrade_level = 20;  // the end of the table
  EXPECT_EQ(PlyPlayer::getEquipUpgradeCost(third).value, 0);
}

TEST_F(Equipment, EnhanceAllGoesAsFarAsTheStonesAllow) {
  struct Case {
    int32_t from;
    int64_t stones;
    int32_t to;
    int64_t left;
  };
  // Level by level inside band 1 (15, 20, 25, ...); stones beyond the rest of band 1 jump it
  // and go on in band 2 (110, 120, ...) level by level; the end of the table stops.
  const Case cases[] = {
      {0, 14, 0, 14},   {0, 35, 2, 0},     {0, 59, 2, 24},
      {0, 375, 10, 0},  {0, 500, 11, 15},  {8, 100, 9, 45},
      {8, 115, 10, 0},  {0, 100000, 20, 100000 - 375 - 1550},
      // From inside band 2 the jump charges the band's remainder by the formula that fits a
      // band starting at level 1: 490 for levels 19 and 20 (190 + 200 level by level).
      {18, 100000, 20, 100000 - 490},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.from) + " with " + std::to_string(c.stones));
    PlyEquip& e = piece();
    e.upgrade_level = c.from;
    const int64_t id = e.id;
    player->item_array.insert_or_assign(ItemId::EnhanceStone, PlyItem::Create(ItemId::EnhanceStone, c.stones));
    clearRecords();
    EXPECT_EQ(player->equipUpgradeAll(id), 1);
    EXPECT_EQ(player->getEquip(id)->upgrade_level, c.to);
    EXPECT_EQ(stones(), c.left);
    // Short of stones is told once, and only when not one level was bought.
    EXPECT_EQ(notices, c.to == c.from ? std::vector<std::string>{"材料不足"} : std::vector<std::string>{});
  }
  // A locked piece refuses enhance-all but takes single levels.
  PlyEquip& locked = piece();
  locked.is_lock = 1;
  const int64_t lockedId = locked.id;
  player->item_array.insert_or_assign(ItemId::EnhanceStone, PlyItem::Create(ItemId::EnhanceStone, 100));
  clearRecords();
  EXPECT_EQ(player->equipUpgradeAll(lockedId), 0);
  EXPECT_EQ(notices, std::vector<std::string>{"已加锁，无法操作"});
  EXPECT_EQ(player->equipUpgrade(lockedId), 1);
  EXPECT_EQ(player->getEquip(lockedId)->upgrade_level, 1);
}

TEST_F(Equipment, WashingRerollsOneAdvanceAffixForItsPosition) {
  PlyEquip& e = piece(3);
  e.advance_property_array = {{1001, 1}, {1001, 2}, {1001, 3}};
  const int64_t id = e.id;
  player->addItem(ItemId::WashStone, BigInteger(4));
  EXPECT_EQ(player->equipWash(id, 0), 0);
  EXPECT_EQ(player->equipWash(id, 4), 0);
  EXPECT_EQ(player->equipWash(id, 3), 1);  // three stones
  EXPECT_EQ(player->getItemCount(ItemId::WashStone), 1);
  const auto& after = player->getEquip(id)->advance_property_array;
  EXPECT_EQ(after[0], (IdValuePairLong{1001, 1}));
  EXPECT_EQ(after[1], (IdValuePairLong{1001, 2}));
  EXPECT_TRUE(after[2].id == 1001 || after[2].id == 1005);
  EXPECT_GE(after[2].value, 4000);  // quality 3 washes in 4000..6000
  EXPECT_LE(after[2].value, 6000);
  EXPECT_EQ(player->equipWash(id, 2), 0);
  EXPECT_EQ(notices, std::vector<std::string>{"材料不足"});
  player->lockEquip(id, 1);
  EXPECT_EQ(player->equipWash(id, 1), 0);
  EXPECT_EQ(notices.back(), "已加锁，无法操作");
  EXPECT_EQ(player->getItemCount(ItemId::WashStone), 1);
}

TEST_F(Equipment, AFullBagComesBackFromTheSaveFieldForField) {
  player->dropEquip(1, BigInteger(PlyPlayer::getEquipBagLimit()));
  ASSERT_EQ(player->getEquipCount(), PlyPlayer::getEquipBagLimit());
  player->equipWear(player->equip_array.begin()->first);
  player->setBagRule(1, 1);
  const std::string json = player->saveToData().toJson();
  auto d = DBPlayer::fromJson(json);
  ASSERT_TRUE(d);
  auto back = PlyPlayer::Create();
  back->loadFromData(*d);
  ASSERT_EQ(back->equip_array.size(), player->equip_array.size());
  auto same = [](const PlyEquip& a, const PlyEquip& b) {
    return std::tie(a.id, a.type, a.level, a.quality, a.model_id, a.img_id, a.first_name_id, a.is_lock,
                    a.upgrade_level, a.base_word_id, a.base_word_value, a.base_word_group, a.extra_word_id_1,
                    a.extra_word_value_1, a.extra_word_group_1, a.extra_word_id_2, a.extra_word_value_2,
                    a.extra_word_group_2, a.advance_property_array) ==
           std::tie(b.id, b.type, b.level, b.quality, b.model_id, b.img_id, b.first_name_id, b.is_lock,
                    b.upgrade_level, b.base_word_id, b.base_word_value, b.base_word_group, b.extra_word_id_1,
                    b.extra_word_value_1, b.extra_word_group_1, b.extra_word_id_2, b.extra_word_value_2,
                    b.extra_word_group_2, b.advance_property_array);
  };
  auto it = back->equip_array.begin();
  for (const auto& [id, e] : player->equip_array) {
    EXPECT_EQ(it->first, id);  // in the same order
    EXPECT_TRUE(same(it->second, e)) << id;
    ++it;
  }
  ASSERT_EQ(back->wear_equip_array.size(), 1u);
  EXPECT_TRUE(same(back->wear_equip_array.begin()->second, player->wear_equip_array.begin()->second));
  EXPECT_EQ(back->getBagRule(1), 1);
  EXPECT_EQ(back->record_id, player->record_id);
  EXPECT_EQ(back->saveToData().toJson(), json);
}

TEST_F(Equipment, DamagedPiecesInASaveAreKeptAndNoneIsLostOnTheNextSave) {
  // Unknown model, first name, quality and words; a bag id twice; a worn id also in the bag;
  // two worn robes; record_id behind the ids in use.
  const std::string json = R"({"record_id":5,"equip_array":[
      {"s":"40_1_1_9_999_999_999_0_0_7777_5_0_0_0_0_0_0_0","a":"8888_10"},
      {"s":"41_1_1_1_101_101_101_0_0_1001_5_0_0_0_0_0_0_0","a":""},
      {"s":"41_2_1_2_201_201_201_0_0_1003_6_0_0_0_0_0_0_0","a":""},
      {"s":"50_2_1_3_201_201_301_0_0_1003_9_0_0_0_0_0_0_0","a":""}],
    "wear_equip_array":[
      {"s":"50_1_1_1_101_101_101_0_0_1001_3_0_0_0_0_0_0_0","a":""},
      {"s":"51_2_1_1_201_201_101_0_0_1003_4_0_0_0_0_0_0_0","a":""},
      {"s":"52_2_1_1_201_201_101_0_0_1003_8_0_0_0_0_0_0_0","a":""}]})";
  auto d = DBPlayer::fromJson(json);
  ASSERT_TRUE(d);
  auto p = PlyPlayer::Create();
  p->loadFromData(*d);
  p->recalculate(0);
  // Seven pieces in, seven held, each id once; new ids start past all of them.
  std::multiset<int64_t> values;
  std::set<int64_t> ids;
  for (const auto& [id, e] : p->equip_array) {
    ids.insert(e.id);
    values.insert(e.base_word_value);
  }
  for (const auto& [type, e] : p->wear_equip_array) {
    ids.insert(e.id);
    values.insert(e.base_word_value);
  }
  EXPECT_EQ(ids.size(), 7u);
  EXPECT_EQ(values, (std::multiset<int64_t>{5, 5, 6, 9, 3, 4, 8}));
  EXPECT_GT(p->record_id, *ids.rbegin());
  EXPECT_EQ(p->wear_equip_array.get(2)->base_word_value, 8);  // the last robe stays worn
  EXPECT_EQ(p->getEquip(50)->base_word_value, 3);              // the worn piece keeps its id
  // The unknown piece is kept as it is: no name, no attribute, no crash.
  const PlyEquip* odd = p->getEquip(40);
  ASSERT_TRUE(odd);
  EXPECT_EQ(PlyPlayer::getEquipName(*odd), "");
  EXPECT_EQ(odd->quality, 9);
  EXPECT_EQ(PlyPlayer::getEquipSellStones(*odd), 0);

  // The next save and load hold all seven.
  auto again = PlyPlayer::Create();
  again->loadFromData(*DBPlayer::fromJson(p->saveToData().toJson()));
  EXPECT_EQ(again->equip_array.size() + again->wear_equip_array.size(), 7u);
  EXPECT_EQ(again->saveToData().toJson(), p->saveToData().toJson());
}

}  // namespace
}  // namespace qy::test
