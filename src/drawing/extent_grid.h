#pragma once
// The boxes of what the screen shows of each element, by cells of the
// drawing area, so that a repaint finds the elements that reach into its
// region without looking at every row of the table.  A box is held in
// every cell it touches within the area (a box beyond the area is held
// where it lies within it; one wholly outside in none, as no repaint
// region lies there).  The cells answer a little more than what meets a
// rectangle; the caller tests each box itself.

#include <cstdint>
#include <vector>

#include "platform/drawing_device.h"

namespace kalviro {

class ExtentGrid {
 public:
  // No boxes, cells for an area of `area` pixels.
  void reset(Size area);
  // Holds `box` for `row` instead of what it held (nothing for no box).
  void set(std::int32_t row, const Rect* box);
  // Appends every row whose box may meet `area` to `out`, possibly more
  // than once.
  void collect(const Rect& area, std::vector<std::int32_t>& out) const;

 private:
  static constexpr int kCell = 64;
  struct Span {
    int x0 = 0, y0 = 0, x1 = -1, y1 = -1;  // cells, inclusive; empty when x1 < x0
  };
  Span spanOf(const Rect& r) const;

  int columns_ = 0;
  int rows_ = 0;
  std::vector<std::vector<std::int32_t>> cells_;
  std::vector<Span> held_;  // by row
};

}  // namespace kalviro
