"""The timed activities: practice, mountain hunts, travel, battles for territory, alchemy
(MstPractice, MstMountain, MstTravel, MstWar, MstMedicine, MstMedicineBox).

All of them are scaled from the same yardsticks: the practice rate (exp/s) and the mountain
coin rate (coin/s) of a realm, so that changing one growth line moves every activity with it.
"""
import catalog as C
from common import big, i32, item, nice

MOUNTAINS = ["青牛山", "落霞山", "苍梧山", "玄冥山", "昆仑山", "蓬莱山", "天姥山", "不周山",
             "须弥山", "峨眉山", "太白山", "九嶷山", "灵鹫山", "混沌山"]
CREATURES = ["野猪", "灰狼", "赤狐", "黑熊", "白猿", "青蛟", "火鸦", "雪狮", "金鹏", "玄龟",
             "麒麟", "白泽", "饕餮", "混沌兽"]
PREFIXES = ["幼年", "成年", "精英", "狂暴", "千年", "万年"]
SUFFIXES = ["妖将", "妖王", "妖皇", "始祖"]
TRAVELS = ["山野小镇", "青石古道", "云梦大泽", "东海之滨", "南疆大山", "北冥雪原", "西漠黄沙",
           "天河之畔", "九幽秘境", "星海浮岛", "太虚幻境", "仙界天门", "混沌之海", "鸿蒙之地"]
WARS = ["灵田", "灵矿", "药园", "洞府", "灵脉", "秘境", "仙城", "福地", "洞天", "仙山", "星域",
        "仙域", "天界", "鸿蒙"]
PILLS = ["聚气丹", "筑基丹", "凝金丹", "元婴丹", "化神丹", "炼虚丹", "合体丹", "大乘丹", "渡劫丹",
         "真仙丹", "金仙丹", "太乙丹", "大罗丹", "道祖丹"]
DIFFICULTIES = 5  # monster levels a mountain, as many as the monster chooser has rows
# The difficulty whose coin rate measures a realm's prices: the middle one.
YARDSTICK = 3


def realm_count(P):
    return len(P["realms"]["names"]) - 1


def practice_total(P, step_index):
    e = P["practice"]["exp"]
    return e["base"] * e["growth"] ** step_index


def mountain_index(m, d):
    return (m - 1) * DIFFICULTIES + (d - 1)


def mountain_coin_rate(P, m, d):
    c = P["mountain"]["coin"]
    return c["base"] * c["growth"] ** mountain_index(m, d)


def monster_name(m, d):
    creature = CREATURES[m - 1]
    if d <= len(PREFIXES):
        return PREFIXES[d - 1] + creature
    return creature + SUFFIXES[d - len(PREFIXES) - 1]


def realm_budget(P, g):
    """Coin all upgrades of realm g cost together: seconds of the realm's coin income."""
    E = P["economy"]
    rs = E["realm_seconds"]
    seconds = E["first_realm_seconds"] if g == 1 else rs["base"] * rs["growth"] ** (g - 2)
    return mountain_coin_rate(P, g, YARDSTICK) * seconds


def share(line, n, count):
    """The share of purchase n (1-based) when a budget is split geometrically over `count` purchases."""
    weights = [line["growth"] ** k for k in range(count)]
    return line["base"] * weights[n - 1] / sum(weights)


def practice_rows(P):
    rows, previous = [], 0
    line = P["economy"]["practice_share"]
    for g in range(1, realm_count(P) + 1):
        for s in range(1, 6):
            n = 5 * (g - 1) + (s - 1)
            total = nice(practice_total(P, n))
            rows.append({"id": g * 100 + s, "group": g, "level": s,
                         "exp": big(total - previous), "total_exp": big(total),
                         "auto_cost_coin": big(max(1, nice(realm_budget(P, g) * share(line, s, 5))))})
            previous = total
    return rows


def mountain_rows(P):
    M = P["mountain"]
    rows = []
    for m in range(1, realm_count(P) + 1):
        for d in range(1, DIFFICULTIES + 1):
            k = mountain_index(m, d)
            health = M["health"]["base"] + M["health"]["growth"] * (d - 1)
            seconds = health / 100
            rows.append({
                "id": m * 100 + d, "group": m, "level": d, "name": MOUNTAINS[m - 1],
                "monster_name": monster_name(m, d), "health": i32(health),
                "auto_cost_coin": big(max(1, nice(realm_budget(P, m) * share(P["economy"]["mountain_share"], d, DIFFICULTIES)))),
                "reward_coin": big(max(1, nice(mountain_coin_rate(P, m, d) * seconds))),
                "reward_exp": big(max(1, nice(M["exp"]["base"] * M["exp"]["growth"] ** k * seconds))),
            })
    return rows


def travel_rows(P):
    T = P["travel"]
    rows = []
    for t in range(1, realm_count(P) + 1):
        time = int(round(T["time"]["base"] * T["time"]["growth"] ** (t - 1) / 10) * 10)
        exp_rate = T["exp"]["base"] * T["exp"]["growth"] ** (t - 1)
        herb_rate = T["herbs"]["base"] * T["herbs"]["growth"] ** (t - 1)
        cost_share = T["cost"]["base"] * T["cost"]["growth"] ** (t - 1)
        rows.append({
            "id": t, "cost_coin": big(max(1, nice(cost_share * mountain_coin_rate(P, t, YARDSTICK) * time))),
            "time": i32(time), "name": TRAVELS[t - 1], "reward_id": C.HERB_ITEM,
            "reward_count": i32(max(1, nice(herb_rate * time))),
            "reward_exp": big(max(1, nice(exp_rate * time))),
        })
    return rows


def war_cost_seconds(P, w):
    """Seconds of its realm's mountain coin an attempt of battle w costs: dear in the first
    realms, where a lucky win would skip the first levels, and never below `least`."""
    c = P["war"]["cost_seconds"]
    return max(c["least"], c["base"] * c["growth"] ** (w - 1))


def war_spoils(P):
    """The packet each battle for territory pays, one per realm: coin in seconds of the realm's
    mountain coin, and 神元石 for the role stars. A win pays `spoils.packets` of them (more
    with the war income, attribute 15), so that the bonus shows in whole packets.
    [(item id, name, quality, description, contents)]"""
    W = P["war"]
    packets = W["spoils"]["packets"]
    out = []
    for w in range(1, realm_count(P) + 1):
        coin = (W["spoils"]["coin_seconds"] * W["spoils"]["coin_growth"] ** (w - 1)
                * mountain_coin_rate(P, w, YARDSTICK) / packets)
        stars = W["reward_items"]["base"] * W["reward_items"]["growth"] ** (w - 1) / packets
        contents = [item(C.COIN, max(1, nice(coin))), item(C.STAR_ITEM, max(1, round(stars)))]
        out.append((C.WAR_SPOILS_BASE + w - 1, f"{WARS[w - 1]}战利品", min(5, 2 + w // 3),
                    f"争夺{WARS[w - 1]}所得，打开获得灵石与神元石。", contents))
    return out


def war_rows(P):
    W = P["war"]
    rows = []
    for w in range(1, realm_count(P) + 1):
        practice = practice_total(P, 5 * (w - 1) + 2)
        rows.append({
            "id": w, "name": f"争夺{WARS[w - 1]}", "limit_count": W["limit_count"],
            "cd": i32(W["cd"]["base"] * W["cd"]["growth"] ** (w - 1)),
            "cost_coin": big(nice(war_cost_seconds(P, w) * mountain_coin_rate(P, w, YARDSTICK))),
            "reward_id": C.WAR_SPOILS_BASE + w - 1,
            "reward_count": i32(W["spoils"]["packets"]),
            "reward_exp": big(nice(W["exp_seconds"]["base"] * W["exp_seconds"]["growth"] ** (w - 1) * practice)),
        })
    return rows


def medicine_rows(P, travels):
    Md = P["medicine"]
    rows = []
    for g in range(1, realm_count(P) + 1):
        travel = travels[g - 1]
        herb_rate = travel["reward_count"] / travel["time"]
        rows.append({
            "id": g, "name": PILLS[g - 1],
            "cost_coin": i32(min(2_000_000_000, nice(Md["coin_seconds"]["base"] * mountain_coin_rate(P, g, YARDSTICK)))),
            "cost_item": i32(max(1, nice(Md["herb_seconds"]["base"] * herb_rate))),
            "reward_exp": big(nice(Md["exp_seconds"]["base"] * Md["exp_seconds"]["growth"] ** (g - 1)
                                   * practice_total(P, 5 * (g - 1) + 2))),
        })
    return rows


# The medicine box: four slots rolled from these (attribute, min, max, weight). Flat values.
MEDICINE_BOX = [
    (1, 50, 500, 1500), (2, 20, 200, 1200), (3, 500, 5000, 1500), (5, 100, 800, 800),
    (6, 500, 3000, 800), (10, 50, 400, 500), (11, 50, 400, 500), (12, 5, 30, 700),
    (13, 5, 30, 700), (14, 5, 30, 700), (15, 5, 30, 700), (16, 1, 1, 200),
    (17, 300, 1500, 400), (18, 500, 3000, 400), (19, 500, 3000, 300), (20, 500, 3000, 200),
]


def build(P):
    travels = travel_rows(P)
    return {
        "MstPracticeConfig": practice_rows(P),
        "MstMountainConfig": mountain_rows(P),
        "MstTravelConfig": travels,
        "MstWarConfig": war_rows(P),
        "MstMedicineConfig": medicine_rows(P, travels),
        "MstMedicineBoxConfig": [{"id": n, "type": t, "min": lo, "max": hi, "weight": w}
                                 for n, (t, lo, hi, w) in enumerate(MEDICINE_BOX, start=1)],
    }
