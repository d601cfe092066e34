/*
 * Label pages and drawing of the line element. TXLIN writes seven label pages from the kLineLabels
 * table through writeLabelPages. PLLIN asks routeLine for the path, cable aims and name placement
 * of the line's shape. It draws cable-end marks with KABEL when isCable finds a large capacitance,
 * then the path, the terminal dots, the branch name and, on a recorded fault location, the fault
 * mark. Finally it stores a straightened point 2. ROTLIN steps the shape of the current head row
 * through the cycle that nextLineShape defines.
 */
#include "elements/line.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "drawing/editor_view.h"
#include "drawing/level_colours.h"
#include "drawing/symbol_context.h"
#include "elements/label_pages.h"
#include "elements/symbol_helpers.h"

namespace kalviro {

namespace {

using namespace label_line;

// English, German, French, Portuguese, Polish; nullptr shows the English
// text.  Portuguese has texts of its own on page 1 only.  The fault and the
// sequential fault pages share most of their texts.
using Texts = std::array<const char*, 5>;
// Shared Texts used on both page 2 and page 3. Page 3 also borrows single French entries from some
// of them by index 2.
constexpr Texts kFaultNode = {"Node name of fault location", "Knotenname des Fehlerorts",
                              "Nom jeu du barres de d\xE9" "faut", nullptr, "Nazwa wezla ze zwarciem"};
constexpr Texts kReferenceNode = {"Reference node", "Bezugsknoten", "Noeud de r\xE9" "f\xE9rence", nullptr,
                                  "Wezel odniesienia"};
constexpr Texts kFaultBranch = {"Branch name of the fault", "Zweigname des Fehlers",
                                "Nom de la ligne de d\xE9" "faut", nullptr, "Nazwa galezi ze zwarciem"};
constexpr Texts kFaultType = {"Fault type (i.e. aG, ca, bcG, abc)", "Fehlerart (z.B. RE, TR, STE, RST)",
                              "Type de d\xE9" "faut (z.B. aT, ca, bcT, abc)", nullptr,
                              "Typ zwarcia (i.e. aG, ca, bcG, abc)"};
constexpr Texts kFaultDistance = {"Fault distance to node 1 [km]", "Entfernung des Fehlers zum Knoten 1 [km]",
                                  "Distance du d\xE9" "faut du noeud 1 [km]", nullptr,
                                  "Odleglosc zwarciowa do wezla 1 [km]"};
constexpr Texts kFaultClearance = {"1=Fault clearance after trip", "1=Fehlerbeseitigung nach Abschaltung",
                                   "1=Isolement d\xE9" "faut apr\xE8s d\xE9" "clenchement", nullptr,
                                   "1=Koniec zwarcia po zadzialaniu wylacznika"};
// French and Portuguese are null here, so both show the English text.
constexpr Texts kArcVoltage = {"Arc voltage [% Un]", "Lichtbogenspannung [% Un]", nullptr, nullptr,
                               "Napiecie luku [% Un]"};
constexpr Texts kFaultResistance = {"Fault resistance R [Ohm]", "Fehlerwiderstand R [Ohm]",
                                    "D\xE9" "faut r\xE9sistance R [Ohm]", nullptr, "Rezystancja zwarciowa R [Ohm]"};
constexpr Texts kFaultCaption = {"Fault data", "Fehlerdaten", "Donn\xE9" "es d\xE9" "faut", nullptr,
                                 "Dane zwarciowe"};
constexpr Texts kInitialisationTime = {"Time of fault initialization [s]", "Zeitpunkt des Fehlereintritts [s]",
                                       "Temps initialisation d\xE9" "faut [s]", nullptr, "Czas inicjacji zwarcia[s]"};
// These are plain strings rather than Texts because pages 2 and 3 pair them with different Polish
// texts.
constexpr const char* kVoltageDuring = "Voltage during fault initialization [pu]";
constexpr const char* kVoltageDuringDe = "Spg. bei Fehlereintritt im Bezugsknoten [pu]";
constexpr const char* kVoltageDuringFr = "Tension durant initialisation d\xE9" "faut [pu]";
constexpr const char* kResistance2 = "Fault resistance R2 [Ohm] (2 phase with ground)";
constexpr const char* kResistance2De = "Fehlerwiderstand R2 [Ohm] (2-polig mit Erde)";
constexpr Texts kOperatingTime = {"Operating time [s]", "Kommandozeit [s]", "Temps de d\xE9" "clenchement [s]",
                                  nullptr, "Czas zadzialania [s]"};

// Each entry is page, line and texts. writeLabelPages places page p at firstPage + p - 1. Lines
// not listed for a page, such as PARAM 7 on pages 2 and 3, are not written here.
constexpr LabelText kLineLabels[] = {
    // Page 1: line data.
    {1, kCaption, {"Line data", "Leitungsdaten", "Donn\xE9" "es lignes", "Dados de linha", "Dane linii"}},
    {1, kName1, {"Node name 1", "Knotenname 1", "Nom noeud 1", "Nome 1", "Nazwa wezla 1"}},
    {1, kName2, {"Node name 2", "Knotenname 2", "Nom noued 2", "Nome 2", "Nazwa wezla 2"}},
    {1, kName3, {"Branch name", "Zweigname", "Nom ligne", nullptr, "Nazwa galezi"}},
    {1, kMidcode,
     {"Number of parallel lines (max. 9)", "Anzahl paralleler Leitungen (max. 9)", nullptr, nullptr,
      "Liczba linii rownoleglych (max. 9)"}},
    {1, param(1),
     {"Line length [km]", "Leitungsl\xE4nge [km]", "Longeur ligne [km]", "Ext. [km]", "Dlugosc linii [km]"}},
    {1, param(2), allLanguages("R' [Ohm/km]")},
    {1, param(3), allLanguages("X' [Ohm/km]")},
    {1, param(4), allLanguages("Cb' [nF/km]")},
    {1, param(5), allLanguages("Co' [nF/km]")},
    {1, param(6),
     {"Nominal system voltage [kV]", "Netz-Nennspannung [kV]", "Tension nominale r\xE9seau [kV]",
      "Tens\xE3o nominal de sistema [kV]", "Nominalny napiecie systemu [kV]"}},
    {1, param(7), allLanguages("R0/R1")},
    {1, param(8), allLanguages("X0/X1")},
    {1, param(9),
     {"Thermal limiting current [kA]", "Thermischer Grenzstrom [kA]", "Courant thermique admissible [kA]",
      "Thermal limit current [kA]", "Graniczny prad termiczny [kA]"}},
    {1, kCode,
     {"Equivalent circuit (P: PI, T: T, H: Homogen)", "Ersatzschaltbild (P: PI, T: T, H: Homogen)",
      "Circuit \xE9quivalent (P: PI, T: T, H: Homogen)", nullptr,
      "Obwod zastepczy zwarcia (P: PI, T: T, H: Homogen)"}},

    // Page 2: fault data.
    {2, kCaption, kFaultCaption},
    {2, kName1, kFaultNode},
    {2, kName2, kReferenceNode},
    {2, kName3, kFaultBranch},
    {2, param(1), kFaultType},
    {2, param(2), kFaultDistance},
    {2, param(3), kInitialisationTime},
    {2, param(4), kFaultClearance},
    {2, param(5),
     {kVoltageDuring, kVoltageDuringDe, kVoltageDuringFr, nullptr, "Napiecie podczas inicjacji zwarcia [pu]"}},
    {2, param(6), kArcVoltage},
    {2, param(8), kFaultResistance},
    {2, param(9),
     {kResistance2, kResistance2De, nullptr, nullptr, "Rezystancja zwarciowa R2 [Ohm] (przy zwarciu 2-fazowym z zie"}},

    // Page 3: sequential fault data.  French keeps the texts of page 2.
    {3, kCaption, {"Sequential fault data", "Folgefehlerdaten", kFaultCaption[2], nullptr,
                   "Sekwencyjne dane zwarciowe"}},
    {3, kName1, kFaultNode},
    {3, kName2, kReferenceNode},
    {3, kName3, kFaultBranch},
    {3, param(1), kFaultType},
    {3, param(2), kFaultDistance},
    {3, param(3),
     {"Timedelay of fault initial. after 1st fault [s]", "Zeitverzug des Fehlereintritts zum 1. Fehler [s]",
      kInitialisationTime[2], nullptr, "Opoznienie czasowe po rozpoczeciu zwarcia po pierwszej sek."}},
    {3, param(4), kFaultClearance},
    {3, param(5),
     {kVoltageDuring, kVoltageDuringDe, kVoltageDuringFr, nullptr, "Napiecie podczas rozpoczecia zwarcia [pu]"}},
    {3, param(6), kArcVoltage},
    {3, param(8), kFaultResistance},
    {3, param(9),
     {kResistance2, kResistance2De, nullptr, nullptr, "Rezystancja zwarciowa R2 [Ohm] (przy zwarciu 2 fazowym z zie"}},

    // Page 4: variants of the fault position; the three name labels are a
    // note, not fields.
    {4, kCaption, {"Variants", "Varianten", "Variations", nullptr, "Warianty"}},
    {4, kName1,
     {" Calculation of variations of fault position", " Variantenrechnung Fehlerort",
      " Calcul variations position d\xE9" "faut", nullptr, " Obliczenia dla roznych pozycji zwarcia"}},
    {4, kName2,
     {" (only if no sequential fault", " (nur, wenn kein Folgefehler auf", nullptr, nullptr,
      " (tylko gdy zadne zwarcie sekwencyjnego"}},
    {4, kName3,
     {"  is given on this line)", "  dieser Leitung vorliegt)", nullptr, nullptr, "  nie jest zadane na tej linii)"}},
    {4, param(1), {"Distance step [km]", "Schrittweite [km]", "Pas variation distance [km]", nullptr,
                   "Krok obliczen [km]"}},
    {4, param(2),
     {"Maximum distance to node 1 [km]", "Endentfernung zum Knoten 1 [km]", "Distance maximale du noeud 1 [km]",
      nullptr, "Max. odleglosc do wezla 1 [km]"}},

    // Page 5: protection data.
    {5, kCaption, {"Protection data", "Schutzdaten", "Don. protection", nullptr, "Dane zabezpieczenia"}},
    {5, kName1,
     {"Breaker name at the begin of line", "Schalterzweig am Leitungsanfang", "Nom disjoncteur d\xE9" "but ligne",
      nullptr, "Nazwa wylacznika na poczatku linii"}},
    {5, kName2,
     {"Breaker name at the end of line", "Schalterzweig am Leitungsende", "Nom disjoncteur fin ligne", nullptr,
      "Nazwa wylacznika na koncu linii"}},
    {5, param(1),
     {"Trip (0: none, 1: immediately, 2: with reclosing)", "Abschaltung (0: keine, 1: sofort, 2: mit KU)",
      "D\xE9" "clenchement (0: non, 1: immed., 2: avec r\xE9" "encl.)", nullptr,
      "Wylacz (0: nigdy, 1: natychmiast, 2: z ponownym zalaczeniem)"}},
    {5, param(2),
     {"Reclosing (1: single-pole, 3: three-pole)", "KU (1: 1polig, 3: 3-polig)",
      "R\xE9" "enclenchement (1: 1-pole 3: 3-poles)", nullptr,
      "Ponowne zalaczenie (1: jednobiegunowe, 3: trojbiegunowe)"}},
    {5, param(3), kOperatingTime},
    {5, param(4),
     {"Reclosing cycle [s]", "KU-Dauer [s]", "Cycle de r\xE9" "enclenchement [s]", nullptr,
      "Czas cyklu ponownego zalaczania [s]"}},
    {5, param(8), {"Reach zone 1 [%]", "Reichweite Zone 1 [%]", nullptr, nullptr, "Strefa zasiegu 1 [%]"}},
    {5, param(9),
     {"Delay time zone 2 [s]", "Verz\xF6gerungszeit Zone 2 [s]", nullptr, nullptr, "Czas opoznienia dla strefy 2 [s]"}},
    {5, kCode,
     {"3-pole coupling (0: no, 1: yes)", "3-polige Mitnahme (0: nein, 1: ja)", nullptr, nullptr,
      "Sprzegniecie trzech biegunow (0: nie, 1: tak)"}},

    // Page 6: backup protection.
    {6, kCaption, {"Prot. (Reserve)", "Schutz (Reserve)", "Prot. (Reserve)", nullptr, "Zabezpieczenie (Rezerwa)"}},
    {6, kName1, {"Breaker name 1", "Schalterzweig 1", "Nom disjoncteur 1", nullptr, "Nazwa wylacznika 1"}},
    {6, kName2, {"Breaker name 2", "Schalterzweig 2", "Nom disjoncteur 2", nullptr, "Nazwa wylacznika 2"}},
    {6, param(3), kOperatingTime},

    // Page 7: caption only.
    {7, kCaption, {"Reliability", "Zuverl\xE4ssigkeit", nullptr, nullptr, nullptr}},
};

// A capacitance field as the cable test reads it; unreadable text counts as
// below the threshold.
bool atLeastCable(const Param6& p) {
  // Because the test is >=, a field reading exactly 100 nF/km already counts as a cable.
  const std::optional<float> v = readVoltageField(p.view());
  return v && *v >= kCableCapacitance;
}

// Only the first two faulted-element slots are checked, and each only when faultLocationCount
// reaches it. With a count of 0, no line gets the mark.
bool isFaultLocation(const FaultScenarioLists& faults, std::int32_t h) {
  return (faults.faultLocationCount >= 1 && faults.faultedElement[0] == h) ||
         (faults.faultLocationCount >= 2 && faults.faultedElement[1] == h);
}

// The fault mark: a zigzag flash from the line two grid pitches down (or to
// the left on a vertical stretch), ending in an open arrowhead.
void drawFaultMark(const SymbolContext& ctx, PathPoint m, bool pointsLeft) {
  // Most points are nominal and go through ctx.at. The first point is computed from devFac
  // directly, so the flash starts one device unit off the line at any zoom.
  DrawingDevice& d = ctx.device();
  const double g = ctx.gridPitch();
  const DeviceFactors f = ctx.view().output().devFac;
  if (pointsLeft) {
    // One device unit left of the line.
    d.moveTo({roundHalfAway(m.x * f.x - 1), ctx.dy(m.y)});
    // Zigzag: out 1.2 G with a 0.2 G jog, back to 0.8 G, then on to the tip 2 G from the line.
    d.lineTo(ctx.at(m.x - 1.2 * g, m.y - 0.2 * g));
    d.lineTo(ctx.at(m.x - 0.8 * g, m.y + 0.2 * g));
    d.lineTo(ctx.at(m.x - 2 * g, m.y));
    // The two strokes from 1.8 G meeting at the tip form the open arrowhead.
    d.moveTo(ctx.at(m.x - 1.8 * g, m.y - 0.05 * g));
    d.lineTo(ctx.at(m.x - 2 * g, m.y));
    d.lineTo(ctx.at(m.x - 1.8 * g, m.y + 0.2 * g));
  } else {
    // One device unit below the line.
    d.moveTo({ctx.dx(m.x), roundHalfAway(m.y * f.y + 1)});
    // The same flash turned onto the y axis, ending 2 G below the line.
    d.lineTo(ctx.at(m.x - 0.2 * g, m.y + 1.2 * g));
    d.lineTo(ctx.at(m.x + 0.2 * g, m.y + 0.8 * g));
    d.lineTo(ctx.at(m.x, m.y + 2 * g));
    d.moveTo(ctx.at(m.x - 0.05 * g, m.y + 1.8 * g));
    d.lineTo(ctx.at(m.x, m.y + 2 * g));
    d.lineTo(ctx.at(m.x + 0.2 * g, m.y + 1.8 * g));
  }
}

// Nominal coordinates stay 16-bit; a point pushed past the range by a mark
// sticks at its end.
std::int16_t toInt16(double v) { return static_cast<std::int16_t>(std::clamp(v, -32768.0, 32767.0)); }

}  // namespace

void TXLIN(FieldLabelTable& table, int firstPage, int& pageCount, Language language) {
  // Seven matches the highest page number used in kLineLabels.
  pageCount = 7;
  writeLabelPages(table, firstPage, language, kLineLabels);
}

bool isCable(const ElementTable& table, std::int32_t row) {
  return atLeastCable(table.param(row, 4)) || atLeastCable(table.param(row, 5));
}

void KABEL(SymbolContext& ctx, std::int16_t& xa, std::int16_t& ya, std::int16_t xb, std::int16_t yb,
           std::int32_t code) {
  // Codes outside kCableAlongX..kCableAnyDirection draw nothing and leave A unchanged.
  if (code < kCableAlongX || code > kCableAnyDirection) return;
  DrawingDevice& d = ctx.device();
  const double g = ctx.gridPitch();
  const double ax = xa;
  const double ay = ya;
  // The direction (ux, uy) starts at zero. Each axis code then sets only one component.
  double ux = 0;
  double uy = 0;
  double phi = 0;
  if (code == kCableAlongX) {
    // Along an axis only the sign towards B matters, and B's other coordinate is ignored. Equal
    // coordinates give -1.
    ux = xa < xb ? 1 : -1;
  } else if (code == kCableAlongY) {
    uy = ya < yb ? 1 : -1;
  } else {
    // When A equals B, atan2(0, 0) is 0 and the mark points along +x.
    phi = std::atan2(double(yb - ya), double(xb - xa));
    ux = std::cos(phi);
    uy = std::sin(phi);
  }
  // The tip always lies one grid pitch from A along the direction.
  const PathPoint tip{ax + g * ux, ay + g * uy};
  PathPoint corner1;
  PathPoint corner2;
  if (code == kCableAnyDirection) {
    // Half a pitch back from the tip at the angle whose tangent is 0.75.
    constexpr double kHalfAngle = 0.6435011;
    // With phi 0 the corners lie 0.4 G behind the tip and 0.3 G to either side, since the half
    // angle's cosine and sine are 0.8 and 0.6. That is the same triangle the axis codes build.
    corner1 = {tip.x - 0.5 * g * std::cos(phi + kHalfAngle), tip.y - 0.5 * g * std::sin(phi + kHalfAngle)};
    corner2 = {tip.x - 0.5 * g * std::cos(phi - kHalfAngle), tip.y - 0.5 * g * std::sin(phi - kHalfAngle)};
  } else {
    // (nx, ny) is the direction turned a quarter turn. The triangle's base lies 0.6 G from A and
    // reaches 0.3 G to each side.
    const double nx = uy;
    const double ny = -ux;
    corner1 = {ax + 0.6 * g * ux + 0.3 * g * nx, ay + 0.6 * g * uy + 0.3 * g * ny};
    corner2 = {ax + 0.6 * g * ux - 0.3 * g * nx, ay + 0.6 * g * uy - 0.3 * g * ny};
  }
  // The stem runs from A to the middle of the triangle's base. The triangle is then drawn closed
  // from the tip.
  d.moveTo(ctx.at(ax, ay));
  d.lineTo(ctx.at(ax + 0.6 * g * ux, ay + 0.6 * g * uy));
  d.moveTo(ctx.at(tip.x, tip.y));
  d.lineTo(ctx.at(corner1.x, corner1.y));
  d.lineTo(ctx.at(corner2.x, corner2.y));
  d.lineTo(ctx.at(tip.x, tip.y));

  // For any direction the tip is rounded half away from zero. On the axis codes toInt16's cast
  // truncates the shifted value instead.
  if (code == kCableAnyDirection) {
    xa = toInt16(roundHalfAway(tip.x));
    ya = toInt16(roundHalfAway(tip.y));
  } else {
    xa = toInt16(xa + g * ux);
    ya = toInt16(ya + g * uy);
  }
}

void PLLIN(SymbolContext& ctx, const SymbolCall& call) {
  const ElementTable& t = ctx.table();
  const std::int32_t h = ctx.row();
  DrawingDevice& d = ctx.device();
  // routeLine takes the grid pitch as an integer, so it is held here as int32.
  const std::int32_t g = ctx.gridPitch();
  const std::int32_t c = ctx.elementColour();
  // Decided once, so both ends get marks or neither does.
  const bool cable = isCable(t, h);

  // The dots sit at the passed terminal points, not at the tips that KABEL moves the working
  // copies to.
  ctx.terminalDot(call.x1, call.y1, c);

  // When drawn is false (shapes 4 and 5 on a chord that is neither vertical nor horizontal), no
  // path is drawn. The dots, the update rectangle and the stored point are still handled.
  const LineRoute route = routeLine(call.orient, call.x1, call.y1, call.x2, call.y2, g);
  if (route.drawn) {
    // The path runs between working copies of the ends, which a cable-end
    // mark moves to its tip; the corners stay where the passed points put them.
    std::int16_t ax = call.x1;
    std::int16_t ay = call.y1;
    std::int16_t bx = call.x2;
    std::int16_t by = call.y2;
    if (cable) {
      // Each mark aims at the first corner past its end, or at the far end on shapes without
      // corners. So it points along the first segment. routeLine clears the cable entries of shape
      // 10.
      KABEL(ctx, ax, ay, toInt16(route.cable1.aim.x), toInt16(route.cable1.aim.y), route.cable1.code);
      KABEL(ctx, bx, by, toInt16(route.cable2.aim.x), toInt16(route.cable2.aim.y), route.cable2.code);
    }
    // With truncateCorners, which only the curve of shape 10 sets, corners are scaled by devFac
    // and truncated instead of being mapped by ctx.at.
    const DeviceFactors f = ctx.view().output().devFac;
    d.moveTo(ctx.at(ax, ay));
    for (const PathPoint& p : route.corners) {
      if (route.truncateCorners)
        d.lineTo({static_cast<int>(p.x * f.x), static_cast<int>(p.y * f.y)});
      else
        d.lineTo(ctx.at(p.x, p.y));
    }
    d.lineTo(ctx.at(bx, by));
  }

  ctx.terminalDot(call.x2, call.y2, c);

  if (route.hasLabel) {
    // Name 3 is the branch name, as label page 1 calls it.
    ctx.writeName(route.nameAnchor.x, route.nameAnchor.y, route.nameAlign, t.name(h, 3).view());
    // Only a fault location carries the mark.
    if (isFaultLocation(ctx.state().doc.faults, h)) {
      // The fault mark is drawn with a thin pen in the element colour, so it is set first.
      ctx.useThinPen(c);
      drawFaultMark(ctx, route.markPoint, route.markPointsLeft);
    }
  }

  // The redraw area is the box of both terminals with a margin of 5.
  ctx.setUpdateRectAround(call.x1, call.y1, call.x2, call.y2, 5);

  // ATTR 4 and 5 hold point 1, and ATTR 6 and 7 hold point 2. The straightened point 2 goes to
  // stored point 6 whether or not the path was drawn.
  ctx.storePoint(6, straightenedLinePoint2(call.orient, {t.attr(h, 4), t.attr(h, 5)}, {t.attr(h, 6), t.attr(h, 7)}));
}

void ROTLIN(EditorView& view) {
  ElementTable& t = view.state().doc.table;
  // A head row of 0 changes nothing. ATTR 3 steps 0, 2, 3, 6, 7, 8, 9, 10 and back to 0, or 1, 4,
  // 5 and back to 1. Shapes outside 0 to 10 stay as they are.
  if (const std::int32_t h = currentHeadRow(t)) t.attr(h, 3) = nextLineShape(t.attr(h, 3));
}

}  // namespace kalviro
