#pragma once
// The line or cable (LIN): drawn between its two terminals along its
// routing shape (ATTR 3, see line_geometry.h), with a terminal dot at each
// end, a cable-end mark at each end of a cable, its branch name and, on a
// line that carries a fault location, a fault mark.

#include <cstdint>

#include "core/model/element_table.h"
#include "core/model/field_labels.h"
#include "drawing/symbol_table.h"
#include "elements/line_geometry.h"

namespace kalviro {

// A line counts as a cable when its capacitance per km Cb' or Co' (PARAM 4,
// PARAM 5) reads as at least this many nF/km.
inline constexpr float kCableCapacitance = 100.0f;

// The seven label pages of the line.
void TXLIN(FieldLabelTable& table, int firstPage, int& pageCount, Language language);
// Draws the line of CUR_ROW; a straight line (shape 1) then has its point 2
// aligned with point 1 in the table.
void PLLIN(SymbolContext& ctx, const SymbolCall& call);
// The next routing shape of the line of CUR_ROW.
void ROTLIN(EditorView& view);

// The cable-end mark at end A in the selected pen: a stem of 0.6 G from A
// and an open triangle with its tip one grid pitch from A, pointing along
// x (code 1), y (code 2) or towards B (code 3); A then moves to the tip.
// Other codes draw nothing.  Nominal pixels.
void KABEL(SymbolContext& ctx, std::int16_t& xa, std::int16_t& ya, std::int16_t xb, std::int16_t yb,
           std::int32_t code);

// Whether the line of head row `row` is drawn as a cable.
bool isCable(const ElementTable& table, std::int32_t row);

}  // namespace kalviro
