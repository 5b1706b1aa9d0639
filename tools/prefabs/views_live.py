"""Templates of a served game's views: the account login "UILogin" (opened from the settings'
账号 button), the cloud save's choice "UILoginTips", the mail "UIMail" and the achievements
"UIAchievement" (from the lobby's top bar) with their rows, and a mail read whole
"UIMailDetail" (a mail row pressed). make_prefabs.py writes them;
`popup` is its centred pop-up builder.

The widget paths are those src/screens/live looks up.
"""
from ui import GOLD, GRAY, INK, JADE, PAPER, at, backdrop, button, full, image, label, node, scroll_grid


def input_field(name, y, placeholder, password=False):
    return node(name, at(60, y, 560, 90), [
        image("Images/ui/panel", border=(24, 24, 24, 24)),
        {"type": "InputField", "placeholder": placeholder, "characterLimit": 32,
         "contentType": "Password" if password else "Standard", "color": INK, "fontSize": 34},
    ])


def login(popup):
    return popup("UILogin", 900, 1000, "账号登录", [
        label("Status", 0, 330, 800, 60, "", 30, JADE),
        label("AccountLabel", -330, 220, 160, 90, "账号", 36, PAPER),
        input_field("AccountInput", 220, "请输入账号（3到20个字符）"),
        label("PasswordLabel", -330, 100, 160, 90, "密码", 36, PAPER),
        input_field("PasswordInput", 100, "请输入密码（至少6位）", True),
        button("ShowPasswdBtn", 230, -5, 240, 80, "显示密码", "Images/ui/btn_gray", 30),
        button("LoginBtn", -200, -130, 340, 110, "登录", "Images/ui/btn_gold"),
        button("RegisterBtn", 200, -130, 340, 110, "注册新账号", "Images/ui/btn_green"),
        button("UnbindBtn", -200, -260, 340, 100, "解除绑定", "Images/ui/btn_gray", 32, active=False),
        button("ExitBtn", 200, -260, 340, 100, "退出游戏", "Images/ui/btn_red", 32),
        label("Tips", 0, -390, 800, 110,
              "登录或注册后，进度每天及退出游戏时自动上传云端；在另一台设备登录同一账号即可取回。", 28, GRAY),
    ])


def login_tips(popup):
    def facts(name, x):
        # A panel that only draws, and the label over it.
        return [backdrop(name + "Panel", x, 60, 400, 300, "Images/ui/panel_top"),
                label(name, x, 60, 370, 280, "", 30, PAPER)]
    return popup("UILoginTips", 900, 960, "发现云端存档", [
        label("Desc", 0, 300, 800, 120, "", 30, PAPER),
        *facts("CloudInfo", -215),
        *facts("LocalInfo", 215),
        button("UseCloudBtn", -215, -200, 380, 110, "使用云端存档", "Images/ui/btn_gold", 34),
        button("KeepLocalBtn", 215, -200, 380, 110, "保留本机存档", "Images/ui/btn_green", 34),
        label("Tips", 0, -330, 800, 90, "关闭则暂不处理，本次不再上传；下次启动时再询问。", 26, GRAY),
    ])


# ---------------------------------------------------------------- mail and achievements

def scroll_list(name, x, y, w, h, cell_w, cell_h):
    """"<name>List/<name>ListView/<name>ListContent": a framed, clipped, vertically scrolling
    column the screen fills with cells."""
    return scroll_grid(f"{name}List", at(x, y, w, h),
                       [image("Images/ui/panel", color="#00000055", border=(24, 24, 24, 24), raycast=False)],
                       f"{name}ListView", at(0, 0, w - 20, h - 20), f"{name}ListContent", (w - 20, 100),
                       (cell_w, cell_h), (8, 10), 1)


def cell_frame():
    return [image("Images/ui/panel_top", border=(24, 24, 24, 24), raycast=False)]


def plain(lbl):
    """A label of the operator's words, shown as written: no rich-text tags."""
    lbl["components"][0]["richText"] = False
    return lbl


def mail(popup):
    return popup("UIMail", 960, 1600, "邮件", [
        label("Rule", 0, 640, 860, 50, "点开邮件可读全文；过期自动消失，奖励领取后存入背包", 26, GRAY),
        scroll_list("Mail", 0, -60, 900, 1340, 860, 260),
        # Says the list is loading, unreachable or empty; over the list's middle.
        label("Tips", 0, -60, 700, 60, "", 32, GRAY),
    ])


def mail_cell():
    # Pressing the row anywhere but its 领取 button opens the mail whole: the row is a button,
    # its frame the target the labels let presses through to.
    return node("MailCell", at(0, 0, 860, 260), [
        image("Images/ui/panel_top", border=(24, 24, 24, 24)),
        {"type": "UIScaleButton", "transition": "None", "scaleable": False},
    ], [
        plain(label("Title", -170, 95, 480, 50, "", 34, GOLD, "MiddleLeft")),
        label("Time", 250, 95, 320, 44, "", 22, GRAY, "MiddleRight"),
        label("Expires", 250, 55, 320, 36, "", 22, GRAY, "MiddleRight"),
        # as many lines of the mail as fit, clear of the expiry above and of 领取 beside it
        plain(label("Text", -110, 2, 600, 124, "", 26, PAPER, "UpperLeft")),
        label("Reward", -95, -90, 630, 50, "", 26, JADE, "MiddleLeft"),
        button("GetRewardBtn", 330, -60, 160, 80, "领取", "Images/ui/btn_green", 30),
    ])


def mail_detail(popup):
    """One mail read whole, over the mail list: its title, when it came and when it goes, all
    of its text (the longest the server sends fits), its reward and 领取."""
    return popup("UIMailDetail", 960, 1600, "邮件", [
        plain(label("Subject", 0, 640, 860, 56, "", 36, GOLD)),
        label("Time", 0, 585, 860, 40, "", 24, GRAY),
        plain(label("Text", 0, 30, 860, 1040, "", 28, PAPER, "UpperLeft")),
        label("Reward", 0, -560, 860, 50, "", 30, JADE),
        button("GetRewardBtn", 0, -670, 260, 100, "领取", "Images/ui/btn_green", 34),
    ])


def achievement(popup):
    return popup("UIAchievement", 960, 1600, "成就", [
        label("Summary", 0, 640, 860, 50, "", 30, JADE),
        scroll_list("Achievement", 0, -60, 900, 1340, 860, 150),
    ])


def achievement_cell():
    return node("AchievementCell", at(0, 0, 860, 150), cell_frame(), [
        label("Name", -250, 48, 320, 44, "", 32, GOLD, "MiddleLeft"),
        label("Desc", -250, 5, 320, 36, "", 24, GRAY, "MiddleLeft"),
        node("Bar", at(-250, -42, 320, 30), [image("Images/ui/bar_bg", border=(12, 12, 12, 12), raycast=False)], [
            node("Fill", full(), [image("Images/ui/bar_exp", fill=0.0, raycast=False)])]),
        label("Progress", -250, -42, 320, 30, "", 22, PAPER),
        label("Reward", 110, 0, 300, 80, "", 28, PAPER),
        button("GetRewardBtn", 340, 0, 160, 80, "未达成", "Images/ui/btn_green", 30),
    ])


def templates(popup):
    """Template path -> tree of every template here."""
    return {"UILogin": login(popup), "UILoginTips": login_tips(popup),
            "UIMail": mail(popup), "WrapGroup/MailCell": mail_cell(), "UIMailDetail": mail_detail(popup),
            "UIAchievement": achievement(popup), "WrapGroup/AchievementCell": achievement_cell()}
