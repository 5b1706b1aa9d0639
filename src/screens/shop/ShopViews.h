#pragma once
// The shop "UIShop" (the goods of shops 1 to 3 with price, reward and today's limit) and the
// lottery "UILottery" (one or ten draws of lottery group 1 and what the last draw gave), and
// the gold-finger offers "UIGoldFinger". The rules live in the player record.
#include <memory>
#include <string>
#include <vector>

#include "masterdata/DropConfigElement.h"
#include "ui/UIBaseView.h"
#include "ui/UIWrapGroup.h"

namespace qy {

class Button;
class Image;
class Text;

// "Name xCount" in the item's quality colour (quality 1 when the item has no record).
void setItemLine(Text* label, int32_t itemId, const std::string& count);

class ShopItemCell : public WrapGroupCell {
 public:
  explicit ShopItemCell(int32_t id, std::function<void(int32_t)> onBuy);
  void OnCreateComplete() override;
  void onRefresh() override;
  int32_t RealCompareTo(const WrapGroupCell& obj) const override;
  std::string rowKey() const override { return std::to_string(id); }

  int32_t id;

 private:
  std::function<void(int32_t)> onBuy_;
  Text *reward_ = nullptr, *cost_ = nullptr, *limit_ = nullptr;
  Button* buy_ = nullptr;
};

class UIShopView : public UIBaseView {
 public:
  void onCreate() override;
  void onStart() override;
  void onRecordChanged() override;
  void onShopItemBtnClick(int32_t id);
  void rebuild();
  const std::vector<std::unique_ptr<ShopItemCell>>& cells() const { return cells_; }

 private:
  std::unique_ptr<UIWrapGroup> list_;
  std::vector<std::unique_ptr<ShopItemCell>> cells_;
};

class RewardItemCell : public WrapGroupCell {
 public:
  RewardItemCell(int32_t position, DropConfigElement entry);
  void OnCreateComplete() override;
  void onRefresh() override;
  int32_t RealCompareTo(const WrapGroupCell& obj) const override;
  std::string rowKey() const override { return std::to_string(position); }

  int32_t position;
  DropConfigElement entry;

 private:
  Text *count_ = nullptr, *name_ = nullptr;
  Image *quality_ = nullptr, *img_ = nullptr;
};

class UILotteryView : public UIBaseView {
 public:
  void onCreate() override;
  void onStart() override;
  void onUpdateSecond() override;
  void onLotteryBtnClick(int32_t group, int32_t count);

  std::vector<DropConfigElement> lotteryRewardArray;
  const std::vector<std::unique_ptr<RewardItemCell>>& cells() const { return cells_; }

 private:
  void rebuild();
  std::unique_ptr<UIWrapGroup> list_;
  std::vector<std::unique_ptr<RewardItemCell>> cells_;
  Text* tickets_ = nullptr;
  // The two draw buttons: the button, its draws and its caption.
  struct Draw {
    Node* btn = nullptr;
    int32_t count = 0;
    const char* caption = "";
  };
  Draw draws_[2];
};

class UIGoldFingerView : public UIBaseView {
 public:
  void onCreate() override;
  void onStart() override;
  void onUpdateSecond() override;
  void onRefresh();
  void onBuyBtnClick(int32_t id);

 private:
  struct Offer {
    Text *desc = nullptr, *rewardDesc = nullptr, *needChip = nullptr, *needCoin = nullptr;
    Node* group = nullptr;
  };
  Offer offers_[4];
};

// Adds the shop, lottery and gold-finger views and the advert and gift-code views to the
// component registry.
void registerShopViews();

}  // namespace qy
