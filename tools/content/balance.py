#!/usr/bin/env python3
"""A headless balance run over the generated tables: a greedy player who buys the cheapest
useful upgrade, keeps travel running, fights the battles for territory of its realm and brews
pills, on a fixed daily schedule of play and time away. Prints level over time.

    python3 tools/content/balance.py [days]

It follows the idle rules of the game (practice, mountains, travel, battles for territory,
alchemy, the 12-hour offline cap) with expected values instead of dice. The real-time battle
is left out except for a stream of kill coin while the game is open (KILLS_PER_SECOND at the
map stage that matches the realm), so the run is a lower bound for a player who also fights.
"""
import copy
import json
import sys

from common import CONFIG_DIR

KILLS_PER_SECOND = 1.5
OFFLINE_CAP = 43200
# A day of play: (start hour, minutes played). Day 0 starts with the first session at 19:00.
SESSIONS = [(8.0, 30), (12.5, 30), (19.0, 60)]
WIN_CHANCE = {-4: 1.0, -3: 0.99, -2: 0.9, -1: 0.75, 0: 0.5, 1: 0.25, 2: 0.1, 3: 0.01}
PILL_FACTOR = 0.4 * 1 + 0.3 * 1.5 + 0.2 * 2.0 + 0.1 * 3.0
BREW_SECONDS = 4
VERBOSE = '-v' in sys.argv


def load(name):
    return json.loads((CONFIG_DIR / f"{name}.json").read_text(encoding="utf-8"))


def num(v):
    return int(v) if not isinstance(v, float) else int(v)


class Tables:
    def __init__(self):
        self.levels = {r["id"]: r for r in load("MstLevelConfig")}
        self.practice = {(r["group"], r["level"]): r for r in load("MstPracticeConfig")}
        self.mountain = {(r["group"], r["level"]): r for r in load("MstMountainConfig")}
        self.travel = {r["id"]: r for r in load("MstTravelConfig")}
        self.war = {r["id"]: r for r in load("MstWarConfig")}
        self.medicine = {r["id"]: r for r in load("MstMedicineConfig")}
        self.maps = {r["id"]: r for r in load("MstMapConfig")}
        self.names = {r["id"]: r["name"] for r in load("MstLevelNameConfig")}


class Player:
    def __init__(self, t):
        self.t = t
        self.level, self.exp, self.coin, self.herbs = 0, 0.0, 0.0, 0.0
        self.pg, self.pl = 1, 0
        self.mountains = {}            # id -> [unlocked difficulty, chosen difficulty]
        self.travel = None             # [id, trips left, seconds into trip]
        self.war = {}                  # id -> [attempts, seconds toward the next one]
        self.brew_timer = 0.0
        self.gained = 0.0              # every exp ever gained, for the income comparisons

    # --- readers -----------------------------------------------------------------------
    def group(self):
        return self.t.levels[self.level]["group"]

    def add_exp(self, x):
        self.gained += x
        self.exp += x
        while self.level + 1 in self.t.levels and self.exp >= self.t.levels[self.level]["need_exp"]:
            self.exp -= self.t.levels[self.level]["need_exp"]
            self.level += 1

    def practice_rate(self):
        p = self.t.practice.get((self.pg, self.pl))
        return num(p["total_exp"]) if p else 0

    def mountain_rates(self):
        coin = exp = 0.0
        g = self.group()
        for m, (unlocked, chosen) in self.mountains.items():
            if m <= g and unlocked >= chosen:
                r = self.t.mountain[(m, chosen)]
                coin += num(r["reward_coin"]) * 100 / r["health"]
                exp += num(r["reward_exp"]) * 100 / r["health"]
        return coin, exp

    # --- the passage of time -------------------------------------------------------------
    def idle(self, seconds):
        """Practice, mountains and travel for `seconds` (the offline reward uses the same)."""
        self.add_exp(self.practice_rate() * seconds)
        coin, exp = self.mountain_rates()
        self.coin += coin * seconds
        self.add_exp(exp * seconds)
        if self.travel:
            tid, left, into = self.travel
            T = self.t.travel[tid]
            into += seconds
            done = min(int(into // T["time"]), left)
            if done:
                self.add_exp(done * num(T["reward_exp"]))
                self.herbs += done * T["reward_count"]
                left -= done
                into = 0 if seconds > 1 else into - done * T["time"]
            self.travel = [tid, left, into] if left > 0 else None

    def recharge_wars(self, seconds):
        for w, W in self.t.war.items():
            state = self.war.setdefault(w, [W["limit_count"], 0.0])
            if state[0] >= W["limit_count"]:
                state[1] = 0.0
                continue
            state[1] += seconds
            gained = int(state[1] // W["cd"])
            state[0] = min(W["limit_count"], state[0] + gained)
            state[1] -= gained * W["cd"]

    def active_second(self):
        self.idle(1)
        self.recharge_wars(1)
        g = max(1, self.group())
        if self.pl == 0:                          # the manual practice, once a second
            self.add_exp(num(self.t.practice[(1, 1)]["total_exp"]))
        stage = (g - 1) * 1.45                    # map stage assumed to go with the realm
        m = self.t.maps.get(min(20, 1 + int(stage)))
        level = min(20, 1 + int((stage % 1) * 20))
        self.coin += KILLS_PER_SECOND * (num(m["base_coin"]) + num(m["add_coin"]) * level)
        self.fight_wars()
        self.brew()
        self.spend()

    def fight_wars(self):
        g = self.group()
        for w in (g - 1, g):
            W = self.t.war.get(w)
            if not W:
                continue
            state = self.war.setdefault(w, [W["limit_count"], 0.0])
            cost = num(W["cost_coin"])
            if state[0] > 0 and self.coin >= cost * 3:
                self.coin -= cost
                state[0] -= 1
                self.add_exp(WIN_CHANCE[max(-4, w - g)] * num(W["reward_exp"]))

    def brew(self):
        self.brew_timer += 1
        M = self.t.medicine.get(self.group())
        if not M or self.brew_timer < BREW_SECONDS:
            return
        if self.herbs >= M["cost_item"] and self.coin >= M["cost_coin"] * 3:
            self.brew_timer = 0
            self.herbs -= M["cost_item"]
            self.coin -= M["cost_coin"]
            self.add_exp(num(M["reward_exp"]) * PILL_FACTOR)

    def options(self):
        """The upgrades on offer now: (cost, action)."""
        g = self.group()
        out = []
        nxt = (self.pg, self.pl + 1) if self.pl < 5 else (self.pg + 1, 1)
        if nxt in self.t.practice and (nxt[0] <= max(g, 1)):
            out.append((num(self.t.practice[nxt]["auto_cost_coin"]), ("practice", nxt)))
        for mid in range(1, g + 1):
            unlocked, _ = self.mountains.get(mid, [0, 1])
            if (mid, unlocked + 1) in self.t.mountain:
                out.append((num(self.t.mountain[(mid, unlocked + 1)]["auto_cost_coin"]), ("mountain", mid)))
        return out

    def spend(self):
        while True:
            opts = sorted(self.options(), key=lambda o: o[0])
            if not opts or opts[0][0] > self.coin:
                return
            cost, (kind, arg) = opts[0]
            self.coin -= cost
            if kind == "practice":
                self.pg, self.pl = arg
            else:
                unlocked = self.mountains.get(arg, [0, 1])[0] + 1
                self.mountains[arg] = [unlocked, unlocked]

    def start_travel(self, seconds_away):
        """Before leaving: send the hero on enough trips of the realm's travel for the time away."""
        if self.travel:
            return
        T = self.t.travel.get(self.group())
        if not T:
            return
        trips = int(min(seconds_away, OFFLINE_CAP) // T["time"]) + 1
        trips = min(trips, int(self.coin * 0.5 // max(1, num(T["cost_coin"]))))
        if trips > 0:
            self.coin -= trips * num(T["cost_coin"])
            self.travel = [T["id"], trips, 0]


def schedule(days):
    """(start second, seconds played) of every session, counted from day 0, 00:00."""
    out = [(19 * 3600, 3600)]
    for d in range(1, days + 1):
        for hour, minutes in SESSIONS:
            out.append((d * 86400 + int(hour * 3600), minutes * 60))
    return out


def run(days, report):
    t = Tables()
    p = Player(t)
    sessions = schedule(days)
    first = sessions[0][0]
    marks = [60, 600, 3600, 6 * 3600, 12 * 3600, 86400, 2 * 86400, 3 * 86400, 5 * 86400, 7 * 86400,
             14 * 86400, 21 * 86400, 30 * 86400, 45 * 86400, 60 * 86400, 90 * 86400]
    marks = [m for m in marks if m <= days * 86400 + 86400]
    rows = []
    worth = {}
    clock = first
    for n, (start, length) in enumerate(sessions):
        if start > clock:                         # away: offline income, capped
            while marks and marks[0] + first < start:
                # the level the player would find on coming back at that moment
                back = copy.deepcopy(p)
                back.idle(min(marks[0] + first - clock, OFFLINE_CAP))
                rows.append((marks.pop(0), back.level))
            p.idle(min(start - clock, OFFLINE_CAP))
            p.recharge_wars(start - clock)
            clock = start
        while marks and marks[0] + first <= clock:
            rows.append((marks.pop(0), p.level))
        if (start - first) // 86400 in (1, 3, 7, 14, 30) and length == 3600:
            worth[(start - first) // 86400] = offline_worth(p)
        if VERBOSE:
            coin, exp = p.mountain_rates()
            print(f"# day {(start - first) / 86400:5.2f} L{p.level} practice {p.pg}-{p.pl} "
                  f"{p.practice_rate():.3g}/s mountain exp {exp:.3g}/s coin {coin:.3g}/s "
                  f"coin held {p.coin:.3g} herbs {p.herbs:.3g} need {t.levels[p.level]['need_exp']:.3g}")
        for _ in range(length):
            p.active_second()
            clock += 1
            while marks and marks[0] + first <= clock:
                rows.append((marks.pop(0), p.level))
        nxt = sessions[n + 1][0] if n + 1 < len(sessions) else clock + 86400
        p.start_travel(nxt - clock)
    for mark, level in rows:
        report(mark, level, t)
    return p, worth


def offline_worth(p):
    """Hours of active play that 12 hours away are worth, at the player's current state."""
    away, active = copy.deepcopy(p), copy.deepcopy(p)
    away.idle(OFFLINE_CAP)
    for _ in range(3600):
        active.active_second()
    return (away.gained - p.gained) / max(1.0, active.gained - p.gained)


def show(mark, level, t):
    if mark < 3600:
        when = f"{mark // 60} min"
    elif mark < 86400:
        when = f"{mark // 3600} h"
    else:
        when = f"day {mark // 86400}"
    name = t.levels[level]["name"]
    print(f"| {when:>7} | {level:4d} | {name} |")


def main():
    args = [a for a in sys.argv[1:] if a != '-v']
    days = int(args[0]) if args else 60
    print("| time since the first start | level | realm |")
    print("|---|---|---|")
    p, worth = run(days, show)
    print("\n12 hours away are worth this many hours of active play:")
    for day, hours in worth.items():
        print(f"  day {day}: {hours:.1f} h")
    print(f"\nafter {days} days: level {p.level}, practice {p.pg}-{p.pl}, "
          f"mountains {dict((k, v[0]) for k, v in p.mountains.items())}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
