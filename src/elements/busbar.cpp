/*
 * Supplies the busbar's two label pages, and draws and rotates a busbar segment. PLBUS reads the
 * segment's head row and, when the table has room, the next row as its fault page: that row's code
 * can hide the bar, and a non-blank first name marks a fault. A row of segments shows its node
 * name once, at the end where busbarAt finds no other busbar's point 2 two grid steps further on.
 */
#include "elements/busbar.h"

#include <algorithm>
#include <array>

#include "drawing/editor_view.h"
#include "drawing/symbol_context.h"
#include "elements/label_pages.h"
#include "elements/symbol_helpers.h"

namespace kalviro {

namespace {

using namespace label_line;

// English, German, French, Portuguese, Polish; nullptr shows the English text.
constexpr LabelText kBusbarLabels[] = {
    {1, kCaption, {"Busbar", "Sammelschiene", "Jeu de barres", nullptr, "Szyna zbiorcza"}},
    {1, kName1, {"Node name", "Knotenname", "Nom noeud", nullptr, "Nazwa wezla"}},
    {1, param(1),
     {"Nominal system voltage [kV]", "Nennspannung [kV]", "Tension nominale r\xE9seau [kV]",
      "Tens\xE3o nominal de sistema [kV]", "Nominalne napiecie systemu [kV]"}},
    {2, kCaption, {"Fault data", "Fehlerdaten", "Donn\xE9" "es defaut", nullptr, "Dane zwarciowe"}},
    {2, kName1,
     {"Branch name of fault", "Zweigname des Fehlers", "Nom ligne de d\xE9" "faut", nullptr,
      "Nazwa galezi ze zwarciem"}},
    {2, kName2, {"Reference node", "Bezugsknoten", "Noeud de r\xE9" "ference", nullptr, "Wezel odniesienia"}},
    {2, param(1),
     {"Fault type (i.e. aG, ca, bcG, abc)", "Fehlerart (z.B. RE, TR, STE, RST)",
      "Type de d\xE9" "faut (z.B. aT, ca, bcT, abc)", nullptr, "Typ zwarcia (i.e. aG, ca, bcG, abc)"}},
    {2, param(3),
     {"Time of fault initialization [s]", "Zeitpunkt des Fehlereintritts [s]", "Temps initialisation defaut [s]",
      nullptr, "Czas rozpoczecia zwarcia [s]"}},
    {2, param(5),
     {"Voltage during fault initialization [pu]", "Spg. bei Fehlereintritt im Bezugsknoten [pu]",
      "Tension durant initialisation d\xE9" "faut [pu]", nullptr, "Napiecie podczas rozpoczecia zwarcia [pu]"}},
    {2, param(6), {"Arc voltage [% Un]", "Lichtbogenspannung [% Un]", nullptr, nullptr, "Napiecie luku [% Un]"}},
    {2, param(7),
     {"Time of trip without external breakers [s]", "Abschaltzeitpunkt ohne externe Schalter [s]", nullptr, nullptr,
      "Czas zadzialania bez zewnetrznych wylacznikow [s]"}},
    {2, param(8),
     {"Fault resistance R [Ohm]", "Fehlerwiderstand R [Ohm]", "D\xE9" "faut r\xE9sistance R [Ohm]", nullptr,
      "Rezystancja zwarcia R [Ohm]"}},
    {2, param(9),
     {"Fault resistance R2 [Ohm] (2 phase with ground)", "Fehlerwiderstand R2 [Ohm] (2-polig mit Erde)",
      "D\xE9" "faut r\xE9sistance R2 [Ohm] (2 phase with ground)", nullptr,
      "Rezystancja zwarcia [Ohm] (dla zwarcia 2-fazowego z ziemia)"}},
    {2, kCode, {"1 = suppress |", "1 =  |  ausblenden", "1 = Supprimer  |", nullptr, "1 = tlumienie |"}},
};

// Whether a live busbar other than the current one has its point 2 at
// (x, y) in the nominal pixels of this drawing; the first in row order.
const Name8* busbarAt(const SymbolContext& ctx, const SymbolCall& call, double x, double y) {
  const ElementTable& t = ctx.table();
  const std::int32_t g = ctx.gridPitch();
  // The loop is bounded by the table capacity as well, so a row count above it never reads past
  // the table.
  const std::int32_t last = std::min(t.rowsInUse, t.capacity());
  for (std::int32_t r = 1; r <= last; ++r) {
    if (r == ctx.row() || !t.isLiveHead(r) || t.typeOf(r) != BUS) continue;
    // Each candidate's point 2 (attributes 6 and 7) is converted with this call's pitch and
    // offsets before the exact comparison.
    if (modelToNominal(t.attr(r, 6), g, call.xoff) == x && modelToNominal(t.attr(r, 7), g, call.yoff) == y)
      return &t.name(r, 1);
  }
  return nullptr;
}

}  // namespace

void TXBUS(FieldLabelTable& table, int firstPage, int& pageCount, Language language) {
  // The busbar always uses two label pages, the second for the fault data.
  pageCount = 2;
  writeLabelPages(table, firstPage, language, kBusbarLabels);
}

void PLBUS(SymbolContext& ctx, const SymbolCall& call) {
  const ElementTable& t = ctx.table();
  const std::int32_t h = ctx.row();
  DrawingDevice& d = ctx.device();
  const std::int32_t g = ctx.gridPitch();
  // Orientation 0 is vertical; every other value draws horizontally.
  const bool vertical = call.orient == 0;
  const double x2 = call.x2;
  const double y2 = call.y2;
  // The faults page; a segment on the table's last row has none to read.
  const bool hasFaultPage = h + 1 <= t.capacity();

  const std::int32_t c = ctx.elementColour();
  // Exactly "1 " in the fault page's code hides the bar; the name and fault mark are still drawn.
  const bool barSuppressed = hasFaultPage && t.code(h + 1).view() == "1 ";
  if (!barSuppressed) {
    ctx.useThickPen(c);
    // The bar runs one grid step to either side of point 2, 2g long in all.
    d.moveTo(vertical ? ctx.at(x2, y2 - g) : ctx.at(x2 - g, y2));
    d.lineTo(vertical ? ctx.at(x2, y2 + g) : ctx.at(x2 + g, y2));
  }

  // The node name, beyond the row's last segment, whatever the names option.
  const double aheadX = vertical ? x2 : x2 + 2 * g;
  const double aheadY = vertical ? y2 - 2 * g : y2;
  // At a pitch of 5 no node name is written. Worked example for a horizontal segment with g = 10
  // at (100, 50): the name is skipped if another busbar's point 2 lies at (120, 50); otherwise it
  // is written from (112, 45).
  if (g != 5 && busbarAt(ctx, call, aheadX, aheadY) == nullptr) {
    if (vertical)
      ctx.writeName(x2, y2 - 2 * g, HAlign::Centre, t.name(h, 1).view(), true);
    else
      ctx.writeName(x2 + g + 2, y2 - 0.5 * g, HAlign::Left, t.name(h, 1).view(), true);
  }

  // Fault mark: a zigzag to the lower left with a two-stroke arrowhead.
  if (hasFaultPage && !t.name(h + 1, 1).isBlank()) {
    ctx.useThinPen(c);
    // The zigzag starts on the bar, half a step below point 2 (vertical) or left of it
    // (horizontal); with the bar hidden it starts at point 2 itself.
    double sx = vertical ? x2 : x2 - 0.5 * g;
    double sy = vertical ? y2 + 0.5 * g : y2;
    if (barSuppressed) {
      sx = x2;
      sy = y2;
    }
    // Offsets from the start, in g: (0,0), (-1,1), (-0.5,0.8), (-1.5,1.8), (-1.3,1.4). The last
    // polyline segment is one arrowhead stroke and the line below is the other, both ending at the
    // tip (-1.5, 1.8).
    const std::array<Point, 5> zigzag = {ctx.at(sx, sy), ctx.at(sx - g, sy + g), ctx.at(sx - 0.5 * g, sy + 0.8 * g),
                                         ctx.at(sx - 1.5 * g, sy + 1.8 * g), ctx.at(sx - 1.3 * g, sy + 1.4 * g)};
    d.polyline(zigzag);
    d.moveTo(ctx.at(sx - 1.5 * g, sy + 1.8 * g));
    d.lineTo(ctx.at(sx - 1.1 * g, sy + 1.6 * g));
  }

  ctx.setUpdateRectAround(x2, y2, x2, y2, 6);
}

void ROTBUS(EditorView& view) { turnToNextOrientation(view, 1); }

}  // namespace kalviro
