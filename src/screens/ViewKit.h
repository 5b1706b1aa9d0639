#pragma once
// Small helpers the screens share: widget lookups that report a missing widget once, at
// creation, and button binding.
#include <functional>
#include <string>
#include <vector>

#include "engine/Node.h"

namespace qy {

struct DropConfigElement;

class Text;
class Image;
class Button;
class InputField;

// The label at `path` under `root`; a missing one is logged as an error naming the view.
Text* requireText(Node* root, const NodePath& path);
Image* requireImage(Node* root, const NodePath& path);
Button* requireButton(Node* root, const NodePath& path);
InputField* requireInput(Node* root, const NodePath& path);
Node* requireNode(Node* root, const NodePath& path);
// Binds a click of the button at `path` (logged when missing); returns the button.
Button* bindClick(Node* root, const NodePath& path, std::function<void()> onClick);
void setText(Text* label, const std::string& text);
void setActive(Node* node, bool on);
// A label or button text colour from "#RRGGBB".
void setTextColor(Text* label, const std::string& hex);

// "星云石x10 钻石x10": each entry of a reward list by its item's name and formatted count;
// entries whose item has no record are left out.
std::string rewardListText(const std::vector<DropConfigElement>& rewards);

// A dialog's two ways out, each bound when the template has it: its close button
// "ContentRoot/CloseBtn" and the full-screen dim layer "ContentRoot/MaskBtn" around it.
void bindClose(Node* root, const std::string& viewName);

// A button whose action would be refused now looks disabled: its image greyed and its label
// faded. It still takes presses, so that pressing it says why (the operation's notice).
void showDoable(Node* button, bool doable);

}  // namespace qy
