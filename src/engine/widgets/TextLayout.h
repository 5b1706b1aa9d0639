#pragma once
// Line breaking of label text, apart from any font: the renderer measures each code point and
// draws the lines this returns.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/widgets/Text.h"

namespace qy {

// One laid-out line: its coloured pieces, left to right, and its width.
struct TextLine {
  std::vector<TextRun> pieces;
  int width = 0;
};

// The width of one code point, in the units of maxWidth.
using GlyphAdvance = std::function<int(uint32_t codePoint)>;

// Splits coloured runs into lines no wider than maxWidth (0: only at newlines). Latin words
// move to the next line whole at a space, which goes; Chinese text breaks between any two
// characters, except that a line never starts with closing punctuation (。，、！？）」 …) and
// never ends with opening punctuation (（「 …): the character before moves down with it. A word
// wider than the line breaks where it must.
std::vector<TextLine> layoutTextLines(const std::vector<TextRun>& runs, int maxWidth, const GlyphAdvance& advance);

// The code point at s[i] (UTF-8), advancing i past it.
uint32_t nextCodePoint(const std::string& s, size_t& i);

}  // namespace qy
