#pragma once
// The data-dialog pages of the two transformer kinds, which also say what
// each cell of their rows holds (transformer_fields.h): seven pages of the
// two-winding transformer (windings 1 and 2, neutral earthing reactor, tap
// changer, two magnetization curves, reliability), eight of the
// three-winding one (each winding followed by its zero sequence, tap
// changer, reliability).

#include "core/model/field_labels.h"

namespace kalviro {

inline constexpr int kTrfPages = 7;
inline constexpr int kTr3Pages = 8;

// TXTRF and TXTR3: label routines (LabelRoutine).
void TXTRF(FieldLabelTable& table, int firstPage, int& pageCount, Language language);
void TXTR3(FieldLabelTable& table, int firstPage, int& pageCount, Language language);

}  // namespace kalviro
