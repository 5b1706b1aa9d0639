"""The daily and commercial loops: MstSign, MstShop, MstLottery, MstLotteryLevel,
MstOnlineReward, MstAccumulativeAdvertise, MstTask, MstGoldFinger.

Rewards here are diamonds and materials rather than coin: coin grows ten-fold a realm, so a
fixed coin reward would be worthless after a week, while materials keep their use.
"""
import catalog as C
from common import group, i32, i64, item, reward

M = C.MATERIALS


def name_of(item_id):
    if item_id in M:
        return M[item_id][0]
    if item_id in C.PACKETS:
        return C.PACKETS[item_id][0]
    return {C.DIAMOND: "钻石", C.COIN: "灵石", C.EXP: "修为"}[item_id]


def sign_rows():
    cycle = [(C.DIAMOND, 100), (C.TICKET_ITEM, 2), (C.FORTUNE_ITEM, 2), (C.FURNACE_ITEM, 10),
             (C.DIAMOND, 300)]
    rows = []
    for day in range(1, 31):
        if day == 1:
            first = (1101, 1)
        elif day % 7 == 0:
            first = (C.FORM_ITEM, 1)
        elif day == 30:
            first = (C.TICKET_ITEM, 10)
        else:
            first = cycle[(day - 1) % 5]
        extra = (C.STONE_ITEM, 20 * day)
        reward = [item(*first), item(*extra)]
        lasting = [item(C.DIAMOND, 10 * day)]
        rows.append({"id": day, "desc": f"{name_of(first[0])}x{first[1]}，{name_of(extra[0])}x{extra[1]}",
                     "forver_desc": f"钻石x{10 * day}", "reward": reward, "forver_reward": lasting})
    return rows


def shop_rows():
    tabs = {
        1: (C.SKILL_ITEM, [(C.skill_id(b, 0), 1, 200, 10) for b in range(1, 7)] +
            [(sid, 1, 500, 5) for sid, _n, _g in C.ELEMENT_SKILLS]),
        2: (C.TOWER_ITEM, [(C.SWORD_ITEM, 5, 100, 10), (C.ADVANCE_ITEM, 1, 300, 5), (C.FORM_ITEM, 1, 2000, 1),
                           (C.STAR_ITEM, 10, 200, 10), (C.ANCIENT_WEAPON_BASE + 4, 1, 500, 5),
                           (C.ANCIENT_CLOTH_BASE + 4, 1, 500, 5)]),
        3: (C.DIAMOND, [(C.TICKET_ITEM, 1, 100, 10), (C.FORTUNE_ITEM, 1, 50, 20), (C.GOLD_ITEM, 1, 100, 10),
                        (C.FURNACE_ITEM, 10, 100, 10), (C.WASH_ITEM, 5, 100, 10), (C.STONE_ITEM, 100, 100, 0),
                        (1331, 1, 200, 5)]),
    }
    rows = []
    for tab, (currency, goods) in tabs.items():
        for n, (reward_id, count, price, limit) in enumerate(goods, start=1):
            rows.append({"id": tab * 100 + n, "order_id": n, "shop_id": tab, "buy_limit": limit,
                         "cost": {"type": 1, "model_id": currency, "count": i64(price)},
                         "reward": {"type": 1, "model_id": reward_id, "count": i64(count)}})
    return rows


def chip_prizes():
    """(item id, quality) of every chip."""
    out = []
    for b, (_bn, names, _g) in enumerate(C.BALLS, start=1):
        out += [(C.skill_id(b, i), 2 + i) for i in range(len(names))]
    out += [(sid, 4) for sid, _n, _g in C.ELEMENT_SKILLS]
    out += [(C.ARTIFACT_BASE + n, a[1]) for n, a in enumerate(C.ARTIFACTS)]
    out += [(C.ANCIENT_WEAPON_BASE + n, q) for n, (_name, q) in enumerate(C.ANCIENT_WEAPONS)]
    out += [(C.ANCIENT_CLOTH_BASE + n, q) for n, (_name, q) in enumerate(C.ANCIENT_CLOTHS)]
    return out


BASE_WEIGHT = {1: 3000, 2: 1500, 3: 600, 4: 200, 5: 60}


def weights(quality):
    """Weights at lottery levels 1..10: common prizes thin out, rare ones thicken."""
    w = BASE_WEIGHT[quality]
    slope = -0.05 if quality <= 2 else 0.15 * (quality - 2)
    return {f"weight{L}": i32(round(w * (1 + slope * (L - 1)))) for L in range(1, 11)}


def lottery_rows():
    materials = [(C.STONE_ITEM, 10, 2), (C.SKILL_ITEM, 50, 2), (C.FURNACE_ITEM, 5, 3),
                 (C.WASH_ITEM, 3, 3), (C.FORTUNE_ITEM, 1, 3), (C.GOLD_ITEM, 1, 4)]
    chips = chip_prizes()
    themes = {
        1: chips,                                                            # 万宝寻仙: everything
        2: [c for c in chips if C.ARTIFACT_BASE <= c[0] < C.ARTIFACT_BASE + 100],      # 法宝
        3: [c for c in chips if c[0] >= C.ANCIENT_WEAPON_BASE],              # 上古神兵仙衣
    }
    rows = []
    for g, pool_chips in themes.items():
        for lib in (1, 2):
            n = 0
            prizes = [(mid, cnt, q) for mid, cnt, q in materials] if lib == 1 else []
            prizes += [(mid, 1 if lib == 1 else 2, q) for mid, q in pool_chips if lib == 1 or q >= 3]
            for mid, cnt, q in prizes:
                n += 1
                row = {"id": g * 10000 + lib * 1000 + n, "group": g, "lib_type": lib, "item_type": 1,
                       "item_id": mid, "item_count": cnt, "quality": q}
                row.update(weights(q))
                rows.append(row)
    return rows


def online_rows():
    plan = [(300, C.DIAMOND, 50), (600, C.TICKET_ITEM, 1), (1200, C.FORTUNE_ITEM, 2), (1800, C.DIAMOND, 100),
            (3600, C.FURNACE_ITEM, 10), (5400, C.TICKET_ITEM, 2), (7200, C.GOLD_ITEM, 1), (10800, C.DIAMOND, 300)]
    rows = [{"id": n, "time": t, "reward_desc": f"{name_of(i)}x{c}", "reward_array": [item(i, c)]}
            for n, (t, i, c) in enumerate(plan, start=1)]
    # The first online reward also hands out the first piece of equipment.
    rows[0]["reward_desc"] += "，随机仙器x1"
    rows[0]["reward_array"].append(reward(2, 1001, 1))
    return rows


def advert_rows():
    plan = [(1, C.DIAMOND, 100), (3, C.TICKET_ITEM, 2), (5, C.FORTUNE_ITEM, 3), (10, C.GOLD_ITEM, 2),
            (20, C.TICKET_ITEM, 5), (30, C.FORM_ITEM, 1)]
    return [{"id": n, "need_count": need, "desc": f"{name_of(i)}x{c}", "reward": [item(i, c)]}
            for n, (need, i, c) in enumerate(plan, start=1)]


TASKS = [
    # (task type 1 daily / 2 lifetime, name, tips, finish type, target, reward item, count)
    (1, "斩妖除魔", "击杀100只妖物", 3, 100, C.STONE_ITEM, 100),
    (1, "积攒灵石", "获得10000灵石", 1, 10000, C.STONE_ITEM, 50),
    (1, "寻宝问仙", "寻宝1次", 4, 1, C.DIAMOND, 50),
    (1, "每日签到", "完成1次签到", 5, 1, C.TICKET_ITEM, 1),
    (1, "勤修不辍", "领取3次在线奖励", 6, 3, C.FORTUNE_ITEM, 1),
    (1, "淬炼己身", "提升10次角色属性", 7, 10, C.DIAMOND, 50),
    (1, "参悟功法", "提升1次功法或上古装备", 8, 1, C.SKILL_ITEM, 100),
    (1, "广结善缘", "观看3次广告", 9, 3, C.DIAMOND, 100),
    (1, "坊市采买", "在商店购买1次", 10, 1, C.FURNACE_ITEM, 5),
    (1, "争夺资源", "进行5次争斗", 11, 5, C.STAR_ITEM, 5),
    (1, "开炉炼丹", "炼制3次丹药", 12, 3, C.HERB_ITEM, 100),
    (2, "初露锋芒", "累计击杀1000只妖物", 3, 1000, C.DIAMOND, 200),
    (2, "妖魔克星", "累计击杀10000只妖物", 3, 10000, C.DIAMOND, 500),
    (2, "除魔卫道", "累计击杀100000只妖物", 3, 100000, C.TICKET_ITEM, 10),
    (2, "寻宝达人", "累计寻宝10次", 4, 10, C.TICKET_ITEM, 2),
    (2, "寻宝宗师", "累计寻宝100次", 4, 100, C.TICKET_ITEM, 10),
    (2, "富甲一方", "累计获得10000钻石", 2, 10000, C.GOLD_ITEM, 5),
    (2, "丹道宗师", "累计炼丹100次", 12, 100, C.FURNACE_ITEM, 50),
    (2, "百战不殆", "累计争斗100次", 11, 100, C.STAR_ITEM, 50),
    (2, "仙缘深厚", "累计观看50次广告", 9, 50, C.FORM_ITEM, 1),
]


def task_rows():
    rows, order = [], {1: 0, 2: 0}
    for kind, name, tips, finish, target, reward_id, count in TASKS:
        order[kind] += 1
        rows.append({"id": kind * 100 + order[kind], "task_type": kind, "order_id": order[kind],
                     "name": name, "tips": tips, "finish_type": finish, "reward": [item(reward_id, count)],
                     "param": {"param1": i64(target)}})
    return rows


def even_group(ids, count):
    share = 10000 // len(ids)
    members = [(1, mid, count, share) for mid in ids]
    last = members[-1]
    members[-1] = (last[0], last[1], last[2], last[3] + 10000 - share * len(ids))
    return group(*members)


def gold_finger_rows(sprites):
    offers = [
        ("功法秘籍", C.SKILL_ITEM, 500, 10000, "随机获得功法碎片x5",
         [C.skill_id(b, i) for b in range(1, 7) for i in range(3)], 5),
        ("法宝宝匣", C.TOWER_ITEM, 300, 100000, "随机获得法宝碎片x5",
         [C.ARTIFACT_BASE + n for n in range(len(C.ARTIFACTS))], 5),
        ("神兵宝匣", C.STAR_ITEM, 100, 1000000, "随机获得上古神兵碎片x3",
         [C.ANCIENT_WEAPON_BASE + n for n in range(len(C.ANCIENT_WEAPONS))], 3),
        ("仙衣宝匣", C.ADVANCE_ITEM, 20, 10000000, "随机获得上古仙衣碎片x3",
         [C.ANCIENT_CLOTH_BASE + n for n in range(len(C.ANCIENT_CLOTHS))], 3),
    ]
    rows = []
    for n, (name, cost_item, cost_count, coin, desc, ids, count) in enumerate(offers, start=1):
        path = sprites.add(f"Images/game/goldfinger/goldfinger_{n}", "gold_finger", "匣", 3 + n // 2, name)
        rows.append({"id": n, "name": name, "path": path, "cost_item_id": cost_item,
                     "cost_count": cost_count, "cost_coin": i32(coin), "reward_desc": desc,
                     "random_reward_array": even_group(ids, count)})
    return rows


def build(sprites):
    return {
        "MstSignConfig": sign_rows(),
        "MstShopConfig": shop_rows(),
        "MstLotteryConfig": lottery_rows(),
        # Levels 1..9 lead up to level 10, the last with prize weights; level 10 asks for more
        # draws than anyone makes, so the lottery level never passes the weights prizes have.
        "MstLotteryLevelConfig": [{"id": n, "need_count": 50 * n if n < 10 else 2_000_000_000}
                                  for n in range(1, 11)],
        "MstOnlineRewardConfig": online_rows(),
        "MstAccumulativeAdvertiseConfig": advert_rows(),
        "MstTaskConfig": task_rows(),
        "MstGoldFingerConfig": gold_finger_rows(sprites),
    }
