/*
 * Describes the induction motor to the editor: the text of its six label pages, its symbol and its
 * rotation. TXMOT hands the language table to writeLabelPages and reports the page count. PLMOT
 * gets the body's centre and the orientation from drawSourceLead. It then draws the circle, an
 * upright M, an earth mark when the star point names no node, and the motor name where the earth
 * mark leaves room, and finally stores point 1. ROTMOT steps the orientation with the same upper
 * bound that PLMOT passes for the lead.
 */
#include "elements/motor.h"

#include "drawing/editor_view.h"
#include "drawing/symbol_context.h"
#include "elements/label_pages.h"
#include "elements/symbol_helpers.h"
#include "elements/terminal_points.h"

namespace kalviro {

namespace {

// Orientations run from 0 to this value; PLMOT passes it to drawSourceLead and ROTMOT to
// turnToNextOrientation, so the two must change together.
constexpr std::int32_t kLastOrientation = 2;

using namespace label_line;

// English, German, French, Portuguese, Polish; nullptr shows the English text.
constexpr LabelText kMotorLabels[] = {
    {1, kCaption, {"Page 1", "Seite 1", nullptr, nullptr, "Strona 1"}},
    {1, kName1, {"Node name", "Knotenname", "Nom noeud", nullptr, "Nazwa wezla"}},
    {1, kName2, {"Neutral point", "Sternpunkt", "Point neutre", nullptr, "Punkt neutralny"}},
    {1, kName3, {"Motor name", "Name des Motors", "Nom Moteur", nullptr, "Nazwa silnika"}},
    {1, kMidcode, {"A: Starting motor", "A: Anlaufender Motor", "A: Moteur d\xE9marrage", nullptr, nullptr}},
    {1, param(1),
     {"Rated apparent power [MVA]", "Sn Bemessungsleistung [MVA]", "Puissance app. nominale [MVA]", nullptr,
      "Znamionowa moc pozorna [MVA]"}},
    {1, param(2),
     {"Rated active power [MW]", "Pn Bemessungswirkleistung [MW]", "Puissance active [MW]", nullptr,
      "Znamionowa moc czynna [MW]"}},
    {1, param(3),
     {"Rated motor voltage [kV]", "Motor-Bemessungsspannung [kV]", "Tension nominale Moteur [kV]", nullptr,
      "Znamionowe napiecie silnika [kV]"}},
    {1, param(4),
     {"Nominal system voltage [kV]", "Netz-Nennspannung [kV]", "Tension nominale R\xE9seau [kV]", nullptr,
      "Nominaly napiecie systemu [kV]"}},
    {1, param(5),
     {"Rated power factor cos phi", "Nennleistungsfaktor cos phi", "Facteur puissance nominal cos phi", nullptr,
      "Znamionowy wspolczynnik mocy cos phi"}},
    {1, param(6), {"Number of pole pairs", "Polpaarzahl", "Nombre paire de p\xF4les", nullptr, "Liczba par biegunow"}},
    {1, param(7), {"Frequency [Hz]", "Frequenz [Hz]", "Fr\xE9quence [Hz]", nullptr, "Czestotliwosc [Hz]"}},
    {1, param(8),
     {"Rated efficiency [pu]", "Nennwirkungsgrad [pu]", "Rendement nominal [pu]", nullptr, "Znamionowa sprawnosc [pu]"}},
    {1, param(9),
     {"Starting/rated current [pu]", "Anlauf-/Nennstrom [pu]", "Courant d\xE9marrage/courant nominal [pu]", nullptr,
      "Poczatkowy/Znamionowy prad [pu]"}},
    {1, kCode,
     {"Number of parallel motors", "Anzahl paralleler Motoren", nullptr, nullptr, "Liczba rownoleglych silnikow"}},
    // Page 2; the three note lines explain the ANSI types.
    {2, kCaption, {"Page 2", "Seite 2", nullptr, nullptr, "Strona 2"}},
    {2, kName1, {"ANSI-Type", "ANSI-Type", nullptr, nullptr, "Typ-ANSI"}},
    {2, kName2,
     {" 1: > 1000 hp, pole pairs >= 2", " 1: > 1000 hp, Polpaarzahl >= 2", nullptr, nullptr,
      " 1: > 1000 hp, pary biegunow >= 2"}},
    {2, kName3,
     {" 2: > 250 hp, pole pairs = 2", " 2: > 250 hp, Polpaarzahl = 2", nullptr, nullptr, " 2: > 250 hp, pary biegunow= 2"}},
    {2, kMidcode, allLanguages(" 3: > 50 hp    4: < 50 hp")},
    {2, param(1),
     {"TA Inertia constant [s]", "TA Anlaufzeit Maschinensatz [s]", "TA Constante d\xB4inertie [s]", nullptr,
      "TA stala bezwladnosci [s]"}},
    {2, param(2),
     {"GD^2 Flywheel effect [Mp m^2]", "GD^2 Schwungmoment Maschinensatz [Mp m^2]", "GD^2 Moment d\xB4inertie [Mp m^2]",
      nullptr, "GD^2 Efekt kola zamachowego [Mp m^2]"}},
    {2, param(3),
     {"ra Armature resistance [pu]", "ra Ankerwiderstand [pu]", "ra R\xE9sistance armature [pu]", nullptr,
      "ra Rezystancja twornika [pu]"}},
    {2, param(4),
     {"Tg Armature time constant [s]", "Tg Gleichstromzeitkonstante [s]", "Tg Constante temps armature [s]", nullptr,
      "Tg Stala czasowa twornika [s]"}},
    {2, param(5),
     {"xas Armature leakage reactance [pu]", "xas Ankerstreureaktanz [pu]", "xas R\xE9" "actance fuite armature [pu]",
      nullptr, "xas Reaktancja rozproszenia twornika [pu]"}},
    {2, param(6),
     {"I Moment of inertia [t m^2]", "I Tr\xE4gheitsmoment [t m^2]", "I Moment d\xB4inertie [t m^2]", nullptr,
      "I Moment bezwladnosci [t m^2]"}},
    {2, param(7),
     {"Rated slip [pu] (< 1.)", "Nennschlupf [pu] (< 1.)", "Glissement nominal [pu] (< 1.)", nullptr,
      "Poslizg znamionowy [pu] (< 1.)"}},
    {2, param(8),
     {"Utilization of motor torque [pu]", "Auslastung des Nennmoments [pu]", nullptr, nullptr,
      "Uzycie momentu silnika [pu]"}},
    {2, param(9), allLanguages("R/X [pu]")},
    // Page 3: rotor without leakage field effects.
    {3, kCaption, {"Rotor Data 1", "Rotordaten 1", "Donn\xE9" "es rotor 1", nullptr, "Dane wirnika 1"}},
    {3, kName3,
     {" Model without leakage field effects", " Modell ohne Streufelds\xE4ttigung", nullptr, nullptr,
      " Model bez efektow strat pola"}},
    {3, param(1),
     {"r2 (at rated slip) [pu]", "r2 (bei Nennschlupf) [pu]", "r2 (glissement nominal) [pu]", nullptr,
      "r2 (przy poslizgu znamionowym) [pu]"}},
    {3, param(2),
     {"x2s (at rated slip) [pu]", "x2s (bei Nennschlupf) [pu]", "x2s (glissement nominal) [pu]", nullptr,
      "x2s (przy poslizgu znamionowym) [pu]"}},
    {3, param(3),
     {"r2 (at starting) [pu]", "r2 (bei Anlauf) [pu]", "r2 (d\xE9marrage) [pu]", nullptr, "r2 (przy starcie) [pu]"}},
    {3, param(4),
     {"x2s (at starting) [pu]", "x2s (bei (Anlauf) [pu]", "x2s (d\xE9marrage) [pu]", nullptr, "x2s (przy starcie) [pu]"}},
    {3, param(5),
     {"No-load current (unsaturated) [pu]", "Leerlaufstrom (unges\xE4ttigt) [pu]", "Courant \xE0 vide (non satur\xE9) [pu]",
      nullptr, "Prad biegu jalowego (bez nasycenia) [pu]"}},
    // Page 4: rotor with leakage field effects.
    {4, kCaption, {"Rotor Data 2", "Rotordaten 2", nullptr, nullptr, "Dane wirnika 2"}},
    {4, kName3,
     {" Model with leakage field effects", " Modell mit Streufelds\xE4ttigung", nullptr, nullptr,
      " Model z efektami strat pola"}},
    {4, param(1), allLanguages("r4 [pu]")},
    {4, param(2), allLanguages("x4 [pu]")},
    {4, param(3), allLanguages("r5 [pu]")},
    {4, param(4), allLanguages("x5 [pu]")},
    {4, param(5), allLanguages("x2 = xh [pu]")},
    {4, param(6), allLanguages("x3 = xrot [pu]")},
    {4, param(7), allLanguages("Isat/Ia (< 1.0) [pu]")},
    {4, param(8),
     {"Saturated reactance Dxtheor [pu]", "S\xE4ttigungsreaktanz Dxtheor [pu]", nullptr, nullptr,
      "Reaktancja nasycenia Dxtheor [pu]"}},
    // Pages 5 and 6: the torque curve, torque values and speeds.
    {5, kCaption, {"Torque Td", "Drehmoment md", nullptr, nullptr, "Moment Td"}},
    {5, kName3,
     {" Torque curve Td=f(omega)", " Drehmomentkennlinie md=f(omega)", nullptr, nullptr, " Krzywa momentu Td=f(omega)"}},
    {5, kMidcode, {" Td values", " md-Werte", nullptr, nullptr, " Wartosci Td"}},
    {5, param(1), {"Td(1) [pu]", "md(1) [pu]"}},
    {5, param(2), {"Td(2) [pu]", "md(2) [pu]"}},
    {5, param(3), {"Td(3) [pu]", "md(3) [pu]"}},
    {5, param(4), {"Td(4) [pu]", "md(4) [pu]"}},
    {5, param(5), {"Td(5) [pu]", "md(5) [pu]"}},
    {5, param(6), {"Td(6) [pu]", "md(6) [pu]"}},
    {5, param(7), {"Td(7) [pu]", "md(7) [pu]"}},
    {5, param(8), {"Td(8) [pu]", "md(8) [pu]"}},
    {6, kCaption, {"Torque omega", "Drehmoment omega", nullptr, nullptr, "Moment omega"}},
    {6, kName3,
     {" Torque curve Td=f(omega)", " Drehmomentkennlinie md=f(omega)", nullptr, nullptr, " Krzywa momentu Td=f(omega)"}},
    {6, kMidcode, {" omega values", " omega-Werte", nullptr, nullptr, " Wartosci omega"}},
    {6, param(1), allLanguages("omega(1) [pu]")},
    {6, param(2), allLanguages("omega(2) [pu]")},
    {6, param(3), allLanguages("omega(3) [pu]")},
    {6, param(4), allLanguages("omega(4) [pu]")},
    {6, param(5), allLanguages("omega(5) [pu]")},
    {6, param(6), allLanguages("omega(6) [pu]")},
    {6, param(7), allLanguages("omega(7) [pu]")},
    {6, param(8), allLanguages("omega(8) [pu]")},
};

}  // namespace

// Fills the label table in the chosen language and reports how many pages the motor uses.
void TXMOT(FieldLabelTable& table, int firstPage, int& pageCount, Language language) {
  // Matches the highest page number used in kMotorLabels, which is 6; the count and the table must
  // be changed together.
  pageCount = 6;
  // Entries that list fewer than five texts, such as the Td lines of page 5, leave the remaining
  // languages null, so French, Portuguese and Polish show the English text there.
  writeLabelPages(table, firstPage, language, kMotorLabels);
}

// Draws the motor of the current row; the lead comes first because its layout decides where the
// body's centre lies.
void PLMOT(SymbolContext& ctx, const SymbolCall& call) {
  // The head row holds the names and the point-2 coordinates read below.
  const ElementRow& head = ctx.table().row(ctx.row());
  const double g = ctx.gridPitch();
  const std::int32_t c = ctx.elementColour();
  // drawSourceLead draws the lead for the call's orientation, bounded by kLastOrientation, and
  // returns the body's centre and the orientation it used; everything after is placed around that
  // centre.
  const SourceLayout l = drawSourceLead(ctx, call, kLastOrientation, c);
  const double cx = l.cx;
  const double cy = l.cy;

  // With the hollow brush the ellipse draws only the circle's outline, one grid step around the
  // centre, which is why the earth stem and the lower name position start at cy + g.
  ctx.useHollow();
  ctx.device().ellipse(ctx.circleBox(cx, cy, g));
  ctx.useFill(PenSet::kErase);

  // The letter M, upright in every orientation.
  const Point m[] = {ctx.at(cx - 0.2 * g, cy + 0.3 * g), ctx.at(cx - 0.2 * g, cy - 0.3 * g), ctx.at(cx, cy),
                     ctx.at(cx + 0.2 * g, cy - 0.3 * g), ctx.at(cx + 0.2 * g, cy + 0.3 * g)};
  // With g = 20 the M is 8 px wide and 12 px high: its outer legs run between cy + 6 and cy - 6,
  // and its middle vertex dips to the centre.
  ctx.device().polyline(m);

  // A star point without a node of its own (blank, or an empty field that
  // begins with NUL) is earthed; the mark hangs below the body.
  const Name8& starPoint = head.name[1];
  // Either test marks the star point as earthed; a named star point instead connects to that node,
  // and no earth mark is drawn.
  const bool earthed = starPoint.isBlank() || starPoint[0] == '\0';
  if (earthed) {
    // The stem runs one step down from the circle's bottom; with g = 20 it runs from cy + 20 to cy
    // + 40, where the earth bars start.
    drawLine(ctx, {cx, cy + g}, {cx, cy + 2 * g});
    drawEarthBars(ctx, cx, cy + 2 * g);
  }

  // Above the body, or beside it when it hangs down; below it when the
  // earth mark is not there to take that place.
  const bool upwards = earthed && l.orientation == 1;
  // With g = 20: when not earthed, the name goes one pixel under the circle, at (cx, cy + 21).
  // When earthed in orientation 1, where the body hangs down and the earth mark fills the space
  // below, it goes to the right, at (cx + 21, cy). Otherwise when earthed, it goes above, at (cx,
  // cy - 40).
  if (!earthed)
    writeElementName(ctx, cx, cy + g + 1, HAlign::Centre, head.name[2].view(), false);
  else if (upwards)
    writeElementName(ctx, cx + g + 1, cy, HAlign::Centre, head.name[2].view(), true);
  else
    writeElementName(ctx, cx, cy - 2 * g, HAlign::Centre, head.name[2].view(), false);

  // Point 1 comes from point 2, held in attributes 6 and 7 in model units, and from the call's
  // orientation, so it is recomputed for the current position on every draw.
  storePoint1(ctx, motorPoint1(call.orient, {head.attr[6], head.attr[7]}));
  // Marks the area around point 2, with a margin of 5 as setUpdateRectAround counts it, for
  // repainting.
  ctx.setUpdateRectAround(call.x2, call.y2, call.x2, call.y2, 5);
}

// Steps with the motor's bound of 2, so the motor cycles through orientations 0 to 2.
void ROTMOT(EditorView& view) { turnToNextOrientation(view, kLastOrientation); }

}  // namespace kalviro
