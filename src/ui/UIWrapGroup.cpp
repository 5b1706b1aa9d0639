/*
 * Builds the rows of a scrolling list and sizes their container by arithmetic. The constructor
 * finds the container, its grid and the nearest scroll area; without a container, reset() does
 * nothing. reset() empties the container, lets each cell build its own row in list order, then
 * sets the size from the position of the last grid slot before the grid lays the rows out.
 */
#include "ui/UIWrapGroup.h"

#include <cmath>

#include "core/Logger.h"
#include "engine/Template.h"
#include "engine/widgets/GridLayout.h"
#include "engine/widgets/ScrollRect.h"

namespace qy {

// ---------------------------------------------------------------- WrapGroupCell

void WrapGroupCell::Init(Node* parent) {
  if (!parent || path.empty() || !Template::exists(path)) return;
  Node* row = Template::instantiate(path, parent);
  if (!row) return;
  gameObject = row;
  transform = row;
  RectTransform& r = row->rect();
  r.anchorMin = {0.f, 0.f};
  r.anchorMax = {0.f, 0.f};
  r.anchoredPosition = {0.f, 0.f};
  r.rotation = 0.f;
  r.scale = {1.f, 1.f};
  if (const std::string key = rowKey(); !key.empty()) row->setName(row->name() + key);
  // The early returns above skip this hook, so an override can count on transform being set.
  OnCreateComplete();
}

void WrapGroupCell::Clear() {
  if (gameObject) gameObject->destroy();
  gameObject = nullptr;
  transform = nullptr;
}

// ---------------------------------------------------------------- UIWrapGroup

UIWrapGroup::UIWrapGroup(Node* parent, const std::string& containerPath, std::string rowPath)
    : cellPath(std::move(rowPath)) {
  transform = parent ? parent->find(NodePath(containerPath)) : nullptr;
  if (!transform) {
    Logger::LogError("UIWrapGroup: no list container {0} under {1}", containerPath,
                     parent ? parent->pathFromRoot() : std::string("(none)"));
    return;
  }
  gridGroup = transform->getComponent<GridLayout>();
  // Starts at the container itself and climbs to the nearest scroll area. If there is none,
  // GetLocalPosition() treats the list as vertical.
  for (Node* n = transform; n && !scrollRect; n = n->parent()) scrollRect = n->getComponent<ScrollRect>();
}

void UIWrapGroup::reset(const std::vector<WrapGroupCell*>& cellList) {
  if (!transform) return;
  // The old rows leave the container at once, so the new rows are its only children from now
  // on; the old nodes go at the end of the frame.
  while (transform->childCount() > 0) {
    Node* old = transform->child(transform->childCount() - 1);
    // This is what lowers childCount(); destroy() takes effect later, so without the detaching the
    // loop would not end.
    old->setParent(nullptr);
    old->destroy();
  }
  for (WrapGroupCell* cell : cellList)
    if (cell) cell->Init(transform);

  const int c = gridGroup ? std::max(gridGroup->constraintCount, 1) : 1;
  const int n = static_cast<int>(cellList.size());
  // Rounds up to full grid lines: 7 cells in 3 columns give 3 rows and a lastIndex of 8, the far
  // corner slot, even though that slot is empty.
  const int rows = (n + c - 1) / c;
  const int lastIndex = c * rows - 1;
  Vec3 p = GetLocalPosition(lastIndex, c);
  Vec2 cell = gridGroup ? gridGroup->cellSize : Vec2{};
  // For that slot 8 in a vertical list with cells of 100 x 50, spacing 10 and no padding, p is
  // (315, 165) and the size becomes 365 x 190.
  transform->rect().sizeDelta = {std::abs(p.x) + cell.x / 2.f, std::abs(p.y) + cell.y / 2.f};
  if (gridGroup) gridGroup->layout();
  // Comes after the resize, since a shorter list can leave the old scroll offset past the new end.
  if (scrollRect) scrollRect->clamp();
}

UIWrapGroup::Vec3 UIWrapGroup::GetLocalPosition(int alignmentIndex, int constraintCount) const {
  // Keeps the division below from failing for other callers; reset() passes at least 1.
  if (constraintCount == 0) constraintCount = 1;
  const int major = alignmentIndex / constraintCount;
  const int minor = alignmentIndex % constraintCount;
  Vec2 cell = gridGroup ? gridGroup->cellSize : Vec2{};
  Vec2 spacing = gridGroup ? gridGroup->spacing : Vec2{};
  float left = gridGroup ? static_cast<float>(gridGroup->padding.left) : 0.f;
  float top = gridGroup ? static_cast<float>(gridGroup->padding.top) : 0.f;
  Vec3 out;
  // The major index runs along the scroll direction: x in a horizontal list, y otherwise.
  if (scrollRect && scrollRect->horizontal()) {
    out.x = cell.x / 2.f + (cell.x + spacing.x) * major + left - spacing.x / 2.f;
    out.y = cell.y / 2.f + (cell.y + spacing.y) * minor + top - spacing.y / 2.f;
  } else {
    out.x = cell.x + (cell.x + spacing.x) * minor + left - spacing.x / 2.f;
    out.y = cell.y + (cell.y + spacing.y) * major + top - spacing.y / 2.f;
  }
  return out;
}

}  // namespace qy
