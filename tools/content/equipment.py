"""Equipment (仙器) and the chip lines: MstEquipDrop, MstEquipBase, MstEquipFirstName,
MstEquipModel, MstEquipWord, MstEquipProperty, MstEquipUpgrade, MstAncientWeapon,
MstAncientCloth, MstChipUpgrade.
"""
import catalog as C
from common import i32, nice, pair

TYPES = {1: "武器", 2: "衣甲", 3: "头冠", 4: "战靴", 5: "佩饰"}
MODELS = {
    1: ["长剑", "宝刀", "长枪", "折扇", "法杖"],
    2: ["道袍", "战甲", "法衣", "鳞甲", "羽衣"],
    3: ["道冠", "头盔", "玉簪", "金箍", "斗笠"],
    4: ["云靴", "战靴", "芒鞋", "步履", "踏风靴"],
    5: ["玉佩", "护符", "念珠", "香囊", "戒指"],
}
MODEL_GLYPHS = {1: "剑", 2: "甲", 3: "冠", 4: "靴", 5: "佩"}
FIRST_NAMES = {1: ["粗制", "青铜", "铁木", "朴素", "坚韧"],
               2: ["精铁", "灵纹", "碧水", "寒光", "流云"],
               3: ["紫霄", "玄冰", "烈焰", "惊雷", "星辰"],
               4: ["天罡", "九幽", "太虚", "龙吟", "凤羽"],
               5: ["混元", "鸿蒙", "太初", "不朽", "造化"]}
# Affix words: id -> (attribute, type 1 flat / 2 rate, low at tier 1, high at tier 1).
WORDS = {
    1001: (1, 1, 10, 20), 1002: (2, 1, 5, 10), 1003: (3, 1, 100, 200),
    1004: (1, 2, 100, 300), 1005: (5, 1, 50, 150), 1006: (6, 1, 200, 600),
    1007: (9, 1, 50, 150), 1008: (10, 1, 20, 80), 1009: (11, 1, 20, 80),
    1010: (4, 1, 50, 150), 1011: (8, 1, 100, 300), 1012: (3, 2, 100, 300),
}
TIERS = 30                # one a map (world.EQUIP_TIERS)
TIER_GROWTH = 1.15        # flat affix values x1.15 a tier (x58 over 30 tiers)
UPGRADE_BANDS = 10
UPGRADE_BAND_LEVELS = 10
CHIP_LEVELS = 100
ANCIENT_BONUS = {1: (200, 20), 2: (400, 40), 3: (600, 60), 4: (900, 90), 5: (1200, 120)}


def drop_rows():
    """1001 drops any type; 1002..1006 one type each. Better qualities are rarer."""
    pool = [pair(1, 4000), pair(2, 3000), pair(3, 2000), pair(4, 800), pair(5, 200)]
    rows = [{"id": 1001, "equip_type": list(TYPES), "quality_pool": pool}]
    rows += [{"id": 1001 + t, "equip_type": [t], "quality_pool": pool} for t in TYPES]
    return rows


def base_rows():
    rows = []
    extra_words = [pair(w, 100) for w in range(1004, 1013)]
    advance_words = [pair(w, 100 if w < 1004 else 60) for w in WORDS]
    for level in range(1, TIERS + 1):
        for quality in range(1, 6):
            counts = [pair(0, max(0, 60 - 15 * quality)), pair(1, 30 + 5 * quality), pair(2, 5 * quality)]
            rows.append({"id": level * 10 + quality, "level": level, "quality": quality,
                         "sell_coin": i32(nice(5 * quality * 1.2 ** (level - 1))),
                         "word_count_array": counts, "word_type_array": extra_words,
                         "advance_word_array": advance_words})
    return rows


# Attributes whose affixes grow by TIER_GROWTH a tier: the flat attack, armour and health.
# Every other affix is a rate or a share per 10000 (critical rate, dodge, coin income ...);
# grown the same way they would reach thousands of percent, so they grow by a tenth of their
# first tier's value a tier instead.
TIER_GROWN = {1, 2, 3}


def tier_factor(attr, kind, level):
    if kind == 1 and attr in TIER_GROWN:
        return TIER_GROWTH ** (level - 1)
    return 1 + 0.1 * (level - 1)


def property_rows():
    rows = []
    for word, (attr, kind, lo, hi) in WORDS.items():
        for level in range(1, TIERS + 1):
            f = tier_factor(attr, kind, level)
            rows.append({"id": word * 100 + level, "word_id": word, "level": level,
                         "property_value1": i32(nice(lo * f)), "property_value2": i32(nice(hi * f)),
                         "group_rate_value1": 100, "group_rate_value2": i32(100 + 20 * level)})
    return rows


def upgrade_rows():
    """Bands of ten enhancement levels paid in 强化石. base_total_cost is every stone spent on
    the levels below the band, so selling returns exactly what went in."""
    rows, total = [], 0
    for band in range(1, UPGRADE_BANDS + 1):
        lo = (band - 1) * UPGRADE_BAND_LEVELS + 1
        hi = band * UPGRADE_BAND_LEVELS
        base_cost, add_cost = 10 * band * band, 2 * band
        rows.append({"id": band, "min_level": lo, "max_level": hi, "level_range": UPGRADE_BAND_LEVELS,
                     "cost_item_id": C.STONE_ITEM, "base_cost": base_cost, "add_cost": add_cost,
                     "base_total_cost": i32(total)})
        total += sum(base_cost + add_cost * k for k in range(1, UPGRADE_BAND_LEVELS + 1))
    return rows


def chip_rows(P):
    """Chips for each target level; one table for skills, artifacts and ancient gear."""
    need = P["chip"]["need"]
    return [{"id": level, "need_chip_count":
             i32(round(need["base"] + need["growth"] * (level - 1) + 0.02 * (level - 1) ** 2))}
            for level in range(1, CHIP_LEVELS + 1)]


def ancient_rows(names, base):
    rows = []
    for n, (name, quality) in enumerate(names):
        wear, wear_level = ANCIENT_BONUS[quality]
        rows.append({"id": base + n, "name": name, "quality": quality,
                     "wear_rate": wear, "wear_level_rate": wear_level,
                     "normal_rate": wear // 4, "normal_level_rate": wear_level // 4})
    return rows


def build(P, sprites):
    names = [{"id": q * 100 + n, "quality": q, "first_name": name}
             for q, words in FIRST_NAMES.items() for n, name in enumerate(words, start=1)]
    models = []
    for t, words in MODELS.items():
        for n, name in enumerate(words, start=1):
            mid = t * 100 + n
            path = sprites.add(f"Images/game/equip/equip_{mid}", "equip", MODEL_GLYPHS[t], 1, name)
            models.append({"id": mid, "equip_type": t, "equip_name": name, "equip_path": path})
    return {
        "MstEquipDropConfig": drop_rows(),
        "MstEquipBaseConfig": base_rows(),
        "MstEquipFirstNameConfig": names,
        "MstEquipModelConfig": models,
        "MstEquipWordConfig": [{"id": w, "property_id": a, "property_type": k}
                               for w, (a, k, _lo, _hi) in WORDS.items()],
        "MstEquipPropertyConfig": property_rows(),
        "MstEquipUpgradeConfig": upgrade_rows(),
        "MstAncientWeaponConfig": ancient_rows(C.ANCIENT_WEAPONS, C.ANCIENT_WEAPON_BASE),
        "MstAncientClothConfig": ancient_rows(C.ANCIENT_CLOTHS, C.ANCIENT_CLOTH_BASE),
        "MstChipUpgradeConfig": chip_rows(P),
    }
