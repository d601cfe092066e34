#pragma once
// Where point 1 of the load, the induction motor, the network feeder, the
// serial impedance, the instrument transformer and the protection relay
// lies, in model units, from point 2 and the orientation.  The symbols
// write it back on every draw; connection and hit testing read it.  An
// orientation that a kind does not know (from a file edited by hand)
// places point 1 as that kind draws it: as its orientation 0, or as the
// instrument transformer's orientation 2.

#include <cstdint>

#include "elements/element_geometry.h"

namespace kalviro {

// Grid steps a load's body stands beside its terminal: 1 right for
// orientations 1 and 4, 1 left for 2 and 5, none otherwise.
std::int32_t loadSideSteps(std::int32_t orient);

// Load: one grid step sideways as above, three grid steps down.
ModelPoint loadPoint1(std::int32_t orient, ModelPoint point2);
// Induction motor: three grid steps left (0), down (1) or right (2).
ModelPoint motorPoint1(std::int32_t orient, ModelPoint point2);
// Network feeder: three grid steps left (0), down (1), right (2) or up (3).
ModelPoint feederPoint1(std::int32_t orient, ModelPoint point2);
// Serial impedance: three grid steps right (0), up (1), left (2) or down (3).
ModelPoint serialPoint1(std::int32_t orient, ModelPoint point2);
// Instrument transformer: three grid steps right (0), up (1) or down (2 and
// every other value).
ModelPoint instrumentPoint1(std::int32_t orient, ModelPoint point2);
// Protection relay: one grid step left and two up, whatever the orientation.
ModelPoint relayPoint1(ModelPoint point2);

}  // namespace kalviro
