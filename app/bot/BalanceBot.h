#pragma once
// A greedy player that plays the real game headless, in this process, for a number of game
// days: the real start-up, the real frame loop (the per-second tick and whatever the lobby
// hosts), and the same player operations the screens call. Every day it plays a few sessions
// and is away in between through the real time-away path: the pending save is written, the
// game is torn down, the device clock moves on, and the next start loads the save and pays the
// time away through the offline view.
//
// Each second of play it practises by hand while there is no practice step, claims every
// reward it can (sign-in, online time, tasks, packets, lucky boxes, the treasure box), spends
// free points and chips, and buys the cheapest useful coin upgrade across every line while it
// can pay (practice, mountain difficulties, spirit points, role properties, sword, role star,
// role forms). It fights the battles for territory whose attempts are ready, brews pills with
// the herbs, wears the pieces of equipment that raise the battle point and sells the rest,
// rerolls fortunes, the medicine box, artifact gold affixes and equipment affixes with their
// stones, and spends leftover materials on the gold-finger offers. Before each absence it
// sends the hero travelling for the time away, on the best travel grade it can pay.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "engine/BigInteger.h"

namespace qy {

struct BotSession {
  int startSecond = 0;  // seconds after local midnight
  int seconds = 0;      // length of play
};

struct BotOptions {
  int days = 1;  // game days after the first evening
  std::uint64_t seed = 1;
  std::string dataDir;  // the save, settings and logs of the run; must exist
  int fps = 30;
  // Day 0 is the first evening; every later day plays `day`.
  BotSession firstSession{19 * 3600, 3600};
  std::vector<BotSession> day{{8 * 3600, 1800}, {12 * 3600 + 1800, 1800}, {19 * 3600, 3600}};
  int sampleSeconds = 300;  // a sample every this many seconds of play (every 60 in the first hour)
};

// The player's state at one moment.
struct BotSample {
  std::int64_t seconds = 0;  // since the first start
  std::int32_t level = 0;
  std::int32_t group = 0;  // realm group of the level
  std::string realm;       // the level's name ("炼气三层")
  BigInteger coin;
  BigInteger battlePoint;
  BigInteger earnedExp;  // every experience gained since level 0
  std::int32_t mapId = 1, mapLevel = 0;  // the farthest map level passed
  std::int32_t mapIndex = 0;             // that level counted over all maps
  std::int32_t towerLevel = 0;
};

// One absence and what the start after it paid.
struct BotAbsence {
  std::int64_t seconds = 0;  // since the first start, at the return
  int awaySeconds = 0;
  int paidSeconds = 0;  // what the offline view pays for (capped)
  BigInteger exp, coin;
  // The experience and the coin of the absence in hours of the session before it.
  double expHours = 0, coinHours = 0;
};

// The largest gain one action brought, against what the hero earned in the day before it.
struct BotWindfall {
  std::int64_t seconds = 0;  // since the first start
  double days = 0;           // the gain in days of the hero's income over the 24 hours before
};

struct BotReport {
  bool ok = false;
  std::string error;
  std::vector<BotSample> samples;  // session starts (after the offline payout) and ends, and in between
  std::vector<BotAbsence> absences;
  std::int64_t firstLevelSeconds = -1;  // since the first start; -1 = never
  std::map<std::int32_t, std::int64_t> realmReached;  // realm group -> first second in it
  std::map<std::int32_t, std::string> realmNames;     // realm group -> its name, every group of the table
  std::map<std::string, int> purchases;  // line -> upgrades bought
  // Experience by where it came from: the battles for territory, pills, the offline payouts;
  // the rest (practice, hunts, travel, kills, rewards while playing) is what is left of the total.
  std::map<std::string, BigInteger> expFrom;
  // First clears: map id -> the second its last level was first won (the hero moved on, or on
  // the last map won its top level); tower floor n of every band -> the second it was first won;
  // equipment tier -> the second it was first reached.
  std::map<std::int32_t, std::int64_t> mapCleared;
  std::map<std::int32_t, std::int64_t> towerCleared;
  std::map<std::int32_t, std::int64_t> tierReached;
  std::int32_t mapCount = 0, towerFloors = 0;  // in the tables
  // "war (exp)", "packet (coin)", ...: the biggest single payout of each kind of action, from
  // the second day on (the first has no day of income before it).
  std::map<std::string, BotWindfall> windfalls;
  std::int64_t framesRun = 0;
};

// Floors a tower band spans in the report of first clears.
inline constexpr std::int32_t kTowerBand = 50;

// A folder for the run's data: the RAM-backed /dev/shm when there is one, since the game
// writes and flushes its save every second of play, else the system's temporary folder.
std::string botScratchRoot();

// Plays the whole run. Leaves the process's game services released afterwards.
BotReport runBalanceBot(const BotOptions& options);

// The milestones beside the pacing the game aims at, the state at fixed times and the
// purchases of `report`, as Markdown.
std::string formatBotReport(const BotReport& report);
// One line a sample, tab-separated, with a header: for plotting.
std::string formatBotSamples(const BotReport& report);
// One line a night of 12 hours away or more, tab-separated, with a header.
std::string formatBotNights(const BotReport& report);
// The median of the 12-hour nights' experience (coin) hours, -1 without a night.
double medianNightHours(const BotReport& report, bool coin);
// The milestones, first clears, nights and windfalls, one tab-separated fact a line (kind, then
// its values; times in days): what the balance run puts beside the other seeds.
std::string formatBotSummary(const BotReport& report);

}  // namespace qy
