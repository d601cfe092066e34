#include "plotlib/clipping.h"

#include <array>
#include <cstddef>

namespace kalviro {

namespace {

struct Candidate {
  double t = 0.0;  // position along the segment, 0 at the start, 1 at the end
  float x = 0.0f;
  float y = 0.0f;
};

}  // namespace

ClipResult CLIPER(const ClipFrame& f, float& xa, float& ya, float& xb, float& yb) {
  ClipResult result;
  const bool startInside = f.contains(xa, ya);
  const bool endInside = f.contains(xb, yb);
  if (startInside && endInside) {
    result.visible = true;
    return result;
  }
  result.endOutside = !endInside;

  // The visible part's ends are among the segment's ends and its crossings
  // with the four edge lines that lie in the frame; the one nearest the
  // start and the one nearest the end bound it.
  std::array<Candidate, 6> found;
  std::size_t count = 0;
  if (startInside) found[count++] = {0.0, xa, ya};
  if (endInside) found[count++] = {1.0, xb, yb};
  const double dx = static_cast<double>(xb) - xa;
  const double dy = static_cast<double>(yb) - ya;
  for (const float e : {f.xmin, f.xmax}) {
    if (dx == 0.0) break;  // parallel: a segment on the edge line is cut by the other edges
    const double t = (e - static_cast<double>(xa)) / dx;
    if (t < 0.0 || t > 1.0) continue;
    const float y = static_cast<float>(ya + (e - static_cast<double>(xa)) * dy / dx);
    if (y >= f.ymin && y <= f.ymax) found[count++] = {t, e, y};
  }
  for (const float e : {f.ymin, f.ymax}) {
    if (dy == 0.0) break;
    const double t = (e - static_cast<double>(ya)) / dy;
    if (t < 0.0 || t > 1.0) continue;
    const float x = static_cast<float>(xa + (e - static_cast<double>(ya)) * dx / dy);
    if (x >= f.xmin && x <= f.xmax) found[count++] = {t, x, e};
  }
  if (count == 0) return result;

  Candidate first = found[0];
  Candidate last = found[0];
  for (std::size_t i = 1; i < count; ++i) {
    if (found[i].t < first.t) first = found[i];
    if (found[i].t > last.t) last = found[i];
  }
  result.visible = true;
  xa = first.x;
  ya = first.y;
  xb = last.x;
  yb = last.y;
  return result;
}

}  // namespace kalviro
