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
  Text() : Graphic(ComponentKind::Text, false) {}

  const std::string& text() const { return text_; }
  void setText(std::string text);
  std::string plainText() const { return richText_ ? stripRichText(text_) : text_; }

  int fontSize() const { return fontSize_; }
  void setFontSize(int size);
  TextAnchor alignment() const { return alignment_; }
  void setAlignment(TextAnchor a);
  bool richText() const { return richText_; }
  void setRichText(bool on);
  // Long lines wrap at the rectangle's width; off, a line runs past it.
  bool wrap() const { return wrap_; }
  void setWrap(bool on);
  float lineSpacing() const { return lineSpacing_; }
  void setLineSpacing(float s);

  // What the label's picture depends on besides its pixel size and wrapping width (the text,
  // the drawn colour, the alignment, rich text, the line spacing) as one key and its hash,
  // made again only after one of them changed: an unchanged label costs its picture lookup
  // nothing more.
  const std::string& pictureKey() const;
  size_t pictureKeyHash() const;

  // Template keys: "text", "fontSize" (default 28), "color", "alignment" ("MiddleCenter",
  // ...; default "UpperLeft"), "richText", "wrap", "lineSpacing", "raycastTarget" (default
  // false: a label lets presses through to what is under it).
  void load(const TemplateProps& props) override;

 private:
  // A change of what the label shows: its key is made again, and the renderer measures where
  // it draws anew.
  void changed();
  std::string text_;
  int fontSize_ = 28;
  TextAnchor alignment_ = TextAnchor::UpperLeft;
  bool richText_ = true;
  bool wrap_ = true;
  float lineSpacing_ = 1.f;
  mutable std::string key_;
  mutable size_t keyHash_ = 0;
  mutable bool keyStale_ = true;
  mutable uint32_t keyColorVersion_ = 0;
};

bool parseTextAnchor(std::string_view name, TextAnchor& out);

}  // namespace qy
