#pragma once
// The part of the drawing area that a repaint draws again from the element
// table: a few rectangles of area pixels.  A rectangle that overlaps one
// already held is merged with it into the box around both, so the list
// stays short and its rectangles apart; whatever was added stays covered.

#include <span>
#include <vector>

#include "platform/drawing_device.h"

namespace kalviro {

class RepaintRegion {
 public:
  void add(const Rect& r);
  void add(const RepaintRegion& other);
  bool isEmpty() const { return rects_.empty(); }
  // Whether `r` shares a pixel with the region.
  bool meets(const Rect& r) const;
  std::span<const Rect> rects() const { return rects_; }
  // The box around the whole region; empty for an empty region.
  Rect bounds() const;
  // Cuts the region at `limit`; what lies outside is dropped.
  void limitTo(const Rect& limit);
  void clear() { rects_.clear(); }

 private:
  std::vector<Rect> rects_;
};

// Whether two half-open rectangles share a pixel.
bool overlaps(const Rect& a, const Rect& b);
// The box around both; an empty rectangle adds nothing.
Rect unite(const Rect& a, const Rect& b);

}  // namespace kalviro
