#pragma once
// Amounts per item id (or per result key), in the order they were first added: what a reward,
// an offline payout or an activity hands back to the screen that shows it.
#include <cstdint>

#include "engine/BigInteger.h"
#include "player/OrderedMap.h"

namespace qy {

using DropTotals = OrderedMap<int32_t, BigInteger>;

}  // namespace qy
