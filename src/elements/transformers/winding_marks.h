#pragma once
// The marks drawn inside a transformer winding's circle, centred on the
// winding's mark point (nominal pixels), with the pen the caller selected:
// star, inverted star and delta for the winding's connection, the earth
// symbol of a directly earthed star point and the neutral earthing reactor
// (a box, empty for a resistance, filled for a reactance, half filled for
// both, with an earth symbol when it goes to earth).

#include <cstdint>
#include <string_view>

#include "drawing/symbol_context.h"

namespace kalviro {

// The way an earthing leaves the star point.
enum class MarkDirection : std::uint8_t { Down, Up, Left, Right };

// What the reactor consists of.
enum ReactorKind : std::int32_t {
  kReactorResistance = 0,
  kReactorBoth = 1,
  kReactorReactance = 2,
};

void STAR(const SymbolContext& ctx, std::int32_t x, std::int32_t y);
// The star turned upside down.
void STAR2(const SymbolContext& ctx, std::int32_t x, std::int32_t y);
void DELTA(const SymbolContext& ctx, std::int32_t x, std::int32_t y);
void ERDE(const SymbolContext& ctx, std::int32_t x, std::int32_t y, MarkDirection direction);
// Fills the box with the brush of `colour` (kinds 1 and 2) and leaves that
// brush selected.
void IMPED(const SymbolContext& ctx, std::int32_t x, std::int32_t y, MarkDirection direction, std::int32_t kind,
           std::int32_t colour, bool earthed);

// The earthing of a star point: an earth symbol when the star point is not
// named (`starName` blank); otherwise the reactor when R or X is positive
// (kind from R and X, earthed when `earthed`), nothing when neither is.
struct StarPointEarthing {
  std::string_view starName;
  float r = 0;
  float x = 0;
  bool earthed = true;
};
void drawStarPointEarthing(const SymbolContext& ctx, std::int32_t x, std::int32_t y, const StarPointEarthing& e,
                           MarkDirection earthDirection, MarkDirection reactorDirection, std::int32_t colour);

}  // namespace kalviro
