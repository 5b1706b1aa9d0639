// Line breaking of labels, measured in whole characters (every code point one unit wide).
#include <gtest/gtest.h>

#include "engine/widgets/TextLayout.h"

namespace qy {
namespace {

int oneEach(uint32_t) { return 1; }

// The lines joined by "|".
std::string broken(const std::string& text, int width) {
  std::string out;
  bool first = true;
  for (const TextLine& line : layoutTextLines({{text, Color{}}}, width, oneEach)) {
    std::string joined;
    for (const TextRun& r : line.pieces) joined += r.text;
    out += (first ? "" : "|") + joined;
    first = false;
  }
  return out;
}

TEST(TextLayoutTest, LinesBreakBetweenCharactersAndWordsButNeverBeforeClosingPunctuation) {
  struct Case {
    const char* text;
    int width;
    const char* lines;
  } cases[] = {
      {"修炼一日胜过十年", 4, "修炼一日|胜过十年"},
      {"修炼一日，胜过", 4, "修炼一|日，胜过"},    // the comma takes the character before it down
      {"获得灵石！", 4, "获得灵|石！"},
      {"灵石不足。。", 4, "灵石不|足。。"},       // a run of closing marks stays with its word
      {"他说「好」。", 4, "他说|「好」。"},        // never a line ending in an opening mark
      {"修为（境界）", 3, "修为|（境|界）"},
      {"、、、、、", 2, "、、|、、|、"},           // nothing else to break at: break where it must
      {"根骨85", 3, "根骨|85"},                    // digits stay together
      {"hello world", 8, "hello|world"},           // the space at the break goes
      {"abcdefghij", 4, "abcd|efgh|ij"},
      {"第一\n第二", 0, "第一|第二"},
      {"不换行的长长一行", 0, "不换行的长长一行"},
  };
  for (const Case& c : cases) EXPECT_EQ(broken(c.text, c.width), c.lines) << c.text << " at " << c.width;
}

TEST(TextLayoutTest, ColoursAndWidthsFollowTheCharactersToTheirLine) {
  Color gold{242, 207, 114, 255}, white{255, 255, 255, 255};
  auto lines = layoutTextLines({{"获得灵石", white}, {"！", gold}}, 4, oneEach);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0].width, 3);
  ASSERT_EQ(lines[1].pieces.size(), 2u);
  EXPECT_EQ(lines[1].pieces[0].text, "石");
  EXPECT_EQ(lines[1].pieces[0].color, white);
  EXPECT_EQ(lines[1].pieces[1].text, "！");
  EXPECT_EQ(lines[1].pieces[1].color, gold);
  EXPECT_EQ(lines[1].width, 2);
}

}  // namespace
}  // namespace qy
