/*
 * Holds the text of a one-line field and mirrors it to two labels. Typed input runs from insert()
 * or backspace() through setText(), which raises onValueChanged, to setTextWithoutNotify(), which
 * applies the limit and refreshes the labels. Focus is not stored here: Input holds the one
 * focused field, and this class only asks for it or gives it up. Text still being composed is kept
 * apart from the real text, so listeners never receive it.
 */
#include "engine/widgets/InputField.h"

#include "engine/Log.h"
#include "engine/Template.h"
#include "engine/input/Input.h"
#include "engine/widgets/Graphic.h"
#include "engine/widgets/Text.h"

namespace qy {

// Counts the bytes that start a code point; continuation bytes have the form 10xxxxxx and are
// skipped. "aé" is three bytes but has length 2.
size_t utf8Length(std::string_view s) {
  size_t n = 0;
  for (unsigned char c : s)
    if ((c & 0xC0) != 0x80) ++n;
  return n;
}

std::string utf8Prefix(std::string_view s, size_t count) {
  size_t n = 0;
  for (size_t i = 0; i < s.size(); ++i) {
    if ((static_cast<unsigned char>(s[i]) & 0xC0) != 0x80) {
      // Cuts just before the lead byte of the next code point, so a character is never split: "aé"
      // with count 1 gives "a".
      if (n == count) return std::string(s.substr(0, i));
      ++n;
    }
  }
  return std::string(s);
}

// Filters typed input only; setText() stores what it is given. For integers, a minus passes only
// as the very first character, when both the field and the accepted input are still empty.
std::string InputField::filtered(std::string_view in) const {
  std::string out;
  if (contentType_ == InputContentType::IntegerNumber) {
    for (char c : in)
      if ((c >= '0' && c <= '9') || (c == '-' && out.empty() && text_.empty())) out += c;
  } else {
    for (char c : in)
      if (c != '\n' && c != '\r') out += c;  // one line
  }
  return out;
}

void InputField::setText(std::string text) {
  std::string old = text_;
  setTextWithoutNotify(std::move(text));
  // Compares after the cut, so text that differs only beyond the limit raises no event.
  if (text_ != old) onValueChanged.invoke(text_);
}

void InputField::setTextWithoutNotify(std::string text) {
  if (characterLimit_ > 0 && utf8Length(text) > static_cast<size_t>(characterLimit_))
    text = utf8Prefix(text, characterLimit_);
  text_ = std::move(text);
  refreshLabels();
}

void InputField::setPlaceholder(std::string text) {
  placeholder_ = std::move(text);
  refreshLabels();
}

void InputField::setCharacterLimit(int limit) {
  characterLimit_ = limit < 0 ? 0 : limit;
  // Stores the present text again so a lower limit cuts it at once, without onValueChanged.
  setTextWithoutNotify(text_);
}

void InputField::setContentType(InputContentType t) {
  contentType_ = t;
  refreshLabels();
}

bool InputField::isFocused() const { return Input::focusedField() == this; }

void InputField::activate() {
  if (!interactable_ || !isActiveAndEnabled()) return;
  Input::setFocusedField(this);
}

void InputField::deactivate() {
  if (isFocused()) Input::setFocusedField(nullptr);  // ends the edit through submit()
}

void InputField::setComposition(std::string text) {
  composition_ = std::move(text);
  refreshLabels();
}

void InputField::insert(std::string_view utf8) {
  composition_.clear();  // the input method committed what it composed
  std::string add = filtered(utf8);
  if (add.empty()) return;
  if (characterLimit_ > 0) {
    // Room is counted in code points: limit 5 with 3 present leaves 2. The min keeps the unsigned
    // subtraction from wrapping when the text is already longer than the limit.
    size_t room = static_cast<size_t>(characterLimit_) - std::min(utf8Length(text_), size_t(characterLimit_));
    add = utf8Prefix(add, room);
    if (add.empty()) return;
  }
  setText(text_ + add);
}

void InputField::backspace() {
  if (text_.empty()) return;
  // Steps back over continuation bytes to the lead byte, so a multi-byte character is removed
  // whole.
  size_t i = text_.size() - 1;
  while (i > 0 && (static_cast<unsigned char>(text_[i]) & 0xC0) == 0x80) --i;
  setText(text_.substr(0, i));
}

// Only reports the text; the focus and the text stay as they are.
void InputField::submit() { onEndEdit.invoke(text_); }

void InputField::onPointerClick(const PointerEvent&) { activate(); }

void InputField::onCreate() {
  // Finds or makes a label. A child that already has a Text keeps its own style; the loaded font
  // size, colour and alignment reach only a Text added here, so load() must run first for them to
  // count.
  auto label = [this](const char* name, Color color) -> Text* {
    Node* n = node()->find(name);
    if (!n) {
      n = node()->createChild(name);
      RectTransform& r = n->rect();
      r.anchorMin = {0.f, 0.f};
      r.anchorMax = {1.f, 1.f};
      r.sizeDelta = {-20.f, 0.f};  // a small inner margin on each side
    }
    Text* t = n->getComponent<Text>();
    if (!t) {
      t = n->addComponent<Text>();
      t->setFontSize(fontSize_);
      t->setColor(color);
      // Typed text must appear as entered, so markup in it is not interpreted.
      t->setRichText(false);
      t->setWrap(false);
      TextAnchor a = TextAnchor::MiddleLeft;
      parseTextAnchor(alignment_, a);
      t->setAlignment(a);
    }
    return t;
  };
  textLabel_ = label("Text", color_);
  placeholderLabel_ = label("Placeholder", placeholderColor_);
  refreshLabels();
}

// A field that is hidden or goes away loses the focus quietly: its view may be closing.
void InputField::onDisable() {
  Input::dropFocus(this);
  composition_.clear();
}

void InputField::onDestroy() {
  Input::dropFocus(this);
  // The label nodes may go away with the field; refreshLabels() skips null labels, so later calls
  // do not touch them.
  textLabel_ = placeholderLabel_ = nullptr;
}

void InputField::refreshLabels() {
  if (textLabel_) {
    // One star per code point, not per byte, so the stars match the number of characters.
    std::string shown = contentType_ == InputContentType::Password ? std::string(utf8Length(text_), '*') : text_;
    textLabel_->setText(shown + composition_);
  }
  if (placeholderLabel_) {
    placeholderLabel_->setText(placeholder_);
    // Composed text also hides the placeholder, or the two would overlap.
    placeholderLabel_->node()->setActive(text_.empty() && composition_.empty());
  }
}

void InputField::load(const TemplateProps& props) {
  // Writes the fields directly: no listener is called and no label changes until the next refresh,
  // which onCreate() does.
  text_ = props.getString("text", text_);
  placeholder_ = props.getString("placeholder", placeholder_);
  characterLimit_ = std::max(0, props.getInt("characterLimit", characterLimit_));
  if (props.has("contentType")) {
    std::string t = props.getString("contentType");
    if (t == "Standard") contentType_ = InputContentType::Standard;
    else if (t == "Password") contentType_ = InputContentType::Password;
    else if (t == "IntegerNumber") contentType_ = InputContentType::IntegerNumber;
    else log::error("template: InputField: unknown content type \"" + t + "\"");
  }
  interactable_ = props.getBool("interactable", interactable_);
  fontSize_ = props.getInt("fontSize", fontSize_);
  color_ = readColor(props, "color", color_);
  placeholderColor_ = readColor(props, "placeholderColor", placeholderColor_);
  alignment_ = props.getString("alignment", alignment_);
  // Cut last, once both the text and its limit have been read.
  if (characterLimit_ > 0) text_ = utf8Prefix(text_, characterLimit_);
}

}  // namespace qy
