/*
 * Registers the generator, busbar, line and breaker: their draw and rotate routines in the symbol
 * table, and their label routines under the same kind slots.
 */
#include "elements/breaker.h"
#include "elements/busbar.h"
#include "elements/element_kinds.h"
#include "elements/generator.h"
#include "elements/line.h"

namespace kalviro {

void registerSwitchgearAndLineSymbols(SymbolTable& table) {
  table.set(GEN, {PLGEN, ROTGEN});
  table.set(BUS, {PLBUS, ROTBUS});
  table.set(LIN, {PLLIN, ROTLIN});
  table.set(BRK, {PLBRK, ROTBRK});
}

void addSwitchgearAndLineLabels(LabelRoutines& routines) {
  routines.bySlot[GEN] = TXGEN;
  routines.bySlot[BUS] = TXBUS;
  routines.bySlot[LIN] = TXLIN;
  routines.bySlot[BRK] = TXBRK;
}

}  // namespace kalviro
