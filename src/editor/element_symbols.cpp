#include "editor/symbol_table.h"

namespace kalviro {

// One line per element kind, added with the kind's symbol:
//   table.set(GEN, {PLGEN, ROTGEN});
void registerElementSymbols(SymbolTable& table) { (void)table; }

}  // namespace kalviro
