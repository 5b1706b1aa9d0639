#pragma once
// The skill screen: the skills of one of six balls, the chosen skill's details, its chips and
// level, the total attack bonus of every owned skill, and levelling with chips.
#include <memory>
#include <string>
#include <vector>

#include "ui/UIBaseView.h"
#include "ui/UIWrapGroup.h"

namespace qy {

class Image;
class PlyPlayer;
class Text;
class UISkillView;

class SkillCell : public WrapGroupCell {
 public:
  SkillCell(int32_t id, UISkillView* screen);
  void OnCreateComplete() override;
  void onRefresh() override;
  int32_t RealCompareTo(const WrapGroupCell& obj) const override;
  std::string rowKey() const override { return std::to_string(id); }

  int32_t id;

 private:
  UISkillView* screen_;
  Image *bg_ = nullptr, *quality_ = nullptr, *img_ = nullptr, *fill_ = nullptr;
  Text *level_ = nullptr, *chip_ = nullptr;
};

class UISkillView : public UIBaseView {
 public:
  static constexpr int32_t kFirstBallSkill = 301000;  // ball b opens on skill 301000 + b

  void onCreate() override;
  void onStart() override;
  void onRecordChanged() override { refreshAll(); }

  void showBall(int32_t ball);
  void onClickItemBtn(int32_t id);
  void onRefresh();
  void refreshAll();
  // Whether the skill fights: a ball's weapon slot fires the highest tier owned ("出战中"),
  // its element skill is cast by the hero once learned.
  static std::string battleState(const PlyPlayer& p, int32_t id);

  int32_t choose_id = 0;
  int32_t ball = 0;
  std::vector<std::unique_ptr<SkillCell>> cells;

 private:
  std::unique_ptr<UIWrapGroup> list_;
  Text *totalRate_ = nullptr, *level_ = nullptr, *name_ = nullptr, *chipCount_ = nullptr, *normalRate_ = nullptr,
       *coolDown_ = nullptr, *damage_ = nullptr, *desc_ = nullptr, *battleState_ = nullptr;
  Image *quality_ = nullptr, *img_ = nullptr, *fill_ = nullptr;
};

}  // namespace qy
