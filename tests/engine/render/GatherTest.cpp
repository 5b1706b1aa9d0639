// What the frame walk leaves out: list rows out of sight, and what opaque UI hides (the battle
// under a view). Left out or not, every pixel must be what a full walk and redraw gives.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "engine/render/DrawAssets.h"
#include "engine/render/RenderFixture.h"
#include "engine/widgets/Camera.h"
#include "engine/widgets/GridLayout.h"
#include "engine/widgets/Image.h"
#include "engine/widgets/RectMask2D.h"
#include "engine/widgets/ScrollRect.h"
#include "engine/widgets/SpriteRenderer.h"
#include "engine/widgets/Text.h"

namespace qy {
namespace {

using test::RenderFixture;

// A second renderer that walks everything and draws every frame whole: what the first one,
// which culls and draws only what changed, must equal.
class GatherTest : public RenderFixture {
 protected:
  void SetUp() override {
    RenderFixture::SetUp();
    full = Renderer::createOffscreen(540, 960);
    ASSERT_NE(full, nullptr);
    full->setCulling(false);
    // A frame with a see-through rim around an opaque middle, like the game's panels.
    ASSERT_TRUE(writePng(dir.file("Images/panel.png"), 30, 30, [](int x, int y) {
      bool rim = x < 2 || y < 2 || x >= 28 || y >= 28;
      bool frame = x < 6 || y < 6 || x >= 24 || y >= 24;
      return rim ? 0xC8A04060u : frame ? 0xC8A040FFu : (0x102000FFu | static_cast<unsigned>(0x80 + x * 3) << 8);
    }));
    sprite("Images/white", 8, 8, 0xFFFFFFFFu);
    ASSERT_TRUE(writePng(dir.file("Images/monster.png"), 24, 12, [](int x, int y) {
      unsigned a = (x == 0 || y == 0) ? 0x80u : 0xFFu;
      return (static_cast<unsigned>(x * 10) << 24) | (static_cast<unsigned>(y * 15) << 16) | 0x4000u | a;
    }));
  }
  void drawBoth() {
    renderer->drawFrame();
    full->invalidate();
    full->drawFrame();
  }
  std::string differences() { return RenderFixture::differences(*renderer, *full); }
  Node* monsterOn(Node* map, Vec2 at) {
    Node* m = map->createChild("Monster");
    auto* sr = m->addComponent<SpriteRenderer>();
    sr->setSprite("Images/monster");
    sr->setSize({0.5f, 0.35f});
    m->rect().anchoredPosition = at;
    return m;
  }

  std::unique_ptr<Renderer> full;
};

TEST_F(GatherTest, ALongListDrawsOnlyItsVisibleRowsYetAsAFullRedrawDoes) {
  constexpr int kRows = 500;
  Node* list = box(ui, "List", {0.f, 0.f}, {900.f, 1200.f});
  list->addComponent<Image>()->setColor({0x20, 0x30, 0x30, 0xFF});
  list->addComponent<RectMask2D>();
  Node* content = list->createChild("Content");
  content->rect().anchorMin = {0.f, 1.f};
  content->rect().anchorMax = {1.f, 1.f};
  content->rect().pivot = {0.5f, 1.f};
  content->rect().sizeDelta = {0.f, kRows * 130.f};
  auto* grid = content->addComponent<GridLayout>();
  grid->cellSize = {860.f, 120.f};
  grid->spacing = {0.f, 10.f};
  grid->constraint = GridConstraint::FixedColumnCount;
  grid->constraintCount = 1;
  std::vector<Text*> names;
  std::vector<Node*> badges;
  for (int i = 0; i < kRows; ++i) {
    Node* row = content->createChild("Row" + std::to_string(i));
    auto* bg = row->addComponent<Image>();
    bg->setSprite("Images/panel");
    bg->setType(ImageType::Sliced);
    bg->setBorder({6, 6, 6, 6});
    auto* name = box(row, "Name", {-150.f, 0.f}, {400.f, 80.f})->addComponent<Text>();
    name->setText("第" + std::to_string(i + 1) + "名 修士" + std::to_string(i * 7));
    name->setFontSize(36);
    names.push_back(name);
    // A value wider than its label runs past the row's edge; a badge sits over the corner.
    auto* value = box(row, "Value", {350.f, 0.f}, {120.f, 80.f})->addComponent<Text>();
    value->setWrap(false);
    value->setFontSize(36);
    value->setText(std::to_string(1000000 + i * 7919) + "万");
    Node* badge = box(row, "Badge", {440.f, 55.f}, {40.f, 40.f});
    badge->addComponent<Image>()->setColor({0xE0, 0x30, 0x30, 0xFF});
    badges.push_back(badge);
  }
  auto* scroll = list->addComponent<ScrollRect>();
  scroll->setContent(content);
  drawBoth();
  ASSERT_EQ(differences(), "");
  // Only the rows in sight were drawn, ten of them, and got text pictures; the second frame
  // does not even walk the others.
  EXPECT_LT(renderer->stats().commands, 300);
  // Even before the walk has measured the rows, those out of sight add no commands to drop.
  EXPECT_LT(renderer->stats().hiddenCommands, 100u);
  EXPECT_LT(renderer->stats().textCacheEntries, 40u);
  EXPECT_GT(full->stats().textCacheEntries, static_cast<size_t>(kRows));
  drawBoth();
  EXPECT_GT(renderer->stats().culledSubtrees, kRows - 20);

  struct Step {
    const char* what;
    std::function<void()> change;
  };
  std::vector<Step> steps = {
      {"scrolled to the middle", [&] { scroll->setVerticalNormalizedPosition(0.5f); }},
      {"scrolled by a fraction of a pixel", [&] { scroll->scrollBy({0.f, 0.7f}); }},
      {"a row out of sight changes its text and colour, then scrolls in",
       [&] {
         names[0]->setText("第1名 已改名");
         names[0]->setColor({0xFF, 0xD7, 0x00, 0xFF});
         scroll->setVerticalNormalizedPosition(1.f);
       }},
      {"a badge of a row out of sight moves into the list",
       [&] {
         scroll->setVerticalNormalizedPosition(0.5f);
         Node* row = content->child(kRows / 2 - 8);
         ASSERT_NE(row, nullptr);
         row->find("Badge")->rect().anchoredPosition = {300.f, -700.f};
       }},
      {"a visible row goes and the rows below close up", [&] { content->child(kRows / 2)->setActive(false); }},
      {"a row out of sight is hidden, then comes back in sight",
       [&] {
         names[3]->setColor({0, 0, 0, 0});
         scroll->setVerticalNormalizedPosition(1.f);
       }},
      {"its label is shown again", [&] { names[3]->setColor({0xFF, 0xFF, 0xFF, 0xFF}); }},
      {"the list itself moves", [&] { list->rect().anchoredPosition = {40.f, -150.f}; }},
      {"scrolled to the end", [&] { scroll->setVerticalNormalizedPosition(0.f); }},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    step.change();
    drawBoth();
    EXPECT_EQ(differences(), "");
    EXPECT_GT(renderer->stats().culledSubtrees, kRows - 30);
  }
}

// Which source rectangles of a picture are solid: what lets a copy hide what lies under it.
TEST(OpaqueRowsTest, ARectangleIsSolidOnlyWhereEveryPixelOfItHasFullAlpha) {
  OpaqueRows solid, framed;
  solid.measure(40, 30, [](int, int) { return 255; });
  // A see-through rim of two pixels and a hole at (20, 15).
  framed.measure(40, 30, [](int x, int y) {
    return x < 2 || y < 2 || x >= 38 || y >= 28 || (x == 20 && y == 15) ? 100 : 255;
  });
  struct Case {
    const char* what;
    const OpaqueRows& pic;
    int x0, y0, x1, y1;
    bool solid;
  } cases[] = {
      {"all of a solid picture", solid, 0, 0, 40, 30, true},
      {"a part of it", solid, 5, 6, 7, 8, true},
      {"past its right edge", solid, 0, 0, 41, 30, false},
      {"past its bottom", solid, 0, 0, 40, 31, false},
      {"before its left edge", solid, -1, 0, 40, 30, false},
      {"inside the rim, left of the hole", framed, 2, 2, 20, 28, true},
      {"over the hole", framed, 2, 2, 38, 28, false},
      {"over the rim", framed, 1, 2, 20, 28, false},
      {"nothing", framed, 5, 5, 5, 9, true},
  };
  for (const Case& c : cases) EXPECT_EQ(c.pic.covers(c.x0, c.y0, c.x1, c.y1), c.solid) << c.what;
}

TEST_F(GatherTest, WhatAnOpaqueViewCoversIsNotDrawnAndTheBattleUnderItStopsRedrawing) {
  Node* map = Engine::instance().createRoot("LobbyScene")->createChild("Map");
  auto* ground = map->createChild("Ground")->addComponent<SpriteRenderer>();
  ground->setSprite("Images/white");
  ground->setColor({0x30, 0x60, 0x40, 0xFF});
  ground->setSize({5.625f, 2.f});
  ground->setSortingOrder(-1);
  ground->node()->rect().anchoredPosition = {0.f, 3.5f};
  std::vector<Node*> under, beside;
  for (int i = 0; i < 6; ++i) under.push_back(monsterOn(map, {-1.5f + i * 0.5f, 3.5f}));
  beside.push_back(monsterOn(map, {-2.7f, 3.f}));  // at the map's left edge, beside the panel
  drawBoth();
  ASSERT_EQ(differences(), "");
  EXPECT_TRUE(renderer->stats().worldShown);

  // A dialog: a dim mask over everything and an opaque panel over the battle's middle.
  Node* view = box(ui, "Dialog", {0.f, 0.f}, {1080.f, 1920.f});
  view->createChild("Mask")->addComponent<Image>()->setColor({0, 0, 0, 0x99});
  view->child(0)->rect().sizeDelta = {1080.f, 1920.f};
  Node* panel = box(view, "Panel", {0.f, 300.f}, {900.f, 1200.f});
  auto* face = panel->addComponent<Image>();
  face->setSprite("Images/panel");
  face->setType(ImageType::Sliced);
  face->setBorder({6, 6, 6, 6});
  drawBoth();
  EXPECT_EQ(differences(), "");
  EXPECT_GT(renderer->stats().hiddenCommands, 0u);

  // The monsters under the panel move: nothing on the screen changes, nothing is drawn.
  for (Node* m : under) m->rect().anchoredPosition.x += 0.11f;
  drawBoth();
  EXPECT_EQ(differences(), "");
  EXPECT_FALSE(renderer->stats().redrawn);
  // One beside the panel shows through the mask: its part of the screen is drawn anew.
  beside[0]->rect().anchoredPosition.y += 0.05f;
  drawBoth();
  EXPECT_EQ(differences(), "");
  EXPECT_TRUE(renderer->stats().redrawn);

  // A full-screen opaque view: the world is not even walked.
  Node* cover = box(ui, "Cover", {0.f, 0.f}, {1080.f, 1920.f});
  cover->addComponent<Image>()->setColor({0x10, 0x20, 0x20, 0xFF});
  box(cover, "Title", {0.f, 500.f}, {600.f, 100.f})->addComponent<Text>()->setText("背包");
  drawBoth();
  EXPECT_EQ(differences(), "");
  EXPECT_FALSE(renderer->stats().worldShown);
  EXPECT_LE(renderer->stats().commands, 2);
  for (Node* m : under) m->rect().anchoredPosition.x -= 0.3f;
  beside[0]->rect().anchoredPosition.y -= 0.3f;
  drawBoth();
  EXPECT_FALSE(renderer->stats().redrawn);

  // It closes: the battle shows again as it is now.
  cover->setActive(false);
  view->setActive(false);
  drawBoth();
  EXPECT_EQ(differences(), "");
  EXPECT_TRUE(renderer->stats().worldShown);
}

TEST_F(GatherTest, AFlippedSpriteDrawsItsPictureMirroredPixelForPixel) {
  // Drawn at its own size, 24 x 12: one sprite pixel, one output pixel (a world unit is 96).
  ASSERT_EQ(WorldCamera::kUnitsToCanvas * 0.5f, 96.f);
  Node* map = Engine::instance().createRoot("Map");
  auto* sr = map->createChild("Hero")->addComponent<SpriteRenderer>();
  sr->setSprite("Images/monster");
  sr->setSize({0.25f, 0.125f});
  auto grab = [&] {
    renderer->invalidate();
    renderer->drawFrame();
    std::vector<unsigned> all = renderer->pixels(), out;
    for (int y = 474; y < 486; ++y)
      for (int x = 258; x < 282; ++x) out.push_back(all[static_cast<size_t>(y) * 540 + x]);
    return out;
  };
  std::vector<unsigned> plain = grab();
  sr->setFlipX(true);
  std::vector<unsigned> flipped = grab();
  std::vector<unsigned> mirrored = plain;
  for (size_t row = 0; row < 12; ++row) std::reverse(mirrored.begin() + row * 24, mirrored.begin() + row * 24 + 24);
  EXPECT_EQ(flipped, mirrored);
  sr->setFlipX(false);
  sr->setFlipY(true);
  flipped = grab();
  for (size_t row = 0; row < 12; ++row)
    EXPECT_TRUE(std::equal(flipped.begin() + row * 24, flipped.begin() + row * 24 + 24, plain.begin() + (11 - row) * 24));
}

}  // namespace
}  // namespace qy
