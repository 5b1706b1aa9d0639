/*
 * Shows the held items as rows and the chosen one in a detail panel. shownIds_ remembers what the
 * rows were built from: when the held ids differ the list is rebuilt, otherwise the rows just
 * redraw. choose_item_id links the panel to its item, with 0 for none, and has to be set before
 * the panel is filled. Opening packets changes the player, asks for a save and then brings panel
 * and rows up to date.
 */
#include "screens/equip/UIBagView.h"

#include "core/CommonUtil.h"
#include "engine/widgets/Image.h"
#include "masterdata/MasterManager.h"
#include "masterdata/MstWorld.h"
#include "player/PlyPlayer.h"
#include "screens/UILobbyView.h"
#include "screens/ViewKit.h"
#include "screens/equip/BagItemCell.h"
#include "ui/UIManager.h"

namespace qy {

namespace {

constexpr const char* kName = "UIBag";
constexpr const char* kDetail = "ContentRoot/ItemDetialPanel/";
// The item types whose detail panel offers the use buttons.
constexpr int32_t kPacket = 4, kRandomPacket = 5;


// The ids of the items held, in bag order.
std::vector<int32_t> heldItems(const PlyPlayer& p) {
  // Kept in the map's order, so two results can be compared directly. Entries with a count of 0
  // are skipped.
  std::vector<int32_t> ids;
  for (const auto& [id, item] : p.item_array)
    if (item.count > 0) ids.push_back(id);
  return ids;
}

}  // namespace

UIBagView::UIBagView() = default;
// Defined here because the header only declares BagItemCell, and deleting the cells needs the full
// type.
UIBagView::~UIBagView() = default;

void UIBagView::onCreate() {
  Node* r = node();
  bindClose(r, kName);
  bindClick(r, "ContentRoot/OpenEquipBtn", [] { openSystemView("UIEquip"); });
  emptyTips_ = requireNode(r, "ContentRoot/EmptyTips");
  list_ = std::make_unique<UIWrapGroup>(r, "ContentRoot/BagList/BagListView/BagListContent",
                                        "Prefabs/UI/WrapGroup/BagItemCell");
  // A std::string so that the node names can be appended with +. "Detial" is the spelling the
  // lookups use and must match the nodes.
  const std::string d = kDetail;
  detail_ = requireNode(r, "ContentRoot/ItemDetialPanel");
  bindClick(r, d + "ItemDetialPanelMaskBtn", [this] { hideDetail(); });
  detailQuality_ = requireImage(r, d + "Quality");
  detailImg_ = requireImage(r, d + "Img");
  detailName_ = requireText(r, d + "ItemDetialItemName");
  detailDesc_ = requireText(r, d + "ItemDetialItemDesc");
  detailCount_ = requireText(r, d + "ItemDetialItemCount");
  useBtn1_ = requireNode(r, d + "ItemDetialUseItemBtn1");
  useBtn2_ = requireNode(r, d + "ItemDetialUseItemBtn2");
  bindClick(r, d + "ItemDetialUseItemBtn1", [this] { onUseItemBtnClick(false); });
  bindClick(r, d + "ItemDetialUseItemBtn2", [this] { onUseItemBtnClick(true); });
}

void UIBagView::onStart() { refreshList(); }

// Gains from elsewhere (a kill, a packet) add rows; counts follow in place.
void UIBagView::onRecordChanged() {
  const PlyPlayer* p = player();
  if (!p) return;
  // With 3 and 7 shown, gaining item 9 rebuilds the list, while another 7 only changes a count and
  // redraws the rows.
  if (heldItems(*p) != shownIds_) refreshList();
  else for (auto& c : cells_) c->onRefresh();
  refreshDetail();
}

// Clears each cell before destroying it, then builds the rows anew. shownIds_ keeps the map's
// order while cells_ is sorted; sorting shownIds_ as well could make the comparison in
// onRecordChanged fail every time.
void UIBagView::refreshList() {
  const PlyPlayer* p = player();
  if (!p) return;
  for (auto& c : cells_) c->Clear();
  cells_.clear();
  shownIds_ = heldItems(*p);
  for (int32_t id : shownIds_) cells_.push_back(std::make_unique<BagItemCell>(id, this));
  UIWrapGroup::sortCells(cells_);
  list_->reset(cells_);
  setActive(emptyTips_, cells_.empty());
}

void UIBagView::onClickItemBtn(int32_t itemId) {
  // Set first, since refreshDetail returns at once while the id is 0. The panel is shown last,
  // already filled.
  choose_item_id = itemId;
  refreshDetail();
  setActive(detail_, true);
}

void UIBagView::hideDetail() {
  // 0 keeps later record changes from refilling the hidden panel.
  choose_item_id = 0;
  setActive(detail_, false);
}

void UIBagView::refreshDetail() {
  if (choose_item_id == 0) return;
  const PlyPlayer* p = player();
  const MstItem* item = tables().getItem(choose_item_id);
  if (!p || !item) return;
  if (detailQuality_) detailQuality_->setSprite(MasterManager::getItemQualityPath(item->quality));
  if (detailImg_) detailImg_->setSprite(item->path);
  setText(detailName_, tables().getItemNameWithColor(choose_item_id));
  setText(detailDesc_, item->desc);
  setText(detailCount_, "数量：" + CommonUtil::FormatNumber(p->getItemCount(choose_item_id)));
  const bool packet = item->type == kPacket || item->type == kRandomPacket;
  setActive(useBtn1_, packet);
  setActive(useBtn2_, packet);
}

void UIBagView::onUseItemBtnClick(bool all) {
  PlyPlayer* p = player();
  if (!p || choose_item_id == 0) return;
  // Read before the use, so "all" means the count held at the click.
  const BigInteger count = all ? p->getItemCount(choose_item_id) : BigInteger(1);
  p->usePacketItem(choose_item_id, count);
  RequestSave();
  refreshDetail();
  for (auto& c : cells_) c->onRefresh();
  // Once the last one is gone the panel closes and the list is rebuilt to drop the empty row. The
  // count is checked before hideDetail, which resets the id.
  if (p->getItemCount(choose_item_id) <= 0) {
    hideDetail();
    refreshList();
  }
}

}  // namespace qy
