#pragma once
// The routing shapes of a line or cable: how its path runs between its two
// terminals, where its name and fault mark go, which way its cable-end
// marks point, which click selects it and which shape a rotation gives.
//
// Shapes: 0 direct; 1 straight (horizontal or vertical); 2 and 3 L-shaped
// (long or short leg first); 4 and 5 a bracket one grid step to the right
// or below, to the left or above (only for points on one vertical or one
// horizontal); 6 to 9 stepped, with stubs of one grid step at the ends
// (6 horizontal at P1 and vertical at P2, 7 the reverse, 8 horizontal at
// both, 9 vertical at both); 10 sagging like an overhead conductor.
// A line is in the horizontal case when it is wider than high.

#include <cstdint>
#include <vector>

#include "elements/element_geometry.h"
#include "platform/drawing_device.h"

namespace kalviro {

// A point of a line's path in nominal pixels.
struct PathPoint {
  double x = 0;
  double y = 0;
  friend constexpr bool operator==(const PathPoint&, const PathPoint&) = default;
};

// Direction rule of a cable-end mark (KABEL): 1 along x, 2 along y, 3 towards
// the aim; 0 no mark.
enum CableCode : std::int32_t { kNoCableMark = 0, kCableAlongX = 1, kCableAlongY = 2, kCableAnyDirection = 3 };

struct CableEnd {
  CableCode code = kNoCableMark;
  PathPoint aim;  // a point on the path's first segment from this end
};

// What the symbol draws for one shape and pair of points, in nominal pixels.
struct LineRoute {
  // Corner points between the two ends (the ends themselves are not
  // listed: the path starts and ends at the terminals, or at the tips of
  // the cable-end marks).  Empty for a path straight from end to end.
  std::vector<PathPoint> corners;
  // Whether a path is drawn at all (a bracket on points that share neither
  // coordinate shows its dots only).
  bool drawn = true;
  // The sag points of shape 10 go to the device truncated, not rounded.
  bool truncateCorners = false;
  CableEnd cable1, cable2;
  bool hasLabel = false;
  PathPoint nameAnchor;
  HAlign nameAlign = HAlign::Left;
  PathPoint markPoint;  // start of the fault mark
  bool markPointsLeft = false;
};

// The route of `shape` between P1 and P2 (nominal pixels as passed to the
// symbol) at grid pitch g.  Shapes outside 0..10 (only a damaged file holds
// one) are drawn as the direct line.
LineRoute routeLine(std::int32_t shape, std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2,
                    std::int32_t g);

// The sag of shape 10 below the chord at its 15 inner points, in fifteenths
// of a grid step.
inline constexpr std::int32_t kSagOffsets[15] = {11, 17, 21, 24, 25, 26, 26, 27, 26, 26, 25, 24, 21, 17, 11};

// SEARCHLINE: whether the grid point (px, py) selects a line of `shape`
// from P1 to P2, all in model units.  The click must lie on the shape's
// path: exactly on its horizontal and vertical segments, on oblique ones
// with the segment's coordinate rounded to the grid; a sagging line only at
// its ends.  Stubs and brackets are one grid step (15 units) at every zoom.
bool SEARCHLINE(std::int32_t shape, ModelPoint p1, ModelPoint p2, ModelPoint click);

// ROTLIN's successor of a routing shape: 0, 2, 3, 6, 7, 8, 9, 10, 0 for a
// line whose ends differ in both coordinates and 1, 4, 5, 1 for one on a
// vertical or horizontal; other values stay.
std::int32_t nextLineShape(std::int32_t shape);

}  // namespace kalviro
