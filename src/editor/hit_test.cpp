/*
 * Finds which element lies at a model point. Each kind's hit shape is tested from the head row's
 * attributes: the kind in attr[2], the orientation in attr[3], and p1 and p2 in attr[4] to
 * attr[7]. SEARCH returns the first live hit from the current row on, or else the first from row
 * 1, and -1 when nothing is hit. The lookup overload keeps that same order but tests only the
 * candidate rows it is given.
 */
#include "editor/hit_test.h"

#include <algorithm>

#include "drawing/view_mapping.h"
#include "elements/line_geometry.h"

namespace kalviro {

namespace {

constexpr std::int32_t kStep = kGridStepUnits;

bool between(std::int32_t v, std::int32_t a, std::int32_t b) { return v >= std::min(a, b) && v <= std::max(a, b); }

}  // namespace

bool SEARCHBUSBAR(std::int32_t orient, ModelPoint p2, ModelPoint click) {
  // Orientation 0 needs p2's x and a y within one grid step either side; any other orientation
  // needs p2's y and an x within one step.
  if (orient == 0) return click.x == p2.x && between(click.y, p2.y - kStep, p2.y + kStep);
  return click.y == p2.y && between(click.x, p2.x - kStep, p2.x + kStep);
}

bool SEARCHPROBEX(ModelPoint p2, ModelPoint click) {
  const double x = click.x;
  // The box spans from one and a half steps below p2.x to two and a half above, and from p2.y to
  // p2.y plus three steps; x is a double so the half steps compare exactly.
  return x >= p2.x - 1.5 * kStep && x <= p2.x + 2.5 * kStep && click.y >= p2.y && click.y <= p2.y + 3 * kStep;
}

bool SEARCHMETER(std::int32_t orient, ModelPoint p1, ModelPoint p2, ModelPoint click) {
  // The far corner lies one step diagonally beyond p2, and orient picks the direction; for
  // example, orient 1 moves it one step toward lower x and lower y.
  ModelPoint corner = p2;
  switch (orient) {
    case 0: corner = {p2.x + kStep, p2.y - kStep}; break;
    case 1: corner = {p2.x - kStep, p2.y - kStep}; break;
    case 2: corner = {p2.x - kStep, p2.y + kStep}; break;
    default: corner = {p2.x + kStep, p2.y + kStep}; break;
  }
  return SEARCHOTHER(p1, corner, click);
}

bool SEARCHOTHER(ModelPoint p1, ModelPoint p2, ModelPoint click) {
  return between(click.x, p1.x, p2.x) && between(click.y, p1.y, p2.y);
}

namespace {

bool headHit(const ElementRow& head, ModelPoint click) {
  const std::int32_t orient = head.attr[3];
  const ModelPoint p1{head.attr[4], head.attr[5]};
  const ModelPoint p2{head.attr[6], head.attr[7]};
  switch (head.attr[2]) {
    case BUS: return SEARCHBUSBAR(orient, p2, click);
    case LIN: return SEARCHLINE(orient, p1, p2, click);
    case PRB: return SEARCHPROBEX(p2, click);
    case MET: return SEARCHMETER(orient, p1, p2, click);
    default: return SEARCHOTHER(p1, p2, click);
  }
}

}  // namespace

bool elementHit(const ElementTable& table, std::int32_t row, ModelPoint click) {
  return headHit(table.row(row), click);
}

std::int32_t SEARCH(const ElementTable& table, ModelPoint click) {
  const std::int32_t last = std::min(table.rowsInUse, table.capacity());
  if (last <= 0) return -1;
  const std::int32_t start = std::max(table.curRow, 1);
  const auto scan = [&](std::int32_t from, std::int32_t to) -> std::int32_t {
    for (std::int32_t r = from; r <= to; ++r) {
      const ElementRow& row = table.row(r);
      // Rows whose attr[1] is not positive are passed over.
      if (row.attr[1] > 0 && headHit(row, click)) return r;
    }
    return -1;
  };
  // Example: with the current row 5 and hits at rows 3 and 7, the first scan returns 7; with a hit
  // only at 3, the wrap from row 1 finds it.
  if (const std::int32_t hit = scan(start, last); hit > 0) return hit;
  return scan(1, std::min(start, last));
}

std::int32_t SEARCH(const ElementTable& table, ElementLookup& lookup, ModelPoint click) {
  const std::int32_t last = std::min(table.rowsInUse, table.capacity());
  if (last <= 0) return -1;
  const std::int32_t start = std::max(table.curRow, 1);
  // The scan's order: the first hit from the current row on, else the
  // first from row 1.
  std::int32_t fromStart = 0;
  std::int32_t fromFirst = 0;
  for (const std::int32_t r : lookup.hitCandidates(table, click)) {
    // Once both minima are set, a candidate at or past them cannot lower either one, so it is not
    // tested.
    if (r < 1 || r > last || (fromStart != 0 && r >= fromStart && fromFirst != 0 && r >= fromFirst)) continue;
    const ElementRow& row = table.row(r);
    if (row.attr[1] <= 0 || !headHit(row, click)) continue;
    if (r >= start && (fromStart == 0 || r < fromStart)) fromStart = r;
    if (fromFirst == 0 || r < fromFirst) fromFirst = r;
  }
  if (fromStart != 0) return fromStart;
  return fromFirst != 0 ? fromFirst : -1;
}

}  // namespace kalviro
