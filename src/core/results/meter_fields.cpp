/*
 * Reads a meter's cells from its head row in the element table, writes the cells of a newly placed
 * meter, and finds where a line's middle node sits. A load-flow quantity counts as selected only
 * when its whole cell equals "1     ", while a short-circuit quantity is one character of a flag
 * cell, so the two kinds of cell are tested differently. The mark is two fixed 4-character fields.
 * It is read back as numbers and written either by the Fortran-style edit or with an explicit
 * sign. isSectionedLine walks every live element, so its cost grows with the table.
 */
#include "core/results/meter_fields.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "text/fortran_number.h"

namespace kalviro {

namespace {

// Only this exact text counts as selected; a "1" with other padding does not.
constexpr std::string_view kSelected = "1     ";
constexpr std::size_t kMarkField = 4;

// Character i-1 of the flag cell stands for quantity i; an i outside 1 to 6 gives false instead of
// reading past the cell.
bool flagCharacter(const Param6& flags, int i) {
  return i >= 1 && i <= kMeterFaultQuantities && flags[static_cast<std::size_t>(i - 1)] == '1';
}

// v/2 rounded half away from zero.
std::int32_t half(std::int32_t v) { return v >= 0 ? (v + 1) / 2 : -((1 - v) / 2); }

std::string signedStep(double v) {
  char text[16];
  std::snprintf(text, sizeof text, "%c%.1f", v < 0 ? '-' : '+', std::abs(v));
  return text;
}

}  // namespace

const Name8& meterNode(const ElementTable& t, std::int32_t h) { return t.name(h, 1); }
const Name8& meterMark(const ElementTable& t, std::int32_t h) { return t.name(h, 2); }
const Name8& meterBranch(const ElementTable& t, std::int32_t h) { return t.name(h, 3); }

bool meterFlowSelected(const ElementTable& t, std::int32_t h, int i) {
  return i >= 1 && i <= kMeterFlowQuantities && t.param(h, i).view() == kSelected;
}
bool meterIecSelected(const ElementTable& t, std::int32_t h, int i) { return flagCharacter(t.param(h, 6), i); }
bool meterAnsiSelected(const ElementTable& t, std::int32_t h, int i) { return flagCharacter(t.param(h, 5), i); }

// Only the head row h is written; the meter's two other rows are left as they are.
void setMeterInsertionDefaults(ElementTable& t, std::int32_t h) {
  for (int c = 1; c <= 3; ++c) t.name(h, c).clear();
  t.midcode(h) = Code2::truncated(" 8");
  for (int i = 1; i <= kMeterFlowQuantities; ++i) t.param(h, i) = Param6::truncated("0     ");
  t.param(h, 5).clear();
  t.param(h, 6) = Param6::truncated("000000");
  t.param(h, 9) = Param6::truncated("    3 ");
  t.code(h)[0] = '1';
}

// Characters 1 to 4 give x and 5 to 8 give y; a field that readReal rejects becomes 0.
MeterMark readMeterMark(const Name8& mark) {
  const std::string_view v = mark.view();
  return {fortran::readReal(v.substr(0, kMarkField)).value_or(0.0f),
          fortran::readReal(v.substr(kMarkField, kMarkField)).value_or(0.0f)};
}

Name8 computedMeterMark(double dx, double dy) {
  return Name8::truncated(fortran::writeF(static_cast<float>(dx), 4, 1) +
                          fortran::writeF(static_cast<float>(dy), 4, 1));
}

Name8 fixedMeterMark(double dx, double dy) { return Name8::truncated(signedStep(dx) + signedStep(dy)); }

std::optional<ModelPoint> lineMiddlePoint(std::int32_t shape, ModelPoint p1, ModelPoint p2) {
  const auto [x1, y1] = p1;
  const auto [x2, y2] = p2;
  constexpr std::int32_t s = 15;  // one grid step
  // A line is wide when it runs more along x than along y. From (0,0) to (60,30) it is wide, so
  // shape 1 gives (30,0), which lies on the first point's y.
  const bool wide = std::abs(y2 - y1) < std::abs(x2 - x1);
  const ModelPoint middle{half(x1 + x2), half(y1 + y2)};
  switch (shape) {
    case 1:
      return wide ? ModelPoint{half(x1 + x2), y1} : ModelPoint{x1, half(y1 + y2)};
    case 2:
      return ModelPoint{half(x1 + x2), wide ? y1 : y2};
    case 3:
      return ModelPoint{half(x1 + x2), wide ? y2 : y1};
    case 4:
    case 5: {
      // Shapes 4 and 5 move the point one grid step off a vertical or horizontal line, +15 for
      // shape 4 and -15 for shape 5; a slanted line gives nullopt.
      const std::int32_t side = shape == 4 ? s : -s;
      if (x1 == x2) return ModelPoint{x1 + side, half(y1 + y2)};
      if (y1 == y2) return ModelPoint{half(x1 + x2), y1 + side};
      return std::nullopt;
    }
    case 6:
    case 7: {
      if (x1 >= x2) return middle;
      // For shape 6 from (0,0) to (30,60): sx is +15 and y1 < y2, so sy is -15, and the point is
      // (half(45), half(45)) = (23,23).
      const std::int32_t sx = shape == 6 ? s : -s;
      const std::int32_t sy = (y1 < y2) == (shape == 6) ? -s : s;
      return ModelPoint{half(x1 + x2 + sx), half(y1 + y2 + sy)};
    }
    case 10:
      return x1 == x2 ? ModelPoint{x1 + s, half(y1 + y2)} : ModelPoint{half(x1 + x2), y1 - s};
    default:
      return middle;  // 0, 8, 9 and shapes no line has
  }
}

bool isSectionedLine(const ElementTable& t, const Name8& branch) {
  bool sectioned = false;
  t.forEachLiveElement([&](std::int32_t r) {
    // After a match the remaining calls return at once. A line counts only when its ATTR 8 is 0
    // and its NAME 3 equals the branch.
    if (sectioned || t.typeOf(r) != LIN || t.attr(r, 8) != 0 || !(t.name(r, 3) == branch)) return;
    const std::string_view code = t.code(r).view();
    sectioned = code == "T " || code == "H ";
  });
  return sectioned;
}

}  // namespace kalviro
