/*
 * Draws the load symbol, chooses its look from the head row, writes its label pages and turns it.
 * loadVariant decides from P and Q, or else from which impedance fields are filled, whether the
 * body is an open box, a half or fully filled box, or two capacitor plates. PLLOD draws that body
 * hanging down from the terminal, adds an earth when the star point is earthed, writes the branch
 * name and stores point 1. ROTLOD steps the orientation through 0 to 5, and PLLOD draws any value
 * outside that range as 0.
 */
#include "elements/load.h"

#include <cmath>

#include "drawing/editor_view.h"
#include "drawing/symbol_context.h"
#include "elements/curve_labels.h"
#include "elements/label_pages.h"
#include "elements/symbol_helpers.h"
#include "elements/terminal_points.h"

namespace kalviro {

namespace {

// Orientations 0 to 5 are valid; from 3 on, the name is written upwards.
constexpr std::int32_t kLastOrientation = 5;

using namespace label_line;

// English, German, French, Portuguese, Polish; nullptr shows the English text.
constexpr LabelText kLoadLabels[] = {
    {1, kCaption, {"Load", "Last", "Charge", nullptr, "Obciazenie"}},
    {1, kName1, {"Node name", "Knotenname", "Nom noeud", nullptr, "Nazwa wezla"}},
    {1, kName2, {"Neutral point", "Sternpunkt", "Point neutre", nullptr, "Punkt neutralny"}},
    {1, kName3, {"Branch name", "Name der Last", "Nom charge", nullptr, "Nazwa galezi"}},
    {1, kMidcode,
     {"Connection type (1: Star, 2: Delta)", "Drehstromschaltung (1: Stern, 2: Dreieck)",
      "Couplage (1: \xE9toile, 2: triangle)", nullptr, "Rodzaj polaczenia (1: Gwiazda, 2: Trojkat)"}},
    // The blanks before the bar line the two power labels up.
    {1, param(1),
     {"Active power [MW]     | + Supply", "Wirkleistung [MW]    | + Einspeisung",
      "Puissance active [MW]    | + G\xE9n\xE9r\xE9" "e", nullptr, "Moc czynna [MW]     | + generacja"}},
    {1, param(2),
     {"Reactive power [Mvar] | - Consumption", "Blindleistung [Mvar] | - Abnahme",
      "Puissance r\xE9" "active [Mvar] | - Consomm\xE9" "e", nullptr, "Moc bierna [Mvar] | - konsumpcja"}},
    {1, param(3), {" or", " oder", " ou", nullptr, " lub"}},
    {1, param(4),
     {"Resistance [Ohm]", "Ohmscher Widerstand [Ohm]", "R\xE9sistance [Ohm]", nullptr, "Rezystancja [Ohm]"}},
    {1, param(5),
     {"Reactance [Ohm]", "Induktiver Widerstand [Ohm]", "R\xE9" "actance [Ohm]", nullptr, "Reaktancja [Ohm]"}},
    {1, param(6),
     {"or Inductance [mH]", "oder Induktivit\xE4t [mH]", "ou inductance [mH]", nullptr, "lub Indukcyjnosc [mH]"}},
    {1, param(7),
     {"or Capacitance [nF]", "oder Kapazit\xE4t [nF]", "ou capacit\xE9 [nF]", nullptr, "lub Pojemnosc [nF]"}},
    {1, param(8),
     {"Nominal system voltage [kV]", "Netznennspannung [kV]", "Tension nominale r\xE9seau [kV]", nullptr,
      "Nominaly napiecie systemu [kV]"}},
    {1, param(9),
     {"Load model (V: Const. voltage, I: Impedance)", "Lastart im Lastfluss (V: konst. Leistung, I: Impedanz)",
      "Mod\xE8le charge (V: Tension const. , I: Imp\xE9" "dance)", nullptr,
      "Model obciazenia (V: Const. napiecie, I: impedancja)"}},
    {1, kCode,
     {"Circuit (S: Series, P: Parallel)", "Schaltung (S: Serie, P: Parallel)", "Circuit (S: S\xE9rie, P: Parall\xE8le)",
      nullptr, "Obwod (S: szeregowy, P: rownolegly)"}},
    // The saturation curve: no French texts of their own.
    {2, kCaption, {"Saturation i/ib", "S\xE4ttigung i/ib", nullptr, nullptr, "Nasycenie i/ib"}},
    {2, kName2,
     {" Normalized saturation curve", " S\xE4ttigungskennlinie", nullptr, nullptr, " Znormalizowana krzywa nasycenia"}},
    {2, kName3, {" Inductance", " Induktivit\xE4t", nullptr, nullptr, " Indukcyjnosc"}},
    {2, kMidcode, {" i/ib values", " i/ib-Werte", nullptr, nullptr, " wartosci i/ib"}},
    {3, kCaption, {"Saturation u/ub", "S\xE4ttigung u/ub", nullptr, nullptr, "Nasycenie u/ub"}},
    {3, kName2,
     {" Normalized saturation curve", " S\xE4ttigungskennlinie", nullptr, nullptr, " Znormalizowana krzywa nasycenia"}},
    {3, kName3, {" Inductance", " Induktivit\xE4t", nullptr, nullptr, " Indukcyjnosc"}},
    {3, kMidcode, {" u/ub values", " u/ub-Werte", nullptr, nullptr, " wartosci u/ub"}},
};

}  // namespace

LoadVariant loadVariant(const ElementRow& head) {
  const float p = fieldValue(head.param[0]);
  const float q = fieldValue(head.param[1]);
  if (p == 0.0f && q == 0.0f) {
    // A field counts as given when it holds anything, a 0 included.
    const bool r = !head.param[3].isBlank();
    const bool x = !head.param[4].isBlank();
    const bool l = !head.param[5].isBlank();
    const bool c = !head.param[6].isBlank();
    // X or L makes a reactance, shared with R when R is filled too; C counts only when neither X
    // nor L is given, so a row holding both X and C draws as a reactance.
    if (x || l) return r ? LoadVariant::ResistanceAndReactance : LoadVariant::Reactance;
    return c ? LoadVariant::Capacitor : LoadVariant::Resistance;
  }
  // A positive Q wins only when it outweighs P: P 1 and Q 3 give a capacitor, P 3 and Q 1 a
  // resistance; any negative Q gives a reactance, a pure one only when P is 0.
  if (q > 0.0f && std::fabs(q) > std::fabs(p)) return LoadVariant::Capacitor;
  if (q < 0.0f) return p == 0.0f ? LoadVariant::Reactance : LoadVariant::ResistanceAndReactance;
  return LoadVariant::Resistance;
}

// Three pages, the load itself and two saturation curves; the curve point labels are added
// starting at the second page.
void TXLOD(FieldLabelTable& table, int firstPage, int& pageCount, Language language) {
  pageCount = 3;
  writeLabelPages(table, firstPage, language, kLoadLabels);
  writeCurvePointLabels(table, firstPage + 1, language);
}

void PLLOD(SymbolContext& ctx, const SymbolCall& call) {
  const ElementRow& head = ctx.table().row(ctx.row());
  // An orientation no editing produces draws as orientation 0.
  const std::int32_t o = call.orient >= 0 && call.orient <= kLastOrientation ? call.orient : 0;
  const double g = ctx.gridPitch();
  const double x2 = call.x2;
  const double y2 = call.y2;
  const double x0 = x2 + loadSideSteps(o) * g;  // the axis of the body
  // at counts grid steps downwards from the terminal: the box spans steps 1 to 3, the capacitor
  // plates sit at 1.8 and 2.2, and the earth bars at 4.
  const auto at = [&](double steps) { return y2 + steps * g; };

  const LoadVariant variant = loadVariant(head);
  const bool capacitor = variant == LoadVariant::Capacitor;
  const std::int32_t c = ctx.elementColour();

  ctx.terminalDot(x2, y2, c);
  // An orientation that sets the body aside from the terminal joins the two with a horizontal
  // lead.
  if (x0 != x2) drawLine(ctx, {x2, y2}, {x0, y2});
  // The name starts 2 pixels right of the body at any zoom: horizontal
  // from a quarter of its height, upwards centred on its middle.
  const bool upwards = o >= 3;
  const double nameX = x0 + 0.4 * g + 2;
  const double nameY = upwards ? at(2) : at(1.5);

  // The lead ends where the body starts, which for a capacitor is the upper plate.
  drawLine(ctx, {x0, y2}, {x0, at(capacitor ? 1.8 : 1)});

  // A star connection without a star-point node is earthed.
  std::int32_t connection = fieldInteger(head.midcode.view()).value_or(1);
  // An unreadable connection code counts as star, and so does 0.
  if (connection == 0) connection = 1;
  const bool earthed = connection == 1 && head.name[1].isBlank();
  if (earthed) {
    ctx.useThinPen(c);
    // The earth lead starts below the body, at the lower plate or the box bottom, and ends at the
    // bars four steps down.
    drawLine(ctx, {x0, at(capacitor ? 2.2 : 3)}, {x0, at(4)});
    drawEarthBars(ctx, x0, at(4));
  }

  ctx.useThinPen(c);
  const double half = 0.4 * g;
  if (capacitor) {
    drawLine(ctx, {x0 - half, at(1.8)}, {x0 + half, at(1.8)});
    drawLine(ctx, {x0 - half, at(2.2)}, {x0 + half, at(2.2)});
  } else {
    drawOutline(ctx, {{x0 - half, at(1)}, {x0 + half, at(1)}, {x0 + half, at(3)}, {x0 - half, at(3)}});
    // A reactance fills the whole box, resistance plus reactance fills only its lower half from
    // step 2 to 3, and a pure resistance stays open.
    if (variant == LoadVariant::Reactance) drawFilledBox(ctx, {x0 - half, at(1)}, {x0 + half, at(3)}, c);
    if (variant == LoadVariant::ResistanceAndReactance) drawFilledBox(ctx, {x0 - half, at(2)}, {x0 + half, at(3)}, c);
  }

  writeElementName(ctx, nameX, nameY, upwards ? HAlign::Centre : HAlign::Left, head.name[2].view(), upwards);

  // Point 1 is derived from point 2 in model units (attributes 6 and 7) and the orientation as
  // stored.
  storePoint1(ctx, loadPoint1(call.orient, {head.attr[6], head.attr[7]}));

  // The update area reaches five steps to each side, one above and five below, which takes in the
  // earth bars at step 4.
  ctx.setUpdateRect(x2 - 5 * g, y2 - g, x2 + 5 * g, y2 + 5 * g);
}

void ROTLOD(EditorView& view) { turnToNextOrientation(view, kLastOrientation); }

}  // namespace kalviro
