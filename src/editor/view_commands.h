#pragma once
// The commands that change what part of the drawing is seen and how large:
// the sheet formats DIN A4 to A0, the three zoom levels and the zoom cycle,
// the scroll bars and scroll keys, the four status-bar arrows that shift
// the whole drawing on its sheet, and the redraws of the option items.
// Each returns 2 (the window stays open).

#include <cstdint>

#include "core/shell/menu_model.h"
#include "drawing/editor_view.h"

namespace kalviro {

// Sheet formats by mark: 0 A4, 1 A3, 2 A2, 3 A1, 4 A0.  Sets the format's
// mark and SHEET_STEPS and computes the scroll ranges; the scroll origin
// stays and nothing is redrawn.
int DINA(EditorView& view, int mark);

// Zoom levels 1 (1:1, G 15), 2 (1:1.5, G 10), 3 (1:3, G 5): nothing when the
// level is checked already; otherwise marks, grid pitch, dot radius, new
// pens and fonts and a full redraw.  The scroll origin and ranges stay.
int ZOOM_LEVEL(EditorView& view, int level);
// Ctrl+Z: the next zoom level (1:1 -> 1:1.5 -> 1:3 -> 1:1), then the
// checked sheet format again for the new pitch's scroll ranges.
int ZOOM(EditorView& view);

// The scroll bars have moved the origin; Edit > Redraw.
int HSCROLL(EditorView& view);
int VSCROLL(EditorView& view);

// The scroll keys move the origin by 1 (arrows) or 10 (page keys) grid
// steps, Home to the top left, End to the sheet's far corner.  They are
// bounded by the sheet, not by the scroll bars, so they reach beyond the
// bars' maximum.
enum class ScrollKey : std::uint8_t { Left, Right, Up, Down, PageUp, PageDown, Home, End };
int scrollKey(EditorView& view, ScrollKey key);

// The status-bar arrows: shift every element (deleted ones too, so that an
// undone deletion comes back in place) one grid step, as long as the
// drawing stays two grid steps inside the sheet; a busbar moves and counts
// by its point 2 only.  Nothing without a current element.  Redraws, and
// marks a saved drawing modified.
enum class ShiftDirection : std::uint8_t { Up, Left, Right, Down };
int shiftDrawing(EditorView& view, ShiftDirection direction);

// Parameters > Network levels coloured: COLOUR_IDX 1 and a full redraw.
int CHGCOLOR(EditorView& view);

// Registers the commands above (and GITTER) with the window's registry.
void registerViewCommands(CommandRegistry& registry, EditorView& view);

}  // namespace kalviro
