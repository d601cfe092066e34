#pragma once
// Points that the symbols of some kinds derive from others and store in the
// element table.  They are computed here, in model units, so that drawing,
// hit testing and node connection all see the same table whether or not the
// element has been drawn yet.

#include <cstdint>

#include "core/model/model_point.h"

namespace kalviro {

// A breaker's point 1: three grid steps from point 2 along its orientation
// (0 right, 1 up, 2 left, 3 down).  An orientation outside 0..3 (only a
// damaged file holds one) counts as 0, as the symbol is drawn.
ModelPoint breakerPoint1(std::int32_t orient, ModelPoint point2);

// A generator's point 1: three grid steps from its terminal (point 2)
// towards the circle (0 left, 1 down, 2 right, 3 up); outside 0..3 as 0.
ModelPoint generatorPoint1(std::int32_t orient, ModelPoint point2);

// A line's point 2 after the straight routing shape (1) has aligned it with
// point 1 on the axis of the smaller extent: a line wider than high keeps
// the y of point 1, any other the x.  Other shapes keep point 2.
ModelPoint straightenedLinePoint2(std::int32_t shape, ModelPoint point1, ModelPoint point2);

}  // namespace kalviro
