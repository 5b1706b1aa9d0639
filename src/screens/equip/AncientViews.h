#pragma once
// The ancient gear screens: the summary "UIAncientEquip" of the worn ancient weapon and cloth
// with each line's total bonus, and the twin lists "UIAncientWeapon" (attack) and
// "UIAncientCloth" (health) of every piece of a line, with its level, chips, bonuses and its
// wear and upgrade buttons.
//
// Bonuses are in the percent units of the game's percent format: a piece at level L >= 1 adds
// normal_rate + normal_level_rate x (L - 1) while owned and, the one worn, also
// wear_rate + wear_level_rate x (L - 1).
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "ui/UIBaseView.h"
#include "ui/UIWrapGroup.h"

namespace qy {

class Image;
class Text;
class PlyPlayer;
struct MstAncientGear;

// One of the two lines; every rule call of the screens goes through it.
struct AncientLine {
  bool cloth = false;
  const char* key() const { return cloth ? "Cloth" : "Weapon"; }
  const std::vector<MstAncientGear>& table() const;
  const MstAncientGear* record(int32_t id) const;
  int32_t level(const PlyPlayer& p, int32_t id) const;  // 0 when not owned
  int32_t wornId(const PlyPlayer& p) const;
  int wear(PlyPlayer& p, int32_t id) const;
  int upgrade(PlyPlayer& p, int32_t id) const;
  void upgradeAll(PlyPlayer& p) const;
  // The worn piece's wear bonus plus every owned piece's normal bonus.
  int64_t totalRate(const PlyPlayer& p) const;
  static int64_t normalRate(const MstAncientGear& g, int32_t level);  // 0 below level 1
  static int64_t wearRate(const MstAncientGear& g, int32_t level);
};

class UIAncientEquipView : public UIBaseView {
 public:
  void onCreate() override;
  void onStart() override { refresh(); }
  void onUpdateSecond() override { refresh(); }
  void refresh();

 private:
  Node* img_[2] = {};
  Image* icon_[2] = {};
  Text *name_[2] = {}, *value_[2] = {};
};

class UIAncientListView;

class AncientGearCell : public WrapGroupCell {
 public:
  AncientGearCell(int32_t id, UIAncientListView* view, AncientLine line);
  void OnCreateComplete() override;
  void onRefresh() override;
  int32_t RealCompareTo(const WrapGroupCell& obj) const override;  // ascending id
  std::string rowKey() const override { return std::to_string(id); }

  int32_t id;
  UIAncientListView* view;
  AncientLine line;

 private:
  Node *wearTips_ = nullptr, *wearBtn_ = nullptr;
  Image *quality_ = nullptr, *img_ = nullptr, *progress_ = nullptr;
  Text *name_ = nullptr, *level_ = nullptr, *chips_ = nullptr, *normal_ = nullptr, *wearRate_ = nullptr;
};

class AncientWeaponCell : public AncientGearCell {
 public:
  AncientWeaponCell(int32_t id, UIAncientListView* view);
};

class AncientClothCell : public AncientGearCell {
 public:
  AncientClothCell(int32_t id, UIAncientListView* view);
};

// The list of one line; the two views below pick the line.
class UIAncientListView : public UIBaseView {
 public:
  explicit UIAncientListView(bool cloth);
  ~UIAncientListView() override;
  void onCreate() override;
  void onStart() override;
  void onRecordChanged() override { refresh(); }
  // Every cell and the total.
  void refresh();

  AncientLine line;

 private:
  std::unique_ptr<UIWrapGroup> list_;
  std::vector<std::unique_ptr<AncientGearCell>> cells_;
  Text* total_ = nullptr;
};

class UIAncientWeaponView : public UIAncientListView {
 public:
  UIAncientWeaponView() : UIAncientListView(false) {}
};

class UIAncientClothView : public UIAncientListView {
 public:
  UIAncientClothView() : UIAncientListView(true) {}
};

}  // namespace qy
