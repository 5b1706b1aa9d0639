#pragma once
// The whole live state of the one player: currencies, level, map progress, every progression
// line, daily counters, idle-income clocks and lifetime statistics, and the rules that change
// them. The data manager owns the one live instance. Fields keep the names of the save keys.
//
// Sections: creation and ids; currencies and items; attributes and battle point; task
// progress; kill rewards and map progress; practice, mountain hunts and travel; battles for territory; alchemy; offline
// income, idle bank, treasure box and day rollover; save mapping.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/IdValuePair.h"
#include "engine/BigInteger.h"
#include "player/DropTotals.h"
#include "player/OrderedMap.h"
#include "player/PlayerConst.h"
#include "player/PlyRecords.h"
#include "player/Verdict.h"

namespace qy {

struct DBPlayer;
class MasterManager;
struct MstMedicine;
struct DropConfigElement;
struct MstAchievement;

// What an achievement (MstAchievement.kind) counts: one of the record's lifetime counters.
enum class AchievementKind : int32_t {
  Kills = 1,   // history_kill_monster
  Online = 2,  // history_online_time, seconds
  Level = 3,   // level
  Map = 4,     // map levels passed, over all maps (mapProgress)
  Tower = 5,   // tower_level
  Equip = 6,   // history_equip_count
  Lottery = 7, // history_lottery_count
  Advert = 8,  // history_advertise_count
  Sign = 9,    // sign_reward_count
  Shop = 10,   // history_shop_buy_count
};

class PlyPlayer {
 public:
  // --- fields, in declaration order ---
  int64_t record_id = 1;
  BigInteger coin;
  BigInteger diamond;
  BigInteger exp;
  int32_t level = 0;
  int32_t offline_calculate_time = 0;
  int32_t last_save_time = 0;
  int32_t offline_time = 0;
  int32_t cross_day_time = 0;
  BigInteger battle_point;
  int32_t choose_map_id = 1;
  int32_t choose_map_level = 1;
  int32_t choose_map_time = 0;
  int32_t pass_max_map_id = 1;
  int32_t pass_max_map_level = 0;
  int32_t pass_max_map_time = 0;
  int32_t equip_level = 1;
  int32_t sword_level = 0;
  int32_t sword_advance_level = 0;
  int32_t role_star_level = 0;
  int32_t tower_reward_time = 0;
  int32_t skill_item_reward_time = 0;
  int32_t tower_level = 0;
  int32_t first_reward_flag = 0;
  int32_t sign_reward_count = 0;
  int32_t sign_reward_flag = 0;
  int32_t lottery_count_record_1 = 0;
  int32_t lottery_count_record_2 = 0;
  int32_t lottery_count_record_3 = 0;
  int32_t daily_online_time = 0;
  int32_t tap_reward_flag = 0;
  int32_t history_kill_monster = 0;
  int32_t history_online_time = 0;
  int32_t history_offline_time = 0;
  int32_t create_time = 0;
  int32_t history_advertise_count = 0;
  int32_t history_lottery_count = 0;
  int32_t history_shop_buy_count = 0;
  int32_t history_equip_count = 0;
  int32_t history_finger_count_1 = 0;
  int32_t history_finger_count_2 = 0;
  int32_t history_finger_count_3 = 0;
  int32_t history_finger_count_4 = 0;
  int32_t history_challenge_count = 0;
  int32_t history_daily_reward_count = 0;
  int32_t role_form_id = 0;
  int32_t music_open_state = 0;
  int32_t auto_refresh_boss = 1;
  int32_t practice_group = 1;
  int32_t practice_level = 0;
  int32_t auto_box_time = 0;
  BigInteger auto_box_coin;
  int32_t hook_time = 0;
  int32_t hook_reward_count = 0;
  BigInteger hook_coin;
  OrderedMap<int32_t, PlyItem> hook_item_array;
  int32_t spirit_talent_level = 0;
  OrderedMap<int32_t, PlySpiritTalent> spirit_talent_array;
  int32_t map_item_record = 0;
  OrderedMap<int32_t, int32_t> role_property_level_array;  // keys 1..7
  OrderedMap<int32_t, int32_t> lottery_level_array;        // keys 1..3
  OrderedMap<int32_t, int32_t> lottery_level_count_array;  // keys 1..3
  OrderedMap<int32_t, int32_t> role_talent_lock_array;     // keys 1..6
  int32_t ancient_weapon_wear_id = 0;
  OrderedMap<int32_t, PlyAncientWeapon> ancient_weapon_array;
  int32_t ancient_cloth_wear_id = 0;
  OrderedMap<int32_t, PlyAncientCloth> ancient_cloth_array;
  OrderedMap<int32_t, IdValuePair> skill_wear_array;  // position -> (position, skill id)
  OrderedMap<int32_t, PlySkill> skill_array;
  OrderedMap<int32_t, IdValuePair> artifact_wear_array;  // position -> (position, artifact id)
  OrderedMap<int32_t, PlyArtifact> artifact_array;
  PlyAdvertiseInfo advertise_info;
  PlyMedicineBox medicine_box;
  OrderedMap<int32_t, PlyItem> item_array;
  OrderedMap<int64_t, PlyEquip> equip_array;
  OrderedMap<int32_t, PlyEquip> wear_equip_array;  // equipment type -> piece
  OrderedMap<int32_t, PlyChallenge> challenge_array;
  OrderedMap<int32_t, PlyTalent> talent_array;
  OrderedMap<int32_t, PlyRoleTalent> role_talent_array;  // slot 1..6
  std::vector<int32_t> accumulative_advertise_array;
  OrderedMap<int32_t, PlyShopItem> shop_item_array;
  std::vector<int32_t> online_reward_array;
  OrderedMap<int32_t, PlyTask> task_array;
  OrderedMap<int32_t, PlyMonsterRecord> monster_record_array;
  OrderedMap<int32_t, IdValuePair> bag_rule_array;  // quality -> (quality, 1 = sell at once)
  std::vector<std::string> active_code_array;
  OrderedMap<int32_t, PlyRoleForm> role_form_array;
  OrderedMap<int32_t, PlyMountain> mountain_array;
  OrderedMap<int32_t, PlyTravel> travel_array;
  OrderedMap<int32_t, PlyWar> war_array;
  std::vector<int32_t> achievement_array;   // the achievements claimed
  std::vector<int64_t> claimed_mail_array;  // the mails whose reward this record took
  // Working state below: not saved.
  OrderedMap<int32_t, PlyProperty> property_array;  // derived attributes 1..20
  std::string tmp_active_code;                      // empty = none
  OrderedMap<int32_t, int32_t> role_skill_array;    // weapon slot 1..6 -> skill id
  int32_t practice_hand_state = 0;
  OrderedMap<int32_t, int32_t> mountain_hand_array;
  bool offline_counted = false;  // the time away has been measured in this run

  // The constructor makes every map and list and the fixed keys of the small int maps; use
  // Create for a complete new player.
  PlyPlayer();

  // --- creation and ids ---
  // A fresh player: the creation values, skill 301001 at level 1, attributes computed.
  static std::unique_ptr<PlyPlayer> Create();
  // The tables every rule of the record reads: the rules and the reward services of player/
  // reach the loaded registry here, and nowhere else, so the record's one dependency on it is
  // in one place.
  static const MasterManager& tables();
  // Returns record_id and increments it.
  int64_t generateId();

  // --- currencies and items (granted through DropModule, paid through ConsumeModule) ---
  void addCoin(const BigInteger& value);
  void reduceCoin(const BigInteger& value);  // clamps at 0
  void addDiamond(const BigInteger& value);
  void reduceDiamond(const BigInteger& value);  // clamps at 0
  // Adds experience; gains at most one level per call.
  void addExp(const BigInteger& value);
  void onLevelUpgrade();
  void addItem(int32_t id, const BigInteger& count);
  // 6000 diamond, 6001 coin, otherwise the bag count (0 when absent).
  BigInteger getItemCount(int32_t id) const;
  // Subtracts, clamping at 0; the entry stays in the bag.
  void removeItem(int32_t id, const BigInteger& count);
  // Opens `count` packets (item types 4 and 5): 1 when done, 0 when refused.
  int usePacketItem(int32_t id, const BigInteger& count);

  // --- attributes and battle point ---
  void recalculate(int needTips);
  BigInteger getPropertyValue(int32_t id) const;
  static void addPropertyToVal(int32_t type, int32_t id, const BigInteger& amount, OrderedMap<int32_t, BigInteger>& flatMap,
                               OrderedMap<int32_t, BigInteger>& rateMap);
  // Adds what talents, skills, ancient gear, the sword, role stars, the worn form and the
  // role-property levels give to the attribute table being built.
  void addGrowthProperties(OrderedMap<int32_t, BigInteger>& flat, OrderedMap<int32_t, BigInteger>& rate) const;
  // Sums the special effects of artifacts and spirit talents of one effect type.
  int32_t getArtifactValue(int32_t effectType) const;
  static BigInteger getPropertyBattlePoint(int32_t id, const BigInteger& value);

  // --- task progress: reported by the rules after an action (no save request) ---
  void doTask(int32_t type, const BigInteger& amount);

  // --- map readers used by the idle rules ---
  // The `group` of the level record of the current level, 0 when missing.
  int32_t getLevelGroup() const;
  // total_level of the current map plus the current level, 1 when the map is unknown.
  int32_t getMapIndex() const;

  // --- practice ---
  BigInteger checkPractice(int32_t passTime);
  int handPractice();
  // Buys the next practice step; a step of a stage above the hero's realm group (stage 1 is
  // open from level 0) is refused ("境界不足"), so practice keeps to the realm.
  int upgradePractice();

  // --- mountain hunts ---
  void checkMountain(int32_t passTime, DropTotals* finalDropArray = nullptr);
  int upgradeMountain(int32_t id);
  int chooseMountain(int32_t id, int32_t chooseLevel);
  int handMountain(int32_t id);
  int openMountainLuckBox(int32_t id);
  static int32_t getMountainDamage() { return IdleConst::MountainDamage; }
  BigInteger getMountainMainValue(const BigInteger& value) const;

  // --- travel ---
  void checkTravel(int32_t passTime, DropTotals* finalDropArray = nullptr);
  int startTravel(int32_t id, int32_t superLevel, int32_t count);
  int endTravel(int32_t id);
  int openTravelLuckBox(int32_t id);
  BigInteger getTravelMainValue(const BigInteger& value) const;
  static int32_t getTraveSuperCoinRate(int32_t superLevel);
  static float getTraveSuperRewardRate(int32_t superLevel);

  // --- battles for territory: attempts recharge every second ---
  void checkWar();
  BigInteger getWarMainValue(const BigInteger& value) const;
  // The win chance out of 10000 of a battle `offset` groups above (negative: below) the
  // player's level group; 0 from four above, where a battle cannot be fought.
  static int32_t getWarWinRate(int32_t offset);
  // Fights one battle: pays its coin and one attempt, then wins by the chance of its offset.
  int startWar(int32_t id);

  // --- alchemy ---
  // Rerolls the four bonuses of the medicine box for 10 of item 1012.
  int refreshMedicineBox();
  // Brews the pill of the level group (isReal 1), or only tests whether it can be paid
  // (isReal 0). With a map: key 1 the grade, 2 the experience granted, 3 the pills.
  int startMedicine(int isReal, DropTotals* finalDropArray = nullptr);
  // The pill's coin and herb costs after the cost reduction (attribute 17).
  BigInteger getMedicineCostCoin(const MstMedicine& m) const;
  BigInteger getMedicineCostItem(const MstMedicine& m) const;

  // --- kill rewards and map progress (the battle reports here) ---
  // A killed monster (isWin 0, with its config id) or a won fight (isWin 1; hasRefreshBoss
  // when the normal map's boss came in that run). `mapType` 1 map, 2 challenge, 3 tower,
  // 4 equipment tier; `mapId` the map, challenge, floor or tier; `mapLevel` the level.
  void onMonsterDead(bool isWin, int32_t mapType, int32_t mapId, int32_t mapLevel, bool hasRefreshBoss,
                     int32_t monsterConfigId);
  // Task progress, the monster's record and the lifetime kill count (no save request).
  void checkMonsterDeadEvent(int32_t count, int32_t monsterConfigId);
  // Every 85 won levels draw one prize of lottery group 1, pool 1; returns what was granted.
  DropTotals checkMapItemReward(int32_t count);
  // Chooses a level of a normal map (1 when done, 0 when refused).
  int changeMap(int32_t mapId, int32_t mapLevel);
  int startChallenge(int32_t id);
  int startTower();
  int challengeEquipLevel();

  // --- slow incomes of map progress, from the per-second tick ---
  // Tower currency (item 1005) every 300 seconds once a floor is cleared.
  void checkTowerReward();
  // Skill material (item 1009) every 10 seconds by the last level passed.
  void checkSkillItemReward();

  // --- offline income, idle bank, treasure box, day rollover ---
  // Measures the time away since the last save of the previous run (once per start).
  void reculateOfflineTime();
  // The game gets no frames from now on (a hidden browser tab): what follows is time away,
  // measured from this moment by onResume once this run has measured its own start.
  void onSuspend();
  // Frames again: the time since onSuspend joins the time away by the same rules as a start's
  // (a clock set back adds nothing); whether any was added.
  bool onResume();
  // Pays the activities for the time away, capped at 12 hours, and shows the result. When no
  // server time came to measure the time away first, it is measured here on the game clock
  // as it stands (the device clock), so that this run's saves do not lose it.
  // Returns the result map (keys 1..5) that the offline view shows.
  DropTotals getOfflineReward();
  void checkOnCrossDay();
  void onCrossDay();
  void checkTaskOnCrossDay();
  void checkHookReward();
  int getHookReward(int32_t rewardRate);
  void checkAutoBoxReward();
  int getAutoBoxReward(int32_t rewardRate);

  // --- advert rewards ---
  // An advert of a kind was watched to the end (or granted free): 1 diamonds, 2 the tripled
  // idle bank, 3 the energy buff, 4 the tripled treasure box; then task progress and the
  // day's welfare reward unlocks.
  void onWatchAdSuccess(int32_t adType, bool isFree = false);
  int getAdvertiseReward(bool isFree);
  int getEnergyBuff();

  // --- shop, lottery, gold finger and gift codes ---
  // Buys up to `count` units of a shop record; a daily limit buys what is left of it today.
  int buyShopItem(int32_t id, int32_t count);
  // Draws `count` times in lottery group 1..3 (ten draws cost nine tickets; every tenth draw
  // of a group comes from its better pool), appends the prizes to `rewardArray` and grants them.
  int beginLottery(int32_t group, int32_t count, std::vector<DropConfigElement>& rewardArray);
  // Quality 1..7 -> the summed weights at `level` of the prizes of a group's pool (the odds).
  OrderedMap<int32_t, int64_t> getLotteryWeightArray(int32_t group, int32_t libId, int32_t level) const;
  int buyGoldFingerReward(int32_t id, int32_t count);
  // 1 when the gift code was never redeemed by this player.
  int canUseActiveCode(const std::string& code) const;
  void useActiveCode(const std::string& code);

  // --- daily rewards and tasks ---
  int signReward();      // once a day; day 31 pays day 1 again
  int getFirstReward();  // the daily welfare reward, unlocked by the day's first advert
  int getTapReward();    // the one-time platform reward
  int getOnlineReward(int32_t id);
  int getAccumulativeAdvertiseReward(int32_t id);
  int getTaskReward(int32_t id);
  int upgradeMonsterRecord(int32_t id);  // the task reward under another name; no caller

  // --- what an operation would do now: the checks the operations themselves run first ---
  Verdict canSignReward() const;
  Verdict canGetOnlineReward(int32_t id) const;
  Verdict canGetTaskReward(int32_t id) const;
  Verdict canGetAutoBoxReward() const;
  // The next practice step (the stored stage + 1, into the next group after stage 5).
  Verdict canUpgradePractice() const;
  Verdict canUpgradeMountain(int32_t id) const;
  // One level of role property `type`.
  Verdict canUpgradeRoleProperty(int32_t type) const;
  Verdict canUpgradeSwordLevel() const;
  Verdict canUpgradeSwordAdvance() const;
  Verdict canUpgradeRoleStar() const;
  Verdict canUnlockRoleForm(int32_t id) const;
  // The pill of the realm: its coin, then its herbs.
  Verdict canStartMedicine() const;
  // `count` draws of the lottery: their tickets (ten draws take nine).
  Verdict canBeginLottery(int32_t count) const;
  static int32_t lotteryTickets(int32_t count);
  // The practice group and stage the character screen offers: a finished group (stage 5)
  // below the realm's group offers the next group from stage 0.
  void shownPractice(int32_t& group, int32_t& stage) const;

  // --- achievements and mail ---
  // The map levels passed, counted over every map: the passed map's earlier levels plus its own.
  int32_t mapProgress() const;
  // The counter an achievement kind reads (AchievementKind); 0 for a kind there is not.
  int64_t achievementProgress(int32_t kind) const;
  bool achievementClaimed(int32_t id) const;
  // 0 under way, 1 ready to claim, 2 claimed.
  int32_t achievementState(const MstAchievement& achievement) const;
  int32_t readyAchievementCount() const;
  // Whether claimAchievement would pay now, and the notice it shows when not.
  Verdict canClaimAchievement(int32_t id) const;
  // Pays a reached achievement once; refuses (with a notice) one not reached or claimed.
  int claimAchievement(int32_t id);
  // Whether this record took the reward of mail `id`.
  bool mailPaid(int64_t id) const;
  // Pays a mail's reward, once per mail: 0 (nothing paid) for a mail this record took before.
  int claimMail(int64_t id, const std::vector<DropConfigElement>& reward);

  // --- talents, fortunes and spirit talents ---
  // Talent points: one per ten levels; the free ones are those not yet learned.
  int32_t getMaxTalentPoint() const;
  int32_t getRemainTalentPoint() const;
  int32_t getTalentStudyPointByGroup(int32_t group) const;
  // Floor -> levels learned on that floor of the group, floors in the order first learned.
  OrderedMap<int32_t, int32_t> getTalentStudyPointByGroupAndFloor(int32_t group) const;
  int studyTalent(int32_t id);
  int resetTalent();
  // Fortune stones (item 1008) for the next reroll: doubles with each locked slot.
  int32_t getRoleTalentRefreshCost() const;
  int lockRoleTalent(int32_t pos);  // toggles; at most five slots locked
  int refreshRoleTalent();          // the first roll is free
  int upgradeSpiritTalent();        // buys one point with coin
  int32_t getSpiritTalentTotalPoint() const;
  int studySpiritTalent(int32_t id);
  int resetSpiritTalent();  // 500 diamonds; the bought points stay

  // --- skills, artifacts, ancient gear, sword, role star, forms and role properties ---
  // Chip lines take every level the chips in the bag pay for, in one go.
  int skillUpgrade(int32_t id, int needSync);
  int skillUpgradeAll();
  int skillWear(int32_t pos, int32_t id);
  int artifactUpgrade(int32_t id, int needSync);
  int artifactUpgradeAll();
  int artifactWear(int32_t pos, int32_t id);
  int artifactResetGold(int32_t id);
  int32_t getArtifactLevel() const;  // the sum of artifact levels
  int ancientWeaponUpgrade(int32_t id);
  int ancientWeaponUpgradeAll();
  int ancientWeaponWear(int32_t id);
  int ancientClothUpgrade(int32_t id);
  int ancientClothUpgradeAll();
  int ancientClothWear(int32_t id);
  int32_t getAncientEquipLevel() const;  // the sum of ancient weapon and cloth levels
  int upgradeSwordLevel();
  int upgradeSwordAdvance();
  int upgradeRoleStar();
  int unlockRoleForm(int32_t id);
  int useRoleForm(int32_t id);
  int removeRoleForm();
  // Raises role property `type` (1..7) by up to `count` levels in one purchase.
  int upgradeRoleProperty(int32_t type, int32_t count);
  // Weapon slot n holds skill 301000 + n while that skill is owned; call after loading and
  // after any skill change, before the hero re-reads its weapons.
  void refreshRoleSkills();

  // --- equipment: generated pieces, the bag, wearing, enhancing, washing and selling ---
  // Ids are `long` values of record_id; the bag holds at most getEquipBagLimit() pieces (worn
  // pieces do not count). The sell price is paid in enhancement stones.
  static int32_t getEquipBagLimit() { return 500; }
  // Generates `count` pieces of an equipment-drop config (empty when it is unknown); stores
  // nothing but the used ids.
  std::vector<PlyEquip> randomEquip(int32_t equipConfigId, const BigInteger& count);
  // Generates, sells the qualities whose sell rule is on and what does not fit the bag, keeps
  // the rest.
  void dropEquip(int32_t equipConfigId, const BigInteger& count);
  int sellEquip(const std::vector<PlyEquip>& equipArray);  // pays for pieces already removed
  int sellPlayerEquip(const std::vector<int64_t>& equipIdArray);
  int sellPlayerEquip(int64_t equipId);
  int sellAllEquipByRule();
  int32_t getBagRule(int32_t quality) const;
  int setBagRule(int32_t quality, int32_t isOpen);
  int32_t getEquipCount() const { return static_cast<int32_t>(equip_array.size()); }
  OrderedMap<int32_t, int32_t> getEquipCountArray() const;  // type -> bag pieces of it
  void addEquip(const PlyEquip& equip);
  PlyEquip* getEquip(int64_t id);  // the bag first, then the worn pieces
  const PlyEquip* getEquip(int64_t id) const;
  void removeEquip(int64_t id);
  bool isEquipInWear(int64_t id) const;
  void lockEquip(int64_t id, int32_t isLock);
  int equipWear(int64_t id);
  int equipTakeOff(int32_t type);
  int equipUpgrade(int64_t id);
  int equipUpgradeAll(int64_t id);
  int equipWash(int64_t id, int32_t pos);  // pos 1-based among the advance affixes
  // The first name followed by the model name; either part is left out when its table lacks it.
  static std::string getEquipName(const PlyEquip& equip);
  // Stones a piece sells for: its base price plus every stone spent enhancing it.
  static int64_t getEquipSellStones(const PlyEquip& equip);
  // The item and the count the next enhancement level costs; count 0 when none is left.
  static IdValuePairLong getEquipUpgradeCost(const PlyEquip& equip);
  // The base affix's value with the piece's enhancement: each level adds a tenth of the base
  // value (rounded up), so every level bought shows.
  static int64_t getEquipBaseValue(const PlyEquip& equip);
  // Makes loaded pieces consistent, losing none: record_id moves past every id in use (so no
  // new piece can overwrite one held), a bag piece sharing a worn piece's id gets a fresh id,
  // and `displaced` pieces (whose id or worn type another took) return to the bag.
  void repairEquipIds(std::vector<PlyEquip> displaced);

  // --- save mapping (defined with the save records) ---
  DBPlayer saveToData() const;
  void loadFromData(const DBPlayer& data);

 private:
  // Reference map level and its clear time for the idle bank and the treasure box; false when
  // neither the current nor the last passed level has a time (and `allowDefault` is false).
  bool hookReference(int32_t& mapId, int32_t& mapLevel, int32_t& time, bool allowDefault) const;
};

// Asks for a save at the next whole second.
void RequestSave();

}  // namespace qy
