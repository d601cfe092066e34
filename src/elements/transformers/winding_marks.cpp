#include "elements/transformers/winding_marks.h"

#include <array>

#include "text/fixed_text.h"
#include "elements/symbol_helpers.h"

namespace kalviro {

namespace {

// The constants are single-precision values, as the marks were first
// drawn; the sums are formed in double precision.  That decides which way
// the many halves round (0.3 G at G = 15 is 4.5000002).

// A point a grid steps along the earthing and b across it: the earthing
// runs along s, the cross direction n is horizontal for Down and Up and
// vertical for Left and Right.
class Frame {
 public:
  Frame(const SymbolContext& ctx, std::int32_t x, std::int32_t y, MarkDirection d)
      : x_(x), y_(y), g_(ctx.gridPitch()) {
    switch (d) {
      case MarkDirection::Down: s_ = {0, 1}, n_ = {1, 0}; break;
      case MarkDirection::Up: s_ = {0, -1}, n_ = {1, 0}; break;
      case MarkDirection::Left: s_ = {-1, 0}, n_ = {0, 1}; break;
      case MarkDirection::Right: s_ = {1, 0}, n_ = {0, 1}; break;
    }
  }
  NominalPoint operator()(float a, float b) const {
    const double along = static_cast<double>(a) * g_;
    const double across = static_cast<double>(b) * g_;
    return {x_ + along * s_.x + across * n_.x, y_ + along * s_.y + across * n_.y};
  }

 private:
  struct Unit {
    int x = 0;
    int y = 0;
  };
  double x_, y_, g_;
  Unit s_, n_;
};

// The three bars of an earth symbol at `along` (in decreasing width),
// each from its + end to its - end, or the other way for Up and Left.
void earthBars(const SymbolContext& ctx, const Frame& p, MarkDirection d, const std::array<float, 3>& along) {
  static constexpr std::array<float, 3> kHalfWidth = {0.5f, 0.3f, 0.1f};
  const float sign = d == MarkDirection::Up || d == MarkDirection::Left ? -1.0f : 1.0f;
  for (std::size_t i = 0; i < along.size(); ++i)
    drawLine(ctx, p(along[i], sign * kHalfWidth[i]), p(along[i], -sign * kHalfWidth[i]));
}

// The three spokes or corners of the star and delta figures.
constexpr float kTip = 0.5f;
constexpr float kSide = 0.433f;  // sqrt(3)/4: spokes of half a grid step, 120 degrees apart
constexpr float kFoot = 0.25f;

void spokes(const SymbolContext& ctx, std::int32_t x, std::int32_t y, float up) {
  const double g = ctx.gridPitch();
  const NominalPoint centre{static_cast<double>(x), static_cast<double>(y)};
  drawLine(ctx, centre, {x + 0.0, y - up * kTip * g});
  drawLine(ctx, centre, {x + kSide * g, y + up * kFoot * g});
  drawLine(ctx, centre, {x - kSide * g, y + up * kFoot * g});
}

}  // namespace

void STAR(const SymbolContext& ctx, std::int32_t x, std::int32_t y) { spokes(ctx, x, y, 1.0f); }

void STAR2(const SymbolContext& ctx, std::int32_t x, std::int32_t y) { spokes(ctx, x, y, -1.0f); }

void DELTA(const SymbolContext& ctx, std::int32_t x, std::int32_t y) {
  const double g = ctx.gridPitch();
  drawOutline(ctx, {{x + 0.0, y - kTip * g}, {x + kSide * g, y + kFoot * g}, {x - kSide * g, y + kFoot * g}});
}

void ERDE(const SymbolContext& ctx, std::int32_t x, std::int32_t y, MarkDirection d) {
  const Frame p(ctx, x, y, d);
  drawLine(ctx, p(0, 0), p(1.5f, 0));
  earthBars(ctx, p, d, {1.5f, 1.7f, 1.9f});
}

void IMPED(const SymbolContext& ctx, std::int32_t x, std::int32_t y, MarkDirection d, std::int32_t kind,
           std::int32_t colour, bool earthed) {
  const Frame p(ctx, x, y, d);
  drawLine(ctx, p(0, 0), p(1.4f, 0));
  // The box reaches three grid steps out, 0.3 steps to either side.
  drawOutline(ctx, {p(1.4f, 0.3f), p(3, 0.3f), p(3, -0.3f), p(1.4f, -0.3f)});
  if (kind == kReactorBoth) drawFilledBox(ctx, p(2.2f, 0.3f), p(3, -0.3f), colour);
  if (kind == kReactorReactance) drawFilledBox(ctx, p(1.4f, 0.3f), p(3, -0.3f), colour);
  if (earthed) {
    drawLine(ctx, p(3, 0), p(3.5f, 0));
    earthBars(ctx, p, d, {3.5f, 3.7f, 3.9f});
  }
}

void drawStarPointEarthing(const SymbolContext& ctx, std::int32_t x, std::int32_t y, const StarPointEarthing& e,
                           MarkDirection earthDirection, MarkDirection reactorDirection, std::int32_t colour) {
  if (trimmedLength(e.starName) == 0) {
    ERDE(ctx, x, y, earthDirection);
    return;
  }
  if (!(e.r > 0 || e.x > 0)) return;  // the star point goes to its node
  const std::int32_t kind = e.r > 0 && e.x > 0 ? kReactorBoth : e.r == 0 && e.x > 0 ? kReactorReactance
                                                                                     : kReactorResistance;
  IMPED(ctx, x, y, reactorDirection, kind, colour, e.earthed);
}

}  // namespace kalviro
