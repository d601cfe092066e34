#include "elements/element_kinds.h"

#include "elements/meter_kind.h"

namespace kalviro {

void registerElementSymbols(SymbolTable& table) {
  registerSwitchgearAndLineSymbols(table);
  registerLoadAndSourceSymbols(table);
  registerTransformerSymbols(table);
  registerMeterSymbols(table);
}

LabelRoutines elementLabelRoutines() {
  LabelRoutines routines = LabelRoutines::pageCountsOnly();
  addSwitchgearAndLineLabels(routines);
  addLoadAndSourceLabels(routines);
  addTransformerLabels(routines);
  addMeterLabels(routines);
  return routines;
}

}  // namespace kalviro
