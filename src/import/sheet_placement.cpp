/*
 * Fits the builders' provisional column layout onto a sheet format. measure takes the largest x
 * and y, in grid steps, over the set points of every live element, and smallestSheet picks the
 * first kSheetSteps entry that holds them with the margin. If none does, placeOnSheet moves
 * elements lying below the first band into bands further right and higher up, then measures again.
 */
#include "import/sheet_placement.h"

#include <algorithm>
#include <vector>

#include "core/model/app_state.h"
#include "drawing/view_mapping.h"

namespace kalviro {

namespace {

// A point the builders set: its row and whether it is point 1 (ATTR 4-5)
// or point 2 (ATTR 6-7).
struct SetPoint {
  std::int32_t row;
  int xColumn;
};

// Point 2 of the head row always counts; lines, transformers and motors add point 1, and a
// three-winding transformer adds point 2 of rows h+2 and h+4.
std::vector<SetPoint> setPoints(const ElementTable& t, std::int32_t h) {
  std::vector<SetPoint> points{{h, 6}};
  switch (t.typeOf(h)) {
    case LIN:
    case TRF:
    case MOT: points.push_back({h, 4}); break;
    case TR3:
      points.push_back({h + 2, 6});
      points.push_back({h + 4, 6});
      break;
    default: break;
  }
  return points;
}

std::int32_t steps(std::int32_t units) { return units / kGridStepUnits; }

struct Extent {
  std::int32_t x = 0;
  std::int32_t y = 0;
};

Extent measure(const ElementTable& t) {
  Extent e;
  t.forEachLiveElement([&](std::int32_t h) {
    for (const SetPoint& p : setPoints(t, h)) {
      e.x = std::max(e.x, steps(t.attr(p.row, p.xColumn)));
      e.y = std::max(e.y, steps(t.attr(p.row, p.xColumn + 1)));
    }
  });
  return e;
}

// Returns -1 when no entry holds the extent, which makes placeOnSheet fold the layout into bands.
int smallestSheet(const Extent& e) {
  for (int mark = 0; mark < static_cast<int>(kSheetSteps.size()); ++mark) {
    const std::int32_t size = kSheetSteps[static_cast<std::size_t>(mark)];
    if (e.x + kSheetMargin <= size && e.y + kSheetMargin <= size) return mark;
  }
  return -1;
}

}  // namespace

int placeOnSheet(ElementTable& t) {
  if (const int mark = smallestSheet(measure(t)); mark >= 0) return mark;
  // An element's set points span at most four grid steps downwards from
  // its top (a three-winding transformer's terminals).
  constexpr std::int32_t kTallest = 4;
  // kTallest keeps room for the points that reach below an element's top within its band.
  const std::int32_t bandHeight = kSheetSteps.back() - kSheetMargin - kTallest - 1;
  std::vector<std::int32_t> heads;
  t.forEachLiveElement([&](std::int32_t h) { heads.push_back(h); });
  for (const std::int32_t h : heads) {
    const std::vector<SetPoint> points = setPoints(t, h);
    std::int32_t top = steps(t.attr(points.front().row, 7));
    for (const SetPoint& p : points) top = std::min(top, steps(t.attr(p.row, p.xColumn + 1)));
    // With a bandHeight of, say, 100, a top of 250 gives 249/100 = 2, so each point moves 96 steps
    // right and 200 up; tops 0 to 101 give band 0 and stay put.
    const std::int32_t band = std::max(top - 1, 0) / bandHeight;
    if (band == 0) continue;
    for (const SetPoint& p : points) {
      t.attr(p.row, p.xColumn) += band * kBandWidth * kGridStepUnits;
      t.attr(p.row, p.xColumn + 1) -= band * bandHeight * kGridStepUnits;
    }
  }
  const int mark = smallestSheet(measure(t));
  // If the layout is still too large after folding, the last format is returned anyway.
  return mark >= 0 ? mark : static_cast<int>(kSheetSteps.size()) - 1;
}

}  // namespace kalviro
