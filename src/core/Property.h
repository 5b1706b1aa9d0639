#pragma once
// A typed attribute value: `type` (1 flat, 2 per 10000), the attribute `id` and its value.
#include <cstdint>

#include "engine/BigInteger.h"

namespace qy {

struct Property {
  int32_t type = 0;
  int32_t id = 0;
  BigInteger value;

  static Property Create(int32_t type, int32_t id, const BigInteger& value) { return Property{type, id, value}; }
};

}  // namespace qy
