// The bag and equipment screens in the whole game: the item bag and its packets, the
// equipment bag opened from the character screen, its pieces in id order, the piece detail and
// its actions, the sell rules, and the buttons that lead to every equipment view.
#include <sstream>

#include "GameFixture.h"
#include "core/CommonUtil.h"
#include "engine/widgets/Button.h"
#include "engine/widgets/Image.h"
#include "masterdata/MasterManager.h"
#include "masterdata/MstEquip.h"
#include "masterdata/MstWorld.h"
#include "player/GrowthSteps.h"
#include "player/PlyPlayer.h"
#include "screens/equip/AncientViews.h"
#include "screens/equip/EquipText.h"
#include "screens/equip/UIEquipView.h"

namespace qy {
namespace {

class EquipScreenTest : public test::GameFixture {
 protected:
  void SetUp() override {
    GameFixture::SetUp();
    bootToLobby();
    run("expect-open UIPlayer\n");
  }
  // The bag's rows, in the order shown.
  std::vector<Node*> rows() {
    std::vector<Node*> out;
    Node* content = widget("UIEquip", "ContentRoot/EquipList/EquipListView/EquipListContent");
    if (!content) return out;
    for (auto& c : content->children())
      if (c->activeSelf()) out.push_back(c.get());
    return out;
  }
  std::string detail(const std::string& path) { return textOf("UIEquip", "ContentRoot/EquipDetailPanel/" + path); }
  void click(const std::string& path) { run("click UIEquip ContentRoot/" + path + "\nframes 2\n"); }
  std::vector<std::string> buttons(const std::string& view) {
    std::istringstream in(run("print-buttons " + view + "\n"));
    std::vector<std::string> out;
    for (std::string line; std::getline(in, line);) out.push_back(line);
    return out;
  }
  static bool has(const std::vector<std::string>& list, const std::string& s) {
    return std::find(list.begin(), list.end(), s) != list.end();
  }
};

TEST_F(EquipScreenTest, TheBagListsPiecesByIdAndTheDetailWearsLocksEnhancesWashesAndSells) {
  player().dropEquip(1001, BigInteger(40));
  ASSERT_EQ(player().getEquipCount(), 40);
  run("click UIPlayer ContentRoot/OpenEquipBtn\nframes 2\nexpect-open UIEquip\n"
      "expect-text UIEquip ContentRoot/BagCount 背包 40/500\n"
      "expect-active UIEquip ContentRoot/EquipDetailPanel false\n");
  std::vector<Node*> shown = rows();
  ASSERT_EQ(shown.size(), 40u);
  size_t i = 0;
  for (const auto& [id, e] : player().equip_array) {
    EXPECT_EQ(shown[i]->find("ClickBtn/Quality")->getComponent<Image>()->sprite(),
              MasterManager::getItemQualityPath(e.quality));
    EXPECT_EQ(shown[i]->find("ClickBtn/Level")->getComponent<Text>()->text(), "1阶");
    ++i;
  }

  // The first piece opens in the detail panel.
  const int64_t id = player().equip_array.begin()->first;
  ASSERT_TRUE(shown[0]->find("ClickBtn")->getComponent<Button>()->click());
  run("frames 1\nexpect-active UIEquip ContentRoot/EquipDetailPanel true\n");
  EXPECT_EQ(view<UIEquipView>("UIEquip")->choose_equip_id, id);
  EXPECT_NE(detail("DetailName").find(PlyPlayer::getEquipName(*player().getEquip(id))), std::string::npos);

  // Wear and take off: the piece leaves the list into its slot and comes back.
  auto attributes = [this] {
    std::vector<BigInteger> values;
    for (int32_t a = BattleProperty::min; a <= BattleProperty::max; ++a) values.push_back(player().getPropertyValue(a));
    return values;
  };
  const std::vector<BigInteger> bare = attributes();
  click("EquipDetailPanel/WearBtn");
  EXPECT_TRUE(player().isEquipInWear(id));
  EXPECT_EQ(rows().size(), 39u);
  EXPECT_EQ(detail("WearBtn/Text"), "卸下");
  EXPECT_NE(attributes(), bare);
  click("EquipDetailPanel/WearBtn");
  EXPECT_FALSE(player().isEquipInWear(id));
  EXPECT_EQ(rows().size(), 40u);
  EXPECT_EQ(attributes(), bare);

  // Enhance one level, then wash the first advance affix.
  player().addItem(ItemId::EnhanceStone, BigInteger(1000));
  player().addItem(ItemId::WashStone, BigInteger(5));
  const int64_t cost = PlyPlayer::getEquipUpgradeCost(*player().getEquip(id)).value;
  click("EquipDetailPanel/UpgradeBtn");
  EXPECT_EQ(player().getEquip(id)->upgrade_level, 1);
  EXPECT_EQ(player().getItemCount(ItemId::EnhanceStone), 1000 - cost);
  EXPECT_EQ(rows()[0]->find("ClickBtn/UpgradeLevel")->getComponent<Text>()->text(), "+1");
  // The base affix shows as the attributes count it: one level adds a tenth, rounded up.
  const PlyEquip& enhanced = *player().getEquip(id);
  const int64_t base = enhanced.base_word_value + (enhanced.base_word_value + 9) / 10;
  EXPECT_EQ(detail("BaseWord"), "基础：" + EquipText::affix(enhanced.base_word_id, base) + "（强化+1）");
  click("EquipDetailPanel/WashBtn1");
  EXPECT_EQ(player().getItemCount(ItemId::WashStone), 4);

  // Locked, the piece is not sold; unlocked, it sells for its price and the panel closes.
  click("EquipDetailPanel/LockBtn");
  EXPECT_EQ(player().getEquip(id)->is_lock, 1);
  EXPECT_EQ(detail("LockBtn/Text"), "解锁");
  click("EquipDetailPanel/SellBtn");
  EXPECT_TRUE(player().getEquip(id));
  EXPECT_TRUE(noticeShown("已加锁，无法操作"));
  click("EquipDetailPanel/UpgradeAllBtn");
  EXPECT_EQ(player().getEquip(id)->upgrade_level, 1);
  click("EquipDetailPanel/LockBtn");
  // Enhance-all says how far it went and nothing of the stones it stopped short of.
  NoticeManager::Instance().noticeArray.clear();
  click("EquipDetailPanel/UpgradeAllBtn");
  const int32_t reached = player().getEquip(id)->upgrade_level;
  EXPECT_GT(reached, 1);
  EXPECT_TRUE(noticeShown("强化+1 → +" + std::to_string(reached)));
  EXPECT_FALSE(noticeShown("材料不足"));
  const BigInteger before = player().getItemCount(ItemId::EnhanceStone);
  const int64_t price = PlyPlayer::getEquipSellStones(*player().getEquip(id));
  click("EquipDetailPanel/SellBtn");
  EXPECT_FALSE(player().getEquip(id));
  EXPECT_EQ(player().getItemCount(ItemId::EnhanceStone), before + price);
  run("expect-active UIEquip ContentRoot/EquipDetailPanel false\nexpect-text UIEquip ContentRoot/BagCount 背包 39/500\n");
}

TEST_F(EquipScreenTest, SellRuleTogglesSellTheirQualitiesButNotLockedPieces) {
  player().dropEquip(1001, BigInteger(60));
  PlyEquip* keep = nullptr;
  for (auto& [id, e] : player().equip_array)
    if (e.quality == 2 && !keep) keep = &e;
  ASSERT_TRUE(keep);
  keep->is_lock = 1;
  const int64_t keptId = keep->id;
  run("click UIPlayer ContentRoot/OpenEquipBtn\nframes 2\n"
      "expect-text UIEquip ContentRoot/RuleBtn2/Text 灵品:留\n");
  click("RuleBtn2");
  EXPECT_EQ(player().getBagRule(2), 1);
  run("expect-text UIEquip ContentRoot/RuleBtn2/Text 灵品:售\n");
  click("SellByRuleBtn");
  for (const auto& [id, e] : player().equip_array) EXPECT_TRUE(e.quality != 2 || id == keptId) << id;
  EXPECT_TRUE(player().getEquip(keptId));
  EXPECT_EQ(rows().size(), player().equip_array.size());
  // New quality-2 pieces are sold as they come.
  const int32_t count = player().getEquipCount();
  click("RuleBtn2");
  click("RuleBtn2");
  player().dropEquip(1001, BigInteger(30));
  for (const auto& [id, e] : player().equip_array) EXPECT_TRUE(e.quality != 2 || id == keptId) << id;
  EXPECT_GT(player().getEquipCount(), count);
}

// The item bag: held items only, in id order; a packet opens from the detail panel, and the
// last one used closes the panel and leaves the list.
TEST_F(EquipScreenTest, TheItemBagListsHeldItemsAndOpensPackets) {
  player().item_array.clear();
  player().addItem(1004, BigInteger(7));
  player().addItem(1101, BigInteger(2));
  player().addItem(1003, BigInteger::fromString("123456789"));
  player().addItem(1005, BigInteger(0));
  run("click UIPlayer ContentRoot/OpenBagBtn\nframes 2\nexpect-open UIBag\n"
      "expect-active UIBag ContentRoot/ItemDetialPanel false\n");
  auto bagRows = [this] {
    std::vector<Node*> out;
    for (auto& c : widget("UIBag", "ContentRoot/BagList/BagListView/BagListContent")->children())
      if (c->activeSelf()) out.push_back(c.get());
    return out;
  };
  auto rowText = [](Node* row, const char* path) { return row->find(path)->getComponent<Text>()->plainText(); };
  std::vector<Node*> shown = bagRows();
  ASSERT_EQ(shown.size(), 3u);
  EXPECT_EQ(rowText(shown[0], "ClickBtn/ItemName"), "强化石");
  EXPECT_EQ(rowText(shown[0], "ClickBtn/ItemCount"), 'x' + CommonUtil::FormatNumber(BigInteger(123456789)));
  EXPECT_EQ(rowText(shown[1], "ClickBtn/ItemName"), "洗练石");
  EXPECT_EQ(rowText(shown[2], "ClickBtn/ItemName"), "新手礼包");

  // A material shows no use buttons.
  ASSERT_TRUE(shown[1]->find("ClickBtn")->getComponent<Button>()->click());
  run("frames 1\nexpect-active UIBag ContentRoot/ItemDetialPanel true\n"
      "expect-text UIBag ContentRoot/ItemDetialPanel/ItemDetialItemCount 数量：7\n"
      "expect-active UIBag ContentRoot/ItemDetialPanel/ItemDetialUseItemBtn1 false\n"
      "click UIBag ContentRoot/ItemDetialPanel/ItemDetialPanelMaskBtn\n"
      "expect-active UIBag ContentRoot/ItemDetialPanel false\n");

  // The packet: one, then the rest; its rewards land in the bag.
  const BigInteger coin = player().coin + player().getItemCount(1003) + player().getItemCount(1004);
  ASSERT_TRUE(shown[2]->find("ClickBtn")->getComponent<Button>()->click());
  run("frames 1\nexpect-active UIBag ContentRoot/ItemDetialPanel/ItemDetialUseItemBtn2 true\n"
      "click UIBag ContentRoot/ItemDetialPanel/ItemDetialUseItemBtn1\nframes 1\n"
      "expect-text UIBag ContentRoot/ItemDetialPanel/ItemDetialItemCount 数量：1\n"
      "click UIBag ContentRoot/ItemDetialPanel/ItemDetialUseItemBtn2\nframes 2\n"
      "expect-active UIBag ContentRoot/ItemDetialPanel false\n");
  EXPECT_EQ(player().getItemCount(1101), 0);
  EXPECT_NE(player().coin + player().getItemCount(1003) + player().getItemCount(1004), coin);
  for (Node* row : bagRows()) EXPECT_NE(rowText(row, "ClickBtn/ItemName"), "新手礼包");

  // Its 装备 button leads to the equipment bag.
  run("click UIBag ContentRoot/OpenEquipBtn\nframes 2\nexpect-open UIEquip\n");
}

TEST_F(EquipScreenTest, TheTierViewNamesTheMapToClearAndStartsTheFight) {
  auto& mm = MasterManager::Instance();
  player().equip_level = 1;
  player().pass_max_map_id = 1;
  const MstEquipLevel* next = mm.getEquipLevel(1);
  ASSERT_TRUE(next);
  const MstMap* map = mm.getMap(next->need_max_map_id - 1);
  ASSERT_TRUE(map);
  run("open UIEquipLevel\nframes 2\nexpect-text UIEquipLevel ContentRoot/NowLevel 当前掉落仙器阶级：Lv1\n"
      "expect-text UIEquipLevel ContentRoot/NextLevel 下一阶挑战需要通关地图：" + map->map_name +
      std::to_string(map->level_range) + "层\n");
  // Short of the map, the operation says why and the view stays; with it the fight starts.
  run("click UIEquipLevel ContentRoot/UpgradeBtn\nframes 2\nexpect-open UIEquipLevel\n");
  EXPECT_TRUE(noticeShown("条件不满足"));
  player().pass_max_map_id = next->need_max_map_id;
  run("click UIEquipLevel ContentRoot/UpgradeBtn\nframes 2\nexpect-closed UIEquipLevel\n");
  EXPECT_TRUE(noticeShown("发起挑战"));
  // Past the last tier.
  player().equip_level = 1000;
  run("open UIEquipLevel\nframes 2\nexpect-text UIEquipLevel ContentRoot/NextLevel 已达最大阶级\n");
}

TEST_F(EquipScreenTest, AncientGearShowsLevelsChipsAndBonusesAndTheSummaryTheTotals) {
  auto& mm = MasterManager::Instance();
  player().ancient_weapon_array.clear();
  player().ancient_weapon_wear_id = 0;
  const MstAncientGear& first = mm.MstAncientWeaponDict.records().at(0);
  const MstAncientGear& second = mm.MstAncientWeaponDict.records().at(1);
  auto percent = [](int64_t v) { return CommonUtil::FormatNumberPercent(BigInteger(v), 2); };
  player().ancient_weapon_array.insert_or_assign(second.id, PlyAncientWeapon{second.id, 3});
  const int64_t secondNormal = second.normal_rate + 2LL * second.normal_level_rate;

  // Nothing worn: "无" and the sum of the owned pieces' normal bonuses.
  run("open UIAncientEquip\nframes 2\nexpect-text UIAncientEquip ContentRoot/WeaponName 无\n"
      "expect-text UIAncientEquip ContentRoot/WeaponValue 攻击 +" + percent(secondNormal) + "\n"
      "expect-active UIAncientEquip ContentRoot/WeaponImg false\n"
      "click UIAncientEquip ContentRoot/OpenAncientWeaponBtn\nframes 2\nexpect-open UIAncientWeapon\n");

  // An unowned piece: level 0, its level-1 bonuses, chips against the need of level 1.
  Node* content = widget("UIAncientWeapon", "ContentRoot/AncientWeaponList/AncientWeaponListView/AncientWeaponListContent");
  ASSERT_TRUE(content);
  ASSERT_EQ(content->children().size(), mm.MstAncientWeaponDict.size());
  Node* row = content->children()[0].get();
  auto rowText = [&](const char* path) { return row->find(path)->getComponent<Text>()->plainText(); };
  const int32_t need1 = mm.getChipUpgrade(1)->need_chip_count;
  EXPECT_EQ(rowText("Name"), first.name);
  EXPECT_EQ(rowText("Level"), "等级:0");
  EXPECT_EQ(rowText("ChipCount"), "0/" + std::to_string(need1));
  EXPECT_EQ(rowText("NormalRate"), '+' + percent(first.normal_rate));
  EXPECT_EQ(rowText("WearRate"), '+' + percent(first.wear_rate));
  EXPECT_EQ(textOf("UIAncientWeapon", "ContentRoot/TotalRate"), "总效果：攻击 +" + percent(secondNormal));

  // Chips for level 1, then wearing it: its tips show and the total adds the wear bonus.
  player().item_array.insert_or_assign(first.id, PlyItem::Create(first.id, BigInteger(need1)));
  ASSERT_TRUE(row->find("UpgradeBtn")->getComponent<Button>()->click());
  EXPECT_EQ(rowText("Level"), "等级:1");
  ASSERT_TRUE(row->find("WearBtn")->getComponent<Button>()->click());
  EXPECT_EQ(player().ancient_weapon_wear_id, first.id);
  EXPECT_TRUE(row->find("WearTips")->activeSelf());
  EXPECT_FALSE(row->find("WearBtn")->activeSelf());
  const int64_t total = secondNormal + first.normal_rate + first.wear_rate;
  EXPECT_EQ(textOf("UIAncientWeapon", "ContentRoot/TotalRate"), "总效果：攻击 +" + percent(total));
  // Without chips the upgrade says so; at the last level it says that, with a full bar.
  ASSERT_TRUE(row->find("UpgradeBtn")->getComponent<Button>()->click());
  EXPECT_TRUE(noticeShown("材料不足"));
  player().ancient_weapon_array.get(first.id)->level = growth::chipLevelCap();
  player().item_array.insert_or_assign(first.id, PlyItem::Create(first.id, BigInteger(5908)));
  ASSERT_TRUE(row->find("UpgradeBtn")->getComponent<Button>()->click());
  EXPECT_TRUE(noticeShown("已达最大等级"));
  view<UIAncientListView>("UIAncientWeapon")->refresh();
  EXPECT_EQ(rowText("ChipCount"), "已达最大等级");
  EXPECT_FLOAT_EQ(row->find("Progress/Fill")->getComponent<Image>()->fillAmount(), 1.f);
  player().ancient_weapon_array.get(first.id)->level = 1;
  run("click UIAncientWeapon ContentRoot/CloseBtn\nframes 2\nwait 1.05\n"
      "expect-text UIAncientEquip ContentRoot/WeaponName " + first.name + "\n"
      "expect-text UIAncientEquip ContentRoot/WeaponValue 攻击 +" + percent(total) + "\n"
      "expect-text UIAncientEquip ContentRoot/ClothName 无\n");
}

// Every equipment view opens from a button the player can see, starting in the lobby, and
// every button of the equipment bag does something when pressed.
TEST_F(EquipScreenTest, EveryEquipmentViewOpensFromAVisibleButton) {
  player().dropEquip(1001, BigInteger(3));
  ASSERT_TRUE(has(buttons("UIPlayer"), "ContentRoot/OpenEquipBtn"));
  run("click UIPlayer ContentRoot/OpenEquipBtn\nframes 2\nexpect-open UIEquip\n");
  const std::vector<std::string> bag = buttons("UIEquip");
  for (const char* b : {"ContentRoot/OpenEquipLevelBtn", "ContentRoot/OpenAncientEquipBtn", "ContentRoot/CloseBtn",
                        "ContentRoot/SellByRuleBtn", "ContentRoot/RuleBtn1", "ContentRoot/WearSlot1"})
    EXPECT_TRUE(has(bag, b)) << b;
  run("click UIEquip ContentRoot/OpenEquipLevelBtn\nframes 2\nexpect-open UIEquipLevel\nclose UIEquipLevel\n"
      "click UIEquip ContentRoot/OpenAncientEquipBtn\nframes 2\nexpect-open UIAncientEquip\n"
      "click UIAncientEquip ContentRoot/OpenAncientWeaponBtn\nframes 2\nexpect-open UIAncientWeapon\n"
      "click UIAncientWeapon ContentRoot/UpgradeAllBtn\nclick UIAncientWeapon ContentRoot/OpenLotteryBtn\nframes 2\n"
      "expect-open UILottery\nclose UILottery\nclose UIAncientWeapon\n"
      "click UIAncientEquip ContentRoot/OpenAncientClothBtn\nframes 2\nexpect-open UIAncientCloth\n"
      "close UIAncientCloth\nclose UIAncientEquip\nframes 1\n");

  // The detail panel's buttons, on a piece in the bag.
  rows()[0]->find("ClickBtn")->getComponent<Button>()->click();
  run("frames 1\n");
  const std::vector<std::string> panel = buttons("UIEquip");
  for (const char* b : {"WearBtn", "LockBtn", "SellBtn", "UpgradeBtn", "UpgradeAllBtn", "WashBtn1"})
    EXPECT_TRUE(has(panel, std::string("ContentRoot/EquipDetailPanel/") + b)) << b;
  // Short of stones, enhancing and washing say so.
  click("EquipDetailPanel/UpgradeBtn");
  click("EquipDetailPanel/WashBtn1");
  EXPECT_TRUE(noticeShown("材料不足"));
  click("EquipDetailPanel/EquipDetailPanelMaskBtn");
  run("expect-active UIEquip ContentRoot/EquipDetailPanel false\nclick UIEquip ContentRoot/CloseBtn\nframes 2\n"
      "expect-closed UIEquip\n");
}

}  // namespace
}  // namespace qy
