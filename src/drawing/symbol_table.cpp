/*
 * Holds each kind's routines in an array indexed by type code; codes that isElementType rejects
 * are neither stored nor found.
 */
#include "drawing/symbol_table.h"

namespace kalviro {

void SymbolTable::set(std::int32_t type, SymbolKind kind) {
  if (!isElementType(type)) return;
  kinds_[static_cast<std::size_t>(type)] = kind;
}

const SymbolKind* SymbolTable::find(std::int32_t type) const {
  if (!isElementType(type)) return nullptr;
  return &kinds_[static_cast<std::size_t>(type)];
}

}  // namespace kalviro
