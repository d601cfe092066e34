/*
 * Finds an element by name and scrolls the view to it. searchCellsOf lists, for each element type,
 * the name cells to compare as a row offset from the head row and a column. findElementByName
 * scans the live head rows in a circle, starting after the current row. centredScrollOrigin turns
 * a coordinate of the hit into a scroll origin in grid steps, and searchElement ties these to the
 * view and reports when nothing matches.
 */
#include "editor/search.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "core/shell/menu_model.h"

namespace kalviro {

namespace {

constexpr std::array<NodeCell, 2> kMachine = {{{0, 1}, {0, 3}}};
constexpr std::array<NodeCell, 5> kTransformer2 = {{{0, 1}, {0, 2}, {0, 3}, {1, 1}, {1, 2}}};
constexpr std::array<NodeCell, 7> kTransformer3 = {{{0, 1}, {0, 2}, {0, 3}, {2, 1}, {2, 2}, {4, 1}, {4, 2}}};
constexpr std::array<NodeCell, 1> kBusbar = {{{0, 1}}};
constexpr std::array<NodeCell, 5> kLine = {{{0, 1}, {0, 2}, {0, 3}, {1, 1}, {1, 3}}};
constexpr std::array<NodeCell, 3> kThreeCells = {{{0, 1}, {0, 2}, {0, 3}}};
constexpr std::array<NodeCell, 6> kInstrument = {{{0, 1}, {0, 2}, {0, 3}, {1, 1}, {1, 2}, {1, 3}}};

// True when any of the type's cells holds exactly `name`; rows past the capacity are skipped, so a
// head near the end compares only the rows that exist.
bool carries(const ElementTable& t, std::int32_t head, const Name8& name) {
  for (const NodeCell& cell : searchCellsOf(t.typeOf(head))) {
    const std::int32_t r = head + cell.rowOffset;
    if (r <= t.capacity() && t.name(r, cell.column).view() == name.view()) return true;
  }
  return false;
}

}  // namespace

std::span<const NodeCell> searchCellsOf(std::int32_t type) {
  switch (type) {
    case GEN: case MOT: return kMachine;
    case TRF: return kTransformer2;
    case TR3: return kTransformer3;
    case BUS: return kBusbar;
    case LIN: return kLine;
    case LOD: case NET: case BRK: case SER: return kThreeCells;
    case WDL: return kInstrument;
    // Types not listed have no cells and never match.
    default: return {};
  }
}

std::int32_t findElementByName(const ElementTable& t, std::int32_t current, const Name8& name) {
  // Only rows 1..last are scanned, where last is the smaller of the rows in use and the capacity.
  const std::int32_t last = std::min(t.rowsInUse, t.capacity());
  const std::int32_t from = std::clamp(current, 0, last);
  const auto hit = [&](std::int32_t r) { return t.isLiveHead(r) && carries(t, r, name); };
  // The first loop runs from after `from` to the end and the second wraps from 1 through `from`
  // itself, so the current row comes last. For example, with last 10 and current 7 the order is 8,
  // 9, 10, 1 ... 7, and 0 means no match.
  for (std::int32_t r = from + 1; r <= last; ++r)
    if (hit(r)) return r;
  for (std::int32_t r = 1; r <= from; ++r)
    if (hit(r)) return r;
  return 0;
}

std::int32_t centredScrollOrigin(std::int32_t v, std::int32_t gridPitch, std::int32_t surfacePixels,
                                 float screenPxPerMm, std::int32_t range) {
  // Without a pitch or a screen scale there is nothing to centre, so the origin is 0.
  if (gridPitch <= 0 || screenPxPerMm <= 0.0f) return 0;
  // Half the surface, halved as an integer, turned from screen pixels into nominal pixels.
  const double half = static_cast<double>(surfacePixels / 2) * static_cast<double>(kNominalPxPerMm) /
                      static_cast<double>(screenPxPerMm);
  // The origin, in grid steps, that puts v mid-area: (v * pitch / kGridStepUnits - half) / pitch.
  const double steps = (static_cast<double>(v) * gridPitch / kGridStepUnits - half) / gridPitch;
  // Truncated towards zero and held within ±1e9, so the int conversion cannot overflow.
  const auto origin = static_cast<std::int32_t>(std::clamp(std::trunc(steps), -1e9, 1e9));
  // Never before the sheet's origin, even when the area shows more than
  // the sheet and the range is negative.
  return std::max(std::min(origin, range), 0);
}

Name8 untouchedSearchText() {
  // Only the first byte is cleared; the rest stays as a default Name8 holds it.
  Name8 n;
  n[0] = '\0';
  return n;
}

int searchElement(EditorView& view, UserInteraction& ui, const std::optional<Name8>& typed) {
  // No value (cancel) and a blank name end the command at once.
  if (!typed || typed->isBlank()) return kStayOpen;
  AppState& s = view.state();
  ElementTable& t = s.doc.table;
  // The search starts after the current row, so repeating it with the same name moves on to the
  // next match.
  const std::int32_t hit = findElementByName(t, t.curRow, *typed);
  if (hit == 0) {
    ui.messageBox(s.texts.common(5), s.texts.search(3), MessageIcon::Stop, MessageButtons::Ok);
    return kStayOpen;
  }
  const OutputState& o = view.output();
  const std::int32_t g = s.view.gridPitch;
  // Attributes 6 and 7 of the hit are centred across the surface's width and height, each held
  // within its own scroll range.
  s.view.scrollX = centredScrollOrigin(t.attr(hit, 6), g, o.surface.right, o.screenPxPerMm, s.view.rangeX);
  s.view.scrollY = centredScrollOrigin(t.attr(hit, 7), g, o.surface.bottom, o.screenPxPerMm, s.view.rangeY);
  // The element found becomes current; the drawing is shown around it as
  // a redraw shows it, the element in its place among the others.
  t.curRow = hit;
  view.GITTER();
  return kStayOpen;
}

}  // namespace kalviro
