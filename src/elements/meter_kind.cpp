/*
 * Registers the meter's draw, rotate and label routines under the MET slot.
 */
#include "elements/meter_kind.h"

#include "elements/meter.h"

namespace kalviro {

void registerMeterSymbols(SymbolTable& table) { table.set(MET, {PLMET, ROTMET}); }

void addMeterLabels(LabelRoutines& routines) { routines.bySlot[MET] = TXMET; }

}  // namespace kalviro
