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
//
// The record classes are only declared here (masterdata/MstDecl.h): a file that reads a
// record's fields includes its header (MstWorld.h, MstRewards.h, MstGrowth.h, MstEquip.h),
// so that a change to one kind of record rebuilds only the files that read it.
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
#include "masterdata/MstDecl.h"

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

  MasterManager();
  ~MasterManager() override;
  MasterManager& operator=(MasterManager&&);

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
  const MstItem* getItem(int32_t id) const;
  const MstLevel* getLevel(int32_t id) const;
  const MstAccumulativeAdvertise* getAccumulativeAdvertise(int32_t id) const;
  const MstArtifact* getArtifact(int32_t id) const;
  const MstChallenge* getChallenge(int32_t id) const;
  const MstGoldFinger* getGoldFinger(int32_t id) const;
  const MstLottery* getLottery(int32_t id) const;
  const MstMap* getMap(int32_t id) const;
  const MstMonsterRecord* getMonsterRecord(int32_t id) const;
  const MstOnlineReward* getOnlineReward(int32_t id) const;
  const MstRoleForm* getRoleForm(int32_t id) const;
  const MstRoleStar* getRoleStar(int32_t id) const;
  const MstRoleTalent* getRoleTalent(int32_t id) const;
  const MstShop* getShop(int32_t id) const;
  const MstSign* getSign(int32_t id) const;
  const MstSkill* getSkill(int32_t id) const;
  const MstSkillUpgrade* getSkillUpgrade(int32_t id) const;
  const MstSkillStar* getSkillStar(int32_t id) const;
  const MstSwordStar* getSwordStar(int32_t id) const;
  const MstSwordAdvance* getSwordAdvance(int32_t id) const;
  const MstTalent* getTalent(int32_t id) const;
  const MstTask* getTask(int32_t id) const;
  const MstAchievement* getAchievement(int32_t id) const;
  const MstTower* getTower(int32_t id) const;
  const MstEquipDrop* getEquipDrop(int32_t id) const;
  const MstEquipBase* getEquipBaseById(int32_t id) const;
  const MstEquipFirstName* getEquipFirstName(int32_t id) const;
  const MstEquipModel* getEquipModel(int32_t id) const;
  const MstEquipWord* getEquipWord(int32_t id) const;
  const MstEquipProperty* getEquipPropertyById(int32_t id) const;
  const MstEquipUpgrade* getEquipUpgradeById(int32_t id) const;
  const MstEquipLevel* getEquipLevel(int32_t id) const;
  const MstRoleProperty* getRoleProperty(int32_t id) const;
  const MstLotteryLevel* getLotteryLevel(int32_t id) const;
  const MstChipUpgrade* getChipUpgrade(int32_t id) const;
  const MstAncientWeapon* getAncientWeapon(int32_t id) const;
  const MstAncientCloth* getAncientCloth(int32_t id) const;
  const MstSpiritTalent* getSpiritTalent(int32_t id) const;
  const MstSpiritTalentPoint* getSpiritTalentPoint(int32_t id) const;
  const MstTravel* getTravel(int32_t id) const;
  const MstWar* getWar(int32_t id) const;
  const MstArtifactGold* getArtifactGold(int32_t id) const;
  const MstMedicine* getMedicine(int32_t id) const;
  const MstMedicineBox* getMedicineBox(int32_t id) const;
  const MstLevelName* getLevelNameRecord(int32_t id) const;
  // The (skill id, skill level) a role property needs before it can be raised; null when it
  // needs nothing.
  const std::pair<int32_t, int32_t>* getRolePropertyLimit(int32_t id) const;

  // ---- other lookups ----
  const UIConfig* GetUIConfig(std::string_view name) const;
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
  const MstParam* getParam() const;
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
