#pragma once
// What the matrix computations share when they walk the element table.

#include <cstdint>
#include <utility>

#include "core/model/app_state.h"
#include "text/fixed_text.h"
#include "matrix_tool/matrix_session.h"

namespace kalviro {

// Whether the branch between a and b joins x and y, in either direction.
inline bool samePair(const Name8& a, const Name8& b, const Name8& x, const Name8& y) {
  return (a == x && b == y) || (a == y && b == x);
}

// Calls f(head, kind) for the head row of every live element active for
// calculation, with that row and kind made current; stops at the first call
// whose result is non-zero and says whether it stopped.
template <typename F>
bool visitActiveElements(MatrixSession& s, F&& f) {
  ElementTable& t = s.state.doc.table;
  const ElementTable& ct = std::as_const(t);
  const std::int32_t last = ct.rowsInUse < ct.capacity() ? ct.rowsInUse : ct.capacity();
  for (std::int32_t r = 1; r <= last; ++r) {
    if (ct.attr(r, 1) <= 0 || ct.attr(r, 8) != 0) continue;
    t.curRow = r;
    s.state.edit.curType = ct.typeOf(r);
    if (f(r, ct.typeOf(r))) return true;
  }
  return false;
}

}  // namespace kalviro
