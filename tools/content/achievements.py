"""MstAchievement: lifetime goals over the record's counters, each claimed once.

A row: `id`, `kind` (the counter, below), `name`, `desc`, `goal` (the counter's value that
completes it) and `reward`. The kinds are the game's AchievementKind (src/player/PlyPlayer.h):

    1 monsters killed (history_kill_monster)    6 equipment obtained (history_equip_count)
    2 seconds online (history_online_time)      7 lottery draws (history_lottery_count)
    3 level reached (level)                     8 adverts watched (history_advertise_count)
    4 map level passed, counted over all maps   9 sign-ins (sign_reward_count)
    5 tower floor reached (tower_level)        10 shop purchases (history_shop_buy_count)

Rewards are small, inside the pacing: diamonds and materials of the amounts the daily and
lifetime tasks give (rewards.py), never coin or experience, so no achievement moves a realm
closer by more than a task does. Later goals of a line pay more, at most a few days of tasks.
"""
import catalog as C
import levels
import world
from common import i64, item

KILLS, ONLINE, LEVEL, MAP, TOWER, EQUIP, LOTTERY, ADVERT, SIGN, SHOP = range(1, 11)

HOUR = 3600

# (kind, name, desc, goal, reward item, count), in the order the screen lists them.
LINES = [
    (KILLS, [("初试身手", 100), ("斩妖百千", 1000), ("妖魔克星", 10_000), ("万妖辟易", 100_000),
             ("除魔卫道", 1_000_000)], "累计击杀{}只妖物",
     [(C.STONE_ITEM, 50), (C.STONE_ITEM, 200), (C.DIAMOND, 200), (C.TICKET_ITEM, 5), (C.TICKET_ITEM, 10)]),
    (ONLINE, [("初入仙途", HOUR), ("潜心修行", 10 * HOUR), ("闭关苦修", 50 * HOUR), ("道心坚定", 200 * HOUR),
              ("长生久视", 1000 * HOUR)], "累计在线{}小时",
     [(C.DIAMOND, 50), (C.FORTUNE_ITEM, 2), (C.DIAMOND, 300), (C.TICKET_ITEM, 5), (C.FORM_ITEM, 1)]),
    (MAP, [("初出茅庐", 10), ("渐入佳境", 40), ("踏遍山河", 100), ("纵横四海", 200), ("万里独行", 400)],
     "累计通关{}个地图关卡",
     [(C.STONE_ITEM, 100), (C.DIAMOND, 100), (C.TICKET_ITEM, 2), (C.DIAMOND, 500), (C.TICKET_ITEM, 10)]),
    (TOWER, [("登塔", 5), ("塔中问道", 20), ("半塔之境", 100), ("镇妖塔主", 200)], "镇妖塔到达第{}层",
     [(C.TOWER_ITEM, 50), (C.TOWER_ITEM, 200), (C.DIAMOND, 300), (C.TICKET_ITEM, 10)]),
    (EQUIP, [("初得仙器", 10), ("器藏百件", 100), ("神兵满库", 500), ("万器归宗", 2000)], "累计获得{}件装备",
     [(C.WASH_ITEM, 5), (C.STONE_ITEM, 300), (C.GOLD_ITEM, 2), (C.GOLD_ITEM, 5)]),
    (LOTTERY, [("小试手气", 10), ("寻宝常客", 50), ("洪福齐天", 200), ("天命所归", 1000)], "累计抽奖{}次",
     [(C.TICKET_ITEM, 1), (C.TICKET_ITEM, 2), (C.TICKET_ITEM, 5), (C.FORM_ITEM, 1)]),
    (ADVERT, [("广结善缘", 5), ("善缘深厚", 20), ("福泽绵长", 50), ("功德无量", 100)], "累计观看{}次广告",
     [(C.DIAMOND, 50), (C.DIAMOND, 100), (C.FORTUNE_ITEM, 3), (C.TICKET_ITEM, 5)]),
    (SIGN, [("初来乍到", 3), ("七日之约", 7), ("持之以恒", 15), ("月满功成", 30)], "累计签到{}天",
     [(C.DIAMOND, 50), (C.FORTUNE_ITEM, 2), (C.DIAMOND, 300), (C.FORM_ITEM, 1)]),
    (SHOP, [("坊市初游", 5), ("熟客", 20), ("豪客", 50), ("坊市巨贾", 100)], "在商店累计购买{}次",
     [(C.FURNACE_ITEM, 5), (C.FURNACE_ITEM, 20), (C.DIAMOND, 200), (C.TICKET_ITEM, 5)]),
]

# The realms a level achievement asks for, with its reward: one a realm from 炼气 to 渡劫.
REALM_REWARDS = [(C.DIAMOND, 50), (C.DIAMOND, 100), (C.TICKET_ITEM, 2), (C.TICKET_ITEM, 3), (C.FORTUNE_ITEM, 5),
                 (C.TICKET_ITEM, 5), (C.FORM_ITEM, 1), (C.TICKET_ITEM, 10), (C.FORM_ITEM, 2)]


def realm_rows(P):
    """Reaching each realm: the first level of its group."""
    first = {}
    for level, group, _name in levels.realm_of_levels(P):
        first.setdefault(group, level)
    names = P["realms"]["names"]
    rows = []
    for group, (reward_id, count) in enumerate(REALM_REWARDS, start=1):
        if group not in first:
            break
        rows.append((LEVEL, f"晋升{names[group]}", f"境界达到{names[group]}", first[group], reward_id, count))
    return rows


def shown_goal(kind, goal):
    return goal // HOUR if kind == ONLINE else goal


def achievement_rows(P):
    plan = []
    for kind, goals, desc, rewards in LINES:
        for (name, goal), (reward_id, count) in zip(goals, rewards):
            plan.append((kind, name, desc.format(shown_goal(kind, goal)), goal, reward_id, count))
    plan[10:10] = realm_rows(P)  # after kills and online time
    last_map_level = world.MAPS * world.MAP_LEVELS
    rows, seen = [], {}
    for kind, name, desc, goal, reward_id, count in plan:
        if kind == MAP and goal > last_map_level:
            continue
        if kind == TOWER and goal > world.TOWER_FLOORS:
            continue
        seen[kind] = seen.get(kind, 0) + 1
        rows.append({"id": kind * 100 + seen[kind], "kind": kind, "name": name, "desc": desc,
                     "goal": i64(goal), "reward": [item(reward_id, count)]})
    return rows


def build(P):
    return {"MstAchievementConfig": achievement_rows(P)}
