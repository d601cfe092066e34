#pragma once
// The tap regulator card of a transformer whose tap changer is under
// control ("Control (0: OFF, 1: ON)" holds "1"): one card with the letter
// "1" after the transformer's cards (after the regulated winding's cards
// of a three-winding transformer).
//
// The card: the controlled node (the "Control node", else the regulated
// winding's first node), the set value (set voltage / 100, or with the
// active-power direction 12 the set power in MW), the transformer's branch
// name (its first six characters, "." and the suffix when one is given),
// "12" for the power direction, the voltage band / 100, "+1." (voltage) or
// "-1." (power), the lowest step as typed, the voltage change per step /
// 100, "0.0", the largest step, the change per step again, "0.0", and the
// angle of the additional voltage in steps of 30 degrees.

#include <cstdint>

#include "external_runs/deck_writer.h"

namespace kalviro {

// TRAFOREG for the transformer at CUR_ROW.  `tapPage` is the row offset of
// its tap changer page (3 for a two-winding, 6 for a three-winding
// transformer), `windingPage` the row offset of the page whose node 1 is
// the regulated winding's node (0 or 1 for a two-winding transformer; 0, 2
// or 4 for windings 1, 2, 3 of a three-winding one), `suffix` blank or the
// character appended to the branch name ('2').  Every field is read
// through the typed access (the data dialog opens on a field that is no
// number; on the direction field until it holds 12, nothing, zero or a
// negative number).  False when the user cancelled, or when a value has no
// room in its columns (a message names the transformer); nothing is
// written then, and the run stops.
bool TRAFOREG(DeckWriter& w, std::int32_t tapPage, std::int32_t windingPage, char suffix);

}  // namespace kalviro
