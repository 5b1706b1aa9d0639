/*
 * Checks how UIWrapGroup sizes its container, rebuilds its rows and sorts its cells, using a node
 * tree built from JSON. The fixture writes a row template, listView() builds a scroll list around
 * a grid, and cells() supplies numbered rows. The layout tests bind a group to the Content node,
 * pass a list to reset() and then inspect the container size or the child nodes. Where row order
 * matters, sortCells() runs on the list before reset().
 */
#include <memory>
#include <vector>

#include "engine/widgets/Text.h"
#include "ui/UIWrapGroup.h"
#include "UiFixture.h"

namespace qy {
namespace {

// A row that shows its number and orders by it, largest first.
class NumberCell : public WrapGroupCell {
 public:
  // The path is assigned in the body because it is an inherited member, which a derived
  // constructor cannot name in its initializer list.
  explicit NumberCell(int n, std::string rowPath = "Prefabs/UI/WrapGroup/NumberCell") : number(n) {
    path = std::move(rowPath);
  }
  // The label has to be looked up before onRefresh() runs, since onRefresh() uses the pointer
  // without a null check.
  void OnCreateComplete() override {
    WrapGroupCell::OnCreateComplete();
    label = transform->find("Label")->getComponent<Text>();
    onRefresh();
  }
  void onRefresh() override { label->setText(std::to_string(number)); }
  // A positive result puts this cell after obj: 10 compared with 30 gives 20, so 30 comes first.
  // The cast requires that a list holds NumberCell rows only.
  int32_t RealCompareTo(const WrapGroupCell& obj) const override {
    return static_cast<const NumberCell&>(obj).number - number;
  }
  int number;
  Text* label = nullptr;
};

class WrapGroupTest : public test::UiFixture {
 protected:
  // The base SetUp() runs first, then the template is written. Its child must be called "Label"
  // because NumberCell and the tests find it by that name.
  void SetUp() override {
    UiFixture::SetUp();
    dir.write("Prefabs/UI/WrapGroup/NumberCell.json",
              R"({"name":"NumberCell","children":[{"name":"Label","components":[{"type":"Text"}]}]})");
  }
  // A view with a scroll list whose grid has cells of 200 x 100, spacing (10, 20) and inner
  // margins left 5, top 7.
  Node* listView(bool horizontal, int constraintCount) {
    // The two scroll directions are opposites: a horizontal list fixes the number of rows, a
    // vertical one the number of columns. The nesting must match the path
    // "ContentRoot/List/View/Content" that the tests pass to the group.
    std::string json = R"({"name":"UITest","children":[{"name":"ContentRoot","children":[
        {"name":"List","rect":{"size":[600,800]},
         "components":[{"type":"ScrollRect","horizontal":)" +
                       std::string(horizontal ? "true" : "false") + R"(,"vertical":)" +
                       std::string(horizontal ? "false" : "true") + R"(,"content":"View/Content"}],
         "children":[{"name":"View","children":[{"name":"Content",
           "components":[{"type":"GridLayout","cellSize":[200,100],"spacing":[10,20],
                          "padding":[5,0,7,0],"constraint":")" +
                       std::string(horizontal ? "FixedRowCount" : "FixedColumnCount") +
                       R"(","constraintCount":)" + std::to_string(constraintCount) + "}]}]}]}]}]}";
    return build(json, canvas());
  }
  // Numbers run from 0 to n - 1, the reverse of NumberCell's sort order. The caller owns the cells
  // and must keep the vector alive while it uses them.
  static std::vector<std::unique_ptr<NumberCell>> cells(int n) {
    std::vector<std::unique_ptr<NumberCell>> out;
    for (int i = 0; i < n; ++i) out.push_back(std::make_unique<NumberCell>(i));
    return out;
  }
};

TEST_F(WrapGroupTest, TheContainerIsSizedSoTheScrollAreaReachesTheLastRow) {
  struct Case {
    bool horizontal;
    // For horizontal cases this is the fixed number of rows, not columns.
    int columns;
    int cells;
    Vec2 size;
  };
  const Case cases[] = {
      // 7 cells in 3 columns: 3 rows; height 100 + 2 * (100 + 20) + 7 - 10 + 50.
      {false, 3, 7, {720.f, 387.f}},
      // one cell, one row: width 200 + 5 - 5.
      {true, 1, 1, {200.f, 97.f}},
      // empty vertical list: sized from the slot at index -1.
      {false, 3, 0, {110.f, 147.f}},
      // 5 cells in 2 rows: 3 columns.
      {true, 2, 5, {620.f, 217.f}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << (c.horizontal ? "horizontal " : "vertical ") << c.cells << " in " << c.columns);
    Node* view = listView(c.horizontal, c.columns);
    UIWrapGroup group(view, "ContentRoot/List/View/Content", "Prefabs/UI/WrapGroup/NumberCell");
    ASSERT_NE(group.gridGroup, nullptr);
    ASSERT_NE(group.scrollRect, nullptr);
    auto list = cells(c.cells);
    group.reset(list);
    EXPECT_FLOAT_EQ(group.transform->rect().sizeDelta.x, c.size.x);
    EXPECT_FLOAT_EQ(group.transform->rect().sizeDelta.y, c.size.y);
    EXPECT_EQ(group.transform->childCount(), static_cast<size_t>(c.cells));
    view->destroy();
    frames(1);
  }
}

TEST_F(WrapGroupTest, ResetRebuildsEveryRowInSortedOrder) {
  Node* view = listView(false, 3);
  UIWrapGroup group(view, "ContentRoot/List/View/Content", "Prefabs/UI/WrapGroup/NumberCell");
  auto first = cells(4);
  UIWrapGroup::sortCells(first);
  group.reset(first);
  ASSERT_EQ(group.transform->childCount(), 4u);
  EXPECT_EQ(group.transform->child(0)->find("Label")->getComponent<Text>()->text(), "3");
  EXPECT_TRUE(first[0]->isInit);

  // The screen's pattern: clear the old cells, make new ones, sort, reset.
  for (auto& c : first) c->Clear();
  std::vector<std::unique_ptr<NumberCell>> second;
  // The numbers are neither ascending nor descending, so the expected 30, 20, 10 can't come from
  // insertion order or its reverse.
  for (int n : {10, 30, 20}) second.push_back(std::make_unique<NumberCell>(n));
  UIWrapGroup::sortCells(second);
  group.reset(second);
  // The count is taken after a frame has run, so the test makes no demand on the child count right
  // after reset().
  frames(1);
  ASSERT_EQ(group.transform->childCount(), 3u);
  std::vector<std::string> shown;
  for (auto& ch : group.transform->children()) shown.push_back(ch->find("Label")->getComponent<Text>()->text());
  EXPECT_EQ(shown, (std::vector<std::string>{"30", "20", "10"}));

  // A second reset without clearing still leaves only the new rows.
  group.reset(second);
  frames(1);
  EXPECT_EQ(group.transform->childCount(), 3u);
}

TEST_F(WrapGroupTest, ARowWithoutItsTemplateIsSkippedButCounted) {
  Node* view = listView(false, 1);
  UIWrapGroup group(view, "ContentRoot/List/View/Content", "Prefabs/UI/WrapGroup/NumberCell");
  std::vector<std::unique_ptr<NumberCell>> list;
  list.push_back(std::make_unique<NumberCell>(1));
  // No template is written for this path, so the cell stays in the list without a node, yet the
  // height below still includes its row.
  list.push_back(std::make_unique<NumberCell>(2, "Prefabs/UI/WrapGroup/Missing"));
  group.reset(list);
  EXPECT_EQ(group.transform->childCount(), 1u);
  EXPECT_EQ(list[1]->gameObject, nullptr);
  EXPECT_FALSE(list[1]->isInit);
  // Two rows of one column: 100 + (100 + 20) + 7 - 10 + 50.
  EXPECT_FLOAT_EQ(group.transform->rect().sizeDelta.y, 267.f);
}

TEST_F(WrapGroupTest, RowsThatCompareAlikeKeepTheirDataOrder) {
  // Plain doesn't override RealCompareTo(), so the base class answer is what gets tested. As it is
  // 1 whichever way round two cells are compared, it gives no usable order, and the list must come
  // out as it went in.
  struct Plain : WrapGroupCell {
    explicit Plain(int i) : id(i) {}
    int id;
  };
  std::vector<std::unique_ptr<Plain>> list;
  for (int i = 0; i < 50; ++i) list.push_back(std::make_unique<Plain>(i));
  UIWrapGroup::sortCells(list);  // every comparison answers 1
  for (int i = 0; i < 50; ++i) EXPECT_EQ(list[i]->id, i);
}

}  // namespace
}  // namespace qy
