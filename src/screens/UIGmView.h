#pragma once
// The GM panel: nineteen test buttons that grant resources, move the player record forward,
// simulate a day change or reset the save. Reachable only while the game server flags the
// device (is_gm = 1).
#include "ui/UIBaseView.h"

namespace qy {

class PlyPlayer;

class UIGmView : public UIBaseView {
 public:
  void onCreate() override;
  // What test button n (1..19) does to the player record.
  static void runTest(int n, PlyPlayer& player);
};

}  // namespace qy
