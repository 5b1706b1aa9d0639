/*
 * Shows one talent tree at a time with a details area for the talent chosen in it, and passes
 * studying and resetting on to the player. The click handlers change choose_group_id or
 * choose_talent_id, or the player's talents, and then call onTalentPanelRefresh, which redraws the
 * whole panel from that state. Groups, floors and places count from 1, as in the table lookups,
 * while the widget arrays filled in onCreate count from 0.
 */
#include "screens/growth/UITalentView.h"

#include "core/CommonUtil.h"
#include "engine/widgets/Button.h"
#include "engine/widgets/Image.h"
#include "engine/widgets/Text.h"
#include "masterdata/MasterManager.h"
#include "masterdata/MstGrowth.h"
#include "player/GrowthSteps.h"
#include "player/PlyPlayer.h"
#include "screens/UILobbyView.h"
#include "screens/ViewKit.h"
#include "ui/UIManager.h"

namespace qy {

namespace {

constexpr const char* kTabOn = "Images/ui/tab_on";
constexpr const char* kTabOff = "Images/ui/tab";
constexpr uint8_t kDimmed = 137;  // opacity of a talent whose floor is not open yet


// Level 0 stands for a talent with no record; otherwise the saved level goes through
// growth::talentLevel together with the talent's row.
int32_t studiedLevel(const PlyPlayer& p, const MstTalent& t) {
  const PlyTalent* owned = p.talent_array.get(t.id);
  return owned ? growth::talentLevel(t, owned->level) : 0;
}

// Changes only the opacity and keeps the colour. Null is accepted because a button may lack an
// image or a label.
void setAlpha(Graphic* g, uint8_t a) {
  if (!g) return;
  Color c = g->color();
  c.a = a;
  g->setColor(c);
}

}  // namespace

void UITalentView::onCreate() {
  Node* r = node();
  remain_ = requireText(r, "ContentRoot/RemainTalentPoint");
  name_ = requireText(r, "ContentRoot/DetialTalentName");
  desc_ = requireText(r, "ContentRoot/DetialTalentDesc");
  needPoint_ = requireText(r, "ContentRoot/DetialTalentNeedPoint");
  studyBtn_ = requireNode(r, "ContentRoot/StudyTalentBtn");
  bindClick(r, "ContentRoot/StudyTalentBtn", [this] { onStudyTalentBtnClick(); });
  bindClick(r, "ContentRoot/ResetTalentBtn", [this] { onResetTalentBtnClick(); });
  bindClick(r, "ContentRoot/OpenSpiritTalentBtn", [] { openSystemView("UISpiritTalent"); });
  for (int32_t g = 1; g <= 4; ++g) {
    const std::string path = "ContentRoot/ChooseGroupBtn" + std::to_string(g);
    groupImg_[g - 1] = requireImage(r, path);
    // g is captured by value; by reference, the handlers would refer to a loop variable that is
    // gone by the time of a click.
    bindClick(r, path, [this, g] { onChooseGroupBtnClick(g); });
  }
  for (int32_t f = 1; f <= kFloors; ++f) {
    const std::string row = "ContentRoot/BookFloorCell" + std::to_string(f) + "/";
    floorCount_[f - 1] = requireText(r, row + "BookFloorUseCount");
    for (int32_t p = 1; p <= kPlaces; ++p) {
      // Floor 2, place 3 is BookFloorCell2/PosBtn3 and is stored in pos_[1][2].
      const std::string path = row + "PosBtn" + std::to_string(p);
      pos_[f - 1][p - 1] = requireButton(r, path);
      bindClick(r, path, [this, f, p] { onPosBtnClick(f, p); });
    }
  }
  bindClose(r, "UITalent");
}

void UITalentView::onChooseGroupBtnClick(int32_t group) {
  choose_group_id = group;
  // The chosen talent belongs to the tree being left, so the choice is dropped; the refresh then
  // blanks the details and hides the study button.
  choose_talent_id = 0;
  onTalentPanelRefresh();
}

void UITalentView::onPosBtnClick(int32_t floor, int32_t pos) {
  const MstTalent* t = tables().getTalentByGroup(choose_group_id, floor, pos);
  // A place with no talent in this tree ignores the click and keeps the current choice.
  if (!t) return;
  choose_talent_id = t->id;
  onTalentPanelRefresh();
}

void UITalentView::onStudyTalentBtnClick() {
  PlyPlayer* p = player();
  if (p && p->studyTalent(choose_talent_id)) onTalentPanelRefresh();
}

void UITalentView::onResetTalentBtnClick() {
  PlyPlayer* p = player();
  // A refused reset leaves both the choice and the panel as they were.
  if (!p || !p->resetTalent()) return;
  choose_talent_id = 0;
  onTalentPanelRefresh();
}

void UITalentView::changeTalentState(Button* button, bool isStudy, int32_t needPoint, int32_t studyPoint) {
  if (!button) return;
  Graphic* img = button->node()->getComponent<Image>();
  Text* label = button->node()->find("Text") ? button->node()->find("Text")->getComponent<Text>() : nullptr;
  // Starts at full opacity so that a button dimmed on an earlier refresh recovers. An unstudied
  // talent needing 10 points is dimmed at 9 and full at 10; a studied one is never dimmed.
  uint8_t alpha = 255;
  if (isStudy) {
    if (label) label->setColor(CommonUtil::GetColor("#DEFF00"));
  } else {
    if (label) label->setColor(CommonUtil::GetColor("#FFFFFF"));
    if (studyPoint < needPoint) alpha = kDimmed;
  }
  // Has to follow setColor, which replaces the label's whole colour, opacity included.
  setAlpha(img, alpha);
  setAlpha(label, alpha);
}

void UITalentView::onTalentPanelRefresh() {
  PlyPlayer* p = player();
  if (!p) return;
  const MasterManager& mm = tables();
  if (choose_group_id >= 1 && choose_group_id <= 4) {
    for (int32_t g = 1; g <= 4; ++g) {
      if (groupImg_[g - 1]) groupImg_[g - 1]->setSprite(g == choose_group_id ? kTabOn : kTabOff);
    }
  }
  setText(remain_, "空闲天赋点：" + std::to_string(p->getRemainTalentPoint()) + "/" +
                       std::to_string(p->getMaxTalentPoint()));

  // Id 0 means nothing is chosen. An id without a row is treated alike: the details are emptied
  // and the study button hidden.
  const MstTalent* chosen = choose_talent_id ? mm.getTalent(choose_talent_id) : nullptr;
  setActive(studyBtn_, chosen != nullptr);
  if (chosen) {
    const int32_t lv = studiedLevel(*p, *chosen);
    setText(name_, chosen->name + "(" + std::to_string(lv) + "/" + std::to_string(chosen->level_limit) + ")");
    setText(desc_, chosen->desc);
    // A talent needing 0 points has no condition to show, so the line is emptied; otherwise it
    // turns green once the group's points reach the need and red below it.
    if (chosen->need_point != 0) {
      setText(needPoint_, "解锁条件：该区域研习" + std::to_string(chosen->need_point) + "点以上");
      const bool open = p->getTalentStudyPointByGroup(chosen->group) >= chosen->need_point;
      setTextColor(needPoint_, open ? "#31FF34" : "#FF3131");
    } else {
      setText(needPoint_, "");
    }
  } else {
    setText(name_, "");
    setText(desc_, "");
    setText(needPoint_, "");
  }

  // Each floor is styled against the points of the floors up to it.
  const OrderedMap<int32_t, int32_t> floors = p->getTalentStudyPointByGroupAndFloor(choose_group_id);
  // Points of the floors from 1 to the current one, its own included. With 5, 5 and 3 points on
  // the first three floors it reads 5, 10 and 13, so an unstudied talent on floor 2 that needs 10
  // is not dimmed.
  int32_t running = 0;
  for (int32_t f = 1; f <= kFloors; ++f) {
    const int32_t* here = floors.get(f);
    // A floor missing from the map has no points spent on it and counts as 0.
    const int32_t points = here ? *here : 0;
    running += points;
    setText(floorCount_[f - 1], "第" + std::to_string(f) + "排(" + std::to_string(points) + ")");
    for (int32_t pos = 1; pos <= kPlaces; ++pos) {
      Button* b = pos_[f - 1][pos - 1];
      const MstTalent* t = mm.getTalentByGroup(choose_group_id, f, pos);
      if (!b || !t) continue;
      Node* caption = b->node()->find("Text");
      const int32_t lv = studiedLevel(*p, *t);
      setText(caption ? caption->getComponent<Text>() : nullptr,
              t->name + " " + std::to_string(lv) + "/" + std::to_string(t->level_limit));
      changeTalentState(b, lv > 0, t->need_point, running);
    }
  }
}

}  // namespace qy
