#pragma once
// The cell grid list behind every scrolling list of the screens. A screen makes one cell
// object per row, sorts them (sortCells) and hands them to reset(), which throws away the old
// rows, builds one row node per cell inside the grid container of a scroll area and sizes the
// container so that the scroll area reaches the last row. The grid layout places the rows;
// nothing is recycled.
//
// Calling pattern: Clear() each old cell, make the new cells in data order, sortCells, reset.
#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/Node.h"

namespace qy {

class GridLayout;
class ScrollRect;

// The base of every row class. A row class sets `path` to its row template when it is made
// and overrides OnCreateComplete (call the base, look widgets up under `transform`, bind
// buttons, onRefresh), onRefresh and RealCompareTo.
class WrapGroupCell {
 public:
  virtual ~WrapGroupCell() = default;

  // The order of the list sort: negative puts this row first.
  virtual int32_t CompareTo(const WrapGroupCell& obj) const { return RealCompareTo(obj); }
  virtual void OnCreateComplete() { isInit = true; }
  // Builds the row node from `path` under `parent`; a missing template leaves the row without
  // a node (it still counts for the list size).
  virtual void Init(Node* parent);
  // Destroys the row node and forgets it.
  virtual void Clear();
  virtual void onRefresh() {}
  virtual int32_t RealCompareTo(const WrapGroupCell& obj) const { return 1; }
  // The row's key: Init names the row node after its template and the key ("EquipCell" "17"
  // makes "EquipCell17"), so that a script reaches every row by its path. Empty keeps the
  // template's name.
  virtual std::string rowKey() const { return {}; }

  Node* gameObject = nullptr;
  Node* transform = nullptr;
  std::string path;
  bool isInit = false;
};

class UIWrapGroup {
 public:
  // `containerPath` is the grid container under `parent`, such as
  // "ContentRoot/TaskList/TaskListView/TaskListContent"; `cellPath` the row template.
  UIWrapGroup(Node* parent, const std::string& containerPath, std::string cellPath);

  void reset(const std::vector<WrapGroupCell*>& cellList);
  template <class Cell>
  void reset(const std::vector<std::unique_ptr<Cell>>& cells) {
    std::vector<WrapGroupCell*> raw;
    raw.reserve(cells.size());
    for (auto& c : cells) raw.push_back(c.get());
    reset(raw);
  }

  // The reference position of grid slot `alignmentIndex` for `constraintCount` rows or
  // columns, as the container size is computed from it.
  struct Vec3 {
    float x = 0.f, y = 0.f, z = 0.f;
  };
  Vec3 GetLocalPosition(int alignmentIndex, int constraintCount) const;

  // Sorts by CompareTo (negative first). Stable, so rows that compare alike keep their data
  // order, and a careless comparison cannot break the sort.
  template <class Cell>
  static void sortCells(std::vector<std::unique_ptr<Cell>>& cells) {
    std::stable_sort(cells.begin(), cells.end(),
                     [](const std::unique_ptr<Cell>& a, const std::unique_ptr<Cell>& b) { return a->CompareTo(*b) < 0; });
  }

  std::string cellPath;
  Node* transform = nullptr;
  GridLayout* gridGroup = nullptr;
  ScrollRect* scrollRect = nullptr;
};

}  // namespace qy
