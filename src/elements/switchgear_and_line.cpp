#include "elements/element_kinds.h"

namespace kalviro {

void registerSwitchgearAndLineSymbols(SymbolTable& table) { (void)table; }
void addSwitchgearAndLineLabels(LabelRoutines& routines) { (void)routines; }

}  // namespace kalviro
