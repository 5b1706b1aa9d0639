"""Templates of the settings view "UISetting" (music, click sound, number notation, the window's
renderer, the game server's address, the data folder and the player's own save files: export,
import, backups)
and of the backup list "UISaveBackup" it opens. The lobby's top bar opens the settings.
make_prefabs.py writes them; `popup` is its centred pop-up builder.

The widget paths are those src/screens/settings looks up.
"""
from ui import GOLD, GRAY, INK, JADE, PAPER, at, button, image, label, node

# Rows of the backup list: at most this many backups are kept.
BACKUP_ROWS = 7
ROW_W, ROW_H = 880, 128


def field(name, x, y, w, h, placeholder, limit):
    return node(name, at(x, y, w, h), [
        image("Images/ui/panel", border=(24, 24, 24, 24)),
        {"type": "InputField", "placeholder": placeholder, "characterLimit": limit, "contentType": "Standard",
         "color": INK, "fontSize": 28},
    ])


def switch_row(prefix, y, caption):
    """A caption on the left and its switch on the right, the switch's caption set by the view."""
    return [label(prefix + "Label", -250, y, 400, 80, caption, 36, PAPER, "MiddleLeft"),
            button(prefix + "Btn", 300, y, 240, 84, "", "Images/ui/btn_green", 32)]


def setting(popup):
    return popup("UISetting", 960, 1600, "设置", children=[
        *switch_row("Music", 640, "背景音乐"),
        *switch_row("ClickSound", 555, "按键音效"),
        *switch_row("Notation", 470, "数字显示"),
        label("NotationSample", 0, 403, 860, 50, "", 26, GRAY),
        # The window's renderer, read at start.
        *switch_row("Renderer", 330, "渲染方式"),
        label("ServerLabel", -330, 220, 220, 80, "服务器", 34, PAPER, "MiddleLeft"),
        field("ServerInput", 40, 220, 500, 80, "http://…", 200),
        button("SaveServerBtn", 380, 220, 130, 80, "保存", "Images/ui/btn_blue", 30),
        label("ServerTips", 0, 150, 860, 44, "保存后立即使用；只接受 http:// 或 https:// 开头的地址", 24, GRAY),
        label("DataDirLabel", -330, 75, 220, 70, "数据目录", 34, PAPER, "MiddleLeft"),
        label("DataDir", 110, 75, 660, 90, "", 24, JADE, "MiddleLeft"),
        node("SaveLine", at(0, 0, 860, 4), [image(None, color="#F2CF7266", raycast=False)]),
        label("SaveTitle", 0, -50, 600, 70, "存档", 40, GOLD),
        label("FileLabel", -330, -140, 220, 80, "文件名", 34, PAPER, "MiddleLeft"),
        field("FileInput", 110, -140, 640, 80, "导出或导入的文件", 240),
        button("ExportFileBtn", -215, -260, 400, 100, "导出到文件", "Images/ui/btn_green", 34),
        button("ImportFileBtn", 215, -260, 400, 100, "从文件导入", "Images/ui/btn_gold", 34),
        button("ExportClipBtn", -215, -380, 400, 100, "复制到剪贴板", "Images/ui/btn_green", 34),
        button("ImportClipBtn", 215, -380, 400, 100, "从剪贴板导入", "Images/ui/btn_gold", 34),
        button("OpenBackupBtn", -215, -500, 400, 100, "存档备份", "Images/ui/btn_blue", 34),
        button("AccountBtn", 215, -500, 400, 100, "账号", "Images/ui/btn_gold", 34),
        label("Tips", 0, -620, 860, 90, "导入或恢复前会自动备份当前存档；每天自动备份一次，保留最近七份。"
              "登录账号后，存档还会保存到云端。", 26, GRAY),
    ])


def backup_row(i, y):
    return node(f"Backup{i}", at(0, y, ROW_W, ROW_H),
                [image("Images/ui/panel_top", border=(24, 24, 24, 24), raycast=False)], [
        label("Time", -190, 28, 460, 52, "", 32, PAPER, "MiddleLeft"),
        label("Reason", 145, 28, 190, 52, "", 28, GRAY, "MiddleRight"),
        label("Level", -240, -28, 360, 52, "", 28, JADE, "MiddleLeft"),
        label("Coin", 95, -28, 290, 52, "", 28, GOLD, "MiddleLeft"),
        button("RestoreBtn", 335, 0, 170, 84, "恢复", "Images/ui/btn_gold", 32),
    ])


def save_backup(popup):
    # As large as the settings it opens over, so that it covers them.
    rows = [backup_row(i + 1, 520 - i * (ROW_H + 12)) for i in range(BACKUP_ROWS)]
    return popup("UISaveBackup", 960, 1600, "存档备份", close="返回", children=[
        # The view says here when there is no backup yet.
        label("Tips", 0, 640, 860, 50, "恢复前会先备份当前存档", 28, GRAY),
        *rows,
        label("Folder", 0, -680, 860, 80, "", 24, GRAY),
    ])


def templates(popup):
    """Template path -> tree of every template here."""
    return {"UISetting": setting(popup), "UISaveBackup": save_backup(popup)}
