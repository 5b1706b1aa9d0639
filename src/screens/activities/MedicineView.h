#pragma once
// The alchemy furnace "UIMedicine" (丹炉), opened from the character screen: the pill of the
// realm group with its cost after reduction, the pills a brew yields and what one grants, the
// four rolled furnace bonuses and their reroll, and a brew that counts down three seconds on
// the screen before the player record brews and the result shows.
#include "engine/BigInteger.h"
#include "ui/UIBaseView.h"

namespace qy {

class Text;

class UIMedicineView : public UIBaseView {
 public:
  void onCreate() override;
  void onStart() override;
  void onUpdateSecond() override;
  // Redraws from the record without moving the countdown.
  void onRecordChanged() override { onRefresh(); }

  void onRefresh();
  void onStartMedicineBtn();
  void onRefreshMedicineBoxBtn();
  // The mask: closes the screen unless a brew is counting down.
  void onMaskBtn();

  int startState = 0;
  int startTimer = 0;
  BigInteger medicineQuality{1};
  BigInteger medicineExp{0};
  BigInteger medicineCount{1};

 private:
  // The one-second step of the countdown; brews when it runs out.
  void tickCountdown();
  void brew();
  void showDetail(bool on);
  Text *name_ = nullptr, *desc_ = nullptr, *medicineName_ = nullptr, *costCoin_ = nullptr, *costItem_ = nullptr,
       *count_ = nullptr, *effect_ = nullptr, *startCd_ = nullptr, *refreshCount_ = nullptr, *detailDesc_ = nullptr,
       *detailEffect_ = nullptr;
  Text* property_[4] = {};
  Node* detail_ = nullptr;
  Node* startBtn_ = nullptr;
};

}  // namespace qy
