/*
 * Checks that colour and style tags split a label's text into coloured runs and vanish when the
 * text is read plainly. parseRichText and stripRichText are fed literals directly, while
 * Text::plainText is reached through a label whose rich text switch decides whether tags are
 * removed.
 */
#include <gtest/gtest.h>

#include "engine/widgets/Text.h"

namespace qy {
namespace {

TEST(RichTextTest, TagsAreRemovedForReadingAndKeptWhereTheyAreNoTags) {
  struct Case {
    const char* in;
    const char* plain;
  } cases[] = {
      {"<color=#4EFF00>战力提高  12万</color>", "战力提高  12万"},
      {"获得 <color=#FF1100FF>灵石</color>x5", "获得 灵石x5"},
      {"<color=red>a</color><b>b</b><i>c</i><size=30>d</size>", "abcd"},
      {"<color=#12>bad colour</color>", "<color=#12>bad colour</color>"},  // not a colour: plain text
      {"a < b > c", "a < b > c"},
      {"stray </color> stays", "stray </color> stays"},
      {"<color=#FFFFFF>never closed", "never closed"},
      {"<color=#FFFFFF><color=#000000>nested</color></color>", "nested"},
      {"", ""},
  };
  // The input is streamed into the message so that a failure names its row.
  for (const auto& c : cases) EXPECT_EQ(stripRichText(c.in), c.plain) << c.in;
}

TEST(RichTextTest, RunsCarryTheirColoursAndTheLabelsAlpha) {
  Color base{10, 20, 30, 255};
  auto runs = parseRichText("等级<color=#FF0000FF>9</color>/<color=#00FF00>10</color>", base);
  ASSERT_EQ(runs.size(), 4u);
  EXPECT_EQ(runs[0].text, "等级");
  EXPECT_EQ(runs[0].color, base);
  EXPECT_EQ(runs[1].text, "9");
  EXPECT_EQ(runs[1].color, (Color{255, 0, 0, 255}));
  EXPECT_EQ(runs[2].text, "/");
  EXPECT_EQ(runs[3].color, (Color{0, 255, 0, 255}));

  // A label faded to half shows its coloured parts at half too.
  auto faded = parseRichText("<color=#FF0000>x</color>", Color{255, 255, 255, 128});
  // The tag has six digits and so brings no alpha; the run must end with the label's 128, not 255.
  ASSERT_EQ(faded.size(), 1u);
  EXPECT_EQ(faded[0].color.a, 128);
}

TEST(RichTextTest, PlainTextOfALabelWithRichTextOff) {
  Text t;
  t.setText("<color=#FF0000>x</color>");
  EXPECT_EQ(t.plainText(), "x");
  // The text is not set again: plainText must follow the switch as it stands when called.
  t.setRichText(false);
  EXPECT_EQ(t.plainText(), "<color=#FF0000>x</color>");
}

}  // namespace
}  // namespace qy
