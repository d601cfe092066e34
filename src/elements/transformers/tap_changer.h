#pragma once
// The tap-changer arrow through a regulated winding's circle and, while
// load-flow results are shown, the transformer's tap position beside it,
// taken from the current load-flow result table.

#include <cstdint>
#include <string>

#include "core/model/app_state.h"
#include "drawing/symbol_context.h"

namespace kalviro {

// Which way the arrow crosses the circle: across a vertical axis (the
// arrow runs from left to right) or across a horizontal one (it rises).
enum TapArrowAxis : std::int32_t {
  kArrowAcrossVerticalAxis = 1,
  kArrowAcrossHorizontalAxis = 2,
};

// Draws the arrow at the winding's mark point (x, y) with the pen
// selected; `axis` as above (any value other than 1 counts as 2), `side`
// positive for one side, anything else for the other.  Then, when load
// flow results are shown and the zoom is not 1:3, writes the element's tap
// position (GETTAP) in the text colour of COLOUR_IDX.
void REGELUNG(const SymbolContext& ctx, std::int32_t x, std::int32_t y, std::int32_t axis, std::int32_t side);

// The tap text of the element of CUR_ROW: its position in the current
// load-flow table, in parentheses and cut to four characters; empty when
// there is no current table or the transformer is not listed in it.
std::string GETTAP(AppState& state);

}  // namespace kalviro
