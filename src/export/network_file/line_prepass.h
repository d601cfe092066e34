#pragma once
// The pass over the lines that opens every simulation run: whether the
// fault location is swept along the faulted line, and which two lines form
// the coupled parallel pair.
//
// A line active for calculation is a member of the pair when its field
// "Number of parallel lines" does not read as an integer; that text is its
// pair code.  The pair stands only when there are exactly two members and
// their codes are the same, character for character.  The sweep is asked
// for when the line carrying the first fault (and not the sequential one)
// has both fields of its variants page filled, whatever they hold.

#include "core/model/app_state.h"

namespace kalviro {

// Whether the line at head row `row` (active for calculation) asks for the
// sweep: it carries the first fault and not the sequential one, and both
// fields of its variants page are filled.
bool lineAsksForSweep(const AppState& state, std::int32_t row);

// Sets sweepFlag (never clears it), pairCount and pairRow of
// state.exportWork; pairCount is 2 only for a valid pair, and 0 with both
// rows 0 for two members whose codes differ.  CUR_ROW walks the table.
void linePrePass(AppState& state);

}  // namespace kalviro
