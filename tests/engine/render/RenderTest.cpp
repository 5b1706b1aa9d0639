#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/Log.h"
#include "engine/widgets/GridLayout.h"
#include "engine/render/RenderFixture.h"
#include "engine/widgets/Camera.h"
#include "engine/widgets/Image.h"
#include "engine/widgets/RectMask2D.h"
#include "engine/widgets/ScrollRect.h"
#include "engine/widgets/SpriteRenderer.h"
#include "engine/widgets/Text.h"

namespace qy {
namespace {

using test::kBlack;
using test::RenderFixture;

class RenderTest : public RenderFixture {};

TEST_F(RenderTest, ImagesDrawTintedAndAMissingSpriteShowsAPlaceholderLoggedOnce) {
  sprite("Images/white", 16, 16, 0xFFFFFFFFu);
  // The sprite is white, so multiplying it by the tint leaves exactly the tint's colour to compare
  // with.
  auto* tinted = box(ui, "Tinted", {-300.f, 0.f}, {200.f, 200.f})->addComponent<Image>();
  tinted->setSprite("Images/white");
  tinted->setColor({255, 0, 0, 255});
  // Without a sprite the image fills its box with its plain colour.
  auto* plain = box(ui, "Plain", {0.f, 0.f}, {200.f, 200.f})->addComponent<Image>();
  plain->setColor({0, 255, 0, 255});
  auto* missing = box(ui, "Missing", {300.f, 0.f}, {200.f, 200.f})->addComponent<Image>();
  missing->setSprite("Images/nothing_here");

  // setSprite has already run by now, so the message found below must come from drawing.
  log::setCapture(true);
  log::clearCaptured();
  draw();
  EXPECT_EQ(at({-300.f, 0.f}), 0xFF0000FFu);
  EXPECT_EQ(at({0.f, 0.f}), 0x00FF00FFu);
  unsigned p = at({300.f, 0.f});
  // The placeholder has two colours, and the sampled pixel may fall on either.
  EXPECT_TRUE(p == 0xFF00FFFFu || p == 0x202020FFu) << std::hex << p;
  EXPECT_EQ(at({0.f, 600.f}), kBlack);  // nothing there

  // The scene has not changed, so without this the next draw would reuse the frame and never meet
  // the missing sprite a second time.
  renderer->invalidate();
  draw();
  std::string logged = log::captured();
  log::setCapture(false);
  EXPECT_NE(logged.find("sprite Images/nothing_here not found"), std::string::npos);
  // Equal first and last positions mean the name was logged once over both draws.
  EXPECT_EQ(logged.find("nothing_here"), logged.rfind("nothing_here"));

  // A hidden image is not drawn.
  tinted->node()->setActive(false);
  draw();
  EXPECT_EQ(at({-300.f, 0.f}), kBlack);
}

TEST_F(RenderTest, SlicedImagesKeepTheirBordersAndFilledOnesShowTheirPart) {
  // 30 x 30: a 10-pixel red frame around blue.
  ASSERT_TRUE(writePng(dir.file("Images/panel.png"), 30, 30, [](int x, int y) {
    return (x < 10 || y < 10 || x >= 20 || y >= 20) ? 0xFF0000FFu : 0x0000FFFFu;
  }));
  sprite("Images/white", 8, 8, 0xFFFFFFFFu);
  auto* panel = box(ui, "Panel", {0.f, 400.f}, {600.f, 200.f})->addComponent<Image>();
  panel->setSprite("Images/panel");
  panel->setType(ImageType::Sliced);
  panel->setBorder({10, 10, 10, 10});
  panel->setBorderScale(2.f);  // 20 canvas units = 10 output pixels of border

  // No fill method or origin is set, so this checks the defaults: the bar spans x from -200 to 200
  // and half of it, from -200 to 0, is filled from the left.
  auto* bar = box(ui, "Bar", {0.f, 0.f}, {400.f, 40.f})->addComponent<Image>();
  bar->setSprite("Images/white");
  bar->setType(ImageType::Filled);
  bar->setFillAmount(0.5f);

  auto* ring = box(ui, "Ring", {0.f, -400.f}, {200.f, 200.f})->addComponent<Image>();
  ring->setSprite("Images/white");
  ring->setType(ImageType::Filled);
  ring->setFillMethod(FillMethod::Radial360);
  ring->setFillOrigin(2);  // from the top, clockwise: a quarter is the upper right
  ring->setFillAmount(0.25f);
  draw();

  // The panel spans x from -300 to 300 and y from 300 to 500. The first sample lies 10 units in,
  // within the 20-unit border, and the second 50 units in, past it. Plain stretching would make
  // the frame a third of the width, 200 units, and turn the second sample red.
  EXPECT_EQ(at({-290.f, 400.f}), 0xFF0000FFu);  // inside the left border
  EXPECT_EQ(at({-250.f, 400.f}), 0x0000FFFFu);  // past it: the middle, stretched
  EXPECT_EQ(at({0.f, 490.f}), 0xFF0000FFu);     // the top border
  EXPECT_EQ(at({0.f, 400.f}), 0x0000FFFFu);

  EXPECT_EQ(at({-100.f, 0.f}), 0xFFFFFFFFu);  // the filled left half
  EXPECT_EQ(at({100.f, 0.f}), kBlack);

  // The ring's box is centred on y = -400. The samples lie in its upper right, upper left and
  // lower right quarters, so a wrong origin or direction would show.
  EXPECT_EQ(at({50.f, -350.f}), 0xFFFFFFFFu);
  EXPECT_EQ(at({-50.f, -350.f}), kBlack);
  EXPECT_EQ(at({50.f, -450.f}), kBlack);
}

// A button whose slice borders meet in its middle (a short button, wide borders), placed at
// any fraction of a pixel: the nine pieces leave no row or column of the picture undrawn.
TEST_F(RenderTest, SlicedPiecesMeetWithoutAGapAtAnyFractionOfAPixel) {
  sprite("Images/btn", 30, 30, 0xFFFFFFFFu);
  Node* n = box(ui, "Btn", {0.f, 0.f}, {151.f, 71.f});
  auto* img = n->addComponent<Image>();
  img->setSprite("Images/btn");
  img->setType(ImageType::Sliced);
  img->setBorder({14, 14, 14, 14});
  img->setBorderScale(3.f);  // 42 canvas units a border: more than half of the height
  for (float offset : {0.f, 0.3f, 0.5f, 0.7f, 1.f, 1.25f, 1.5f, 1.9f}) {
    SCOPED_TRACE(offset);
    n->rect().anchoredPosition = {offset + 101.f, offset + 33.f};
    renderer->invalidate();
    draw();
    // The pixels well inside the button (one pixel in from each edge).
    const Vec2 c = n->rect().anchoredPosition;
    const int x0 = static_cast<int>(std::ceil(270.f + (c.x - 75.5f) * 0.5f)) + 1;
    const int x1 = static_cast<int>(270.f + (c.x + 75.5f) * 0.5f) - 1;
    const int y0 = static_cast<int>(std::ceil(480.f - (c.y + 35.5f) * 0.5f)) + 1;
    const int y1 = static_cast<int>(480.f - (c.y - 35.5f) * 0.5f) - 1;
    ASSERT_LT(x0, x1);
    ASSERT_LT(y0, y1);
    for (int y = y0; y <= y1; ++y) EXPECT_EQ(renderer->pixelAt((x0 + x1) / 2, y), 0xFFFFFFFFu) << "row " << y;
    for (int x = x0; x <= x1; ++x) EXPECT_EQ(renderer->pixelAt(x, (y0 + y1) / 2), 0xFFFFFFFFu) << "column " << x;
  }
}

TEST_F(RenderTest, ScrollAreasClipWhatLiesOutsideTheirViewport) {
  sprite("Images/white", 8, 8, 0xFFFFFFFFu);
  Node* list = box(ui, "List", {0.f, 0.f}, {400.f, 400.f});
  Node* content = list->createChild("Content");
  // The content hangs from the list's top edge and takes its full width. At 1200 units high it
  // runs from y = 200 down to -1000, while the list ends at -200.
  content->rect().anchorMin = {0.f, 1.f};
  content->rect().anchorMax = {1.f, 1.f};
  content->rect().pivot = {0.5f, 1.f};
  content->rect().sizeDelta = {0.f, 1200.f};
  auto* tall = content->addComponent<Image>();
  tall->setSprite("Images/white");
  list->addComponent<ScrollRect>();
  draw();
  EXPECT_EQ(at({0.f, 0.f}), 0xFFFFFFFFu);
  // This point is inside the content but below the list, so only clipping can keep it black. The
  // one at 250 is above both.
  EXPECT_EQ(at({0.f, -300.f}), kBlack);  // the content goes on below, clipped
  EXPECT_EQ(at({0.f, 250.f}), kBlack);

  // The same with a mask and no scrolling.
  Node* masked = box(ui, "Masked", {0.f, 600.f}, {100.f, 100.f});
  masked->addComponent<RectMask2D>();
  // The child reaches from -300 to 300 and its mask only from -50 to 50, so the sample at x = 200
  // is inside the child and outside the mask.
  box(masked, "Big", {0.f, 0.f}, {600.f, 100.f})->addComponent<Image>()->setColor({0, 0, 255, 255});
  draw();
  EXPECT_EQ(at({0.f, 600.f}), 0x0000FFFFu);
  EXPECT_EQ(at({200.f, 600.f}), kBlack);
}

TEST_F(RenderTest, ChineseTextIsDrawnOnceAndReusedUntilItChanges) {
  Node* n = box(ui, "Label", {0.f, 0.f}, {800.f, 200.f});
  auto* t = n->addComponent<Text>();
  // Two plain characters followed by two red ones, centred, so the colour changes near the middle
  // of the label, at output x = 270.
  t->setText("青云<color=#FF0000FF>修仙</color>");
  t->setFontSize(120);
  t->setAlignment(TextAnchor::MiddleCenter);
  draw();
  ASSERT_TRUE(renderer->stats().redrawn);
  EXPECT_EQ(renderer->stats().textCacheEntries, 1u);

  // Glyph pixels: some white on the left half, some red on the right half of the label.
  int white = 0, red = 0;
  // The label is 800 units wide, which is 400 pixels: columns 70 to 469. The rows are the middle
  // 80 of its 100.
  for (int y = 440; y < 520; ++y) {
    for (int x = 70; x < 470; ++x) {
      unsigned p = renderer->pixelAt(x, y);
      if (x < 270 && p == 0xFFFFFFFFu) ++white;
      // Red is matched loosely to take in softened glyph edges, while white above counts only
      // fully covered pixels.
      if (x >= 270 && (p >> 24) > 200 && ((p >> 16) & 0xFF) < 60) ++red;
    }
  }
  EXPECT_GT(white, 50);
  EXPECT_GT(red, 50);

  draw();  // nothing changed: the frame is shown again as it was
  EXPECT_FALSE(renderer->stats().redrawn);
  EXPECT_EQ(renderer->stats().framesReused, 1);

  // The new text needs a second picture, and the first is kept beside it for now.
  t->setText("青云");
  draw();
  EXPECT_TRUE(renderer->stats().redrawn);
  EXPECT_EQ(renderer->stats().textCacheEntries, 2u);  // the old picture stays a while
  n->rect().anchoredPosition.x = 10.f;  // moving a label redraws without a new picture
  draw();
  EXPECT_TRUE(renderer->stats().redrawn);
  EXPECT_EQ(renderer->stats().textCacheEntries, 2u);
  // Nothing changes during these draws, so unused pictures must age on reused frames as well. The
  // picture of the current text has to survive.
  for (int i = 0; i < 130; ++i) draw();
  EXPECT_EQ(renderer->stats().textCacheEntries, 1u);  // the unused one was let go
}

TEST_F(RenderTest, SpritesNotDrawnForAWhileAreLetGoAndReadAgainWhenShown) {
  sprite("Images/backdrop", 16, 16, 0x3FAF8AFFu);
  auto* backdrop = box(ui, "Backdrop", {0.f, 0.f}, {400.f, 400.f})->addComponent<Image>();
  backdrop->setSprite("Images/backdrop");
  draw();
  EXPECT_EQ(renderer->stats().textureCacheEntries, 1u);
  backdrop->node()->setActive(false);  // the screen was left
  // As with text, the unused texture has to expire although the scene stands still after the first
  // of these draws.
  for (int i = 0; i < 700; ++i) draw();
  EXPECT_EQ(renderer->stats().textureCacheEntries, 0u);
  backdrop->node()->setActive(true);
  draw();
  // The cache was empty, so the right colour here means the file was read again.
  EXPECT_EQ(at({0.f, 0.f}), 0x3FAF8AFFu);
  EXPECT_EQ(renderer->stats().textureCacheEntries, 1u);
}

TEST_F(RenderTest, LongTextWrapsAtTheLabelWidth) {
  auto* t = box(ui, "Desc", {0.f, 0.f}, {400.f, 800.f})->addComponent<Text>();
  t->setFontSize(40);
  // Twenty full-width characters at size 40 need about 800 units, twice the label's width, so the
  // text cannot fit on one line.
  t->setText("修炼一日可得修为若干，闭关之时亦有收获。");
  draw();
  // Wrapped: ink below the first line, none right of the label.
  int lowInk = 0, outside = 0;
  // The label covers columns 170 to 370. The scan starts left of it and goes on past its right
  // edge to catch ink that runs over.
  for (int y = 280; y < 680; ++y)
    for (int x = 150; x < 400; ++x) {
      unsigned p = renderer->pixelAt(x, y);
      if (p == kBlack) continue;
      // Two pixels past the edge are tolerated for soft glyph borders. Ink out here is not counted
      // as wrapped text.
      if (x >= 372) ++outside;
      else if (y > 300) ++lowInk;
    }
  EXPECT_GT(lowInk, 20);
  EXPECT_EQ(outside, 0);
}

TEST_F(RenderTest, TheCanvasKeepsItsAspectWithBarsAndPointerPixelsMapBack) {
  // A square output no longer matches the fixed half scale built into at(), so this test reads
  // output pixels directly.
  renderer->resize(1000, 1000);
  auto* bg = ui->createChild("Bg");
  bg->rect().anchorMin = {0.f, 0.f};
  bg->rect().anchorMax = {1.f, 1.f};
  bg->rect().sizeDelta = {0.f, 0.f};
  bg->addComponent<Image>();
  draw();
  CanvasViewport vp = renderer->viewport();
  // The height is the tighter fit: 1000 / 1920 is about 0.521, against 1000 / 1080 for the width.
  // The canvas becomes 562.5 pixels wide, which leaves a bar of 218.75 on each side, so column 100
  // is in a bar and column 500 in the middle.
  EXPECT_FLOAT_EQ(vp.scale, 1000.f / 1920.f);
  EXPECT_NEAR(vp.y, 0.f, 1e-3f);
  EXPECT_EQ(renderer->pixelAt(100, 500), kBlack);  // the bar on the left
  EXPECT_EQ(renderer->pixelAt(500, 500), 0xFFFFFFFFu);
  Vec2 c = renderer->outputToCanvas({500.f, 500.f});
  EXPECT_NEAR(c.x, 0.f, 1e-3f);
  EXPECT_NEAR(c.y, 0.f, 1e-3f);
  // The viewport's top left pixel corresponds to half the canvas size left of and above the
  // centre. The y axis flips on the way: output 0 becomes +960.
  Vec2 corner = renderer->outputToCanvas({vp.x, 0.f});
  EXPECT_NEAR(corner.x, -540.f, 1e-3f);
  EXPECT_NEAR(corner.y, 960.f, 1e-3f);
}

TEST_F(RenderTest, TheWorldIsDrawnBeneathTheUiInSortingOrder) {
  sprite("Images/red", 100, 100, 0xFF0000FFu);
  sprite("Images/blue", 100, 100, 0x0000FFFFu);
  // The battle's map, under the lobby scene's root.
  Node* map = Engine::instance().createRoot("LobbyScene")->createChild("Map");
  // The monster is created first, so by tree order alone the boss would cover it. Only the sorting
  // order puts it on top.
  Node* a = map->createChild("Monster");
  a->addComponent<SpriteRenderer>()->setSprite("Images/red");  // 1 x 1 world units
  a->getComponent<SpriteRenderer>()->setSortingOrder(2);
  Node* b = map->createChild("Boss");
  b->addComponent<SpriteRenderer>()->setSprite("Images/blue");
  b->rect().anchoredPosition = {0.5f, 0.f};
  b->rect().scale = {2.f, 2.f};  // 2 x 2 units, under the monster by order
  draw();
  // One world unit is 192 canvas units.
  EXPECT_EQ(at({0.f, 0.f}), 0xFF0000FFu);
  // The boss spans x from -0.5 to 1.5 and the monster from -0.5 to 0.5. So 1.2 is on the boss
  // alone and -0.7 is beside both.
  EXPECT_EQ(at(WorldCamera::worldToCanvas({1.2f, 0.f})), 0x0000FFFFu);
  EXPECT_EQ(at(WorldCamera::worldToCanvas({-0.7f, 0.f})), kBlack);

  // The camera follows its position.
  WorldCamera::setPosition({0.5f, 0.f});
  // The canvas centre now shows world x = 0.5, the monster's right edge, so the centre pixel
  // already belongs to the boss.
  draw();
  EXPECT_EQ(at({0.f, 0.f}), 0x0000FFFFu);
  // The camera position is shared state, not part of the scene's nodes, so it has to be put back
  // by hand.
  WorldCamera::setPosition({0.f, 0.f});

  // The UI covers the world.
  box(ui, "Panel", {0.f, 0.f}, {100.f, 100.f})->addComponent<Image>()->setColor({0, 255, 0, 255});
  draw();
  EXPECT_EQ(at({0.f, 0.f}), 0x00FF00FFu);
}

TEST_F(RenderTest, RotationAndFlipsTurnWhatIsDrawn) {
  // Left half red, right half blue.
  ASSERT_TRUE(writePng(dir.file("Images/halves.png"), 20, 10, [](int x, int) { return x < 10 ? 0xFF0000FFu : 0x0000FFFFu; }));
  // After the quarter turn the bar covers x from -350 to -250 and y from -200 to 200. The point at
  // x = -450 was inside the unturned bar, which reached from -500 to -100.
  Node* bar = box(ui, "Bar", {-300.f, 0.f}, {400.f, 100.f});
  bar->addComponent<Image>()->setSprite("Images/halves");
  bar->rect().rotation = 90.f;  // counter-clockwise: the left half now points down

  Node* map = Engine::instance().createRoot("Map");
  auto* sr = map->createChild("Hero")->addComponent<SpriteRenderer>();
  sr->setSprite("Images/halves");
  // Two units wide around the origin, so x = -0.5 and 0.5 fall in the middle of each colour.
  sr->setSize({2.f, 1.f});
  sr->setFlipX(true);  // facing the other way: blue on the left
  draw();
  EXPECT_EQ(at({-300.f, -150.f}), 0xFF0000FFu);
  EXPECT_EQ(at({-300.f, 150.f}), 0x0000FFFFu);
  EXPECT_EQ(at({-450.f, 0.f}), kBlack);  // no longer 400 wide
  EXPECT_EQ(at(WorldCamera::worldToCanvas({-0.5f, 0.f})), 0x0000FFFFu);
  EXPECT_EQ(at(WorldCamera::worldToCanvas({0.5f, 0.f})), 0xFF0000FFu);
  // A negative scale mirrors as well, and two mirrors cancel.
  sr->node()->rect().scale = {-1.f, 1.f};
  draw();
  EXPECT_EQ(at(WorldCamera::worldToCanvas({-0.5f, 0.f})), 0xFF0000FFu);
}

TEST_F(RenderTest, BrokenLayoutValuesDrawNothingInsteadOfFailing) {
  sprite("Images/white", 8, 8, 0xFFFFFFFFu);
  // Each object here breaks a different calculation. A NaN position compares false with
  // everything, and 1e30 is finite but far beyond what a pixel coordinate in an int can hold.
  auto* lost = box(ui, "Lost", {std::nanf(""), 0.f}, {100.f, 100.f})->addComponent<Image>();
  lost->setSprite("Images/white");
  box(ui, "Far", {1e30f, 0.f}, {100.f, 100.f})->addComponent<Image>();
  // The clip area itself is at infinity, so intersecting it with the screen has to cope with that
  // before the child is considered.
  Node* mask = box(ui, "Mask", {0.f, std::numeric_limits<float>::infinity()}, {100.f, 100.f});
  mask->addComponent<RectMask2D>();
  box(mask, "Inside", {0.f, 0.f}, {50.f, 50.f})->addComponent<Image>();
  auto* huge = box(ui, "Huge", {0.f, 0.f}, {1000.f, 1000.f})->addComponent<Text>();
  // A font size far larger than any glyph picture that could reasonably be made.
  huge->setFontSize(1000000);
  huge->setText("大");
  // A NaN width reaches the radial fill, which has to work out corner points from it.
  auto* ring = box(ui, "Ring", {0.f, -500.f}, {std::nanf(""), 100.f})->addComponent<Image>();
  ring->setSprite("Images/white");
  ring->setType(ImageType::Filled);
  ring->setFillMethod(FillMethod::Radial360);
  ring->setFillAmount(0.5f);
  Node* grid = box(ui, "Grid", {0.f, 0.f}, {500.f, 500.f});
  auto* g = grid->addComponent<GridLayout>();
  // Cell size plus spacing is zero, so dividing the grid's width by it gives no usable column
  // count.
  g->cellSize = {0.f, 0.f};
  g->spacing = {0.f, 0.f};
  grid->createChild("Cell");
  // The main check is that both draws return. The second one follows a frame that already held
  // these values.
  draw();
  draw();
  // This point lies outside the boxes that have finite bounds, so nothing may have spilled onto
  // it.
  EXPECT_EQ(at({0.f, 800.f}), kBlack);
}

}  // namespace
}  // namespace qy
