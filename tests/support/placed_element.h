#pragma once
// A live element as placing leaves it, for fixtures that build drawings
// without the mouse.

#include <cstddef>
#include <cstdint>

#include "core/model/app_state.h"
#include "editor/insertion.h"
#include "editor/pointer_geometry.h"

namespace kalviro::testing_support {

// An element of `type` with point 2 at p2 (model units), the orientation,
// the points its kind derives, counted; returns its head row.
inline std::int32_t placeElement(AppState& state, std::int32_t type, ModelPoint p2, std::int32_t orient = 0) {
  ElementTable& t = state.doc.table;
  const std::int32_t h = t.appendElement(type, rowsPerElement(state, type));
  t.attr(h, 3) = orient;
  t.attr(h, 4) = t.attr(h, 6) = p2.x;
  t.attr(h, 5) = t.attr(h, 7) = p2.y;
  storeDerivedPoints(t, h);
  ++t.typeCounts[static_cast<std::size_t>(type)];
  return h;
}

}  // namespace kalviro::testing_support
