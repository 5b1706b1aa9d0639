/*
 * Draws one item row of the bag, reading the item's master record and the player's count again at
 * each refresh, and passes a click on to the bag view by item id.
 */
#include "screens/equip/BagItemCell.h"

#include "core/CommonUtil.h"
#include "engine/widgets/Image.h"
#include "masterdata/MasterManager.h"
#include "masterdata/MstWorld.h"
#include "player/PlyPlayer.h"
#include "screens/ViewKit.h"
#include "screens/equip/UIBagView.h"

namespace qy {

BagItemCell::BagItemCell(int32_t id, UIBagView* v) : itemId(id), view(v) { path = "Prefabs/UI/WrapGroup/BagItemCell"; }

void BagItemCell::OnCreateComplete() {
  WrapGroupCell::OnCreateComplete();
  quality_ = requireImage(transform, "ClickBtn/Quality");
  img_ = requireImage(transform, "ClickBtn/Img");
  name_ = requireText(transform, "ClickBtn/ItemName");
  count_ = requireText(transform, "ClickBtn/ItemCount");
  // Uses the raw view pointer, so the view has to outlive the cell; UIBagView owns its cells.
  bindClick(transform, "ClickBtn", [this] { view->onClickItemBtn(itemId); });
  onRefresh();
}

// The cast needs a list holding nothing but BagItemCells.
int32_t BagItemCell::RealCompareTo(const WrapGroupCell& obj) const {
  return itemId - static_cast<const BagItemCell&>(obj).itemId;
}

void BagItemCell::onRefresh() {
  const PlyPlayer* p = UIBaseView::player();
  const MstItem* item = UIBaseView::tables().getItem(itemId);
  if (!p || !item || !transform) return;  // a missing record leaves the row as it is
  if (quality_) quality_->setSprite(MasterManager::getItemQualityPath(item->quality));
  if (img_) img_->setSprite(item->path);
  setText(name_, UIBaseView::tables().getItemNameWithColor(itemId));
  // An item used up shows "x0" until the bag rebuilds its list without it.
  setText(count_, 'x' + CommonUtil::FormatNumber(p->getItemCount(itemId)));
}

}  // namespace qy
