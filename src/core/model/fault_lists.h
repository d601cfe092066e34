#pragma once
// The elements that carry the drawing's disturbance, kept after every
// confirmed edit of a line, a busbar or a breaker: the first fault (on a
// busbar or a line) and the sequential fault (on a line) in
// FAULT_LOCATIONS, and at most two active breakers with a switching time in
// SWITCHING_BREAKERS.  The fault count is not always the number of filled
// slots: clearing the first fault sets it to 0 while a sequential fault may
// still hold slot 2.

#include <cstdint>

#include "core/model/document.h"

namespace kalviro {

// A line with head row r after its edit: `fault` when its fault location
// node is set, `sequential` when its sequential fault location node is.
void updateFaultsForLine(FaultScenarioLists& lists, std::int32_t r, bool fault, bool sequential);

// A busbar with head row r after its edit: `fault` when its fault's branch
// name is set; `pageCount` the pages its dialog loaded.
void updateFaultsForBusbar(FaultScenarioLists& lists, std::int32_t r, bool fault, int pageCount);

// A breaker with head row r after its edit: `switching` when it has a
// switching time and is active for calculation.
void updateSwitchingBreakers(FaultScenarioLists& lists, std::int32_t r, bool switching);

// Whether the breaker with head row h gets no switching-time field: a
// fault location is placed and other breakers switch, or none is placed
// and two others switch already.
bool switchingTimeHidden(const FaultScenarioLists& faults, std::int32_t h);

}  // namespace kalviro
