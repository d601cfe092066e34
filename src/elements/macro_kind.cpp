/*
 * Hooks the macro's drawing, turning and label routines into the shared dispatch tables.
 */
#include "elements/macro_kind.h"

#include "elements/macro.h"

namespace kalviro {

void registerMacroSymbols(SymbolTable& table) { table.set(MAC, {PLMAC, ROTMAC}); }

void addMacroLabels(LabelRoutines& routines) {
  routines.bySlot[MAC] = TXMAC;
  routines.bySlot[TXT] = TXMAC;
}

}  // namespace kalviro
