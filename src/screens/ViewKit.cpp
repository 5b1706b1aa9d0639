/*
 * Wraps widget lookup, click binding and small display changes so that a screen can run with an
 * incomplete template. The require functions log a miss and return null, and the setters accept
 * that null and do nothing, so callers can store the result unchecked. bindClose and showDoable
 * use the quiet lookup instead, because the parts they touch are optional.
 */
#include "screens/ViewKit.h"

#include "core/CommonUtil.h"
#include "engine/Log.h"
#include "masterdata/DropConfigElement.h"
#include "masterdata/MasterManager.h"
#include "engine/widgets/Button.h"
#include "engine/widgets/Image.h"
#include "engine/widgets/InputField.h"
#include "engine/widgets/Text.h"
#include "masterdata/MstWorld.h"
#include "ui/UIBaseView.h"
#include "ui/UIManager.h"
#include "ui/UIUtil.h"

namespace qy {
namespace {
// The view manager's quiet lookup, with the miss reported.
template <class T>
T* requireComponent(Node* root, const NodePath& path, const char* kind) {
  T* c = UIUtil::Find<T>(root, path);
  // A null root is reported as "?" because it has no name to give.
  if (!c) log::error(std::string("view ") + (root ? root->name() : "?") + ": no " + kind + " at " + path.text());
  return c;
}
}  // namespace

Text* requireText(Node* root, const NodePath& path) { return requireComponent<Text>(root, path, "label"); }
Image* requireImage(Node* root, const NodePath& path) { return requireComponent<Image>(root, path, "image"); }
Button* requireButton(Node* root, const NodePath& path) { return requireComponent<Button>(root, path, "button"); }
InputField* requireInput(Node* root, const NodePath& path) {
  return requireComponent<InputField>(root, path, "input field");
}

Node* requireNode(Node* root, const NodePath& path) {
  Node* n = root ? root->find(path) : nullptr;
  if (!n) log::error(std::string("view ") + (root ? root->name() : "?") + ": no node at " + path.text());
  return n;
}

Button* bindClick(Node* root, const NodePath& path, std::function<void()> onClick) {
  Button* b = requireButton(root, path);
  // Listeners add up: binding the same button twice runs both handlers on a click. When the button
  // is missing the handler is dropped.
  if (b) b->onClick.addListener(std::move(onClick));
  return b;
}

void setText(Text* label, const std::string& text) {
  // Screens call this every second with mostly unchanged text, so an equal string is not set
  // again.
  if (label && label->text() != text) label->setText(text);
}

void setActive(Node* node, bool on) {
  if (node) node->setActive(on);
}

void setTextColor(Text* label, const std::string& hex) {
  if (label) label->setColor(CommonUtil::GetColor(hex));
}

std::string rewardListText(const std::vector<DropConfigElement>& rewards) {
  std::string text;
  for (const DropConfigElement& e : rewards) {
    const MstItem* item = UIBaseView::tables().getItem(e.model_id);
    if (!item) continue;
    // The separator depends on the text so far, not on the index, so a skipped first entry leaves
    // no leading space.
    if (!text.empty()) text += " ";
    text += item->name + "x" + CommonUtil::FormatNumber(e.count);
  }
  return text;
}

void bindClose(Node* root, const std::string& viewName) {
  for (const char* path : {"ContentRoot/CloseBtn", "ContentRoot/MaskBtn"}) {
    // The name is captured by value because the listener outlives this call.
    if (Button* b = UIUtil::FindButton(root, path))
      b->onClick.addListener([viewName] { UIManager::Instance().CloseUI(viewName); });
  }
}

void showDoable(Node* button, bool doable) {
  if (!button) return;
  if (Image* img = button->getComponent<Image>()) img->setColor(doable ? Color{} : Color{128, 128, 128, 255});
  if (Text* label = UIUtil::FindText(button, "Text")) {
    Color c = label->color();
    // Only the alpha changes, so a label keeps the colour its screen gave it: 255 when doable, 150
    // when not.
    c.a = doable ? 255 : 150;
    label->setColor(c);
  }
}

}  // namespace qy
