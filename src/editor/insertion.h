#pragma once
// Inserting an element from the toolbar.  Pressing an element button puts
// the drawing area into insert mode and appends the rows of a new element
// of that kind to the element table; the element then follows the pointer
// until a left click places it.  Pressing another button first drops the
// element that still follows the pointer; releasing the button, or
// switching to Modify or Delete, drops it and returns to that mode, so an
// element never placed is never kept.  Only one protection relay may
// exist: its button is refused while the drawing holds one.

#include <cstdint>

#include "text/fixed_text.h"
#include "drawing/editor_view.h"

namespace kalviro {

// Rows an element of `type` occupies: the page count its label routine
// reported, or the standard count when the labels have not been built.
std::int32_t rowsPerElement(const AppState& state, std::int32_t type);

// The element that follows the pointer in insert mode, taken off the
// table and the screen: rows in use and the highest serial go back, the
// nearest live element before it becomes current.  Nothing outside insert
// mode.
void dropUnplacedElement(EditorView& view);

// XDRAW0: the toolbar's callback, after the button states have changed.
// Drops an element still following the pointer; takes the first pressed
// button: its status text and kind, the cross cursor, and appends the new
// element; with no button pressed (or the refused relay button) returns to
// modify mode with the arrow.  Returns 2.
int XDRAW0(EditorView& view);

// XDRAW1: the same for a busbar of the given node name and voltage that
// the arrangement of an imported network asks the user to place; it
// starts with orientation 1.
void XDRAW1(EditorView& view, const Name8& node, const Param6& voltage);

}  // namespace kalviro
