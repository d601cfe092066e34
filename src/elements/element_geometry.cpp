#include "elements/element_geometry.h"

#include <cstdlib>

#include "drawing/view_mapping.h"

namespace kalviro {

namespace {

// One grid step along a direction code: 0 +x, 1 -y, 2 -x, 3 +y.
ModelPoint stepOf(std::int32_t dir) {
  switch (dir) {
    case 1: return {0, -kGridStepUnits};
    case 2: return {-kGridStepUnits, 0};
    case 3: return {0, kGridStepUnits};
    default: return {kGridStepUnits, 0};
  }
}

ModelPoint threeStepsFrom(ModelPoint p, ModelPoint step) { return {p.x + 3 * step.x, p.y + 3 * step.y}; }

}  // namespace

ModelPoint breakerPoint1(std::int32_t orient, ModelPoint point2) {
  return threeStepsFrom(point2, stepOf(orient >= 0 && orient <= 3 ? orient : 0));
}

ModelPoint generatorPoint1(std::int32_t orient, ModelPoint point2) {
  // The generator counts its orientations from the left and downwards.
  static constexpr std::int32_t kDirection[4] = {2, 3, 0, 1};
  return threeStepsFrom(point2, stepOf(kDirection[orient >= 0 && orient <= 3 ? orient : 0]));
}

ModelPoint straightenedLinePoint2(std::int32_t shape, ModelPoint point1, ModelPoint point2) {
  if (shape != 1) return point2;
  if (std::abs(point2.y - point1.y) < std::abs(point2.x - point1.x)) return {point2.x, point1.y};
  return {point1.x, point2.y};
}

}  // namespace kalviro
