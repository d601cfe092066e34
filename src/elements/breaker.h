#pragma once
// The breaker (BRK): a power breaker or a disconnector between two nodes,
// open or closed.  Point 2 is its anchor; point 1 lies three grid steps from
// it in the direction of the orientation (0 right, 1 up, 2 left, 3 down).

#include <cstdint>

#include "core/model/field_labels.h"
#include "elements/element_geometry.h"
#include "drawing/symbol_table.h"

namespace kalviro {

// The one label page of the breaker.
void TXBRK(FieldLabelTable& table, int firstPage, int& pageCount, Language language);
// Draws the breaker of CUR_ROW with its name and its links to a protection
// relay, and stores its point 1.
void PLBRK(SymbolContext& ctx, const SymbolCall& call);
// A quarter turn counter-clockwise about point 2.
void ROTBRK(EditorView& view);

}  // namespace kalviro
