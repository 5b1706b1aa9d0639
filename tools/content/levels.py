"""MstLevelName and MstLevel: the realms and the player levels with their experience needs."""
import math

from common import bigf, i32, nice, cn_number


def realm_of_levels(P):
    """[(level, group, name)] from level 0 (凡人) through every later realm."""
    R = P["realms"]
    out = [(0, 0, R["names"][0])]
    level = 1
    for n in range(1, R["first_realm_levels"] + 1):
        out.append((level, 1, f"{R['names'][1]}{cn_number(n)}层"))
        level += 1
    per_stage = R["later_realm_levels"] // len(R["stages"])
    for group in range(2, len(R["names"])):
        for stage in R["stages"]:
            for n in range(1, per_stage + 1):
                out.append((level, group, f"{R['names'][group]}{stage}{cn_number(n)}层"))
                level += 1
    return out


def practice_rate(P, step_index):
    """Practice exp/s after `step_index` + 1 steps bought (0 = the first step)."""
    e = P["practice"]["exp"]
    return e["base"] * e["growth"] ** step_index


def later_seconds(P, n):
    """Income-seconds of the n-th level after 炼气: `base`, grown by `growth` a level, and from
    the first level of each realm in `from_realm` on by that realm's growth instead. The hero's
    bonuses grow in steps (equipment tiers, maps, the growth lines' cheap first levels), so one
    exponential would leave some realms quick and others far longer than twice the one before."""
    ls = P["level"]["later_seconds"]
    per_realm = P["realms"]["later_realm_levels"]
    # (first level index, growth) of each stretch, the first from 筑基 on.
    stretches = [(0, ls["growth"])] + [(per_realm * (realm - 2), g) for realm, g in ls["from_realm"]]
    log = 0.0
    for k, (start, g) in enumerate(stretches):
        end = stretches[k + 1][0] if k + 1 < len(stretches) else None
        if n <= start:
            break
        log += math.log(g) * ((n if end is None else min(n, end)) - start)
    return ls["base"] * math.exp(log)


def need_exp(P, level, group, levels_in_group, index_in_group):
    """Experience to pass a level: the idle income expected there (practice bought in step with
    the realm, plus about as much again from mountains and travel) times the seconds the level
    should take."""
    f = index_in_group / levels_in_group
    step = 5 * (group - 1) + 5 * f if group >= 1 else 0
    income = 2 * practice_rate(P, step)
    L = P["level"]
    if group <= 1:
        seconds = L["seconds"]["base"] * L["seconds"]["growth"] ** level
        # The last level of 炼气 is the threshold of 筑基: it waits for the first night.
        if group == 1 and index_in_group == levels_in_group - 1:
            seconds *= L["first_threshold"]
    else:
        first_later = P["realms"]["first_realm_levels"] + 1
        seconds = later_seconds(P, level - first_later)
    return nice(income * seconds)


def build(P):
    names = P["realms"]["names"]
    level_names = [{"id": g, "name": n} for g, n in enumerate(names)]
    rows = []
    levels = realm_of_levels(P)
    counts = {}
    for _, g, _ in levels:
        counts[g] = counts.get(g, 0) + 1
    seen = {}
    L = P["level"]
    previous = 0
    for level, group, name in levels:
        idx = seen.get(group, 0)
        seen[group] = idx + 1
        # A level never needs less than the one before it, also across a realm's threshold.
        previous = max(previous, need_exp(P, level, group, counts[group], idx))
        rows.append({
            "id": level, "name": name, "group": group,
            "need_exp": bigf(previous),
            "health_point": i32(nice(L["health"]["base"] * L["health"]["growth"] ** level)),
            "attack_point": i32(nice(L["attack"]["base"] * L["attack"]["growth"] ** level)),
            "armor_point": i32(nice(L["armor"]["base"] * L["armor"]["growth"] ** level)),
        })
    return {"MstLevelNameConfig": level_names, "MstLevelConfig": rows}
