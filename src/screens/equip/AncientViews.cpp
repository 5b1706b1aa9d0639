/*
 * Runs the weapon and cloth screens on one set of code. AncientLine carries a single flag and
 * turns each question or action into the matching table, player array or player call, so views and
 * cells hold no line rules of their own. The summary view redraws both lines every second. In the
 * lists a cell acts on its own piece and then asks its view to refresh, because wearing or
 * upgrading also changes the total and wearing changes the row worn before.
 */
#include "screens/equip/AncientViews.h"

#include <algorithm>

#include "core/CommonUtil.h"
#include "engine/widgets/Image.h"
#include "engine/widgets/Text.h"
#include "masterdata/MasterManager.h"
#include "masterdata/MstEquip.h"
#include "player/PlyPlayer.h"
#include "screens/UILobbyView.h"
#include "screens/ViewKit.h"
#include "screens/growth/GrowthScreens.h"
#include "ui/NoticeManager.h"
#include "ui/UIManager.h"

namespace qy {

namespace {


std::string percent(int64_t v) { return CommonUtil::FormatNumberPercent(BigInteger(v), 2); }

// A template because the two lines keep different record types. A piece with no record counts as
// level 0, which the rate functions turn into no bonus.
template <class Rec>
int32_t levelIn(const OrderedMap<int32_t, Rec>& owned, int32_t id) {
  const Rec* r = owned.get(id);
  return r ? r->level : 0;
}

}  // namespace

// ---------------------------------------------------------------- the two lines

const std::vector<MstAncientGear>& AncientLine::table() const {
  auto& mm = UIBaseView::tables();
  return cloth ? mm.MstAncientClothDict.records() : mm.MstAncientWeaponDict.records();
}

// Callers check for null, as an id such as the worn one may have no record in the table.
const MstAncientGear* AncientLine::record(int32_t id) const {
  auto& mm = UIBaseView::tables();
  return cloth ? mm.getAncientCloth(id) : mm.getAncientWeapon(id);
}

int32_t AncientLine::level(const PlyPlayer& p, int32_t id) const {
  return cloth ? levelIn(p.ancient_cloth_array, id) : levelIn(p.ancient_weapon_array, id);
}

int32_t AncientLine::wornId(const PlyPlayer& p) const {
  return cloth ? p.ancient_cloth_wear_id : p.ancient_weapon_wear_id;
}

// The cells read the result as success when it is not 0.
int AncientLine::wear(PlyPlayer& p, int32_t id) const { return cloth ? p.ancientClothWear(id) : p.ancientWeaponWear(id); }

int AncientLine::upgrade(PlyPlayer& p, int32_t id) const {
  return cloth ? p.ancientClothUpgrade(id) : p.ancientWeaponUpgrade(id);
}

void AncientLine::upgradeAll(PlyPlayer& p) const {
  if (cloth) p.ancientClothUpgradeAll();
  else p.ancientWeaponUpgradeAll();
}

// Level 1 gives the bare normal_rate: with a rate of 100 and 20 per level, level 4 gives 100 + 20
// x 3 = 160. The widening to 64 bits comes before the product, so a large level can't overflow 32
// bits.
int64_t AncientLine::normalRate(const MstAncientGear& g, int32_t level) {
  return level >= 1 ? g.normal_rate + int64_t{g.normal_level_rate} * (level - 1) : 0;
}

// Grows like normalRate but does not check that the piece is worn; totalRate applies it to the
// worn piece alone, while the list cells show it for any piece.
int64_t AncientLine::wearRate(const MstAncientGear& g, int32_t level) {
  return level >= 1 ? g.wear_rate + int64_t{g.wear_level_rate} * (level - 1) : 0;
}

// The worn piece counts twice, once for each bonus. With a worn piece of wear rate 300 and normal
// rate 100, and another owned one of normal rate 50, the total is 450. Pieces not owned add 0, so
// the loop can run over the whole table.
int64_t AncientLine::totalRate(const PlyPlayer& p) const {
  int64_t total = 0;
  if (const MstAncientGear* worn = record(wornId(p))) total += wearRate(*worn, level(p, worn->id));
  for (const MstAncientGear& g : table()) total += normalRate(g, level(p, g.id));
  return total;
}

// ---------------------------------------------------------------- summary

void UIAncientEquipView::onCreate() {
  Node* r = node();
  bindClose(r, "UIAncientEquip");
  // Index 0 is the weapon line and 1 the cloth line, here and in refresh.
  for (int k = 0; k < 2; ++k) {
    const std::string line = k == 0 ? "Weapon" : "Cloth";
    // The same node is kept twice: as a node to hide it and as an image to change its sprite.
    img_[k] = requireNode(r, "ContentRoot/" + line + "Img");
    icon_[k] = requireImage(r, "ContentRoot/" + line + "Img");
    name_[k] = requireText(r, "ContentRoot/" + line + "Name");
    value_[k] = requireText(r, "ContentRoot/" + line + "Value");
    const std::string view = "UIAncient" + line;
    // The name is captured by value, since the loop's string is gone by the time of a click.
    bindClick(r, "ContentRoot/OpenAncient" + line + "Btn", [view] { openSystemView(view); });
  }
}

void UIAncientEquipView::refresh() {
  const PlyPlayer* p = player();
  if (!p) return;
  for (int k = 0; k < 2; ++k) {
    const AncientLine line{k == 1};
    // Null when the worn id has no record; the picture is then hidden and the name reads "无".
    const MstAncientGear* worn = line.record(line.wornId(*p));
    setActive(img_[k], worn != nullptr);
    if (worn && icon_[k]) icon_[k]->setSprite(tables().getItemPath(worn->id));
    setText(name_[k], worn ? worn->name : std::string("无"));
    // Shown even with nothing worn, as owned pieces still give their normal bonus.
    setText(value_[k], std::string(k == 0 ? "攻击 +" : "气血 +") + percent(line.totalRate(*p)));
  }
}

// ---------------------------------------------------------------- cells

AncientGearCell::AncientGearCell(int32_t i, UIAncientListView* v, AncientLine l) : id(i), view(v), line(l) {
  // Gives "AncientWeaponCell" or "AncientClothCell", the same prefab path the list view passes to
  // its UIWrapGroup.
  path = std::string("Prefabs/UI/WrapGroup/Ancient") + line.key() + "Cell";
}

AncientWeaponCell::AncientWeaponCell(int32_t i, UIAncientListView* v) : AncientGearCell(i, v, AncientLine{false}) {}
AncientClothCell::AncientClothCell(int32_t i, UIAncientListView* v) : AncientGearCell(i, v, AncientLine{true}) {}

void AncientGearCell::OnCreateComplete() {
  WrapGroupCell::OnCreateComplete();
  wearTips_ = requireNode(transform, "WearTips");
  wearBtn_ = requireNode(transform, "WearBtn");
  quality_ = requireImage(transform, "Quality");
  img_ = requireImage(transform, "Img");
  progress_ = requireImage(transform, "Progress/Fill");
  name_ = requireText(transform, "Name");
  level_ = requireText(transform, "Level");
  chips_ = requireText(transform, "ChipCount");
  normal_ = requireText(transform, "NormalRate");
  wearRate_ = requireText(transform, "WearRate");
  bindClick(transform, "WearBtn", [this] {
    PlyPlayer* p = UIBaseView::player();
    if (!p) return;
    // The whole view is refreshed, not just this row: the piece worn before must get its wear
    // button back and the total changes.
    if (line.wear(*p, id)) view->refresh();
    else NoticeManager::Instance().addMessage("尚未获得此古宝，集齐碎片升到1级即可穿戴");
  });
  bindClick(transform, "UpgradeBtn", [this] {
    PlyPlayer* p = UIBaseView::player();
    if (!p) return;
    // Taken before the upgrade, so a refusal is explained by the state the click met: the last
    // level reached or not.
    const ChipStep step = chipStep(*p, id, line.level(*p, id));
    if (line.upgrade(*p, id)) view->refresh();
    else refusedChipUpgrade(step.maxed());
  });
  onRefresh();
}

// The cast needs a list holding nothing but ancient gear cells.
int32_t AncientGearCell::RealCompareTo(const WrapGroupCell& obj) const {
  return id - static_cast<const AncientGearCell&>(obj).id;
}

void AncientGearCell::onRefresh() {
  const PlyPlayer* p = UIBaseView::player();
  const MstAncientGear* g = line.record(id);
  if (!p || !g || !transform) return;  // a missing record leaves the row as it is
  auto& mm = UIBaseView::tables();
  const int32_t level = line.level(*p, id);
  const bool worn = line.wornId(*p) == id;
  // The worn mark and the wear button exclude each other.
  setActive(wearTips_, worn);
  setActive(wearBtn_, !worn);
  if (quality_) quality_->setSprite(MasterManager::getArtifactQualityPath(g->quality));
  if (img_) img_->setSprite(mm.getItemPath(id));
  setText(name_, g->name);
  setText(level_, "等级:" + std::to_string(level));
  // The chips against the next level, or "已达最大等级" and a full bar at the last one, as the
  // skill screen shows its pieces.
  const ChipStep step = chipStep(*p, id, level);
  if (progress_) progress_->setFillAmount(step.progress());
  setText(chips_, step.chipText());
  // An unowned piece shows what it gives at level 1.
  const int32_t shown = std::max(level, 1);
  setText(normal_, '+' + percent(AncientLine::normalRate(*g, shown)));
  setText(wearRate_, '+' + percent(AncientLine::wearRate(*g, shown)));
}

// ---------------------------------------------------------------- lists

UIAncientListView::UIAncientListView(bool cloth) : line{cloth} {}
UIAncientListView::~UIAncientListView() = default;

void UIAncientListView::onCreate() {
  Node* r = node();
  const std::string key = line.key();
  const std::string name = "UIAncient" + key;
  bindClose(r, name);
  bindClick(r, "ContentRoot/OpenLotteryBtn", [] { openSystemView("UILottery"); });
  // upgradeAll returns nothing, so success is read from the sum of the line's levels. Levels 3 and
  // 0 that become 4 and 1 move the sum from 3 to 5, and no refusal is shown.
  bindClick(r, "ContentRoot/UpgradeAllBtn", [this] {
    PlyPlayer* p = player();
    if (!p) return;
    // The line's levels before and after, and whether any piece had a level left to gain.
    auto levels = [this, p] {
      int64_t sum = 0;
      for (const MstAncientGear& g : line.table()) sum += line.level(*p, g.id);
      return sum;
    };
    bool anyOpen = false;
    // Stays false when every piece is at its last level, which makes the refusal below report the
    // maximum.
    for (const MstAncientGear& g : line.table()) anyOpen |= !chipStep(*p, g.id, line.level(*p, g.id)).maxed();
    const int64_t before = levels();
    line.upgradeAll(*p);
    // An equal sum means that no piece gained a level.
    if (levels() == before) refusedChipUpgrade(!anyOpen);
    refresh();
  });
  total_ = requireText(r, "ContentRoot/TotalRate");
  // For the weapon line this is
  // "ContentRoot/AncientWeaponList/AncientWeaponListView/AncientWeaponListContent"; the prefab's
  // nodes must follow this pattern.
  const std::string base = "ContentRoot/Ancient" + key + "List/Ancient" + key + "ListView/Ancient" + key + "ListContent";
  list_ = std::make_unique<UIWrapGroup>(r, base, "Prefabs/UI/WrapGroup/Ancient" + key + "Cell");
}

// Makes a cell for every record of the line, owned or not, so later gains need no new rows and
// refresh redraws the existing ones. Cells are appended, which counts on cells_ being empty here.
void UIAncientListView::onStart() {
  for (const MstAncientGear& g : line.table()) {
    if (line.cloth) cells_.push_back(std::make_unique<AncientClothCell>(g.id, this));
    else cells_.push_back(std::make_unique<AncientWeaponCell>(g.id, this));
  }
  // The order has to be settled before reset hands the cells to the list.
  UIWrapGroup::sortCells(cells_);
  list_->reset(cells_);
  refresh();
}

// The cells go first because each checks the player itself; the total needs the check below.
void UIAncientListView::refresh() {
  for (auto& c : cells_) c->onRefresh();
  const PlyPlayer* p = player();
  if (!p) return;
  setText(total_, std::string(line.cloth ? "总效果：气血 +" : "总效果：攻击 +") + percent(line.totalRate(*p)));
}

}  // namespace qy
