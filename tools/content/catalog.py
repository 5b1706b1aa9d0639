"""Named content: the fixed ids the game rules rely on, and the Chinese names of things.

Ids with a role in the rules (materials, skills, artifacts) are declared here once; the table
modules read them from here so that a reward can never name an item that does not exist.
"""

# Fixed currency-like items (item type 6).
DIAMOND, COIN, EXP = 6000, 6001, 6003

# Materials with a role in the rules: id -> (name, quality, glyph, description).
MATERIALS = {
    1001: ("剑灵精魄", 3, "剑", "凝聚剑意的精魄，用于提升剑灵等级。"),
    1002: ("圣灵草", 4, "草", "蕴含圣灵之气的仙草，用于飞剑化圣。"),
    1003: ("强化石", 2, "石", "用于强化仙器，出售仙器时返还。"),
    1004: ("洗练石", 3, "石", "用于洗练仙器的进阶属性。"),
    1005: ("星云石", 3, "石", "镇妖塔中凝结的星云之石，可在星云商店兑换宝物。"),
    1006: ("鎏金符", 4, "符", "重铸法宝的金色词条。"),
    1007: ("神元石", 4, "石", "蕴含神元之力的晶石，用于提升神元之力。"),
    1008: ("气运石", 3, "石", "改换气运之石，也可用于遗忘天赋。"),
    1009: ("秘法碎片", 2, "卷", "随地图进度积累的秘法残页，可在秘法商店兑换功法碎片。"),
    1010: ("菩提之心", 5, "心", "解锁角色形态所需的圣物。"),
    1011: ("灵草", 1, "草", "云游途中采得的灵草，炼丹的主料。"),
    1012: ("地火精", 3, "火", "丹炉中的地火精华，用于重炼丹炉属性。"),
    1301: ("寻仙令", 4, "符", "寻宝所用的令牌，十连寻宝只需九枚。"),
    1331: ("良品气运石", 3, "石", "品质较好的气运石。"),
    1332: ("珍品气运石", 4, "石", "珍稀的气运石。"),
    1333: ("传说气运石", 5, "石", "传说中的气运石。"),
}
SWORD_ITEM, ADVANCE_ITEM, STONE_ITEM, WASH_ITEM, TOWER_ITEM = 1001, 1002, 1003, 1004, 1005
GOLD_ITEM, STAR_ITEM, FORTUNE_ITEM, SKILL_ITEM, FORM_ITEM = 1006, 1007, 1008, 1009, 1010
HERB_ITEM, FURNACE_ITEM, TICKET_ITEM = 1011, 1012, 1301

# Packets the player opens from the bag (type 4: fixed list, type 5: random group).
PACKETS = {
    1101: ("新手礼包", 3, 4, "内含灵石、寻仙令与气运石，助道友踏上仙途。"),
    1102: ("灵石福袋", 2, 5, "打开后随机获得一份灵石或钻石。"),
    1103: ("秘宝匣", 4, 5, "打开后随机获得一份珍稀材料。"),
}

# The spoils of the battles for territory: packet 1111 + (realm - 1), one per realm
# (activities.war_spoils).
WAR_SPOILS_BASE = 1111

# Skills: six balls (weapon slots) of three skills, 301000 + b first in ball b; plus the four
# element skills 11001..11004, cast by the hero in battle (the fourth skill of balls 1..4).
BALLS = [
    # (ball name, [three skill names], glyph)
    ("飞剑", ["御剑术", "青冥剑诀", "万剑归宗"], "剑"),
    ("护体", ["金光罩", "玄武真罡", "不动明王身"], "盾"),
    ("箭雨", ["穿云箭", "追星箭", "落日神弓"], "箭"),
    ("法球", ["灵弹术", "五雷珠", "太虚神光"], "球"),
    ("流星", ["陨星术", "天火流星", "星陨九天"], "星"),
    ("飞轮", ["风火轮", "乾坤圈", "日月神轮"], "轮"),
]
ELEMENT_SKILLS = [(11001, "风刃诀", "风"), (11002, "火球术", "火"), (11003, "冰封术", "冰"),
                  (11004, "掌心雷", "雷")]


def skill_id(ball, index):
    """Skill index 0..2 of ball 1..6: 301001.., 302001.., 303001.."""
    return 300000 + 1000 * (index + 1) + ball


# Artifacts 400001..400024 (法宝). Their type does two jobs in the attribute rules: it
# says flat (1) or rate (other) and it is the effect type read by the battle and the rewards.
# Effect types with a reader: 1 arrow count, 2 sword rate, 3 aura rate, 4 magic visits,
# 5 meteor count, 6 disc rate, 9 double advert diamonds, 10 double sign-in, 11 free role
# property level. Flat artifacts (type 1) therefore carry small counts only.
ARTIFACTS = [
    # (name, quality, type, property id, value, glyph)
    ("青锋剑", 1, 2, 1, 300, "剑"), ("玄铁盾", 1, 2, 2, 300, "盾"), ("回春玉", 1, 2, 3, 300, "玉"),
    ("聚灵珠", 1, 2, 12, 200, "珠"), ("寻龙盘", 1, 2, 13, 200, "盘"), ("踏云靴", 1, 2, 14, 200, "靴"),
    ("紫电锤", 2, 2, 1, 600, "锤"), ("金刚镯", 2, 3, 2, 600, "镯"), ("长生镜", 2, 3, 3, 600, "镜"),
    ("丹火炉", 2, 1, 16, 1, "炉"), ("战魂旗", 2, 2, 15, 300, "旗"), ("招财符", 2, 9, 8, 1000, "符"),
    ("九霄环", 3, 6, 6, 800, "环"), ("乾坤袋", 3, 10, 8, 1500, "袋"), ("七星箭", 3, 1, 16, 1, "箭"),
    ("雷音珠", 3, 4, 5, 2, "珠"), ("天罡印", 3, 2, 1, 1000, "印"), ("星辰图", 3, 5, 6, 3, "图"),
    ("混元伞", 4, 3, 3, 1200, "伞"), ("太极图", 4, 11, 8, 1000, "图"), ("昊天塔", 4, 2, 1, 1500, "塔"),
    ("轩辕剑", 5, 2, 1, 2500, "剑"), ("东皇钟", 5, 6, 6, 2000, "钟"), ("盘古斧", 5, 2, 3, 2500, "斧"),
]
ARTIFACT_BASE = 400001

# Ancient gear: weapons add attack, cloths add health (bonus in percent units of 1/100 %).
ANCIENT_WEAPONS = [("龙渊", 1), ("湛卢", 1), ("泰阿", 2), ("纯钧", 2), ("鱼肠", 3), ("承影", 3),
                   ("干将", 4), ("莫邪", 4), ("赤霄", 5), ("七星龙渊", 5), ("诛仙", 5), ("戮仙", 5)]
ANCIENT_CLOTHS = [("青云袍", 1), ("流云衣", 1), ("紫霞衣", 2), ("霓裳羽衣", 2), ("金缕衣", 3),
                  ("玄冰甲", 3), ("火云袍", 4), ("天蚕宝衣", 4), ("九龙袍", 5), ("星河羽衣", 5),
                  ("太初道袍", 5), ("混沌战甲", 5)]
ANCIENT_WEAPON_BASE, ANCIENT_CLOTH_BASE = 501001, 502001

# Monster config ids the battle uses: 1001..1003 map monsters, 2001..2003 map bosses,
# 1004..1006 challenge opponents, 1007 the tower, 1008 the equipment trial.
MONSTERS = {
    1001: ("山精", "潜伏山林的精怪，成群结队袭扰过往修士。"),
    1002: ("石魈", "顽石化形的妖物，皮糙肉厚。"),
    1003: ("花妖", "吸食精气的妖花，行动诡异。"),
    1004: ("赤鳞蛟", "盘踞深潭的恶蛟，挑战之地的守关者。"),
    1005: ("九尾狐", "修行千年的妖狐，擅长迷惑人心。"),
    1006: ("噬魂魔", "来自幽冥的魔物，以魂魄为食。"),
    1007: ("镇塔石傀", "镇妖塔的守卫，一层比一层强大。"),
    1008: ("器灵", "仙器中诞生的灵体，击败它方可提升仙器阶级。"),
    2001: ("山君", "统领群妖的山中霸主。"),
    2002: ("石王", "万年石精之王。"),
    2003: ("妖花皇后", "百花妖族之主。"),
}
