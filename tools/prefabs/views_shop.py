"""Templates of the shop, the lottery, the gold-finger offers, the advert screens and the
gift-code screen, with their list cells ("ShopItemCell", "AccumulativeAdvertiseCell"; a drawn item
shows in the bag's "BagItemCell").

make_prefabs.py writes them with the others; the widget paths are those src/screens/shop
looks up.
"""
from views_equip import BAG_CELL_H, BAG_CELL_W
from ui import popup, framed_scroll_list, GOLD, GRAY, INK, JADE, PAPER, at, backdrop, button, dialog, full, image, label, mask_button, node, rect, \
    shifted


def shop():
    return popup("UIShop", 1000, 1500, "商店", [
        label("Tips", 0, 620, 900, 50, "每日限购次数在次日零点恢复", 28, GRAY),
        framed_scroll_list("ShopItemList", 0, -60, 940, 1280, 900, 150, 1),
    ])


def shop_item_cell():
    return node("ShopItemCell", at(0, 0, 900, 150), [image("Images/ui/panel", border=(24, 24, 24, 24),
                                                           color="#2A3A3AFF", raycast=False)], [
        label("Reward", -180, 30, 480, 56, "", 34, PAPER, "MiddleLeft"),
        label("Cost", -180, -34, 480, 50, "", 28, PAPER, "MiddleLeft"),
        label("Limit", 170, 0, 160, 50, "", 28, GRAY),
        button("BuyBtn", 340, 0, 180, 90, "购买", "Images/ui/btn_gold", 32),
    ])


def lottery():
    return popup("UILottery", 1000, 1400, "寻仙问道", [
        label("Desc", 0, 560, 900, 90, "每十次抽奖必得珍品；十连抽只需九张寻仙令", 30, JADE),
        label("TicketCount", 0, 480, 600, 56, "", 32, PAPER),
        # The drawn items in the bag's own cells, three to a row.
        framed_scroll_list("RewardList", 0, -20, 960, 880, BAG_CELL_W, BAG_CELL_H, 3),
        button("LotteryTenBtn", -220, -570, 340, 120, "抽一次", "Images/ui/btn_green", 36),
        button("LotteryThreeBtn", 220, -570, 340, 120, "抽十次", "Images/ui/btn_gold", 36),
    ])


def advertise():
    return popup("UIAdvertise", 900, 1000, "福利", [
        label("WatchRewardTips", 0, 300, 780, 120, "观看一次广告可得100钻石，每累积十次再多得5钻石", 32, JADE),
        label("AdvertiseCount", 0, 160, 780, 60, "", 36, PAPER),
        label("ExtraRewardDiamond", 0, 70, 780, 60, "", 32, GOLD),
        button("WatchAdvertiseBtn", 0, -80, 420, 120, "观看广告", "Images/ui/btn_gold", 38),
        button("OpenAccumulativeBtn", -200, -300, 340, 100, "累计奖励", "Images/ui/btn_blue", 32),
        button("OpenGoldFingerBtn", 200, -300, 340, 100, "金手指", "Images/ui/btn_jade", 32),
    ])


def accumulative_advertise():
    return popup("UIAccumulativeAdvertise", 980, 1300, "累计观看", [
        node("AccumulativeAdvertisePanel", at(0, -40, 940, 1120), None, [
            framed_scroll_list("AccumulativeAdvertiseList", 0, 0, 940, 1120, 900, 150, 1),
        ]),
    ])


def accumulative_advertise_cell():
    return node("AccumulativeAdvertiseCell", at(0, 0, 900, 150), [image("Images/ui/panel", border=(24, 24, 24, 24),
                                                                        color="#2A3A3AFF", raycast=False)], [
        label("Count", -150, 30, 560, 56, "", 30, PAPER, "MiddleLeft"),
        label("Reward", -150, -34, 560, 50, "", 30, GOLD, "MiddleLeft"),
        button("GetRewardBtn", 320, 0, 200, 90, "未完成", "Images/ui/btn_green", 30),
    ])


def gold_finger():
    kids = []
    for n in range(1, 5):
        y = 460 - (n - 1) * 290
        kids.append(node(f"GoldFinger{n}", at(0, y, 900, 270), [image("Images/ui/panel", border=(24, 24, 24, 24),
                                                                      color="#2A3A3AFF", raycast=False)], [
            label("Desc", -170, 90, 500, 60, "", 36, GOLD, "MiddleLeft"),
            label("RewardDesc", -170, 30, 500, 50, "", 28, PAPER, "MiddleLeft"),
            label("ChipLabel", -330, -40, 180, 50, "材料", 28, GRAY, "MiddleLeft"),
            label("NeedChip", -90, -40, 300, 50, "", 28, PAPER, "MiddleLeft"),
            label("CoinLabel", -330, -95, 180, 50, "灵石", 28, GRAY, "MiddleLeft"),
            label("NeedCoin", -90, -95, 300, 50, "", 28, PAPER, "MiddleLeft"),
            button("BuyBtn", 320, -40, 200, 100, "兑换", "Images/ui/btn_gold", 32),
        ]))
    return popup("UIGoldFinger", 980, 1360, "金手指", kids)


def active_code():
    return popup("UIActiveCode", 900, 700, "兑换码", [
        label("Tips", 0, 170, 780, 60, "输入兑换码领取奖励，每个兑换码限用一次", 30, JADE),
        node("CodeInput", at(0, 50, 700, 100), [
            image("Images/ui/panel", border=(24, 24, 24, 24)),
            {"type": "InputField", "placeholder": "请输入兑换码", "characterLimit": 64, "contentType": "Standard",
             "color": INK, "fontSize": 36},
        ]),
        button("GetRewardBtn", 0, -160, 360, 120, "兑换", "Images/ui/btn_gold", 38),
    ])


def templates():
    return {
        "UIShop": shop(), "WrapGroup/ShopItemCell": shop_item_cell(),
        "UILottery": lottery(),
        "UIAdvertise": advertise(), "UIAccumulativeAdvertise": accumulative_advertise(),
        "WrapGroup/AccumulativeAdvertiseCell": accumulative_advertise_cell(),
        "UIGoldFinger": gold_finger(), "UIActiveCode": active_code(),
    }
