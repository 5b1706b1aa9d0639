/*
 * Parses the tags in label text and loads a label's settings. readTag classifies one tag at a '<',
 * and both parseRichText and stripRichText walk the text with it, so they must drop the same tags
 * for the drawn and the plain text to agree. Whatever readTag does not recognise is copied
 * character by character.
 */
#include "engine/widgets/Text.h"

#include <array>

#include "engine/Log.h"
#include "engine/Template.h"

namespace qy {
namespace {

// The length counts both angle brackets, so adding it to the index of '<' lands just past the tag.
// With None it stays 0 and the caller copies the '<' as text.
struct Tag {
  enum Kind { None, ColorOpen, ColorClose, Drop } kind = None;
  size_t length = 0;
  Color color;
};

bool isDigits(std::string_view s) {
  // Without digits "size=" is no tag and stays visible.
  if (s.empty()) return false;
  for (char c : s)
    if (c < '0' || c > '9') return false;
  return true;
}

// Reads the tag starting at text[i] == '<'.
Tag readTag(std::string_view text, size_t i) {
  size_t close = text.find('>', i);
  if (close == std::string_view::npos) return {};
  std::string_view body = text.substr(i + 1, close - i - 1);
  Tag t;
  t.length = close - i + 1;
  if (body.starts_with("color=")) {
    std::string_view value = body.substr(6);
    // The size check stops a single quote character from counting as both the opening and the
    // closing one.
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
      value = value.substr(1, value.size() - 2);
    if (auto c = Color::parseHtml(value)) {
      t.kind = Tag::ColorOpen;
      t.color = *c;
      return t;
    }
    return {};
  }
  if (body == "/color") {
    t.kind = Tag::ColorClose;
    return t;
  }
  if (body == "b" || body == "/b" || body == "i" || body == "/i" || body == "/size" ||
      (body.starts_with("size=") && isDigits(body.substr(5)))) {
    t.kind = Tag::Drop;
    return t;
  }
  return {};
}

}  // namespace

// The stack holds the colours of the open tags, innermost last, so a closing tag returns to the
// colour around it.
std::vector<TextRun> parseRichText(std::string_view text, Color base) {
  std::vector<TextRun> runs;
  std::vector<Color> stack;
  std::string cur;
  auto colour = [&] { return stack.empty() ? base : stack.back(); };
  auto flush = [&] {
    if (cur.empty()) return;
    Color c = colour();
    // Joins neighbours of equal colour: an empty colour pair between "a" and "b" still yields the
    // single run "ab".
    if (!runs.empty() && runs.back().color == c) {
      runs.back().text += cur;
    } else {
      runs.push_back({cur, c});
    }
    cur.clear();
  };
  for (size_t i = 0; i < text.size();) {
    if (text[i] == '<') {
      Tag t = readTag(text, i);
      if (t.kind == Tag::ColorOpen) {
        // The collected text belongs to the colour before this tag, so it must be flushed before
        // the stack changes.
        flush();
        // The tag's alpha multiplies the label's own alpha, as the label fades as a whole.
        Color c = t.color;
        // Adding 127 rounds to nearest: 128 on a base alpha of 128 gives 16511 / 255 = 64. Nested
        // tags multiply by the base alpha, not by the outer tag's.
        c.a = static_cast<uint8_t>((c.a * base.a + 127) / 255);
        stack.push_back(c);
        i += t.length;
        continue;
      }
      if (t.kind == Tag::ColorClose && !stack.empty()) {
        flush();
        stack.pop_back();
        i += t.length;
        continue;
      }
      if (t.kind == Tag::Drop) {
        i += t.length;
        continue;
      }
    }
    cur += text[i++];
  }
  flush();
  return runs;
}

std::string stripRichText(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  // Stands in for the depth of parseRichText's colour stack, so a stray closing tag is kept here
  // too.
  int open = 0;
  for (size_t i = 0; i < text.size();) {
    if (text[i] == '<') {
      Tag t = readTag(text, i);
      if (t.kind == Tag::ColorOpen || t.kind == Tag::Drop || (t.kind == Tag::ColorClose && open > 0)) {
        if (t.kind == Tag::ColorOpen) ++open;
        if (t.kind == Tag::ColorClose) --open;
        i += t.length;
        continue;
      }
    }
    out += text[i++];
  }
  return out;
}

bool parseTextAnchor(std::string_view name, TextAnchor& out) {
  static constexpr std::array<std::string_view, 9> names = {
      "UpperLeft", "UpperCenter", "UpperRight", "MiddleLeft", "MiddleCenter",
      "MiddleRight", "LowerLeft", "LowerCenter", "LowerRight"};
  for (size_t i = 0; i < names.size(); ++i) {
    if (names[i] == name) {
      // The index becomes the enumerator, so the names must keep the order of TextAnchor: index 4
      // is MiddleCenter.
      out = static_cast<TextAnchor>(i);
      return true;
    }
  }
  return false;
}

void Text::load(const TemplateProps& props) {
  Graphic::load(props);
  text_ = props.getString("text", text_);
  setFontSize(props.getInt("fontSize", fontSize_));
  if (props.has("alignment")) {
    std::string a = props.getString("alignment");
    // An unknown name leaves the alignment as it was, since the output is written only on a match.
    if (!parseTextAnchor(a, alignment_)) log::error("template: Text: unknown alignment \"" + a + "\"");
  }
  richText_ = props.getBool("richText", richText_);
  wrap_ = props.getBool("wrap", wrap_);
  lineSpacing_ = props.getFloat("lineSpacing", lineSpacing_);
}

}  // namespace qy
