/*
 * Gives the network feeder its three label pages and its symbol: a lead from the terminal, a
 * square two grid steps a side hatched with diagonals both ways, its name, and point 1 written
 * back to the element table. drawSourceLead draws the lead and hands back the square's centre and
 * the orientation, which the square, the hatching and the name placement then share. Point 1 comes
 * from the row's stored attributes rather than from the drawing, and rotation steps through
 * orientations 0 to kLastOrientation.
 */
#include "elements/feeder.h"

#include "drawing/editor_view.h"
#include "drawing/symbol_context.h"
#include "elements/label_pages.h"
#include "elements/symbol_helpers.h"
#include "elements/terminal_points.h"

namespace kalviro {

namespace {

// Orientations 0 to 3, shared by the lead drawing and the rotation.
constexpr std::int32_t kLastOrientation = 3;

using namespace label_line;

// English, German, French, Portuguese, Polish; nullptr shows the English text.
constexpr LabelText kFeederLabels[] = {
    {1, kCaption, {"Operating data", "Betriebsdaten", nullptr, nullptr, "Dane operacyjne"}},
    {1, kName1, {"Node name", "Knotenname", "Nom noeud", nullptr, "Nazwa wezla"}},
    {1, kName2, {"Neutral point", "Sternpunkt", "Point neutre", nullptr, "Punkt neutralny"}},
    {1, kName3, {"Branch name", "Name der Einspeisung", "Nom source", nullptr, "Nazwa galezi"}},
    {1, param(1),
     {"Voltage value [pu]   (Type G, S)", "Spannungsbetrag [pu]   (G-, S-Typ)", "Module tension [pu]   (Type G, S)",
      nullptr, "Wartosc napiecia [pu]   (Typ G, S)"}},
    {1, param(2),
     {"Voltage phase angle [\xB0]   (Type S)", "Spannungswinkel [\xB0]   (S-Typ)", "Angle tension [\xB0]   (Type S)", nullptr,
      "Wartosc kata dla napiecia fazowego [\xB0]   (Typ S)"}},
    {1, param(3),
     {"Active power [MW]   (Type G, V)", "Wirkleistung [MW]   (G-, V-Typ)", "Puissance active [MW]   (Type G, V)",
      nullptr, "Moc czynna [MW]   (Typ G, V)"}},
    {1, param(4),
     {"Reactive power [Mvar]   (Type V)", "Blindleistung [Mvar]   (V-Typ)", "Puissance r\xE9" "active [Mvar]   (Type V)",
      nullptr, "Moc bierna [Mvar]   (Typ V)"}},
    {1, param(6),
     {"Max. reactive power [Mvar]   (Opt. type G)", "Max. Blindleistung [Mvar]   (G-Typ opt.)",
      "Puissance r\xE9" "active max. [Mvar]   (Opt. Type G)", nullptr, "Max. moc bierna [Mvar]   (Opt. typ G)"}},
    {1, param(7),
     {"Min. reactive power [Mvar]   (Opt. type G)", "Min. Blindleistung [Mvar]   (G-Typ opt.)",
      "Puissance r\xE9" "active min. [Mvar]   (Opt. Type G)", nullptr, "Min. moc bierna [Mvar]   (Opt. typ G)"}},
    {1, param(9),
     {" Loadflow data: Type G, S, V -> read help", " Lastflussangaben: G-, S-, V-Typ -> siehe Hilfe", nullptr, nullptr,
      " Dane rozplywu mocy: Typ G, S, V -> czytaj pomoc"}},
    // Sk" is the initial symmetrical short-circuit power.
    {2, kCaption, {"Feeder data", "Netzdaten", "Donn\xE9" "es source", nullptr, "Dane zrodla zasilajacego"}},
    {2, param(1),
     {"Rated source voltage [kV]", "Bemessungsspannung [kV]", "Tension nominale source [kV]", nullptr,
      "Znamionowe napiecie zrodla [kV]"}},
    {2, param(2),
     {"Nominal system voltage [kV]", "Nennspannung [kV]", "Tension nominale r\xE9seau [kV]", nullptr,
      "Nominalne napiecie systemu [kV]"}},
    {2, param(3),
     {"Short circuit power [MVA]", "Sk\" Kurzschlussleistung [MVA]", "Sk\" Puissance de Court Circuit [MVA]", nullptr,
      "Moc zwarciowa [MVA]"}},
    {2, param(4), allLanguages("R/X [pu]")},
    {2, param(5), allLanguages("R0/R1")},
    {2, param(6), allLanguages("X0/X1")},
    {2, param(7),
     {"VDE c-factor [pu]", "c-Faktor [pu]", "Facteur c [pu]", nullptr, "Wspolczynnik c - wedlug VDE [pu]"}},
    {3, kCaption, {"Reliability", "Zuverl\xE4ssigkeit"}},
};

}  // namespace

void TXNET(FieldLabelTable& table, int firstPage, int& pageCount, Language language) {
  pageCount = 3;
  // Values 5 and 8 of page 1 and values 8 and 9 of page 2 have no entry in the table, and page 3
  // carries only its caption.
  writeLabelPages(table, firstPage, language, kFeederLabels);
}

void PLNET(SymbolContext& ctx, const SymbolCall& call) {
  const ElementRow& head = ctx.table().row(ctx.row());
  const double g = ctx.gridPitch();
  const SourceLayout l = drawSourceLead(ctx, call, kLastOrientation, ctx.elementColour());
  const double cx = l.cx;
  const double cy = l.cy;
  // Corners run top-left, top-right, bottom-right, bottom-left, with y growing downwards, giving a
  // square from cx - G to cx + G on both axes.
  drawOutline(ctx, {{cx - g, cy - g}, {cx + g, cy - g}, {cx + g, cy + g}, {cx - g, cy + g}});

  // Hatching: the 45-degree lines through the quarter points of the sides,
  // x + y = k s and x - y = k s about the centre, s = G/2, k = -3..3, each
  // from side to side.
  const double s = g / 2;
  for (int k = -3; k <= 3; ++k) {
    // With v >= 0 the line x + y = v meets the bottom and right sides, otherwise the left and top
    // ones; for k = 3, v = 1.5 G, it runs from (cx + 0.5 G, cy + G) to (cx + G, cy + 0.5 G) across
    // the corner, while k = 0 is the full diagonal.
    const double v = k * s;
    if (v >= 0)
      drawLine(ctx, {cx + v - g, cy + g}, {cx + g, cy + v - g});
    else
      drawLine(ctx, {cx - g, cy + v + g}, {cx + v + g, cy - g});
  }
  for (int k = -3; k <= 3; ++k) {
    // The second family is x - y = v: with v >= 0 it runs from the top side to the right side,
    // otherwise from the left side to the bottom side.
    const double v = k * s;
    if (v >= 0)
      drawLine(ctx, {cx + v - g, cy - g}, {cx + g, cy + g - v});
    else
      drawLine(ctx, {cx - g, cy - g - v}, {cx + v + g, cy + g});
  }

  // The name below the square, or above it when the square stands above
  // the terminal.
  ctx.writeName(cx, l.orientation == 3 ? cy - 2 * g : cy + g + 1, HAlign::Centre, head.name[2].view());

  // feederPoint1 receives only the orientation and point 2 from attributes 6 and 7, so the stored
  // point 1 takes nothing from the grid pitch or from where the lead was drawn.
  storePoint1(ctx, feederPoint1(call.orient, {head.attr[6], head.attr[7]}));
  ctx.setUpdateRectAround(call.x2, call.y2, call.x2, call.y2, 5);
}

void ROTNET(EditorView& view) { turnToNextOrientation(view, kLastOrientation); }

}  // namespace kalviro
