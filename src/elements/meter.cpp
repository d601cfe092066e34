#include "elements/meter.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "drawing/editor_view.h"
#include "drawing/symbol_context.h"
#include "core/results/meter_fields.h"
#include "core/results/meter_result.h"
#include "elements/label_pages.h"
#include "elements/symbol_helpers.h"
#include "platform/metafile_device.h"

namespace kalviro {

namespace {

using namespace label_line;

// Page 1 load flow, 2 IEC, 3 ANSI short circuit.  French and Portuguese
// show the English labels.  The value labels name the quantities in the
// order of the dialog's check boxes, from value line 2 on.
constexpr LabelText kMeterLabels[] = {
    {1, kCaption, {"Loadflow", "Lastfluss", nullptr, nullptr, "Rozplyw mocy"}},
    {2, kCaption, {"Short circuit IEC", "Kurzschluss IEC", nullptr, nullptr, "Zwarcie IEC"}},
    {3, kCaption, {"Short circuit ANSI", "Kurzschluss ANSI", nullptr, nullptr, "Zwarcie ANSI"}},
    {1, kName1, {"Node name", "Knotenname", nullptr, nullptr, "Nazwa wezla"}},
    {2, kName1, {"Node name", "Knotenname", nullptr, nullptr, "Nazwa wezla"}},
    {3, kName1, {"Node name", "Knotenname", nullptr, nullptr, "Nazwa wezla"}},
    {1, kName3, {"Branch name", "Zweigname", nullptr, nullptr, "Nazwa galezi"}},
    {2, kName3, {"Branch name", "Zweigname", nullptr, nullptr, "Nazwa galezi"}},
    {3, kName3, {"Branch name", "Zweigname", nullptr, nullptr, "Nazwa galezi"}},
    {1, param(2), {"Voltage value [pu]", "Spannungsbetrag [pu]", nullptr, nullptr, "Wartosc napiecia [pu]"}},
    {1, param(3),
     {"Voltage phase angle [\xB0]", "Spannungswinkel [\xB0]", nullptr, nullptr, "Kat fazowy napiecia [\xB0]"}},
    {1, param(4), {"Active power [MW]", "Wirkleistung [MW]", nullptr, nullptr, "Moc czynna [MW]"}},
    {1, param(5), {"Reactive power [Mvar]", "Blindleistung [Mvar]", nullptr, nullptr, "Moc bierna [Mvar]"}},
    {2, param(2), allLanguages("Ik\" [kA]")},
    {2, param(3), allLanguages("ip [kA]")},
    {2, param(4), allLanguages("Ib [kA]")},
    {2, param(5), allLanguages("Ik [kA]")},
    {2, param(6), allLanguages("Ika\" [kA]")},
    {2, param(7), allLanguages("Ith [kA]")},
    {3, param(2), allLanguages("Sk\" [MVA]")},
    {3, param(3), allLanguages("Isym [kA]")},
    {3, param(4), allLanguages("Iint [kA]")},
    {3, param(5), allLanguages("Ipeek [kA]")},
    {3, param(6), allLanguages("Isym [kA]")},
    {3, param(7), allLanguages("Iint [kA]")},
};

// The box is 4.73 / 4.3 = 1.1 times as wide as its longest line.
constexpr double kBoxWidthPerMm = 4.73;
constexpr double kLineSpacing = 1.2;
// The grey of the pen set (index 12).
constexpr std::int32_t kGreyBorder = PenSet::kInactive;

std::int32_t truncated(double v) { return static_cast<std::int32_t>(std::clamp(std::trunc(v), -1e6, 1e6)); }

// Arial of a character height in device units; a height that truncates to
// nothing stays one unit high rather than falling back to the default
// cell height.
Font boxFont(std::int32_t characterHeight) {
  Font f;
  f.face = "Arial";
  f.weight = kFontWeightNormal;
  f.height = std::min(-1, -characterHeight);
  return f;
}

// How the box's sizes follow the output.  Texts are measured on the
// output's own device (a metafile measures on its reference device).
struct BoxScale {
  double pointsToMeasureUnits = 0;  // character height per point, measuring font
  double pointsToDrawUnits = 0;     // character height per point, drawing font
  double measuredPerMm = 0;         // measured width units per millimetre
  double pointsToLineHeight = 0;    // line height in nominal pixels per point
};

BoxScale boxScale(const SymbolContext& ctx) {
  const OutputState& o = ctx.view().output();
  const double g = ctx.gridPitch();
  constexpr double kMmPerPoint = 25.4 / 72.0;
  // Screen pixels per millimetre; a metafile is laid out for its fixed
  // reference screen, as its fonts are, so that it looks the same
  // whichever screen it was made on.
  const bool metafile = o.kind == OutputKind::Metafile || o.kind == OutputKind::Clipboard;
  const double sm = metafile ? screenPxPerMm(kMetafileReferenceDevice.dpiX, kMetafileReferenceDevice.dpiY)
                             : static_cast<double>(o.screenPxPerMm);
  BoxScale s;
  s.pointsToLineHeight = kMmPerPoint * g * sm / 15.0;
  if (o.kind == OutputKind::Printer) {
    // The printer's units per millimetre at the print's scale, as its
    // device factors were made from them.
    const double perMm = std::abs(static_cast<double>(o.devFac.y)) * static_cast<double>(kNominalPxPerMm);
    s.pointsToMeasureUnits = kMmPerPoint * g * perMm / 15.0;
    s.pointsToDrawUnits = s.pointsToMeasureUnits;
    s.measuredPerMm = perMm;
  } else {
    s.pointsToMeasureUnits = s.pointsToLineHeight;
    s.pointsToDrawUnits = metafile ? kMmPerPoint * 600.0 / 1440.0 * sm * static_cast<double>(kPrinterUnitsPerMm) /
                                         static_cast<double>(kNominalPxPerMm) * g / 15.0
                                   : s.pointsToLineHeight;
    s.measuredPerMm = sm;
  }
  return s;
}

// A meter counts as having nothing selected while its load-flow cells are
// all "0     " and its IEC flags "000000"; the ANSI flags take no part.
bool nothingSelected(const ElementTable& t, std::int32_t h) {
  for (int i = 1; i <= kMeterFlowQuantities; ++i)
    if (t.param(h, i).view() != "0     ") return false;
  return t.param(h, 6).view() == "000000";
}

}  // namespace

void TXMET(FieldLabelTable& table, int firstPage, int& pageCount, Language language) {
  pageCount = kMeterPages;
  writeLabelPages(table, firstPage, language, kMeterLabels);
}

ModelPoint meterPoint1(ModelPoint connection, double farX, double farY, std::int32_t gridPitch) {
  const double g = gridPitch > 0 ? gridPitch : 15;
  return {connection.x + 15 * roundHalfAway(farX / g), connection.y + 15 * roundHalfAway(farY / g)};
}

void PLMET(SymbolContext& ctx, const SymbolCall& call) {
  AppState& state = ctx.state();
  const ElementTable& t = ctx.table();
  const std::int32_t h = ctx.row();
  DrawingDevice& d = ctx.device();
  const double g = ctx.gridPitch();
  const DeviceFactors f = ctx.view().output().devFac;

  // The anchor: the connection point moved by the mark's grid steps.
  const MeterMark mark = readMeterMark(meterMark(t, h));
  const double ax = call.x2 + std::trunc(g * static_cast<double>(mark.dx));
  const double ay = call.y2 + std::trunc(g * static_cast<double>(mark.dy));
  // The box's near corner, one grid step off the anchor; an unknown
  // position is drawn as position 0.
  const int o = call.orient >= 0 && call.orient <= 3 ? call.orient : 0;
  const double a = o == 0 || o == 3 ? g : -g;
  const double b = o == 0 || o == 1 ? -g : g;

  const std::int32_t points = state.resultDisplay.fontSize > 0 ? state.resultDisplay.fontSize : 8;
  const BoxScale scale = boxScale(ctx);
  const std::vector<std::string> lines = meterBoxLines(state, h);
  const auto n = static_cast<std::int32_t>(lines.size());

  d.setFont(boxFont(truncated(points * scale.pointsToMeasureUnits)));
  int widest = 0;
  for (const std::string& line : lines) widest = std::max(widest, d.textExtent(trimRight(line)).width);
  double w = n > 0 ? truncated(widest * kBoxWidthPerMm / scale.measuredPerMm) : 4 * g;

  const std::int32_t lineHeight = truncated(points * scale.pointsToLineHeight);
  double hb = std::max<double>(g, truncated((kLineSpacing * n + 0.2) * lineHeight));
  if (o == 0 || o == 1) hb = -hb;
  std::int32_t x0 = 0;
  if (o == 1 || o == 2) {
    w = -w;
    x0 = ctx.dx(ax + w - 0.8 * g);
  } else {
    x0 = ctx.dx(ax + 1.2 * g);
  }
  const std::int32_t y0 = ctx.dy(o == 0 || o == 1 ? ay + hb + b : ay + b);

  d.setTextAlign({HAlign::Left, VAlign::Top});
  d.setFont(boxFont(truncated(points * scale.pointsToDrawUnits)));
  d.setTextColour(ctx.pens().textColour(ctx.colourRequest()));
  d.setBackgroundMode(BackgroundMode::Transparent);
  for (std::int32_t i = 0; i < n; ++i)
    d.textOut({x0, y0 + nominalToDevice(i * kLineSpacing * lineHeight, f.y)},
              trimRight(lines[static_cast<std::size_t>(i)]));
  d.setFont(ctx.normalFont());
  d.setBackgroundMode(BackgroundMode::Opaque);

  // With selections of other kinds only and a node or branch named, the
  // box stays away while this kind is shown.
  if (nothingSelected(t, h) || (meterNode(t, h).isBlank() && meterBranch(t, h).isBlank()) || n > 0) {
    const ResultDisplaySettings& rd = state.resultDisplay;
    const bool frame = rd.blackBorder == 1 || rd.greyBorder == 1;
    std::int32_t c = rd.blackBorder != 1 && rd.greyBorder == 1 ? kGreyBorder : PenSet::kBlack;
    if (ctx.colourRequest() == PenSet::kErase) c = PenSet::kErase;
    ctx.useDottedPen(c);
    drawLine(ctx, {ax, ay}, {ax + a, ay + b});
    if (frame) {
      ctx.useThinPen(c);
      drawOutline(ctx, {{ax + a, ay + b}, {ax + a, ay + b + hb}, {ax + a + w, ay + b + hb}, {ax + a + w, ay + b}});
    }
  }

  storePoint1(ctx, meterPoint1({t.attr(h, 6), t.attr(h, 7)}, w + a, hb + b, ctx.gridPitch()));
  ctx.setUpdateRectAround(ax, ay, ax + a + w, ay + b + hb, 1.0);
}

void ROTMET(EditorView& view) {
  ElementTable& t = view.state().doc.table;
  const std::int32_t h = currentHeadRow(t);
  if (h == 0) return;
  t.attr(h, 3) = nextOrientation(t.attr(h, 3), 3);
}

}  // namespace kalviro
