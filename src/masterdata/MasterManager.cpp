/*
 * Fills the registry of master tables from JSON texts and answers lookups on it. Load empties the
 * registry, runs the steps of kFiles in order through a Loader that keeps the first fault, then
 * has buildIndexes add grouped maps that point into the tables. The lookups read those tables and
 * maps, and give null, an empty text or a default value when there is no record. Since the indexes
 * hold addresses of records, the tables must stay unchanged once they are built, and a pointer
 * handed out must not be kept across the next Load or clear.
 */
#include "masterdata/MasterManager.h"

#include <functional>

#include "core/CommonUtil.h"
#include "core/Logger.h"
#include "engine/Json.h"
#include "engine/Resources.h"
#include "masterdata/MstEquip.h"
#include "masterdata/MstGrowth.h"
#include "masterdata/MstRewards.h"
#include "masterdata/MstWorld.h"

namespace qy {

namespace {

// One load of the registry: where the texts come from, the first fault, the report.
struct Loader {
  // Borrowed from the caller of Load; the loader lives only as long as that call.
  const MasterTextSource& source;
  // May be null, in which case unread keys are not gathered.
  MasterLoadReport* report;
  std::string error;

  // Keeps only the first message, so a later fault cannot hide the cause. It returns false so that
  // a caller can record the fault and give up in one statement.
  bool fail(std::string line) {
    if (error.empty()) error = std::move(line);
    return false;
  }

  // Reads the file's elements in order and hands each to `take`, which reads it into its table
  // and returns why the table refuses the record ("" when it is taken).
  bool records(std::string_view path, const std::function<std::string(JsonFieldReader&, std::size_t)>& take) {
    std::optional<std::string> text = source(path);
    if (!text) return fail(std::string(path) + ": cannot be read");
    // The text is handed over to the document here and must not be read again below.
    JsonDocument doc = JsonDocument::parseOwned(std::move(*text));
    if (!doc.ok()) return fail(std::string(path) + ": not JSON: " + doc.error());
    JsonValue root = doc.root();
    if (!root.isArray()) return fail(std::string(path) + ": expected an array of records");
    // Passed to every call of take, so that a table can reserve its space before the first record
    // goes in.
    const std::size_t count = root.size();
    std::string file(path);
    std::size_t index = 0;
    for (JsonValue element : root.elements()) {
      JsonFieldReader in(element, file, index);
      std::string why = take(in, count);
      // Tested before `why`, because take may answer "" for a record it could not read, as the
      // view table's step does. Without this test such a record would count as taken.
      if (!in.ok()) return fail(in.error());
      // Keys nobody read are listed but do not stop the load. A key foo in the fourth record of
      // the item file gives "Config/MstItemConfig: element 3: foo", as elements count from 0.
      if (report) {
        for (const std::string& key : in.unreadKeys())
          report->unreadKeys.push_back(file + ": element " + std::to_string(index) + ": " + key);
      }
      if (!why.empty()) return fail(file + ": element " + std::to_string(index) + ": " + why);
      ++index;
    }
    // An empty array also ends here, so a file without records loads as an empty table and is no
    // fault.
    return true;
  }

  // A master table by id, or a list in file order.
  template <class Out>
  bool table(std::string_view path, Out& out) {
    // The type of `out` selects the readInto overload, and its text goes back to records as the
    // reason for a refusal.
    return records(path, [&out](JsonFieldReader& in, std::size_t count) { return readInto(out, in, count); });
  }
};

using Step = bool (*)(Loader&, MasterManager&);
// One file and the function that loads it. The path here is what filePaths lists, while the
// function reads by its own copy of the path, so an entry written by hand must keep the two equal.
// The loader and the manager come in as parameters because a plain function pointer can carry no
// captures.
struct FileStep {
  std::string_view path;
  Step load;
};

// The load order: the view table first, then the master tables.
const FileStep kFiles[] = {
    {"Config/GameUIConfig",
     [](Loader& l, MasterManager& m) {
       return l.records("Config/GameUIConfig", [&m](JsonFieldReader& in, std::size_t count) -> std::string {
         // Runs for each record, but reserves only while the table is empty, that is before the
         // first one.
         if (m.uiConfigDict.empty()) m.uiConfigDict.reserve(count);
         UIConfig r = readRecord<UIConfig>(in);
         // A half-read record must not enter the table; records reports the reader's own error for
         // it.
         if (!in.ok()) return {};
         // Copied out first, because r is moved away in the same call that needs the name as key,
         // and the message below needs it once more.
         std::string name = r.name;
         if (!m.uiConfigDict.add(name, std::move(r))) return "name: repeated view name " + name;
         return {};
       });
     }},
#define QY_TABLE(NAME) \
  {"Config/Mst" #NAME "Config", [](Loader& l, MasterManager& m) { return l.table("Config/Mst" #NAME "Config", m.Mst##NAME##Dict); }}
    QY_TABLE(Item),
    QY_TABLE(Level),
    QY_TABLE(AccumulativeAdvertise),
    QY_TABLE(Artifact),
    QY_TABLE(Challenge),
    QY_TABLE(GoldFinger),
    QY_TABLE(Lottery),
    QY_TABLE(Map),
    QY_TABLE(MonsterRecord),
    QY_TABLE(OnlineReward),
    QY_TABLE(Param),
    QY_TABLE(RoleForm),
    QY_TABLE(RoleStar),
    QY_TABLE(RoleTalent),
    QY_TABLE(Shop),
    QY_TABLE(Sign),
    QY_TABLE(Skill),
    QY_TABLE(SkillUpgrade),
    QY_TABLE(SkillStar),
    QY_TABLE(SwordStar),
    QY_TABLE(SwordAdvance),
    QY_TABLE(Talent),
    QY_TABLE(Task),
    QY_TABLE(Tower),
    QY_TABLE(EquipDrop),
    QY_TABLE(EquipBase),
    QY_TABLE(EquipFirstName),
    QY_TABLE(EquipModel),
    QY_TABLE(EquipWord),
    QY_TABLE(EquipProperty),
    QY_TABLE(EquipUpgrade),
    QY_TABLE(LevelName),
    QY_TABLE(EquipLevel),
    QY_TABLE(RoleProperty),
    QY_TABLE(LotteryLevel),
    QY_TABLE(ChipUpgrade),
    QY_TABLE(AncientWeapon),
    QY_TABLE(AncientCloth),
    {"Config/MstPracticeConfig",
     [](Loader& l, MasterManager& m) { return l.table("Config/MstPracticeConfig", m.MstPracticeRecords); }},
    {"Config/MstMountainConfig",
     [](Loader& l, MasterManager& m) { return l.table("Config/MstMountainConfig", m.MstMountainRecords); }},
    QY_TABLE(SpiritTalent),
    QY_TABLE(SpiritTalentPoint),
    QY_TABLE(Travel),
    QY_TABLE(War),
    QY_TABLE(ArtifactGold),
    QY_TABLE(Medicine),
    QY_TABLE(MedicineBox),
    QY_TABLE(Achievement),
#undef QY_TABLE
};

// Role property id -> (skill id, skill level) it needs; the rest need nothing.
constexpr std::pair<int32_t, std::pair<int32_t, int32_t>> kRolePropertyLimits[] = {
    {1, {0, 0}}, {2, {0, 0}}, {4, {301003, 1}}, {5, {301004, 1}}, {6, {301005, 1}}, {7, {301006, 1}},
};

}  // namespace

// Lists the paths in load order. The list is built once, on the first call, and its views stay
// valid because they point at string literals.
const std::vector<std::string_view>& MasterManager::filePaths() {
  static const std::vector<std::string_view> paths = [] {
    std::vector<std::string_view> v;
    for (const FileStep& f : kFiles) v.push_back(f.path);
    return v;
  }();
  return paths;
}

// The constructor, destructor and move assignment are defaulted in this file, where the record
// headers are included, so the code that destroys and moves the tables is compiled with complete
// types.
MasterManager::MasterManager() = default;
MasterManager::~MasterManager() = default;
MasterManager& MasterManager::operator=(MasterManager&&) = default;

void MasterManager::Init() {
  Logger::Log("MasterManager init");
  // A failure is logged and not passed on: the registry is then empty and the lookups find
  // nothing.
  if (!Load([](std::string_view path) { return Resources::loadText(path); })) Logger::LogError("{0}", error_);
}

// Assigning a fresh manager resets tables, indexes, error_ and loaded_ together, so a newly added
// member is covered without a change here.
void MasterManager::clear() {
  *this = MasterManager();
}

// All or nothing: the old content goes first, even if the new load then fails, and false leaves an
// empty registry with the reason in error_. The report is optional and may hold lines from a load
// that failed later on.
bool MasterManager::Load(const MasterTextSource& source, MasterLoadReport* report) {
  clear();
  Loader loader{source, report, {}};
  for (const FileStep& f : kFiles) {
    if (!f.load(loader, *this)) {
      clear();  // nothing half-loaded is left to read
      // Set after clear, which would wipe it; the loader kept the message outside the manager
      // until now.
      error_ = loader.error;
      return false;
    }
  }
  // Must wait until all tables are full, since adding records to a table could move those already
  // indexed.
  buildIndexes();
  // Property 4 gets skill 301003 at level 1, while 1 and 2 get the pair 0, 0. An id outside the
  // list, such as 3, has no entry at all.
  for (const auto& [id, need] : kRolePropertyLimits) MstRolePropertyLimitDict[id] = need;
  // Set last, so it is true only when the tables, the indexes and the limits are all in place.
  loaded_ = true;
  return true;
}

// Grouped maps take the records by assignment: a later record with the same keys replaces an
// earlier one in its place.
void MasterManager::buildIndexes() {
  // The brackets create the inner maps on the way. What is stored is the address of the record
  // inside its table, so each loop must run by reference; a copy would leave a dangling pointer.
  for (const MstLottery& r : MstLotteryDict) MstLotteryDictByGroup[r.group][r.lib_type][r.id] = &r;
  for (const MstMonsterRecord& r : MstMonsterRecordDict) MstMonsterRecordDictByType[r.monster_id][r.level] = &r;
  for (const MstTalent& r : MstTalentDict) MstTalentDictByGroup[r.group][r.floor][r.pos] = &r;
  for (const MstTask& r : MstTaskDict) MstTaskDictByType[r.finish_type][r.id] = &r;
  for (const MstEquipBase& r : MstEquipBaseDict) MstEquipBaseDictByLevel[r.level][r.quality] = &r;
  for (const MstEquipProperty& r : MstEquipPropertyDict) MstEquipPropertyDictByLevel[r.word_id][r.level] = &r;
  // Practice and mountain records are kept as lists in file order, so these maps by group and
  // level are what getPractice and getMountain search.
  for (const MstPractice& r : MstPracticeRecords) MstPracticeDict[r.group][r.level] = &r;
  for (const MstMountain& r : MstMountainRecords) MstMountainDict[r.group][r.level] = &r;
}

// ---- lookups ----

const MstItem* MasterManager::getItem(int32_t id) const { return MstItemDict.get(id); }
const MstLevel* MasterManager::getLevel(int32_t id) const { return MstLevelDict.get(id); }
const MstAccumulativeAdvertise* MasterManager::getAccumulativeAdvertise(int32_t id) const { return MstAccumulativeAdvertiseDict.get(id); }
const MstArtifact* MasterManager::getArtifact(int32_t id) const { return MstArtifactDict.get(id); }
const MstChallenge* MasterManager::getChallenge(int32_t id) const { return MstChallengeDict.get(id); }
const MstGoldFinger* MasterManager::getGoldFinger(int32_t id) const { return MstGoldFingerDict.get(id); }
const MstLottery* MasterManager::getLottery(int32_t id) const { return MstLotteryDict.get(id); }
const MstMap* MasterManager::getMap(int32_t id) const { return MstMapDict.get(id); }
const MstMonsterRecord* MasterManager::getMonsterRecord(int32_t id) const { return MstMonsterRecordDict.get(id); }
const MstOnlineReward* MasterManager::getOnlineReward(int32_t id) const { return MstOnlineRewardDict.get(id); }
const MstRoleForm* MasterManager::getRoleForm(int32_t id) const { return MstRoleFormDict.get(id); }
const MstRoleStar* MasterManager::getRoleStar(int32_t id) const { return MstRoleStarDict.get(id); }
const MstRoleTalent* MasterManager::getRoleTalent(int32_t id) const { return MstRoleTalentDict.get(id); }
const MstShop* MasterManager::getShop(int32_t id) const { return MstShopDict.get(id); }
const MstSign* MasterManager::getSign(int32_t id) const { return MstSignDict.get(id); }
const MstSkill* MasterManager::getSkill(int32_t id) const { return MstSkillDict.get(id); }
const MstSkillUpgrade* MasterManager::getSkillUpgrade(int32_t id) const { return MstSkillUpgradeDict.get(id); }
const MstSkillStar* MasterManager::getSkillStar(int32_t id) const { return MstSkillStarDict.get(id); }
const MstSwordStar* MasterManager::getSwordStar(int32_t id) const { return MstSwordStarDict.get(id); }
const MstSwordAdvance* MasterManager::getSwordAdvance(int32_t id) const { return MstSwordAdvanceDict.get(id); }
const MstTalent* MasterManager::getTalent(int32_t id) const { return MstTalentDict.get(id); }
const MstTask* MasterManager::getTask(int32_t id) const { return MstTaskDict.get(id); }
const MstAchievement* MasterManager::getAchievement(int32_t id) const { return MstAchievementDict.get(id); }
const MstTower* MasterManager::getTower(int32_t id) const { return MstTowerDict.get(id); }
const MstEquipDrop* MasterManager::getEquipDrop(int32_t id) const { return MstEquipDropDict.get(id); }
const MstEquipBase* MasterManager::getEquipBaseById(int32_t id) const { return MstEquipBaseDict.get(id); }
const MstEquipFirstName* MasterManager::getEquipFirstName(int32_t id) const { return MstEquipFirstNameDict.get(id); }
const MstEquipModel* MasterManager::getEquipModel(int32_t id) const { return MstEquipModelDict.get(id); }
const MstEquipWord* MasterManager::getEquipWord(int32_t id) const { return MstEquipWordDict.get(id); }
const MstEquipProperty* MasterManager::getEquipPropertyById(int32_t id) const { return MstEquipPropertyDict.get(id); }
const MstEquipUpgrade* MasterManager::getEquipUpgradeById(int32_t id) const { return MstEquipUpgradeDict.get(id); }
const MstEquipLevel* MasterManager::getEquipLevel(int32_t id) const { return MstEquipLevelDict.get(id); }
const MstRoleProperty* MasterManager::getRoleProperty(int32_t id) const { return MstRolePropertyDict.get(id); }
const MstLotteryLevel* MasterManager::getLotteryLevel(int32_t id) const { return MstLotteryLevelDict.get(id); }
const MstChipUpgrade* MasterManager::getChipUpgrade(int32_t id) const { return MstChipUpgradeDict.get(id); }
const MstAncientWeapon* MasterManager::getAncientWeapon(int32_t id) const { return MstAncientWeaponDict.get(id); }
const MstAncientCloth* MasterManager::getAncientCloth(int32_t id) const { return MstAncientClothDict.get(id); }
const MstSpiritTalent* MasterManager::getSpiritTalent(int32_t id) const { return MstSpiritTalentDict.get(id); }
const MstSpiritTalentPoint* MasterManager::getSpiritTalentPoint(int32_t id) const { return MstSpiritTalentPointDict.get(id); }
const MstTravel* MasterManager::getTravel(int32_t id) const { return MstTravelDict.get(id); }
const MstWar* MasterManager::getWar(int32_t id) const { return MstWarDict.get(id); }
const MstArtifactGold* MasterManager::getArtifactGold(int32_t id) const { return MstArtifactGoldDict.get(id); }
const MstMedicine* MasterManager::getMedicine(int32_t id) const { return MstMedicineDict.get(id); }
const MstMedicineBox* MasterManager::getMedicineBox(int32_t id) const { return MstMedicineBoxDict.get(id); }
const MstLevelName* MasterManager::getLevelNameRecord(int32_t id) const { return MstLevelNameDict.get(id); }
// The table is keyed by std::string, so the view is copied into one for the search.
const UIConfig* MasterManager::GetUIConfig(std::string_view name) const { return uiConfigDict.get(std::string(name)); }
// The parameters are read from the record with id 1 alone; other records of that table are ignored
// here, and the result is null when that one is absent.
const MstParam* MasterManager::getParam() const { return MstParamDict.get(1); }


// Null means the id is not listed, which differs from a listed pair of 0, 0. A caller has to test
// the pointer before reading the skill and level.
const std::pair<int32_t, int32_t>* MasterManager::getRolePropertyLimit(int32_t id) const {
  return MstRolePropertyLimitDict.find(id);
}

// An unknown item is put in bag type 1, so a caller cannot tell it from a real item of that type;
// getItem can.
int32_t MasterManager::getItemBagType(int32_t id) const {
  const MstItem* item = getItem(id);
  return item ? item->bag_type : 1;
}

std::string MasterManager::getItemName(int32_t id) const {
  const MstItem* item = getItem(id);
  return item ? item->name : std::string();
}

int32_t MasterManager::getItemQuality(int32_t id) const {
  const MstItem* item = getItem(id);
  return item ? item->quality : 1;
}

std::string MasterManager::getItemPath(int32_t id) const {
  const MstItem* item = getItem(id);
  return item ? item->path : std::string();
}

std::string MasterManager::getItemNameWithColor(int32_t id) const {
  const MstItem* item = getItem(id);
  // Returns before colouring, so an unknown item gives a truly empty text and not colour markup
  // around nothing.
  if (!item) return {};
  return CommonUtil::GetColorString(item->name, CommonUtil::getColorByQuality(item->quality));
}

std::string MasterManager::getItemQualityPath(int32_t quality) {
  // Images are named for qualities 1 to 7; anything else, such as 0 or 8, takes the picture of
  // quality 1.
  if (quality < 1 || quality > 7) quality = 1;
  return "Images/ball/quality_" + std::to_string(quality);
}

std::string MasterManager::getArtifactQualityPath(int32_t quality) { return getItemQualityPath(quality); }

std::string MasterManager::getTalentQualityPath(int32_t quality) {
  // The range ends at 6 here, one short of the item pictures, so quality 7 falls back to 1.
  if (quality < 1 || quality > 6) quality = 1;
  return "Images/xiangsu/teshu/ui/talent_frame_quality_" + std::to_string(quality);
}

const MasterManager::LotteryPool* MasterManager::getLotteryArrayByGroup(int32_t group, int32_t libId) const {
  const auto* pools = MstLotteryDictByGroup.find(group);
  // The first search can fail for an unknown group and the second for an unknown library; both
  // give null, and neither adds an entry.
  return pools ? pools->find(libId) : nullptr;
}

const MstMonsterRecord* MasterManager::getMonsterRecordByIdAndLevel(int32_t monsterId, int32_t level) const {
  const MonsterRecordLevels* levels = getMonsterRecordArray(monsterId);
  // The map holds pointers, so find gives a pointer to a pointer: the outer one is null when the
  // level is absent, and it is unwrapped once below.
  const MstMonsterRecord* const* r = levels ? levels->find(level) : nullptr;
  return r ? *r : nullptr;
}

const MasterManager::MonsterRecordLevels* MasterManager::getMonsterRecordArray(int32_t monsterId) const {
  return MstMonsterRecordDictByType.find(monsterId);
}

// The argument is matched against shop_id. The table is scanned on each call, and the matches keep
// its order; no match gives an empty list, not null.
std::vector<const MstShop*> MasterManager::getShopArrayByType(int32_t type) const {
  std::vector<const MstShop*> out;
  for (const MstShop& s : MstShopDict)
    if (s.shop_id == type) out.push_back(&s);
  return out;
}

// Walks group, floor and pos, passing a null on from step to step. If several talents share a
// place, the last one in table order is returned.
const MstTalent* MasterManager::getTalentByGroup(int32_t group, int32_t floor, int32_t pos) const {
  const auto* floors = MstTalentDictByGroup.find(group);
  const auto* places = floors ? floors->find(floor) : nullptr;
  const MstTalent* const* t = places ? places->find(pos) : nullptr;
  return t ? *t : nullptr;
}

// Goes by task_type and scans the table, whereas getTaskArrayByFinishType goes by finish_type and
// uses the index. The two fields are separate, so the calls are not interchangeable.
std::vector<const MstTask*> MasterManager::getTaskArrayByTaskType(int32_t type) const {
  std::vector<const MstTask*> out;
  for (const MstTask& t : MstTaskDict)
    if (t.task_type == type) out.push_back(&t);
  return out;
}

const MasterManager::TaskMap* MasterManager::getTaskArrayByFinishType(int32_t type) const {
  return MstTaskDictByType.find(type);
}

// The level must match exactly; no nearby level is tried, unlike the bands of getEquipUpgrade.
const MstEquipBase* MasterManager::getEquipBase(int32_t level, int32_t quality) const {
  const auto* qualities = MstEquipBaseDictByLevel.find(level);
  const MstEquipBase* const* b = qualities ? qualities->find(quality) : nullptr;
  return b ? *b : nullptr;
}

const MstEquipProperty* MasterManager::getEquipProperty(int32_t wordId, int32_t level) const {
  const auto* levels = MstEquipPropertyDictByLevel.find(wordId);
  const MstEquipProperty* const* p = levels ? levels->find(level) : nullptr;
  return p ? *p : nullptr;
}

// Both ends of a band belong to it: with bands 1 to 10 and 11 to 20, level 10 finds the first and
// level 11 the second. If bands overlap, the first in table order wins; a level outside all of
// them gives null.
const MstEquipUpgrade* MasterManager::getEquipUpgrade(int32_t level) const {
  for (const MstEquipUpgrade& band : MstEquipUpgradeDict)
    if (band.min_level <= level && level <= band.max_level) return &band;
  return nullptr;
}

// Reads the MstLevelName table, while getLevelName reads the name in MstLevel, so the same id can
// give two different texts.
std::string MasterManager::getLevelGroupName(int32_t id) const {
  const MstLevelName* n = MstLevelNameDict.get(id);
  return n ? n->name : std::string();
}

std::string MasterManager::getLevelName(int32_t id) const {
  const MstLevel* l = getLevel(id);
  return l ? l->name : std::string();
}

const MstPractice* MasterManager::getPractice(int32_t group, int32_t level) const {
  const auto* levels = MstPracticeDict.find(group);
  const MstPractice* const* p = levels ? levels->find(level) : nullptr;
  return p ? *p : nullptr;
}

const MstMountain* MasterManager::getMountain(int32_t group, int32_t level) const {
  const auto* levels = MstMountainDict.find(group);
  const MstMountain* const* p = levels ? levels->find(level) : nullptr;
  return p ? *p : nullptr;
}

namespace {

// Gathers the ids of all matching records, then picks one by a random index. `what` and `value`
// serve only the message logged when nothing matches.
template <class R, class Match>
int32_t randomId(const MasterTable<R>& table, Match match, std::string_view what, int32_t value) {
  std::vector<int32_t> ids;
  for (const R& r : table)
    if (match(r)) ids.push_back(r.id);
  // Leaves before the draw, since an empty list has no valid index. Callers get 0 and must take it
  // as no record.
  if (ids.empty()) {
    Logger::LogError("MasterManager: no {0} {1} to choose from", what, value);
    return 0;
  }
  return ids[static_cast<std::size_t>(CommonUtil::RandomListIndex(static_cast<int32_t>(ids.size())))];
}

}  // namespace

int32_t MasterManager::getRandomEquipFirstName(int32_t quality) const {
  return randomId(
      MstEquipFirstNameDict, [quality](const MstEquipFirstName& r) { return r.quality == quality; },
      "equipment first name of quality", quality);
}

int32_t MasterManager::getRandomEquipModel(int32_t type) const {
  return randomId(
      MstEquipModelDict, [type](const MstEquipModel& r) { return r.equip_type == type; },
      "equipment model of type", type);
}

// Reads no table, so it works before a load and does not tell whether the word exists. Types
// outside 2 to 5, unknown ones included, get 1001.
int32_t MasterManager::getBaseWordIdByType(int32_t type) {
  switch (type) {
    case 2: return 1003;
    case 3: return 1002;
    case 4: return 1002;
    case 5: return 1003;
    default: return 1001;
  }
}

}  // namespace qy
