#pragma once
// The arrangement of an imported network (TOPOLOGY2).  The builders gave
// every element a provisional place; the arrangement brings each terminal
// to the busbar of its node instead, kind after kind: three- and
// two-winding transformers, breakers, lines, serial impedances, feeders,
// generators, motors, loads.  A node's busbar is looked up in the
// positioned-node list (ImportState::busList), whose first entries are the
// busbars of the positions file; a node without one is placed by the user.
// Where several elements hang on one busbar, each takes a slot two grid
// steps along it and a short busbar piece of the same node is put there,
// so that the node's bar grows without gaps.  Elements without a node
// name are parked in a row at the top of the sheet, not active for
// calculation.
//
// Every offset is in grid steps of 15 model units, whatever the zoom.
// Esc (EXITARRANGE) clears st.arrangementRunning; the step running stops
// at its next element and no further step runs.

#include <cstdint>
#include <functional>

#include "text/fixed_text.h"
#include "import/import_state.h"

namespace kalviro {

// Asks the user to place a new busbar of node `node` with voltage text
// `voltage`: the head row of the busbar placed, or 0 when the arrangement
// was aborted meanwhile.
using PlaceNode = std::function<std::int32_t(const Name8& node, const Param6& voltage)>;

// ARR_BUSBAR: the next slot of side `lower` (else upper) of entry e for
// the element at head row h: a new busbar piece of the node there, point 2
// of h on it, the side's count raised.  False when the drawing has no room.
bool ARR_BUSBAR(ImportRun& run, std::size_t e, std::int32_t h, bool lower);

// TOPOLOGY2: the nine steps in their order, the drawing redrawn after each
// that ends normally.  Returns 0; an aborted step ends it early.
int TOPOLOGY2(ImportRun& run, const PlaceNode& place);

}  // namespace kalviro
