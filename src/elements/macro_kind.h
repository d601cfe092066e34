#pragma once
// The macro kind's entries in the symbol dispatch and the label routines.

#include "core/model/field_labels.h"
#include "drawing/symbol_table.h"

namespace kalviro {

// PLMAC and ROTMAC for kind 10.
void registerMacroSymbols(SymbolTable& table);
// TXMAC for kind 10, and for the text element (kind 11), whose five pages
// are the macro's.
void addMacroLabels(LabelRoutines& routines);

}  // namespace kalviro
