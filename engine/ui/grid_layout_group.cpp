/*
 * Works out a grid's columns and rows and writes anchors, size and position into each child's
 * RectTransform. Arrange gathers the children that take part, asks GridSize for the shape, then
 * shifts the whole block by a share of the free space set by the alignment.
 */
#include "engine/ui/grid_layout_group.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/scene/game_object.h"
#include "engine/ui/rect_transform.h"

namespace vk::engine {

void GridLayoutGroup::SetConstraint(Constraint constraint, int count) {
  constraint_ = constraint;
  constraintCount_ = std::max(1, count);
}

void GridLayoutGroup::GridSize(int children, int& columns, int& rows) const {
  columns = 1;
  if (constraint_ == Constraint::FixedColumnCount) {
    columns = constraintCount_;
  } else if (constraint_ == Constraint::FixedRowCount) {
    // Rounds up, so the constraint is the most rows used: 4 children with 3 rows give 2 columns,
    // and then only 2 rows.
    columns = std::max(1, (children + constraintCount_ - 1) / constraintCount_);
  } else if (RectTransform* rt = gameObject().GetComponent<RectTransform>()) {
    float width = rt->GetRect().width - padding_.left - padding_.right;
    float step = cellSize_.x + spacing_.x;
    // n cells have n - 1 gaps, so one spacing is added before dividing: width 320, cells 100,
    // spacing 10 give 330 / 110 = 3. The small extra keeps rounding errors from losing an exactly
    // fitting column.
    if (step > 0.0f) columns = std::max(1, static_cast<int>(std::floor((width + spacing_.x + 1e-3f) / step)));
  }
  // Columns never exceed the children, so alignment centres only the cells in use.
  columns = std::max(1, std::min(columns, std::max(children, 1)));
  rows = children > 0 ? (children + columns - 1) / columns : 0;
}

void GridLayoutGroup::Arrange() {
  RectTransform* self = gameObject().GetComponent<RectTransform>();
  if (self == nullptr) return;
  std::vector<RectTransform*> cells;
  Transform& t = transform();
  for (int i = 0; i < t.ChildCount(); ++i) {
    GameObject& child = t.GetChild(i).gameObject();
    // Inactive children are skipped before indexing, so they leave no holes.
    if (!child.ActiveSelf()) continue;
    if (RectTransform* rt = child.GetComponent<RectTransform>()) cells.push_back(rt);
  }
  int columns = 0, rows = 0;
  GridSize(static_cast<int>(cells.size()), columns, rows);
  Rect r = self->GetRect();
  float usedW = static_cast<float>(columns) * cellSize_.x + static_cast<float>(std::max(columns - 1, 0)) * spacing_.x;
  float usedH = static_cast<float>(rows) * cellSize_.y + static_cast<float>(std::max(rows - 1, 0)) * spacing_.y;
  float freeW = r.width - padding_.left - padding_.right - usedW;
  float freeH = r.height - padding_.top - padding_.bottom - usedH;
  float startX = padding_.left + freeW * HorizontalFactor(alignment_);
  float startY = padding_.top + freeH * VerticalFactor(alignment_);
  for (size_t i = 0; i < cells.size(); ++i) {
    int column = static_cast<int>(i) % columns, row = static_cast<int>(i) / columns;
    float x = startX + static_cast<float>(column) * (cellSize_.x + spacing_.x);
    float y = startY + static_cast<float>(row) * (cellSize_.y + spacing_.y);
    RectTransform* cell = cells[i];
    Vector2 pivot = cell->Pivot();
    // Anchored to the parent's top-left corner; y grows downwards from it.
    cell->SetAnchors({0, 1}, {0, 1});
    cell->SetSizeDelta(cellSize_);
    // Moves from the cell's corner to its pivot: a 100 x 100 cell at (110, 0) with a centred pivot
    // goes to (160, -50).
    cell->SetAnchoredPosition({x + pivot.x * cellSize_.x, -(y + (1.0f - pivot.y) * cellSize_.y)});
  }
}

}  // namespace vk::engine
