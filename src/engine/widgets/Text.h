#pragma once
// A text label. Rich text (on by default) colours parts of the text with
// <color=#RRGGBBAA>...</color> (also "#RRGGBB" and colour names); <b>, <i> and <size=N> are
// accepted and removed. plainText() is the text with the tags removed, as the player reads it.
#include <string>
#include <string_view>
#include <vector>

#include "engine/widgets/Graphic.h"

namespace qy {

enum class TextAnchor {
  UpperLeft, UpperCenter, UpperRight,
  MiddleLeft, MiddleCenter, MiddleRight,
  LowerLeft, LowerCenter, LowerRight,
};

// One run of text in one colour.
struct TextRun {
  std::string text;
  Color color;
};

// Splits rich text into coloured runs; text outside any tag has `base`. A tag that is not
// closed colours the rest; a stray closing tag or an unknown tag stays as text.
std::vector<TextRun> parseRichText(std::string_view text, Color base);
// The text with the recognised tags removed.
std::string stripRichText(std::string_view text);

class Text : public Graphic {
 public:
  Text() : Graphic(false) {}

  const std::string& text() const { return text_; }
  void setText(std::string text) { text_ = std::move(text); }
  std::string plainText() const { return richText_ ? stripRichText(text_) : text_; }

  int fontSize() const { return fontSize_; }
  void setFontSize(int size) { fontSize_ = size > 0 ? size : 1; }
  TextAnchor alignment() const { return alignment_; }
  void setAlignment(TextAnchor a) { alignment_ = a; }
  bool richText() const { return richText_; }
  void setRichText(bool on) { richText_ = on; }
  // Long lines wrap at the rectangle's width; off, a line runs past it.
  bool wrap() const { return wrap_; }
  void setWrap(bool on) { wrap_ = on; }
  float lineSpacing() const { return lineSpacing_; }
  void setLineSpacing(float s) { lineSpacing_ = s; }

  // Template keys: "text", "fontSize" (default 28), "color", "alignment" ("MiddleCenter",
  // ...; default "UpperLeft"), "richText", "wrap", "lineSpacing", "raycastTarget" (default
  // false: a label lets presses through to what is under it).
  void load(const TemplateProps& props) override;

 private:
  std::string text_;
  int fontSize_ = 28;
  TextAnchor alignment_ = TextAnchor::UpperLeft;
  bool richText_ = true;
  bool wrap_ = true;
  float lineSpacing_ = 1.f;
};

bool parseTextAnchor(std::string_view name, TextAnchor& out);

}  // namespace qy
