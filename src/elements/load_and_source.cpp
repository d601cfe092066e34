#include "elements/element_kinds.h"

namespace kalviro {

void registerLoadAndSourceSymbols(SymbolTable& table) { (void)table; }
void addLoadAndSourceLabels(LabelRoutines& routines) { (void)routines; }

}  // namespace kalviro
