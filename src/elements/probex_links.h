#pragma once
// The dotted link lines between a protection relay (PROBEX element) and the
// breakers it names in NAME 1 and NAME 2, from the breaker's side, and the
// boxes that enclose a breaker or a relay with its partners (used for the
// update rectangle and for the background saved while an element moves).
// Boxes are in drawing-area device pixels (the area is widget-local, so no
// toolbar height is added).

#include <cstdint>

namespace kalviro {

class SymbolContext;
class EditorView;

struct PixelBox {
  std::int32_t xmin = 0;
  std::int32_t ymin = 0;
  std::int32_t xmax = 0;
  std::int32_t ymax = 0;
  friend constexpr bool operator==(const PixelBox&, const PixelBox&) = default;
};

// BRKLINE: the link lines of the breaker being drawn (CUR_ROW) and of its
// partner breaker; (x, y) is the breaker's point 2 in nominal pixels and
// xoff, yoff the offsets of its symbol call.
void BRKLINE(SymbolContext& ctx, std::int16_t x, std::int16_t y, std::int16_t xoff, std::int16_t yoff);

// PRB2BRK: the box of the breaker CUR_ROW, the relay naming it and the
// partner breaker.
PixelBox PRB2BRK(const EditorView& view);

// BRK2PRB: the box of the relay CUR_ROW and the breakers it names.
PixelBox BRK2PRB(const EditorView& view);

}  // namespace kalviro
