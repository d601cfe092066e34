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

#include "editor/editor_view.h"

namespace kalviro {

// The nearest live head row before row `r`, or 0.
std::int32_t liveHeadBefore(const ElementTable& table, std::int32_t r);

// DELACTOBJ: deletes the element of CUR_ROW (erased from the screen,
// marked, names released, fault locations and the last switched breaker
// given up, the relay's flag cleared, linked relays drawn again) and makes
// the nearest live element before it current (else the last live one
// after it, else none).
void DELACTOBJ(EditorView& view);

// ADDDELOBJ: restores the newest deletion not yet undone, registers its
// names again and redraws everything.  Nothing when there is none.
void ADDDELOBJ(EditorView& view);

// UNDOMOVE: in modify mode, after a drag, puts the dragged element back to
// its points and orientation from before the drag and makes it current;
// once.  Nothing when the dragged element is no longer the live element it
// was.  Returns 2.
int UNDOMOVE(EditorView& view);

}  // namespace kalviro
