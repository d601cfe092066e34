/*
 * Gives the generator its eight label pages from one table and draws its symbol about the
 * terminal, point 2: a terminal dot, a one-step stub, a circle of radius one step centred two
 * steps out, a horizontal sine inside it and the name beside it. The orientation picks the stub
 * direction from step tables whose directions match those generatorPoint1 uses. Both treat an
 * orientation outside 0..3 as 0, so the stored point 1, three steps out, falls on the far edge of
 * the drawn circle. Point 1 is written back to the element table from the row's stored point 2.
 */
#include "elements/generator.h"

#include <array>
#include <cmath>

#include "drawing/editor_view.h"
#include "drawing/symbol_context.h"
#include "elements/label_pages.h"
#include "elements/symbol_helpers.h"

namespace kalviro {

namespace {

using namespace label_line;

// English, German, French, Portuguese, Polish; nullptr shows the English text.
constexpr LabelText kGeneratorLabels[] = {
    // Page 1: operating data.
    {1, kCaption, {"Operating data", "Betriebsdaten", nullptr, nullptr, "Dane operacyjne"}},
    {1, kName1, {"Node name", "Knotenname", "Nom noeud", nullptr, "Nazwa wezla"}},
    {1, kName3, {"Machine name", "Name der Maschine", "Nom machine", nullptr, "Nazwa maszyny"}},
    {1, param(1),
     {"Voltage value [pu]   (Type G, S)", "Spannungsbetrag [pu]   (G-, S-Typ)", "Module tension [pu]   (Type G, S)",
      nullptr, "Wartosc napiecia [pu]   (Typ G, S)"}},
    {1, param(2),
     {"Voltage phase angle [\xB0]   (Type S)", "Spannungswinkel [\xB0]   (S-Typ)", "Angle tension [\xB0]   (Type S)",
      nullptr, "Kat dla napiecia fazowego [\xB0]   (Typ S)"}},
    {1, param(3),
     {"Active power [MW]   (Type G, V)", "Wirkleistung [MW]   (G-, V-Typ)", "Puissance active [MW]   (Type G, V)",
      nullptr, "Moc czynna [MW]   (Typ G, V)"}},
    {1, param(4),
     {"Reactive power [Mvar]   (Type V)", "Blindleistung [Mvar]   (V-Typ)",
      "Puissance r\xE9" "active [Mvar]   (Type V)", nullptr, "Moc bierna [Mvar]   (Typ V)"}},
    {1, param(6),
     {"Max. reactive power [Mvar]   (Opt. type G)", "Max. Blindleistung [Mvar]   (G-Typ opt.)",
      "Puissance r\xE9" "active max. [Mvar]   (Opt. Type G)", nullptr, "Max. moc bierna [Mvar]   (Opt. typ G)"}},
    {1, param(7),
     {"Min. reactive power [Mvar]   (Opt. type G)", "Min. Blindleistung [Mvar]   (G-Typ opt.)",
      "Puissance r\xE9" "active min. [Mvar]   (Opt. Type G)", nullptr, "Min. moc bierna [Mvar]   (Opt. typ G)"}},
    {1, param(9),
     {" Loadflow data: Type G, S, V -> read help", " Lastflussangaben: G-, S-, V-Typ -> siehe Hilfe", nullptr,
      nullptr, " Dane rozplywu mocy: Typ G, S, V -> czytaj pomoc"}},
    // Page 2: machine data 1.
    {2, kCaption, {"Machine data 1", "Masch.-daten 1", nullptr, nullptr, "Dane maszyny 1"}},
    {2, kName1, {"ANSI-Type", "ANSI-Typ", nullptr, "Tipo ANSI", "Typ-ANSI-"}},
    {2, kName2,
     {" 0: Cylindrical-rotor machine", " 0: Turbogenerator", nullptr, " 0: Rotor liso",
      " 0: Maszyna z cylindrycznym wirnikiem"}},
    {2, kName3, {" 1: Hydro-generator", " 1: Wasserkraftgenerator", nullptr, " 1: Polos salientes", nullptr}},
    {2, kMidcode, {" 2: Synchronous motor", " 2: Synchronmotor", nullptr, nullptr, " 2: Silnik synchroniczny"}},
    {2, param(1),
     {"Rated apparent power [MVA]", "Bemessungsscheinleistung [MVA]", "Puissance apparente nominale [MVA]",
      "Pot\xEAncia nominal [MVA]", "Znamionowa moc pozorna [MVA]"}},
    {2, param(2),
     {"Rated machine voltage [kV]", "Maschinen-Bemessungsspannung [kV]", "Tension nominale machine [kV]",
      "Tens\xE3o nominal de m\xE1quina [kV]", "Znamionowe napiecie maszyny [kV]"}},
    {2, param(3),
     {"Nominal system voltage [kV]", "Netz-Nennspannung [kV]", "Tension nominale r\xE9seau [kV]",
      "Tens\xE3o nominal de sistema [kV]", "Nominalny system napiecia [kV]"}},
    {2, param(4),
     {"Nominal power factor cos phi", "Nennleistungsfaktor cos phi", "Facteur puissance nominal cos phi", nullptr,
      "Nominalny wspolczynnik mocy cos(phi)"}},
    {2, param(5),
     {"Upper limit voltage regulation [pu]", "Obergrenze Spannungsregelung [pu]", nullptr, nullptr,
      "Gorna granica regulacji napiecia [pu]"}},
    {2, param(6),
     {"Lower limit voltage regulation [pu]", "Untergrenze Spannungsregelung [pu]", nullptr, nullptr,
      "Dolna granica regulacji napiecia [pu]"}},
    {2, param(7),
     {"Frequency [Hz]", "Frequenz [Hz]", "Fr\xE9quence [Hz]", "Frequ\xEAncia [Hz]", "Czestotliwosc [Hz]"}},
    // Page 3: machine data 2.
    {3, kCaption, {"Machine data 2", "Masch.-daten 2", nullptr, nullptr, "Dane maszyny 2"}},
    {3, param(1),
     {"TA Inertia constant [s]", "TA Anlaufzeit Maschinensatz [s]", "TA Constante d\xB4inertie [s]", nullptr,
      "TA stala bezwladnosc [s]"}},
    {3, param(2),
     {"GD^2 Flywheel effect [Mp m^2]", "GD^2 Schwungmoment Maschinensatz [Mp m^2]",
      "GD^2 Moment d\xB4inertie [Mp m^2]", nullptr, "GD^2 Efekt kola zamachowego [Mp m^2]"}},
    {3, param(3),
     {"ra Armature resistance [pu]", "ra Ankerwiderstand [pu]", "ra Resistance armature [pu]", nullptr,
      "ra opor twornika [pu]"}},
    {3, param(4),
     {"tg Armature time constant [s]", "Tg Gleichstromzeitkonstante [s]", "Tg Constante de temps armature [s]",
      nullptr, "tg stala czasowa twornika [s]"}},
    {3, param(5),
     {"xas Armature leakage reactance [pu]", "xas Ankerstreureaktanz [pu]", "xas Reactance de fuite armature [pu]",
      nullptr, "xas reaktancja rozproszenia twornika [pu]"}},
    {3, param(6),
     {"I Moment of inertia [t m^2]", "I Tr\xE4gheitsmoment [t m^2]", "I Moment d\xB4inertie [t m^2]", nullptr,
      "I Moment bezwladnosci [t m^2]"}},
    {3, param(9), allLanguages("R/X [pu]")},
    // Pages 4 and 5: d- and q-axis.
    {4, kCaption, {"d-axis", "d-Achse", nullptr, nullptr, "Os-d"}},
    {4, param(1), allLanguages("Td\" [s]")},
    {4, param(2), allLanguages("xd\" [pu]")},
    {4, param(3), allLanguages("Td' [s]")},
    {4, param(4), allLanguages("xd' [pu]")},
    {4, param(5), allLanguages("xd [pu]")},
    {5, kCaption, {"q-axis", "q-Achse", nullptr, nullptr, "Os-q"}},
    {5, param(1), allLanguages("Tq\" [s]")},
    {5, param(2), allLanguages("xq\" [pu]")},
    {5, param(3), allLanguages("Tq' [s]")},
    {5, param(4), allLanguages("xq' [pu]")},
    {5, param(5), allLanguages("xq [pu]")},
    // Pages 6 and 7: the no-load characteristic.
    {6, kCaption, {"No-load phi", "Leerlauf phi", nullptr, nullptr, "Strumien phi stanu jalowego"}},
    {6, kName2,
     {" No-load characteristic phi=f(i.exc)", " Leerlaufkennlinie phi=f(i.err)", nullptr, nullptr,
      " Charakterystyka stanu jalowego phi=f(i.exc)"}},
    {6, kName3,
     {" referred to air gap characteristic", " bezogen auf Luftspaltgerade", nullptr, nullptr,
      " odniesiona do charakterystyki przerwy powietrznej"}},
    {6, kMidcode, {" phi values", " phi-Werte", nullptr, nullptr, " wartosci strumienia phi"}},
    {6, param(1), allLanguages("phi(1)")},
    {6, param(2), allLanguages("phi(2)")},
    {6, param(3), allLanguages("phi(3)")},
    {6, param(4), allLanguages("phi(4)")},
    {6, param(5), allLanguages("phi(5)")},
    {6, param(6), allLanguages("phi(6)")},
    {6, param(7), allLanguages("phi(7)")},
    {6, param(8), allLanguages("phi(8)")},
    {7, kCaption, {"No-load i.exc", "Leerlauf i.err", nullptr, nullptr, "Prad wzbudzenia i.exc stanu jalowego"}},
    {7, kName2,
     {" No-load characteristic phi=f(i.exc)", " Leerlaufkennlinie phi=f(i.err)", nullptr, nullptr,
      " Charakterystyka stanu jalowego phi=f(i.exc)"}},
    {7, kName3,
     {" referred to air gap characteristic", " bezogen auf Luftspaltgerade", nullptr, nullptr,
      " odniesiona do charakterystyki przerwy powietrznej"}},
    {7, kMidcode, {" i.exc values", " i.err-Werte", nullptr, nullptr, " wartosci pradu wzbudzenia phi"}},
    {7, param(1), allLanguages("i(1)")},
    {7, param(2), allLanguages("i(2)")},
    {7, param(3), allLanguages("i(3)")},
    {7, param(4), allLanguages("i(4)")},
    {7, param(5), allLanguages("i(5)")},
    {7, param(6), allLanguages("i(6)")},
    {7, param(7), allLanguages("i(7)")},
    {7, param(8), allLanguages("i(8)")},
    // Page 8: caption only.
    {8, kCaption, {"Reliability", "Zuverl\xE4ssigkeit", nullptr, nullptr, nullptr}},
};

}  // namespace

void TXGEN(FieldLabelTable& table, int firstPage, int& pageCount, Language language) {
  pageCount = 8;
  // Page 2 lists the ANSI type choices 0 to 2 on its name and code lines, and pages 6 and 7 pair
  // eight phi values with eight excitation currents, point by point.
  writeLabelPages(table, firstPage, language, kGeneratorLabels);
}

void PLGEN(SymbolContext& ctx, const SymbolCall& call) {
  const ElementTable& t = ctx.table();
  const std::int32_t h = ctx.row();
  DrawingDevice& d = ctx.device();
  const double g = ctx.gridPitch();
  // The same clamp as in generatorPoint1, so the drawing and the stored point 1 agree even on an
  // orientation outside 0..3.
  const int o = call.orient >= 0 && call.orient <= 3 ? call.orient : 0;
  static constexpr int kStepX[4] = {-1, 0, 1, 0};
  // Unit steps for orientations 0 left, 1 down, 2 right, 3 up, with y growing downwards; for o =
  // 1, (sx, sy) is (0, G).
  static constexpr int kStepY[4] = {0, 1, 0, -1};
  const double x2 = call.x2;
  const double y2 = call.y2;
  const double sx = kStepX[o] * g;
  const double sy = kStepY[o] * g;

  const std::int32_t c = ctx.elementColour();
  // The terminal dot and the stub take the element colour.
  ctx.terminalDot(x2, y2, c);
  d.moveTo(ctx.at(x2, y2));
  d.lineTo(ctx.at(x2 + sx, y2 + sy));

  // For o = 1 the centre is (x2, y2 + 2G) and the circle spans y2 + G to y2 + 3G, so it starts
  // where the stub ends and its far edge is where point 1 is stored.
  const double cx = x2 + 2 * sx;
  const double cy = y2 + 2 * sy;
  // The circle is drawn with a hollow brush so only its outline shows; the fill is switched to the
  // erase pen afterwards.
  ctx.useHollow();
  d.ellipse(ctx.circleBox(cx, cy, g));
  ctx.useFill(PenSet::kErase);

  // One period of a sine across the middle half of the circle, first half
  // wave upwards; it stays horizontal whichever way the symbol is turned.
  std::array<Point, 11> wave;
  // x runs from cx - 0.5 G to cx + 0.5 G in tenths of G, and the amplitude is 0.2 G; the angle
  // 0.6283185 k reaches about 6.283 at k = 10, one full period. Only sx and sy move the centre, so
  // the wave never turns with the symbol.
  for (int k = 0; k <= 10; ++k)
    wave[static_cast<std::size_t>(k)] =
        ctx.at(cx - 0.5 * g + k * g / 10, cy - 0.2 * g * std::sin(0.6283185f * static_cast<float>(k)));
  d.polyline(wave);

  // The name just below the circle, or above it when the circle is up; the
  // one is a pixel, not a fraction of the pitch.
  struct Anchor {
    double x, y, px, py;
  };
  // Offsets in grid steps plus a pixel term, by orientation: for o = 0 the circle is centred at
  // (x2 - 2G, y2) with its bottom at y2 + G, and the name goes one pixel below that; for o = 3 the
  // circle spans y2 - 3G to y2 - G, and the name sits a full step above its top with no pixel
  // term.
  static constexpr Anchor kName[4] = {{-2, 1, 0, 1}, {0, 3, 0, 1}, {2, 1, 0, 1}, {0, -4, 0, 0}};
  const Anchor& a = kName[o];
  ctx.writeName(x2 + a.x * g + a.px, y2 + a.y * g + a.py, HAlign::Centre, t.name(h, 3).view());

  // call.orient goes in unclamped because generatorPoint1 clamps it itself; attributes 6 and 7
  // give point 2 as a model point.
  storePoint1(ctx, generatorPoint1(call.orient, {t.attr(h, 6), t.attr(h, 7)}));

  // The redraw box is given about point 2 alone, widened by the margin argument 5.
  ctx.setUpdateRectAround(x2, y2, x2, y2, 5);
}

// 3 is the last orientation, so the turn reaches all four entries of the step and name tables.
void ROTGEN(EditorView& view) { turnToNextOrientation(view, 3); }

}  // namespace kalviro
