#pragma once
// The meter (MET): a box of result lines joined by a short dotted leader
// to the point where it measures.  Point 2 is the connection point; the
// box stands one grid step off the anchor (the connection point moved by
// the meter's mark) in one of four positions: 0 up and right, 1 up and
// left, 2 down and left, 3 down and right.  Point 1 is the box's far
// corner, written on every draw.

#include <cstdint>

#include "core/model/field_labels.h"
#include "drawing/symbol_table.h"
#include "elements/element_geometry.h"

namespace kalviro {

// The three label pages: load flow, IEC and ANSI short circuit.
void TXMET(FieldLabelTable& table, int firstPage, int& pageCount, Language language);

// Draws the box of the meter of CUR_ROW on the current output: its lines
// in Arial of the settings' font size, the dotted leader, the frame in the
// border colour of the settings; stores point 1 and sets UPDATE_RECT.
void PLMET(SymbolContext& ctx, const SymbolCall& call);

// Erases the box and turns it into its next position (0 -> 1 -> 2 -> 3 -> 0);
// the caller draws it again.
void ROTMET(EditorView& view);

// Point 1 of a meter: the box's far corner in model units, rounded to
// whole grid steps and measured from the connection point.  `farX` and
// `farY` are the corner's offsets from the anchor in nominal pixels at
// grid pitch `gridPitch` (box width plus corner offset, box height plus
// corner offset, signed).
ModelPoint meterPoint1(ModelPoint connection, double farX, double farY, std::int32_t gridPitch);

}  // namespace kalviro
