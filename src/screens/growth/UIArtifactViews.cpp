/*
 * Fills the artifact list and the spirit talent screen, and passes their button clicks on to the
 * player. Each view finds its list in onCreate, then in onStart makes one cell per master table
 * row, sorts the cells and hands them to the list. A cell holds just its id and widgets; its
 * onRefresh reads the player and the tables again each time, so it can be repeated after any
 * change. The views own the cells, and a spirit talent cell points back to its view to update the
 * shared point totals.
 */
#include "screens/growth/UIArtifactViews.h"

#include "core/CommonUtil.h"
#include "core/StringManager.h"
#include "engine/widgets/Text.h"
#include "masterdata/MasterManager.h"
#include "masterdata/MstGrowth.h"
#include "player/GrowthSteps.h"
#include "player/PlyPlayer.h"
#include "screens/ViewKit.h"
#include "screens/growth/GrowthScreens.h"
#include "ui/NoticeManager.h"
#include "ui/UIManager.h"

namespace qy {

namespace {


// The cast is unchecked, so both cells must be of the same type; each list here holds a single
// cell type. The smaller id comes first.
template <class Cell>
int32_t byId(const Cell& a, const WrapGroupCell& b) {
  const int32_t other = static_cast<const Cell&>(b).id;
  return a.id < other ? -1 : a.id > other ? 1 : 0;
}

}  // namespace

// ---------------------------------------------------------------- artifacts

ArtifactCell::ArtifactCell(int32_t artifactId) : id(artifactId) { path = "Prefabs/UI/WrapGroup/ArtifactCell"; }

void ArtifactCell::OnCreateComplete() {
  WrapGroupCell::OnCreateComplete();
  name_ = requireText(transform, "Name");
  level_ = requireText(transform, "Level");
  chip_ = requireText(transform, "ChipCount");
  desc_ = requireText(transform, "Desc");
  goldCount_ = requireText(transform, "GoldCount");
  for (int k = 1; k <= 3; ++k) gold_[k - 1] = requireText(transform, "Gold" + std::to_string(k));
  bindClick(transform, "UpgradeBtn", [this] {
    PlyPlayer* p = UIBaseView::player();
    if (!p || !UIBaseView::tables().getArtifact(id)) return;
    const PlyArtifact* owned = p->artifact_array.get(id);
    // Taken before the upgrade call, so that a refusal is explained by the level the piece had
    // when the button was pressed. An artifact with no record counts as level 0.
    const ChipStep step = chipStep(*p, id, owned ? owned->level : 0);
    if (p->artifactUpgrade(id, 1)) {
      onRefresh();
    } else {
      refusedChipUpgrade(step.maxed());
    }
  });
  bindClick(transform, "ResetGoldBtn", [this] {
    PlyPlayer* p = UIBaseView::player();
    if (!p) return;
    // The re-roll refuses a piece not yet owned without a word; the button says why.
    const PlyArtifact* owned = p->artifact_array.get(id);
    // A record alone is not enough: one at level 0 gets the same notice as a missing one.
    if (!owned || owned->level < 1) {
      NoticeManager::Instance().addMessage("尚未获得此神器：集齐碎片升到1级后可洗练词条");
      return;
    }
    if (p->artifactResetGold(id)) onRefresh();
  });
  onRefresh();
}

int32_t ArtifactCell::RealCompareTo(const WrapGroupCell& obj) const { return byId(*this, obj); }

// Each level adds one percent of the value, cut to a whole number: level 5 on 2000 gives 5 * 2000
// * 100 / 10000 = 100, while level 1 on 50 gives 0. The product starts in 64 bits because level
// times value times 100 can pass the 32-bit range.
std::string ArtifactCell::bonusSuffix(int32_t type, int32_t propertyId, int32_t value, int32_t level) {
  if (level <= 0) return "";
  const int64_t bonus = int64_t{level} * value * 100 / 10000;
  return "<color=#056F00>（" + StringManager::GetPropertyValueStr(Property::Create(type, propertyId, BigInteger(bonus))) +
         "）</color>";
}

void ArtifactCell::onRefresh() {
  PlyPlayer* p = UIBaseView::player();
  const MasterManager& mm = UIBaseView::tables();
  const MstArtifact* mst = mm.getArtifact(id);
  // The view's onRecordChanged calls this on every cell, so a cell whose transform is not set has
  // to be left alone.
  if (!p || !mst || !transform) return;
  const PlyArtifact* owned = p->artifact_array.get(id);
  const ChipStep step = chipStep(*p, id, owned ? owned->level : 0);
  // The name, the percentage and the bonuses all use this level rather than the saved one, so they
  // agree with the chip line when the saved level is past the table.
  const int32_t lv = step.level;
  setText(name_, mst->name + " Lv" + std::to_string(lv));
  if (name_) name_->setColor(CommonUtil::getColorByQuality(mst->quality));
  setText(level_, "当前等级" + std::to_string(lv) + "，提升所有效果" + std::to_string(lv) + "%");
  setText(desc_, '[' + StringManager::GetPropertyString(mst->property_id) + "] " +
                     StringManager::GetPropertyValueStr(Property::Create(mst->type, mst->property_id, BigInteger(mst->value))) +
                     bonusSuffix(mst->type, mst->property_id, mst->value, lv));
  // An artifact without a record gets three zero ids. An id that finds no affix row blanks its
  // line, which also clears text left from an earlier refresh.
  const int32_t golds[3] = {owned ? owned->gold_id_1 : 0, owned ? owned->gold_id_2 : 0, owned ? owned->gold_id_3 : 0};
  for (int k = 0; k < 3; ++k) {
    const MstArtifactGold* g = mm.getArtifactGold(golds[k]);
    setText(gold_[k], g ? '[' + StringManager::GetPropertyString(g->property_id) + "] " +
                              StringManager::GetPropertyValueStr(Property::Create(g->type, g->property_id, BigInteger(g->value))) +
                              bonusSuffix(g->type, g->property_id, g->value, lv)
                        : "");
  }
  // chipText() has the same text for the last level; the test is made here to keep the chip prefix
  // off it.
  setText(chip_, step.maxed() ? "已达最大等级" : "碎片 " + step.chipText());
  setText(goldCount_,
          mm.getItemName(ItemId::GoldReroll) + " " + CommonUtil::FormatNumber(p->getItemCount(ItemId::GoldReroll)) + "/1");
}

void UIArtifactView::onCreate() {
  Node* r = node();
  list_ = std::make_unique<UIWrapGroup>(r, "ContentRoot/ArtifactList/ArtifactListView/ArtifactListContent",
                                        "Prefabs/UI/WrapGroup/ArtifactCell");
  bindClose(r, "UIArtifact");
}

void UIArtifactView::onStart() {
  // The list is built once per start from the table, owned or not, so an artifact the player lacks
  // still has a row at level 0.
  for (const MstArtifact& a : tables().MstArtifactDict) cells.push_back(std::make_unique<ArtifactCell>(a.id));
  UIWrapGroup::sortCells(cells);
  list_->reset(cells);
}

// ---------------------------------------------------------------- spirit talents

SpiritTalentCell::SpiritTalentCell(int32_t talentId, UISpiritTalentView* screen) : id(talentId), screen_(screen) {
  path = "Prefabs/UI/WrapGroup/SpiritTalentCell";
}

void SpiritTalentCell::OnCreateComplete() {
  WrapGroupCell::OnCreateComplete();
  name_ = requireText(transform, "Name");
  level_ = requireText(transform, "Level");
  desc_ = requireText(transform, "Desc");
  bindClick(transform, "StudyBtn", [this] {
    // The refresh follows whether or not the study succeeded. A study changes this talent's level
    // and the point totals, so the cell and the screen's own texts are redrawn and the other cells
    // are not.
    if (PlyPlayer* p = UIBaseView::player()) p->studySpiritTalent(id);
    onRefresh();
    if (screen_) screen_->onRefresh();
  });
  onRefresh();
}

int32_t SpiritTalentCell::RealCompareTo(const WrapGroupCell& obj) const { return byId(*this, obj); }

void SpiritTalentCell::onRefresh() {
  PlyPlayer* p = UIBaseView::player();
  const MstSpiritTalent* mst = UIBaseView::tables().getSpiritTalent(id);
  if (!p || !mst || !transform) return;
  const PlySpiritTalent* owned = p->spirit_talent_array.get(id);
  setText(name_, mst->name);
  // A missing record or a level below 0 shows as 0, for example 0/10 for a limit of 10.
  setText(level_, std::to_string(owned && owned->level > 0 ? owned->level : 0) + "/" + std::to_string(mst->level_limit));
  setText(desc_, mst->desc);
}

void UISpiritTalentView::onCreate() {
  Node* r = node();
  remain_ = requireText(r, "ContentRoot/RemainPoint");
  use_ = requireText(r, "ContentRoot/UsePoint");
  cost_ = requireText(r, "ContentRoot/CostCoin");
  bindClick(r, "ContentRoot/UpgradeBtn", [this] {
    PlyPlayer* p = player();
    // Buying a point changes the totals and the next price but no talent's level, so the cells are
    // left as they are.
    if (p && p->upgradeSpiritTalent()) onRefresh();
  });
  bindClick(r, "ContentRoot/ResetBtn", [this] {
    PlyPlayer* p = player();
    // A reset touches the levels of the talents as well, so every cell is redrawn along with the
    // totals.
    if (p && p->resetSpiritTalent()) refreshAll();
  });
  list_ = std::make_unique<UIWrapGroup>(r, "ContentRoot/SpiritTalentList/SpiritTalentListView/SpiritTalentListContent",
                                        "Prefabs/UI/WrapGroup/SpiritTalentCell");
  bindClose(r, "UISpiritTalent");
}

void UISpiritTalentView::onStart() {
  for (const MstSpiritTalent& t : tables().MstSpiritTalentDict) {
    cells.push_back(std::make_unique<SpiritTalentCell>(t.id, this));
  }
  UIWrapGroup::sortCells(cells);
  list_->reset(cells);
  // The cells draw themselves, but the totals and the price belong to the view and need this first
  // fill.
  onRefresh();
}

void UISpiritTalentView::refreshAll() {
  onRefresh();
  for (auto& c : cells) c->onRefresh();
}

void UISpiritTalentView::onRefresh() {
  PlyPlayer* p = player();
  if (!p) return;
  const int32_t used = p->getSpiritTalentTotalPoint();
  setText(use_, "已用灵根点：" + std::to_string(used));
  // The player's spirit talent level is the number of points bought: level 10 with 4 used leaves
  // 6. Should more be used than bought, 0 is shown instead of a negative number.
  setText(remain_, "剩余灵根点：" + std::to_string(std::max(p->spirit_talent_level - used, 0)));
  // The price is in the row of the next point, so at level 10 row 11 is read. No such row means
  // that no more points can be bought.
  const MstSpiritTalentPoint* next = tables().getSpiritTalentPoint(p->spirit_talent_level + 1);
  setText(cost_, next ? "灵石 " + CommonUtil::FormatNumber(next->cost_coin) : "已达最多天赋点");
}

}  // namespace qy
