#include <array>

#include "text/fixed_text.h"
#include "drawing/view_mapping.h"
#include "elements/symbol_helpers.h"
#include "elements/transformers/tap_changer.h"
#include "elements/transformers/transformer_fields.h"
#include "elements/transformers/transformer_geometry.h"
#include "elements/transformers/transformer_symbols.h"
#include "elements/transformers/winding_marks.h"

namespace kalviro {

namespace {

using enum MarkDirection;

// Per orientation: the circle centres in grid steps from point 2 (a
// fractional step is rounded to whole nominal pixels), the name anchor in
// grid steps with its alignment, the ways the earth symbols and reactors
// of windings 1 to 3 leave their star points, and the tap arrow per
// winding (axis, side).
struct Tr3Layout {
  float c[3][2];
  float name[2];
  HAlign nameAlign;
  MarkDirection earth[3];
  MarkDirection reactor[3];
  std::int32_t tap[3][2];
};

// The tap arrow crosses a vertical (V) or a horizontal (H) axis.
constexpr std::int32_t V = kArrowAcrossVerticalAxis;
constexpr std::int32_t H = kArrowAcrossHorizontalAxis;

constexpr std::array<Tr3Layout, 8> kLayouts = {{
    {{{-2.13f, 0}, {-3.87f, 1}, {-3.87f, -1}}, {-3, -3.2f}, HAlign::Centre,
     {Down, Down, Left}, {Down, Down, Up}, {{H, 1}, {H, -1}, {V, -1}}},
    {{{0, 2.13f}, {-1, 3.87f}, {1, 3.87f}}, {1.5f, 1.8f}, HAlign::Left,
     {Left, Down, Down}, {Left, Left, Right}, {{V, -1}, {V, 1}, {H, 1}}},
    {{{2.13f, 0}, {3.87f, -1}, {3.87f, 1}}, {3, -3.2f}, HAlign::Centre,
     {Down, Right, Down}, {Down, Up, Down}, {{H, -1}, {H, 1}, {V, 1}}},
    {{{0, -2.13f}, {1, -3.87f}, {-1, -3.87f}}, {1.5f, -2.8f}, HAlign::Left,
     {Left, Right, Left}, {Left, Right, Left}, {{V, 1}, {V, -1}, {H, -1}}},
    {{{2.13f, 0}, {3.87f, 0}, {3, -1.74f}}, {4.5f, -2.2f}, HAlign::Left,
     {Down, Down, Left}, {Down, Down, Left}, {{H, -1}, {H, 1}, {V, -1}}},
    {{{0, -2.13f}, {0, -3.87f}, {-1.74f, -3}}, {-1.4f, -5.2f}, HAlign::Right,
     {Right, Right, Down}, {Right, Right, Down}, {{V, 1}, {V, -1}, {H, -1}}},
    {{{-2.13f, 0}, {-3.87f, 0}, {-3, 1.74f}}, {-1.4f, 1}, HAlign::Left,
     {Up, Up, Left}, {Up, Up, Left}, {{H, 1}, {H, -1}, {V, 1}}},
    {{{0, 2.13f}, {0, 3.87f}, {1.74f, 3}}, {1.2f, 0.8f}, HAlign::Left,
     {Left, Left, Down}, {Left, Left, Down}, {{V, -1}, {V, 1}, {H, 1}}},
}};

// The autotransformer draws circles 1 and 2 closer together, at 2.53 and
// 3.47 grid steps along the axis.
constexpr float kAutoCentre1 = 2.53f;
constexpr float kAutoCentre2 = 3.47f;

// The leads of windings 2 and 3 in the straight forms: from the circle at
// 45 degrees, a short bend, then out to the terminal; grid steps from the
// circle's centre (S, K, T), winding 2 then winding 3.
struct Lead {
  float s[2], k[2], t[2];
};
constexpr std::array<std::array<Lead, 2>, 4> kStraightLeads = {{
    {{{{-0.85f, 0.85f}, {-1.2f, 1}, {-2.13f, 1}}, {{-0.85f, -0.85f}, {-1.2f, -1}, {-2.13f, -1}}}},
    {{{{-0.85f, 0.85f}, {-1, 1.2f}, {-1, 2.13f}}, {{0.85f, 0.85f}, {1, 1.2f}, {1, 2.13f}}}},
    {{{{0.85f, -0.85f}, {1.2f, -1}, {2.13f, -1}}, {{0.85f, 0.85f}, {1.2f, 1}, {2.13f, 1}}}},
    {{{{0.85f, -0.85f}, {1, -1.2f}, {1, -2.13f}}, {{-0.85f, -0.85f}, {-1, -1.2f}, {-1, -2.13f}}}},
}};

class ThreeWindingSymbol {
 public:
  ThreeWindingSymbol(SymbolContext& ctx, const SymbolCall& call)
      : ctx_(ctx),
        cells_(ctx.table(), ctx.row()),
        o_(tr3Orientation(call.orient)),
        layout_(kLayouts[static_cast<std::size_t>(o_)]),
        dirs_(tr3Directions(o_)),
        g_(ctx.gridPitch()),
        // The circle radius: 1.2 grid steps, cut to whole nominal pixels.
        r_(static_cast<std::int32_t>(1.2f * g_)),
        x_(call.x2),
        y_(call.y2) {
    // The autotransformer form exists in the bent orientations only; in
    // the others the mark changes nothing.
    autotransformer_ = o_ >= 4 && cells_(TR3_AUTOTRANSFORMER_MARK) == std::string_view("SPAR  ");
    for (int k = 0; k < 3; ++k) {
      centre_[k] = {x_ + stepsToPixels(layout_.c[k][0]), y_ + stepsToPixels(layout_.c[k][1])};
      voltage_[k] = cells_(TR3_UN(k + 1));
    }
    if (autotransformer_) {
      centre_[0] = {x_ + stepsToPixels(kAutoCentre1 * dirs_.d1.x), y_ + stepsToPixels(kAutoCentre1 * dirs_.d1.y)};
      centre_[1] = {x_ + stepsToPixels(kAutoCentre2 * dirs_.d2.x), y_ + stepsToPixels(kAutoCentre2 * dirs_.d2.y)};
    }
  }

  void draw() {
    const float u1 = cells_.number(TR3_UN(1));
    const float u2 = cells_.number(TR3_UN(2));
    // With the autotransformer the higher-voltage one of windings 1 and 2
    // is the arc (winding 1) or is not drawn (winding 2), and has no marks.
    const bool arcForWinding1 = autotransformer_ && u2 <= u1;
    const bool noWinding2Circle = autotransformer_ && u2 > u1;

    const std::int32_t c1 = colour(1);
    ctx_.terminalDot(x_, y_, c1);
    drawLine(ctx_, {x_, y_}, offset(centre_[0], dirs_.d1, -1.2f));
    ctx_.useHollow();
    if (arcForWinding1)
      drawArc();
    else
      circle(0);
    ctx_.useFill(PenSet::kErase);

    for (int k = 2; k <= 3; ++k) {
      const std::int32_t c = colour(k);
      ctx_.useThinPen(c);
      ctx_.useHollow();
      if (k == 3 || !noWinding2Circle) circle(k - 1);
      ctx_.useFill(PenSet::kErase);
      const NominalPoint end = lead(k);
      ctx_.terminalDot(end.x, end.y, c);
    }

    for (int k = 1; k <= 3; ++k) {
      if ((k == 1 && arcForWinding1) || (k == 2 && noWinding2Circle)) continue;
      marks(k);
    }

    ctx_.writeName(x_ + layout_.name[0] * g_, y_ + layout_.name[1] * g_, layout_.nameAlign, cells_(TR3_NAME));
    storeTransformerPoints(ctx_.state().doc.table, ctx_.row());
    ctx_.setUpdateRectAround(x_, y_, x_, y_, 8);
  }

 private:
  // k grid steps as whole nominal pixels, halves away from zero.
  std::int32_t stepsToPixels(float k) const { return roundHalfAway(static_cast<double>(k) * g_); }

  static NominalPoint offset(NominalPoint p, GridDirection d, double stepsTimesG) {
    return {p.x + stepsTimesG * d.x, p.y + stepsTimesG * d.y};
  }
  NominalPoint offset(NominalPoint p, GridDirection d, float steps) const { return offset(p, d, steps * g_); }

  std::int32_t colour(int k) const { return ctx_.colourForVoltage(voltage_[k - 1]); }

  void circle(int i) const { ctx_.device().ellipse(ctx_.circleBox(centre_[i].x, centre_[i].y, r_)); }

  // The lead of winding 2 or 3; returns its terminal end.
  NominalPoint lead(int k) const {
    const NominalPoint c = centre_[k - 1];
    if (o_ < 4) {
      const Lead& l = kStraightLeads[static_cast<std::size_t>(o_)][static_cast<std::size_t>(k - 2)];
      const auto from = [&](const float (&steps)[2]) { return NominalPoint{c.x + steps[0] * g_, c.y + steps[1] * g_}; };
      const NominalPoint s = from(l.s), kink = from(l.k), t = from(l.t);
      ctx_.device().moveTo(ctx_.at(s.x, s.y));
      ctx_.device().lineTo(ctx_.at(kink.x, kink.y));
      ctx_.device().lineTo(ctx_.at(t.x, t.y));
      return t;
    }
    const GridDirection d = k == 2 ? dirs_.d2 : dirs_.d3;
    // Winding 2 ends six grid steps out on the axis, winding 3 2.26 steps
    // beyond its circle's centre.
    const NominalPoint t = k == 2 ? offset({x_, y_}, d, 6.0f) : offset(c, d, 2.26f);
    drawLine(ctx_, offset(c, d, 1.2f), t);
    return t;
  }

  // The part of the ellipse round both circles 1 and 2 on winding 3's
  // side, from over circle 2 to where winding 1's lead meets it.
  void drawArc() const {
    const NominalPoint c1 = centre_[0];
    const NominalPoint c2 = centre_[1];
    const double r = r_;
    // Box corners, start and end per bent orientation.
    NominalPoint a, b, start, end;
    switch (o_) {
      case 4: a = {c1.x - r, c1.y - r}, b = {c2.x + r, c2.y + r}, start = {c2.x, c2.y - r}, end = {c1.x - r, c1.y}; break;
      case 5: a = {c2.x - r, c2.y - r}, b = {c1.x + r, c1.y + r}, start = {c2.x - r, c2.y}, end = {c1.x, c1.y + r}; break;
      case 6: a = {c2.x - r, c2.y - r}, b = {c1.x + r, c1.y + r}, start = {c2.x, c2.y + r}, end = {c1.x + r, c1.y}; break;
      default: a = {c1.x - r, c1.y - r}, b = {c2.x + r, c2.y + r}, start = {c2.x + r, c2.y}, end = {c1.x, c1.y - r}; break;
    }
    const Point p = ctx_.at(a.x, a.y);
    const Point q = ctx_.at(b.x, b.y);
    ctx_.device().arc({p.x, p.y, q.x, q.y}, ctx_.at(start.x, start.y), ctx_.at(end.x, end.y));
  }

  // Connection mark, star-point earthing and tap arrow of winding k, at
  // its circle's centre.
  void marks(int k) const {
    const auto cx = static_cast<std::int32_t>(centre_[k - 1].x);
    const auto cy = static_cast<std::int32_t>(centre_[k - 1].y);
    const std::int32_t c = colour(k);
    const std::size_t i = static_cast<std::size_t>(k - 1);
    ctx_.useThinPen(c);
    const std::string_view connection = cells_(TR3_CONNECTION(k));
    if (connection == "Y     " || connection == "y     ") {
      if (k <= 2 && o_ == 6)
        STAR2(ctx_, cx, cy);
      else
        STAR(ctx_, cx, cy);
      const StarPointEarthing earthing{cells_(TR3_STAR(k)), cells_.number(TR3_REACTOR_R(k)),
                                       cells_.number(TR3_REACTOR_X(k)),
                                       trimmedLength(cells_(TR3_REACTOR_EARTH(k))) == 0};
      drawStarPointEarthing(ctx_, cx, cy, earthing, layout_.earth[i], layout_.reactor[i], c);
    } else if (connection == "D     " || connection == "d     ") {
      DELTA(ctx_, cx, cy);
    }

    const std::string_view control = cells_(TAP_CONTROL(kTr3TapRow));
    if (control != "0       " && control != "1       ") return;
    const char side[2] = {static_cast<char>('0' + k), ' '};
    if (cells_(TAP_SIDE(kTr3TapRow)) != std::string_view(side, 2)) return;
    ctx_.useThinPen(ctx_.colourRequest() == 1 && control[0] == '0' ? PenSet::kInactive : c);
    REGELUNG(ctx_, cx, cy, layout_.tap[i][0], layout_.tap[i][1]);
  }

  SymbolContext& ctx_;
  const TransformerCells cells_;
  const std::int32_t o_;
  const Tr3Layout& layout_;
  const Tr3Directions dirs_;
  const double g_;
  const std::int32_t r_;
  const double x_, y_;
  bool autotransformer_ = false;
  std::array<NominalPoint, 3> centre_{};
  std::array<std::string_view, 3> voltage_{};
};

}  // namespace

void PLTR3(SymbolContext& ctx, const SymbolCall& call) {
  if (currentHeadRow(ctx.table()) == 0) return;
  ThreeWindingSymbol(ctx, call).draw();
}

void ROTTR3(EditorView& view) {
  ElementTable& t = view.state().doc.table;
  const std::int32_t h = currentHeadRow(t);
  if (h == 0) return;
  const std::int32_t o = t.attr(h, 3);
  const bool autotransformer = TransformerCells(t, h)(TR3_AUTOTRANSFORMER_MARK) == std::string_view("SPAR  ");
  // A value below 0 is drawn as 0 and so turns to 1.
  t.attr(h, 3) = o < 0 ? 1 : o >= 7 ? (autotransformer ? 4 : 0) : o + 1;
  storeTransformerPoints(t, h);
}

}  // namespace kalviro
