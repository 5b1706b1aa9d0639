/*
 * Gives views null-tolerant lookups of child nodes and widgets, plus a check that a sprite exists.
 * The widget lookups all go through the Find template, instantiated here where the widget headers
 * are included, so the header gets by with forward declarations. Nothing is cached or logged: each
 * call searches again, and the caller has to test the result.
 */
#include "ui/UIUtil.h"

#include "engine/Resources.h"
#include "engine/widgets/Button.h"
#include "engine/widgets/Image.h"
#include "engine/widgets/InputField.h"
#include "engine/widgets/ScrollRect.h"
#include "engine/widgets/Slider.h"
#include "engine/widgets/Text.h"
#include "ui/UIBaseView.h"
#include "ui/UIScaleButton.h"

namespace qy {

// A null root gives null, so the result of one lookup can be passed straight in as the root of the
// next.
Node* UIUtil::FindTrans(const Node* root, const NodePath& path) { return root ? root->find(path) : nullptr; }
Node* UIUtil::FindRectTrans(const Node* root, const NodePath& path) { return FindTrans(root, path); }
Node* UIUtil::FindObj(const Node* root, const NodePath& path) { return FindTrans(root, path); }
Text* UIUtil::FindText(const Node* root, const NodePath& path) { return Find<Text>(root, path); }
Image* UIUtil::FindImage(const Node* root, const NodePath& path) { return Find<Image>(root, path); }
Button* UIUtil::FindButton(const Node* root, const NodePath& path) { return Find<Button>(root, path); }
UIScaleButton* UIUtil::FindScaleButton(const Node* root, const NodePath& path) {
  return Find<UIScaleButton>(root, path);
}
Slider* UIUtil::FindSlider(const Node* root, const NodePath& path) { return Find<Slider>(root, path); }
InputField* UIUtil::FindInput(const Node* root, const NodePath& path) { return Find<InputField>(root, path); }
ScrollRect* UIUtil::FindScrollRect(const Node* root, const NodePath& path) { return Find<ScrollRect>(root, path); }
UIPanel* UIUtil::FindPanel(const Node* root, const NodePath& path) { return Find<UIPanel>(root, path); }

// Returns the path as it was given, without the extension, not the resolved location.
std::string UIUtil::LoadSprite(std::string_view path) {
  if (Resources::resolve(path, ".png")) return std::string(path);
  return {};
}

}  // namespace qy
