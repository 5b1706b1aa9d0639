/*
 * Fills three screens from the static tables and the player record: goods for sale, lottery draws
 * and gold-finger offers. Clicks go to PlyPlayer, which decides whether a purchase or draw
 * happens; the view redraws when the call succeeds and otherwise leaves the screen as it is. The
 * shop and lottery views own their cells and lend them to a UIWrapGroup, so a rebuild clears the
 * old cells, creates new ones, sorts them and then resets the list. onCreate has to run first,
 * because it creates the list and finds the widgets that the later calls write to.
 */
#include "screens/shop/ShopViews.h"

#include <utility>

#include "core/CommonUtil.h"
#include "engine/Component.h"
#include "engine/widgets/Button.h"
#include "engine/widgets/Image.h"
#include "engine/widgets/Text.h"
#include "masterdata/MasterManager.h"
#include "masterdata/MstRewards.h"
#include "masterdata/MstWorld.h"
#include "player/PlyPlayer.h"
#include "screens/ViewKit.h"
#include "screens/shop/AdvertViews.h"
#include "ui/UIUtil.h"

namespace qy {

namespace {
constexpr int32_t kShops = 3;
// Both lottery buttons draw from this group; they differ in the number of draws.
constexpr int32_t kLotteryGroup = 1;
}  // namespace

// An item without a table record is shown by its number, so the line still says what is meant. The
// count comes in as text because the callers format it themselves.
void setItemLine(Text* label, int32_t itemId, const std::string& count) {
  if (!label) return;
  const MstItem* item = UIBaseView::tables().getItem(itemId);
  label->setText((item ? item->name : std::to_string(itemId)) + " x" + count);
  setTextColor(label, std::string(CommonUtil::getColorTextByQuality(item ? item->quality : 1)));
}

// ---------------------------------------------------------------- shop

ShopItemCell::ShopItemCell(int32_t shopId, std::function<void(int32_t)> onBuy) : id(shopId), onBuy_(std::move(onBuy)) {
  path = "Prefabs/UI/WrapGroup/ShopItemCell";
}

// The widgets are looked up before onRefresh runs, since onRefresh writes to them.
void ShopItemCell::OnCreateComplete() {
  WrapGroupCell::OnCreateComplete();
  reward_ = requireText(transform, "Reward");
  cost_ = requireText(transform, "Cost");
  limit_ = requireText(transform, "Limit");
  buy_ = bindClick(transform, "BuyBtn", [this] {
    if (onBuy_) onBuy_(id);
  });
  onRefresh();
}

void ShopItemCell::onRefresh() {
  PlyPlayer* p = UIBaseView::player();
  const MstShop* shop = UIBaseView::tables().getShop(id);
  if (!p || !shop || !transform) return;
  // Switched on again at every refresh, so a button greyed by an earlier refresh recovers once the
  // count is below the limit.
  if (buy_) buy_->setInteractable(true);
  // A buy_limit of 0 or less means unlimited: the limit text is hidden and the button stays
  // enabled.
  const bool limited = shop->buy_limit > 0;
  setActive(limit_ ? limit_->node() : nullptr, limited);
  if (limited) {
    // No entry in the record means none bought yet. With a limit of 5, no entry shows "0/5" and a
    // count of 5 shows "5/5" with the button disabled.
    const PlyShopItem* bought = p->shop_item_array.get(id);
    const int32_t n = bought ? bought->count : 0;
    setText(limit_, std::to_string(n) + "/" + std::to_string(shop->buy_limit));
    if (buy_ && n >= shop->buy_limit) buy_->setInteractable(false);
  }
  setItemLine(reward_, shop->reward_id, CommonUtil::FormatNumber(BigInteger(shop->reward_count)));
  setItemLine(cost_, shop->cost_id, CommonUtil::FormatNumber(BigInteger(shop->cost_count)));
}

// Compares instead of subtracting, so the result cannot overflow whatever ids the table holds.
int32_t ShopItemCell::RealCompareTo(const WrapGroupCell& obj) const {
  const int32_t other = static_cast<const ShopItemCell&>(obj).id;
  return id < other ? -1 : (id > other ? 1 : 0);
}

void UIShopView::onCreate() {
  list_ = std::make_unique<UIWrapGroup>(node(), "ContentRoot/ShopItemList/ShopItemListView/ShopItemListContent",
                                        "Prefabs/UI/WrapGroup/ShopItemCell");
  bindClose(node(), "UIShop");
}

void UIShopView::onStart() { rebuild(); }

// Needed when the set of goods is to be built anew. It gathers the goods of shop types 1 to kShops
// into one list, and the sort then orders them by id across all the shops.
void UIShopView::rebuild() {
  for (auto& c : cells_) c->Clear();
  cells_.clear();
  const MasterManager& mm = tables();
  for (int32_t shop = 1; shop <= kShops; ++shop)
    for (const MstShop* s : mm.getShopArrayByType(shop))
      cells_.push_back(std::make_unique<ShopItemCell>(s->id, [this](int32_t id) { onShopItemBtnClick(id); }));
  UIWrapGroup::sortCells(cells_);
  list_->reset(cells_);
}

// Refreshing the existing cells is enough here: the goods come from the tables, and only counts
// and limits depend on the record.
void UIShopView::onRecordChanged() {
  for (auto& c : cells_) c->onRefresh();
}

void UIShopView::onShopItemBtnClick(int32_t id) {
  PlyPlayer* p = player();
  if (p && p->buyShopItem(id, 1)) onRecordChanged();
}

// ---------------------------------------------------------------- lottery

RewardItemCell::RewardItemCell(int32_t pos, DropConfigElement e) : position(pos), entry(std::move(e)) {
  path = "Prefabs/UI/WrapGroup/BagItemCell";
}

void RewardItemCell::OnCreateComplete() {
  WrapGroupCell::OnCreateComplete();
  quality_ = requireImage(transform, "ClickBtn/Quality");
  img_ = requireImage(transform, "ClickBtn/Img");
  count_ = requireText(transform, "ClickBtn/ItemCount");
  name_ = requireText(transform, "ClickBtn/ItemName");
  onRefresh();
}

void RewardItemCell::onRefresh() {
  if (!transform) return;
  setText(count_, 'x' + CommonUtil::FormatNumber(entry.count));
  const MstItem* item = UIBaseView::tables().getItem(entry.model_id);
  setText(name_, item ? item->name : std::to_string(entry.model_id));
  // An item without a record gets the quality 1 frame and its number as the name, while the icon
  // keeps whatever sprite it had.
  if (quality_) quality_->setSprite(MasterManager::getItemQualityPath(item ? item->quality : 1));
  if (img_ && item) img_->setSprite(item->path);
  setTextColor(name_, std::string(CommonUtil::getColorTextByQuality(item ? item->quality : 1)));
}

// Subtraction is fine here because positions are small numbers counted up from 1 by
// UILotteryView::rebuild.
int32_t RewardItemCell::RealCompareTo(const WrapGroupCell& obj) const {
  return position - static_cast<const RewardItemCell&>(obj).position;
}

void UILotteryView::onCreate() {
  Node* r = node();
  list_ = std::make_unique<UIWrapGroup>(r, "ContentRoot/RewardList/RewardListView/RewardListContent",
                                        "Prefabs/UI/WrapGroup/BagItemCell");
  // The ticket count is optional in the template, so its presence is tested before requireText is
  // asked for it.
  tickets_ = r->find("ContentRoot/TicketCount") ? requireText(r, "ContentRoot/TicketCount") : nullptr;
  // Go by the counts, not the node names: LotteryTenBtn makes one draw and LotteryThreeBtn makes
  // ten. The counts here must agree with those in draws_ below, which set the caption and the
  // price shown.
  bindClick(r, "ContentRoot/LotteryTenBtn", [this] { onLotteryBtnClick(kLotteryGroup, 1); });
  bindClick(r, "ContentRoot/LotteryThreeBtn", [this] { onLotteryBtnClick(kLotteryGroup, 10); });
  draws_[0] = {requireNode(r, "ContentRoot/LotteryTenBtn"), 1, "抽一次"};
  draws_[1] = {requireNode(r, "ContentRoot/LotteryThreeBtn"), 10, "抽十次"};
  bindClose(r, "UILottery");
}

void UILotteryView::onStart() {
  rebuild();
  onUpdateSecond();
}

void UILotteryView::onUpdateSecond() {
  PlyPlayer* p = player();
  if (!p) return;
  setText(tickets_, "拥有寻仙令：" + CommonUtil::FormatNumber(p->getItemCount(ItemId::LotteryTicket)));
  // Each draw button names its price, and looks pressable only when the tickets are there.
  for (auto& [btn, count, caption] : draws_) {
    setText(UIUtil::FindText(btn, "Text"), std::string(caption) + " 寻仙令x" + std::to_string(PlyPlayer::lotteryTickets(count)));
    showDoable(btn, p->canBeginLottery(count).ok);
  }
}

void UILotteryView::onLotteryBtnClick(int32_t group, int32_t count) {
  PlyPlayer* p = player();
  if (!p) return;
  // A refused draw keeps the previous result on screen.
  std::vector<DropConfigElement> drawn;
  if (!p->beginLottery(group, count, drawn)) return;
  // The result is stored before rebuild, which reads it. The onUpdateSecond call then shows the
  // spent tickets at once instead of at the next tick.
  lotteryRewardArray = std::move(drawn);
  rebuild();
  onUpdateSecond();
}

// Each drawn entry gets its own position from 1 up, which serves as sort order and row key, so the
// same item drawn twice stays two rows in the order drawn.
void UILotteryView::rebuild() {
  for (auto& c : cells_) c->Clear();
  cells_.clear();
  int32_t pos = 0;
  for (const DropConfigElement& e : lotteryRewardArray) cells_.push_back(std::make_unique<RewardItemCell>(++pos, e));
  UIWrapGroup::sortCells(cells_);
  list_->reset(cells_);
}

// ---------------------------------------------------------------- gold finger

void UIGoldFingerView::onCreate() {
  Node* r = node();
  // Offers are numbered from 1 in the node names and the table but stored from 0, so GoldFinger1
  // lives in offers_[0]. The click handler captures n by value and therefore keeps its own offer's
  // number.
  for (int32_t n = 1; n <= 4; ++n) {
    const std::string g = "ContentRoot/GoldFinger" + std::to_string(n);
    Offer& o = offers_[n - 1];
    o.group = requireNode(r, g);
    o.desc = requireText(r, g + "/Desc");
    o.rewardDesc = requireText(r, g + "/RewardDesc");
    o.needChip = requireText(r, g + "/NeedChip");
    o.needCoin = requireText(r, g + "/NeedCoin");
    bindClick(r, g + "/BuyBtn", [this, n] { onBuyBtnClick(n); });
  }
  bindClose(r, "UIGoldFinger");
}

void UIGoldFingerView::onStart() { onRefresh(); }
void UIGoldFingerView::onUpdateSecond() { onRefresh(); }

void UIGoldFingerView::onRefresh() {
  PlyPlayer* p = player();
  if (!p) return;
  for (int32_t n = 1; n <= 4; ++n) {
    const MstGoldFinger* g = tables().getGoldFinger(n);
    // Stops at the first missing offer: if offer 3 has no record, groups 3 and 4 keep the texts
    // they had.
    if (!g) break;
    Offer& o = offers_[n - 1];
    setText(o.desc, g->name);
    setText(o.rewardDesc, g->reward_desc);
    const BigInteger owned = p->getItemCount(g->cost_item_id);
    setText(o.needChip, CommonUtil::FormatNumber(owned) + " / " + CommonUtil::FormatNumber(BigInteger(g->cost_count)));
    // Having exactly the cost counts as enough: 100 owned against a cost of 100 turns green. The
    // real amounts are compared, not their formatted texts.
    setTextColor(o.needChip, owned >= BigInteger(g->cost_count) ? "#00FF2D" : "#FFFFFF");
    setText(o.needCoin, CommonUtil::FormatNumber(p->coin) + " / " + CommonUtil::FormatNumber(BigInteger(g->cost_coin)));
    setTextColor(o.needCoin, p->coin >= BigInteger(g->cost_coin) ? "#00FF2D" : "#FFFFFF");
  }
}

// The id is the offer number from 1 to 4, the same one onRefresh looks up in the table.
void UIGoldFingerView::onBuyBtnClick(int32_t id) {
  PlyPlayer* p = player();
  if (p && p->buyGoldFingerReward(id, 1)) onRefresh();
}

void registerShopViews() {
  ComponentRegistry::add<UIShopView>("UIShopView");
  ComponentRegistry::add<UILotteryView>("UILotteryView");
  ComponentRegistry::add<UIGoldFingerView>("UIGoldFingerView");
  registerAdvertViews();
}

}  // namespace qy
