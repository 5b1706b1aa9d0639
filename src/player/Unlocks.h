#pragma once
// The lines of the game that open as the hero grows (the mountain hunts and travels with
// their realms, alchemy, the idle bank and the treasure box, the next battle maps, the role
// properties that wait for a skill), each with whether it is open for a record and what opens
// it. The player watch (ui/PlayerWatch) keeps them between changes: screens read a line's lock
// text there, and it says "<name>已开放" once when a line opens during play.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace qy {

class PlyPlayer;

struct LineState {
  std::string key;        // stable: "mountain", "travel:3", "map:2", "roleprop:5", ...
  std::string name;       // as the notice says it: "历练", "历练「落霞谷」"
  bool open = false;
  std::string opensWith;  // what opens it: "达到炼气后开放"
};

// Every line, in a fixed order (tabs first, then by realm, map and property).
std::vector<LineState> lineStates(const PlyPlayer& p);
// Everything of the record that decides which lines are open, folded into one number: while
// it stays the same, so do the lines, and a watcher need not build them again.
uint64_t linesFingerprint(const PlyPlayer& p);

}  // namespace qy
