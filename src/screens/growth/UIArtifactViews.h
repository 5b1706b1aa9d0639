#pragma once
// The artifact list (each artifact's level, main effect, three gold affixes, levelling with
// chips and re-rolling the affixes) and the spirit talents (points bought with spirit stones,
// spent on talents the battle and the rewards read).
#include <memory>
#include <string>
#include <vector>

#include "ui/UIBaseView.h"
#include "ui/UIWrapGroup.h"

namespace qy {

class Text;

class ArtifactCell : public WrapGroupCell {
 public:
  explicit ArtifactCell(int32_t id);
  void OnCreateComplete() override;
  void onRefresh() override;
  int32_t RealCompareTo(const WrapGroupCell& obj) const override;
  std::string rowKey() const override { return std::to_string(id); }

  // The green bonus an artifact level adds to a shown value: "" at level 0.
  static std::string bonusSuffix(int32_t type, int32_t propertyId, int32_t value, int32_t level);

  int32_t id;

 private:
  Text *name_ = nullptr, *level_ = nullptr, *chip_ = nullptr, *desc_ = nullptr, *goldCount_ = nullptr;
  Text* gold_[3] = {};
};

class UIArtifactView : public UIBaseView {
 public:
  void onCreate() override;
  void onStart() override;
  void onRecordChanged() override {
    for (auto& c : cells) c->onRefresh();
  }
  std::vector<std::unique_ptr<ArtifactCell>> cells;

 private:
  std::unique_ptr<UIWrapGroup> list_;
};

class UISpiritTalentView;

class SpiritTalentCell : public WrapGroupCell {
 public:
  SpiritTalentCell(int32_t id, UISpiritTalentView* screen);
  void OnCreateComplete() override;
  void onRefresh() override;
  int32_t RealCompareTo(const WrapGroupCell& obj) const override;
  std::string rowKey() const override { return std::to_string(id); }

  int32_t id;

 private:
  UISpiritTalentView* screen_;
  Text *name_ = nullptr, *level_ = nullptr, *desc_ = nullptr;
};

class UISpiritTalentView : public UIBaseView {
 public:
  void onCreate() override;
  void onStart() override;
  void onRecordChanged() override { refreshAll(); }
  void onRefresh();
  void refreshAll();
  std::vector<std::unique_ptr<SpiritTalentCell>> cells;

 private:
  std::unique_ptr<UIWrapGroup> list_;
  Text *remain_ = nullptr, *use_ = nullptr, *cost_ = nullptr;
};

}  // namespace qy
