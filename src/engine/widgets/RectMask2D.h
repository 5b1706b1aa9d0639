#pragma once
// Clips what its node's children draw (and what the pointer can hit) to the node's
// rectangle. A ScrollRect clips its viewport the same way without one.
#include "engine/Component.h"

namespace qy {

class RectMask2D : public Component {};

}  // namespace qy
