#pragma once
// Lookups every view uses: each takes a node and a child path relative to it and answers the
// child's component of one kind, or null when the child or the component is missing (quietly:
// the caller decides whether a missing widget matters). LoadSprite answers the sprite path
// when the sprite exists under the assets folder, else an empty text.
#include <string>
#include <string_view>

#include "engine/Node.h"

namespace qy {

class Text;
class Image;
class Button;
class Slider;
class InputField;
class ScrollRect;
class UIScaleButton;
class UIPanel;

struct UIUtil {
  static Node* FindTrans(const Node* root, const NodePath& path);
  static Node* FindRectTrans(const Node* root, const NodePath& path);
  static Node* FindObj(const Node* root, const NodePath& path);
  static Text* FindText(const Node* root, const NodePath& path);
  static Image* FindImage(const Node* root, const NodePath& path);
  static Button* FindButton(const Node* root, const NodePath& path);
  static UIScaleButton* FindScaleButton(const Node* root, const NodePath& path);
  static Slider* FindSlider(const Node* root, const NodePath& path);
  static InputField* FindInput(const Node* root, const NodePath& path);
  static ScrollRect* FindScrollRect(const Node* root, const NodePath& path);
  static UIPanel* FindPanel(const Node* root, const NodePath& path);
  static std::string LoadSprite(std::string_view path);

  template <class T>
  static T* Find(const Node* root, const NodePath& path) {
    Node* n = root ? root->find(path) : nullptr;
    return n ? n->getComponent<T>() : nullptr;
  }
};

}  // namespace qy
