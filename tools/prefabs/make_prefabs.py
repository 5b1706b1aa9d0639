#!/usr/bin/env python3
"""Writes the view templates of the start, lobby and character screens, the offline report,
the GM panel and the small views under assets/Prefabs/UI/. Run from anywhere:

    python3 tools/prefabs/make_prefabs.py [--out DIR]

The widget paths are those the view classes in src/screens look up.
Canvas: 1080 x 1920, origin at the centre, y up. The lobby splits it into the top bar
(960..860), the battle area (860..560), the main view area (560..-790) and the tab bar.
"""
import os
import sys

import views_equip
import views_growth
import views_live
import views_rank
import views_rewards
import views_settings
from ui import (popup, close_button, title_width, GOLD, GRAY, INK, JADE, PAPER, at, backdrop, button, dialog, full, image, label, mask_button, node, panel,
                rect, red_dot, shifted, view)
from views_activities import battle_strip, templates as activity_templates
import views_shop

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
import outputs  # noqa: E402  (tools/outputs.py: the generators' way of writing)

# Where the templates go, under the repository or --out.
UI_REL = os.path.join("assets", "Prefabs", "UI")

# The main views fill the area between the battle and the tab bar.
MAIN_TOP, MAIN_BOTTOM = 560, -790
MAIN_H = MAIN_TOP - MAIN_BOTTOM
MAIN_Y = (MAIN_TOP + MAIN_BOTTOM) / 2


def write(root, path, tree):
    outputs.write_json(os.path.join(root, UI_REL, path + ".json"), tree)


# ---------------------------------------------------------------- start and version

def start():
    return view("UIStart", [
        node("Bg", full(), [image("Images/ui/bg_start", raycast=False)]),
        node("Logo", at(0, 520, 900, 240), [image("Images/ui/logo", raycast=False, preserve=True)]),
        label("Subtitle", 0, 360, 900, 60, "一念修仙 · 万古长青", 40, JADE),
        button("StartGameBtn", 0, -420, 460, 140, "开始修仙", "Images/ui/btn_gold", 52),
        label("Tips", 0, -820, 1000, 50, "抵制不良游戏，拒绝盗版游戏。注意自我保护，谨防受骗上当。", 26, GRAY),
    ])


def connect():
    # The start view's background while the version check waits for the server.
    return view("UIConnect", [
        node("Bg", full(), [image("Images/ui/bg_start", raycast=False)]),
        node("Logo", at(0, 520, 900, 240), [image("Images/ui/logo", raycast=False, preserve=True)]),
        label("Tips", 0, -420, 600, 80, "连接中…", 44, PAPER),
    ])


def version():
    return popup("UIVersion", 820, 520, "版本更新", [
        label("Desc", 0, 20, 700, 200, "发现新版本，请前往商店更新后再进入游戏。", 36, PAPER),
        button("ExitBtn", 0, -170, 320, 110, "退出游戏", "Images/ui/btn_red"),
    ], closable=False)


def battle_end():
    return popup("UIBattleEnd", 800, 600, "战斗结束", [
        label("Desc", 0, 40, 680, 200, "本场战斗已结束。", 36, PAPER),
        button("ExitBtn", 0, -180, 300, 110, "确定", "Images/ui/btn_green"),
    ], closable=False)


# ---------------------------------------------------------------- lobby and notices

# The battle area under the top bar: a bar along its top with the fight's label and the five
# strip buttons, and under it the field, where the battle frames the fight (FieldArea), so
# that neither covers the hero or the monsters.
STRIP_H = 300
STRIP_BAR_H = 56


def lobby():
    tabs = []
    names = [("OpenPlayerBtn", "角色"), ("OpenMountainBtn", "历练"), ("OpenTravelBtn", "云游"), ("OpenWarBtn", "争斗")]
    for i, (n, cap) in enumerate(names):
        # A locked tab says under its caption what opens it.
        tabs.append(button(n, -405 + i * 270, 0, 260, 150, cap, "Images/ui/tab", 44, children=[
            label("LockTips", 0, -48, 240, 40, "", 24, GRAY, active=False), red_dot()]))
    top = node("TopPanel", rect((0, 1), (1, 1), (0.5, 1), (0, 0), (0, 100)),
               [image("Images/ui/panel_top", border=(24, 24, 24, 24), raycast=False)], [
        label("GameName", -465, 0, 130, 80, "青云", 48, GOLD),
        label("MapName", -265, 0, 260, 80, "", 34, PAPER),
        # Mail and achievements: the live game's two buttons, before the group's and the GM's.
        button("OpenMailBtn", -65, 0, 110, 76, "邮件", "Images/ui/btn_jade", 30, children=[red_dot()]),
        button("OpenAchievementBtn", 70, 0, 130, 76, "成就", "Images/ui/btn_jade", 30, children=[red_dot()]),
        button("OpenQQBtn", 225, 0, 160, 76, "玩家群", "Images/ui/btn_blue", 30, active=False),
        button("OpenGmBtn", 360, 0, 100, 76, "GM", "Images/ui/btn_red", 30, active=False),
        button("OpenSettingBtn", 470, 0, 110, 76, "设置", "Images/ui/btn_gray", 30),
    ])
    # The battle area is open: the battle world shows through it (make_battle_prefabs.py).
    bar_y = STRIP_H / 2 - STRIP_BAR_H / 2
    damage = node("DamagePanel", rect((0, 1), (1, 1), (0.5, 1), (0, -100), (0, STRIP_H)), None, [
        node("FieldArea", rect((0, 0), (1, 1), (0.5, 0), (0, 0), (0, -STRIP_BAR_H))),
        node("StripBar", rect((0, 1), (1, 1), (0.5, 1), (0, 0), (0, STRIP_BAR_H)),
             [image("Images/ui/panel_dark", color="#000000AA", border=(24, 24, 24, 24), raycast=False)]),
        label("BattleInfo", -330, bar_y, 380, STRIP_BAR_H - 6, "", 28, GOLD, "MiddleLeft"),
        *battle_strip(bar_y, STRIP_BAR_H - 8),
    ])
    bottom = node("BottomPanel", rect((0, 0), (1, 0), (0.5, 0), (0, 0), (0, 170)),
                  [image("Images/ui/panel_top", border=(24, 24, 24, 24), raycast=False)], tabs)
    bg = node("Bg", rect((0, 0), (1, 1), (0.5, 0), (0, 0), (0, -400)), [image("Images/ui/bg_main", raycast=False)])
    return view("UILobby", [bg, damage, top, bottom])


# Floating notices start 570 above the notice panel's centre and go at 780 (UINoticeView);
# special ones (battle point) stand at 480. The panel sits low so that all of them stay in the
# lower part of the screen, canvas -675 to -294: clear of the battle strip at the top, of every
# dialog's title (none lower than 155), of the section titles (the character screen's 气运 at
# -261, the settings' 存档 at -85) and of the character screen's practice button and "?" note,
# which open just under its attributes.
NOTICE_PANEL_Y = -1110
NOTICE_PANEL_W = 1000


def notice_view():
    # Wide enough that a notice stays on its one line (a gain line is cut to fit it, see
    # NoticeManager::kGainLineEms); the notices' backing is see-through.
    return view("UINotice", [node("NoticePanel", at(0, NOTICE_PANEL_Y, NOTICE_PANEL_W, 200))])


def notice_cell():
    return node("NoticeCell", at(0, 0, 900, 72), [image("Images/ui/panel_dark", color="#00000080",
                                                        border=(24, 24, 24, 24), raycast=False)],
                [label("Text", 0, 0, 860, 64, "", 34, PAPER, r=full(6))])


def special_tips():
    return node("SpecialTips", at(0, 0, 900, 90), None, [label("Text", 0, 0, 900, 90, "", 46, PAPER, r=full())])


# ---------------------------------------------------------------- character screen

def player():
    top = MAIN_TOP
    kids = []
    # Currencies.
    kids.append(backdrop("CurrencyBar", 0, top - 46, 1060, 84, "Images/ui/panel_top"))
    kids += shifted(0, top - 46, [
        node("CoinIcon", at(-470, 0, 64, 64), [image("Images/item/6001", raycast=False)]),
        label("PlayerCoin", -240, 0, 400, 70, "", 32, GOLD, "MiddleLeft"),
        node("DiamondIcon", at(60, 0, 64, 64), [image("Images/item/6000", raycast=False)]),
        label("PlayerDiamond", 290, 0, 400, 70, "", 32, JADE, "MiddleLeft"),
    ])
    # Realm and experience.
    kids.append(backdrop("RealmPanel", 0, top - 156, 1060, 124))
    kids += shifted(0, top - 156, [
        label("NowLevel", -300, 25, 420, 70, "", 44, GOLD, "MiddleLeft"),
        node("ExpBar", at(0, -32, 1000, 28), [image("Images/ui/bar_bg", border=(14, 14, 14, 14), raycast=False)], [
            node("Fill", full(), [image("Images/ui/bar_exp", fill=0.0, raycast=False)])]),
        label("NowExp", 130, 25, 440, 50, "", 30, PAPER, "MiddleCenter"),
        button("OpenDetialPropertyBtn", 440, 25, 150, 60, "属性", "Images/ui/btn_jade", 28),
    ])
    # Practice ladder.
    rows = []
    for k in range(1, 6):
        y = 125 - (k - 1) * 64
        rows += [
            label(f"PracticeLevelValue{k}", -330, y, 360, 58, "", 30, PAPER, "MiddleLeft"),
            label(f"PracticeLevelUpgradeCost{k}", 50, y, 360, 58, "", 30, GOLD, "MiddleLeft", active=False),
            button(f"PracticeLevelUpgradeBtn{k}", 400, y, 190, 56, "修行", "Images/ui/btn_green", 30, active=False,
                   children=[red_dot()]),
            label(f"PracticeSuccessTips{k}", 400, y, 190, 58, "已修成", 30, JADE, active=False),
        ]
    kids.append(backdrop("PracticePanel", 0, top - 448, 1060, 450))
    kids += shifted(0, top - 448, [
        label("NowGroup", -300, 183, 420, 56, "", 38, GOLD, "MiddleLeft"),
        label("PracticeTotalExp", 250, 183, 480, 56, "", 32, JADE, "MiddleRight"),
        *rows,
        # The next goal on the left; the hand practice, while it is there, on the right.
        label("GoalText", -150, -190, 720, 56, "", 28, GOLD, "MiddleLeft"),
        button("PracticeLevelUpgradeAutoBtn", 360, -190, 280, 60, "打坐修炼", "Images/ui/btn_gold", 32, active=False),
    ])
    # Headline attributes.
    # Four columns left of the "?" button: a name, a gap, room for a four-digit value.
    names = ["根骨", "气感", "机缘", "魅力"]
    props = []
    for i, n in enumerate(names):
        left = -515 + i * 240
        props += [label(f"MainPropertyName{i + 1}", left + 50, 0, 100, 60, n, 30, GRAY, "MiddleRight"),
                  label(f"MainProperty{i + 1}", left + 116 + 55, 0, 110, 60, "0", 32, PAPER, "MiddleLeft")]
    kids.append(backdrop("MainPropertyPanel", 0, top - 716, 1060, 76, "Images/ui/panel_top"))
    kids += shifted(0, top - 716, props)
    # Fortunes.
    slots = []
    for p in range(1, 7):
        col, row = (p - 1) % 2, (p - 1) // 2
        x, y = -262 + col * 524, 50 - row * 80
        slots.append(node(f"RoleTalent{p}", at(x, y, 510, 74), [image("Images/ui/panel_top", border=(24, 24, 24, 24),
                                                                       raycast=False)]))
        slots += [
            node(f"RoleTalentBg{p}", at(x - 160, y, 170, 62), [image(None, color="#55FF2A", raycast=False)],
                 active=False),
            label(f"RoleTalentName{p}", x - 160, y, 170, 70, "", 28, INK),
            label(f"RoleTalentDesc{p}", x + 55, y, 250, 70, "", 24, PAPER, "MiddleLeft"),
            button(f"LockBtn{p}", x + 215, y, 70, 60, "锁", "Images/ui/btn_gray", 28),
        ]
    kids.append(backdrop("RoleTalentPanel", 0, top - 918, 1060, 320))
    kids += shifted(0, top - 918, [
        label("RoleTalentTitle", -380, 122, 260, 50, "气运", 34, GOLD, "MiddleLeft"),
        label("RefreshRoleTalentCost", 60, 122, 420, 50, "", 28, PAPER, "MiddleRight"),
        button("RefreshRoleTalentBtn", 410, 122, 180, 52, "洗练", "Images/ui/btn_gold", 28),
        *slots,
    ])
    # Feature screens.
    feats = [("OpenBagBtn", "背包"), ("OpenArtifactBtn", "神器"), ("OpenTaskBtn", "任务"), ("OpenSignBtn", "签到"),
             ("OpenShopBtn", "商店"), ("OpenLotteryBtn", "抽奖"), ("OpenAdvertiseBtn", "福利"), ("OpenActiveCodeBtn", "兑换"),
             ("OpenMedicineBtn", "丹炉"), ("OpenRolePropertyBtn", "修炼"), ("OpenHistoryRecordBtn", "记录"),
             ("OpenTapRewardBtn", "好评"), ("OpenEquipBtn", "装备")] + \
        [(b, cap) for b, cap, _view in views_growth.OPEN_BUTTONS + views_rank.OPEN_BUTTONS + views_rewards.OPEN_BUTTONS]
    # Eight a row, three rows between the fortunes and the tab bar.
    fb = [button(n, -462 + (i % 8) * 132, -(i // 8) * 82, 124, 72, cap, "Images/ui/btn_blue", 30,
                 active=(n != "OpenTapRewardBtn"), children=[red_dot()]) for i, (n, cap) in enumerate(feats)]
    kids += shifted(0, top - 1125, fb)
    kids.append(button("OpenPropertyDescPanelBtn", 485, top - 716, 70, 60, "?", "Images/ui/btn_gray", 30))
    # The "?" button's note, just under the attributes it explains (over the fortunes' title);
    # a tap on it, or on "?" again, puts it away.
    kids.append(node("PropertyDescPanel", at(0, top - 716 - 84, 1060, 96), None, [
        button("PropertyDescBtn", 0, 0, 1040, 92, "根骨、气感、机缘、魅力：修炼、历练、云游、争斗收益的加成（%）",
               "Images/ui/panel_dark", 30)], active=False))
    # The role-property list, shown over the character screen by its button.
    kids.append(node("RolePropertyPanel", at(0, MAIN_Y, 1080, MAIN_H), [image(None, color="#000000CC")], [
        panel("Frame", 0, 0, 1040, MAIN_H - 40, "Images/ui/panel_dark", [
            label("Title", 0, MAIN_H / 2 - 80, 600, 70, "属性修炼", 42, GOLD),
            button("CloseBtn", 430, MAIN_H / 2 - 80, 120, 70, "关闭", "Images/ui/btn_red", 30),
            node("RolePropertyList", at(0, -40, 1000, MAIN_H - 220), [image(None, color="#00000000"),
                                                                      {"type": "RectMask2D"},
                                                                      {"type": "ScrollRect", "vertical": True,
                                                                       "horizontal": False,
                                                                       "content": "RolePropertyListContent"}], [
                node("RolePropertyListContent", rect((0, 1), (0, 1), (0, 1), (0, 0), (1000, 100)),
                     [{"type": "GridLayout", "cellSize": [1000, 170], "spacing": [0, 12], "constraint": "FixedColumnCount",
                       "constraintCount": 1}]),
            ]),
        ]),
    ], active=False))
    return view("UIPlayer", kids)


def role_property_cell():
    return node("RolePropertyCell", at(0, 0, 1000, 170), [image("Images/ui/panel_top", border=(24, 24, 24, 24),
                                                                 raycast=False)], [
        label("Name", -320, 40, 320, 60, "", 34, GOLD, "MiddleLeft"),
        label("Value", -320, -30, 320, 60, "", 30, PAPER, "MiddleLeft"),
        node("UnlockPanel", full(), None, [
            label("Cost1", 60, 40, 300, 50, "", 26, PAPER),
            button("UpgradeBtn1", 60, -30, 260, 76, "升1级", "Images/ui/btn_green", 30),
            label("Cost2", 360, 40, 280, 50, "", 26, PAPER),
            button("UpgradeBtn2", 360, -30, 260, 76, "升10级", "Images/ui/btn_gold", 30),
        ]),
        node("LockPanel", full(), None, [label("LockTips", 200, 0, 560, 80, "", 30, GRAY)], active=False),
    ])


# The attribute table's names, by id (1..20), as the property texts of the game name them.
ATTRIBUTES = ["攻击", "防御", "气血", "攻击速度", "暴击率", "暴击伤害", "修为收益", "灵石收益", "最终伤害", "闪避率",
              "吸血率", "根骨", "气感", "机缘", "魅力", "出丹数量", "炼丹消耗", "丹药效果", "上品丹概率", "极品丹概率"]


def detail_property():
    """Every attribute of the table in the left column ("Property<id>"), the weapons' own
    values in the right one."""
    w, h, row = 1000, 1520, 64
    def line(name, x, y, caption):
        return node(name, at(x, y, 470, row - 4), None, [
            label("Label", -95, 0, 270, row - 8, caption, 30, GRAY, "MiddleLeft"),
            label(name, 135, 0, 190, row - 8, "", 30, PAPER, "MiddleRight")])
    top = h / 2 - 190
    kids = [label("AttributeTitle", -250, top + 65, 470, 56, "属性", 34, GOLD),
            label("WeaponTitle", 250, top + 65, 470, 56, "飞剑与法术", 34, GOLD)]
    kids += [line(f"Property{i + 1}", -250, top - i * row, cap) for i, cap in enumerate(ATTRIBUTES)]
    weapon_rows = [("AttackInterval", "攻击间隔"), ("AttackCount", "飞剑攻击次数"), ("SwordCount", "飞剑数量"),
                   ("SkillDoubleRate", "技能连击"), ("NormalAttackRate", "普攻加成"), ("FengAttackRate", "风系加成"),
                   ("HuoAttackRate", "火系加成"), ("BingAttackRate", "冰系加成"), ("LeiAttackRate", "雷系加成")]
    kids += [line(n, 250, top - i * row, cap) for i, (n, cap) in enumerate(weapon_rows)]
    return popup("UIDetialProperty", w, h, "属性详情", kids)


def history_record():
    rows = [("CreateTime", "创建时间"), ("KillMonster", "击杀妖兽"), ("AdvertiseCount", "观看广告"),
            ("LotteryCount", "抽奖次数"), ("EquipCount", "古宝等级"), ("ArtifactLevel", "神器等级"),
            ("SignCount", "签到天数"), ("TowerCount", "关卡进度")]
    kids = []
    for i, (n, cap) in enumerate(rows):
        y = 270 - i * 76
        kids.append(node(n, at(0, y, 740, 70), None, [
            label("Label", -200, 0, 300, 64, cap, 32, GRAY, "MiddleLeft"),
            label(n, 170, 0, 380, 64, "", 32, PAPER, "MiddleRight")]))
    return popup("UIHistoryRecord", 860, 820, "修仙记录", kids)


# ---------------------------------------------------------------- offline report and GM panel

def offline():
    # Its mask does not close it: only the confirm button does, once the income was seen.
    return dialog("UIOffline", [
        mask_button(),
        backdrop("Panel", 0, 0, 880, 720),
        *shifted(0, 0, [
            label("Title", 0, 300, title_width(880), 70, "离线收益", 46, GOLD),
            label("OfflineTimeLabel", -140, 190, 300, 60, "离线时长：", 34, GRAY, "MiddleRight"),
            label("OfflineTime", 160, 190, 300, 60, "", 34, PAPER, "MiddleLeft"),
            label("Value1", 0, 90, 780, 70, "", 32, PAPER),
            label("Value2", 0, 0, 780, 70, "", 32, PAPER),
            label("Value3", 0, -90, 780, 70, "", 32, PAPER),
            label("Tips", 0, -170, 780, 50, "离线收益最多累计12小时", 26, GRAY),
            button("ConfirmBtn", 0, -270, 320, 110, "领取", "Images/ui/btn_gold"),
        ]),
    ])


GM_LABELS = ["灵石+10万 钻石+1万", "材料与神器碎片", "跳到后期", "重置存档", "装备x10", "修为+100亿", "境界+1000",
             "模拟跨天", "功法与养成材料", "钻石+1万", "下一张地图", "灵石+100亿", "灵石+10万", "灵石+100万", "灵石+10万",
             "灵石+100万", "灵石+1000万", "灵石+1亿", "钻石+1000"]


def gm():
    kids = []
    for i, cap in enumerate(GM_LABELS):
        col, row = i % 3, i // 3
        kids.append(button(f"TestBtn{i + 1}", -300 + col * 300, 420 - row * 130, 280, 110, cap, "Images/ui/btn_red", 26))
    return dialog("UIGm", [mask_button(), backdrop("Panel", 0, 0, 980, 1180),
                         label("Title", 0, 530, title_width(980), 70, "GM 面板", 44, GOLD), close_button(980, 1180),
                         *shifted(0, -20, kids)])


def advert_video():
    return view("UIAdvertVideo", [
        node("Bg", full(), [image(None, color="#000000F0")]),
        node("Glow", at(0, 200, 600, 600), [image("Images/ui/glow", raycast=False)]),
        label("Title", 0, 420, 900, 80, "广告播放中", 48, GOLD),
        label("Desc", 0, 200, 900, 200, "感谢观看，看完即可领取奖励", 36, PAPER),
        label("CountDown", 0, -100, 600, 90, "", 60, JADE),
        button("CloseBtn", 380, 820, 200, 90, "关闭", "Images/ui/btn_gray", 30),
    ])


# ---------------------------------------------------------------- screens still to come

# Views of the view table whose screens are not built yet. Each gets a template that says so,
# closed by its mask (the main tabs fill the main area instead), so that every button that
# opens one shows the player why there is nothing there yet.
PENDING = [
]
PENDING_TEXT = "此处尚在修缮，即将开放。"


def pending(name, title, main_tab):
    # The template carries its view: the minimal view, whose mask closes it.
    carried = [{"type": "UIMinimalView"}]
    if not main_tab:
        return popup(name, 800, 520, title, [label("Desc", 0, -20, 680, 200, PENDING_TEXT, 36, GRAY)],
                     components=carried)
    return view(name, [
        backdrop("Panel", 0, MAIN_Y, 1060, MAIN_H - 20),
        label("Title", 0, MAIN_Y + 200, 800, 80, title, 48, GOLD),
        label("Desc", 0, MAIN_Y + 60, 800, 120, PENDING_TEXT, 36, GRAY),
    ], components=carried)


def main():
    root = outputs.out_root(__doc__)
    files = {
        "UIConnect": connect(), "UIStart": start(), "UIVersion": version(),
        "UIBattleEnd": battle_end(), "UILobby": lobby(), "UINotice": notice_view(),
        "NoticeCell": notice_cell(), "WrapGroup/SpecialTips": special_tips(),
        "UIPlayer": player(), "WrapGroup/RolePropertyCell": role_property_cell(),
        "UIDetialProperty": detail_property(), "UIHistoryRecord": history_record(),
        "UIOffline": offline(), "UIGm": gm(), "UIAdvertVideo": advert_video(),
    }
    files.update(views_growth.templates())
    files.update(views_equip.templates())
    files.update(views_rank.templates())
    files.update(views_shop.templates())
    for name, title, main_tab in PENDING:
        files[name] = pending(name, title, main_tab)
    files.update(activity_templates({n for n, _, _ in PENDING}))
    files.update(views_rewards.templates(popup))
    files.update(views_settings.templates(popup))
    files.update(views_live.templates(popup))
    for path, tree in files.items():
        write(root, path, tree)
    print(f"{len(files)} templates written")


if __name__ == "__main__":
    main()
