#include "elements/transformers/transformer_geometry.h"

#include <array>

#include "drawing/view_mapping.h"
#include "elements/transformers/transformer_fields.h"

namespace kalviro {

namespace {

constexpr GridDirection kLeft{-1, 0};
constexpr GridDirection kDown{0, 1};
constexpr GridDirection kRight{1, 0};
constexpr GridDirection kUp{0, -1};

// Grid steps from point 2 per three-winding orientation: T2, T3.  The
// straight forms put windings 2 and 3 side by side six steps out; the bent
// forms continue winding 2 along the axis and turn winding 3 off it.
struct Tr3Offsets {
  GridDirection t2, t3;
};
constexpr std::array<Tr3Offsets, 8> kTr3Offsets = {{
    {{-6, 2}, {-6, -2}},
    {{-2, 6}, {2, 6}},
    {{6, -2}, {6, 2}},
    {{2, -6}, {-2, -6}},
    {{6, 0}, {3, -4}},
    {{0, -6}, {-4, -3}},
    {{-6, 0}, {-3, 4}},
    {{0, 6}, {4, 3}},
}};

ModelPoint stepsFrom(ModelPoint p, GridDirection steps, std::int32_t count = 1) {
  return {p.x + count * steps.x * kGridStepUnits, p.y + count * steps.y * kGridStepUnits};
}

ModelPoint point2Of(const ElementTable& t, std::int32_t r) { return {t.attr(r, 6), t.attr(r, 7)}; }

// A point already stored is not written again: drawing stores the points
// every time and must not count as a change of the rows.  Within what the
// drawing file holds, as every point a symbol stores.
void setPoint(ElementTable& t, std::int32_t r, int firstColumn, ModelPoint p) {
  if (r > t.capacity()) return;
  const ModelPoint stored = storablePoint(p);
  const ElementTable& read = t;
  if (read.attr(r, firstColumn) != stored.x) t.attr(r, firstColumn) = stored.x;
  if (read.attr(r, firstColumn + 1) != stored.y) t.attr(r, firstColumn + 1) = stored.y;
}

}  // namespace

GridDirection trfAxis(std::int32_t orient) {
  static constexpr std::array<GridDirection, 4> kAxis = {kLeft, kDown, kRight, kUp};
  return kAxis[static_cast<std::size_t>(trfOrientation(orient))];
}

ModelPoint trfPoint1(std::int32_t orient, ModelPoint point2) { return stepsFrom(point2, trfAxis(orient), 5); }

Tr3Directions tr3Directions(std::int32_t orient) {
  static constexpr std::array<Tr3Directions, 8> kDirections = {{
      {kLeft, kLeft, kLeft},
      {kDown, kDown, kDown},
      {kRight, kRight, kRight},
      {kUp, kUp, kUp},
      {kRight, kRight, kUp},
      {kUp, kUp, kLeft},
      {kLeft, kLeft, kDown},
      {kDown, kDown, kRight},
  }};
  return kDirections[static_cast<std::size_t>(tr3Orientation(orient))];
}

Tr3Terminals tr3Terminals(std::int32_t orient, ModelPoint t1) {
  const std::int32_t o = tr3Orientation(orient);
  const Tr3Offsets& off = kTr3Offsets[static_cast<std::size_t>(o)];
  return {stepsFrom(t1, off.t2), stepsFrom(t1, off.t3), stepsFrom(t1, tr3Directions(o).d1, 5)};
}

void storeTransformerPoints(ElementTable& t, std::int32_t h) {
  if (h < 1 || h > t.capacity()) return;
  const ElementTable& read = t;
  const ModelPoint p2 = point2Of(read, h);
  switch (read.typeOf(h)) {
    case TRF: setPoint(t, h, 4, trfPoint1(read.attr(h, 3), p2)); break;
    case TR3: {
      const Tr3Terminals terminals = tr3Terminals(read.attr(h, 3), p2);
      setPoint(t, h, 4, terminals.p1);
      setPoint(t, h + tr3WindingRow(2), 6, terminals.t2);
      setPoint(t, h + tr3WindingRow(3), 6, terminals.t3);
      break;
    }
    default: break;
  }
}

}  // namespace kalviro
