#pragma once
// The game's fixed display texts: attribute names, challenge difficulty names and the value
// text of an attribute.
#include <cstdint>
#include <string>

#include "core/Property.h"

namespace qy {

class StringManager {
 public:
  // "攻击" for 1 ... "极品丹概率" for 20; "" for any other id.
  static std::string GetPropertyString(int32_t id);
  // "普通" for 1 ... "创世" for 6; "" otherwise.
  static std::string GetChallengeLevelString(int32_t level);
  // "+1234万", "+12.34%", "-5.00%" ... by attribute id and type.
  static std::string GetPropertyValueStr(const Property& property);
};

}  // namespace qy
