#pragma once
// The generator (GEN): a synchronous machine on one terminal (point 2),
// drawn as a circle with a sine wave on a stub.  The orientation is the
// direction from the terminal to the circle: 0 left, 1 down, 2 right, 3 up.

#include "core/model/field_labels.h"
#include "drawing/symbol_table.h"
#include "elements/element_geometry.h"

namespace kalviro {

// The eight label pages of the generator.
void TXGEN(FieldLabelTable& table, int firstPage, int& pageCount, Language language);
// Draws the generator of CUR_ROW with its machine name and stores point 1.
void PLGEN(SymbolContext& ctx, const SymbolCall& call);
// A quarter turn about the terminal: left, down, right, up, left.
void ROTGEN(EditorView& view);

}  // namespace kalviro
