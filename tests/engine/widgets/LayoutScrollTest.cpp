/*
 * Exercises the grid layout and the scroll area over a real node tree, then reads the resulting
 * rectangles and offsets back. Grid cases set the public layout fields, call `layout()` by hand
 * and compare cell centres with numbers worked out from cell size, spacing and padding. Scroll
 * cases send wheel and drag input to nodes inside the content and watch the content's anchored
 * position together with the normalized position. The last case builds the same widgets from
 * template text and reads their properties.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "engine/Template.h"
#include "engine/widgets/GridLayout.h"
#include "engine/widgets/Image.h"
#include "engine/widgets/ScrollRect.h"
#include "engine/widgets/Text.h"
#include "engine/widgets/UiFixture.h"

namespace qy {
namespace {

using test::UiFixture;

class LayoutScrollTest : public UiFixture {
 protected:
  // A vertical list as the screens' templates make it: a 600 x 400 scroll area whose content
  // is anchored to its top and holds `rows` cells of 100 high, one per row.
  void makeList(int rows) {
    // With a parent 600 wide and horizontal anchors from 0 to 1, a size delta of 0 makes the
    // content 600 wide. Anchor and pivot both sit on the top edge, so an anchored y of 0 shows the
    // first row and a larger y has scrolled further down.
    list = box(ui, "List", {0.f, 0.f}, {600.f, 400.f});
    content = list->createChild("Content");
    content->rect().anchorMin = {0.f, 1.f};
    content->rect().anchorMax = {1.f, 1.f};
    content->rect().pivot = {0.5f, 1.f};
    // The height has to agree with the row count by hand: 10 rows give 1000, and the scroll range
    // is that less the area's 400.
    content->rect().sizeDelta = {0.f, 100.f * rows};
    grid = content->addComponent<GridLayout>();
    grid->cellSize = {600.f, 100.f};
    grid->constraint = GridConstraint::FixedColumnCount;
    grid->constraintCount = 1;
    // The image gives each row something for the pointer to hit.
    for (int i = 0; i < rows; ++i) content->createChild("Row" + std::to_string(i))->addComponent<Image>();
    grid->layout();
    scroll = list->addComponent<ScrollRect>();
  }
  // All four stay null until `makeList` runs, so tests that build their own nodes must not touch
  // them.
  Node* list = nullptr;
  Node* content = nullptr;
  GridLayout* grid = nullptr;
  ScrollRect* scroll = nullptr;
};

TEST_F(LayoutScrollTest, GridPlacesCellsInRowsOrColumnsFromTheUpperLeft) {
  Node* panel = box(ui, "Panel", {0.f, 0.f}, {1000.f, 800.f});
  auto* g = panel->addComponent<GridLayout>();
  g->cellSize = {200.f, 100.f};
  g->spacing = {10.f, 20.f};
  // The order is left, right, top, bottom: here 5 on the left and 7 on top.
  g->padding = {5, 0, 7, 0};
  g->constraint = GridConstraint::FixedColumnCount;
  g->constraintCount = 3;
  for (int i = 0; i < 7; ++i) panel->createChild("Cell" + std::to_string(i));
  panel->child(5)->setActive(false);  // hidden cells take no place
  g->layout();

  // Cell centres relative to the panel's upper left corner (x right, y down).
  auto at = [&](int i) {
    // Rectangles have their origin at the lower left with y going up, so the distance down is
    // taken from the panel's top edge, `p.y + p.h`.
    Rect r = panel->child(i)->rootRect(), p = panel->rootRect();
    return Vec2{r.x + r.w / 2 - p.x, (p.y + p.h) - (r.y + r.h / 2)};
  };
  // A column step is 200 + 10 and a row step 100 + 20. Child 2 is in column 2: 5 + 2 * 210 + 100 =
  // 525 across, 7 + 50 = 57 down. Child 6 moves up into the place of hidden child 5, so it has
  // column 2 of row 1: 525 across, 7 + 120 + 50 = 177 down.
  struct Case {
    int child;
    Vec2 centre;
  } rows[] = {{0, {105.f, 57.f}}, {2, {525.f, 57.f}}, {3, {105.f, 177.f}}, {6, {525.f, 177.f}}};  // the sixth shown cell
  for (const auto& c : rows) {
    EXPECT_FLOAT_EQ(at(c.child).x, c.centre.x) << c.child;
    EXPECT_FLOAT_EQ(at(c.child).y, c.centre.y) << c.child;
    EXPECT_EQ(panel->child(c.child)->rootRect().w, 200.f);
  }

  // Down the columns first.
  g->startAxis = GridAxis::Vertical;
  // Two rows filled column by column: child 1 goes below child 0, and child 2 starts the second
  // column at 5 + 210 + 100 = 315.
  g->constraint = GridConstraint::FixedRowCount;
  g->constraintCount = 2;
  g->layout();
  EXPECT_FLOAT_EQ(at(1).x, 105.f);
  EXPECT_FLOAT_EQ(at(1).y, 177.f);
  EXPECT_FLOAT_EQ(at(2).x, 315.f);

  // Flexible: as many columns as fit the width: (1000 - 5 + 10) / 210 = 4.
  int cols = 0, rowsOut = 0;
  g->constraint = GridConstraint::Flexible;
  // Six cells in four columns need a second, partly filled row.
  g->gridSize(6, cols, rowsOut);
  EXPECT_EQ(cols, 4);
  EXPECT_EQ(rowsOut, 2);
  g->gridSize(0, cols, rowsOut);
  EXPECT_EQ(cols, 0);
}

// A grid at rest passes over its children, frame after frame; whatever changes after that,
// in the same change epoch or a later one, is laid out as a fresh layout would.
TEST_F(LayoutScrollTest, AGridAtRestStillFollowsEveryChange) {
  Node* frame = box(ui, "Frame", {0.f, 0.f}, {1000.f, 800.f});
  Node* panel = frame->createChild("Panel");
  panel->rect().anchorMin = {0.f, 0.f};
  panel->rect().anchorMax = {1.f, 1.f};  // as wide as the frame
  auto* g = panel->addComponent<GridLayout>();
  g->cellSize = {200.f, 100.f};
  g->spacing = {10.f, 10.f};
  for (int i = 0; i < 9; ++i) panel->createChild("Cell" + std::to_string(i));
  // Frames as the renderer ends them: each walk opens a new change epoch.
  auto settle = [&] {
    // The first round may still move cells; the later ones run in new epochs with nothing changed,
    // which brings the grid to rest.
    for (int i = 0; i < 3; ++i) {
      Node::nextChangeEpoch();
      g->layout();
    }
  };
  // Where every shown cell's centre should be, from the panel's upper left corner.
  auto expectPlaced = [&] {
    // The expected count is worked out apart from the grid, and leaves out padding because this
    // grid has none: (1000 + 10) / 210 gives 4. At least one column is kept so that the modulo and
    // division below never use zero.
    int columns = std::max(1, static_cast<int>((panel->localRect().w + g->spacing.x) / (g->cellSize.x + g->spacing.x)));
    // Counts shown cells only, so a hidden one leaves no hole in the expected places.
    int k = 0;
    for (auto& c : panel->children()) {
      if (!c->activeSelf()) continue;
      Rect r = c->rootRect(), p = panel->rootRect();
      EXPECT_FLOAT_EQ(r.x + r.w / 2 - p.x, (k % columns) * (g->cellSize.x + g->spacing.x) + g->cellSize.x / 2) << c->name();
      EXPECT_FLOAT_EQ((p.y + p.h) - (r.y + r.h / 2), (k / columns) * (g->cellSize.y + g->spacing.y) + g->cellSize.y / 2)
          << c->name();
      EXPECT_FLOAT_EQ(r.w, g->cellSize.x) << c->name();
      ++k;
    }
  };
  settle();
  expectPlaced();
  // The changes pile up: each starts from the state the earlier ones left, so their order matters.
  // The last one touches only the parent, and the panel narrows through its anchors: 500 / 150
  // leaves 3 columns where there were 6.
  struct Change {
    const char* what;
    std::function<void()> make;
  } changes[] = {
      {"a cell added", [&] { panel->createChild("Added"); }},
      {"a cell hidden", [&] { panel->child(2)->setActive(false); }},
      {"a cell moved by hand", [&] { panel->child(4)->rect().anchoredPosition = {3.f, 3.f}; }},
      {"a cell taken to the end", [&] { panel->child(0)->setAsLastSibling(); }},
      {"the cell size set", [&] { g->cellSize = {150.f, 80.f}; }},
      {"the spacing set", [&] { g->spacing = {0.f, 0.f}; }},
      {"the frame narrowed, so fewer columns fit", [&] { frame->rect().sizeDelta = {500.f, 800.f}; }},
  };
  for (const Change& c : changes) {
    SCOPED_TRACE(c.what);
    c.make();  // in the epoch of the last layout, which left every cell in place
    g->layout();
    expectPlaced();
    // Checked again at rest, since a later pass must not undo or miss the change.
    settle();
    expectPlaced();
  }
}

TEST_F(LayoutScrollTest, WheelAndDragScrollWithinTheContent) {
  makeList(10);  // 1000 high in a 400 high area: 600 to scroll
  EXPECT_EQ(scroll->scrollRange().y, 600.f);
  EXPECT_FLOAT_EQ(scroll->verticalNormalizedPosition(), 1.f);
  std::vector<Vec2> seen;
  scroll->onValueChanged.addListener([&](Vec2 v) { seen.push_back(v); });

  // The input goes to a row, yet the list around it scrolls. One wheel step moves the content by
  // 80 units.
  ASSERT_TRUE(Input::scrollNode(content->child(0), -1.f));  // wheel towards the user: further down
  EXPECT_FLOAT_EQ(content->rect().anchoredPosition.y, 80.f);
  EXPECT_NEAR(scroll->verticalNormalizedPosition(), 1.f - 80.f / 600.f, 1e-5f);

  // Dragging up by 2000 is held at the range of 600, where the normalized position is 0: 1 means
  // the top, 0 the bottom.
  Input::dragNode(content->child(1), {0.f, 2000.f});  // far past the end
  EXPECT_FLOAT_EQ(content->rect().anchoredPosition.y, 600.f);
  EXPECT_FLOAT_EQ(scroll->verticalNormalizedPosition(), 0.f);
  EXPECT_FALSE(scroll->isDragging());

  // 50 steps back would be 4000 units, so this stops at the top.
  Input::wheel({0.f, 0.f}, 50.f);  // the pointer's wheel, over the list
  EXPECT_FLOAT_EQ(content->rect().anchoredPosition.y, 0.f);
  EXPECT_FALSE(seen.empty());
  EXPECT_FLOAT_EQ(seen.back().y, 1.f);

  scroll->setVerticalNormalizedPosition(0.5f);
  EXPECT_FLOAT_EQ(content->rect().anchoredPosition.y, 300.f);
  // Sideways drags do nothing to a vertical list.
  Input::dragNode(content->child(5), {300.f, 0.f});
  EXPECT_FLOAT_EQ(content->rect().anchoredPosition.x, 0.f);
}

TEST_F(LayoutScrollTest, ShorterContentSnapsBackToTheTop) {
  makeList(10);
  scroll->setVerticalNormalizedPosition(0.f);
  ASSERT_FLOAT_EQ(content->rect().anchoredPosition.y, 600.f);
  // The list is rebuilt with three rows.
  content->rect().sizeDelta.y = 300.f;
  // The old offset of 600 is past the end of the shorter content, and running a frame pulls it
  // back. As 300 is less than the area's 400, the range is 0 rather than negative, and the wheel
  // below has nothing to move.
  frames(1);
  EXPECT_FLOAT_EQ(content->rect().anchoredPosition.y, 0.f);
  EXPECT_EQ(scroll->scrollRange().y, 0.f);
  Input::scrollNode(content->child(0), -3.f);
  EXPECT_FLOAT_EQ(content->rect().anchoredPosition.y, 0.f);
}

TEST_F(LayoutScrollTest, HorizontalListsScrollSideways) {
  Node* strip = box(ui, "Strip", {0.f, 0.f}, {500.f, 100.f});
  Node* c = strip->createChild("Content");
  c->rect().anchorMin = {0.f, 0.f};
  c->rect().anchorMax = {0.f, 1.f};
  c->rect().pivot = {0.f, 0.5f};
  // 1500 wide in a strip of 500 leaves 1000 to scroll. The pivot is on the left edge, so scrolling
  // on makes x negative, down to -1000.
  c->rect().sizeDelta = {1500.f, 0.f};
  c->addComponent<Image>();
  auto* s = strip->addComponent<ScrollRect>();
  s->setHorizontal(true);
  s->setVertical(false);
  EXPECT_FLOAT_EQ(s->horizontalNormalizedPosition(), 0.f);
  // With vertical scrolling off, the same wheel moves the strip sideways: two steps are 160 units,
  // and 160 / 1000 = 0.16. Unlike the vertical position, the horizontal one starts at 0.
  Input::scrollNode(c, -2.f);
  EXPECT_FLOAT_EQ(c->rect().anchoredPosition.x, -160.f);
  EXPECT_NEAR(s->horizontalNormalizedPosition(), 0.16f, 1e-5f);
  s->setHorizontalNormalizedPosition(1.f);
  EXPECT_FLOAT_EQ(c->rect().anchoredPosition.x, -1000.f);
}

TEST_F(LayoutScrollTest, WidgetsReadTheirTemplateKeys) {
  auto tree = Template::instantiateText(R"({
    "name": "View", "rect": {"size": [1080, 1920]},
    "children": [
      {"name": "Title", "components": [
        {"type": "Text", "text": "<color=#FFD700>青云</color>", "fontSize": 48, "alignment": "MiddleCenter",
         "color": "#102030FF"}]},
      {"name": "Bar", "components": [
        {"type": "Image", "sprite": "Images/bar", "imageType": "Filled", "fillMethod": "Radial360",
         "fillAmount": 0.25, "fillOrigin": 2, "raycastTarget": false}]},
      {"name": "List", "components": [{"type": "ScrollRect", "horizontal": true, "vertical": false}],
       "children": [{"name": "Viewport", "children": [
         {"name": "Content", "components": [
           {"type": "GridLayout", "cellSize": [200, 120], "spacing": [4, 6], "padding": [1, 2, 3, 4],
            "constraint": "FixedRowCount", "constraintCount": 2, "startAxis": "Vertical"}]}]}]}
    ]})",
                                           "test");
  ASSERT_NE(tree, nullptr);
  auto* title = tree->find("Title")->getComponent<Text>();
  ASSERT_NE(title, nullptr);
  // The colour tags are markup and do not count as plain text.
  EXPECT_EQ(title->plainText(), "青云");
  EXPECT_EQ(title->fontSize(), 48);
  EXPECT_EQ(title->alignment(), TextAnchor::MiddleCenter);
  EXPECT_EQ(title->color(), (Color{0x10, 0x20, 0x30, 0xFF}));

  auto* bar = tree->find("Bar")->getComponent<Image>();
  ASSERT_NE(bar, nullptr);
  EXPECT_EQ(bar->sprite(), "Images/bar");
  EXPECT_EQ(bar->type(), ImageType::Filled);
  EXPECT_EQ(bar->fillMethod(), FillMethod::Radial360);
  EXPECT_FLOAT_EQ(bar->fillAmount(), 0.25f);
  EXPECT_EQ(bar->fillOrigin(), 2);
  EXPECT_FALSE(bar->raycastTarget());

  auto* s = tree->find("List")->getComponent<ScrollRect>();
  ASSERT_NE(s, nullptr);
  EXPECT_TRUE(s->horizontal());
  EXPECT_FALSE(s->vertical());
  // The template has no key for the viewport or the content; the scroll area takes both from the
  // nodes below it.
  EXPECT_EQ(s->viewport(), tree->find("List/Viewport"));
  EXPECT_EQ(s->content(), tree->find("List/Viewport/Content"));
  auto* g = tree->find("List/Viewport/Content")->getComponent<GridLayout>();
  ASSERT_NE(g, nullptr);
  EXPECT_EQ(g->cellSize, (Vec2{200.f, 120.f}));
  // Third of the four padding values, after left and right.
  EXPECT_EQ(g->padding.top, 3);
  EXPECT_EQ(g->constraint, GridConstraint::FixedRowCount);
  EXPECT_EQ(g->startAxis, GridAxis::Vertical);
}

}  // namespace
}  // namespace qy
