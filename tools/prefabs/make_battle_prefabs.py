#!/usr/bin/env python3
"""Writes the battle's templates into assets/Prefabs/Game/: the hero, the monsters by config
id (the bosses larger), the weapons, projectiles and area skills, the death effect and the
floating damage label.

Battle templates live in the battlefield's own units (the space of the node "Map", which the
battle scales into the lobby's battle area): positions and sprite sizes are in field units,
the hero stands at y = -4.45 and the monsters come from above and from both sides. Sprites are
drawn by tools/art (see art.json). The damage label is a UI node: canvas units.

Run: python3 tools/prefabs/make_battle_prefabs.py [--out DIR]
"""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
import outputs  # noqa: E402  (tools/outputs.py: the generators' way of writing)

# Where the templates go, under the repository or --out.
GAME_REL = os.path.join("assets", "Prefabs", "Game")

# Config ids of the ordinary monsters (maps, challenges, tower, equipment tiers) and bosses.
MONSTERS = [1001, 1002, 1003, 1004, 1005, 1006, 1007, 1008]
BOSSES = [2001, 2002, 2003]


def sprite(path, w, h, order=0, color=None):
    c = {"type": "SpriteRenderer", "sprite": path, "size": [w, h], "sortingOrder": order}
    if color:
        c["color"] = color
    return c


def node(name, pos=(0, 0), size=(1, 1), components=None, children=None):
    n = {"name": name, "rect": {"pos": list(pos), "size": list(size)}}
    if components:
        n["components"] = components
    if children:
        n["children"] = children
    return n


def img(path, w, h, order, color=None):
    return node("Img", size=(w, h), components=[sprite(path, w, h, order, color)])


def health_bar(y, w, fill):
    h = 0.18
    return node("HealthBar", (0, y), (w, h), children=[
        node("Back", size=(w, h), components=[sprite("Images/battle/hp_back", w, h, 30)]),
        node("Health", size=(w, h), components=[sprite(fill, w, h, 31)]),
    ])


def player():
    # Weapon places around the hero, slots 1..6.
    places = [(-1.1, 0.9), (0, 0), (1.1, 0.9), (-1.5, 0.1), (0, 2.1), (1.5, 0.1)]
    return node("Player", children=[img("Images/battle/hero", 1.6, 2.0, 10),
                                    health_bar(1.3, 1.4, "Images/battle/hp_hero")] +
                [node(f"WeaponPos{i + 1}", p) for i, p in enumerate(places)])


def monster(config_id):
    return node(f"Monster{config_id}", children=[img(f"Images/battle/monster_{config_id}", 1.4, 1.4, 5),
                                                 health_bar(0.95, 1.2, "Images/battle/hp_fill")])


def boss(config_id):
    return node(f"Monster{config_id}", children=[img(f"Images/battle/boss_{config_id}", 3.0, 3.0, 6),
                                                 health_bar(1.75, 2.4, "Images/battle/hp_fill")])


def simple(name, path, w, h, order, color=None):
    return node(name, children=[img(path, w, h, order, color)])


def text_label():
    return {"name": "TextMO", "rect": {"anchorMin": [0, 0], "anchorMax": [0, 0], "pos": [0, 0], "size": [320, 90]},
            "components": [{"type": "Text", "text": "", "fontSize": 39, "color": "#FFFFFFFF",
                            "alignment": "MiddleCenter"}]}


def identified(tree):
    """Every battle object's scene object carries the component it writes its id into."""
    tree.setdefault("components", []).insert(0, {"type": "MonoObjectProperty"})
    return tree


def templates():
    files = {"Player": player(), "TextMO": text_label(),
             "DeathEffect": simple("DeathEffect", "Images/battle/hit", 1.4, 1.4, 14, "#FFE9B0FF")}
    for m in MONSTERS:
        files[f"Monsters/Monster{m}"] = monster(m)
    for b in BOSSES:
        files[f"Monsters/Monster{b}"] = boss(b)
    bullets = {
        "WeaponSword": ("Images/battle/sword", 1.2, 0.34, 16),
        "WeaponArmor": ("Images/battle/aura", 4.0, 4.0, 4),
        "WeaponArrow": ("Images/battle/bow", 0.7, 0.7, 16),
        "WeaponMagic": ("Images/battle/magic", 0.6, 0.6, 16),
        "WeaponLiuxing": ("Images/battle/meteor", 0.6, 0.6, 16),
        "WeaponCircle": ("Images/battle/disc", 0.8, 0.8, 16),
        "WeaponShooter": ("Images/battle/bow", 0.6, 0.6, 16),
        "BulletPlayer": ("Images/battle/arrow", 0.8, 0.22, 15),
        "BulletMonster": ("Images/battle/shot", 0.55, 0.28, 15),
        "MagicBullet": ("Images/battle/magic", 0.7, 0.7, 15),
        "LiuxingBullet": ("Images/battle/meteor", 0.9, 0.9, 15),
        "SkillFeng": ("Images/battle/skill_feng", 4.0, 4.0, 12),
        "SkillFire": ("Images/battle/skill_fire", 1.8, 1.8, 12),
        "SkillIce": ("Images/battle/skill_ice", 4.0, 4.0, 12),
        "SkillThor": ("Images/battle/skill_thor", 4.0, 4.0, 12),
    }
    for name, (path, w, h, order) in bullets.items():
        files[f"Bullets/{name}"] = simple(name, path, w, h, order)
    for path, tree in files.items():
        if path != "TextMO":
            identified(tree)
    return files


def main():
    root = outputs.out_root(__doc__)
    files = templates()
    for path, tree in files.items():
        outputs.write_json(os.path.join(root, GAME_REL, path + ".json"), tree)
    print(f"{len(files)} battle templates written")


if __name__ == "__main__":
    main()
