/*
 * Works out which activities, maps and role properties are open to a player, and the text of the
 * condition for each. lineStates builds the full list from the tables and the player's realm, map
 * progress and skill levels; linesFingerprint mixes the player's side of the same conditions into
 * one number. Comparing two fingerprints thus shows a change without building the strings. Neither
 * function alters the player. The two must be kept in step: a condition in lineStates that reads a
 * new player value needs a matching mix in linesFingerprint, or its change would go unnoticed.
 */
#include <string>

#include "masterdata/MasterManager.h"
#include "masterdata/MstGrowth.h"
#include "masterdata/MstWorld.h"
#include "player/PlyPlayer.h"
#include "player/Unlocks.h"

namespace qy {

namespace {

std::string atRealm(int32_t group) {
  return "达到" + PlyPlayer::tables().getLevelGroupName(group) + "后开放";
}

// The role properties of the character screen's list with their names.
constexpr std::pair<int32_t, const char*> kRoleProperties[] = {{1, "攻击"},     {2, "气血"},     {4, "暴击率"},
                                                               {5, "暴击伤害"}, {6, "最终伤害"}, {7, "金币收益"}};

}  // namespace

std::vector<LineState> lineStates(const PlyPlayer& p) {
  const MasterManager& mm = PlyPlayer::tables();
  const int32_t g = p.getLevelGroup();
  std::vector<LineState> out;
  // The first realm opens the mountain hunts, travel and alchemy.
  out.push_back({"mountain", "历练", g >= 1 && mm.getMountain(1, 1), atRealm(1)});
  out.push_back({"travel", "云游", g >= 1 && mm.getTravel(1), atRealm(1)});
  out.push_back({"medicine", "炼丹", mm.getMedicine(g) != nullptr, atRealm(1)});
  // Each later realm, its own mountain and travel.
  for (int32_t realm = 2; mm.getLevelNameRecord(realm); ++realm) {
    // The realm number in the key, as in "mountain:2", keeps these entries apart from the plain
    // keys of the first realm. A realm without a row in either table adds no entry for it.
    if (const MstMountain* m = mm.getMountain(realm, 1))
      out.push_back({"mountain:" + std::to_string(realm), "历练「" + m->name + "」", realm <= g, atRealm(realm)});
    if (const MstTravel* t = mm.getTravel(realm))
      out.push_back({"travel:" + std::to_string(realm), "云游「" + t->name + "」", realm <= g, atRealm(realm)});
  }
  const int32_t mapIndex = p.getMapIndex();
  out.push_back({"hook", "挂机收益", mapIndex >= IdleConst::HookOpenMapIndex,
                 "通关第" + std::to_string(IdleConst::HookOpenMapIndex) + "关后开放"});
  out.push_back({"box", "宝箱", mapIndex >= IdleConst::AutoBoxOpenMapIndex,
                 "通关第" + std::to_string(IdleConst::AutoBoxOpenMapIndex) + "关后开放"});
  // A map opens to the map screen once a level of it is cleared (the battle moves the hero
  // on to it after the last level of the map before).
  const MstMap* before = nullptr;
  // The first map has no predecessor and gets no entry. Each other map names the one before it in
  // the array, so the order of the array decides the text.
  for (const MstMap& m : mm.getMapArray()) {
    if (before) {
      out.push_back({"map:" + std::to_string(m.id), "地图「" + m.map_name + "」", p.pass_max_map_id >= m.id,
                     "通关" + before->map_name + "后开放"});
    }
    before = &m;
  }
  for (auto [type, name] : kRoleProperties) {
    const auto* need = mm.getRolePropertyLimit(type);
    // The pair holds a skill id and the level it must reach; id 0 means no condition, so no entry
    // is made.
    if (!need || need->first == 0) continue;
    const MstSkill* skill = mm.getSkill(need->first);
    const PlySkill* owned = p.skill_array.get(need->first);
    out.push_back({"roleprop:" + std::to_string(type), std::string(name) + "修炼",
                   (owned ? owned->level : 0) >= need->second,
                   (skill ? skill->name : std::to_string(need->first)) + "达到" + std::to_string(need->second) +
                       "级后解锁"});
  }
  return out;
}

uint64_t linesFingerprint(const PlyPlayer& p) {
  uint64_t h = 1469598103934665603ull;
  // Xor, then multiply, one whole value at a time, so the order of the calls matters. The unsigned
  // product wraps by the rules of the language.
  auto mix = [&h](int64_t v) { h = (h ^ static_cast<uint64_t>(v)) * 1099511628211ull; };
  mix(p.getLevelGroup());
  const int32_t mapIndex = p.getMapIndex();
  // Only whether the threshold is reached goes in, not the index itself, so moving between levels
  // on one side of it leaves the number unchanged.
  mix(mapIndex >= IdleConst::HookOpenMapIndex);
  mix(mapIndex >= IdleConst::AutoBoxOpenMapIndex);
  mix(p.pass_max_map_id);
  for (auto [type, name] : kRoleProperties) {
    const auto* need = PlyPlayer::tables().getRolePropertyLimit(type);
    if (!need || need->first == 0) continue;
    const PlySkill* owned = p.skill_array.get(need->first);
    mix(owned ? owned->level >= need->second : 0);
  }
  return h;
}


}  // namespace qy
