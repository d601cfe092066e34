#include "elements/element_kinds.h"

namespace kalviro {

void registerElementSymbols(SymbolTable& table) {
  registerSwitchgearAndLineSymbols(table);
  registerLoadAndSourceSymbols(table);
  registerTransformerSymbols(table);
}

LabelRoutines elementLabelRoutines() {
  LabelRoutines routines = LabelRoutines::pageCountsOnly();
  addSwitchgearAndLineLabels(routines);
  addLoadAndSourceLabels(routines);
  addTransformerLabels(routines);
  return routines;
}

}  // namespace kalviro
