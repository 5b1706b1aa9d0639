/*
 * Ends a refused operation, with its notice if any.
 */
#include "player/Verdict.h"

#include <string>

#include "core/GameHooks.h"

namespace qy {

int refuse(const Verdict& v) {
  // Only `why` decides here; `ok` is not checked.
  if (!v.why.empty()) GameHooks::showNotice(std::string(v.why));
  return 0;
}

}  // namespace qy
