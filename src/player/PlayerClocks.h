#pragma once
// The record's timers after the clock was set back. Every stored moment lies at most its own
// period past the game clock while the clock only moves on: a moment further ahead was set
// while the clock ran ahead (a device clock set back, a server clock corrected), and waiting
// for it would stall its timer for as long as the clock was ahead. Such a moment restarts from
// now; nothing is paid for the time in between, so nothing pays twice.
#include <cstdint>

namespace qy {

class PlyPlayer;

// The periods of the timers that keep them in the record's own files.
namespace ClockPeriod {
inline constexpr int32_t Tower = 300;        // seconds per tower-currency period
inline constexpr int32_t SkillItem = 10;     // seconds per skill-material period
inline constexpr int32_t AdvertPause = 10;   // seconds between two paid adverts
inline constexpr int32_t EnergyBuff = 86400; // seconds an energy buff lasts
}  // namespace ClockPeriod

// Re-anchors every stored moment of `p` that lies beyond the game clock by more than its
// period (logged, and a save asked for); how many moved. Run by the per-second tick before the
// timers read them.
int reanchorClocks(PlyPlayer& p);

}  // namespace qy
