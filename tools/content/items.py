"""MstItem: currencies, materials, packets and the chips of skills, artifacts and ancient gear.

Chips are the bag item whose id is the piece's id, so every skill, artifact and ancient piece
has an item here; its icon doubles as the piece's icon on the screens.
"""
import activities
import catalog as C
from common import item, group

ITEM_TYPE_MATERIAL, ITEM_TYPE_CHIP, ITEM_TYPE_LIST_PACKET, ITEM_TYPE_RANDOM_PACKET = 1, 2, 4, 5
ITEM_TYPE_CURRENCY = 6
BAG_MATERIAL, BAG_CHIP, BAG_PACKET = 1, 2, 3
STACK = 2_000_000_000


def icon_path(item_id):
    return f"Images/game/material/item/item_{item_id}"


def packet_contents(item_id):
    if item_id == 1101:
        return [item(C.COIN, 2000), item(C.TICKET_ITEM, 10), item(C.FORTUNE_ITEM, 5),
                item(C.FURNACE_ITEM, 20)]
    if item_id == 1102:
        return group((1, C.COIN, 5000, 6000), (1, C.COIN, 20000, 3000), (1, C.DIAMOND, 100, 1000))
    return group((1, C.GOLD_ITEM, 2, 2500), (1, C.FURNACE_ITEM, 20, 2500), (1, C.WASH_ITEM, 10, 2500),
                 (1, C.FORTUNE_ITEM, 3, 2500))


def build(P, sprites):
    rows = []

    def add(item_id, name, desc, quality, kind, bag, glyph, param=0, sell=0):
        rows.append({"id": item_id, "name": name, "desc": desc, "quality": quality, "type": kind,
                     "sell_price": sell, "max_stack_size": STACK, "bag_type": bag,
                     "path": sprites.add(icon_path(item_id), "item", glyph, quality, name),
                     "param": param})

    add(C.DIAMOND, "钻石", "珍贵的仙界货币。", 5, ITEM_TYPE_CURRENCY, BAG_MATERIAL, "钻")
    add(C.COIN, "灵石", "修士通用的货币，蕴含灵气。", 2, ITEM_TYPE_CURRENCY, BAG_MATERIAL, "灵")
    add(C.EXP, "修为", "修炼所得的修为。", 3, ITEM_TYPE_CURRENCY, BAG_MATERIAL, "修")
    for item_id, (name, quality, glyph, desc) in C.MATERIALS.items():
        add(item_id, name, desc, quality, ITEM_TYPE_MATERIAL, BAG_MATERIAL, glyph,
            param={"value": item_id}, sell=10 * quality)
    for item_id, (name, quality, kind, desc) in C.PACKETS.items():
        add(item_id, name, desc, quality, kind, BAG_PACKET, "匣", param=packet_contents(item_id))
    for item_id, name, quality, desc, contents in activities.war_spoils(P):
        add(item_id, name, desc, quality, ITEM_TYPE_LIST_PACKET, BAG_PACKET, "匣", param=contents)
    for ball, (ball_name, names, glyph) in enumerate(C.BALLS, start=1):
        for index, name in enumerate(names):
            sid = C.skill_id(ball, index)
            add(sid, name, f"{ball_name}功法「{name}」的碎片，集齐可领悟或提升该功法。",
                2 + index, ITEM_TYPE_CHIP, BAG_CHIP, glyph)
    for sid, name, glyph in C.ELEMENT_SKILLS:
        add(sid, name, f"五行秘术「{name}」的碎片，集齐可领悟或提升该秘术。", 4,
            ITEM_TYPE_CHIP, BAG_CHIP, glyph)
    for n, (name, quality, _t, _p, _v, glyph) in enumerate(C.ARTIFACTS):
        add(C.ARTIFACT_BASE + n, name, f"法宝「{name}」的碎片，集齐可炼化或提升该法宝。",
            quality, ITEM_TYPE_CHIP, BAG_CHIP, glyph)
    for n, (name, quality) in enumerate(C.ANCIENT_WEAPONS):
        add(C.ANCIENT_WEAPON_BASE + n, name, f"上古神兵「{name}」的碎片，提升攻击。",
            quality, ITEM_TYPE_CHIP, BAG_CHIP, "兵")
    for n, (name, quality) in enumerate(C.ANCIENT_CLOTHS):
        add(C.ANCIENT_CLOTH_BASE + n, name, f"上古仙衣「{name}」的碎片，提升气血。",
            quality, ITEM_TYPE_CHIP, BAG_CHIP, "衣")
    return {"MstItemConfig": rows}
