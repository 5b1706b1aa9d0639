/*
 * Turns label markup into coloured runs or plain text, and keeps the label's properties along with
 * a cached key for its picture. parseRichText and stripRichText both walk the text byte by byte
 * and ask readTag at each '<', so they agree on what is a tag and what stays visible. The setters
 * ignore equal values and otherwise mark the key stale and touch the node; pictureKey rebuilds it
 * on the next request.
 */
#include "engine/widgets/Text.h"

#include <array>
#include <functional>

#include "engine/Log.h"
#include "engine/Template.h"

namespace qy {
namespace {

// None means the '<' is ordinary text. Otherwise length covers the whole tag with both brackets,
// so adding it to the index lands just past '>'.
struct Tag {
  enum Kind { None, ColorOpen, ColorClose, Drop } kind = None;
  size_t length = 0;
  Color color;
};

bool isDigits(std::string_view s) {
  // Without this, "<size=>" would pass as a tag and vanish from the label.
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
    // Quotes go only as a matching pair; the size check keeps a lone quote from being taken as
    // both ends.
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
      value = value.substr(1, value.size() - 2);
    if (auto c = Color::parseHtml(value)) {
      t.kind = Tag::ColorOpen;
      t.color = *c;
      return t;
    }
    // A colour that cannot be parsed leaves the tag visible as text.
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

std::vector<TextRun> parseRichText(std::string_view text, Color base) {
  std::vector<TextRun> runs;
  std::vector<Color> stack;
  std::string cur;
  auto colour = [&] { return stack.empty() ? base : stack.back(); };
  // Ends the current stretch of text in the colour now in force, so it has to run before the stack
  // changes. Neighbours of equal colour merge, and no empty run is ever added.
  auto flush = [&] {
    if (cur.empty()) return;
    Color c = colour();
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
        flush();
        // The tag's alpha multiplies the label's own alpha, as the label fades as a whole.
        Color c = t.color;
        // Rounds to nearest: 128 under a base alpha of 128 gives 16511 / 255 = 64. Only the base
        // alpha is applied, so nested tags do not fade one another.
        c.a = static_cast<uint8_t>((c.a * base.a + 127) / 255);
        stack.push_back(c);
        i += t.length;
        continue;
      }
      // With nothing open, the closing tag falls through and is copied as text.
      if (t.kind == Tag::ColorClose && !stack.empty()) {
        flush();
        stack.pop_back();
        i += t.length;
        continue;
      }
      // No flush is needed since the colour stays the same: "a<b>b</b>c" remains one run.
      if (t.kind == Tag::Drop) {
        i += t.length;
        continue;
      }
    }
    // Copying single bytes keeps UTF-8 intact, as '<' never occurs inside a multi-byte character.
    cur += text[i++];
  }
  flush();
  return runs;
}

std::string stripRichText(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  // Stands in for the colour stack of parseRichText: only the depth matters for telling a stray
  // closing tag. Keep both conditions alike, or the stripped text will differ from the joined
  // runs.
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
  // The order must match TextAnchor, as the index is cast to it: "LowerLeft" is 6. On an unknown
  // name, out is left untouched.
  static constexpr std::array<std::string_view, 9> names = {
      "UpperLeft", "UpperCenter", "UpperRight", "MiddleLeft", "MiddleCenter",
      "MiddleRight", "LowerLeft", "LowerCenter", "LowerRight"};
  for (size_t i = 0; i < names.size(); ++i) {
    if (names[i] == name) {
      out = static_cast<TextAnchor>(i);
      return true;
    }
  }
  return false;
}

void Text::changed() {
  keyStale_ = true;
  if (node()) node()->touch();
}

void Text::setText(std::string text) {
  if (text == text_) return;
  text_ = std::move(text);
  changed();
}

void Text::setFontSize(int size) {
  // Raised to 1 before the comparison, so repeated zero or negative sizes count as no change.
  size = size > 0 ? size : 1;
  if (size == fontSize_) return;
  fontSize_ = size;
  changed();
}

void Text::setAlignment(TextAnchor a) {
  if (a == alignment_) return;
  alignment_ = a;
  changed();
}

void Text::setRichText(bool on) {
  if (on == richText_) return;
  richText_ = on;
  changed();
}

void Text::setWrap(bool on) {
  if (on == wrap_) return;
  wrap_ = on;
  // Wrapping, like the font size, is not in the key, which comes out the same; the touch is what
  // matters here.
  changed();
}

void Text::setLineSpacing(float s) {
  if (s == lineSpacing_) return;
  lineSpacing_ = s;
  changed();
}

const std::string& Text::pictureKey() const {
  // Colour changes are noticed by version, not by keyStale_. The returned reference is to the
  // cache itself, so its contents change at the next rebuild.
  if (keyStale_ || keyColorVersion_ != colorVersion()) {
    keyStale_ = false;
    keyColorVersion_ = colorVersion();
    // The text, then the style as raw bytes: nothing here is formatted.
    const Color c = drawColor();
    const char style[] = {'\x1f', static_cast<char>(c.r), static_cast<char>(c.g), static_cast<char>(c.b),
                          static_cast<char>(c.a), static_cast<char>(alignment_), richText_ ? 'r' : 'p'};
    // The text has variable length, but what follows it has a fixed size, so different labels
    // cannot yield the same key even if the text contains the separator byte.
    key_.assign(text_);
    key_.append(style, sizeof style);
    key_.append(reinterpret_cast<const char*>(&lineSpacing_), sizeof lineSpacing_);
    keyHash_ = std::hash<std::string>()(key_);
  }
  return key_;
}

size_t Text::pictureKeyHash() const {
  // Called for its effect: it brings keyHash_ up to date.
  pictureKey();
  return keyHash_;
}

void Text::load(const TemplateProps& props) {
  Graphic::load(props);
  // Going through the setters means a key that is absent or repeats the current value does not
  // touch the node.
  setText(props.getString("text", text_));
  setFontSize(props.getInt("fontSize", fontSize_));
  if (props.has("alignment")) {
    std::string a = props.getString("alignment");
    // Starts from the current alignment, so an unknown name is logged and changes nothing.
    TextAnchor anchor = alignment_;
    if (!parseTextAnchor(a, anchor)) log::error("template: Text: unknown alignment \"" + a + "\"");
    setAlignment(anchor);
  }
  setRichText(props.getBool("richText", richText_));
  setWrap(props.getBool("wrap", wrap_));
  setLineSpacing(props.getFloat("lineSpacing", lineSpacing_));
}

}  // namespace qy
