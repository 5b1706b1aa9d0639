#pragma once
// The next goal the character screen names under the practice ladder, from the tables: the
// practice step the screen offers while there is one (the steady income of experience, and
// the cheapest step that raises it), else what the next realm asks for.
#include <string>

namespace qy {

class PlyPlayer;

// "目标：修行第2阶（灵石 224）", "目标：突破至筑基，还需修为 1.20万", or "目标：已至最高境界".
std::string nextGoal(const PlyPlayer& p);

}  // namespace qy
