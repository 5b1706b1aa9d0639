#pragma once
// The master-data registry: loads the 48 master tables and the view table once at start-up,
// keeps every record for the whole run and answers every lookup over them. Records are
// read-only after loading; callers keep pointers to them.
//
// Sections: loading · lookups by id · other lookups · the tables themselves.
//
//   MasterManager::Instance().Init();                 // start-up, once
//   if (!MasterManager::Instance().loaded()) exit(1);   // the one error line is already logged
//   if (const MstItem* item = MasterManager::Instance().getItem(6001)) ...
//
// A broken file (missing, not JSON, a missing key, a value of the wrong kind, a repeated id)
// stops loading at the first fault with one line naming the file, the element and the key:
// "Config/MstItemConfig: element 3: price: expected big, key missing".
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/Singleton.h"
#include "masterdata/MasterTable.h"
#include "masterdata/MstEquip.h"
#include "masterdata/MstGrowth.h"
#include "masterdata/MstRewards.h"
#include "masterdata/MstWorld.h"

namespace qy {

// Where the tables' texts come from: the text of a path such as "Config/MstItemConfig", or
// nothing when it cannot be read.
using MasterTextSource = std::function<std::optional<std::string>(std::string_view path)>;

// What a content check wants to know beyond "it loads".
struct MasterLoadReport {
  // Keys present in a file that no record reads: "Config/MstItemConfig: element 3: pirce".
  std::vector<std::string> unreadKeys;
};

class MasterManager : public Singleton<MasterManager> {
 public:
  // The 48 files, in load order.
  static const std::vector<std::string_view>& filePaths();

  MasterManager() = default;

  // ---- loading ----
  // Logs "MasterManager init" and loads every file from the game's resources. On a broken
  // file the error is logged, loaded() is false and error() holds the line.
  void Init() override;
  // The same from another source (tests, tools). Empties the registry first. True when every
  // file loaded; `report`, when given, collects the unread keys.
  bool Load(const MasterTextSource& source, MasterLoadReport* report = nullptr);
  bool loaded() const { return loaded_; }
  const std::string& error() const { return error_; }
  // Ids that one table names and another lacks (reward items, equipment drops, costs,
  // skill and artifact chips, ...), one line each, for the content check.
  std::vector<std::string> findDanglingReferences() const;

  // ---- lookups by id (null when the id is not in the file) ----
  const MstItem* getItem(int32_t id) const { return MstItemDict.get(id); }
  const MstLevel* getLevel(int32_t id) const { return MstLevelDict.get(id); }
  const MstAccumulativeAdvertise* getAccumulativeAdvertise(int32_t id) const {
    return MstAccumulativeAdvertiseDict.get(id);
  }
  const MstArtifact* getArtifact(int32_t id) const { return MstArtifactDict.get(id); }
  const MstChallenge* getChallenge(int32_t id) const { return MstChallengeDict.get(id); }
  const MstGoldFinger* getGoldFinger(int32_t id) const { return MstGoldFingerDict.get(id); }
  const MstLottery* getLottery(int32_t id) const { return MstLotteryDict.get(id); }
  const MstMap* getMap(int32_t id) const { return MstMapDict.get(id); }
  const MstMonsterRecord* getMonsterRecord(int32_t id) const { return MstMonsterRecordDict.get(id); }
  const MstOnlineReward* getOnlineReward(int32_t id) const { return MstOnlineRewardDict.get(id); }
  const MstRoleForm* getRoleForm(int32_t id) const { return MstRoleFormDict.get(id); }
  const MstRoleStar* getRoleStar(int32_t id) const { return MstRoleStarDict.get(id); }
  const MstRoleTalent* getRoleTalent(int32_t id) const { return MstRoleTalentDict.get(id); }
  const MstShop* getShop(int32_t id) const { return MstShopDict.get(id); }
  const MstSign* getSign(int32_t id) const { return MstSignDict.get(id); }
  const MstSkill* getSkill(int32_t id) const { return MstSkillDict.get(id); }
  const MstSkillUpgrade* getSkillUpgrade(int32_t id) const { return MstSkillUpgradeDict.get(id); }
  const MstSkillStar* getSkillStar(int32_t id) const { return MstSkillStarDict.get(id); }
  const MstSwordStar* getSwordStar(int32_t id) const { return MstSwordStarDict.get(id); }
  const MstSwordAdvance* getSwordAdvance(int32_t id) const { return MstSwordAdvanceDict.get(id); }
  const MstTalent* getTalent(int32_t id) const { return MstTalentDict.get(id); }
  const MstTask* getTask(int32_t id) const { return MstTaskDict.get(id); }
  const MstAchievement* getAchievement(int32_t id) const { return MstAchievementDict.get(id); }
  const MstTower* getTower(int32_t id) const { return MstTowerDict.get(id); }
  const MstEquipDrop* getEquipDrop(int32_t id) const { return MstEquipDropDict.get(id); }
  const MstEquipBase* getEquipBaseById(int32_t id) const { return MstEquipBaseDict.get(id); }
  const MstEquipFirstName* getEquipFirstName(int32_t id) const { return MstEquipFirstNameDict.get(id); }
  const MstEquipModel* getEquipModel(int32_t id) const { return MstEquipModelDict.get(id); }
  const MstEquipWord* getEquipWord(int32_t id) const { return MstEquipWordDict.get(id); }
  const MstEquipProperty* getEquipPropertyById(int32_t id) const { return MstEquipPropertyDict.get(id); }
  const MstEquipUpgrade* getEquipUpgradeById(int32_t id) const { return MstEquipUpgradeDict.get(id); }
  const MstEquipLevel* getEquipLevel(int32_t id) const { return MstEquipLevelDict.get(id); }
  const MstRoleProperty* getRoleProperty(int32_t id) const { return MstRolePropertyDict.get(id); }
  const MstLotteryLevel* getLotteryLevel(int32_t id) const { return MstLotteryLevelDict.get(id); }
  const MstChipUpgrade* getChipUpgrade(int32_t id) const { return MstChipUpgradeDict.get(id); }
  const MstAncientWeapon* getAncientWeapon(int32_t id) const { return MstAncientWeaponDict.get(id); }
  const MstAncientCloth* getAncientCloth(int32_t id) const { return MstAncientClothDict.get(id); }
  const MstSpiritTalent* getSpiritTalent(int32_t id) const { return MstSpiritTalentDict.get(id); }
  const MstSpiritTalentPoint* getSpiritTalentPoint(int32_t id) const { return MstSpiritTalentPointDict.get(id); }
  const MstTravel* getTravel(int32_t id) const { return MstTravelDict.get(id); }
  const MstWar* getWar(int32_t id) const { return MstWarDict.get(id); }
  const MstArtifactGold* getArtifactGold(int32_t id) const { return MstArtifactGoldDict.get(id); }
  const MstMedicine* getMedicine(int32_t id) const { return MstMedicineDict.get(id); }
  const MstMedicineBox* getMedicineBox(int32_t id) const { return MstMedicineBoxDict.get(id); }
  const MstLevelName* getLevelNameRecord(int32_t id) const { return MstLevelNameDict.get(id); }
  // The (skill id, skill level) a role property needs before it can be raised; null when it
  // needs nothing.
  const std::pair<int32_t, int32_t>* getRolePropertyLimit(int32_t id) const;

  // ---- other lookups ----
  const UIConfig* GetUIConfig(std::string_view name) const { return uiConfigDict.get(std::string(name)); }
  int32_t getItemBagType(int32_t id) const;     // 1 on a miss
  std::string getItemName(int32_t id) const;    // "" on a miss
  int32_t getItemQuality(int32_t id) const;     // 1 on a miss
  std::string getItemPath(int32_t id) const;    // "" on a miss
  // The name wrapped in its quality's colour ("<color=#...>name</color>"); "" on a miss.
  std::string getItemNameWithColor(int32_t id) const;
  // "Images/ball/quality_1" ... "_7"; quality_1 for anything else.
  static std::string getItemQualityPath(int32_t quality);
  static std::string getArtifactQualityPath(int32_t quality);
  // ".../talent_frame_quality_1" ... "_6"; quality 1's for anything else.
  static std::string getTalentQualityPath(int32_t quality);

  using LotteryPool = GroupMap<int32_t, const MstLottery*>;  // id -> prize, file order
  const LotteryPool* getLotteryArrayByGroup(int32_t group, int32_t libId) const;
  const MasterTable<MstMap>& getMapArray() const { return MstMapDict; }
  const MasterTable<MstSign>& getSignArray() const { return MstSignDict; }
  const MasterTable<MstOnlineReward>& getOnlineRewardArray() const { return MstOnlineRewardDict; }
  const MstMonsterRecord* getMonsterRecordByIdAndLevel(int32_t monsterId, int32_t level) const;
  using MonsterRecordLevels = GroupMap<int32_t, const MstMonsterRecord*>;  // level -> record
  const MonsterRecordLevels* getMonsterRecordArray(int32_t monsterId) const;
  const MstParam* getParam() const { return MstParamDict.get(1); }
  // The shop's goods in file order (not by order_id).
  std::vector<const MstShop*> getShopArrayByType(int32_t type) const;
  const MstTalent* getTalentByGroup(int32_t group, int32_t floor, int32_t pos) const;
  std::vector<const MstTask*> getTaskArrayByTaskType(int32_t type) const;
  using TaskMap = GroupMap<int32_t, const MstTask*>;  // id -> task, file order
  const TaskMap* getTaskArrayByFinishType(int32_t type) const;
  const MstEquipBase* getEquipBase(int32_t level, int32_t quality) const;
  const MstEquipProperty* getEquipProperty(int32_t wordId, int32_t level) const;
  // The first band in file order with min_level <= level <= max_level.
  const MstEquipUpgrade* getEquipUpgrade(int32_t level) const;
  std::string getLevelGroupName(int32_t id) const;  // MstLevelName.name, "" on a miss
  std::string getLevelName(int32_t id) const;       // MstLevel.name, "" on a miss
  const MstPractice* getPractice(int32_t group, int32_t level) const;
  const MstMountain* getMountain(int32_t group, int32_t level) const;
  // The id of a first name of that quality / a model of that type, drawn uniformly. The
  // tables cover every quality and type the rules ask for; a miss logs and gives 0.
  int32_t getRandomEquipFirstName(int32_t quality) const;
  int32_t getRandomEquipModel(int32_t type) const;
  // 1 -> 1001, 2 -> 1003, 3 and 4 -> 1002, 5 -> 1003, else 1001.
  static int32_t getBaseWordIdByType(int32_t type);

  // ---- the tables (read-only; every record in file order) ----
  MasterTable<UIConfig, std::string> uiConfigDict;
  MasterTable<MstItem> MstItemDict;
  MasterTable<MstLevel> MstLevelDict;
  MasterTable<MstAccumulativeAdvertise> MstAccumulativeAdvertiseDict;
  MasterTable<MstArtifact> MstArtifactDict;
  MasterTable<MstChallenge> MstChallengeDict;
  MasterTable<MstGoldFinger> MstGoldFingerDict;
  MasterTable<MstLottery> MstLotteryDict;
  GroupMap<int32_t, GroupMap<int32_t, LotteryPool>> MstLotteryDictByGroup;  // group -> lib_type -> id
  MasterTable<MstMap> MstMapDict;
  MasterTable<MstMonsterRecord> MstMonsterRecordDict;
  GroupMap<int32_t, MonsterRecordLevels> MstMonsterRecordDictByType;  // monster_id -> level
  MasterTable<MstOnlineReward> MstOnlineRewardDict;
  MasterTable<MstParam> MstParamDict;
  MasterTable<MstRoleForm> MstRoleFormDict;
  MasterTable<MstRoleStar> MstRoleStarDict;
  MasterTable<MstRoleTalent> MstRoleTalentDict;
  MasterTable<MstShop> MstShopDict;
  MasterTable<MstSign> MstSignDict;
  MasterTable<MstSkill> MstSkillDict;
  MasterTable<MstSkillUpgrade> MstSkillUpgradeDict;
  MasterTable<MstSkillStar> MstSkillStarDict;
  MasterTable<MstSwordStar> MstSwordStarDict;
  MasterTable<MstSwordAdvance> MstSwordAdvanceDict;
  MasterTable<MstTalent> MstTalentDict;
  GroupMap<int32_t, GroupMap<int32_t, GroupMap<int32_t, const MstTalent*>>> MstTalentDictByGroup;
  MasterTable<MstTask> MstTaskDict;
  MasterTable<MstAchievement> MstAchievementDict;
  GroupMap<int32_t, TaskMap> MstTaskDictByType;  // finish_type -> id
  MasterTable<MstTower> MstTowerDict;
  MasterTable<MstEquipDrop> MstEquipDropDict;
  MasterTable<MstEquipBase> MstEquipBaseDict;
  GroupMap<int32_t, GroupMap<int32_t, const MstEquipBase*>> MstEquipBaseDictByLevel;  // level -> quality
  MasterTable<MstEquipFirstName> MstEquipFirstNameDict;
  MasterTable<MstEquipModel> MstEquipModelDict;
  MasterTable<MstEquipWord> MstEquipWordDict;
  MasterTable<MstEquipProperty> MstEquipPropertyDict;
  GroupMap<int32_t, GroupMap<int32_t, const MstEquipProperty*>> MstEquipPropertyDictByLevel;  // word -> level
  MasterTable<MstEquipUpgrade> MstEquipUpgradeDict;
  MasterTable<MstLevelName> MstLevelNameDict;
  MasterTable<MstEquipLevel> MstEquipLevelDict;
  MasterTable<MstRoleProperty> MstRolePropertyDict;
  MasterTable<MstLotteryLevel> MstLotteryLevelDict;
  MasterTable<MstChipUpgrade> MstChipUpgradeDict;
  MasterTable<MstAncientWeapon> MstAncientWeaponDict;
  MasterTable<MstAncientCloth> MstAncientClothDict;
  std::vector<MstPractice> MstPracticeRecords;  // no map by id: ids may repeat
  GroupMap<int32_t, GroupMap<int32_t, const MstPractice*>> MstPracticeDict;  // group -> level
  std::vector<MstMountain> MstMountainRecords;
  GroupMap<int32_t, GroupMap<int32_t, const MstMountain*>> MstMountainDict;  // group -> level
  MasterTable<MstSpiritTalent> MstSpiritTalentDict;
  MasterTable<MstSpiritTalentPoint> MstSpiritTalentPointDict;
  MasterTable<MstTravel> MstTravelDict;
  MasterTable<MstWar> MstWarDict;
  MasterTable<MstArtifactGold> MstArtifactGoldDict;
  MasterTable<MstMedicine> MstMedicineDict;
  MasterTable<MstMedicineBox> MstMedicineBoxDict;
  // Built in: role property id -> (skill id, skill level).
  GroupMap<int32_t, std::pair<int32_t, int32_t>> MstRolePropertyLimitDict;

 private:
  void clear();
  void buildIndexes();

  bool loaded_ = false;
  std::string error_;
};

}  // namespace qy
