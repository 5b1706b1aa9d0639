/*
 * Shows the player's rolled fortunes in six slots, with a detail panel for the chosen one, and
 * lets the player browse all fortunes in a catalogue that opens a card for each. In the slot view
 * choose_pos links the parts: a click sets it, the detail panel and its lock button read it, and
 * the mask button sets it back to 0. The catalogue passes the chosen id to the card through
 * DataManager's viewCallBackParam, which must be written before the card is opened. Frames, names
 * and colours are drawn by one shared helper.
 */
#include "screens/growth/UIRoleTalentViews.h"

#include "core/CommonUtil.h"
#include "engine/widgets/Button.h"
#include "engine/widgets/Image.h"
#include "engine/widgets/Text.h"
#include "masterdata/MasterManager.h"
#include "masterdata/MstGrowth.h"
#include "persistence/DataManager.h"
#include "player/PlyPlayer.h"
#include "screens/UILobbyView.h"
#include "screens/ViewKit.h"
#include "ui/UIManager.h"

namespace qy {

namespace {


// The fortune in a slot, or null for an empty slot or an unknown fortune.
const MstRoleTalent* slotTalent(const PlyPlayer& p, int32_t pos) {
  const PlyRoleTalent* t = p.role_talent_array.get(pos);
  return t && t->talent_id > 0 ? UIBaseView::tables().getRoleTalent(t->talent_id) : nullptr;
}

// A fortune's frame, and its name in the bright colour of its quality's frame: the dark item
// colours of the lower qualities do not read on the frame's dark inside.
void showTalent(const MstRoleTalent& t, Image* frame, Text* name) {
  if (frame) frame->setSprite(MasterManager::getTalentQualityPath(t.quality));
  setText(name, t.name);
  if (name) name->setColor(CommonUtil::getTalentBgColorByQuality(t.quality));
}

}  // namespace

// ---------------------------------------------------------------- the six slots

void UIRoleTalentView::onCreate() {
  Node* r = node();
  firstTips_ = requireText(r, "ContentRoot/FirstTips");
  secondTips_ = requireText(r, "ContentRoot/SecondTips");
  cost_ = requireText(r, "ContentRoot/RefreshCost");
  refreshBtn_ = requireNode(r, "ContentRoot/RefreshBtn");
  openAllBtn_ = requireNode(r, "ContentRoot/OpenAllBtn");
  bindClick(r, "ContentRoot/RefreshBtn", [this] {
    PlyPlayer* p = player();
    if (p && p->refreshRoleTalent()) onRefresh();
  });
  bindClick(r, "ContentRoot/OpenAllBtn", [] { openSystemView("UIRoleTalentList"); });
  // Slot positions run from 1 to 6, in the node names and in the player's maps alike, while the
  // widget arrays start at 0; hence the pos - 1 here and in onRefresh. Position 0 is free to mean
  // that no slot is chosen.
  for (int32_t pos = 1; pos <= kSlots; ++pos) {
    const std::string path = "ContentRoot/RoleTalent" + std::to_string(pos);
    slot_[pos - 1] = requireNode(r, path);
    slotImg_[pos - 1] = requireImage(r, path);
    slotText_[pos - 1] = requireText(r, path + "/Text");
    // pos is captured by value because the click comes long after the loop variable is gone.
    bindClick(r, path, [this, pos] { onRoleTalentClick(pos); });
  }
  detail_ = requireNode(r, "ContentRoot/RoleTalentDetialPanel");
  const std::string content = "ContentRoot/RoleTalentDetialPanel/RoleTalentDetialContent/";
  quality_ = requireImage(r, content + "Quality");
  name_ = requireText(r, content + "Name");
  desc_ = requireText(r, content + "Desc");
  lockText_ = requireText(r, content + "LockBtn/Text");
  bindClick(r, content + "LockBtn", [this] {
    PlyPlayer* p = player();
    // Only the detail panel shows the lock, so the slots need no redraw.
    if (p && choose_pos != 0 && p->lockRoleTalent(choose_pos)) onDetailRefresh();
  });
  bindClick(r, "ContentRoot/RoleTalentDetialPanel/RoleTalentDetialPanelMaskBtn", [this] {
    // Clearing the choice makes later calls of onDetailRefresh, such as those from
    // onRecordChanged, return early while the panel is hidden.
    choose_pos = 0;
    showDetail(false);
  });
  showDetail(false);
  bindClose(r, "UIRoleTalent");
}

void UIRoleTalentView::showDetail(bool on) { setActive(detail_, on); }

void UIRoleTalentView::onRoleTalentClick(int32_t pos) {
  PlyPlayer* p = player();
  if (!p || !slotTalent(*p, pos)) return;  // an empty slot does nothing
  // Set before the refresh below, which returns at once while choose_pos is 0.
  choose_pos = pos;
  showDetail(true);
  onDetailRefresh();
  onRefresh();
}

// Draws the six slots and picks one of two states for the rest of the screen. With no fortune in
// any slot it shows the first tips, the roll button and the note that the first roll is free; a
// single filled slot is enough to switch to the second tips and the catalogue button and to blank
// the note.
void UIRoleTalentView::onRefresh() {
  PlyPlayer* p = player();
  if (!p) return;
  bool any = false;
  for (int32_t pos = 1; pos <= kSlots; ++pos) {
    const MstRoleTalent* t = slotTalent(*p, pos);
    any |= t != nullptr;
    // An empty slot is hidden whole, and its old frame and name stay in place unseen until a
    // fortune fills it again.
    setActive(slot_[pos - 1], t != nullptr);
    if (t) showTalent(*t, slotImg_[pos - 1], slotText_[pos - 1]);
  }
  setActive(firstTips_ ? firstTips_->node() : nullptr, !any);
  setActive(refreshBtn_, !any);
  setActive(secondTips_ ? secondTips_->node() : nullptr, any);
  setActive(openAllBtn_, any);
  setText(cost_, any ? "" : "首次推演免费");
}

void UIRoleTalentView::onDetailRefresh() {
  PlyPlayer* p = player();
  if (!p || choose_pos == 0) return;
  const MstRoleTalent* t = slotTalent(*p, choose_pos);
  if (!t) return;
  showTalent(*t, quality_, name_);
  setText(desc_, t->desc);
  const int32_t* lock = p->role_talent_lock_array.get(choose_pos);
  // The label names what a press will do, not the present state: a slot with lock value 1 offers
  // to unlock. A slot with no lock entry counts as unlocked.
  setText(lockText_, lock && *lock == 1 ? "解锁" : "锁定");
}

// ---------------------------------------------------------------- catalogue and card

RoleTalentCell::RoleTalentCell(int32_t talentId) : id(talentId) { path = "Prefabs/UI/WrapGroup/RoleTalentCell"; }

void RoleTalentCell::OnCreateComplete() {
  WrapGroupCell::OnCreateComplete();
  if (auto* b = transform->getComponent<Button>()) b->onClick.addListener([this] {
    ParamInfo param;
    param.intParam1 = id;
    // Must be stored before the view opens, since the card reads the id from here in its onStart.
    DataManager::Instance().viewCallBackParam = param;
    openSystemView("UIRoleTalentDetial");
  });
  onRefresh();
}

int32_t RoleTalentCell::RealCompareTo(const WrapGroupCell& obj) const {
  const int32_t other = static_cast<const RoleTalentCell&>(obj).id;
  return id < other ? -1 : id > other ? 1 : 0;
}

void RoleTalentCell::onRefresh() {
  const MstRoleTalent* t = UIBaseView::tables().getRoleTalent(id);
  if (!t || !transform) return;
  // The frame is the Image on the cell's own node, while the name is a child node.
  showTalent(*t, transform->getComponent<Image>(), requireText(transform, "Text"));
}

void UIRoleTalentListView::onCreate() {
  Node* r = node();
  list_ = std::make_unique<UIWrapGroup>(r, "ContentRoot/RoleTalentList/RoleTalentListView/RoleTalentListContent",
                                        "Prefabs/UI/WrapGroup/RoleTalentCell");
  bindClose(r, "UIRoleTalentList");
}

void UIRoleTalentListView::onStart() {
  // The rows come from the master table alone and do not depend on what the player has rolled, so
  // this view needs no redraw when the player's record changes.
  for (const MstRoleTalent& t : tables().MstRoleTalentDict) {
    cells.push_back(std::make_unique<RoleTalentCell>(t.id));
  }
  UIWrapGroup::sortCells(cells);
  list_->reset(cells);
}

void UIRoleTalentDetialView::onCreate() { bindClose(node(), "UIRoleTalentDetial"); }

void UIRoleTalentDetialView::onStart() {
  // The id is the one RoleTalentCell stored on its click. If it matches no fortune, the card's
  // widgets are left untouched.
  const MstRoleTalent* t = tables().getRoleTalent(DataManager::Instance().viewCallBackParam.intParam1);
  if (!t) return;
  Node* r = node();
  showTalent(*t, requireImage(r, "ContentRoot/Quality"), requireText(r, "ContentRoot/Name"));
  setText(requireText(r, "ContentRoot/Desc"), t->desc);
}

}  // namespace qy
