#pragma once
// The busbar (BUS): one segment of two grid steps centred on point 2,
// vertical (orientation 0) or horizontal (any other).  A longer busbar is a
// row of segments two steps apart with the same node name; the name is
// written once, beyond the row's last segment (above a vertical row, right
// of a horizontal one).  Its second page may make it a fault location.

#include "core/model/field_labels.h"
#include "drawing/symbol_table.h"

namespace kalviro {

// The two label pages of the busbar.
void TXBUS(FieldLabelTable& table, int firstPage, int& pageCount, Language language);
// Draws the segment of CUR_ROW, the row's node name when no segment follows
// it, and its fault mark.
void PLBUS(SymbolContext& ctx, const SymbolCall& call);
// Turns the segment between vertical and horizontal about its centre.
void ROTBUS(EditorView& view);

}  // namespace kalviro
