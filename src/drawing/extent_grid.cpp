/*
 * Divides drawing-area pixels into square cells of kCell pixels and records which cells each row's
 * box touches, so that collect can list the rows whose boxes may meet a region without visiting
 * every row. set keeps held_ and the cell lists in step by taking a row out of its old cells
 * before filing it in the new ones. reset must come first; until then set and collect do nothing.
 */
#include "drawing/extent_grid.h"

#include <algorithm>

namespace kalviro {

void ExtentGrid::reset(Size area) {
  // Dividing and adding one keeps the partial last cell, so an area of width 0 still has one
  // column.
  columns_ = std::max(area.width, 0) / kCell + 1;
  rows_ = std::max(area.height, 0) / kCell + 1;
  cells_.assign(static_cast<std::size_t>(columns_) * static_cast<std::size_t>(rows_), {});
  held_.clear();
}

ExtentGrid::Span ExtentGrid::spanOf(const Rect& r) const {
  // One pixel more on every side: whatever the box's edges mean, a region
  // that meets it lies in a cell it is held in.
  const Rect n = r.normalized();
  const auto cell = [](int v, int count) {
    // Maps a pixel to its cell, clamped to -1 through count, so values beyond either end still
    // compare against the grid.
    return static_cast<int>(std::clamp<long long>((static_cast<long long>(v)) / kCell, -1, count));
  };
  // A box that lies wholly left of or above the area gets -kCell as its far edge, lands in cell -1
  // and so yields the default Span.
  Span s{cell(std::max(n.left - 1, 0), columns_), cell(std::max(n.top - 1, 0), rows_),
         cell(n.right < 0 ? -kCell : n.right + 1, columns_), cell(n.bottom < 0 ? -kCell : n.bottom + 1, rows_)};
  s.x1 = std::min(s.x1, columns_ - 1);
  s.y1 = std::min(s.y1, rows_ - 1);
  // A box with nothing inside the grid yields the default Span.
  if (s.x0 >= columns_ || s.y0 >= rows_ || s.x1 < 0 || s.y1 < 0 || s.x1 < s.x0 || s.y1 < s.y0) return {};
  return s;
}

void ExtentGrid::set(std::int32_t row, const Rect* box) {
  if (row < 0 || cells_.empty()) return;
  const auto i = static_cast<std::size_t>(row);
  if (i >= held_.size()) {
    // Taking out a row that was never recorded needs no storage.
    if (box == nullptr) return;
    // Grows by doubling, so rows arriving one at a time do not resize on every call.
    held_.resize(std::max(i + 1, 2 * held_.size()));
  }
  const Span old = held_[i];
  for (int y = old.y0; y <= old.y1; ++y) {
    for (int x = old.x0; x <= old.x1; ++x) {
      auto& cell = cells_[static_cast<std::size_t>(y) * static_cast<std::size_t>(columns_) + static_cast<std::size_t>(x)];
      const auto at = std::find(cell.begin(), cell.end(), row);
      // Swaps with the last entry and pops, because order within a cell does not matter.
      if (at != cell.end()) {
        *at = cell.back();
        cell.pop_back();
      }
    }
  }
  // A null box only takes the row out.
  const Span now = box != nullptr ? spanOf(*box) : Span{};
  held_[i] = now;
  for (int y = now.y0; y <= now.y1; ++y)
    for (int x = now.x0; x <= now.x1; ++x)
      cells_[static_cast<std::size_t>(y) * static_cast<std::size_t>(columns_) + static_cast<std::size_t>(x)].push_back(row);
}

void ExtentGrid::collect(const Rect& area, std::vector<std::int32_t>& out) const {
  if (cells_.empty()) return;
  const Span s = spanOf(area);
  for (int y = s.y0; y <= s.y1; ++y) {
    for (int x = s.x0; x <= s.x1; ++x) {
      const auto& cell = cells_[static_cast<std::size_t>(y) * static_cast<std::size_t>(columns_) + static_cast<std::size_t>(x)];
      // A row whose box spans several cells is appended once per cell it shares with the area, so
      // the caller gets candidates that may repeat and may not meet the area itself.
      out.insert(out.end(), cell.begin(), cell.end());
    }
  }
}

}  // namespace kalviro
