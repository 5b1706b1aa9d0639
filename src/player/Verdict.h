#pragma once
// Whether a player operation would act now and, when it would not, the notice it shows (empty
// when it refuses without a word: nothing left to buy, no record to act on). The operations
// run these very checks before they act, so the screens that grey out a refused button and
// the badges that mark what can be claimed or bought never disagree with them.
#include <string_view>

namespace qy {

struct Verdict {
  bool ok = true;
  std::string_view why;

  static Verdict yes() { return {}; }
  static Verdict no(std::string_view why = {}) { return {false, why}; }
  explicit operator bool() const { return ok; }
};

// What an operation returns on a refusal: shows the verdict's notice, if it has one, and
// answers 0.
int refuse(const Verdict& v);

}  // namespace qy
