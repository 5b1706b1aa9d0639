#!/usr/bin/env python3
"""Writes every master table and the UI configuration to assets/Config, and the list of
sprites those tables name to tools/content/out/sprites.json.

    python3 tools/content/generate.py [--out DIR]

With --out the same files go under DIR (DIR/assets/Config, DIR/tools/content/out) instead.

The numbers come from progression.toml; the names and fixed ids from catalog.py. One module
per family of tables: items, levels, world, equipment, growth, activities, rewards, uiconfig.
"""
import sys

import achievements
import activities
import equipment
import growth
import items
import levels
import rewards
import uiconfig
import world
from common import CONFIG_REL, SPRITES_REL, Sprites, load_progression, outputs, write_table

# The load order of the registry; every one of these files is written.
TABLES = [
    "GameUIConfig", "MstItemConfig", "MstLevelConfig", "MstAccumulativeAdvertiseConfig",
    "MstArtifactConfig", "MstChallengeConfig", "MstGoldFingerConfig", "MstLotteryConfig",
    "MstMapConfig", "MstMonsterRecordConfig", "MstOnlineRewardConfig", "MstParamConfig",
    "MstRoleFormConfig", "MstRoleStarConfig", "MstRoleTalentConfig", "MstShopConfig",
    "MstSignConfig", "MstSkillConfig", "MstSkillUpgradeConfig", "MstSkillStarConfig",
    "MstSwordStarConfig", "MstSwordAdvanceConfig", "MstTalentConfig", "MstTaskConfig",
    "MstTowerConfig", "MstEquipDropConfig", "MstEquipBaseConfig", "MstEquipFirstNameConfig",
    "MstEquipModelConfig", "MstEquipWordConfig", "MstEquipPropertyConfig", "MstEquipUpgradeConfig",
    "MstLevelNameConfig", "MstEquipLevelConfig", "MstRolePropertyConfig", "MstLotteryLevelConfig",
    "MstChipUpgradeConfig", "MstAncientWeaponConfig", "MstAncientClothConfig", "MstPracticeConfig",
    "MstMountainConfig", "MstSpiritTalentConfig", "MstSpiritTalentPointConfig", "MstTravelConfig",
    "MstWarConfig", "MstArtifactGoldConfig", "MstMedicineConfig", "MstMedicineBoxConfig",
    "MstAchievementConfig",
]


def build_all():
    P = load_progression()
    sprites = Sprites()
    tables = {}
    for part in (uiconfig.build(), items.build(P, sprites), levels.build(P), world.build(P, sprites),
                 equipment.build(P, sprites), growth.build(P, sprites), activities.build(P),
                 rewards.build(sprites), achievements.build(P)):
        overlap = tables.keys() & part.keys()
        if overlap:
            raise SystemExit(f"tables built twice: {sorted(overlap)}")
        tables.update(part)
    missing = set(TABLES) - tables.keys()
    extra = tables.keys() - set(TABLES)
    if missing or extra:
        raise SystemExit(f"table list mismatch: missing {sorted(missing)} extra {sorted(extra)}")
    return tables, sprites


def main():
    out = outputs.out_root(__doc__)
    tables, sprites = build_all()
    for name in TABLES:
        n = write_table(out / CONFIG_REL, name, tables[name])
        print(f"{name:34s} {n:5d} records")
    print(f"sprites.json {sprites.write(out / SPRITES_REL)} images")
    return 0


if __name__ == "__main__":
    sys.exit(main())
