"""Templates of the activities: the mountain, travel and war tabs with their cells, the map,
challenge, tower, map-box and monster-record screens opened from the battle strip, and the
alchemy furnace. make_prefabs.py writes them with the rest (`templates()`), and the lobby
takes its battle-strip buttons from `battle_strip()`.
"""
from ui import (popup, scroll_grid, GOLD, GRAY, JADE, PAPER, at, backdrop, button, dialog, full, image, label, mask_button, node, panel,
                rect, red_dot, shifted, view)

MAIN_TOP, MAIN_BOTTOM = 560, -790
MAIN_H = MAIN_TOP - MAIN_BOTTOM
MAIN_Y = (MAIN_TOP + MAIN_BOTTOM) / 2
RED = "#FF8A7A"


def scroll_list(name, x, y, w, h, cell_w, cell_h, columns=1, spacing=12, view_name=None, content_name=None):
    """A scrolling grid: NAME > NAMEView (mask and scroll) > NAMEContent (the grid the cells go in)."""
    base = name[:-4] if name.endswith("List") else name
    return scroll_grid(name, at(x, y, w, h), [image(None, color="#00000000", raycast=False)],
                       view_name or base + "ListView", full(), content_name or base + "ListContent", (w, 100),
                       (cell_w, cell_h), (spacing, spacing), columns, mask_color="#00000001")


def cell_frame():
    return [image("Images/ui/panel_top", border=(24, 24, 24, 24), raycast=False)]


def progress(name, x, y, w, h):
    return node(name, at(x, y, w, h), [image("Images/ui/bar_bg", border=(14, 14, 14, 14), raycast=False)], [
        node("Fill", full(), [image("Images/ui/bar_exp", fill=1.0, raycast=False)])])


# ---------------------------------------------------------------- lobby battle strip

STRIP = [("OpenMapBtn", "地图", "UIMap"), ("OpenChallengeBtn", "挑战", "UIChallenge"),
         ("OpenTowerBtn", "镇妖塔", "UITower"), ("OpenMapRewardBtn", "宝箱", "UIMapReward"),
         ("OpenMonsterRecordBtn", "图鉴", "UIMonsterRecord")]


def battle_strip(y, h):
    """The buttons of the bar along the top of the battle area (children of the lobby's
    DamagePanel), each with its badge."""
    return [button(n, -50 + i * 128, y, 120, h, cap, "Images/ui/btn_blue", 26, children=[red_dot()])
            for i, (n, cap, _) in enumerate(STRIP)]


# ---------------------------------------------------------------- mountains (历练)

def mountain_view():
    rows = []
    for k in range(1, 6):
        y = 300 - (k - 1) * 150
        rows.append(node(f"Monster{k}", at(0, y, 860, 140), cell_frame(), [
            label("MonsterName", -250, 35, 320, 56, "", 34, GOLD, "MiddleLeft"),
            label("MonsterCoin", -250, -30, 320, 50, "", 28, PAPER, "MiddleLeft"),
            label("MonsterExp", 60, -30, 280, 50, "", 28, JADE, "MiddleLeft"),
            label("MonsterUnlockDesc", 330, -30, 200, 60, "", 22, GRAY, active=False),
            button("MonsterChooseBtn", 320, 35, 180, 64, "选择", "Images/ui/btn_green", 30),
        ]))
    chooser = node("ChooseMountainPanel", full(), None, [
        node("ChooseMountainPanelMaskBtn", full(-240), [image(None, color="#00000099"),
                                                         {"type": "UIScaleButton", "transition": "None",
                                                          "scaleable": False}]),
        panel("ChooseMountainBg", 0, MAIN_Y, 920, 900),
        label("ChooseMountainTitle", 0, MAIN_Y + 390, 600, 70, "选择妖兽", 42, GOLD),
        node("ChooseMountainContent", at(0, MAIN_Y - 40, 880, 800), None, rows),
    ], active=False)
    return view("UIMountain", [
        backdrop("Panel", 0, MAIN_Y, 1060, MAIN_H - 20),
        scroll_list("MountainList", 0, MAIN_Y, 1040, MAIN_H - 40, 1040, 270),
        chooser,
    ])


def mountain_cell():
    return node("MountainCell", at(0, 0, 1040, 270), cell_frame(), [
        label("Name", -390, 95, 220, 56, "", 36, GOLD, "MiddleLeft"),
        label("TipsDesc", -170, 95, 180, 50, "", 28, GRAY),
        label("TipsName", 100, 95, 340, 50, "", 30, PAPER, "MiddleLeft"),
        button("OpenChooseMountainPanelBtn", 410, 95, 180, 60, "选择妖兽", "Images/ui/btn_jade", 28),
        progress("Progress", -160, 25, 680, 40),
        label("Health", -160, 25, 660, 40, "", 26, PAPER),
        node("DropTips", at(245, 25, 56, 56), [image("Images/item/6001", raycast=False, preserve=True)]),
        button("LuckBoxBtn", 370, 25, 140, 60, "福袋", "Images/ui/btn_gold", 28, active=False),
        label("LuckBoxCount", 480, 25, 70, 50, "", 28, GOLD, active=False),
        label("RewardCoin", -300, -40, 400, 50, "", 28, GOLD, "MiddleLeft"),
        label("RewardExp", 110, -40, 340, 50, "", 28, JADE, "MiddleLeft"),
        label("Damage", 400, -40, 220, 50, "", 26, PAPER, active=False),
        label("UpgradeCostCoin", -300, -100, 400, 50, "", 28, PAPER, "MiddleLeft", active=False),
        label("AutoTips", -130, -100, 740, 50, "", 30, JADE, "MiddleLeft", active=False),
        button("HandBtn", 240, -100, 180, 64, "出击", "Images/ui/btn_green", 30, active=False),
        button("UpgradeBtn", 430, -100, 170, 64, "自动出击", "Images/ui/btn_gold", 28, active=False),
    ])


# ---------------------------------------------------------------- travel (云游)

def travel_view():
    return view("UITravel", [
        backdrop("Panel", 0, MAIN_Y, 1060, MAIN_H - 20),
        scroll_list("TravelList", 0, MAIN_Y, 1040, MAIN_H - 40, 1040, 310),
    ])


def travel_cell():
    counts = [("AddCountBtn1", "+1"), ("AddCountBtn2", "+10"), ("AddCountBtn3", "+100"), ("AddCountBtn4", "+1000")]
    return node("TravelCell", at(0, 0, 1040, 310), cell_frame(), [
        label("Name", -390, 120, 220, 56, "", 36, GOLD, "MiddleLeft"),
        label("UnlockTips", 110, 120, 700, 56, "", 30, GRAY, active=False),
        node("ContentPanel", full(), None, [
            label("TravelTips", 100, 120, 420, 50, "", 28, JADE, active=False),
            label("Reward", -150, 62, 700, 50, "", 28, PAPER, "MiddleLeft"),
            button("LuckBoxBtn", 370, 62, 140, 58, "福袋", "Images/ui/btn_gold", 28, active=False),
            label("LuckBoxCount", 480, 62, 70, 50, "", 28, GOLD, active=False),
            label("CostCoin", -300, 6, 400, 50, "", 28, GOLD, "MiddleLeft"),
            label("TravelCount", 100, 6, 260, 50, "", 30, PAPER),
            label("SuperLevel", 380, 6, 240, 50, "", 30, JADE),
            label("SuperCountRate", -300, -50, 400, 50, "", 26, JADE, "MiddleLeft"),
            label("SuperCoinRate", 70, -50, 300, 50, "", 26, RED, "MiddleLeft"),
            button("ReduceSuperBtn", 310, -50, 130, 54, "福源-", "Images/ui/btn_gray", 26),
            button("AddSuperBtn", 450, -50, 130, 54, "福源+", "Images/ui/btn_jade", 26),
            *[button(n, -450 + i * 124, -112, 116, 58, cap, "Images/ui/btn_blue", 26) for i, (n, cap) in enumerate(counts)],
            button("ResetCountBtn", 46, -112, 116, 58, "重置", "Images/ui/btn_gray", 26),
            button("StartTravelBtn", 360, -112, 250, 64, "开始云游", "Images/ui/btn_green", 30, active=False),
            button("EndTravelBtn", 360, -112, 250, 64, "结束云游", "Images/ui/btn_red", 30, active=False),
        ]),
    ])


# ---------------------------------------------------------------- war (争斗)

def war_view():
    return view("UIWar", [
        backdrop("Panel", 0, MAIN_Y, 1060, MAIN_H - 20),
        scroll_list("WarList", 0, MAIN_Y, 1040, MAIN_H - 40, 1040, 200),
    ])


def war_cell():
    return node("WarCell", at(0, 0, 1040, 200), cell_frame(), [
        label("Name", -380, 58, 240, 56, "", 36, GOLD, "MiddleLeft"),
        label("CountTitle", -180, 58, 90, 50, "次数", 26, GRAY, "MiddleRight"),
        label("Count", -80, 58, 110, 50, "", 30, PAPER, "MiddleLeft"),
        label("Time", 90, 58, 200, 50, "", 28, JADE),
        label("WinRateTitle", 280, 58, 90, 50, "胜率", 26, GRAY, "MiddleRight"),
        label("WinRate", 400, 58, 130, 50, "", 32, GOLD, "MiddleLeft"),
        label("RewardTitle", -460, -5, 90, 50, "奖励", 26, GRAY, "MiddleLeft"),
        label("RewardExp", -260, -5, 300, 50, "", 28, JADE, "MiddleLeft"),
        label("RewardItem", 70, -5, 340, 50, "", 28, PAPER, "MiddleLeft"),
        # The price of one fight, apart from what it wins.
        label("CostTitle", -460, -62, 90, 50, "消耗", 26, GRAY, "MiddleLeft"),
        label("CostCoin", -260, -62, 300, 50, "", 28, RED, "MiddleLeft"),
        button("StartBtn", 390, -60, 220, 66, "争斗", "Images/ui/btn_red", 32),
    ])


# ---------------------------------------------------------------- map, challenge, tower, map box

def map_view():
    h = 1500
    return popup("UIMap", 1000, h, "地图", [
        node("ContentPanel", at(0, -30, 960, h - 160), None, [
            node("MapPanel", at(-345, 0, 250, h - 160), [image("Images/ui/panel_dark", border=(24, 24, 24, 24),
                                                                raycast=False)], [
                scroll_list("MenuList", 0, 0, 230, h - 190, 230, 86, spacing=10),
            ]),
            node("LevelPanel", at(130, 0, 690, h - 160), None, [
                scroll_list("LevelList", 0, 0, 690, h - 170, 690, 180, spacing=10),
            ]),
        ]),
    ])


def map_tab_cell():
    return node("MapTabCell", at(0, 0, 230, 86), None, [
        button("ChooseBtn", 0, 0, 224, 80, "", "Images/ui/tab", 28),
    ])


def map_level_cell():
    return node("MapLevelCell", at(0, 0, 690, 180), cell_frame(), [
        label("LevelName", -170, 55, 300, 56, "", 34, GOLD, "MiddleLeft"),
        label("FinishState", 120, 55, 160, 50, "已通关", 28, JADE, active=False),
        label("Desc", -90, 0, 460, 50, "", 26, PAPER, "MiddleLeft"),
        label("RewardSkillItem", -90, -55, 460, 50, "", 24, GRAY, "MiddleLeft"),
        button("EnterBtn", 250, -25, 150, 70, "进入", "Images/ui/btn_green", 30),
    ])


def challenge_view():
    h = 1400
    detail = node("ChallengeDetialPanel", full(), None, [
        node("ChallengeDetialPanelMaskBtn", full(-240), [image(None, color="#000000AA"),
                                                          {"type": "UIScaleButton", "transition": "None",
                                                           "scaleable": False}]),
        node("ChallengeDetialContent", at(0, 0, 760, 820), [image("Images/ui/panel_dark", border=(24, 24, 24, 24),
                                                                  raycast=False)], [
            node("Path", at(0, 220, 300, 300), [image(None, raycast=False, preserve=True)]),
            label("Name", 0, 30, 600, 60, "", 40, GOLD),
            label("Level", -150, -40, 260, 50, "", 30, PAPER),
            label("Count", 150, -40, 260, 50, "", 30, PAPER),
            label("Desc", 0, -150, 640, 140, "", 28, GRAY),
            button("ChallengeBtn", 0, -320, 320, 100, "发起挑战", "Images/ui/btn_red", 36),
        ]),
    ], active=False)
    return popup("UIChallenge", 1000, h, "挑战", [
        scroll_list("ChallengeList", 0, -40, 960, h - 170, 300, 380, columns=3, spacing=20),
        detail,
    ])


def challenge_cell():
    return node("ChallengeCell", at(0, 0, 300, 380), cell_frame(), [
        node("Path", at(0, 70, 220, 220), [image(None, raycast=False, preserve=True)]),
        label("Name", 0, -70, 280, 50, "", 30, PAPER),
        label("Count", 0, -115, 280, 40, "", 26, GRAY),
        button("ClickBtn", 0, -160, 200, 50, "查看", "Images/ui/btn_blue", 26),
    ])


def tower_view():
    return popup("UITower", 860, 900, "镇妖塔", [
        label("Desc", 0, 250, 700, 60, "", 34, GOLD),
        label("Coin", 0, 170, 760, 60, "", 30, PAPER),
        label("NowRewardCount", 0, 80, 760, 60, "", 30, JADE),
        label("ItemCount", 0, -10, 760, 60, "", 30, PAPER),
        label("Time", 0, -100, 760, 60, "", 30, GRAY),
        button("ChallengeBtn", 0, -300, 380, 110, "", "Images/ui/btn_red", 36),
    ])


def map_reward_view():
    """The two banks that fill while the hero fights: the treasure box above, the idle bank
    (挂机收益) below, each with its state line and its two ways to collect."""
    return popup("UIMapReward", 880, 1260, "宝箱与挂机", [
        label("RewardTitle", 0, 470, 760, 50, "宝箱中的灵石", 30, GRAY),
        label("RewardCoin", 0, 400, 760, 80, "", 48, GOLD),
        label("RewardTime", 0, 320, 760, 56, "", 30, JADE),
        label("Tips", 0, 255, 760, 50, "每10分钟收集一次，观看视频可领取三倍", 26, GRAY),
        button("GetRewardBtn", -190, 150, 300, 100, "领取", "Images/ui/btn_green", 36),
        button("WatchAdvertiseBtn", 190, 150, 300, 100, "三倍领取", "Images/ui/btn_gold", 36),
        backdrop("HookPanel", 0, -290, 800, 560, "Images/ui/panel_top"),
        label("HookTitle", 0, -60, 700, 56, "挂机收益", 34, GOLD),
        label("HookCoin", 0, -135, 700, 70, "", 40, GOLD),
        label("HookItems", 0, -205, 700, 50, "", 26, PAPER),
        label("HookTime", 0, -270, 700, 50, "", 28, JADE),
        label("HookTips", 0, -330, 700, 50, "每分钟挂机一次，最多累积24小时", 26, GRAY),
        button("GetHookRewardBtn", -190, -450, 300, 100, "领取", "Images/ui/btn_green", 36),
        button("WatchHookAdvertiseBtn", 190, -450, 300, 100, "三倍领取", "Images/ui/btn_gold", 36),
    ])


def monster_record_view():
    rows = [label(f"Record{k}", 0, 440 - k * 80, 780, 70, "", 30, PAPER) for k in range(1, 11)]
    return popup("UIMonsterRecord", 880, 1100, "妖兽图鉴", rows)


# ---------------------------------------------------------------- alchemy (丹炉)

def medicine_view():
    detail = node("MedicineDetialPanel", full(), None, [
        node("MedicineDetialPanelMaskBtn", full(-240), [image(None, color="#000000AA"),
                                                         {"type": "UIScaleButton", "transition": "None",
                                                          "scaleable": False}]),
        node("MedicineDetialContent", at(0, 0, 760, 520), [image("Images/ui/panel_dark", border=(24, 24, 24, 24),
                                                                 raycast=False)], [
            label("MedicineDetialTitle", 0, 190, 600, 70, "炼丹成功", 42, GOLD),
            label("MedicineDetialDesc", 0, 80, 680, 70, "", 34, PAPER),
            label("MedicineDetialEffect", 0, -10, 680, 70, "", 34, JADE),
            button("ConfirmBtn", 0, -170, 300, 100, "确定", "Images/ui/btn_green", 34),
        ]),
    ], active=False)
    props = [label(f"Property{k}", -200 + ((k - 1) % 2) * 400, 300 - ((k - 1) // 2) * 70, 380, 60, "", 28, JADE,
                   "MiddleLeft") for k in range(1, 5)]
    return popup("UIMedicine", 900, 1240, "丹炉", [
        label("Name", -200, 480, 380, 60, "", 32, PAPER, "MiddleLeft"),
        label("Desc", 200, 480, 380, 60, "", 32, PAPER, "MiddleLeft"),
        label("BoxTitle", -200, 380, 380, 56, "丹炉属性", 32, GOLD, "MiddleLeft"),
        *props,
        label("RefreshCount", -130, 150, 520, 56, "", 28, PAPER, "MiddleLeft"),
        button("RefreshMedicineBoxBtn", 270, 150, 220, 70, "洗炼丹炉", "Images/ui/btn_jade", 28),
        node("Furnace", at(0, -10, 240, 240), [image("Images/ui/glow", raycast=False, preserve=True)], [
            node("Herb", at(0, 10, 130, 130), [image("Images/game/material/item/item_1011", raycast=False, preserve=True)])]),
        label("StartCd", 0, -140, 240, 60, "", 44, GOLD),
        label("MedicineName", 0, -210, 600, 60, "", 36, GOLD),
        label("MedicineCostCoin", -200, -280, 380, 56, "", 28, PAPER, "MiddleLeft"),
        label("MedicineCostItem", 200, -280, 380, 56, "", 28, PAPER, "MiddleLeft"),
        label("MedicineCount", -200, -345, 380, 56, "", 28, JADE, "MiddleLeft"),
        label("MedicineEffect", 200, -345, 380, 56, "", 28, JADE, "MiddleLeft"),
        button("StartMedicineBtn", 0, -480, 360, 110, "开始炼丹", "Images/ui/btn_gold", 38),
        detail,
    ])


def templates(pending=()):
    """Every template of this module; a view still listed in `pending` keeps its placeholder."""
    out = {
        "UIMountain": mountain_view(), "WrapGroup/MountainCell": mountain_cell(),
        "UITravel": travel_view(), "WrapGroup/TravelCell": travel_cell(),
        "UIWar": war_view(), "WrapGroup/WarCell": war_cell(),
        "UIMap": map_view(), "WrapGroup/MapTabCell": map_tab_cell(), "WrapGroup/MapLevelCell": map_level_cell(),
        "UIChallenge": challenge_view(), "WrapGroup/ChallengeCell": challenge_cell(),
        "UITower": tower_view(), "UIMapReward": map_reward_view(), "UIMonsterRecord": monster_record_view(),
        "UIMedicine": medicine_view(),
    }
    return {k: v for k, v in out.items() if k not in pending}
