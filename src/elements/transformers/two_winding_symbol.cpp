#include <array>
#include <cmath>

#include "text/fixed_text.h"
#include "elements/symbol_helpers.h"
#include "elements/transformers/tap_changer.h"
#include "elements/transformers/transformer_fields.h"
#include "elements/transformers/transformer_geometry.h"
#include "elements/transformers/transformer_symbols.h"
#include "elements/transformers/winding_marks.h"

namespace kalviro {

namespace {

// What changes with the orientation besides the axis.
struct TrfStyle {
  MarkDirection earth;  // the earth symbol and the reactor leave the star point this way
  // The name anchor: grid steps from point 2, plus nominal pixels across
  // (whatever the zoom).
  float nameSteps[2];
  int namePixels;
  HAlign nameAlign;
  // Tap arrow: axis, and side at winding 1 (winding 2 takes the other).
  std::int32_t tapAxis;
  std::int32_t tapSide1;
};

constexpr std::array<TrfStyle, 4> kStyles = {{
    {MarkDirection::Down, {-2.5f, -2.0f}, 0, HAlign::Centre, kArrowAcrossHorizontalAxis, -1},
    {MarkDirection::Left, {1.0f, 2.0f}, 2, HAlign::Left, kArrowAcrossVerticalAxis, 1},
    {MarkDirection::Down, {2.5f, -2.0f}, 0, HAlign::Centre, kArrowAcrossHorizontalAxis, 1},
    {MarkDirection::Left, {1.0f, -3.0f}, 2, HAlign::Left, kArrowAcrossVerticalAxis, -1},
}};

// The autotransformer's arc as nominal offsets in grid steps from point 2:
// the box's two corners, start and end.  It spans the axis from the end of
// lead 1 to point 1, one step to either side, and runs from the end of
// lead 1 round the far side to circle 2.
struct ArcSteps {
  float corner1[2], corner2[2], start[2], end[2];
};
constexpr std::array<ArcSteps, 4> kArcs = {{
    {{-5, -1}, {-0.8f, 1}, {-0.8f, 0}, {-3.2f, -1}},
    {{-1, 0.8f}, {1, 5}, {1, 3.2f}, {0, 0.8f}},
    {{5, -1}, {0.8f, 1}, {3.2f, -1}, {0.8f, 0}},
    {{-1, -5}, {1, -0.8f}, {0, -0.8f}, {1, -3.2f}},
}};

// One winding as its marks see it.
struct Winding {
  int number;                  // 1 or 2
  std::int32_t markX, markY;   // mark point, whole nominal pixels
  std::int32_t colour;
  std::string_view voltage;    // TRF_UN1 or TRF_UN2
  StarPointEarthing earthing;  // its own star point; the reactor when it has it
};

class TwoWindingSymbol {
 public:
  TwoWindingSymbol(SymbolContext& ctx, const SymbolCall& call)
      : ctx_(ctx),
        cells_(ctx.table(), ctx.row()),
        o_(trfOrientation(call.orient)),
        u_(trfAxis(o_)),
        g_(ctx.gridPitch()),
        x_(call.x2),
        y_(call.y2) {}

  void draw() {
    const float u1 = cells_.number(TRF_UN1);
    const float u2 = cells_.number(TRF_UN2);
    const std::string_view group = cells_(TRF_VECTOR_GROUP);
    const bool autotransformer = group == "Y0";

    const std::int32_t c1 = ctx_.colourForVoltage(cells_(TRF_UN1));
    ctx_.terminalDot(x_, y_, c1);
    drawLine(ctx_, along(0), along(0.8f));
    ctx_.useHollow();
    if (autotransformer)
      drawArc();
    else
      circle(along(1.8f));
    ctx_.useFill(PenSet::kErase);

    const std::int32_t c2 = ctx_.colourForVoltage(cells_(TRF_UN2));
    ctx_.useThinPen(c2);
    ctx_.useHollow();
    circle(along(3.2f));
    ctx_.useFill(PenSet::kErase);
    drawLine(ctx_, along(4.2f), along(5));
    const NominalPoint p1 = along(5);
    ctx_.terminalDot(p1.x, p1.y, c2);

    // The higher-voltage winding carries the vector group's upper-case
    // letter, the other the lower-case one; equal voltages make winding 1
    // the higher.
    Winding w1{1, 0, 0, c1, cells_(TRF_UN1), {cells_(TRF_STAR1)}};
    Winding w2{2, 0, 0, c2, cells_(TRF_UN2), {cells_(TRF_STAR2)}};
    markPoint(1.5f, w1);
    markPoint(3.5f, w2);
    const bool higherIs1 = u1 >= u2;
    Winding& high = higherIs1 ? w1 : w2;
    Winding& low = higherIs1 ? w2 : w1;
    readReactor(high, low);

    ctx_.useThinPen(high.colour);
    if (autotransformer) {
      // One common star point, in circle 2, earthed as the lower-voltage
      // side is.
      if (high.number == 2) star(high, low.earthing);
    } else if (group[0] == 'Y') {
      star(high, high.earthing);
    } else if (group[0] == 'D') {
      DELTA(ctx_, high.markX, high.markY);
    }
    ctx_.useThinPen(low.colour);
    if (group[1] == 'y' || (autotransformer && low.number == 2))
      star(low, low.earthing);
    else if (group[1] == 'd')
      DELTA(ctx_, low.markX, low.markY);

    tapChanger(high, low);

    const TrfStyle& style = kStyles[static_cast<std::size_t>(o_)];
    ctx_.writeName(x_ + style.nameSteps[0] * g_ + style.namePixels, y_ + style.nameSteps[1] * g_, style.nameAlign,
                   cells_(TRF_NAME));

    storeTransformerPoints(ctx_.state().doc.table, ctx_.row());
    ctx_.setUpdateRectAround(x_, y_, x_, y_, 6);
  }

 private:
  NominalPoint along(float k) const { return {x_ + k * g_ * u_.x, y_ + k * g_ * u_.y}; }

  void circle(NominalPoint c) const { ctx_.device().ellipse(ctx_.circleBox(c.x, c.y, g_)); }

  void drawArc() const {
    const ArcSteps& a = kArcs[static_cast<std::size_t>(o_)];
    const auto at = [&](const float (&steps)[2]) { return ctx_.at(x_ + steps[0] * g_, y_ + steps[1] * g_); };
    const Point c1 = at(a.corner1);
    const Point c2 = at(a.corner2);
    ctx_.device().arc({c1.x, c1.y, c2.x, c2.y}, at(a.start), at(a.end));
  }

  // Mark points lie in whole nominal pixels, cut towards zero.
  void markPoint(float k, Winding& w) const {
    const NominalPoint p = along(k);
    w.markX = static_cast<std::int32_t>(std::trunc(p.x));
    w.markY = static_cast<std::int32_t>(std::trunc(p.y));
  }

  // The neutral earthing reactor belongs to the side its connection names.
  void readReactor(Winding& high, Winding& low) const {
    const std::string_view side = cells_(TRF_REACTOR_SIDE);
    Winding* owner = side == "OS" || side == "HV" ? &high : side == "US" || side == "LV" ? &low : nullptr;
    const bool earthed = trimmedLength(cells_(TRF_REACTOR_EARTH)) == 0;
    high.earthing.earthed = low.earthing.earthed = earthed;
    if (owner == nullptr) return;
    owner->earthing.r = cells_.number(TRF_REACTOR_R);
    owner->earthing.x = cells_.number(TRF_REACTOR_X);
  }

  void star(const Winding& w, const StarPointEarthing& earthing) const {
    STAR(ctx_, w.markX, w.markY);
    const MarkDirection d = kStyles[static_cast<std::size_t>(o_)].earth;
    drawStarPointEarthing(ctx_, w.markX, w.markY, earthing, d, d, w.colour);
  }

  // The arrow goes to the winding the tap side names; a switched-off
  // regulation draws it grey.
  void tapChanger(const Winding& high, const Winding& low) const {
    const std::string_view control = cells_(TAP_CONTROL(kTrfTapRow));
    if (control != "0       " && control != "1       ") return;
    const std::string_view side = cells_(TAP_SIDE(kTrfTapRow));
    const Winding* w = side == "OS" ? &high : side == "US" ? &low : nullptr;
    if (w == nullptr) return;
    const std::int32_t c =
        ctx_.colourRequest() == 1 && control[0] == '0' ? PenSet::kInactive : ctx_.colourForVoltage(w->voltage);
    ctx_.useThinPen(c);
    const TrfStyle& style = kStyles[static_cast<std::size_t>(o_)];
    REGELUNG(ctx_, w->markX, w->markY, style.tapAxis, w->number == 1 ? style.tapSide1 : -style.tapSide1);
  }

  SymbolContext& ctx_;
  const TransformerCells cells_;
  const std::int32_t o_;
  const GridDirection u_;
  const double g_;
  const double x_, y_;
};

}  // namespace

void PLTRF(SymbolContext& ctx, const SymbolCall& call) {
  if (currentHeadRow(ctx.table()) == 0) return;
  TwoWindingSymbol(ctx, call).draw();
}

void ROTTRF(EditorView& view) {
  AppState& s = view.state();
  ElementTable& t = s.doc.table;
  const std::int32_t h = currentHeadRow(t);
  if (h == 0) return;
  const std::int32_t o = trfOrientation(t.attr(h, 3));
  const std::int32_t next = nextOrientation(o, 3);
  if (s.edit.editMode == EDIT_INSERTING && s.edit.twoPointEndFlag == 1) {
    // While it is being placed the transformer turns about point 1, which
    // follows the pointer.  A placed one turns about point 2, so that its
    // winding-1 terminal stays on its node.
    const ModelPoint p1 = trfPoint1(o, {t.attr(h, 6), t.attr(h, 7)});
    const GridDirection u = trfAxis(next);
    t.attr(h, 6) = p1.x - 5 * kGridStepUnits * u.x;
    t.attr(h, 7) = p1.y - 5 * kGridStepUnits * u.y;
  }
  t.attr(h, 3) = next;
  storeTransformerPoints(t, h);
}

}  // namespace kalviro
