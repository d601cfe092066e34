#include "elements/line_geometry.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "drawing/view_mapping.h"

namespace kalviro {

namespace {

// Sums and differences of coordinates are taken wide: a drawing may hold
// points near the ends of the 32-bit range.
std::int64_t wide(std::int32_t v) { return v; }

// v/2 truncated towards zero, and rounded half away from zero.
std::int32_t half(std::int64_t v) { return static_cast<std::int32_t>(v / 2); }
std::int32_t mid(std::int64_t v) { return roundHalfAway(static_cast<double>(v) / 2.0); }

bool wider(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2) {
  return std::abs(wide(y2) - y1) < std::abs(wide(x2) - x1);
}

void label(LineRoute& r, HAlign align, double ax, double ay, double mx, double my, bool markLeft = false) {
  r.hasLabel = true;
  r.nameAlign = align;
  r.nameAnchor = {ax, ay};
  r.markPoint = {mx, my};
  r.markPointsLeft = markLeft;
}

void cables(LineRoute& r, CableCode code1, PathPoint aim1, CableCode code2, PathPoint aim2) {
  r.cable1 = {code1, aim1};
  r.cable2 = {code2, aim2};
}

// The bracket of shapes 4 (offset +g) and 5 (offset -g), also shape 10 on a
// vertical.
void bracket(LineRoute& r, std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2, std::int32_t off) {
  if (x1 == x2) {
    r.corners = {{double(x1 + off), double(y1)}, {double(x1 + off), double(y2)}};
    cables(r, kCableAlongX, r.corners[0], kCableAlongX, r.corners[1]);
  } else {
    r.corners = {{double(x1), double(y1 + off)}, {double(x2), double(y1 + off)}};
    cables(r, kCableAlongY, r.corners[0], kCableAlongY, r.corners[1]);
  }
}

// Name anchor and mark point of the stepped shapes 6 to 9 by the quadrant P2
// lies in, seen from P1: at the middle segment's midpoint, which for shapes
// 6 and 7 is shifted by a step (oxRight along x when P2 lies right of P1,
// oyDown along y when it lies below; reversed otherwise).
void steppedLabel(LineRoute& r, std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2, std::int32_t g,
                  std::int32_t oxRight, std::int32_t oyDown) {
  const bool right = x1 < x2;
  const bool down = y1 < y2;
  const std::int32_t sx = right ? oxRight : -oxRight;
  const std::int32_t sy = down ? oyDown : -oyDown;
  const std::int32_t hx = half(wide(x1) + x2 + sx);
  const std::int32_t hy = half(wide(y1) + y2 + sy);
  const double mx = mid(wide(x1) + x2 + sx);
  const double my = mid(wide(y1) + y2 + sy);
  if (right && down)
    label(r, HAlign::Left, hx + 2, hy - g, mx, my);
  else if (right)
    label(r, HAlign::Right, hx - 2, hy - g, mx, my);
  else if (down)
    label(r, HAlign::Left, hx + 2, hy + 2, mx, my);
  else
    label(r, HAlign::Left, hx + 2, hy - g, mx, my);
}

}  // namespace

LineRoute routeLine(std::int32_t shape, std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2,
                    std::int32_t g) {
  LineRoute r;
  const bool horizontal = wider(x1, y1, x2, y2);
  const std::int32_t sx = x1 < x2 ? 1 : -1;
  const std::int32_t sy = y1 < y2 ? 1 : -1;
  const PathPoint p1{double(x1), double(y1)};
  const PathPoint p2{double(x2), double(y2)};
  const std::int32_t hx = half(wide(x1) + x2);
  const std::int32_t hy = half(wide(y1) + y2);
  const double mx = mid(wide(x1) + x2);
  const double my = mid(wide(y1) + y2);

  if (shape < 0 || shape > 10) shape = 0;
  switch (shape) {
    case 0:
      cables(r, kCableAnyDirection, p2, kCableAnyDirection, p1);
      if ((x1 < x2 && y1 < y2) || (x2 < x1 && y2 < y1))
        label(r, HAlign::Left, hx + 2, hy - g, mx, my);
      else if (x1 == x2)
        label(r, HAlign::Left, x1 + 2, hy - 2, mx, my, true);
      else if (y1 == y2)
        label(r, HAlign::Centre, hx, y1 - g, mx, my);
      else
        label(r, HAlign::Right, hx - 2, hy - g, mx, my);
      break;
    case 1:
      if (horizontal) {
        cables(r, kCableAlongX, p2, kCableAlongX, p1);
        label(r, HAlign::Centre, hx, y1 - g, mx, y1);
      } else {
        cables(r, kCableAlongY, p2, kCableAlongY, p1);
        label(r, HAlign::Left, x1 + 2, hy - 2, x1, my, true);
      }
      break;
    case 2:
    case 3: {
      // Shape 2 turns at the far end of the longer extent, shape 3 at the
      // far end of the shorter one.
      const bool turnAtX2 = (shape == 2) == horizontal;
      const PathPoint corner = turnAtX2 ? PathPoint{p2.x, p1.y} : PathPoint{p1.x, p2.y};
      r.corners = {corner};
      if (turnAtX2)
        cables(r, kCableAlongX, corner, kCableAlongY, corner);
      else
        cables(r, kCableAlongY, corner, kCableAlongX, corner);
      const double legY = turnAtX2 ? y1 : y2;
      label(r, HAlign::Centre, hx, legY - g, mx, legY);
      break;
    }
    case 4:
    case 5: {
      const std::int32_t off = shape == 4 ? g : -g;
      if (x1 == x2) {
        bracket(r, x1, y1, x2, y2, off);
        label(r, HAlign::Left, x1 + off + 2, hy - 2, x1 + off, my, true);
      } else if (y1 == y2) {
        bracket(r, x1, y1, x2, y2, off);
        label(r, HAlign::Centre, hx, shape == 4 ? y1 : y1 - 2 * g, mx, y1 + off);
      } else {
        r.drawn = false;
      }
      break;
    }
    case 6:
      r.corners = {{double(x1 + sx * g), p1.y}, {p2.x, double(y2 - sy * g)}};
      cables(r, kCableAlongX, r.corners[0], kCableAlongY, r.corners[1]);
      steppedLabel(r, x1, y1, x2, y2, g, g, -g);
      break;
    case 7:
      r.corners = {{p1.x, double(y1 + sy * g)}, {double(x2 - sx * g), p2.y}};
      cables(r, kCableAlongY, r.corners[0], kCableAlongX, r.corners[1]);
      steppedLabel(r, x1, y1, x2, y2, g, -g, g);
      break;
    case 8:
      r.corners = {{double(x1 + sx * g), p1.y}, {double(x2 - sx * g), p2.y}};
      cables(r, kCableAlongX, r.corners[0], kCableAlongX, r.corners[1]);
      steppedLabel(r, x1, y1, x2, y2, g, 0, 0);
      break;
    case 9:
      r.corners = {{p1.x, double(y1 + sy * g)}, {p2.x, double(y2 - sy * g)}};
      cables(r, kCableAlongY, r.corners[0], kCableAlongY, r.corners[1]);
      steppedLabel(r, x1, y1, x2, y2, g, 0, 0);
      break;
    case 10:
      if (x1 == x2) {
        bracket(r, x1, y1, x2, y2, g);
        label(r, HAlign::Left, x1 + g + 2, hy - 2, x1 + g, my, true);
      } else {
        // The curve hangs below the chord whichever way the chord runs.
        const float w = static_cast<float>(std::abs(wide(x2) - x1));
        const float h = static_cast<float>(std::abs(wide(y2) - y1));
        for (int i = 1; i <= 15; ++i) {
          const auto dx = static_cast<std::int32_t>(static_cast<float>(i) * w / 16.0f);
          const auto dy = static_cast<std::int32_t>(static_cast<float>(i) * h / 16.0f);
          r.corners.push_back({double(x2 < x1 ? x1 - dx : x1 + dx),
                               double((y2 < y1 ? y1 - dy : y1 + dy) + g * kSagOffsets[i - 1] / 15)});
        }
        r.truncateCorners = true;
        label(r, HAlign::Centre, hx, y1 - 2 * g, mx, y1 - g);
      }
      r.cable1 = {};
      r.cable2 = {};
      break;
  }
  return r;
}

namespace {

bool between(std::int32_t v, std::int32_t a, std::int32_t b) { return std::min(a, b) <= v && v <= std::max(a, b); }

// The value rounded to the grid, halves away from zero.  A steep segment's
// extension reaches far beyond the sheet, so the product is taken wide.
std::int64_t grid(double v) { return std::int64_t{kGridStepUnits} * roundHalfAway(v / kGridStepUnits); }

// Whether the click lies on the oblique segment from (ax, ay) to (bx, by) at
// its x, with the segment's y rounded to the grid; the segment's extension
// counts too.  A segment without width covers every point.
bool onSlope(ModelPoint c, double ax, double ay, double bx, double by) {
  if (ax == bx) return true;
  return c.y == grid(ay + (c.x - ax) * ((by - ay) / (bx - ax)));
}

}  // namespace

bool SEARCHLINE(std::int32_t shape, ModelPoint p1, ModelPoint p2, ModelPoint click) {
  // Stubs and brackets are one grid step long in the model, whatever the
  // zoom shows.
  constexpr std::int32_t s = kGridStepUnits;
  const auto [x1, y1] = p1;
  const auto [x2, y2] = p2;
  const auto [px, py] = click;

  std::int32_t left = std::min(x1, x2);
  std::int32_t right = std::max(x1, x2);
  std::int32_t top = std::min(y1, y2);
  std::int32_t bottom = std::max(y1, y2);
  if (shape == 4) {
    right += s;
    bottom += s;
  } else if (shape == 5) {
    left -= s;
    top -= s;
  }
  if (px < left || px > right || py < top || py > bottom) return false;

  const bool horizontal = wider(x1, y1, x2, y2);
  const std::int32_t dx = x2 >= x1 ? s : -s;
  const std::int32_t dy = y2 >= y1 ? s : -s;
  switch (shape) {
    case 0:
      if (x1 == x2 || y1 == y2) return true;
      return px == grid(x1 + (double(py) - y1) * ((double(x2) - x1) / (double(y2) - y1))) ||
             py == grid(y1 + (double(px) - x1) * ((double(y2) - y1) / (double(x2) - x1)));
    case 1:
      return horizontal ? py == y1 : px == x1;
    case 2:
      if (horizontal) return (py == y1 && between(px, x1, x2)) || (px == x2 && between(py, y1, y2));
      return (py == y2 && between(px, x1, x2)) || (px == x1 && between(py, y1, y2));
    case 3:
      if (horizontal) return (py == y2 && between(px, x1, x2)) || (px == x1 && between(py, y1, y2));
      return (py == y1 && between(px, x1, x2)) || (px == x2 && between(py, y1, y2));
    case 4:
    case 5: {
      const std::int32_t off = shape == 4 ? s : -s;
      if (x1 == x2)
        return ((py == y1 || py == y2) && between(px, x1, x1 + off)) || (px == x1 + off && between(py, y1, y2));
      if (y1 == y2)
        return ((px == x1 || px == x2) && between(py, y1, y1 + off)) || (py == y1 + off && between(px, x1, x2));
      return false;
    }
    case 6:
      return (py == y1 && between(px, x1, x1 + dx)) || (px == x2 && between(py, y2 - dy, y2)) ||
             onSlope(click, x1 + dx, y1, x2, y2 - dy);
    case 7:
      return (px == x1 && between(py, y1, y1 + dy)) || (py == y2 && between(px, x2 - dx, x2)) ||
             onSlope(click, x1, y1 + dy, x2 - dx, y2);
    case 8:
      return (py == y1 && between(px, x1, x1 + dx)) || (py == y2 && between(px, x2 - dx, x2)) ||
             onSlope(click, x1 + dx, y1, x2 - dx, y2);
    case 9:
      return (px == x1 && between(py, y1, y1 + dy)) || (px == x2 && between(py, y2 - dy, y2)) ||
             onSlope(click, x1, y1 + dy, x2, y2 - dy);
    case 10:
      return click == p1 || click == p2;
    default:
      return false;
  }
}

std::int32_t nextLineShape(std::int32_t shape) {
  static constexpr std::int32_t kNext[11] = {2, 4, 3, 6, 5, 1, 7, 8, 9, 10, 0};
  return shape >= 0 && shape <= 10 ? kNext[shape] : shape;
}

}  // namespace kalviro
