"""Templates of the growth screens opened from the character screen: the skill screen with its
six balls and the talent tree (4 trees x 10 floors x 3 places).

The widget paths are those src/screens/growth looks up.
"""
from ui import GOLD, GRAY, INK, JADE, PAPER, at, backdrop, button, full, image, label, mask_button, node, rect, view

# The growth buttons of the character screen: (button, caption, view).
OPEN_BUTTONS = [("OpenSkillBtn", "功法", "UISkill"), ("OpenTalentBtn", "天赋", "UITalent")]

BALLS = ["剑", "风", "火", "冰", "雷", "土"]


def scroll_list(name, x, y, w, h, cell_w, cell_h, columns, spacing=12):
    """A scroll area `name` with its view `nameView` and the grid container `nameContent`."""
    content = name + "Content"
    return node(name, at(x, y, w, h), None, [
        node(name + "View", full(), [image(None, color="#00000000"), {"type": "RectMask2D"},
                                     {"type": "ScrollRect", "vertical": True, "horizontal": False,
                                      "content": content}], [
            node(content, rect((0, 1), (0, 1), (0, 1), (0, 0), (w, 100)),
                 [{"type": "GridLayout", "cellSize": [cell_w, cell_h], "spacing": [spacing, spacing],
                   "constraint": "FixedColumnCount", "constraintCount": columns}]),
        ]),
    ])


def full_popup(name, title, children):
    """A pop-up covering the main view area, closed by its mask or its close button."""
    return view(name, [
        mask_button(),
        backdrop("Panel", 0, -100, 1060, 1560),
        label("Title", 0, 610, 600, 70, title, 44, GOLD),
        button("CloseBtn", 440, 610, 140, 70, "关闭", "Images/ui/btn_red", 30),
        *children,
    ])


def clear_button(name, r, children):
    """A button without a face of its own over the widgets it holds."""
    return node(name, r, [image(None, color="#00000000"), {"type": "UIScaleButton", "transition": "None"}], children)


def skill():
    balls = [button(f"ChooseBallBtn{b}", -425 + (b - 1) * 170, 510, 150, 80, BALLS[b - 1], "Images/ui/btn_blue", 34)
             for b in range(1, 7)]
    detail = [
        backdrop("DetailPanel", 0, 245, 1020, 400, "Images/ui/panel_top"),
        node("QualityImg", at(-400, 330, 150, 150), [image("Images/ball/quality_1", raycast=False)]),
        node("Img", at(-400, 330, 120, 120), [image(None, raycast=False, preserve=True)]),
        label("Name", -130, 380, 340, 60, "", 40, GOLD, "MiddleLeft"),
        label("Level", 180, 380, 240, 60, "", 34, PAPER, "MiddleLeft"),
        label("NormalRateName", -130, 315, 150, 50, "攻击加成", 28, GRAY, "MiddleLeft"),
        label("NormalRate", 20, 315, 140, 50, "", 30, JADE, "MiddleLeft"),
        label("CoolDownName", 170, 315, 100, 50, "冷却", 28, GRAY, "MiddleLeft"),
        label("CoolDown", 320, 315, 160, 50, "", 30, PAPER, "MiddleLeft"),
        label("DamageName", -130, 255, 150, 50, "伤害", 28, GRAY, "MiddleLeft"),
        label("Damage", 20, 255, 140, 50, "", 30, PAPER, "MiddleLeft"),
        node("Progress", at(-400, 225, 170, 26), [image("Images/ui/bar_bg", border=(12, 12, 12, 12), raycast=False)], [
            node("Fill", full(), [image("Images/ui/bar_exp", fill=0.0, raycast=False)])]),
        label("ChipCount", -400, 185, 200, 46, "", 26, PAPER),
        label("Desc", 90, 175, 760, 80, "", 28, PAPER, "UpperLeft"),
        button("UpgradeBtn", 350, 85, 220, 72, "升级", "Images/ui/btn_green", 32),
        button("UpgradeAllBtn", 110, 85, 220, 72, "一键升级", "Images/ui/btn_gold", 32),
        button("OpenLotteryBtn", -130, 85, 220, 72, "抽取碎片", "Images/ui/btn_blue", 32),
        label("TotalRate", -378, 85, 250, 60, "", 22, JADE),
    ]
    return full_popup("UISkill", "功法", balls + detail + [
        scroll_list("SkillList", 0, -420, 1000, 920, 230, 260, 4, 20),
    ])


def skill_cell():
    # The root image is the cell's background, tinted while its skill is the chosen one.
    return node("SkillCell", at(0, 0, 230, 260), [image("Images/ui/panel_top", border=(24, 24, 24, 24), raycast=False)], [
        clear_button("ClickBtn", full(), [
            node("Quality", at(0, 55, 140, 140), [image("Images/ball/quality_1", raycast=False)]),
            node("Img", at(0, 55, 112, 112), [image(None, raycast=False, preserve=True)]),
            label("Level", 0, -40, 200, 36, "", 26, GOLD),
            node("Progress", at(0, -76, 190, 22), [image("Images/ui/bar_bg", border=(10, 10, 10, 10), raycast=False)], [
                node("Fill", full(), [image("Images/ui/bar_exp", fill=0.0, raycast=False)])]),
            label("Chip", 0, -108, 210, 36, "", 24, PAPER),
        ]),
    ])


TALENT_GROUPS = ["攻伐", "护体", "悟道", "机缘"]


def talent():
    groups = [button(f"ChooseGroupBtn{g}", -375 + (g - 1) * 250, 510, 230, 80, name, "Images/ui/tab", 34)
              for g, name in enumerate(TALENT_GROUPS, start=1)]
    rows = []
    for r in range(1, 11):
        y = 350 - (r - 1) * 100
        rows.append(node(f"BookFloorCell{r}", at(0, y, 1000, 90),
                         [image("Images/ui/panel_top", border=(24, 24, 24, 24), raycast=False)], [
            label("BookFloorUseCount", -390, 0, 200, 60, "", 28, GRAY),
            *[button(f"PosBtn{p}", -150 + (p - 1) * 260, 0, 240, 76, "", "Images/ui/btn_blue", 30) for p in (1, 2, 3)],
        ]))
    return full_popup("UITalent", "天赋", groups + rows + [
        label("RemainTalentPoint", -270, 430, 420, 56, "", 32, JADE, "MiddleLeft"),
        button("ResetTalentBtn", 380, 430, 200, 64, "遗忘", "Images/ui/btn_red", 30),
        backdrop("DetailPanel", 0, -745, 1020, 190, "Images/ui/panel_top"),
        label("DetialTalentName", -250, -690, 460, 56, "", 34, GOLD, "MiddleLeft"),
        label("DetialTalentNeedPoint", 250, -690, 480, 50, "", 26, PAPER, "MiddleRight"),
        label("DetialTalentDesc", -120, -780, 720, 70, "", 28, PAPER, "MiddleLeft"),
        button("StudyTalentBtn", 380, -780, 200, 70, "研习", "Images/ui/btn_green", 30),
    ])


def templates():
    return {"UISkill": skill(), "WrapGroup/SkillCell": skill_cell(), "UITalent": talent()}
