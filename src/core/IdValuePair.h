/*
 * Three plain aggregates pair a 32-bit id with a value and differ only in the value's type; the
 * defaulted == compares both fields.
 */
#pragma once
// Small pair records used in maps, lists and weight tables.
#include <cstdint>

namespace qy {

struct IdValuePair {
  int32_t id = 0;
  int32_t value = 0;
  static IdValuePair Create(int32_t id, int32_t value) { return IdValuePair{id, value}; }
  friend bool operator==(const IdValuePair&, const IdValuePair&) = default;
};

// Holds values beyond 2147483647, the limit of IdValuePair.
struct IdValuePairLong {
  int32_t id = 0;
  int64_t value = 0;
  static IdValuePairLong Create(int32_t id, int64_t value) { return IdValuePairLong{id, value}; }
  friend bool operator==(const IdValuePairLong&, const IdValuePairLong&) = default;
};

struct IdValuePairFloat {
  int32_t id = 0;
  float value = 0.0f;
  static IdValuePairFloat Create(int32_t id, float value) { return IdValuePairFloat{id, value}; }
  // The float is compared exactly, without a tolerance, so a NaN value makes a pair unequal even
  // to itself.
  friend bool operator==(const IdValuePairFloat&, const IdValuePairFloat&) = default;
};

}  // namespace qy
