"""Templates of the growth screens opened from the character screen: the skill screen with its
six balls and the talent tree (4 trees x 10 floors x 3 places).

The widget paths are those src/screens/growth looks up.
"""
from ui import close_button, title_width, scroll_grid, GOLD, GRAY, INK, JADE, PAPER, at, backdrop, button, full, image, label, mask_button, node, rect, shifted, view

# The growth buttons of the character screen: (button, caption, view).
OPEN_BUTTONS = [("OpenSkillBtn", "功法", "UISkill"), ("OpenTalentBtn", "天赋", "UITalent"),
                ("OpenSwordStarBtn", "剑灵", "UISwordStar"), ("OpenSwordAdvanceBtn", "化圣", "UISwordAdvance"),
                ("OpenRoleStarBtn", "神元", "UIRoleStar"), ("OpenRoleFormBtn", "形态", "UIRoleForm"),
                ("OpenRoleTalentBtn", "气运", "UIRoleTalent")]

# The six balls by the weapon their skills wield (slots 1..6: "飞剑之术" ... in the skill texts).
BALLS = ["飞剑", "护体", "箭雨", "法球", "流星", "飞轮"]


def scroll_list(name, x, y, w, h, cell_w, cell_h, columns, spacing=12):
    """A scroll area `name` with its view `nameView` and the grid container `nameContent`."""
    return scroll_grid(name, at(x, y, w, h), None, name + "View", full(), name + "Content", (w, 100),
                       (cell_w, cell_h), (spacing, spacing), columns)


def full_popup(name, title, children):
    """A pop-up covering the main view area, closed by its mask or its close button."""
    return view(name, [
        mask_button(),
        backdrop("Panel", 0, -100, 1060, 1560),
        label("Title", 0, 610, title_width(1060), 70, title, 44, GOLD),
        *shifted(0, -100, [close_button(1060, 1560)]),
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
        label("BattleState", 250, 255, 300, 50, "", 28, JADE, "MiddleLeft"),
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
        button("OpenSpiritTalentBtn", 120, 430, 180, 64, "灵根", "Images/ui/btn_jade", 30),
        button("ResetTalentBtn", 380, 430, 200, 64, "遗忘", "Images/ui/btn_red", 30),
        backdrop("DetailPanel", 0, -745, 1020, 190, "Images/ui/panel_top"),
        label("DetialTalentName", -250, -690, 460, 56, "", 34, GOLD, "MiddleLeft"),
        label("DetialTalentNeedPoint", 250, -690, 480, 50, "", 26, PAPER, "MiddleRight"),
        label("DetialTalentDesc", -120, -780, 720, 70, "", 28, PAPER, "MiddleLeft"),
        button("StudyTalentBtn", 380, -780, 200, 70, "研习", "Images/ui/btn_green", 30),
    ])


def sword_star():
    def side(prefix, x, title):
        lines = [label(f"{prefix}Property{k}", 0, 200 - (k - 1) * 70, 440, 60, "", 30, PAPER) for k in range(1, 8)]
        return node(f"{prefix}Panel", at(x, 120, 480, 720), [image("Images/ui/panel_top", border=(24, 24, 24, 24),
                                                                     raycast=False)], [
            label(f"{prefix}Level", 0, 300, 440, 70, "", 36, GOLD), *lines])
    return full_popup("UISwordStar", "剑灵", [
        side("Now", -260, "当前"), side("Next", 260, "下一级"),
        label("UpgradeCostItem", 0, -330, 900, 56, "", 32, PAPER),
        label("UpgradeCostCoin", 0, -400, 900, 56, "", 32, GOLD),
        button("UpgradeBtn", 0, -510, 320, 96, "升级", "Images/ui/btn_green", 36),
    ])


def ladder_cell(name):
    # The root image is the background: grey until the step is reached.
    return node(name, at(0, 0, 1000, 170), [image("Images/ui/panel_top", border=(24, 24, 24, 24), raycast=False)], [
        label("Level", -250, 50, 440, 50, "", 32, GOLD, "MiddleLeft"),
        label("Property", -250, -5, 440, 50, "", 26, PAPER, "MiddleLeft"),
        label("SwordLevel", -250, -55, 440, 44, "", 24, GRAY, "MiddleLeft"),
        label("ItemCount", 140, 30, 300, 44, "", 26, PAPER, "MiddleLeft"),
        label("CoinCount", 140, -30, 300, 44, "", 26, GOLD, "MiddleLeft"),
        button("UpgradeBtn", 390, 0, 180, 80, "激活", "Images/ui/btn_green", 30, active=False),
        label("FinishState", 390, 0, 180, 60, "已激活", 30, JADE, active=False),
    ])


def ladder(view_name, title, list_name):
    return full_popup(view_name, title, [scroll_list(list_name, 0, -100, 1020, 1360, 1000, 170, 1, 12)])


def role_form_cell():
    return node("RoleFormCell", at(0, 0, 1000, 230), [image("Images/ui/panel_top", border=(24, 24, 24, 24),
                                                              raycast=False)], [
        node("ChooseState", at(-488, 0, 16, 200), [image("Images/ui/bar_exp", raycast=False)], active=False),
        label("Level", -250, 80, 440, 50, "", 34, GOLD, "MiddleLeft"),
        *[label(f"Property{k}", -250, 30 - (k - 1) * 48, 440, 44, "", 26, PAPER, "MiddleLeft") for k in (1, 2, 3)],
        label("NeedLevel", 140, 60, 300, 44, "", 26, GRAY, "MiddleLeft"),
        label("ItemCount", 140, 5, 300, 44, "", 26, PAPER, "MiddleLeft"),
        label("CoinCount", 140, -50, 300, 44, "", 26, GOLD, "MiddleLeft"),
        button("UnlockBtn", 390, 0, 180, 80, "解锁", "Images/ui/btn_green", 30),
    ])


def artifact_cell():
    return node("ArtifactCell", at(0, 0, 1000, 300), [image("Images/ui/panel_top", border=(24, 24, 24, 24),
                                                              raycast=False)], [
        label("Name", -250, 110, 440, 50, "", 34, GOLD, "MiddleLeft"),
        label("Level", -250, 62, 440, 40, "", 24, GRAY, "MiddleLeft"),
        label("Desc", -250, 14, 440, 44, "", 26, PAPER, "MiddleLeft"),
        *[label(f"Gold{k}", -250, -36 - (k - 1) * 42, 440, 38, "", 24, JADE, "MiddleLeft") for k in (1, 2, 3)],
        label("ChipCount", 250, 100, 300, 44, "", 26, PAPER),
        button("UpgradeBtn", 250, 35, 220, 70, "升级", "Images/ui/btn_green", 30),
        label("GoldCount", 250, -40, 300, 40, "", 24, GRAY),
        button("ResetGoldBtn", 250, -100, 220, 70, "洗练词条", "Images/ui/btn_gold", 30),
    ])


def spirit_talent():
    return full_popup("UISpiritTalent", "灵根", [
        label("RemainPoint", -300, 430, 380, 56, "", 30, JADE, "MiddleLeft"),
        label("UsePoint", -300, 370, 380, 56, "", 30, PAPER, "MiddleLeft"),
        label("CostCoin", 110, 430, 340, 56, "", 28, GOLD, "MiddleRight"),
        button("UpgradeBtn", 390, 430, 180, 64, "购买灵根点", "Images/ui/btn_green", 26),
        button("ResetBtn", 390, 360, 180, 64, "遗忘", "Images/ui/btn_red", 28),
        scroll_list("SpiritTalentList", 0, -250, 1000, 1150, 1000, 130, 1, 12),
    ])


def spirit_talent_cell():
    return node("SpiritTalentCell", at(0, 0, 1000, 130), [image("Images/ui/panel_top", border=(24, 24, 24, 24),
                                                                  raycast=False)], [
        label("Name", -330, 25, 300, 50, "", 32, GOLD, "MiddleLeft"),
        label("Level", -60, 25, 160, 50, "", 28, PAPER, "MiddleLeft"),
        label("Desc", -140, -30, 680, 44, "", 24, PAPER, "MiddleLeft"),
        button("StudyBtn", 390, 0, 180, 76, "研习", "Images/ui/btn_green", 30),
    ])


def frame_button(name, r, sprite, children, active=True):
    """A button whose face is a quality frame (no pressed face of its own)."""
    return node(name, r, [image(sprite), {"type": "UIScaleButton", "transition": "None"}], children, active=active)


def role_talent():
    slots = []
    for p in range(1, 7):
        col, row = (p - 1) % 2, (p - 1) // 2
        slots.append(frame_button(f"RoleTalent{p}", at(-250 + col * 500, 0 - row * 150, 460, 130),
                                  "Images/xiangsu/teshu/ui/talent_frame_quality_1",
                                  [label("Text", 0, 0, 400, 80, "", 34, PAPER)], active=False))
    detail = node("RoleTalentDetialPanel", full(), None, [
        node("RoleTalentDetialPanelMaskBtn", full(-240), [image(None, color="#00000099"),
                                                          {"type": "UIScaleButton", "transition": "None",
                                                           "scaleable": False}]),
        node("RoleTalentDetialContent", at(0, -60, 860, 520), [image("Images/ui/panel_dark", border=(24, 24, 24, 24),
                                                                     raycast=False)], [
            node("Quality", at(-280, 110, 180, 180), [image("Images/xiangsu/teshu/ui/talent_frame_quality_1",
                                                            raycast=False)]),
            label("Name", 90, 160, 480, 60, "", 38, GOLD, "MiddleLeft"),
            label("Desc", 90, 60, 480, 110, "", 30, PAPER, "UpperLeft"),
            label("LockTips", 0, -90, 760, 50, "锁定的气运在洗练时保留", 26, GRAY),
            button("LockBtn", 0, -180, 260, 84, "锁定", "Images/ui/btn_gold", 32),
        ]),
    ], active=False)
    return full_popup("UIRoleTalent", "气运", [
        label("FirstTips", 0, 330, 900, 60, "尚未推演气运", 32, PAPER, active=False),
        label("SecondTips", 0, 330, 900, 60, "点击气运查看详情；洗练与锁定在角色界面", 30, PAPER, active=False),
        label("RefreshCost", 0, 260, 600, 50, "", 26, GRAY),
        button("RefreshBtn", 0, 170, 320, 90, "推演气运", "Images/ui/btn_gold", 34, active=False),
        button("OpenAllBtn", 0, 170, 320, 90, "气运一览", "Images/ui/btn_blue", 34, active=False),
        *shifted(0, -20, slots),
        detail,
    ])


def role_talent_cell():
    return frame_button("RoleTalentCell", at(0, 0, 320, 110), "Images/xiangsu/teshu/ui/talent_frame_quality_1",
                        [label("Text", 0, 0, 280, 70, "", 30, PAPER)])


def role_talent_list():
    return full_popup("UIRoleTalentList", "气运一览", [scroll_list("RoleTalentList", 0, -100, 1020, 1360, 320, 110, 3, 20)])


def role_talent_card():
    return view("UIRoleTalentDetial", [
        mask_button(),
        backdrop("Panel", 0, 0, 760, 420),
        node("Quality", at(-230, 60, 180, 180), [image("Images/xiangsu/teshu/ui/talent_frame_quality_1", raycast=False)]),
        label("Name", 50, 110, 330, 60, "", 38, GOLD, "MiddleLeft"),
        label("Desc", 100, 10, 420, 110, "", 30, PAPER, "UpperLeft"),
        close_button(760, 420),
        label("Tips", 0, -150, 600, 50, "点击空白处关闭", 24, GRAY),
    ])


def templates():
    return {"UISkill": skill(), "WrapGroup/SkillCell": skill_cell(), "UITalent": talent(),
            "UISwordStar": sword_star(),
            "UISwordAdvance": ladder("UISwordAdvance", "化圣", "SwordAdvanceList"),
            "WrapGroup/SwordAdvanceCell": ladder_cell("SwordAdvanceCell"),
            "UIRoleStar": ladder("UIRoleStar", "神元之力", "RoleStarList"),
            "WrapGroup/RoleStarCell": ladder_cell("RoleStarCell"),
            "UIRoleForm": full_popup("UIRoleForm", "形态", [scroll_list("RoleFormList", 0, -100, 1020, 1360, 1000, 230,
                                                                       1, 12)]),
            "WrapGroup/RoleFormCell": role_form_cell(),
            "UIArtifact": full_popup("UIArtifact", "神器", [scroll_list("ArtifactList", 0, -100, 1020, 1360, 1000, 300,
                                                                       1, 12)]),
            "WrapGroup/ArtifactCell": artifact_cell(),
            "UISpiritTalent": spirit_talent(), "WrapGroup/SpiritTalentCell": spirit_talent_cell(),
            "UIRoleTalent": role_talent(), "WrapGroup/RoleTalentCell": role_talent_cell(),
            "UIRoleTalentList": role_talent_list(), "UIRoleTalentDetial": role_talent_card()}
