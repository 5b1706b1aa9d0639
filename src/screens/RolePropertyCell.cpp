/*
 * Draws one row of role-property upgrades and handles its two buttons. Creation looks up the row's
 * nodes, wires the buttons and draws once. Each later draw reads the player and the master tables
 * again, so the row keeps no copy of level or price. The type number picks the label, the stat
 * shown, the price entry and the unlock rule.
 */
#include "screens/RolePropertyCell.h"

#include "core/CommonUtil.h"
#include "masterdata/MasterManager.h"
#include "masterdata/MstGrowth.h"
#include "player/GrowthSteps.h"
#include "player/PlyPlayer.h"
#include "screens/ViewKit.h"
#include "ui/UIBaseView.h"

namespace qy {

RolePropertyCell::RolePropertyCell(int t) : type(t) { path = "Prefabs/UI/WrapGroup/RolePropertyCell"; }

// Type 3 has no case and gets the empty label, as does a number outside 1 to 7. The result is
// never null, which onRefresh needs to build a std::string from it.
const char* RolePropertyCell::label(int t) {
  switch (t) {
    case 1: return "攻击";
    case 2: return "气血";
    case 4: return "暴击率";
    case 5: return "暴击伤害";
    case 6: return "最终伤害";
    case 7: return "金币收益";
    default: return "";
  }
}

void RolePropertyCell::OnCreateComplete() {
  WrapGroupCell::OnCreateComplete();
  name_ = requireText(transform, "Name");
  value_ = requireText(transform, "Value");
  unlockPanel_ = requireNode(transform, "UnlockPanel");
  lockPanel_ = requireNode(transform, "LockPanel");
  cost1_ = requireText(transform, "UnlockPanel/Cost1");
  cost2_ = requireText(transform, "UnlockPanel/Cost2");
  lockTips_ = requireText(transform, "LockPanel/LockTips");
  bindClick(transform, "UnlockPanel/UpgradeBtn1", [this] { upgrade(1); });
  bindClick(transform, "UnlockPanel/UpgradeBtn2", [this] { upgrade(10); });
  onRefresh();
}

void RolePropertyCell::upgrade(int count) {
  PlyPlayer* p = UIBaseView::player();
  // The row is redrawn only when the player record reports the upgrade as done; a refused one
  // leaves the row as it was.
  if (p && p->upgradeRoleProperty(type, count)) onRefresh();
}

// Orders rows by ascending type: type 2 against type 5 gives -3. The cast is unchecked, so both
// cells must be RolePropertyCell.
int32_t RolePropertyCell::RealCompareTo(const WrapGroupCell& obj) const {
  return type - static_cast<const RolePropertyCell&>(obj).type;
}

void RolePropertyCell::onRefresh() {
  PlyPlayer* p = UIBaseView::player();
  if (!p || !transform) return;
  const MasterManager& mm = UIBaseView::tables();
  const int32_t* lv = p->role_property_level_array.get(type);
  // A saved level past the table shows as the table's last level.
  const MstRoleProperty* row = growth::rolePropertyAt(lv ? *lv : 0);
  int level = row ? row->id : 0;
  setText(name_, std::string(label(type)) + "(Lv" + std::to_string(level) + ")");
  // Property ids are not type numbers: type 2 reads property 3 and type 7 reads property 8.
  switch (type) {
    case 1: setText(value_, CommonUtil::FormatNumber(p->getPropertyValue(1))); break;
    case 2: setText(value_, CommonUtil::FormatNumber(p->getPropertyValue(3))); break;
    case 4: setText(value_, CommonUtil::FormatNumberPercent(p->getPropertyValue(5), 2)); break;
    case 5: setText(value_, CommonUtil::FormatNumberPercent(p->getPropertyValue(6), 2)); break;
    case 6: setText(value_, CommonUtil::FormatNumberPercent(p->getPropertyValue(9), 2)); break;
    case 7: setText(value_, CommonUtil::FormatNumberPercent(p->getPropertyValue(8), 2)); break;
    default: break;
  }
  // The price of a level is the coin entry of the next level's record.
  auto price = [&](int target) -> const BigInteger* {
    const MstRoleProperty* rec = mm.getRoleProperty(target);
    if (!rec) return nullptr;
    auto it = rec->coinArray.find(type);
    return it == rec->coinArray.end() ? nullptr : &it->second;
  };
  const BigInteger* next = price(level + 1);
  setText(cost1_, next ? "灵石 " + CommonUtil::FormatNumber(*next) : "已达最大等级");
  BigInteger ten;
  bool any = false;
  // Levels without a price are skipped, so near the end the sum covers fewer than ten: if the
  // table ends at 100, a row at 97 adds 98, 99 and 100.
  for (int k = 1; k <= 10; ++k) {
    if (const BigInteger* c = price(level + k)) {
      ten += *c;
      any = true;
    }
  }
  setText(cost2_, any ? "灵石 " + CommonUtil::FormatNumber(ten) : "已达最大等级");

  // Locked while the unlocking skill is below its level.
  const auto* limit = mm.getRolePropertyLimit(type);
  bool locked = false;
  if (limit && limit->first != 0) {
    int skillId = limit->first, needLevel = limit->second;
    const PlySkill* owned = p->skill_array.get(skillId);
    // A skill the player does not own counts as level 0.
    if ((owned ? owned->level : 0) < needLevel) {
      locked = true;
      const MstSkill* skill = mm.getSkill(skillId);
      setText(lockTips_, (skill ? skill->name : std::to_string(skillId)) + "达到" + std::to_string(needLevel) + "级后解锁");
    }
  }
  setActive(unlockPanel_, !locked);
  setActive(lockPanel_, locked);
}

}  // namespace qy
