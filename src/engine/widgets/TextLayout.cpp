#include "engine/widgets/TextLayout.h"


namespace qy {

uint32_t nextCodePoint(const std::string& s, size_t& i) {
  unsigned char c = static_cast<unsigned char>(s[i++]);
  if (c < 0x80) return c;
  int extra = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : 0;
  uint32_t cp = c & (0x3F >> extra);
  for (int k = 0; k < extra && i < s.size(); ++k) cp = (cp << 6) | (static_cast<unsigned char>(s[i++]) & 0x3F);
  return cp;
}

namespace {

struct Glyph {
  uint32_t cp;
  std::string bytes;
  Color color;
  int adv;
};

// Marks that close a phrase or follow a word: a line never starts with one.
bool isClosing(uint32_t cp) {
  static constexpr uint32_t marks[] = {
      0x3002, 0xFF0C, 0x3001, 0xFF01, 0xFF1F, 0xFF09, 0x300D, 0x300F, 0x3011, 0x300B, 0x3009, 0x3015,
      0x3017, 0x201D, 0x2019, 0xFF1B, 0xFF1A, 0xFF0E, 0x2026, 0xFF5E, 0x00B7, 0x30FB, 0xFF05, 0x2014,
      '.', ',', '!', '?', ';', ':', ')', ']', '}', '%'};
  for (uint32_t m : marks)
    if (cp == m) return true;
  return false;
}

// Marks that open a phrase: a line never ends with one.
bool isOpening(uint32_t cp) {
  static constexpr uint32_t marks[] = {0xFF08, 0x300C, 0x300E, 0x3010, 0x300A, 0x3008, 0x3014,
                                       0x3016, 0x201C, 0x2018, '(', '[', '{'};
  for (uint32_t m : marks)
    if (cp == m) return true;
  return false;
}

// Letters and digits of Latin script, which break only at spaces.
bool isWordChar(uint32_t cp) { return cp < 0x80 && cp != ' ' && !isClosing(cp) && !isOpening(cp); }

// May a line end after `before` and the next start with `after`?
bool canBreakBetween(uint32_t before, uint32_t after) {
  if (after == ' ') return false;  // spaces stay at the end of the line they follow
  if (before == ' ') return true;
  if (isClosing(after) || isOpening(before)) return false;
  return !(isWordChar(before) && isWordChar(after));
}

TextLine toLine(std::vector<Glyph>::const_iterator from, std::vector<Glyph>::const_iterator to) {
  TextLine line;
  for (auto g = from; g != to; ++g) {
    if (line.pieces.empty() || !(line.pieces.back().color == g->color)) line.pieces.push_back({"", g->color});
    line.pieces.back().text += g->bytes;
    line.width += g->adv;
  }
  return line;
}

// Lays one paragraph (no newlines) out into `lines`.
void breakParagraph(const std::vector<Glyph>& glyphs, int maxWidth, std::vector<TextLine>& lines) {
  size_t begin = 0;  // first glyph of the current line
  int width = 0;
  for (size_t i = 0; i < glyphs.size(); ++i) {
    const Glyph& g = glyphs[i];
    if (maxWidth > 0 && i > begin && g.cp != ' ' && width + g.adv > maxWidth) {
      // The latest place in the line where it may break; where there is none, break here.
      size_t cut = i;
      for (size_t k = i; k > begin; --k) {
        if (canBreakBetween(glyphs[k - 1].cp, glyphs[k].cp)) {
          cut = k;
          break;
        }
      }
      size_t end = cut;
      while (end > begin && glyphs[end - 1].cp == ' ') --end;  // the space at the break goes
      lines.push_back(toLine(glyphs.begin() + static_cast<long>(begin), glyphs.begin() + static_cast<long>(end)));
      begin = cut;
      width = 0;
      for (size_t k = begin; k < i; ++k) width += glyphs[k].adv;
    }
    width += g.adv;
  }
  lines.push_back(toLine(glyphs.begin() + static_cast<long>(begin), glyphs.end()));
}

}  // namespace

std::vector<TextLine> layoutTextLines(const std::vector<TextRun>& runs, int maxWidth, const GlyphAdvance& advance) {
  std::vector<TextLine> lines;
  std::vector<Glyph> paragraph;
  for (const TextRun& run : runs) {
    for (size_t i = 0; i < run.text.size();) {
      size_t start = i;
      uint32_t cp = nextCodePoint(run.text, i);
      if (cp == '\n') {
        breakParagraph(paragraph, maxWidth, lines);
        paragraph.clear();
        continue;
      }
      paragraph.push_back({cp, run.text.substr(start, i - start), run.color, advance(cp)});
    }
  }
  breakParagraph(paragraph, maxWidth, lines);
  return lines;
}

}  // namespace qy
