#include "elements/element_kinds.h"

namespace kalviro {

void registerTransformerSymbols(SymbolTable& table) { (void)table; }
void addTransformerLabels(LabelRoutines& routines) { (void)routines; }

}  // namespace kalviro
