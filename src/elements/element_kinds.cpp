/*
 * Builds the editor's symbol table and the label routines by running each group's registration in
 * turn, with the meter and macro kinds added after the three groups.
 */
#include "elements/element_kinds.h"

#include "elements/macro_kind.h"
#include "elements/meter_kind.h"

namespace kalviro {

void registerElementSymbols(SymbolTable& table) {
  registerSwitchgearAndLineSymbols(table);
  registerLoadAndSourceSymbols(table);
  registerTransformerSymbols(table);
  registerMeterSymbols(table);
  registerMacroSymbols(table);
}

LabelRoutines elementLabelRoutines() {
  LabelRoutines routines = LabelRoutines::pageCountsOnly();
  addSwitchgearAndLineLabels(routines);
  addLoadAndSourceLabels(routines);
  addTransformerLabels(routines);
  addMeterLabels(routines);
  addMacroLabels(routines);
  return routines;
}

}  // namespace kalviro
