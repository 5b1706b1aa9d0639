/*
 * Shows passing messages as nodes made from templates: ordinary notices rise to maxY, special ones
 * stay put until their time is up. The view registers with NoticeManager on start and withdraws on
 * destruction, so the manager is not left with a dead view.
 */
#include "screens/UINoticeView.h"

#include "engine/Template.h"
#include "engine/widgets/Text.h"

namespace qy {

void UINoticeView::onStart() {
  panel_ = node()->find("ContentRoot/NoticePanel");
  NoticeManager::Instance().setNoticeView(this);
}

void UINoticeView::onDestroy() {
  if (NoticeManager::HasInstance()) NoticeManager::Instance().forgetNoticeView(this);
}

Node* UINoticeView::add(const char* templatePath, float y, const std::string& text) {
  // Covers a notice added before onStart has found the panel.
  if (!panel_) panel_ = node()->find("ContentRoot/NoticePanel");
  if (!panel_ || !Template::exists(templatePath)) return nullptr;
  Node* n = Template::instantiate(templatePath, panel_);
  if (!n) return nullptr;
  // As wide as the panel, its height its own, `y` above the panel's centre.
  RectTransform& r = n->rect();
  r.anchorMin = {0.f, 0.5f};
  r.anchorMax = {1.f, 0.5f};
  r.pivot = {0.5f, 0.5f};
  r.sizeDelta = {0.f, r.sizeDelta.y};
  r.scale = {1.f, 1.f};
  r.anchoredPosition = {0.f, y};
  if (Text* t = n->getComponentInChildren<Text>()) t->setText(text);
  return n;
}

void UINoticeView::AddNotice(const std::string& text) {
  if (Node* n = add("Prefabs/UI/NoticeCell", kFloatFromY, text)) noticeList.push_back(n);
}

void UINoticeView::AddSpecialNotice(const std::string& text) {
  if (Node* n = add("Prefabs/UI/WrapGroup/SpecialTips", kSpecialY, text)) specialList.push_back({n, 1.f});
}

// Special notices are left to run out by themselves.
void UINoticeView::clearAll() {
  for (Node* n : noticeList) n->destroy();
  noticeList.clear();
}

void UINoticeView::onUpdate(float delta) {
  UIBaseView::onUpdate(delta);
  // Goes from back to front because erasing shifts the later entries: removing index 1 of three
  // moves only index 2, already handled.
  for (size_t i = noticeList.size(); i-- > 0;) {
    Node* n = noticeList[i];
    if (n->rect().anchoredPosition.y >= maxY) {
      n->destroy();
      noticeList.erase(noticeList.begin() + static_cast<long>(i));
    } else {
      n->rect().anchoredPosition.y += moveSpeed * delta;
    }
  }
  for (auto& s : specialList) s.remaining -= delta;
  std::erase_if(specialList, [](Special& s) {
    // A notice with exactly 0 left lasts one more frame.
    if (s.remaining >= 0.f) return false;
    s.node->destroy();
    return true;
  });
}

}  // namespace qy
