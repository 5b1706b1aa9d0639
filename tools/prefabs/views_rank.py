"""Templates of the ranking screen "UIRank" (three tabs over the same leaderboard) and its three
row templates. Opened from the character screen's 排行 button.

The widget paths are those src/screens/rank looks up.
"""
from ui import GOLD, GRAY, JADE, PAPER, at, button, image, label, node
from views_growth import full_popup, scroll_list

# The character screen's button that opens the screen: (button, caption, view).
OPEN_BUTTONS = [("OpenRankBtn", "排行", "UIRank")]

TABS = [("OpenBattlePointRankBtn", "战力榜", "BattlePointRank"), ("OpenLevelRankBtn", "境界榜", "LevelRank"),
        ("OpenMapLevelRankBtn", "地图榜", "MapLevelRank")]

# Columns of a row and of the header over the lists: (widget, x, width, header).
# The realm column is wide enough for the longest realm names ("筑基后期三层").
COLUMNS = [("Rank", -445, 90, "排名"), ("Id", -330, 130, "ID"), ("Level", -130, 250, "境界"),
           ("BattlePoint", 95, 190, "战力"), ("MapLevel", 345, 290, "地图")]

PANEL_Y = -148.77  # the shown panel's place; the screen moves the other two out of sight
LIST_H = 960
ROW_W, ROW_H = 1000, 96


def rank_panel(prefix):
    return node(prefix + "Panel", at(0, PANEL_Y, ROW_W, LIST_H), None, [
        scroll_list(prefix + "List", 0, 0, ROW_W, LIST_H, ROW_W, ROW_H, 1, 8),
    ])


def rank():
    tabs = [button(name, -340 + i * 340, 520, 320, 84, caption, "Images/ui/tab", 36) for i, (name, caption, _p) in
            enumerate(TABS)]
    header = [label(w + "Head", x, 370, width, 50, head, 28, GRAY) for w, x, width, head in COLUMNS]
    return full_popup("UIRank", "排行榜", tabs + [
        label("SeverIndex", -330, 440, 320, 56, "所属大区：0区", 30, PAPER),
        label("GroupCount", 0, 440, 320, 56, "大区人数：0人", 30, PAPER),
        label("MyId", 330, 440, 320, 56, "我的ID：0", 30, PAPER),
        *header,
        *[rank_panel(prefix) for _n, _c, prefix in TABS],
        label("MyRank", 0, -700, 600, 64, "我的排名：未上榜", 36, GOLD),
    ])


def rank_cell(name, highlight):
    """One row; the column its tab sorts by is drawn in jade."""
    kids = [label(w, x, 0, width, ROW_H - 10, "", 30, JADE if w == highlight else PAPER) for w, x, width, _h in COLUMNS]
    return node(name, at(0, 0, ROW_W, ROW_H), [image("Images/ui/panel_top", border=(24, 24, 24, 24), raycast=False)], kids)


def templates():
    return {
        "UIRank": rank(),
        "WrapGroup/BattlePointRankCell": rank_cell("BattlePointRankCell", "BattlePoint"),
        "WrapGroup/LevelRankCell": rank_cell("LevelRankCell", "Level"),
        "WrapGroup/MapLevelRankCell": rank_cell("MapLevelRankCell", "MapLevel"),
    }
