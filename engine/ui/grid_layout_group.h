#pragma once
// Lays the element's active children out in a grid of equal cells, row by row from the upper left:
// each child gets the cell size and is placed from the top-left corner of the padded area; the grid as
// a whole is aligned inside that area by ChildAlignment. The canvas arranges it every frame, before the
// children's own positions are worked out.

#include "engine/core/vector2.h"
#include "engine/scene/component.h"
#include "engine/ui/text_anchor.h"

namespace vk::engine {

struct RectOffset {
  float left = 0.0f;
  float right = 0.0f;
  float top = 0.0f;
  float bottom = 0.0f;
};

class GridLayoutGroup : public Behaviour<GridLayoutGroup> {
 public:
  enum class Constraint { Flexible, FixedColumnCount, FixedRowCount };

  Vector2 CellSize() const { return cellSize_; }
  void SetCellSize(Vector2 size) { cellSize_ = size; }
  Vector2 Spacing() const { return spacing_; }
  void SetSpacing(Vector2 spacing) { spacing_ = spacing; }
  RectOffset Padding() const { return padding_; }
  void SetPadding(RectOffset padding) { padding_ = padding; }
  TextAnchor ChildAlignment() const { return alignment_; }
  void SetChildAlignment(TextAnchor alignment) { alignment_ = alignment; }
  // Flexible fits as many columns as the width allows.
  Constraint GetConstraint() const { return constraint_; }
  void SetConstraint(Constraint constraint, int count = 1);
  int ConstraintCount() const { return constraintCount_; }

  // Columns and rows for `children` cells in the current rectangle.
  void GridSize(int children, int& columns, int& rows) const;
  // Places the children now.
  void Arrange();

 private:
  Vector2 cellSize_ = {100.0f, 100.0f};
  Vector2 spacing_;
  RectOffset padding_;
  TextAnchor alignment_ = TextAnchor::UpperLeft;
  Constraint constraint_ = Constraint::Flexible;
  int constraintCount_ = 1;
};

}  // namespace vk::engine
