/*
 * Draws the instrument transformer along a straight run of three grid steps from point 2 to point
 * 1: a current transformer on the run, a voltage transformer tapped off it, or both.
 * instrumentVariant decides which from the head row and the row after it, and layoutOf turns that
 * into positions along the run. Drawing takes two passes, first the primary parts and leads in the
 * element colour, then the secondary circles and leads with a thin pen. The labels fill four
 * pages, the last two also getting the shared curve point labels, and point 1 is stored from the
 * row's point 2.
 */
#include "elements/instrument_transformer.h"

#include "drawing/editor_view.h"
#include "drawing/symbol_context.h"
#include "elements/curve_labels.h"
#include "elements/label_pages.h"
#include "elements/symbol_helpers.h"
#include "elements/terminal_points.h"

namespace kalviro {

namespace {

constexpr std::int32_t kLastOrientation = 2;

// Along the symbol (e, from point 2 to point 1) and towards the secondary
// side (p), by orientation; every other value is orientation 2.
struct Axes {
  double ex, ey, px, py;
};
// For o = 0 the run goes right with the secondary side below; for 1 it goes up with the secondary
// to the left; for 2 it goes down with the secondary to the right.
constexpr Axes axesOf(std::int32_t o) {
  switch (o) {
    case 0:
      return {1, 0, 0, 1};
    case 1:
      return {0, -1, -1, 0};
    default:
      return {0, 1, 1, 0};
  }
}

// Where the leads and transformers sit, in grid steps from point 2.
struct Layout {
  double firstLeadEnd;
  double currentCentre;  // 0: no current transformer
  double voltageAt;      // 0: no voltage transformer
  double secondLeadStart;
};
// Worked positions: the current transformer alone fills the gap from 1.0 to 1.9 with a part of
// half-width 0.45 about 1.45. The voltage transformer alone has leads 0 to 1.0 and 0.9 to 3, which
// overlap so the run is unbroken, and its tap at 1.55 sits on the run. With both, the current part
// spans 0.5 to 1.4 and the voltage tap sits at 2.05 on the second lead.
constexpr Layout layoutOf(InstrumentVariant v) {
  switch (v) {
    case InstrumentVariant::CurrentTransformer:
      return {1.0, 1.45, 0, 1.9};
    case InstrumentVariant::VoltageTransformer:
      return {1.0, 0, 1.55, 0.9};
    case InstrumentVariant::Both:
      break;
  }
  // Both, and any value outside the enumeration, take this layout.
  return {0.5, 0.95, 2.05, 1.4};
}

using namespace label_line;

// English, German, French, Portuguese, Polish; nullptr shows the English text.
constexpr LabelText kInstrumentLabels[] = {
    {1, kCaption, {"Current", "Strom", "Courant", nullptr, "Prad"}},
    {1, kName1, {"Node name 1", "Knotenname 1", "Nom noeud 1", nullptr, "Nazwa wezla 1"}},
    {1, kName2, {"Node name 2", "Knotenname 2", "Nom noeud 2", nullptr, "Nazwa wezla 2"}},
    {1, kName3,
     {"Branch name of current transformer", "Zweigname Stromwandler", "Nom transformateur de courant", nullptr,
      "Nazwa galezi z transformatorem"}},
    {1, param(1),
     {"Nominal system voltage [kV]", "Netz-Nennspannung [kV]", "Tension nominale R\xE9seau [kV]", nullptr,
      "Nominalne napiecie systemu [kV]"}},
    {1, param(3),
     {" Current transformer:", " Stromwandler:", " Transformateur de courant:", nullptr, " Prad transformatora:"}},
    {1, param(4),
     {"Rated primary current [A]", "Nennstrom, prim\xE4r [A]", "Courant nominal, primaire [A]", nullptr,
      "Znamionowy prad uzw. pierwotnego [A]"}},
    {1, param(5),
     {"Rated secondary current [A]", "Nennstrom, sekund\xE4r [A]", "Courant nominal, secondaire [A]", nullptr,
      "Znamionowy prad uzw. wtornego [A]"}},
    {1, param(6),
     {"R, primary resistance [Ohm]", "R, prim\xE4r [Ohm]", "R, R\xE9sistance primaire [Ohm]", nullptr,
      "R, rezystancja uzw. pierwotnego [Ohm]"}},
    {1, param(7),
     {"R, secondary resistance [Ohm]", "R, sekund\xE4r [Ohm]", "R, R\xE9sistance secondaire [Ohm]", nullptr,
      "R, rezystancja uzw. wtornego [Ohm]"}},
    {1, param(8),
     {"Xh, magnetizing reactance [kOhm]", "Xh [kOhm]", "Xh R\xE9" "actance magnitisante[kOhm]", nullptr,
      "Xh, reaktancja magnetyzujaca [kOhm]"}},
    {1, param(9),
     {"Sec. branch name (max. 5 chars)", "Zweigname sek. (max. 5 Zeichen)", nullptr, nullptr,
      "Nazwa galezi strony wtornej (max. 5 znakow)"}},
    {1, kCode,
     {"Node number of generator side (1 / 2)", "Knotennummer der Kraftwerksseite (1 / 2)",
      "Nom noeud cot\xE9 g\xE9n\xE9rateur (1 / 2)", nullptr, "Nazwa wezla po stronie generatora (1 / 2)"}},
    // The voltage transformer: its secondary node, branch name and voltage.
    {2, kCaption, {"Voltage", "Spannung", "Tension", nullptr, "Napiecie"}},
    {2, kName2,
     {"Secondary node name", "Knotenname, sekund\xE4r", "Nom noeud, secondaire", nullptr, "Nazwa wezla strony wtornej"}},
    {2, kName3,
     {"Branch name of voltage transformer", "Zweigname Spannungswandler", "Nom tranformateur", nullptr,
      "Nazwa galezi z przekladnikiem napiecia"}},
    {2, param(1),
     {" Voltage transformer:", " Spannungswandler:", " Transformateur de tension:", nullptr, " Napiecie przekladnika:"}},
    {2, param(2),
     {"Rated secondary voltage [kV]", "Nennspannung, sekund\xE4r [kV]", "Tension nominale, secondaire [kV]", nullptr,
      "Znamionowe napiecie strony wtornej [kV]"}},
    // The current transformer's saturation curve: no French texts of their own.
    {3, kCaption, {"Saturation i/ib", "S\xE4ttigung i/ib", nullptr, nullptr, "Nasycenie i/ib"}},
    {3, kName2,
     {" Normalized saturation curve", " S\xE4ttigungskennlinie", nullptr, nullptr, " Znormalizowana krzywa nasycenia"}},
    {3, kName3, {" Current transformer", " Stromwandler", nullptr, nullptr, " Przekladnik pradowy"}},
    {3, kMidcode, {" i/ib values", " i/ib-Werte", nullptr, nullptr, " Wartosci i/ib"}},
    {4, kCaption, {"Saturation u/ub", "S\xE4ttigung u/ub", nullptr, nullptr, "Nasycenie u/ub"}},
    {4, kName2,
     {" Normalized saturation curve", " S\xE4ttigungskennlinie", nullptr, nullptr, " Znormalizowana krzywa nasycenia"}},
    {4, kName3, {" Current transformer", " Stromwandler", nullptr, nullptr, " Przekladnik pradowy"}},
    {4, kMidcode, {" u/ub values", " u/ub-Werte", nullptr, nullptr, " Wartosci u/ub"}},
};

}  // namespace

InstrumentVariant instrumentVariant(const ElementRow& head, const ElementRow* secondRow) {
  // Each side counts as present when its row's name[2] is not blank; with both blank the result is
  // still Both.
  const bool current = !head.name[2].isBlank();
  const bool voltage = secondRow != nullptr && !secondRow->name[2].isBlank();
  if (current && !voltage) return InstrumentVariant::CurrentTransformer;
  if (voltage && !current) return InstrumentVariant::VoltageTransformer;
  return InstrumentVariant::Both;
}

void TXWDL(FieldLabelTable& table, int firstPage, int& pageCount, Language language) {
  pageCount = 4;
  writeLabelPages(table, firstPage, language, kInstrumentLabels);
  // Pages 3 and 4 take their captions and headings from the table above and their point values
  // from the shared curve labels.
  writeCurvePointLabels(table, firstPage + 2, language);
}

void PLWDL(SymbolContext& ctx, const SymbolCall& call) {
  const ElementTable& table = ctx.table();
  const std::int32_t h = ctx.row();
  const ElementRow& head = table.row(h);
  // The row after h exists when h + 1 does not exceed capacity; otherwise the voltage side counts
  // as absent.
  const ElementRow* second = h + 1 <= table.capacity() ? &table.row(h + 1) : nullptr;
  // The same folding as axesOf: every orientation other than 0 and 1 is drawn as 2.
  const std::int32_t o = call.orient == 0 || call.orient == 1 ? call.orient : 2;
  const Axes a = axesOf(o);
  const double g = ctx.gridPitch();
  const double x2 = call.x2;
  const double y2 = call.y2;
  // (t, u): t steps along the symbol from point 2, u steps towards the
  // secondary side.
  const auto at = [&](double t, double u) {
    // For o = 2, at(1.55, 0.5) is (x2 + 0.5 G, y2 + 1.55 G).
    return NominalPoint{x2 + g * (t * a.ex + u * a.px), y2 + g * (t * a.ey + u * a.py)};
  };
  const auto circle = [&](NominalPoint centre, double r) {
    ctx.device().ellipse(ctx.circleBox(centre.x, centre.y, r * g));
  };
  // Half a circle of radius 0.45 about the centre, counter-clockwise: on the
  // side away from the secondary for the current transformer, towards the
  // main line for the voltage transformer.
  const auto halfCircle = [&](NominalPoint centre) {
    const double r = 0.45 * g;
    const NominalPoint end =
        o == 0 ? NominalPoint{centre.x - r, centre.y} : NominalPoint{centre.x, o == 1 ? centre.y - r : centre.y + r};
    // The start mirrors the end through the centre, so both ends lie 0.45 steps on either side of
    // it along one axis.
    const NominalPoint start{2 * centre.x - end.x, 2 * centre.y - end.y};
    ctx.device().arc(ctx.circleBox(centre.x, centre.y, r), ctx.at(start.x, start.y), ctx.at(end.x, end.y));
  };

  const Layout l = layoutOf(instrumentVariant(head, second));
  // Outside DIN or IEC symbols the parts are half circles; under them the current part is a plain
  // bar and the voltage part a small circle.
  const bool ownStandard = !dinOrIecSymbols(ctx);

  // The primary side takes the level colour, the secondary side never.
  const std::int32_t c = ctx.elementColour();
  ctx.terminalDot(x2, y2, c);
  drawLine(ctx, at(0, 0), at(l.firstLeadEnd, 0));
  if (l.currentCentre > 0) {
    const double tc = l.currentCentre;
    if (ownStandard) {
      ctx.useHollow();
      halfCircle(at(tc, 0));
    } else {
      // The bar spans the same 0.9 steps as the half circle, closing the gap between the two
      // leads.
      drawLine(ctx, at(tc - 0.45, 0), at(tc + 0.45, 0));
    }
  }
  if (l.voltageAt > 0) {
    const double tv = l.voltageAt;
    ctx.useFill(c);
    // The tap dot, of radius dotRadius - 1, is drawn only when the dot radius is at least 2.
    if (ctx.dotRadius() >= 2) {
      const NominalPoint tap = at(tv, 0);
      ctx.device().ellipse(ctx.circleBox(tap.x, tap.y, ctx.dotRadius() - 1));
    }
    // The stub reaches half a step towards the secondary side, where the half circle about 0.95
    // (0.95 - 0.45) or the circle about 0.8 with radius 0.3 begins.
    drawLine(ctx, at(tv, 0), at(tv, 0.5));
    ctx.useHollow();
    if (ownStandard)
      halfCircle(at(tv, 0.95));
    else
      circle(at(tv, 0.8), 0.3);
  }
  drawLine(ctx, at(l.secondLeadStart, 0), at(3, 0));
  const NominalPoint p1Nominal = at(3, 0);
  ctx.terminalDot(p1Nominal.x, p1Nominal.y, c);

  const std::int32_t request = ctx.colourRequest();
  // With colour request 1 and a nonzero attribute 8 the secondary side takes the inactive pen;
  // otherwise it takes the request as it is.
  const std::int32_t c2 = request == 1 && head.attr[8] != 0 ? PenSet::kInactive : request;
  ctx.useThinPen(c2);
  ctx.useHollow();
  if (l.currentCentre > 0) {
    const double tc = l.currentCentre;
    // The secondary winding is a circle of radius 0.3 on the run itself, with its lead from the
    // circle's edge at 0.3 to 2 steps out.
    circle(at(tc, 0), 0.3);
    drawLine(ctx, at(tc, 0.3), at(tc, 2));
  }
  if (l.voltageAt > 0) {
    const double tv = l.voltageAt;
    // Under the own standard the secondary circle shares the half circle's centre at 0.95; under
    // DIN or IEC it sits at 1.15, overlapping the primary circle that spans 0.5 to 1.1.
    const double centre = ownStandard ? 0.95 : 1.15;
    circle(at(tv, centre), 0.3);
    drawLine(ctx, at(tv, centre + 0.3), at(tv, 2));
  }

  // The name on the side away from the secondary.
  switch (o) {
    case 0:
      ctx.writeName(x2 + 1.5 * g, y2 - 1.5 * g, HAlign::Centre, head.name[2].view());
      break;
    case 1:
      // Left or right alignment makes the name run away from the line in the vertical
      // orientations.
      ctx.writeName(x2 + 0.8 * g, y2 - 1.95 * g, HAlign::Left, head.name[2].view());
      break;
    default:
      ctx.writeName(x2 - 0.8 * g, y2 + 1.05 * g, HAlign::Right, head.name[2].view());
      break;
  }

  storePoint1(ctx, instrumentPoint1(call.orient, {head.attr[6], head.attr[7]}));
  switch (o) {
    case 0:
      // For o = 0 the box runs from one step behind point 2 to one step past point 1, and from two
      // steps above the run to four below it.
      ctx.setUpdateRect(x2 - g, y2 - 2 * g, x2 + 4 * g, y2 + 4 * g);
      break;
    case 1:
      ctx.setUpdateRect(x2 - 4 * g, y2 - 4 * g, x2 + 4 * g, y2 + g);
      break;
    default:
      ctx.setUpdateRect(x2 - 4 * g, y2 - g, x2 + 4 * g, y2 + 4 * g);
      break;
  }
}

// kLastOrientation 2 keeps the turn among the three orientations that axesOf knows.
void ROTWDL(EditorView& view) { turnToNextOrientation(view, kLastOrientation); }

}  // namespace kalviro
