#pragma once
// The dotted link lines between a protection relay (PROBEX element) and the
// breakers it names in NAME 1 and NAME 2, and the boxes that enclose a
// breaker or a relay with its partners (used for the update rectangle and
// for the background saved while an element moves).  Boxes are in
// drawing-area device pixels (the area is widget-local, so no toolbar
// height is added).
//
// A link runs from the middle of its breaker, across the breaker's axis by
// a stub of one grid step, to a bend beside the relay's box and on to the
// box's left or right edge.  The relay's box spans 1.5 G left to 2.5 G
// right of its point 2 and 3 G down from it.

#include <array>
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

// One link to draw: the breaker's point 2 in nominal pixels and its
// orientation (0 right, 1 up, 2 left, 3 down; other values as 0).
struct BreakerLink {
  bool present = false;
  double x = 0;
  double y = 0;
  std::int32_t orient = 0;
};

// Draws the links of slots 1 and 2 to the relay whose point 2 is (px, py)
// in nominal pixels, with the dotted pen of colour index `colour` (0 wipes
// with a solid white pen).  Both the breaker's and the relay's symbol draw
// their links through this, so both draw them alike.
void drawBreakerLinks(SymbolContext& ctx, double px, double py, const std::array<BreakerLink, 2>& links,
                      std::int32_t colour);

// UPDATE_RECT from the box of a breaker or relay with its partners: four
// grid steps wider to the left, the right and above, six below, kept inside
// the drawing area.
void setLinkUpdateRect(SymbolContext& ctx, const PixelBox& box);

// BRKLINE: the link lines of the breaker being drawn (CUR_ROW) and of its
// partner breaker; (x, y) is the breaker's point 2 in nominal pixels and
// xoff, yoff the offsets of its symbol call.  Black dotted (white when
// erasing) whatever the breaker's colour.
void BRKLINE(SymbolContext& ctx, std::int16_t x, std::int16_t y, std::int16_t xoff, std::int16_t yoff);

// PRB2BRK: the box of the breaker CUR_ROW, the relay naming it and the
// partner breaker (the first live breaker bearing the relay's other name).
PixelBox PRB2BRK(const EditorView& view);

// BRK2PRB: the box of the relay CUR_ROW and the breakers it names (per
// name the last live breaker bearing it).
PixelBox BRK2PRB(const EditorView& view);

}  // namespace kalviro
