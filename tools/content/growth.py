"""The permanent upgrade lines: talents, fortunes, spirit talents, skills, artifacts, the flying
sword, role stars, forms and role properties (MstTalent, MstRoleTalent, MstSpiritTalent,
MstSpiritTalentPoint, MstSkill, MstSkillUpgrade, MstSkillStar, MstArtifact, MstArtifactGold,
MstSwordStar, MstSwordAdvance, MstRoleStar, MstRoleForm, MstRoleProperty).
"""
import catalog as C
from common import big, bigf, i32, i64, nice, prop

PROPERTY_NAMES = {1: "攻击", 2: "防御", 3: "气血", 4: "攻击速度", 5: "暴击率", 6: "暴击伤害",
                  7: "修为收益", 8: "灵石收益", 9: "最终伤害", 10: "闪避率", 11: "吸血率",
                  12: "根骨", 13: "气感", 14: "机缘", 15: "魅力", 16: "出丹数量",
                  17: "炼丹消耗", 18: "丹药效果", 19: "上品丹概率", 20: "极品丹概率"}
PERCENT_WHEN_FLAT = {5, 6, 8, 9, 10, 11, 17, 18, 19, 20}   # values per 10000


def describe(kind, attr, value):
    name = PROPERTY_NAMES[attr]
    if kind != 1 or attr in PERCENT_WHEN_FLAT:
        return f"{name}+{value / 100:g}%"
    if attr in (12, 13, 14, 15):
        return f"{name}+{value}（收益+{value}%）"
    return f"{name}+{value}"


# --- talents: 4 groups x 10 floors x 3 places ---------------------------------------------
TALENT_GROUPS = [
    ("攻伐", ["锋芒", "破军", "斩月", "裂空", "惊雷", "焚天", "诛邪", "破妄", "戮仙", "无极"], (1, 5, 6)),
    ("护体", ["铁骨", "金身", "玄甲", "不灭", "磐石", "龙鳞", "凤血", "长生", "归元", "不朽"], (3, 2, 10)),
    ("悟道", ["静心", "观想", "吐纳", "周天", "通玄", "明心", "见性", "归真", "合道", "太上"], (12, 13, 14)),
    ("机缘", ["寻宝", "聚财", "炼丹", "识药", "天眷", "福泽", "气运", "造化", "天命", "鸿运"], (8, 15, 18)),
]
TALENT_PLACES = ["诀", "意", "心"]
TALENT_STEP = {1: 20, 2: 10, 3: 300, 5: 50, 6: 200, 10: 30, 12: 2, 13: 2, 14: 2, 8: 100, 15: 2, 18: 100}


def talent_rows():
    rows = []
    for g, (gname, floors, attrs) in enumerate(TALENT_GROUPS, start=1):
        for f, word in enumerate(floors, start=1):
            limit = 5 if f <= 3 else 4 if f <= 6 else 3 if f <= 9 else 1
            for p, place in enumerate(TALENT_PLACES, start=1):
                attr = attrs[p - 1]
                value = TALENT_STEP[attr] * f
                rows.append({"id": g * 1000 + f * 10 + p, "name": f"{word}{place}", "group": g,
                             "floor": f, "pos": p, "need_point": 2 * (f - 1), "level_limit": limit,
                             "desc": f"{gname}天赋：每级{describe(1, attr, value)}",
                             "type": 1, "property": prop(1, attr, value)})
    return rows


# --- fortunes (气运): a weighted pool rolled into six slots --------------------------------
FORTUNES = [
    # quality 1 (common): flat battle values and small income
    ("天生神力", 1, 1, 1, 80), ("铜皮铁骨", 1, 1, 2, 40), ("气血充盈", 1, 1, 3, 800),
    ("根骨清奇", 1, 1, 12, 10), ("灵觉敏锐", 1, 1, 13, 10), ("行者无疆", 1, 1, 14, 10),
    ("争强好胜", 1, 1, 15, 10), ("小有积蓄", 1, 1, 8, 500), ("眼疾手快", 1, 1, 5, 300),
    ("身轻如燕", 1, 1, 10, 200),
    # quality 2
    ("力拔山兮", 2, 1, 1, 300), ("血脉觉醒", 2, 1, 3, 3000), ("悟性超群", 2, 1, 12, 25),
    ("山中奇遇", 2, 1, 13, 25), ("游历四方", 2, 1, 14, 25), ("百战之身", 2, 1, 15, 25),
    ("丹道小成", 2, 1, 18, 1000), ("致命一击", 2, 1, 6, 3000),
    # quality 3
    ("战神之躯", 3, 2, 1, 2000), ("不灭金身", 3, 2, 3, 2000), ("道心通明", 3, 1, 12, 50),
    ("财源广进", 3, 1, 8, 2000), ("丹炉之灵", 3, 1, 16, 1), ("节俭持家", 3, 1, 17, 1500),
    # quality 4
    ("天命所归", 4, 1, 12, 100), ("万法皆通", 4, 1, 13, 100), ("剑心通明", 4, 1, 1, 2000),
    ("神丹妙药", 4, 1, 19, 3000),
    # quality 5
    ("天道宠儿", 5, 1, 12, 200), ("混沌道体", 5, 2, 1, 5000),
]
FORTUNE_WEIGHT = {1: 1000, 2: 500, 3: 250, 4: 100, 5: 30}


def fortune_rows():
    rows = []
    for n, (name, quality, kind, attr, value) in enumerate(FORTUNES, start=1):
        w = FORTUNE_WEIGHT[quality]
        rows.append({"id": n, "name": name, "quality": quality, "weight1": w, "weight2": w,
                     "weight3": w, "desc": describe(kind, attr, value), "type": kind,
                     "property": prop(kind, attr, value)})
    return rows


# --- spirit talents: effect types read by the battle and the rewards -----------------------
SPIRIT_TALENTS = [
    # (name, effect type, value a level, level limit, what it does)
    ("御剑", 2, 500, 10, "飞剑伤害+5%"), ("金身", 3, 500, 10, "护体伤害+5%"),
    ("连珠", 1, 1, 5, "箭雨多射1支箭"), ("弹射", 4, 1, 5, "法球多弹射1次"),
    ("星陨", 5, 1, 5, "流星多落1颗"), ("飞轮", 6, 500, 10, "飞轮伤害+5%"),
    ("福缘", 9, 200, 10, "看广告获得双倍钻石的概率+2%"), ("签运", 10, 500, 10, "签到奖励翻倍的概率+5%"),
    ("悟性", 11, 100, 10, "提升角色属性时免费的概率+1%"), ("剑魄", 2, 300, 10, "飞剑伤害+3%"),
    ("罡气", 3, 300, 10, "护体伤害+3%"), ("轮转", 6, 300, 10, "飞轮伤害+3%"),
]


def spirit_rows(P, sprites):
    rows = []
    for n, (name, kind, value, limit, what) in enumerate(SPIRIT_TALENTS, start=1):
        path = sprites.add(f"Images/game/spirit/spirit_{n}", "spirit", name[0], 3, name)
        rows.append({"id": n, "name": name, "path": path, "level_limit": limit,
                     "desc": f"每级{what}", "type": kind, "value": value})
    points = sum(t[3] for t in SPIRIT_TALENTS)
    cost = P["spirit"]["point_cost"]
    point_rows = [{"id": n, "cost_coin": big(nice(cost["base"] * cost["growth"] ** (n - 1)))}
                  for n in range(1, points + 1)]
    return rows, point_rows


# --- skills ----------------------------------------------------------------------------------
SLOT_CD = {1: 1000, 2: 300, 3: 1000, 4: 3000, 5: 5000, 6: 1000}


def skill_rows():
    rows = []
    for ball, (ball_name, names, _glyph) in enumerate(C.BALLS, start=1):
        for index, name in enumerate(names):
            rate = 10000 + 5000 * index
            rows.append({"id": C.skill_id(ball, index), "name": name,
                         "skill_desc": f"{ball_name}之术，造成{rate // 100}%攻击的伤害。",
                         "group": ball, "quality": 2 + index,
                         "normal_rate": 200 * (index + 1), "normal_level_rate": 20 * (index + 1),
                         "cd": int(SLOT_CD[ball] * (1 - 0.1 * index)),
                         "skill_param_1": rate, "skill_param_2": 0, "skill_param_3": 0})
    for ball, (sid, name, _glyph) in enumerate(C.ELEMENT_SKILLS, start=1):
        rows.append({"id": sid, "name": name, "skill_desc": f"召唤{name[:2]}之力打击范围内的敌人。",
                     "group": ball, "quality": 4, "normal_rate": 500, "normal_level_rate": 50,
                     "cd": 6000, "skill_param_1": 10000, "skill_param_2": 0, "skill_param_3": 0})
    return rows


def skill_upgrade_rows():
    return [{"id": n, "cost_coin": i64(nice(1000 * 1.12 ** (n - 1))), "cost_item": i32(nice(10 * 1.05 ** (n - 1))),
             "health_point": 100 * n, "attack_point": 10 * n, "armor_point": 5 * n} for n in range(1, 101)]


def skill_star_rows():
    return [{"id": n, "cost_item_count": 10 * n * n, "attack_rate": 500 * n, "attack_speed": 100 * n,
             "attack_count": n // 3} for n in range(1, 11)]


# --- artifacts and their gold affixes --------------------------------------------------------
# What an artifact's type does besides the attribute (the effect the battle or a reward reads).
ARTIFACT_EFFECTS = {1: "箭雨多射{v}支箭", 2: "飞剑伤害+{p}%", 3: "护体伤害+{p}%", 4: "法球多弹射{v}次",
                    5: "流星多落{v}颗", 6: "飞轮伤害+{p}%", 9: "看广告获得双倍钻石的概率+{p}%",
                    10: "签到奖励翻倍的概率+{p}%", 11: "提升角色属性时免费的概率+{p}%"}


def artifact_rows():
    rows = []
    for n, (name, quality, kind, attr, value, _glyph) in enumerate(C.ARTIFACTS):
        effect = ARTIFACT_EFFECTS[kind].format(v=value, p=f"{value / 100:g}")
        shown = describe(kind, attr, value) if kind not in (1, 4, 5) else describe(1, attr, value)
        desc = f"法宝「{name}」：{effect}" if kind in (4, 5) else f"法宝「{name}」：{shown}，{effect}"
        rows.append({"id": C.ARTIFACT_BASE + n, "name": name, "quality": quality,
                     "desc": desc, "type": kind,
                     "property_id": attr, "value": value})
    return rows


GOLDS = [
    # (type, attribute, value, weight)
    (1, 1, 100, 1000), (1, 1, 300, 500), (1, 1, 800, 150), (1, 3, 1000, 1000), (1, 3, 3000, 500),
    (1, 3, 8000, 150), (1, 2, 50, 1000), (1, 2, 150, 500), (1, 5, 200, 600), (1, 5, 500, 200),
    (1, 6, 1000, 600), (1, 6, 3000, 200), (1, 9, 300, 400), (1, 10, 200, 400), (1, 11, 200, 400),
    (1, 8, 1000, 500), (1, 8, 3000, 150), (1, 12, 10, 500), (1, 12, 30, 150), (1, 13, 10, 500),
    (1, 13, 30, 150), (1, 14, 10, 500), (1, 14, 30, 150), (1, 15, 10, 500), (1, 15, 30, 150),
    (2, 1, 500, 300), (2, 3, 500, 300), (1, 18, 1000, 300), (1, 17, 500, 300), (1, 16, 1, 50),
]


def gold_rows():
    return [{"id": n, "desc": describe(kind, attr, value), "type": kind, "property_id": attr,
             "value": value, "weight": weight}
            for n, (kind, attr, value, weight) in enumerate(GOLDS, start=1)]


# --- flying sword, role stars, forms, role properties ---------------------------------------
def sword_star_rows(P):
    cost, items = P["sword"]["cost"], P["sword"]["items"]
    rows = []
    for n in range(1, 101):
        rows.append({"id": n, "cost_coin": i64(nice(cost["base"] * cost["growth"] ** (n - 1))),
                     "cost_item_id": C.SWORD_ITEM,
                     "cost_item_count": i32(max(1, round(items["base"] * items["growth"] ** (n - 1)))),
                     "health_point": 500 * n, "attack_point": 50 * n, "armor_point": 20 * n,
                     "sword_speed": 10 * n, "sword_attack_rate": 100 * n,
                     "sword_attack_count": n // 20, "sword_count": 1 + n // 25})
    return rows


def sword_advance_rows():
    return [{"id": n, "need_sword_level": 10 * n, "cost_coin": i64(nice(50000 * 3 ** (n - 1))),
             "cost_item_count": 5 * n, "property": prop(2, 1, 500 * n)} for n in range(1, 11)]


def role_star_rows(P):
    cost, items = P["role_star"]["cost"], P["role_star"]["items"]
    attrs = [1, 3, 2]
    values = {1: 100, 3: 1000, 2: 50}
    return [{"id": n, "need_level": 6 * n,
             "cost_coin": i64(nice(cost["base"] * cost["growth"] ** (n - 1))),
             "cost_item_count": i32(nice(items["base"] * items["growth"] ** (n - 1))),
             "property": prop(1, attrs[(n - 1) % 3], values[attrs[(n - 1) % 3]] * n)}
            for n in range(1, 51)]


FORMS = [("灵童", 20, 1), ("剑仙", 60, 3), ("天师", 100, 5), ("魔尊", 150, 10), ("佛陀", 200, 20),
         ("道尊", 260, 40)]


def role_form_rows(sprites):
    rows = []
    for n, (name, need, items) in enumerate(FORMS, start=1):
        path = sprites.add(f"Images/game/role/role_form_{n}", "role_form", name[0], min(n, 5), name)
        rows.append({"id": n, "name": name, "need_level": need, "path": path,
                     "cost_coin": i32(min(2_000_000_000, nice(10000 * 8 ** (n - 1)))),
                     "cost_item": items,
                     "property1": prop(1, 1, 500 * n * n), "property2": prop(1, 3, 5000 * n * n),
                     "property3": prop(1, 12, 20 * n)})
    return rows


ROLE_PROPERTIES = [
    # (price key, value key, value per level)
    ("attack_cost_coin", "attack_point", 10), ("health_cost_coin", "health_point", 100),
    ("attack_speed_cost_coin", "attack_speed", 20), ("critical_rate_cost_coin", "critical_rate", 10),
    ("critical_damage_cost_coin", "critical_damage", 50), ("double_skill_cost_coin", "double_skill", 10),
    ("three_skill_cost_coin", "three_skill", 5),
]


def role_property_rows(P):
    cost = P["role_property"]["cost"]
    rows = []
    for level in range(1, 201):
        row = {"id": level}
        for n, (price_key, value_key, per_level) in enumerate(ROLE_PROPERTIES):
            row[price_key] = bigf(nice(cost["base"] * (1 + n * 0.5) * cost["growth"] ** (level - 1)))
            row[value_key] = bigf(per_level * level)
        rows.append(row)
    return rows


def build(P, sprites):
    spirits, points = spirit_rows(P, sprites)
    return {
        "MstTalentConfig": talent_rows(),
        "MstRoleTalentConfig": fortune_rows(),
        "MstSpiritTalentConfig": spirits,
        "MstSpiritTalentPointConfig": points,
        "MstSkillConfig": skill_rows(),
        "MstSkillUpgradeConfig": skill_upgrade_rows(),
        "MstSkillStarConfig": skill_star_rows(),
        "MstArtifactConfig": artifact_rows(),
        "MstArtifactGoldConfig": gold_rows(),
        "MstSwordStarConfig": sword_star_rows(P),
        "MstSwordAdvanceConfig": sword_advance_rows(),
        "MstRoleStarConfig": role_star_rows(P),
        "MstRoleFormConfig": role_form_rows(sprites),
        "MstRolePropertyConfig": role_property_rows(P),
    }
