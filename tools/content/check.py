#!/usr/bin/env python3
"""Checks the written tables against the record formats the game reads: every record has
exactly the keys of its kind, each value has the JSON kind its reader accepts, and every id a
table names exists where it should. Run after generate.py; exits 1 on the first broken table.

    python3 tools/content/check.py
"""
import json
import sys

from common import CONFIG_DIR, INT32_MAX

INT, TEXT, INT64, BIG, BIGF = "int", "text", "int64", "big", "big-float"
REWARDS = {"list": "reward list", "group": "random group"}
TRIPLE, PAIRS, INTS, OBJ = "triple", "pairs", "ints", "object"
TEN = ["health_point", "attack_point", "armor_point", "attack_interval", "attack_speed",
       "vampire_point", "dodge_point", "critical_rate", "critical_damage", "heal_rate"]

SCHEMA = {
    "GameUIConfig": {"name": TEXT, "layer": TEXT, "view": TEXT, "prefab_path": TEXT},
    "MstItemConfig": {"id": INT, "name": TEXT, "desc": TEXT, "quality": INT, "type": INT,
                      "sell_price": INT, "max_stack_size": INT, "bag_type": INT, "path": TEXT,
                      "param": "item-param"},
    "MstLevelConfig": {"id": INT, "name": TEXT, "group": INT, "need_exp": BIGF, "health_point": INT,
                       "attack_point": INT, "armor_point": INT},
    "MstLevelNameConfig": {"id": INT, "name": TEXT},
    "MstMapConfig": {"id": INT, "map_name": TEXT, "total_level": INT, "level_range": INT,
                     "base_exp": BIGF, "add_exp": BIGF, "base_coin": BIGF, "add_coin": BIGF,
                     "base_skill_item": INT, "add_skill_item": INT, "reward_desc": TEXT,
                     "base_health_point": BIGF, "health_point": BIGF, "base_attack_point": BIGF,
                     "attack_point": BIGF, "base_armor_point": BIGF, "armor_point": BIGF,
                     "boss_health_rate": INT, "boss_attack_rate": INT, "attack_interval": INT,
                     "attack_speed": INT, "vampire_point": INT, "dodge_point": INT,
                     "critical_rate": INT, "critical_damage": INT, "heal_rate": INT,
                     "random_reward_array": "group"},
    "MstMonsterRecordConfig": {"id": INT, "monster_id": INT, "level": INT, "need_count": INT,
                               "monster_name": TEXT, "monster_desc": TEXT, "desc": TEXT, "type": INT},
    "MstChallengeConfig": dict({"id": INT, "challenge_id": INT, "level": INT, "name": TEXT, "path": TEXT,
                                "need_map_level": INT, "limit_count": INT, "reward_desc": TEXT,
                                "monster_id": INT, "random_reward_array": "group",
                                "reward_array": "list"}, **{k: INT for k in TEN}),
    "MstTowerConfig": dict({"id": INT, "fire_coin": INT, "reward_array": "list"}, **{k: INT for k in TEN}),
    "MstEquipLevelConfig": dict({"id": INT, "need_max_map_id": INT}, **{k: INT for k in TEN}),
    "MstParamConfig": {"id": INT, "first_reward": "list"},
    "MstEquipDropConfig": {"id": INT, "equip_type": INTS, "quality_pool": PAIRS},
    "MstEquipBaseConfig": {"id": INT, "level": INT, "quality": INT, "sell_coin": INT,
                           "word_count_array": PAIRS, "word_type_array": PAIRS, "advance_word_array": PAIRS},
    "MstEquipFirstNameConfig": {"id": INT, "quality": INT, "first_name": TEXT},
    "MstEquipModelConfig": {"id": INT, "equip_type": INT, "equip_name": TEXT, "equip_path": TEXT},
    "MstEquipWordConfig": {"id": INT, "property_id": INT, "property_type": INT},
    "MstEquipPropertyConfig": {"id": INT, "word_id": INT, "level": INT, "property_value1": INT,
                               "property_value2": INT, "group_rate_value1": INT, "group_rate_value2": INT},
    "MstEquipUpgradeConfig": {"id": INT, "min_level": INT, "max_level": INT, "level_range": INT,
                              "cost_item_id": INT, "base_cost": INT, "add_cost": INT, "base_total_cost": INT},
    "MstAncientWeaponConfig": {"id": INT, "name": TEXT, "quality": INT, "wear_rate": INT,
                               "wear_level_rate": INT, "normal_rate": INT, "normal_level_rate": INT},
    "MstChipUpgradeConfig": {"id": INT, "need_chip_count": INT},
    "MstTalentConfig": {"id": INT, "name": TEXT, "group": INT, "floor": INT, "pos": INT, "need_point": INT,
                        "level_limit": INT, "desc": TEXT, "type": INT, "property": TRIPLE},
    "MstRoleTalentConfig": {"id": INT, "name": TEXT, "quality": INT, "weight1": INT, "weight2": INT,
                            "weight3": INT, "desc": TEXT, "type": INT, "property": TRIPLE},
    "MstSpiritTalentConfig": {"id": INT, "name": TEXT, "path": TEXT, "level_limit": INT, "desc": TEXT,
                              "type": INT, "value": INT},
    "MstSpiritTalentPointConfig": {"id": INT, "cost_coin": BIG},
    "MstSkillConfig": {"id": INT, "name": TEXT, "skill_desc": TEXT, "group": INT, "quality": INT,
                       "normal_rate": INT, "normal_level_rate": INT, "cd": INT, "skill_param_1": INT,
                       "skill_param_2": INT, "skill_param_3": INT},
    "MstSkillUpgradeConfig": {"id": INT, "cost_coin": INT64, "cost_item": INT, "health_point": INT,
                              "attack_point": INT, "armor_point": INT},
    "MstSkillStarConfig": {"id": INT, "cost_item_count": INT, "attack_rate": INT, "attack_speed": INT,
                           "attack_count": INT},
    "MstArtifactConfig": {"id": INT, "name": TEXT, "quality": INT, "desc": TEXT, "type": INT,
                          "property_id": INT, "value": INT},
    "MstArtifactGoldConfig": {"id": INT, "desc": TEXT, "type": INT, "property_id": INT, "value": INT,
                              "weight": INT},
    "MstSwordStarConfig": {"id": INT, "cost_coin": INT64, "cost_item_id": INT, "cost_item_count": INT,
                           "health_point": INT64, "attack_point": INT64, "armor_point": INT64,
                           "sword_speed": INT64, "sword_attack_rate": INT64, "sword_attack_count": INT64,
                           "sword_count": INT64},
    "MstSwordAdvanceConfig": {"id": INT, "need_sword_level": INT, "cost_coin": INT64,
                              "cost_item_count": INT, "property": TRIPLE},
    "MstRoleStarConfig": {"id": INT, "need_level": INT, "cost_coin": INT64, "cost_item_count": INT,
                          "property": TRIPLE},
    "MstRoleFormConfig": {"id": INT, "name": TEXT, "need_level": INT, "path": TEXT, "cost_coin": INT,
                          "cost_item": INT, "property1": TRIPLE, "property2": TRIPLE, "property3": TRIPLE},
    "MstRolePropertyConfig": dict({"id": INT}, **{k: BIGF for k in (
        "attack_cost_coin", "attack_point", "health_cost_coin", "health_point", "attack_speed_cost_coin",
        "attack_speed", "critical_rate_cost_coin", "critical_rate", "critical_damage_cost_coin",
        "critical_damage", "double_skill_cost_coin", "double_skill", "three_skill_cost_coin", "three_skill")}),
    "MstPracticeConfig": {"id": INT, "group": INT, "level": INT, "exp": BIG, "total_exp": BIG,
                          "auto_cost_coin": BIG},
    "MstMountainConfig": {"id": INT, "group": INT, "level": INT, "name": TEXT, "monster_name": TEXT,
                          "health": INT, "auto_cost_coin": BIG, "reward_coin": BIG, "reward_exp": BIG},
    "MstTravelConfig": {"id": INT, "cost_coin": BIG, "time": INT, "name": TEXT, "reward_id": INT,
                        "reward_count": INT, "reward_exp": BIG},
    "MstWarConfig": {"id": INT, "name": TEXT, "limit_count": INT, "cd": INT, "cost_coin": BIG,
                     "reward_id": INT, "reward_count": INT, "reward_exp": BIG},
    "MstMedicineConfig": {"id": INT, "name": TEXT, "cost_coin": INT, "cost_item": INT, "reward_exp": BIG},
    "MstMedicineBoxConfig": {"id": INT, "type": INT, "min": INT, "max": INT, "weight": INT},
    "MstSignConfig": {"id": INT, "desc": TEXT, "forver_desc": TEXT, "reward": "list", "forver_reward": "list"},
    "MstShopConfig": {"id": INT, "order_id": INT, "shop_id": INT, "buy_limit": INT, "cost": "entry",
                      "reward": "entry"},
    "MstLotteryConfig": dict({"id": INT, "group": INT, "lib_type": INT, "item_type": INT, "item_id": INT,
                              "item_count": INT, "quality": INT}, **{f"weight{n}": INT for n in range(1, 11)}),
    "MstLotteryLevelConfig": {"id": INT, "need_count": INT},
    "MstOnlineRewardConfig": {"id": INT, "time": INT, "reward_desc": TEXT, "reward_array": "list"},
    "MstAccumulativeAdvertiseConfig": {"id": INT, "need_count": INT, "desc": TEXT, "reward": "list"},
    "MstTaskConfig": {"id": INT, "task_type": INT, "order_id": INT, "name": TEXT, "tips": TEXT,
                      "finish_type": INT, "reward": "list", "param": "task-param"},
    "MstAchievementConfig": {"id": INT, "kind": INT, "name": TEXT, "desc": TEXT, "goal": INT64, "reward": "list"},
    "MstGoldFingerConfig": {"id": INT, "name": TEXT, "path": TEXT, "cost_item_id": INT, "cost_count": INT,
                            "cost_coin": INT, "reward_desc": TEXT, "random_reward_array": "group"},
}
SCHEMA["MstAncientClothConfig"] = SCHEMA["MstAncientWeaponConfig"]


class Broken(Exception):
    pass


def is_int(v, bits=32):
    return isinstance(v, int) and not isinstance(v, bool) and -2**(bits - 1) <= v < 2**(bits - 1)


def check_value(kind, v, where, refs):
    if kind == INT and not is_int(v):
        raise Broken(f"{where}: expected int")
    if kind == INT64 and not is_int(v, 64):
        raise Broken(f"{where}: expected int64")
    if kind == TEXT and not isinstance(v, str):
        raise Broken(f"{where}: expected text")
    if kind == BIG and not (is_int(v, 64) or (isinstance(v, str) and v.isdigit()) or isinstance(v, float)):
        raise Broken(f"{where}: expected big")
    if kind == BIGF and not isinstance(v, float):
        raise Broken(f"{where}: expected big-float (a number with a decimal point)")
    if kind == INTS and not (isinstance(v, list) and all(is_int(x) for x in v)):
        raise Broken(f"{where}: expected array of int")
    if kind == PAIRS:
        if not isinstance(v, list) or any(set(p) != {"param1", "param2"} or not is_int(p["param1"])
                                          or not is_int(p["param2"]) for p in v):
            raise Broken(f"{where}: expected array of weighted pairs")
    if kind == TRIPLE:
        if not isinstance(v, dict) or set(v) != {"param1", "param2", "param3"}:
            raise Broken(f"{where}: expected a property triple")
        check_value(INT, v["param1"], where + ".param1", refs)
        check_value(INT, v["param2"], where + ".param2", refs)
        check_value(BIG, v["param3"], where + ".param3", refs)
    if kind in ("list", "group"):
        keys = {"type", "model_id", "count"} | ({"rate"} if kind == "group" else set())
        if not isinstance(v, list):
            raise Broken(f"{where}: expected {REWARDS[kind]}")
        total = 0
        for n, e in enumerate(v):
            if set(e) != keys:
                raise Broken(f"{where}[{n}]: keys {sorted(e)}, expected {sorted(keys)}")
            check_value(INT, e["type"], f"{where}[{n}].type", refs)
            check_value(INT, e["model_id"], f"{where}[{n}].model_id", refs)
            check_value(BIG, e["count"], f"{where}[{n}].count", refs)
            total += e.get("rate", 0)
            refs.append((e["type"], e["model_id"], where))
        if total > 10000:
            raise Broken(f"{where}: group rates add up to {total}")
    if kind == "entry":
        if not isinstance(v, dict) or set(v) != {"type", "model_id", "count"}:
            raise Broken(f"{where}: expected an object with type, model_id, count")
        check_value(INT64, v["count"], where + ".count", refs)
        refs.append((v["type"], v["model_id"], where))
    if kind == "task-param":
        if not isinstance(v, dict) or set(v) != {"param1"} or not is_int(v["param1"], 64):
            raise Broken(f"{where}: expected {{param1: int64}}")


def load(name):
    return json.loads((CONFIG_DIR / f"{name}.json").read_text(encoding="utf-8"))


def main():
    refs, tables = [], {}
    for name, schema in SCHEMA.items():
        rows = load(name)
        if not isinstance(rows, list) or not rows:
            raise Broken(f"{name}: root must be a non-empty array")
        ids = set()
        for n, row in enumerate(rows):
            where = f"Config/{name}: element {n}"
            if set(row) != set(schema):
                raise Broken(f"{where}: keys differ: missing {sorted(set(schema) - set(row))}, "
                             f"unread {sorted(set(row) - set(schema))}")
            for key, kind in schema.items():
                if kind == "item-param":
                    t = row["type"]
                    if t == 1:
                        if not isinstance(row[key], dict) or not is_int(row[key].get("value")):
                            raise Broken(f"{where}: key param: expected {{value: int}}")
                    elif t in (4, 5):
                        check_value("list" if t == 4 else "group", row[key], f"{where}: key param", refs)
                    continue
                check_value(kind, row[key], f"{where}: key {key}", refs)
            key = row.get("id", row.get("name"))
            if key in ids and name not in ("MstPracticeConfig", "MstMountainConfig"):
                raise Broken(f"{where}: repeated id {key}")
            ids.add(key)
        tables[name] = rows
    item_ids = {r["id"] for r in tables["MstItemConfig"]}
    drop_ids = {r["id"] for r in tables["MstEquipDropConfig"]}
    for kind, model_id, where in refs:
        if kind == 1 and model_id not in item_ids:
            raise Broken(f"{where}: item {model_id} is not in MstItemConfig")
        if kind == 2 and model_id not in drop_ids:
            raise Broken(f"{where}: equipment drop {model_id} is not in MstEquipDropConfig")
        if kind not in (1, 2):
            raise Broken(f"{where}: reward type {kind}")
    for table, key in (("MstLotteryConfig", "item_id"), ("MstTravelConfig", "reward_id"),
                       ("MstWarConfig", "reward_id"), ("MstSwordStarConfig", "cost_item_id"),
                       ("MstGoldFingerConfig", "cost_item_id"), ("MstEquipUpgradeConfig", "cost_item_id")):
        for r in tables[table]:
            if r[key] not in item_ids:
                raise Broken(f"{table} {r['id']}: {key} {r[key]} is not an item")
    fixed = {6000, 6001, 6003, 1002, 1003, 1004, 1005, 1006, 1007, 1008, 1009, 1010, 1011, 1012,
             1301, 1331, 1332, 1333} | set(range(400001, 400025))
    fixed |= {r["id"] for r in tables["MstSkillConfig"]} | {r["id"] for r in tables["MstAncientWeaponConfig"]}
    fixed |= {r["id"] for r in tables["MstAncientClothConfig"]}
    if fixed - item_ids:
        raise Broken(f"items missing: {sorted(fixed - item_ids)}")
    skills = {r["id"] for r in tables["MstSkillConfig"]}
    need_skills = {301001 + n for n in range(6)} | {11001, 11002, 11003, 11004}
    if need_skills - skills:
        raise Broken(f"skills missing: {sorted(need_skills - skills)}")
    levels = {r["id"] for r in tables["MstLevelConfig"]}
    if levels != set(range(len(levels))):
        raise Broken("levels must run 0, 1, 2, ... without gaps")
    needs = [r["need_exp"] for r in tables["MstLevelConfig"]]
    if any(a > b for a, b in zip(needs, needs[1:])):
        raise Broken("a level needs less experience than the one before it")
    groups = {r["id"] for r in tables["MstLevelNameConfig"]}
    if {r["group"] for r in tables["MstLevelConfig"]} - groups:
        raise Broken("a level names a realm group without a name")
    talent_places = {(r["group"], r["floor"], r["pos"]) for r in tables["MstTalentConfig"]}
    if len(talent_places) != 120:
        raise Broken("the talent grid must fill 4 x 10 x 3 places")
    monsters = {r["monster_id"] for r in tables["MstMonsterRecordConfig"]}
    if set(range(1001, 1009)) - monsters:
        raise Broken("monster records 1001..1008 missing")
    if {r["id"] for r in tables["MstGoldFingerConfig"]} != {1, 2, 3, 4}:
        raise Broken("gold finger offers must be 1..4")
    if {r["id"] for r in tables["MstSignConfig"]} != set(range(1, 31)):
        raise Broken("sign-in days must be 1..30")
    for g in (1, 2, 3):
        for lib in (1, 2):
            if not any(r["group"] == g and r["lib_type"] == lib for r in tables["MstLotteryConfig"]):
                raise Broken(f"lottery group {g} pool {lib} is empty")
    for r in tables["MstMountainConfig"]:
        if r["health"] <= 0:
            raise Broken(f"mountain {r['id']} has no health")
    for r in tables["MstRolePropertyConfig"]:
        if any(v <= 0 for k, v in r.items() if k != "id"):
            raise Broken(f"role property level {r['id']} has an empty price or value")
    top = [r for r in tables["MstLotteryLevelConfig"] if r["id"] >= 10]
    if any(r["id"] > 10 or r["need_count"] < 1_000_000_000 for r in top):
        raise Broken("the lottery level must not be able to pass 10, the last level with prize weights")
    realm_groups = {r["group"] for r in tables["MstLevelConfig"]} - {0}
    for table in ("MstPracticeConfig", "MstMountainConfig"):
        if realm_groups - {r["group"] for r in tables[table]}:
            raise Broken(f"{table}: a realm group without records")
    for table in ("MstTravelConfig", "MstWarConfig", "MstMedicineConfig"):
        if realm_groups - {r["id"] for r in tables[table]}:
            raise Broken(f"{table}: a realm group without a record")
    points = len(tables["MstSpiritTalentPointConfig"])
    if points < sum(r["level_limit"] for r in tables["MstSpiritTalentConfig"]):
        raise Broken("fewer spirit points on sale than the spirit talents can take")
    bands = tables["MstEquipUpgradeConfig"]
    total = 0
    for b in bands:
        if b["base_total_cost"] != total:
            raise Broken(f"equipment upgrade band {b['id']}: base_total_cost {b['base_total_cost']}, stones below it {total}")
        k = b["max_level"] - b["min_level"] + 1
        total += k * b["base_cost"] + b["add_cost"] * k * (k + 1) // 2
    print(f"{len(tables)} tables consistent, {len(refs)} reward entries resolved")
    return 0


if __name__ == "__main__":
    try:
        sys.exit(main())
    except Broken as e:
        print(e, file=sys.stderr)
        sys.exit(1)
