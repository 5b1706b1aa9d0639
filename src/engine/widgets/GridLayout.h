#pragma once
// Places the active children of its node in a grid of equal cells, in child order, from the
// upper left corner: each child is anchored to the upper left, gets the cell size and is
// placed at its cell. startAxis Horizontal fills a row before the next row, Vertical a column
// before the next column. The layout runs every frame and before every drawing, and can be
// asked for at once with layout(); it passes over the children when nothing in the subtree
// changed (Node::touch) since a layout that found every child in place, with the same
// settings and width, so a list of a thousand rows at rest costs nothing a frame.
#include "engine/Component.h"

namespace qy {

enum class GridConstraint { Flexible, FixedColumnCount, FixedRowCount };
enum class GridAxis { Horizontal, Vertical };

struct GridPadding {
  int left = 0, right = 0, top = 0, bottom = 0;
  bool operator==(const GridPadding&) const = default;
};

class GridLayout : public Component {
 public:
  GridLayout() : Component(ComponentKind::Grid) {}
  Vec2 cellSize{100.f, 100.f};
  Vec2 spacing{0.f, 0.f};
  GridPadding padding;
  GridConstraint constraint = GridConstraint::Flexible;
  int constraintCount = 2;
  GridAxis startAxis = GridAxis::Horizontal;

  // Columns and rows for `n` children, by the constraint (Flexible: as many columns as fit
  // the node's width, at least one).
  void gridSize(int n, int& columns, int& rows) const;
  // The local position (pivot of a cell-sized child with pivot (0.5, 0.5)) of cell `index`,
  // relative to the node's upper left corner.
  Vec2 cellPosition(int index, int columns, int rows) const;
  void layout();

  void onUpdate(float delta) override { layout(); }
  // Template keys: "cellSize" ([w, h]), "spacing" ([x, y]), "padding" ([left, right, top,
  // bottom]), "constraint" ("Flexible", "FixedColumnCount", "FixedRowCount"),
  // "constraintCount", "startAxis" ("Horizontal", "Vertical").
  void load(const TemplateProps& props) override;

 private:
  // What the last layout that moved nothing ran with; `settledAt` its change epoch (0: none).
  struct Settled {
    Vec2 cellSize, spacing;
    GridPadding padding;
    GridConstraint constraint;
    int constraintCount;
    GridAxis startAxis;
    float width;
    bool operator==(const Settled&) const = default;
  };
  Settled settings() const;
  Settled settled_{};
  uint32_t settledAt_ = 0;
};

}  // namespace qy
