/*
 * Draws, rotates and labels the serial impedance. serialVariant picks one of four looks from the
 * R, X, C and L fields of the head row. PLSER draws that look from terminal 2 to a terminal 1
 * three grid steps away and writes point 1 back. ROTSER changes only the stored orientation and
 * point 1, so the next draw follows it. TXSER fills four label pages from kSerialLabels, pages 3
 * and 4 being the magnetisation curve.
 */
#include "elements/serial_impedance.h"

#include "drawing/editor_view.h"
#include "drawing/symbol_context.h"
#include "elements/curve_labels.h"
#include "elements/label_pages.h"
#include "elements/symbol_helpers.h"
#include "elements/terminal_points.h"

namespace kalviro {

namespace {

using namespace label_line;

// English, German, French, Portuguese, Polish; nullptr shows the English text.
constexpr LabelText kSerialLabels[] = {
    {1, kCaption, allLanguages("R - X - C")},
    {1, kName1, {"Node name 1", "Knotenname 1", "Nom noeud 1", nullptr, "Nazwa wezla 1"}},
    {1, kName2, {"Node name 2", "Knotenname 2", "Nom noeud 2", nullptr, "Nazwa wezla 2"}},
    {1, kName3, {"Branch name", "Name der Impedanz", "Nom ligne", nullptr, "Nazwa galezi"}},
    {1, param(1), allLanguages("R [Ohm]")},
    {1, param(2), allLanguages("X [Ohm]")},
    {1, param(3), {" or", " oder", " ou", nullptr, " lub"}},
    {1, param(4), allLanguages("C [nF]")},
    {1, param(5), allLanguages("L [mH]")},
    {1, param(6),
     {"Nominal system voltage [kV]", "Netz-Nennspannung [kV]", "Tension nominale r\xE9seau [kV]", nullptr,
      "Nominalny napiecie systemu [kV]"}},
    // The reactor by its rated values.
    {2, kCaption, {"Reactor", "Drosselspule", nullptr, nullptr, "Reaktor"}},
    {2, kName1, {"Node name 1", "Knotenname 1", "Nom noeud 1", nullptr, "Nazwa wezla 1"}},
    {2, kName2, {"Node name 2", "Knotenname 2", "Nom noeud 2", nullptr, "Nazwa wezla 2"}},
    {2, kName3, {"Branch name", "Name der Drosselspule", "Nom ligne", nullptr, "Nazwa galezi"}},
    {2, param(1), {"Rated voltage [kV]", "Bemessungsspannung [kV]", nullptr, nullptr, "Znamionowe napiecie [kV]"}},
    {2, param(2), {"Rated current [kA]", "Bemessungsstrom [kA]", nullptr, nullptr, "Znamionowy prad [kA]"}},
    {2, param(3),
     {"Rated voltage drop [%]", "Bemessungsspannungsfall [%]", nullptr, nullptr, "Znamionowy spadek napiecia [%]"}},
    {2, param(4), allLanguages("R/X [pu]")},
    {2, param(6),
     {"Nominal system voltage [kV]", "Netz-Nennspannung [kV]", "Tension nominale r\xE9seau [kV]", nullptr,
      "Nominalne napiecie systemu [kV]"}},
    // The magnetisation curve: no French texts of their own.
    {3, kCaption, {"Magnetization i/ib", "S\xE4ttigung i/ib", nullptr, nullptr, "Magnetyzacja i/ib"}},
    {3, kName2,
     {" Normalized magnetization curve", " S\xE4ttigungskennlinie", nullptr, nullptr, " Znormalizowana krzywa magnetyzacji"}},
    {3, kName3, {" Inductivity", " Induktivit\xE4t", nullptr, nullptr, " Indukcyjnosc"}},
    {3, kMidcode, {" i/ib values", " i/ib-Werte", nullptr, nullptr, " Wartosci i/ib"}},
    {4, kCaption, {"Magnetization u/ub", "S\xE4ttigung u/ub", nullptr, nullptr, "Magnetyzacja u/ub"}},
    {4, kName2,
     {" Normalized magnetization curve", " S\xE4ttigungskennlinie", nullptr, nullptr, " Znormalizowana krzywa magnetyzacji"}},
    {4, kName3, {" Inductivity", " Induktivit\xE4t", nullptr, nullptr, " Indukcyjnosc"}},
    {4, kMidcode, {" u/ub values", " u/ub-Werte", nullptr, nullptr, " Wartosci u/ub"}},
};

}  // namespace

// Checked in this order, a C of any sign other than 0 wins: for example R 0.5, X 2, C blank gives
// ResistanceAndReactance, while R 0, X 0, L 5 gives Reactance.
SerialVariant serialVariant(const ElementRow& head) {
  const float r = fieldValue(head.param[0]);
  const float x = fieldValue(head.param[1]);
  const float c = fieldValue(head.param[3]);
  const float l = fieldValue(head.param[4]);
  if (c != 0.0f) return SerialVariant::Capacitor;
  // A negative X or L counts as none, so such a row draws as a plain resistance.
  if (x <= 0.0f && l <= 0.0f) return SerialVariant::Resistance;
  return r > 0.0f ? SerialVariant::ResistanceAndReactance : SerialVariant::Reactance;
}

// Always four pages: the texts of all four come from kSerialLabels, and the curve point labels are
// then written from the third page on.
void TXSER(FieldLabelTable& table, int firstPage, int& pageCount, Language language) {
  pageCount = 4;
  writeLabelPages(table, firstPage, language, kSerialLabels);
  writeCurvePointLabels(table, firstPage + 2, language);
}

void PLSER(SymbolContext& ctx, const SymbolCall& call) {
  const ElementRow& head = ctx.table().row(ctx.row());
  // An orientation no editing produces draws as orientation 0.
  const std::int32_t o = call.orient >= 0 && call.orient <= 3 ? call.orient : 0;
  const double g = ctx.gridPitch();
  const double x2 = call.x2;
  const double y2 = call.y2;
  // One grid step from terminal 2 towards terminal 1, and one across.
  const double ex = o == 0 ? g : (o == 2 ? -g : 0);
  const double ey = o == 1 ? -g : (o == 3 ? g : 0);
  const bool vertical = o == 1 || o == 3;
  // across is always +g on the axis at right angles to along, down for a lying symbol and right
  // for an upright one, whatever the orientation.
  const double nx = vertical ? g : 0;
  const double ny = vertical ? 0 : g;
  const auto at = [&](double along, double across = 0) {
    return NominalPoint{x2 + along * ex + across * nx, y2 + along * ey + across * ny};
  };

  const std::int32_t c = ctx.elementColour();
  const SerialVariant variant = serialVariant(head);

  ctx.terminalDot(x2, y2, c);
  const NominalPoint t1 = at(3);
  ctx.terminalDot(t1.x, t1.y, c);

  // Capacitor: two leads meet plates at 1.3 and 1.7 steps along, each plate 0.8 of a step long.
  if (variant == SerialVariant::Capacitor) {
    drawLine(ctx, at(0), at(1.3));
    drawLine(ctx, at(1.7), at(3));
    drawLine(ctx, at(1.3, -0.4), at(1.3, 0.4));
    drawLine(ctx, at(1.7, -0.4), at(1.7, 0.4));
  } else {
    // Otherwise leads of half a step run into a box one step across, from 0.5 to 2.5 steps along.
    drawLine(ctx, at(0), at(0.5));
    drawLine(ctx, at(2.5), at(3));
    drawOutline(ctx, {at(0.5, 0.5), at(2.5, 0.5), at(2.5, -0.5), at(0.5, -0.5)});
    // R and X fills only the half of the box nearer terminal 1; Reactance fills all of it;
    // Resistance leaves it empty.
    if (variant == SerialVariant::ResistanceAndReactance) drawFilledBox(ctx, at(1.5, -0.5), at(2.5, 0.5), c);
    if (variant == SerialVariant::Reactance) drawFilledBox(ctx, at(0.5, -0.5), at(2.5, 0.5), c);
  }

  // Above the symbol, below it, or right of it when it stands upright; the
  // 4 and 2 pixels do not follow the zoom.
  switch (o) {
    // Upright symbols (1 up, 3 down) get the branch name (name 3) left-aligned to the right of the
    // body; lying ones get it centred above (0) or below (2) the middle.
    case 1:
      ctx.writeName(x2 + 0.5 * g + 4, y2 - 2 * g, HAlign::Left, head.name[2].view());
      break;
    case 2:
      ctx.writeName(x2 - 1.5 * g, y2 + 0.5 * g + 2, HAlign::Centre, head.name[2].view());
      break;
    case 3:
      ctx.writeName(x2 + 0.5 * g + 4, y2 + g, HAlign::Left, head.name[2].view());
      break;
    default:
      ctx.writeName(x2 + 1.5 * g, y2 - 1.5 * g, HAlign::Centre, head.name[2].view());
      break;
  }

  // Point 1 is derived from the stored point 2 with call.orient as given, not the clamped o used
  // for drawing.
  storePoint1(ctx, serialPoint1(call.orient, {head.attr[6], head.attr[7]}));
  // The update rectangle is taken around terminal 2 alone, with a margin of 5.
  ctx.setUpdateRectAround(x2, y2, x2, y2, 5);
}

void ROTSER(EditorView& view) {
  ElementTable& table = view.state().doc.table;
  const std::int32_t h = currentHeadRow(table);
  // Without a current element there is nothing to turn.
  if (h == 0) return;
  const std::int32_t o = table.attr(h, 3);
  // Unlike nextOrientation, an unknown orientation is not reset to 0 but left untouched, together
  // with point 1.
  if (o < 0 || o > 3) return;
  const std::int32_t next = o == 3 ? 0 : o + 1;
  // Point 1 is recomputed from point 2 for the new orientation so that connections and hit tests
  // match what the next PLSER draws.
  const ModelPoint p1 = serialPoint1(next, {table.attr(h, 6), table.attr(h, 7)});
  table.attr(h, 3) = next;
  table.attr(h, 4) = p1.x;
  table.attr(h, 5) = p1.y;
}

}  // namespace kalviro
