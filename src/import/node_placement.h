#pragma once
// The user places a node that the arrangement does not know yet: the
// status bar names the node, a new busbar of it follows the pointer (a
// right click turns it), and the arrangement waits, with the window's
// events going on, until a left click has placed it.  Only that busbar
// counts: an edit of another element meanwhile does not end the wait, and
// a busbar that does not survive its placement (its data dialog
// cancelled, the other node's name refused) or that the arrangement
// refuses is handed to the user again.  Esc, confirmed, ends the wait at
// once: the busbar not yet placed is taken back and the prompt cleared.

#include <cstdint>
#include <functional>

#include "text/fixed_text.h"
#include "drawing/editor_view.h"
#include "import/arrangement.h"
#include "import/import_state.h"

namespace kalviro {

// The head row of the busbar the user placed for `node` and `accept`
// took, or 0 when the arrangement was aborted first.  A busbar `accept`
// refuses is deleted as the user would delete it.  `waitForEvents` lets
// the window handle its events, waiting for the next one; without it
// nothing can be placed (0).
std::int32_t placeNodeByUser(ImportState& st, EditorView& view, const std::function<void()>& waitForEvents,
                             const Name8& node, const Param6& voltage, const AcceptBusbar& accept);

}  // namespace kalviro
