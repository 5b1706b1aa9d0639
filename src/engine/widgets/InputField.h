#pragma once
// A one-line text field. It shows its text on the Text of its child "Text" and, while empty,
// the placeholder on the Text of its child "Placeholder"; missing children are made when the
// field is created, stretched over it. A press focuses it; typed text (SDL text input, so
// input methods for Chinese work) goes to the focused field; Enter or the end of the focus
// ends the edit.
#include <string>
#include <string_view>

#include "engine/Color.h"
#include "engine/Component.h"
#include "engine/input/PointerEvents.h"
#include "engine/widgets/Event.h"

namespace qy {

class Text;

enum class InputContentType { Standard, Password, IntegerNumber };

class InputField : public Component, public PointerClickHandler {
 public:
  Event<const std::string&> onValueChanged;
  Event<const std::string&> onEndEdit;

  const std::string& text() const { return text_; }
  // Sets the text (cut to the character limit); onValueChanged when it changed.
  void setText(std::string text);
  void setTextWithoutNotify(std::string text);
  const std::string& placeholder() const { return placeholder_; }
  void setPlaceholder(std::string text);
  // In characters (UTF-8 code points); 0 = no limit.
  int characterLimit() const { return characterLimit_; }
  void setCharacterLimit(int limit);
  InputContentType contentType() const { return contentType_; }
  void setContentType(InputContentType t);
  bool interactable() const { return interactable_; }
  void setInteractable(bool on) { interactable_ = on; }

  bool isFocused() const;
  void activate();    // takes the focus
  void deactivate();  // gives it up; ends the edit

  // Editing, as the input routing calls it for the focused field.
  void insert(std::string_view utf8);
  void backspace();
  void submit();
  // An input method's text being composed, shown after the text until it is committed.
  void setComposition(std::string text);
  const std::string& composition() const { return composition_; }

  Text* textComponent() const { return textLabel_; }
  Text* placeholderComponent() const { return placeholderLabel_; }

  void onPointerClick(const PointerEvent& e) override;
  void onCreate() override;
  void onDisable() override;
  void onDestroy() override;
  // Template keys: "text", "placeholder", "characterLimit", "contentType" ("Standard",
  // "Password", "IntegerNumber"), "interactable", and for the labels it makes: "fontSize",
  // "color", "placeholderColor", "alignment".
  void load(const TemplateProps& props) override;

 private:
  void refreshLabels();
  std::string filtered(std::string_view in) const;
  std::string text_;
  std::string placeholder_;
  std::string composition_;
  int characterLimit_ = 0;
  InputContentType contentType_ = InputContentType::Standard;
  bool interactable_ = true;
  int fontSize_ = 36;
  Color color_{50, 50, 50, 255};
  Color placeholderColor_{128, 128, 128, 200};
  std::string alignment_ = "MiddleLeft";
  Text* textLabel_ = nullptr;
  Text* placeholderLabel_ = nullptr;
};

// Number of UTF-8 code points; the first `count` code points.
size_t utf8Length(std::string_view s);
std::string utf8Prefix(std::string_view s, size_t count);

}  // namespace qy
