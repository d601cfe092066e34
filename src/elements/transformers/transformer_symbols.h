#pragma once
// The symbols and rotations of the two transformer kinds.
//
// Two-winding transformer (PLTRF): two overlapping circles on an axis of
// five grid steps from point 2 (winding 1) to point 1 (winding 2), in four
// orientations (the axis runs left, down, right or up); the autotransformer
// (vector group "Y0") draws winding 1 as an arc.  Three-winding transformer
// (PLTR3): three circles in eight orientations, 0..3 with windings 2 and 3
// side by side, 4..7 with winding 3 branching off at a right angle; the
// autotransformer ("SPAR" as its clock number) only in 4..7.
//
// Each winding is drawn in the colour of its own nominal voltage, with its
// connection and star-point earthing marks and, on the regulated winding,
// the tap-changer arrow and tap position.  Every draw, erasing included,
// stores the terminal points (storeTransformerPoints).

#include "drawing/editor_view.h"
#include "drawing/symbol_context.h"
#include "drawing/symbol_table.h"

namespace kalviro {

void PLTRF(SymbolContext& ctx, const SymbolCall& call);
void PLTR3(SymbolContext& ctx, const SymbolCall& call);

// A quarter turn about point 2; while the element follows the pointer in
// insert mode (MOVING_END_FLAG set) about point 1 instead.
void ROTTRF(EditorView& view);
// The next orientation: 0..7 in turn, an autotransformer 4..7.  Winding 1's
// terminal stays; the other terminals follow at once.
void ROTTR3(EditorView& view);

}  // namespace kalviro
