"""The world the hero fights through: MstMap, MstMonsterRecord, MstChallenge, MstTower,
MstEquipLevel and the one global MstParam.

Monster strength follows one curve over the global map level (map m level l is global level
20 (m - 1) + l); challenges, the tower and the equipment trials borrow that curve at the
global level they belong to, so a player who can clear a map can take on what matches it.
Thirty maps last the first ten realms or so: months of play.
"""
import math

import catalog as C
from common import bigf, group, i32, item, nice, reward

MAP_NAMES = ["青云山脚", "落霞谷", "幽冥森林", "赤炎荒原", "寒冰峡谷", "万妖岭", "古战场",
             "天魔窟", "龙渊", "凤鸣山", "星陨平原", "血海", "九幽地府", "昆仑墟", "蓬莱仙岛",
             "天河", "南天门", "凌霄宝殿", "混沌虚空", "鸿蒙源地", "太虚幻境", "瑶池", "广寒宫",
             "兜率宫", "通明殿", "斗牛宫", "离恨天", "紫霄宫", "三十三天", "大道之源"]
MAPS, MAP_LEVELS = 30, 20
CHALLENGES = [("赤蛟潭", C.STONE_ITEM), ("狐仙洞", C.WASH_ITEM), ("噬魂渊", C.ADVANCE_ITEM),
              ("菩提林", C.FORM_ITEM), ("剑冢", C.SWORD_ITEM), ("金阙", C.GOLD_ITEM)]
CHALLENGE_LEVELS = 6
CHALLENGE_SPAN = 75  # map levels a challenge line covers
TOWER_FLOORS = 300
EQUIP_TIERS = MAPS


def map_growth(c, m):
    """The growth a level on map m (1-based) of a line given by `first` and `anchors`: the first
    map grows by `first`; from map 2 the growth follows the (map, growth) anchors, straight
    between them on a log scale and flat beyond the last."""
    if m == 1:
        return math.log(c["first"])
    points = c["anchors"]
    if m <= points[0][0]:
        return math.log(points[0][1])
    for (m0, g0), (m1, g1) in zip(points, points[1:]):
        if m <= m1:
            t = (m - m0) / (m1 - m0)
            return math.log(g0) + t * (math.log(g1) - math.log(g0))
    return math.log(points[-1][1])


def curve(P, line, i):
    """The value of a map line at global level i: geometric (`growth` a level), or grown map by
    map as `map_growth` says. The hero gains fast in its first days and then more slowly, while
    each later realm (and its maps) takes longer: the monsters grow steeply over the first maps,
    gently in the middle and faster again where the realms grow long."""
    c = P["map"][line]
    if "growth" in c:
        return c["base"] * c["growth"] ** i
    full, part = divmod(i, MAP_LEVELS)
    log = sum(map_growth(c, m) * MAP_LEVELS for m in range(1, full + 1))
    log += map_growth(c, full + 1) * part
    return c["base"] * math.exp(log)


def monster_stats(P, i):
    """Ordinary monster at global level i: (health, attack, armor)."""
    health = curve(P, "health", i)
    attack = curve(P, "attack", i)
    armor = 0.1 * attack if i > 80 else 0.0
    return health, attack, armor


def combat(i):
    """The integer combat attributes, harder from map to map: they reach their last values on
    the last map (counted in twentieths of the map range)."""
    m = (i - 1) * 20 // (MAPS * MAP_LEVELS) + 1
    return {"attack_interval": 2000 if m == 1 else 1500, "attack_speed": 1500,
            "vampire_point": 0 if m < 8 else 100 * (m - 7),
            "dodge_point": 0 if m < 5 else 50 * (m - 4),
            "critical_rate": 0 if m < 3 else 100 * (m - 2),
            "critical_damage": 5000, "heal_rate": 0}


def linear(P, line_values):
    """Base and per-level increment that hit the curve at the first and last level of a map."""
    first, last = line_values
    inc = (last - first) / (MAP_LEVELS - 1)
    return first - inc, inc


def map_rows(P):
    rows = []
    for m in range(1, MAPS + 1):
        lo, hi = (m - 1) * MAP_LEVELS + 1, m * MAP_LEVELS
        first_health = P["map"]["first_health"] if m == 1 else monster_stats(P, lo)[0]
        h0, hi_ = linear(P, (first_health, monster_stats(P, hi)[0]))
        a0, ai = linear(P, (monster_stats(P, lo)[1], monster_stats(P, hi)[1]))
        r0, ri = linear(P, (monster_stats(P, lo)[2], monster_stats(P, hi)[2]))
        c0, ci = linear(P, (curve(P, "coin", lo), curve(P, "coin", hi)))
        ci = max(ci, 1.0)
        skill = P["map"]["skill_item"]
        row = {
            "id": m, "map_name": MAP_NAMES[m - 1], "total_level": (m - 1) * MAP_LEVELS,
            "level_range": MAP_LEVELS,
            "base_exp": bigf(nice(c0)), "add_exp": bigf(nice(ci)),
            "base_coin": bigf(nice(c0)), "add_coin": bigf(nice(ci)),
            "base_skill_item": i32(skill["base"] * m), "add_skill_item": i32(skill["growth"] * ((m + 1) // 2)),
            "reward_desc": "击杀妖物获得灵石，挂机可得强化石与秘法碎片",
            "base_health_point": bigf(nice(h0)), "health_point": bigf(nice(hi_)),
            "base_attack_point": bigf(nice(a0)), "attack_point": bigf(nice(ai)),
            "base_armor_point": bigf(nice(r0)), "armor_point": bigf(nice(ri)),
            "boss_health_rate": P["map"]["boss_health_rate"], "boss_attack_rate": P["map"]["boss_attack_rate"],
        }
        row.update(combat(lo))
        row["random_reward_array"] = group((1, C.STONE_ITEM, 2 * m, 3000), (1, C.SKILL_ITEM, 5 * m, 2000),
                                           (1, C.WASH_ITEM, 1, 500), (1, C.FURNACE_ITEM, 1, 500))
        rows.append(row)
    return rows


def opponent(P, i, strength):
    health, attack, armor = monster_stats(P, i)
    stats = {"health_point": i32(nice(health * strength)), "attack_point": i32(max(1, nice(attack * strength))),
             "armor_point": i32(nice(armor * strength))}
    stats.update(combat(i))
    return {k: stats[k] for k in ("health_point", "attack_point", "armor_point", "attack_interval",
                                  "attack_speed", "vampire_point", "dodge_point", "critical_rate",
                                  "critical_damage", "heal_rate")}


def monster_record_rows():
    rows = []
    kinds = {1: "妖物", 2: "首领", 3: "守关者"}
    for monster_id, (name, desc) in C.MONSTERS.items():
        kind = 2 if monster_id >= 2000 else (3 if monster_id >= 1004 else 1)
        for level in range(1, 11):
            need = 50 * 4 ** (level - 1) if kind == 1 else 5 * 3 ** (level - 1)
            rows.append({"id": monster_id * 100 + level, "monster_id": monster_id, "level": level,
                         "need_count": i32(need), "monster_name": name, "monster_desc": desc,
                         "desc": f"累计击杀{need}只{name}（{kinds[kind]}）", "type": kind})
    return rows


def challenge_rows(P, sprites):
    rows = []
    for line, (name, material) in enumerate(CHALLENGES, start=1):
        path = sprites.add(f"Images/game/challenge/challenge_{line}", "challenge", name[0], line, name)
        for level in range(1, CHALLENGE_LEVELS + 1):
            # The lines follow one another over the first 450 map levels, their difficulties
            # spread over each line's stretch; an opponent is 8 to 18 monsters strong, and further
            # on its health would leave the 32-bit field.
            need = min(MAPS * MAP_LEVELS, (line - 1) * CHALLENGE_SPAN + (level - 1) * CHALLENGE_SPAN // CHALLENGE_LEVELS + 5)
            row = {"id": line * 100 + level, "challenge_id": line, "level": level, "name": name,
                   "path": path, "need_map_level": need, "limit_count": 3,
                   "reward_desc": f"必得{C.MATERIALS[material][0]}x{3 * level}，概率获得钻石与寻仙令",
                   "monster_id": 1004 + (line - 1) % 3}
            row.update(opponent(P, need, 6 + 2 * level))
            row["random_reward_array"] = group((1, C.DIAMOND, 50 * level, 5000), (1, C.TICKET_ITEM, 1, 2000))
            row["reward_array"] = [item(material, 3 * level), reward(2, 1001, 1)]
            rows.append(row)
    return rows


def tower_rows(P):
    rows = []
    fire = P["tower"]["fire_coin"]
    for floor in range(1, TOWER_FLOORS + 1):
        row = {"id": floor, "fire_coin": i32(max(1, nice(fire["base"] * fire["growth"] ** floor)))}
        row.update(opponent(P, 2 * floor, 2))
        row["reward_array"] = [item(C.TOWER_ITEM, 10 + floor // 2), item(C.DIAMOND, 10 + floor // 10 * 5)]
        rows.append(row)
    return rows


def equip_level_rows(P):
    """Trial n raises the equipment tier from n to n + 1; it asks for map n to be cleared."""
    rows = []
    for tier in range(1, EQUIP_TIERS):
        row = {"id": tier, "need_max_map_id": tier + 1}
        row.update(opponent(P, tier * MAP_LEVELS, 3))
        rows.append(row)
    return rows


def build(P, sprites):
    return {
        "MstMapConfig": map_rows(P),
        "MstMonsterRecordConfig": monster_record_rows(),
        "MstChallengeConfig": challenge_rows(P, sprites),
        "MstTowerConfig": tower_rows(P),
        "MstEquipLevelConfig": equip_level_rows(P),
        "MstParamConfig": [{"id": 1, "first_reward": [item(C.DIAMOND, 300)]}],
    }
