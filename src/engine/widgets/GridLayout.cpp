/*
 * Arranges a node's active children in equal cells by rewriting their rectangles. A pass counts
 * those children, turns the count into columns and rows, then gives each child the next cell
 * centre, corrected for its pivot. After a pass that moved nothing, the settings and change epoch
 * are kept, and later passes return early while both show the subtree untouched.
 */
#include "engine/widgets/GridLayout.h"

#include <algorithm>
#include <cmath>

#include "engine/Log.h"
#include "engine/Template.h"

namespace qy {

void GridLayout::gridSize(int n, int& columns, int& rows) const {
  // The field is public, so a zero or negative count is raised to 1 before it divides below.
  int count = std::max(1, constraintCount);
  if (n <= 0) {
    columns = rows = 0;
    return;
  }
  switch (constraint) {
    case GridConstraint::FixedColumnCount:
      columns = std::min(count, n);
      // Rounded up, so a part-filled last row counts: 5 children in 3 columns need (5 + 2) / 3 = 2
      // rows.
      rows = (n + count - 1) / count;
      return;
    case GridConstraint::FixedRowCount:
      rows = std::min(count, n);
      columns = (n + count - 1) / count;
      return;
    case GridConstraint::Flexible: {
      float width = node()->localRect().w - padding.left - padding.right;
      float step = cellSize.x + spacing.x;
      // The last column has no gap after it, so one spacing is added to the width: 320 wide with
      // cells of 100 and gaps of 10 gives 330 / 110 = 3 columns. The 0.001 keeps a float error
      // from losing a column that fits exactly.
      float fit = step > 0.f ? std::floor((width + spacing.x + 0.001f) / step) : 1.f;
      // Clamped while still a float, and only when finite, because converting an out-of-range
      // float to int is undefined.
      columns = std::isfinite(fit) ? static_cast<int>(std::clamp(fit, 1.f, static_cast<float>(n))) : 1;
      rows = (n + columns - 1) / columns;
      return;
    }
  }
}

Vec2 GridLayout::cellPosition(int index, int columns, int rows) const {
  int col, row;
  if (startAxis == GridAxis::Horizontal) {
    int perRow = std::max(1, columns);
    col = index % perRow;
    row = index / perRow;
  } else {
    int perCol = std::max(1, rows);
    row = index % perCol;
    col = index / perCol;
  }
  // Y is negated because rows go down from the top while y points up. With 3 columns, cells of
  // 100, gaps of 10 and no padding, index 4 is column 1, row 1, centred at (160, -160).
  return {padding.left + col * (cellSize.x + spacing.x) + cellSize.x * 0.5f,
          -(padding.top + row * (cellSize.y + spacing.y) + cellSize.y * 0.5f)};
}

GridLayout::Settled GridLayout::settings() const {
  return {cellSize, spacing, padding, constraint, constraintCount, startAxis, node()->localRect().w};
}

void GridLayout::layout() {
  Node* n = node();
  // Changes are marked with the current epoch, which may still be the settled layout's own:
  // only a subtree untouched since an earlier epoch is surely as that layout left it.
  const Settled current = settings();
  if (settledAt_ != 0 && n->touchedAt() < settledAt_ && current == settled_) return;
  bool moved = false;
  int count = 0;
  // Must skip the same children as the placing loop, or the grid size would not match the cells
  // handed out.
  for (auto& c : n->children()) count += c->activeSelf() && !c->destroyed() ? 1 : 0;
  int columns = 0, rows = 0;
  gridSize(count, columns, rows);
  int i = 0;
  for (auto& c : n->children()) {
    if (!c->activeSelf() || c->destroyed()) continue;
    const Node& kid = *c;
    const RectTransform& now = kid.rect();
    RectTransform r = now;
    Vec2 centre = cellPosition(i++, columns, rows);
    r.anchorMin = {0.f, 1.f};
    r.anchorMax = {0.f, 1.f};
    r.sizeDelta = cellSize;
    // The cell's centre, moved to where the child's pivot lies in it.
    r.anchoredPosition = {centre.x + (r.pivot.x - 0.5f) * cellSize.x, centre.y + (r.pivot.y - 0.5f) * cellSize.y};
    // Written only when it moves: a laid-out row stays unchanged for the renderer.
    if (!(r.anchorMin == now.anchorMin && r.anchorMax == now.anchorMax && r.sizeDelta == now.sizeDelta &&
          r.anchoredPosition == now.anchoredPosition)) {
      c->rect() = r;
      moved = true;
    }
  }
  settled_ = current;
  // A pass that moved a child stores 0, so the next call checks every child again and can settle
  // only if all are in place.
  settledAt_ = moved ? 0 : Node::changeEpoch();
}

void GridLayout::load(const TemplateProps& props) {
  cellSize = props.getVec2("cellSize", cellSize);
  spacing = props.getVec2("spacing", spacing);
  std::vector<float> p = props.getFloats("padding");
  if (p.size() == 4) {
    padding = {static_cast<int>(p[0]), static_cast<int>(p[1]), static_cast<int>(p[2]), static_cast<int>(p[3])};
  } else if (!p.empty()) {
    log::error("template: GridLayout: padding needs four numbers [left, right, top, bottom]");
  }
  if (props.has("constraint")) {
    std::string c = props.getString("constraint");
    if (c == "Flexible") constraint = GridConstraint::Flexible;
    else if (c == "FixedColumnCount") constraint = GridConstraint::FixedColumnCount;
    else if (c == "FixedRowCount") constraint = GridConstraint::FixedRowCount;
    else log::error("template: GridLayout: unknown constraint \"" + c + "\"");
  }
  constraintCount = std::max(1, props.getInt("constraintCount", constraintCount));
  if (props.has("startAxis")) {
    std::string a = props.getString("startAxis");
    if (a == "Horizontal") startAxis = GridAxis::Horizontal;
    else if (a == "Vertical") startAxis = GridAxis::Vertical;
    else log::error("template: GridLayout: unknown start axis \"" + a + "\"");
  }
}

}  // namespace qy
