/*
 * Registers both transformer kinds: their draw and rotate routines in the symbol table, their
 * label writers by slot.
 */
#include "elements/element_kinds.h"
#include "elements/transformers/transformer_labels.h"
#include "elements/transformers/transformer_symbols.h"

namespace kalviro {

void registerTransformerSymbols(SymbolTable& table) {
  table.set(TRF, {PLTRF, ROTTRF});
  table.set(TR3, {PLTR3, ROTTR3});
}

void addTransformerLabels(LabelRoutines& routines) {
  routines.bySlot[TRF] = TXTRF;
  routines.bySlot[TR3] = TXTR3;
}

}  // namespace kalviro
