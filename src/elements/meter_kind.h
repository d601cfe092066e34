#pragma once
// The meter kind's entries in the symbol dispatch and the label routines.

#include "core/model/field_labels.h"
#include "drawing/symbol_table.h"

namespace kalviro {

// PLMET and ROTMET for kind 16.
void registerMeterSymbols(SymbolTable& table);
// TXMET for kind 16.
void addMeterLabels(LabelRoutines& routines);

}  // namespace kalviro
