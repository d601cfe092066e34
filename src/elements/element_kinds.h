#pragma once
// The element kinds as the rest of the program sees them: their symbol and
// rotation routines in the editor's dispatch table, and the label routines
// of their data-dialog pages.  Each group of kinds fills its own entries.

#include "core/model/field_labels.h"
#include "drawing/symbol_table.h"

namespace kalviro {

// Every kind's symbol and rotation routine.
void registerElementSymbols(SymbolTable& table);
// Every kind's label routine; kinds without one report their page counts
// with blank labels.
LabelRoutines elementLabelRoutines();

// The groups (one source file each).
// Breaker, busbar, generator, line.
void registerSwitchgearAndLineSymbols(SymbolTable& table);
void addSwitchgearAndLineLabels(LabelRoutines& routines);
// Load, motor, feeder, serial impedance, instrument transformer, text,
// protection relay.
void registerLoadAndSourceSymbols(SymbolTable& table);
void addLoadAndSourceLabels(LabelRoutines& routines);
// Two- and three-winding transformers.
void registerTransformerSymbols(SymbolTable& table);
void addTransformerLabels(LabelRoutines& routines);

}  // namespace kalviro
