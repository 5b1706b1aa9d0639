#pragma once
// The notice view: floating notices rise from height 570 above the notice panel's centre at
// 150 units a second and go at 780; special notices stay one second where they appear (480,
// below the floating ones). The template places the panel low on the screen, so the band is
// clear of the battle strip and of the dialogs' titles. The notice manager feeds it.
#include <vector>

#include "ui/NoticeManager.h"
#include "ui/UIBaseView.h"

namespace qy {

class UINoticeView : public UIBaseView, public NoticeDisplay {
 public:
  void onStart() override;
  void onDestroy() override;
  void onUpdate(float delta) override;

  void AddNotice(const std::string& text) override;
  void AddSpecialNotice(const std::string& text) override;
  void clearAll() override;
  int floatingCount() const override { return getNoticeCount(); }
  int getNoticeCount() const { return static_cast<int>(noticeList.size()); }

  std::vector<Node*> noticeList;
  struct Special {
    Node* node;
    float remaining;
  };
  std::vector<Special> specialList;
  float moveSpeed = 150.f;
  float maxY = 780.f;
  static constexpr float kFloatFromY = 570.f;
  static constexpr float kSpecialY = 480.f;

 private:
  Node* add(const char* templatePath, float y, const std::string& text);
  Node* panel_ = nullptr;
};

}  // namespace qy
