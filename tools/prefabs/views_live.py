"""Templates of a served game's views: the account login "UILogin" (opened from the settings'
账号 button) and the cloud save's choice "UILoginTips". make_prefabs.py writes them; `popup` is
its centred pop-up builder.

The widget paths are those src/screens/live looks up.
"""
from ui import GRAY, INK, JADE, PAPER, at, backdrop, button, image, label, node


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


def templates(popup):
    """Template path -> tree of every template here."""
    return {"UILogin": login(popup), "UILoginTips": login_tips(popup)}
