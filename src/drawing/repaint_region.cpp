#include "drawing/repaint_region.h"

#include <algorithm>

namespace kalviro {

namespace {

// More rectangles than this are not worth keeping apart: testing every
// element against them costs more than drawing the box around them.
constexpr std::size_t kMostRects = 8;

}  // namespace

bool overlaps(const Rect& a, const Rect& b) {
  return !a.isEmpty() && !b.isEmpty() && a.left < b.right && b.left < a.right && a.top < b.bottom &&
         b.top < a.bottom;
}

Rect unite(const Rect& a, const Rect& b) {
  if (a.isEmpty()) return b;
  if (b.isEmpty()) return a;
  return {std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right), std::max(a.bottom, b.bottom)};
}

void RepaintRegion::add(const Rect& added) {
  Rect r = added.normalized();
  if (r.isEmpty()) return;
  // Merging may make the box overlap rectangles it did not overlap before.
  for (bool merged = true; merged;) {
    merged = false;
    for (auto it = rects_.begin(); it != rects_.end(); ++it) {
      if (!overlaps(*it, r)) continue;
      r = unite(*it, r);
      rects_.erase(it);
      merged = true;
      break;
    }
  }
  rects_.push_back(r);
  if (rects_.size() > kMostRects) {
    const Rect all = bounds();
    rects_.assign(1, all);
  }
}

void RepaintRegion::add(const RepaintRegion& other) {
  for (const Rect& r : other.rects_) add(r);
}

bool RepaintRegion::meets(const Rect& r) const {
  return std::any_of(rects_.begin(), rects_.end(), [&](const Rect& own) { return overlaps(own, r); });
}

Rect RepaintRegion::bounds() const {
  Rect b;
  for (const Rect& r : rects_) b = unite(b, r);
  return b;
}

void RepaintRegion::limitTo(const Rect& limit) {
  std::vector<Rect> kept;
  for (const Rect& r : rects_) {
    const Rect cut{std::max(r.left, limit.left), std::max(r.top, limit.top), std::min(r.right, limit.right),
                   std::min(r.bottom, limit.bottom)};
    if (!cut.isEmpty()) kept.push_back(cut);
  }
  rects_ = std::move(kept);
}

}  // namespace kalviro
