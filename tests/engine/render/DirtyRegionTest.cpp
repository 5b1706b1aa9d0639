#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/render/RenderFixture.h"
#include "engine/widgets/Image.h"
#include "engine/widgets/RectMask2D.h"
#include "engine/widgets/ScrollRect.h"
#include "engine/widgets/SpriteRenderer.h"
#include "engine/widgets/Text.h"

namespace qy {
namespace {

using test::RenderFixture;

// A battle map under a lobby-like UI: the partial redraws of one renderer, frame after frame,
// must give what a second renderer draws whole every frame.
class DirtyRegionTest : public RenderFixture {
 protected:
  void SetUp() override {
    RenderFixture::SetUp();
    whole = Renderer::createOffscreen(540, 960);
    ASSERT_NE(whole, nullptr);
    // Colours and soft edges, so a sample taken a pixel off shows.
    ASSERT_TRUE(writePng(dir.file("Images/monster.png"), 37, 29, [](int x, int y) {
      unsigned a = (x == 0 || y == 0 || x == 36 || y == 28) ? 0x80u : 0xFFu;
      return (static_cast<unsigned>(x * 7) << 24) | (static_cast<unsigned>(y * 9) << 16) | 0x4000u | a;
    }));
    ASSERT_TRUE(writePng(dir.file("Images/panel.png"), 30, 30, [](int x, int y) {
      bool frame = x < 6 || y < 6 || x >= 24 || y >= 24;
      return frame ? 0xC8A040FFu : (0x10203000u | static_cast<unsigned>(0x60 + x * 3));
    }));
    sprite("Images/white", 8, 8, 0xFFFFFFFFu);
  }

  void drawBoth() {
    renderer->drawFrame();
    whole->invalidate();
    whole->drawFrame();
  }

  std::string differences() { return RenderFixture::differences(*renderer, *whole); }

  std::unique_ptr<Renderer> whole;
};

TEST_F(DirtyRegionTest, PartialRedrawsEqualWholeOnesThroughASequenceOfChanges) {
  Node* map = Engine::instance().createRoot("LobbyScene")->createChild("Map");
  std::vector<Node*> monsters;
  for (int i = 0; i < 12; ++i) {
    Node* m = map->createChild("Monster" + std::to_string(i));
    auto* sr = m->addComponent<SpriteRenderer>();
    sr->setSprite("Images/monster");
    sr->setSize({0.7f, 0.55f});
    sr->setSortingOrder(i % 3);
    m->rect().anchoredPosition = {-2.5f + i * 0.43f, 3.1f + (i % 4) * 0.37f};
    monsters.push_back(m);
  }
  // A bar over the map, a scaled panel half over it (the region cuts its stretched pieces),
  // a label, a ring, a turned icon, a list.
  Node* bar = box(ui, "TopBar", {0.f, 900.f}, {1080.f, 120.f});
  bar->addComponent<Image>()->setColor({0x10, 0x30, 0x30, 0xC0});
  Node* panel = box(ui, "Panel", {-200.f, 560.f}, {500.f, 300.f});
  auto* face = panel->addComponent<Image>();
  face->setSprite("Images/panel");
  face->setType(ImageType::Sliced);
  face->setBorder({6, 6, 6, 6});
  face->setColor({200, 220, 255, 200});  // tinted and see-through: the world shows under it
  auto* level = box(ui, "Level", {150.f, 700.f}, {500.f, 80.f})->addComponent<Text>();
  level->setText("青云山脚 第1关");
  level->setFontSize(40);
  auto* ring = box(ui, "Ring", {350.f, 560.f}, {150.f, 150.f})->addComponent<Image>();
  ring->setSprite("Images/white");
  ring->setType(ImageType::Filled);
  ring->setFillMethod(FillMethod::Radial360);
  ring->setFillAmount(0.3f);
  Node* icon = box(ui, "Icon", {-400.f, 300.f}, {120.f, 90.f});
  icon->addComponent<Image>()->setSprite("Images/monster");
  icon->rect().rotation = 30.f;
  Node* list = box(ui, "List", {0.f, -300.f}, {800.f, 600.f});
  Node* content = list->createChild("Content");
  content->rect().anchorMin = {0.f, 1.f};
  content->rect().anchorMax = {1.f, 1.f};
  content->rect().pivot = {0.5f, 1.f};
  content->rect().sizeDelta = {0.f, 1500.f};
  for (int i = 0; i < 8; ++i) {
    auto* row = box(content, "Row", {0.f, -90.f - i * 180.f}, {760.f, 160.f})->addComponent<Image>();
    row->setSprite("Images/panel");
    row->setType(ImageType::Sliced);
    row->setBorder({6, 6, 6, 6});
  }
  auto* scroll = list->addComponent<ScrollRect>();
  // Thinner than a pixel: SDL still fills one pixel's width.
  Node* hairline = box(ui, "Hairline", {-500.f, -800.f}, {1.2f, 200.f});
  hairline->addComponent<Image>()->setColor({255, 0, 0, 255});
  drawBoth();
  ASSERT_EQ(differences(), "");

  struct Step {
    const char* what;
    std::function<void()> change;
    bool partial;  // expected to redraw less than the whole picture
  };
  Node* popup = nullptr;
  std::vector<Step> steps = {
      {"monsters move", [&] { for (Node* m : monsters) m->rect().anchoredPosition.x += 0.037f; }, true},
      {"monsters move again, one flipped",
       [&] {
         for (Node* m : monsters) m->rect().anchoredPosition.y -= 0.051f;
         monsters[3]->getComponent<SpriteRenderer>()->setFlipX(true);
       },
       true},
      {"a monster goes", [&] { monsters[5]->setActive(false); }, true},
      {"the label changes", [&] { level->setText("青云山脚 第2关"); }, true},
      {"the ring fills", [&] { ring->setFillAmount(0.55f); }, true},
      {"the turned icon moves", [&] { icon->rect().anchoredPosition.x += 13.f; }, true},
      {"the list scrolls", [&] { scroll->setVerticalNormalizedPosition(0.4f); }, true},
      {"a popup opens",
       [&] {
         popup = box(ui, "Popup", {30.f, 100.f}, {700.f, 500.f});
         popup->addComponent<Image>()->setColor({0x20, 0x40, 0x40, 0xE0});
         auto* t = box(popup, "Title", {0.f, 150.f}, {600.f, 80.f})->addComponent<Text>();
         t->setText("离线收益");
         t->setFontSize(50);
         t->setAlignment(TextAnchor::MiddleCenter);
       },
       true},
      {"monsters move under the popup", [&] { for (Node* m : monsters) m->rect().anchoredPosition.x -= 0.29f; }, true},
      {"the popup closes", [&] { popup->setActive(false); }, true},
      {"a hairline goes", [&] { hairline->setActive(false); }, true},
      {"the panel moves across the map", [&] { panel->rect().anchoredPosition.y += 41.f; }, true},
      {"the whole background changes", [&] { ui->addComponent<Image>()->setColor({0x1B, 0x3A, 0x3F, 0xFF}); }, false},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    step.change();
    drawBoth();
    EXPECT_EQ(differences(), "");
    PixelRect area = renderer->stats().redrawnArea;
    EXPECT_TRUE(renderer->stats().redrawn);
    if (step.partial) {
      EXPECT_LT(area.w * area.h, 540 * 960 / 2) << area.x << "," << area.y << " " << area.w << "x" << area.h;
    }
  }

  // Nothing changed: nothing drawn.
  renderer->drawFrame();
  EXPECT_FALSE(renderer->stats().redrawn);
  EXPECT_EQ(renderer->stats().redrawnArea, PixelRect{});
}

TEST_F(DirtyRegionTest, OneFaceServesEverySizeAndTextPicturesStayWithinTheirBudget) {
  // A small label drawn alone, then again after a large one reset the face's size.
  auto* small = box(ui, "Small", {0.f, 300.f}, {600.f, 80.f})->addComponent<Text>();
  small->setText("修为 12万");
  small->setFontSize(40);
  renderer->drawFrame();
  std::vector<unsigned> alone = renderer->pixels();
  renderer->clearCaches();
  auto* large = box(ui, "Large", {0.f, -300.f}, {900.f, 300.f})->addComponent<Text>();
  large->setText("大");
  large->setFontSize(200);
  large->node()->setSiblingIndex(0);  // drawn first
  renderer->drawFrame();
  large->node()->setActive(false);
  renderer->drawFrame();
  EXPECT_EQ(renderer->pixels(), alone);

  // A budget of about three pictures of the counter's size.
  small->node()->setActive(false);
  auto* counter = box(ui, "Counter", {0.f, 0.f}, {600.f, 80.f})->addComponent<Text>();
  counter->setFontSize(30);
  counter->setText("灵石 10");  // every count below has two digits: pictures of one size
  renderer->clearCaches();
  renderer->drawFrame();
  size_t one = renderer->stats().textCacheBytes;
  ASSERT_GT(one, 0u);
  renderer->setTextCacheBudget(one * 3 + one / 2);
  for (int n = 11; n < 50; ++n) {
    counter->setText("灵石 " + std::to_string(n));
    renderer->drawFrame();
    EXPECT_LE(renderer->stats().textCacheBytes, one * 3 + one / 2);
  }
  EXPECT_EQ(renderer->stats().textCacheEntries, 3u);
  // What the frame draws stays, over the budget or not.
  renderer->setTextCacheBudget(1);
  renderer->drawFrame();
  EXPECT_EQ(renderer->stats().textCacheEntries, 1u);
}

}  // namespace
}  // namespace qy
