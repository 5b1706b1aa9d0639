"""Templates of the bag and equipment screens: the item bag "UIBag" with its item detail panel
and "BagItemCell"; the equipment bag "UIEquip" with its worn slots, sell rules, piece list and
piece detail panel, and "EquipCell"; the equipment tier "UIEquipLevel"; the ancient gear
summary "UIAncientEquip" and its two lists "UIAncientWeapon" and "UIAncientCloth" with their
cells.

make_prefabs.py writes them with the others; the widget paths are those src/screens/equip
looks up.
"""
from ui import popup, close_button, framed_scroll_list, GOLD, GRAY, JADE, PAPER, at, backdrop, button, dialog, full, image, label, mask_button, node, rect, shifted

TYPE_NAMES = {1: "武器", 2: "衣甲", 3: "头冠", 4: "战靴", 5: "佩饰"}
QUALITY_NAMES = {1: "凡品", 2: "灵品", 3: "仙品", 4: "神品", 5: "圣品"}
ADVANCE_ROWS = 5  # a piece has as many advance affixes as its quality


def piece_icon(x, y, size):
    """The quality frame with the model picture inside it."""
    return [node("Quality", at(x, y, size, size), [image("Images/ball/quality_1", raycast=False)]),
            node("Img", at(x, y, size * 0.72, size * 0.72), [image(None, raycast=False, preserve=True)])]


def equip_cell():
    return node("EquipCell", at(0, 0, 190, 220), None, [
        button("ClickBtn", 0, 0, 190, 220, "", "Images/ui/panel_top", r=full(), children=[
            *piece_icon(0, 22, 150),
            label("Level", -28, -82, 110, 40, "", 28, PAPER, "MiddleRight"),
            label("UpgradeLevel", 58, -82, 70, 40, "", 28, GOLD, "MiddleLeft", active=False),
            node("Lock", at(-62, 78, 44, 44), [image(None, color="#1B2B2BCC", raycast=False)], [
                label("Mark", 0, 0, 44, 44, "锁", 26, GOLD, r=full())], active=False),
        ]),
    ])


def detail_panel():
    """The piece detail, shown over the bag: name, tier, affixes (each advance affix with its
    wash button), prices and the actions."""
    rows = []
    for k in range(1, ADVANCE_ROWS + 1):
        y = 110 - (k - 1) * 70
        rows += [label(f"AdvanceWord{k}", -110, y, 580, 60, "", 30, PAPER, "MiddleLeft", active=False),
                 button(f"WashBtn{k}", 300, y, 200, 60, f"洗练 ×{k}", "Images/ui/btn_jade", 26, active=False)]
    kids = [
        node("Quality", at(-330, 500, 170, 170), [image("Images/ball/quality_1", raycast=False)]),
        node("Img", at(-330, 500, 122, 122), [image(None, raycast=False, preserve=True)]),
        label("DetailName", 90, 545, 560, 70, "", 42, GOLD, "MiddleLeft"),
        label("DetailLevel", 90, 480, 560, 54, "", 30, PAPER, "MiddleLeft"),
        label("DetailState", 90, 425, 560, 50, "", 28, GRAY, "MiddleLeft"),
        label("BaseWord", 0, 320, 780, 56, "", 32, PAPER, "MiddleLeft"),
        label("ExtraWord1", 0, 260, 780, 56, "", 30, JADE, "MiddleLeft"),
        label("ExtraWord2", 0, 200, 780, 56, "", 30, JADE, "MiddleLeft"),
        *rows,
        label("StoneCount", 0, -240, 780, 50, "", 28, GRAY),
        label("UpgradeCost", 0, -295, 780, 50, "", 30, PAPER),
        label("SellPrice", 0, -350, 780, 50, "", 30, PAPER),
        button("WearBtn", -290, -445, 260, 100, "穿戴", "Images/ui/btn_green", 34),
        button("LockBtn", 0, -445, 260, 100, "加锁", "Images/ui/btn_gray", 34),
        button("SellBtn", 290, -445, 260, 100, "出售", "Images/ui/btn_red", 34),
        button("UpgradeBtn", -150, -565, 280, 100, "强化", "Images/ui/btn_gold", 34),
        button("UpgradeAllBtn", 150, -565, 280, 100, "一键强化", "Images/ui/btn_gold", 34),
    ]
    return node("EquipDetailPanel", full(), None, [
        node("EquipDetailPanelMaskBtn", full(-240), [image(None, color="#000000AA"),
                                                      {"type": "UIScaleButton", "transition": "None",
                                                       "scaleable": False}]),
        backdrop("Frame", 0, 0, 900, 1320),
        *kids,
    ], active=False)


def equip_view():
    slots = []
    for t, name in TYPE_NAMES.items():
        slots.append(button(f"WearSlot{t}", -400 + (t - 1) * 200, 665, 180, 200, "", "Images/ui/panel_top", children=[
            *piece_icon(0, 22, 140),
            label("Name", 0, -76, 170, 40, name, 26, GRAY),
        ]))
    rules = [button(f"RuleBtn{q}", -250 + (q - 1) * 130, 420, 120, 64, QUALITY_NAMES[q], "Images/ui/btn_gray", 26)
             for q in QUALITY_NAMES]
    body = [
        label("Title", 0, 820, 600, 70, "装备", 44, GOLD),
        close_button(1040, 1780),
        *slots,
        label("BagCount", -330, 510, 340, 56, "", 30, PAPER, "MiddleLeft"),
        button("OpenEquipLevelBtn", 60, 510, 220, 76, "仙器阶级", "Images/ui/btn_blue", 30),
        button("OpenAncientEquipBtn", 300, 510, 220, 76, "古宝", "Images/ui/btn_blue", 30),
        label("RuleTitle", -425, 420, 150, 56, "自动出售", 28, GRAY, "MiddleLeft"),
        *rules,
        button("SellByRuleBtn", 440, 420, 140, 64, "出售", "Images/ui/btn_red", 28),
        framed_scroll_list("EquipList", 0, -245, 1010, 1230, 190, 220, 5),
        label("EmptyTips", 0, -245, 800, 80, "还没有装备：战斗中击败妖兽可得", 32, GRAY, active=False),
    ]
    return dialog("UIEquip", [mask_button(), backdrop("Panel", 0, 0, 1040, 1780), *shifted(0, 0, body),
                              detail_panel()])


# The bag's item row, also the lottery's result cell: three to a row in either list.
BAG_CELL_W, BAG_CELL_H = 300, 130


def bag_item_cell():
    return node("BagItemCell", at(0, 0, BAG_CELL_W, BAG_CELL_H), None, [
        button("ClickBtn", 0, 0, BAG_CELL_W, BAG_CELL_H, "", "Images/ui/panel_top", r=full(), children=[
            *piece_icon(-88, 0, 100),
            label("ItemName", 60, 24, 170, 50, "", 26, PAPER, "MiddleLeft"),
            label("ItemCount", 60, -26, 170, 44, "", 26, GRAY, "MiddleLeft"),
        ]),
    ])


def item_detail_panel():
    return node("ItemDetialPanel", full(), None, [
        node("ItemDetialPanelMaskBtn", full(-240), [image(None, color="#000000AA"),
                                                     {"type": "UIScaleButton", "transition": "None",
                                                      "scaleable": False}]),
        backdrop("Frame", 0, 0, 840, 720),
        *piece_icon(-290, 210, 150),
        label("ItemDetialItemName", 80, 245, 520, 70, "", 40, GOLD, "MiddleLeft"),
        label("ItemDetialItemCount", 80, 175, 520, 50, "", 30, PAPER, "MiddleLeft"),
        label("ItemDetialItemDesc", 0, 10, 720, 200, "", 30, GRAY, "UpperLeft"),
        button("ItemDetialUseItemBtn1", -170, -240, 280, 100, "使用1个", "Images/ui/btn_green", 34),
        button("ItemDetialUseItemBtn2", 170, -240, 280, 100, "全部使用", "Images/ui/btn_gold", 34),
    ], active=False)


def bag_view():
    body = [
        button("OpenEquipBtn", -400, 820, 180, 70, "装备", "Images/ui/btn_blue", 30),
        label("Title", 0, 820, 500, 70, "背包", 44, GOLD),
        close_button(1040, 1780),
        framed_scroll_list("BagList", 0, -45, 1010, 1610, BAG_CELL_W, BAG_CELL_H, 3, spacing=20),
        label("EmptyTips", 0, -45, 800, 80, "背包空空如也", 32, GRAY, active=False),
    ]
    return dialog("UIBag", [mask_button(), backdrop("Panel", 0, 0, 1040, 1780), *shifted(0, 0, body),
                            item_detail_panel()])


def equip_level_view():
    return popup("UIEquipLevel", 860, 640, "仙器阶级", [
        label("NowLevel", 0, 130, 760, 60, "", 36, PAPER),
        label("NextLevel", 0, 20, 760, 120, "", 32, GRAY),
        label("Tips", 0, -80, 760, 50, "战胜守阶妖兽后，掉落的仙器提升一阶", 26, GRAY),
        button("UpgradeBtn", 0, -210, 320, 110, "挑战", "Images/ui/btn_gold"),
    ])


def ancient_equip_view():
    kids = []
    for x, line, cap in ((-210, "Weapon", "古宝·兵器"), (210, "Cloth", "古宝·法衣")):
        kids += [
            node(f"{line}Frame", at(x, 190, 190, 190), [image("Images/ui/panel_top", border=(24, 24, 24, 24),
                                                               raycast=False)]),
            node(f"{line}Img", at(x, 190, 150, 150), [image(None, raycast=False, preserve=True)]),
            label(f"{line}Name", x, 50, 380, 56, "", 34, GOLD),
            label(f"{line}Value", x, -10, 380, 50, "", 30, PAPER),
            button(f"OpenAncient{line}Btn", x, -200, 300, 100, cap, "Images/ui/btn_blue", 32),
        ]
    return popup("UIAncientEquip", 940, 820, "古宝", kids)


def ancient_cell(line):
    name = f"Ancient{line}Cell"
    return node(name, at(0, 0, 990, 210), [image("Images/ui/panel_top", border=(24, 24, 24, 24), raycast=False)], [
        node("Quality", at(-400, 0, 150, 150), [image("Images/ball/quality_1", raycast=False)]),
        node("Img", at(-400, 0, 108, 108), [image(None, raycast=False, preserve=True)]),
        label("Name", -170, 62, 300, 50, "", 32, GOLD, "MiddleLeft"),
        label("Level", 60, 62, 150, 50, "", 30, PAPER, "MiddleLeft"),
        label("NormalRateLabel", -245, 5, 150, 44, "拥有效果", 26, GRAY, "MiddleLeft"),
        label("NormalRate", -110, 5, 120, 44, "", 28, JADE, "MiddleLeft"),
        label("WearRateLabel", 25, 5, 150, 44, "穿戴效果", 26, GRAY, "MiddleLeft"),
        label("WearRate", 160, 5, 120, 44, "", 28, JADE, "MiddleLeft"),
        node("Progress", at(-70, -62, 500, 34), [image("Images/ui/bar_bg", border=(14, 14, 14, 14), raycast=False)], [
            node("Fill", full(), [image("Images/ui/bar_exp", fill=0.0, raycast=False)])]),
        label("ChipCount", -70, -62, 500, 34, "", 26, PAPER),
        label("WearTips", 380, 50, 160, 70, "已穿戴", 30, JADE, active=False),
        button("WearBtn", 380, 50, 160, 70, "穿戴", "Images/ui/btn_green", 30, active=False),
        button("UpgradeBtn", 380, -50, 160, 70, "升级", "Images/ui/btn_gold", 30),
    ])


def ancient_list_view(line, title):
    base = f"Ancient{line}List"
    return popup(f"UIAncient{line}", 1040, 1780, title, [
        label("TotalRate", 0, 725, 900, 56, "", 32, PAPER),
        framed_scroll_list(base, 0, -60, 1010, 1440, 990, 210, 1),
        button("UpgradeAllBtn", -200, -830, 300, 90, "一键升级", "Images/ui/btn_gold", 32),
        button("OpenLotteryBtn", 200, -830, 300, 90, "去抽奖", "Images/ui/btn_blue", 32),
    ])


def templates():
    return {"UIBag": bag_view(), "WrapGroup/BagItemCell": bag_item_cell(),
            "UIEquip": equip_view(), "WrapGroup/EquipCell": equip_cell(), "UIEquipLevel": equip_level_view(),
            "UIAncientEquip": ancient_equip_view(),
            "UIAncientWeapon": ancient_list_view("Weapon", "古宝·兵器"), "WrapGroup/AncientWeaponCell": ancient_cell("Weapon"),
            "UIAncientCloth": ancient_list_view("Cloth", "古宝·法衣"), "WrapGroup/AncientClothCell": ancient_cell("Cloth")}
