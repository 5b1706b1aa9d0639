// Consistency of the tables with each other: every id one table names must exist in the table
// it points into. Loading does not depend on it; the content check prints what it finds.
#include <set>

#include "masterdata/DropConfigElement.h"
#include "masterdata/MasterManager.h"
#include "masterdata/MstEquip.h"
#include "masterdata/MstGrowth.h"
#include "masterdata/MstRewards.h"
#include "masterdata/MstWorld.h"

namespace qy {

namespace {

// Collects the findings of one run. The helpers go from wide to narrow: rewards walks a list,
// thing chooses the table by entry type, item tests a single id. The `where` text names the record
// holding the reference, and m is only borrowed, so the manager must outlive the checker.
struct Checker {
  const MasterManager& m;
  std::vector<std::string> out;
  std::set<std::string> seen;  // one line per (where, what) is enough

  void report(const std::string& line) {
    // The set answers whether the line is new, and the vector keeps the order in which the lines
    // were found, which the sorted set would lose.
    if (seen.insert(line).second) out.push_back(line);
  }
  void item(std::string_view where, int32_t id) {
    // Id 0 stands for no item and passes, so records that leave a cost or reward unset are not
    // listed.
    if (id != 0 && !m.getItem(id)) report(std::string(where) + ": item " + std::to_string(id) + " is not in MstItem");
  }
  // Takes plain entries only. A type 0 that reaches this point, such as a group nested in a group
  // or an unset shop cost, is reported as unknown.
  void thing(std::string_view where, int32_t type, int32_t id) {
    if (type == 1) {
      item(where, id);
    } else if (type == 2) {
      if (!m.getEquipDrop(id))
        report(std::string(where) + ": equipment drop " + std::to_string(id) + " is not in MstEquipDrop");
    } else {
      report(std::string(where) + ": entry of unknown type " + std::to_string(type));
    }
  }
  void rewards(std::string_view where, const std::vector<DropConfigElement>& list) {
    for (const DropConfigElement& e : list) {
      if (e.type == 0) {
        for (const DropConfigElement& member : e.groupArray) thing(where, member.type, member.model_id);
        // Rates are cumulative, so the last member carries the total: 3000, 7000, 10000 passes,
        // while a last rate of 10500 is reported. A total below 10000 is not reported, and the
        // order of the members is not tested.
        if (!e.groupArray.empty() && e.groupArray.back().rate > 10000)
          report(std::string(where) + ": random group rates add up to " + std::to_string(e.groupArray.back().rate));
      } else {
        thing(where, e.type, e.model_id);
      }
    }
  }
};

template <class R>
std::string at(std::string_view table, const R& r) {
  return std::string(table) + " " + std::to_string(r.id);
}

}  // namespace

// Needs a loaded registry, because the equipment word and talent checks go through the grouped
// indexes and not just the tables. It changes nothing and returns an empty list when every
// reference holds.
std::vector<std::string> MasterManager::findDanglingReferences() const {
  Checker c{*this, {}, {}};
  for (const MstItem& r : MstItemDict) c.rewards(at("MstItem", r), r.rewardArray);
  for (const MstMap& r : MstMapDict) c.rewards(at("MstMap", r), r.rewardArray);
  for (const MstChallenge& r : MstChallengeDict) c.rewards(at("MstChallenge", r), r.rewardArray);
  for (const MstTower& r : MstTowerDict) c.rewards(at("MstTower", r), r.rewardArray);
  for (const MstParam& r : MstParamDict) c.rewards(at("MstParam", r), r.first_reward);
  for (const MstSign& r : MstSignDict) {
    // Both lists share one label, so an item missing from both gives a single line for the record.
    c.rewards(at("MstSign", r), r.rewardArray);
    c.rewards(at("MstSign", r), r.forverRewardArray);
  }
  for (const MstOnlineReward& r : MstOnlineRewardDict) c.rewards(at("MstOnlineReward", r), r.rewardArray);
  for (const MstAccumulativeAdvertise& r : MstAccumulativeAdvertiseDict)
    c.rewards(at("MstAccumulativeAdvertise", r), r.rewardArray);
  for (const MstTask& r : MstTaskDict) c.rewards(at("MstTask", r), r.rewardArray);
  for (const MstAchievement& r : MstAchievementDict) c.rewards(at("MstAchievement", r), r.rewardArray);
  for (const MstGoldFinger& r : MstGoldFingerDict) {
    c.rewards(at("MstGoldFinger", r), r.rewardArray);
    c.item(at("MstGoldFinger", r), r.cost_item_id);
  }
  for (const MstShop& r : MstShopDict) {
    // The suffixes keep the two sides apart; without them the same missing id as cost and as
    // reward would merge into one line.
    c.thing(at("MstShop", r) + " cost", r.cost_type, r.cost_id);
    c.thing(at("MstShop", r) + " reward", r.reward_type, r.reward_id);
  }
  for (const MstLottery& r : MstLotteryDict) c.thing(at("MstLottery", r), r.item_type, r.item_id);
  for (const MstTravel& r : MstTravelDict) c.item(at("MstTravel", r), r.reward_id);
  for (const MstWar& r : MstWarDict) c.item(at("MstWar", r), r.reward_id);
  for (const MstSwordStar& r : MstSwordStarDict) c.item(at("MstSwordStar", r), r.cost_item_id);
  for (const MstEquipUpgrade& r : MstEquipUpgradeDict) c.item(at("MstEquipUpgrade", r), r.cost_item_id);
  // Chips of skills, artifacts and ancient gear are items with the same id.
  for (const MstSkill& r : MstSkillDict) c.item(at("MstSkill", r) + " chips", r.id);
  for (const MstArtifact& r : MstArtifactDict) c.item(at("MstArtifact", r) + " chips", r.id);
  for (const MstAncientWeapon& r : MstAncientWeaponDict) c.item(at("MstAncientWeapon", r) + " chips", r.id);
  for (const MstAncientCloth& r : MstAncientClothDict) c.item(at("MstAncientCloth", r) + " chips", r.id);
  // Equipment: every type a drop can give has a model; every affix word has its ranges.
  for (const MstEquipDrop& r : MstEquipDropDict) {
    for (int32_t type : r.equip_type) {
      bool found = false;
      for (const MstEquipModel& model : MstEquipModelDict) found = found || model.equip_type == type;
      if (!found) c.report(at("MstEquipDrop", r) + ": no MstEquipModel of equip_type " + std::to_string(type));
    }
  }
  for (const MstEquipBase& r : MstEquipBaseDict) {
    for (const auto* list : {&r.word_type_array, &r.advance_word_array}) {
      for (const IdValuePair& w : *list) {
        // The word needs a property record at exactly the base's own level: for a base of level
        // 20, a record of that word at level 10 does not count.
        if (!getEquipProperty(w.id, r.level))
          c.report(at("MstEquipBase", r) + ": word " + std::to_string(w.id) + " has no MstEquipProperty at level " +
                   std::to_string(r.level));
      }
    }
  }
  for (const MstTalent& r : MstTalentDict) {
    // Compares addresses, not contents. When two talents share group, floor and pos, the index
    // holds the later one, so the earlier one finds a different record in its place and is
    // reported.
    if (getTalentByGroup(r.group, r.floor, r.pos) != &r)
      c.report(at("MstTalent", r) + ": its place is taken by a later talent");
  }
  return c.out;
}

}  // namespace qy
