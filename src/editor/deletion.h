#pragma once
// Deleting elements, undoing deletions newest first, and undoing the last
// move.
//
// A deletion keeps the element's rows: its head row takes the next
// (negative) deletion number, its names leave the registries and another
// element becomes current.  Undo of a deletion brings back the element
// with the deletion counter's number, one per call, so repeated undos
// restore the newest deletion first; this works until the drawing is
// replaced, also after the only element has been deleted.  Undo of a move
// puts the element of the last drag back where the drag began, once.

#include <cstdint>

#include "drawing/editor_view.h"

namespace kalviro {

class UserInteraction;

// The nearest live head row before row `r`, or 0.
std::int32_t liveHeadBefore(const ElementTable& table, std::int32_t r);

// DELACTOBJ: deletes the element of CUR_ROW (erased from the screen,
// marked, names released, fault locations and the last switched breaker
// given up, the relay's flag cleared, linked relays drawn again) and makes
// the nearest live element before it current (else the last live one
// after it, else none).
void DELACTOBJ(EditorView& view);

// ADDDELOBJ: restores the newest deletion not yet undone, registers its
// names again and redraws everything; a breaker gets back the switching
// time its deletion blanked.  Nothing when there is none.  A protection
// relay is not brought back while another one is live (a drawing holds one
// at most): `ui` is told so, and the deletion stays for a later undo.
void ADDDELOBJ(EditorView& view, UserInteraction* ui = nullptr);

// UNDOMOVE: in modify mode, after a drag, puts the dragged element back to
// its points and orientation from before the drag and makes it current;
// once.  The cells the connection at its new place wrote (node names,
// voltages, the relay's links) get back what they held, unless they were
// changed again since; its names are registered as it now has them.
// Nothing when the dragged element is no longer the live element it was.
// Returns 2.
int UNDOMOVE(EditorView& view);

// The connection calls these around its work on the element of CUR_ROW;
// when that is the element of a drag just ended (moving mode), the rows
// and the relay's links before and after go into the move's undo buffer.
void keepStateBeforeMoveConnection(AppState& state);
void keepStateAfterMoveConnection(AppState& state);

}  // namespace kalviro
