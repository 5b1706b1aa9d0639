#pragma once
// The screens of the lobby's battle strip: the map screen "UIMap" (maps as tabs, their levels
// as a list; entering a level moves the battle there), the boss challenges "UIChallenge" with
// their daily counts, the tower "UITower", the map box "UIMapReward" and the monster record
// "UIMonsterRecord".
#include <memory>
#include <string>
#include <vector>

#include "ui/UIBaseView.h"
#include "ui/UIWrapGroup.h"

namespace qy {

class Text;
class Image;
class UIMapView;
class UIChallengeView;

class MapTabCell : public WrapGroupCell {
 public:
  MapTabCell(int mapId, UIMapView* view);
  void OnCreateComplete() override;
  void onRefresh() override;
  int32_t RealCompareTo(const WrapGroupCell& obj) const override;
  std::string rowKey() const override { return std::to_string(mapId); }
  int mapId;

 private:
  UIMapView* view_;
  Image* image_ = nullptr;
  Text* label_ = nullptr;
};

class MapLevelCell : public WrapGroupCell {
 public:
  MapLevelCell(int mapId, int level, UIMapView* view);
  void OnCreateComplete() override;
  void onRefresh() override;
  int32_t RealCompareTo(const WrapGroupCell& obj) const override;
  std::string rowKey() const override { return std::to_string(level); }
  int mapId, level;

 private:
  UIMapView* view_;
  Text *levelName_ = nullptr, *desc_ = nullptr, *skillItem_ = nullptr;
  Node* finish_ = nullptr;
};

class UIMapView : public UIBaseView {
 public:
  void onCreate() override;
  void onStart() override;
  void onUpdateSecond() override;
  void onClickMenuBtn(int mapId);
  void onClickLevelBtn(int mapId, int mapLevel);

  int choose_map_id = 1;
  int choose_map_level = 1;
  std::vector<std::unique_ptr<MapTabCell>> tabs;
  std::vector<std::unique_ptr<MapLevelCell>> levels;

 private:
  std::unique_ptr<UIWrapGroup> tabList_, levelList_;
};

class ChallengeCell : public WrapGroupCell {
 public:
  ChallengeCell(int id, UIChallengeView* view);
  void OnCreateComplete() override;
  void onRefresh() override;
  int32_t RealCompareTo(const WrapGroupCell& obj) const override;
  std::string rowKey() const override { return std::to_string(id); }
  int id;

 private:
  UIChallengeView* view_;
  Image* path_ = nullptr;
  Text *count_ = nullptr, *name_ = nullptr;
};

class UIChallengeView : public UIBaseView {
 public:
  void onCreate() override;
  void onStart() override;
  void onUpdateSecond() override;
  void onClickItemBtn(int id);
  void onChallengeBtn();

  int choose_challenge_id = 0;
  std::vector<std::unique_ptr<ChallengeCell>> cells;

 private:
  void showDetail(bool on);
  Node* detail_ = nullptr;
  Image* path_ = nullptr;
  Text *name_ = nullptr, *count_ = nullptr, *level_ = nullptr, *desc_ = nullptr;
  std::unique_ptr<UIWrapGroup> list_;
};

class UITowerView : public UIBaseView {
 public:
  void onCreate() override;
  void onStart() override { onUpdateSecond(); }
  void onUpdateSecond() override;

 private:
  Text *desc_ = nullptr, *itemCount_ = nullptr, *nowReward_ = nullptr, *time_ = nullptr, *coin_ = nullptr,
       *button_ = nullptr;
};

class UIMapRewardView : public UIBaseView {
 public:
  void onCreate() override;
  void onStart() override { onUpdateSecond(); }
  void onUpdateSecond() override;

 private:
  // Collects the box once (multiple 1) or through an advert (tripled); refused when empty.
  void collect(bool advert);
  // The same for the idle bank: its coin and items, once or tripled by an advert.
  void collectHook(bool advert);
  Text *coin_ = nullptr, *time_ = nullptr, *hookCoin_ = nullptr, *hookItems_ = nullptr, *hookTime_ = nullptr;
};

class UIMonsterRecordView : public UIBaseView {
 public:
  static constexpr int kRows = 10;
  void onCreate() override;
  void onStart() override { onUpdateSecond(); }
  void onUpdateSecond() override;

 private:
  Text* rows_[kRows] = {};
};

}  // namespace qy
