#include "elements/terminal_points.h"

#include "drawing/view_mapping.h"

namespace kalviro {

std::int32_t loadSideSteps(std::int32_t orient) {
  if (orient == 1 || orient == 4) return 1;
  if (orient == 2 || orient == 5) return -1;
  return 0;
}

ModelPoint loadPoint1(std::int32_t orient, ModelPoint point2) {
  return {point2.x + loadSideSteps(orient) * kGridStepUnits, point2.y + 3 * kGridStepUnits};
}

// The motor and the feeder point as the generator does (left, down,
// right, up); the serial impedance and the instrument transformer as the
// breaker (right, up, left, down).
ModelPoint motorPoint1(std::int32_t orient, ModelPoint point2) {
  return generatorPoint1(orient >= 0 && orient <= 2 ? orient : 0, point2);
}

ModelPoint feederPoint1(std::int32_t orient, ModelPoint point2) { return generatorPoint1(orient, point2); }

ModelPoint serialPoint1(std::int32_t orient, ModelPoint point2) { return breakerPoint1(orient, point2); }

ModelPoint instrumentPoint1(std::int32_t orient, ModelPoint point2) {
  return breakerPoint1(orient == 0 || orient == 1 ? orient : 3, point2);
}

ModelPoint relayPoint1(ModelPoint point2) { return {point2.x - kGridStepUnits, point2.y - 2 * kGridStepUnits}; }

}  // namespace kalviro
