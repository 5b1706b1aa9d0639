"""Templates of the reward screens: the 30-day sign-in, the online-time rewards, the daily
welfare, the forum-page reward, the energy buff and the daily tasks, with their list cells.
make_prefabs.py writes them; `popup` is its centred pop-up builder.
"""
from ui import scroll_grid, GOLD, GRAY, INK, JADE, PAPER, at, backdrop, button, image, label, node, rect

# The character screen's buttons that open the reward screens not in its own list:
# (button, caption, view).
OPEN_BUTTONS = [("OpenOnlineRewardBtn", "在线", "UIOnlineReward"), ("OpenDailyRewardBtn", "每日", "UIDailyReward"),
                ("OpenEnergyBtn", "精力", "UIEnergy")]


def scroll_list(name, x, y, w, h, cell_w, cell_h, columns, spacing=(8, 10)):
    """"<name>List/<name>ListView/<name>ListContent": a framed, clipped, vertically scrolling
    grid whose content the screen fills with cells."""
    return scroll_grid(f"{name}List", at(x, y, w, h),
                       [image("Images/ui/panel", color="#00000055", border=(24, 24, 24, 24), raycast=False)],
                       f"{name}ListView", at(0, 0, w - 20, h - 20), f"{name}ListContent", (w - 20, 100),
                       (cell_w, cell_h), spacing, columns)


def cell_frame():
    return [image("Images/ui/panel_top", border=(24, 24, 24, 24), raycast=False)]


# ---------------------------------------------------------------- sign-in

def sign(popup):
    return popup("UISign", 960, 1500, "每日签到", [
        # The status line is dark text, on a light strip.
        node("TipsBg", at(0, 600, 420, 64), [image(None, color="#F3EEDC", raycast=False)]),
        label("Tips", 0, 600, 400, 60, "", 34, "#000000"),
        label("Rule", 0, 535, 860, 50, "每日可签到一次，累计签到30天后从第1天重新开始", 26, GRAY),
        scroll_list("Sign", 0, -40, 900, 1080, 168, 160, 5),
        button("SignBtn", 0, -650, 360, 110, "签到", "Images/ui/btn_gold", 40),
    ])


def sign_cell():
    return node("SignCell", at(0, 0, 168, 160), cell_frame(), [
        label("Day", 0, 50, 150, 44, "", 28, GOLD),
        label("RewardName", 0, -22, 156, 90, "", 24, PAPER),
        # The mark of a day already signed: the cell dimmed, a stamp across it.
        node("Mask", at(0, 0, 168, 160), [image(None, color="#000000D0", raycast=False)], [
            label("Stamp", 0, -10, 140, 60, "已签到", 34, JADE),
        ], active=False),
    ])


# ---------------------------------------------------------------- online-time rewards

def online_reward(popup):
    # Eight rows: the panel holds the list with a margin below its last row.
    return popup("UIOnlineReward", 960, 1360, "在线奖励", [
        label("OnlineTime", 0, 500, 860, 60, "", 34, JADE),
        label("Rule", 0, 440, 860, 50, "今日在线时间达到要求即可领取，每日零点重置", 26, GRAY),
        scroll_list("OnlineReward", 0, -130, 900, 1060, 860, 120, 1),
    ])


def online_reward_cell():
    return node("OnlineRewardCell", at(0, 0, 860, 120), cell_frame(), [
        label("Time", -300, 0, 220, 80, "", 32, GOLD),
        label("Reward", 20, 0, 380, 80, "", 30, PAPER),
        button("GetRewardBtn", 320, 0, 190, 80, "未完成", "Images/ui/btn_green", 30),
    ])


# ---------------------------------------------------------------- daily welfare and forum page

def daily_reward(popup):
    return popup("UIDailyReward", 900, 760, "每日福利", [
        label("Desc", 0, 200, 780, 60, "每日观看一次广告后即可领取福利：", 32, PAPER),
        label("Base", 0, 120, 780, 60, "1、钻石x300", 32, JADE),
        label("ExtraCount", 0, 40, 780, 60, "", 32, JADE),
        label("Tips", 0, -60, 780, 50, "福利每日零点重置", 26, GRAY),
        button("GetFirstRewardBtn", 0, -210, 340, 110, "领取", "Images/ui/btn_gold", 40),
    ])


def tap_reward(popup):
    return popup("UITapReward", 900, 700, "好评奖励", [
        label("Desc", 0, 150, 780, 120, "前往游戏论坛页面逛一逛，回来即可领取一次性奖励", 32, PAPER),
        label("Reward", 0, 40, 780, 60, "钻石x3000", 36, GOLD),
        button("GetRewardBtn", 0, -180, 340, 110, "前往", "Images/ui/btn_gold", 40),
    ])


# ---------------------------------------------------------------- energy buff

def energy(popup):
    return popup("UIEnergy", 900, 760, "精力", [
        label("Desc", 0, 190, 780, 120, "观看一次广告获得24小时精力加持，每日一次，剩余时间可以累加", 32, PAPER),
        label("EndTimeLabel", -130, 50, 280, 60, "剩余时间：", 32, GRAY, "MiddleRight"),
        label("EndTime", 150, 50, 280, 60, "", 34, JADE, "MiddleLeft"),
        button("GetRewardBtn", 0, -200, 380, 110, "观看广告", "Images/ui/btn_gold", 38),
    ])


# ---------------------------------------------------------------- tasks

def task(popup):
    return popup("UITask", 960, 1500, "每日任务", [
        label("Rule", 0, 600, 860, 50, "每日任务在零点重置", 26, GRAY),
        scroll_list("Task", 0, -70, 900, 1260, 860, 150, 1),
    ])


def task_cell():
    return node("TaskCell", at(0, 0, 860, 150), cell_frame(), [
        label("Name", -250, 40, 320, 50, "", 32, GOLD, "MiddleLeft"),
        label("Tips", -250, -5, 320, 40, "", 24, GRAY, "MiddleLeft"),
        label("Progress", -250, -45, 320, 40, "", 24, PAPER, "MiddleLeft"),
        label("Reward", 110, 0, 300, 80, "", 28, PAPER),
        button("GetRewardBtn", 340, 0, 160, 80, "未完成", "Images/ui/btn_green", 30),
    ])


def templates(popup):
    """Template path -> tree of every template here."""
    return {
        "UISign": sign(popup), "WrapGroup/SignCell": sign_cell(),
        "UIOnlineReward": online_reward(popup), "WrapGroup/OnlineRewardCell": online_reward_cell(),
        "UIDailyReward": daily_reward(popup), "UITapReward": tap_reward(popup), "UIEnergy": energy(popup),
        "UITask": task(popup), "WrapGroup/TaskCell": task_cell(),
    }
