#pragma once
// Counters and clocks of the player record are 32-bit and can come from a save with any
// value; sums of them are taken in 64 bits and brought back into range, so that a damaged
// record gives odd numbers rather than an overflow.
#include <algorithm>
#include <cstdint>
#include <limits>

namespace qy {

inline int32_t clampInt32(int64_t v) {
  return static_cast<int32_t>(std::clamp<int64_t>(v, std::numeric_limits<int32_t>::min(),
                                                  std::numeric_limits<int32_t>::max()));
}

}  // namespace qy
