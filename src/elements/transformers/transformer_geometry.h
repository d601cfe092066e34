#pragma once
// Where a transformer's terminals lie, in model units, from its point 2 and
// its orientation.  The symbols store these points in the element table on
// every draw; rotation, hit testing and node connection take them from
// here too, so the table is right before anything is drawn, at every zoom
// and scroll position and whatever output was drawn last.
//
// Two-winding transformer: point 2 is winding 1's terminal, point 1
// (winding 2's) lies five grid steps along the axis.  Three-winding
// transformer: point 2 is winding 1's terminal; the terminals T2 and T3 of
// windings 2 and 3 are stored as point 2 of rows h+2 and h+4, and point 1
// of the head row lies five grid steps along winding 1's lead.

#include <cstdint>

#include "core/model/element_table.h"
#include "elements/element_geometry.h"

namespace kalviro {

// One grid step as a direction: x to the right, y downwards.
struct GridDirection {
  std::int32_t x = 0;
  std::int32_t y = 0;
  friend constexpr bool operator==(const GridDirection&, const GridDirection&) = default;
};

// The orientation a symbol is drawn in: 0..3 for the two-winding, 0..7 for
// the three-winding transformer; any other stored value (a damaged
// drawing) is drawn, turned and connected as orientation 0.
constexpr std::int32_t trfOrientation(std::int32_t stored) { return stored >= 0 && stored <= 3 ? stored : 0; }
constexpr std::int32_t tr3Orientation(std::int32_t stored) { return stored >= 0 && stored <= 7 ? stored : 0; }

// The two-winding axis from point 2 towards point 1: 0 left, 1 down,
// 2 right, 3 up.
GridDirection trfAxis(std::int32_t orient);
// Point 1 of a two-winding transformer: 75 model units along the axis.
ModelPoint trfPoint1(std::int32_t orient, ModelPoint point2);

// The lead directions of the three windings.
struct Tr3Directions {
  GridDirection d1, d2, d3;
};
Tr3Directions tr3Directions(std::int32_t orient);

struct Tr3Terminals {
  ModelPoint t2;  // winding 2
  ModelPoint t3;  // winding 3
  ModelPoint p1;  // point 1 of the head row
  friend constexpr bool operator==(const Tr3Terminals&, const Tr3Terminals&) = default;
};
// The terminals of a three-winding transformer whose winding 1 ends at t1.
Tr3Terminals tr3Terminals(std::int32_t orient, ModelPoint t1);

// Writes the derived points of the transformer with head row `headRow`
// from its point 2 and orientation: point 1 of a two-winding transformer;
// point 1, T2 and T3 of a three-winding one.  Other kinds, and rows beyond
// the table, are left alone.
void storeTransformerPoints(ElementTable& table, std::int32_t headRow);

}  // namespace kalviro
