#pragma once
// One row of the role-property list: a property's level, value and the price of one and of
// ten more levels, or, while the skill that unlocks it is too low, what unlocks it.
#include <string>
#include "ui/UIWrapGroup.h"

namespace qy {

class Text;

class RolePropertyCell : public WrapGroupCell {
 public:
  explicit RolePropertyCell(int type);
  void OnCreateComplete() override;
  void onRefresh() override;
  int32_t RealCompareTo(const WrapGroupCell& obj) const override;
  std::string rowKey() const override { return std::to_string(type); }

  // The label of a role-property type (1 attack ... 7 coin income).
  static const char* label(int type);

  int type;

 private:
  void upgrade(int count);
  Text *name_ = nullptr, *value_ = nullptr, *cost1_ = nullptr, *cost2_ = nullptr, *lockTips_ = nullptr;
  Node *unlockPanel_ = nullptr, *lockPanel_ = nullptr;
};

}  // namespace qy
