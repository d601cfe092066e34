#include "elements/element_kinds.h"
#include "elements/feeder.h"
#include "elements/instrument_transformer.h"
#include "elements/load.h"
#include "elements/motor.h"
#include "elements/probex.h"
#include "elements/serial_impedance.h"
#include "elements/text_element.h"

namespace kalviro {

// The text element and the protection relay are never turned.
void registerLoadAndSourceSymbols(SymbolTable& table) {
  table.set(LOD, {PLLOD, ROTLOD});
  table.set(NET, {PLNET, ROTNET});
  table.set(MOT, {PLMOT, ROTMOT});
  table.set(TXT, {PLTXT, nullptr});
  table.set(WDL, {PLWDL, ROTWDL});
  table.set(PRB, {PLPRB, nullptr});
  table.set(SER, {PLSER, ROTSER});
}

// The text element keeps the pages of the macro's label routine.
void addLoadAndSourceLabels(LabelRoutines& routines) {
  routines.bySlot[LOD] = TXLOD;
  routines.bySlot[NET] = TXNET;
  routines.bySlot[MOT] = TXMOT;
  routines.bySlot[WDL] = TXWDL;
  routines.bySlot[PRB] = TXPRB;
  routines.bySlot[SER] = TXSER;
}

}  // namespace kalviro
