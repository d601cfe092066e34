#pragma once
// The symbol dispatch as a table: per element kind its symbol routine and
// its rotation routine.  The dispatcher (NETPLOT) and the rotation of the
// editor look kinds up here and know none of them; each kind's own code
// fills its entry (registerElementSymbols in elements/element_kinds.h),
// and a kind without an entry draws nothing and does not turn.

#include <array>
#include <cstdint>

#include "core/model/element_types.h"

namespace kalviro {

class SymbolContext;
class EditorView;

// The arguments of every symbol routine: the element's two points in
// nominal pixels (scroll offset subtracted), its kind, its orientation or
// routing shape, and the offsets that were subtracted (G times the scroll
// origin, or 0).  The element itself is the one of CUR_ROW.
struct SymbolCall {
  std::int16_t x1 = 0;
  std::int16_t y1 = 0;
  std::int16_t x2 = 0;
  std::int16_t y2 = 0;
  std::int16_t type = 0;
  std::int16_t orient = 0;
  std::int16_t xoff = 0;
  std::int16_t yoff = 0;
  friend constexpr bool operator==(const SymbolCall&, const SymbolCall&) = default;
};

// Draws the element of CUR_ROW on the current output (PLGEN, PLBUS, ...).
using SymbolRoutine = void (*)(SymbolContext& ctx, const SymbolCall& call);
// Turns the element of CUR_ROW in place (ROTGEN, ROTLIN, ...).  It gets the
// editor because some kinds erase themselves before they turn.
using RotateRoutine = void (*)(EditorView& view);

struct SymbolKind {
  SymbolRoutine draw = nullptr;
  RotateRoutine rotate = nullptr;
};

class SymbolTable {
 public:
  // Enters a kind's routines; codes that are no element kind (7, or
  // outside 1..16) are ignored.
  void set(std::int32_t type, SymbolKind kind);
  // The kind's routines; nullptr for a kind without an entry or an invalid
  // code.
  const SymbolKind* find(std::int32_t type) const;

 private:
  std::array<SymbolKind, kTypeSlots + 1> kinds_{};
};

// registerElementSymbols (elements/element_kinds.h) fills the table with
// the routines of every element kind.

}  // namespace kalviro
