#include "elements/transformers/tap_changer.h"

#include <cmath>

#include "drawing/editor_view.h"
#include "core/results/result_table.h"
#include "elements/symbol_helpers.h"
#include "elements/transformers/transformer_fields.h"

namespace kalviro {

namespace {

// Where the tap text stands: nominal offsets in grid steps from the mark
// point and the side of the anchor the text lies on.
struct TapTextPlace {
  float dx, dy;
  HAlign align;
};

TapTextPlace tapTextPlace(bool acrossVertical, bool positive) {
  if (!acrossVertical) return positive ? TapTextPlace{0.8f, 1.5f, HAlign::Left} : TapTextPlace{-0.6f, 1.5f, HAlign::Right};
  return positive ? TapTextPlace{-1.6f, 0.3f, HAlign::Right} : TapTextPlace{-1.6f, -1.3f, HAlign::Right};
}

// The text anchor goes to whole nominal pixels first and is then cut, not
// rounded, to device units.
Point tapTextAnchor(const SymbolContext& ctx, double nx, double ny) {
  const DeviceFactors f = ctx.view().output().devFac;
  return {static_cast<int>(std::trunc(roundHalfAway(nx) * static_cast<double>(f.x))),
          static_cast<int>(std::trunc(roundHalfAway(ny) * static_cast<double>(f.y)))};
}

}  // namespace

void REGELUNG(const SymbolContext& ctx, std::int32_t x, std::int32_t y, std::int32_t axis, std::int32_t side) {
  const double g = ctx.gridPitch();
  const bool acrossVertical = axis == kArrowAcrossVerticalAxis;
  const bool positive = side > 0;
  const double s = positive ? 1.0 : -1.0;
  // Foot, tip and the ends of the two barbs.  Across a horizontal axis
  // the arrow rises, leaning to the chosen side; across a vertical one it
  // runs to the right, shifted to the chosen side.
  NominalPoint foot, tip, barb1, barb2;
  if (acrossVertical) {
    foot = {x - 1.4f * g, y + s * (0.8f * g)};
    tip = {x + 1.4f * g, y + s * (0.4f * g)};
    barb1 = {x + g, y + s * (0.36f * g)};
    barb2 = {x + 1.04f * g, y + s * (0.64f * g)};
  } else {
    foot = {x + s * (0.8f * g), y + 1.4f * g};
    tip = {x + s * (0.4f * g), y - 1.4f * g};
    barb1 = {x + s * (0.36f * g), y - g};
    barb2 = {x + s * (0.64f * g), y - 1.04f * g};
  }
  DrawingDevice& d = ctx.device();
  d.moveTo(ctx.at(foot.x, foot.y));
  d.lineTo(ctx.at(tip.x, tip.y));
  d.lineTo(ctx.at(barb1.x, barb1.y));
  drawLine(ctx, tip, barb2);

  AppState& state = ctx.state();
  if (state.options.resultKindMarks[0] != 1 || ctx.gridPitch() == 5) return;
  const std::string text = GETTAP(state);
  if (text.empty()) return;
  const TapTextPlace place = tapTextPlace(acrossVertical, positive);
  d.setTextAlign({place.align, VAlign::Top});
  d.setTextColour(ctx.pens().textColour(ctx.colourRequest()));
  d.setBackgroundMode(BackgroundMode::Transparent);
  d.textOut(tapTextAnchor(ctx, x + place.dx * g, y + place.dy * g), text);
  d.setBackgroundMode(BackgroundMode::Opaque);
}

std::string GETTAP(AppState& state) {
  const ElementTable& t = state.doc.table;
  const std::int32_t h = currentHeadRow(t);
  if (h == 0) return {};
  // Always the load-flow table, whatever result kind the meters show.
  const auto table = state.resultTables.current(state.file.drawingPath, ResultKind::LoadFlow, state.file.stamp);
  if (!table) return {};
  const std::optional<std::string> position = table->tapPosition(TransformerCells(t, h)(TRF_NAME));
  if (!position) return {};
  return "(" + *position + ")";
}

}  // namespace kalviro
