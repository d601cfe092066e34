/*
 * Supplies the breaker's field labels, and draws and rotates its symbol. PLBRK works outward from
 * point 2 along the orientation in grid steps. It draws terminal dots at steps 0 and 3, then a
 * closed bar or an open blade according to parameter 1, and a power-breaker mark unless parameter
 * 2 is exactly 1. Last come the link line, the name, and point 1. ROTBRK changes only the
 * orientation and point 1 in the table.
 */
#include "elements/breaker.h"

#include "drawing/editor_view.h"
#include "drawing/symbol_context.h"
#include "elements/label_pages.h"
#include "elements/probex_links.h"
#include "elements/symbol_helpers.h"

namespace kalviro {

namespace {

using namespace label_line;

// One label page: caption, two node names, the branch name and nine parameter lines, each entry
// giving texts in five languages.
constexpr LabelText kBreakerLabels[] = {
    {1, kCaption, {"Page 1", "Seite 1", "Page 1", "Page 1", "Strona 1"}},
    {1, kName1, {"Node name 1", "Knotenname 1", "Nom noeud 1", "Node name 1", "Nazwa wezla 1"}},
    {1, kName2, {"Node name 2", "Knotenname 2", "Nom noeud 2", "Node name 2", "Nazwa wezla 2"}},
    {1, kName3, {"Branch name", "Zweigname", "Nom ligne", "Branch name", "Nazwa galezi"}},
    {1, param(1),
     {"Breaker position: 0=OFF,1=ON", "Schalterstellung: 0=AUS,1=EIN", "Position disjoncteur: 0=ouvert,1=ferm\xE9",
      "Position de disjuntor: 0=aberto,1=fechado", "Pozycja wylacznika: 0=wylaczony,1=wlaczony"}},
    {1, param(2),
     {"Type: 0=Power breaker,1=Disconnector", "Typ: 0=Leistungssch.,1=Trennsch.", nullptr,
      "Tipo: 0=Power breaker,1=Disconnector", "Rodzaj: 0=Wylacznik,1=Rozlacznik"}},
    {1, param(3),
     {"Breaker delay time [s]", "Schaltereigenzeit [s]", "El\xE9ment temps [s]",
      "Tempo de interrup\xE7\xE3o [s]", nullptr}},
    {1, param(4), {"Switching time [s]", "Schaltzeitpunkt [s]", nullptr, nullptr, "Czas wylaczania [s]"}},
    {1, param(5), {"Single-pole opening (i.e. a)", "Einpolige Abschaltung (z.B. R)", nullptr, nullptr, nullptr}},
    {1, param(6),
     {"Nominal system voltage [kV]", "Netz-Nennspannung [kV]", "Tension nominale r\xE9seau [kV]",
      "Tens\xE3o nominal de sistema [kV]", "Nominalne napiecie systemu [kV]"}},
    {1, param(7),
     {"Switching on sequence (i.e. bca)", "Einschaltreihenfolge (z.B. STR)", nullptr, nullptr,
      "Laczenie sekwencyjne (np. bca)"}},
    {1, param(8),
     {"Time delay 2nd pole [ms]", "Schaltverzug 2. Pol [ms]", nullptr, nullptr,
      "Opoznienie czasowe w drugim biegunie [ms]"}},
    {1, param(9),
     {"Time delay 3rd pole [ms]", "Schaltverzug 3. Pol [ms]", nullptr, nullptr,
      "Opoznienie czasowe w trzecim biegunie [ms]"}},
};

// Switch position and kind are set by exactly "1"; "01", "1.0" or " 1" are not.
bool isOne(const Param6& p) { return p.view() == "1     "; }

}  // namespace

// The breaker always uses one label page.
void TXBRK(FieldLabelTable& table, int firstPage, int& pageCount, Language language) {
  pageCount = 1;
  writeLabelPages(table, firstPage, language, kBreakerLabels);
}

void PLBRK(SymbolContext& ctx, const SymbolCall& call) {
  const ElementTable& t = ctx.table();
  const std::int32_t h = ctx.row();
  DrawingDevice& d = ctx.device();
  const double g = ctx.gridPitch();
  // Damaged orientations are drawn as orientation 0.
  const int o = call.orient >= 0 && call.orient <= 3 ? call.orient : 0;
  // Unit steps per orientation in screen coordinates, where y grows downward, so orientation 1
  // (up) steps by -1 in y.
  static constexpr int kStepX[4] = {1, 0, -1, 0};
  static constexpr int kStepY[4] = {0, -1, 0, 1};
  const double sx = kStepX[o] * g;
  const double sy = kStepY[o] * g;
  const double x2 = call.x2;
  const double y2 = call.y2;
  // Point k grid steps from point 2 along the axis; with g = 10 and orientation 1, along(3) is
  // (x2, y2 - 30).
  auto along = [&](double k) { return ctx.at(x2 + k * sx, y2 + k * sy); };
  auto line = [&](Point a, Point b) {
    d.moveTo(a);
    d.lineTo(b);
  };

  const std::int32_t c = ctx.elementColour();
  ctx.useThinPen(c);
  ctx.useFill(c);

  // Terminal dots, and with the own standard the two inner contacts.
  const double r = ctx.dotRadius();
  // Inner contact dots are drawn only with symbol standard 1 and a dot radius of at least 2, so
  // their radius r - 1 stays at least 1.
  const bool ownStandard = ctx.state().options.symbolStandard[0] == 1;
  d.ellipse(ctx.circleBox(x2, y2, r));
  if (ownStandard && ctx.dotRadius() >= 2) {
    d.ellipse(ctx.circleBox(x2 + sx, y2 + sy, r - 1));
    d.ellipse(ctx.circleBox(x2 + 2 * sx, y2 + 2 * sy, r - 1));
  }
  d.ellipse(ctx.circleBox(x2 + 3 * sx, y2 + 3 * sy, r));
  ctx.useFill(PenSet::kErase);

  // Closed only when parameter 1 is exactly "1": one line through all four steps. Anything else
  // draws the open contact.
  if (isOne(t.param(h, 1))) {
    line(along(0), along(3));
  } else {
    line(along(0), along(1));
    line(along(2), along(3));
    // The blade is hinged on the left or lower stub and rises towards the
    // other, 0.3 G off the axis, ending 0.2 G short of it.
    struct Blade {
      double fx, fy, tx, ty;
    };
    static constexpr Blade kBlade[4] = {
        {1, 0, 1.8, -0.3}, {0, -1, 0.3, -1.8}, {-2, 0, -1.2, -0.3}, {0, 2, 0.3, 1.2}};
    const Blade& b = kBlade[o];
    line(ctx.at(x2 + b.fx * g, y2 + b.fy * g), ctx.at(x2 + b.tx * g, y2 + b.ty * g));
  }

  // Any type other than exactly "1", which the labels call the disconnector, gets the
  // power-breaker mark.
  if (!isOne(t.param(h, 2))) {
    if (ownStandard) {
      // A box half a step to either side of the axis from P(0.5) to P(2.5).
      const double nx = -kStepY[o] * 0.5 * g;
      const double ny = kStepX[o] * 0.5 * g;
      const double ax = x2 + 0.5 * sx;
      const double ay = y2 + 0.5 * sy;
      const double bx = x2 + 2.5 * sx;
      const double by = y2 + 2.5 * sy;
      d.moveTo(ctx.at(ax + nx, ay + ny));
      d.lineTo(ctx.at(bx + nx, by + ny));
      d.lineTo(ctx.at(bx - nx, by - ny));
      d.lineTo(ctx.at(ax - nx, ay - ny));
      d.lineTo(ctx.at(ax + nx, ay + ny));
    } else {
      // DIN and IEC: a small cross on the fixed contact.
      const double k = o <= 1 ? 2 : 1;
      const double cx = x2 + k * sx;
      const double cy = y2 + k * sy;
      const double e = 0.1 * g;
      line(ctx.at(cx - e, cy - e), ctx.at(cx + e, cy + e));
      line(ctx.at(cx - e, cy + e), ctx.at(cx + e, cy - e));
    }
  }

  BRKLINE(ctx, call.x2, call.y2, call.xoff, call.yoff);

  // The name anchor's 4 and 2 are pixels, not fractions of the pitch.
  struct Anchor {
    double x, y;
    double px, py;
    HAlign align;
  };
  static constexpr Anchor kName[4] = {{1.5, -1.5, 0, 0, HAlign::Centre},
                                      {0.5, -2, 4, 0, HAlign::Left},
                                      {-1.5, 0.5, 0, 2, HAlign::Centre},
                                      {0.5, 1, 4, 0, HAlign::Left}};
  const Anchor& a = kName[o];
  // Orientation 1 worked through with g = 10: the name is left-aligned at (x2 + 9, y2 - 20).
  ctx.writeName(x2 + a.x * g + a.px, y2 + a.y * g + a.py, a.align, t.name(h, 3).view());

  // Point 1 is derived from the orientation and from point 2, held in attributes 6 and 7.
  storePoint1(ctx, breakerPoint1(call.orient, {t.attr(h, 6), t.attr(h, 7)}));

  // The box around the breaker, its relay and its partner breaker.
  setLinkUpdateRect(ctx, PRB2BRK(ctx.view()));
}

// Rows with no current head (row 0), or with an orientation outside 0..3, are left as they are.
// The orientation wraps, so 3 goes to 0. Point 1 is computed from point 2 for the new orientation
// before attributes 3, 4 and 5 are written.
void ROTBRK(EditorView& view) {
  ElementTable& t = view.state().doc.table;
  const std::int32_t h = currentHeadRow(t);
  if (h == 0) return;
  const std::int32_t o = t.attr(h, 3);
  if (o < 0 || o > 3) return;
  const std::int32_t next = (o + 1) % 4;
  const ModelPoint p1 = breakerPoint1(next, {t.attr(h, 6), t.attr(h, 7)});
  t.attr(h, 3) = next;
  t.attr(h, 4) = p1.x;
  t.attr(h, 5) = p1.y;
}

}  // namespace kalviro
