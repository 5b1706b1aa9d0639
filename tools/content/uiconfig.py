"""Config/GameUIConfig: every view the screens open by name, its layer, class and template.

Layers, bottom to top: SceneLayer, BackgroudLayer (spelled so), NormalLayer, BattleLayer,
InfoLayer, TipLayer, TopLayer. The lobby sits at the back with the battle; the start view and
the four main tabs on the normal layer; feature screens open over them on the info layer;
the notice view floats above those, so the gains a GM button grants show over its panel; the
version view stays on top. The account views open over the settings on the info layer, below
the notices that tell how a login went.
"""

VIEWS = [
    # (name, layer) — the class is the name plus "View", the template Prefabs/UI/<name>
    # the start background with "连接中…" while the version check waits for the server
    ("UIConnect", "NormalLayer"),
    ("UIStart", "NormalLayer"),
    ("UIVersion", "TopLayer"),
    ("UILobby", "BackgroudLayer"),
    ("UINotice", "TipLayer"),
    ("UILogin", "InfoLayer"),
    ("UILoginTips", "InfoLayer"),
    ("UISetting", "InfoLayer"),
    # the settings' list of the save's backups, over the settings
    ("UISaveBackup", "InfoLayer"),
    ("UIMail", "InfoLayer"),
    # one mail read whole, over the mail list
    ("UIMailDetail", "InfoLayer"),
    ("UIAchievement", "InfoLayer"),
    ("UIBattleEnd", "BattleLayer"),
    # the lobby's four main tabs
    ("UIPlayer", "NormalLayer"),
    ("UIMountain", "NormalLayer"),
    ("UITravel", "NormalLayer"),
    ("UIWar", "NormalLayer"),
    # character screen and its small views
    ("UIDetialProperty", "InfoLayer"),
    ("UIHistoryRecord", "InfoLayer"),
    # bag, equipment and ancient gear
    ("UIBag", "InfoLayer"),
    ("UIEquip", "InfoLayer"),
    ("UIEquipLevel", "InfoLayer"),
    ("UIAncientEquip", "InfoLayer"),
    ("UIAncientWeapon", "InfoLayer"),
    ("UIAncientCloth", "InfoLayer"),
    # talents
    ("UITalent", "InfoLayer"),
    ("UIRoleTalent", "InfoLayer"),
    ("UIRoleTalentList", "InfoLayer"),
    ("UIRoleTalentDetial", "InfoLayer"),
    ("UISpiritTalent", "InfoLayer"),
    # skills and artifacts
    ("UISkill", "InfoLayer"),
    ("UIArtifact", "InfoLayer"),
    # sword and role lines
    ("UISwordStar", "InfoLayer"),
    ("UISwordAdvance", "InfoLayer"),
    ("UIRoleStar", "InfoLayer"),
    ("UIRoleForm", "InfoLayer"),
    # maps and challenges
    ("UIMap", "InfoLayer"),
    ("UIChallenge", "InfoLayer"),
    ("UITower", "InfoLayer"),
    ("UIMapReward", "InfoLayer"),
    ("UIMonsterRecord", "InfoLayer"),
    # rewards
    ("UISign", "InfoLayer"),
    ("UIOnlineReward", "InfoLayer"),
    ("UIOffline", "InfoLayer"),
    ("UIDailyReward", "InfoLayer"),
    ("UITapReward", "InfoLayer"),
    ("UIEnergy", "InfoLayer"),
    # shop, lottery, tasks, adverts, codes, alchemy, ranking
    ("UIShop", "InfoLayer"),
    ("UILottery", "InfoLayer"),
    ("UITask", "InfoLayer"),
    ("UIAdvertise", "InfoLayer"),
    ("UIAccumulativeAdvertise", "InfoLayer"),
    ("UIGoldFinger", "InfoLayer"),
    ("UIActiveCode", "InfoLayer"),
    ("UIMedicine", "InfoLayer"),
    ("UIRank", "InfoLayer"),
    # debug panel: below the notices, which show what its buttons grant
    ("UIGm", "InfoLayer"),
    # the desktop advert service plays its rewarded videos in this view, above everything
    ("UIAdvertVideo", "TopLayer"),
]

LAYERS = {"SceneLayer", "BackgroudLayer", "NormalLayer", "BattleLayer", "InfoLayer", "TipLayer",
          "TopLayer"}


def build():
    rows = []
    for name, layer in VIEWS:
        assert layer in LAYERS, layer
        rows.append({"name": name, "layer": layer, "view": f"{name}View",
                     "prefab_path": f"Prefabs/UI/{name}"})
    return {"GameUIConfig": rows}
