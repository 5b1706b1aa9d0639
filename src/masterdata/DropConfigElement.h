#pragma once
// One entry of a reward or cost list. A plain entry names a thing and an amount; a random
// group is an entry of type 0 whose members carry cumulative rates out of 10000 (the first
// member whose rate reaches the roll is the one granted).
#include <cstdint>
#include <utility>
#include <vector>

#include "engine/BigInteger.h"

namespace qy {

struct DropConfigElement {
  int32_t type = 0;      // 1 item (by item id), 2 generated equipment (by drop config id)
  int32_t model_id = 0;  // item id or equipment drop config id
  BigInteger count;
  int32_t rate = 0;  // members of a group: cumulative threshold out of 10000
  std::vector<DropConfigElement> groupArray;

  DropConfigElement() = default;
  DropConfigElement(int32_t type, int32_t modelId, BigInteger count)
      : type(type), model_id(modelId), count(std::move(count)) {}
  DropConfigElement(int32_t type, int32_t modelId, BigInteger count, int32_t rate)
      : type(type), model_id(modelId), count(std::move(count)), rate(rate) {}
  // The same thing and amount as a plain entry: no rate, no group. (Copying an entry keeps
  // everything; this is the form a member drawn from a group is granted in.)
  DropConfigElement plain() const { return DropConfigElement(type, model_id, count); }
};

}  // namespace qy
