/*
 * Builds a whole game screen from pictures generated on the spot, draws it and saves it as a PNG
 * in the test's binary folder. The art is written before any image names it, then the widgets go
 * under ui, the list is laid out and scrolled, and the drawing and saving come last. The checks
 * look at the file and the scroll offset, not at single pixels, so a wrong colour or a misplaced
 * text does not fail the test.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>

#include "engine/Resources.h"
#include "engine/render/RenderFixture.h"
#include "engine/widgets/GridLayout.h"
#include "engine/widgets/Image.h"
#include "engine/widgets/ScrollRect.h"
#include "engine/widgets/Text.h"

namespace qy {
namespace {

using test::RenderFixture;

class ShowcaseTest : public RenderFixture {
 protected:
  void makeArt() {
    // A panel: light face, a gold frame of 6 pixels.
    writePng(dir.file("Images/panel.png"), 48, 48, [](int x, int y) {
      // Pixels 0 to 5 and 42 to 47 are frame. The sliced images below set a border of 6 to match;
      // another width would stretch part of the frame.
      bool frame = x < 6 || y < 6 || x >= 42 || y >= 42;
      return frame ? 0xC8A040FFu : 0xEEE8D8FFu;
    });
    // A jade disc for the icon.
    writePng(dir.file("Images/icon.png"), 64, 64, [](int x, int y) {
      // Pixels run from 0 to 63, so the centre is at 31.5. Beyond a radius of 30 the icon is
      // transparent, and from 26 to 30 it has a gold rim.
      float dx = x - 31.5f, dy = y - 31.5f, d = std::sqrt(dx * dx + dy * dy);
      if (d > 30.f) return 0x00000000u;
      return d > 26.f ? 0xC8A040FFu : 0x3FAF8AFFu;
    });
    sprite("Images/white", 8, 8, 0xFFFFFFFFu);
  }
  // The default colour is dark for the light panels; labels over the dark backgrounds and the bar
  // pass a light one.
  Text* label(Node* parent, const char* name, Vec2 pos, Vec2 size, const std::string& text, int fontSize,
              TextAnchor align = TextAnchor::MiddleLeft, Color color = {40, 40, 40, 255}) {
    auto* t = box(parent, name, pos, size)->addComponent<Text>();
    t->setText(text);
    t->setFontSize(fontSize);
    t->setAlignment(align);
    t->setColor(color);
    return t;
  }
};

TEST_F(ShowcaseTest, ATestViewWithChineseTextColoursAnImageAndAScrolledList) {
  makeArt();
  Node* bg = ui->createChild("Background");
  bg->rect().anchorMin = {0.f, 0.f};
  bg->rect().anchorMax = {1.f, 1.f};
  bg->rect().sizeDelta = {0.f, 0.f};
  bg->addComponent<Image>()->setColor({0x1B, 0x3A, 0x3F, 0xFF});

  label(ui, "Title", {0.f, 820.f}, {1000.f, 140.f}, "青云修仙录", 96, TextAnchor::MiddleCenter,
        {0xF0, 0xE6, 0xC8, 0xFF});
  label(ui, "Gain", {0.f, 690.f}, {1000.f, 80.f},
        "获得 <color=#FFD700FF>灵石</color>x1.2万  <color=#4EFF00>战力提高  3456</color>", 44,
        TextAnchor::MiddleCenter, {0xFF, 0xFF, 0xFF, 0xFF});

  // A panel with an icon, a name and a filled experience bar.
  Node* card = box(ui, "Card", {0.f, 470.f}, {960.f, 260.f});
  auto* face = card->addComponent<Image>();
  face->setSprite("Images/panel");
  face->setType(ImageType::Sliced);
  face->setBorder({6, 6, 6, 6});
  face->setBorderScale(2.f);
  auto* icon = box(card, "Icon", {-350.f, 0.f}, {180.f, 180.f})->addComponent<Image>();
  icon->setSprite("Images/icon");
  icon->setPreserveAspect(true);
  label(card, "Name", {80.f, 50.f}, {600.f, 80.f}, "炼气三层  <color=#C03020FF>Lv.12</color>", 48);
  Node* barBack = box(card, "ExpBar", {80.f, -50.f}, {600.f, 40.f});
  barBack->addComponent<Image>()->setColor({0x60, 0x60, 0x60, 0xFF});
  Node* fillNode = barBack->createChild("Fill");
  // The node covers the whole bar and keeps that size: the fill amount decides how much of it is
  // drawn, and has to agree with the "62%" label.
  fillNode->rect().anchorMin = {0.f, 0.f};
  fillNode->rect().anchorMax = {1.f, 1.f};
  fillNode->rect().sizeDelta = {0.f, 0.f};
  auto* fill = fillNode->addComponent<Image>();
  fill->setSprite("Images/white");
  fill->setColor({0x4E, 0xC8, 0x7A, 0xFF});
  fill->setType(ImageType::Filled);
  fill->setFillAmount(0.62f);
  label(barBack, "Percent", {0.f, 0.f}, {600.f, 40.f}, "62%", 30, TextAnchor::MiddleCenter, {255, 255, 255, 255});

  // A list of twelve rows, scrolled half way down.
  Node* list = box(ui, "List", {0.f, -330.f}, {960.f, 1160.f});
  list->addComponent<Image>()->setColor({0x10, 0x26, 0x2A, 0xFF});
  Node* content = list->createChild("Content");
  content->rect().anchorMin = {0.f, 1.f};
  content->rect().anchorMax = {1.f, 1.f};
  content->rect().pivot = {0.5f, 1.f};
  // Each row takes 150 plus 10 of spacing, so twelve need 1920 with the top padding of 10 in place
  // of a last gap, and 20 more remain below. The height is set by hand and must follow the row
  // count.
  content->rect().sizeDelta = {0.f, 12 * 160.f + 20.f};
  auto* grid = content->addComponent<GridLayout>();
  grid->cellSize = {920.f, 150.f};
  grid->spacing = {0.f, 10.f};
  grid->padding = {20, 0, 10, 0};
  grid->constraint = GridConstraint::FixedColumnCount;
  grid->constraintCount = 1;
  for (int i = 1; i <= 12; ++i) {
    Node* row = content->createChild("Row" + std::to_string(i));
    auto* img = row->addComponent<Image>();
    img->setSprite("Images/panel");
    img->setType(ImageType::Sliced);
    img->setBorder({6, 6, 6, 6});
    // The text reaches from -440 to 320 and the icon from 315 to 425, both within the row's half
    // width of 460.
    label(row, "Text", {-60.f, 0.f}, {760.f, 150.f},
          "第" + std::to_string(i) + "层  修为 <color=#2A7F62FF>+" + std::to_string(i * 35) + "万</color>", 46);
    auto* go = box(row, "Icon", {370.f, 0.f}, {110.f, 110.f})->addComponent<Image>();
    go->setSprite("Images/icon");
  }
  auto* scroll = list->addComponent<ScrollRect>();
  grid->layout();
  // The content is 1940 high in a list of 1160, which leaves 780 to scroll. Half of that is an
  // offset of 390, past the first row's lower edge at 160.
  scroll->setVerticalNormalizedPosition(0.5f);

  draw();
  std::string shot = std::string(QY_TEST_BINARY_DIR) + "/render_showcase.png";
  ASSERT_TRUE(renderer->saveScreenshot(shot));
  std::ifstream in(shot, std::ios::binary);
  char sig[8] = {};
  in.read(sig, 8);
  // A PNG file starts with one non-letter byte and then these three letters.
  EXPECT_EQ(std::string(sig + 1, 3), "PNG");
  EXPECT_GT(std::filesystem::file_size(shot), 10000u);

  // The list is scrolled: the first row is out of sight, the middle rows are shown.
  EXPECT_GT(content->rect().anchoredPosition.y, 300.f);
  // A folder that does not exist must be reported as a failure, not created or ignored.
  EXPECT_FALSE(renderer->saveScreenshot(dir.path() + "/no/such/folder/x.png"));
}

}  // namespace
}  // namespace qy
