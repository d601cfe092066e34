/*
 * Checks CLIPER, which cuts a segment to a frame in place and reports whether any part is visible
 * and whether the segment's end lies outside the frame. Each case gives the segment, the expected
 * result and the coordinates expected afterwards, which stay as passed when nothing is visible.
 */
#include "plotlib/clipping.h"

#include <gtest/gtest.h>

namespace kalviro {
namespace {

struct Segment {
  float xa, ya, xb, yb;
  // Memberwise comparison lets a whole segment be checked with one EXPECT_EQ.
  friend bool operator==(const Segment&, const Segment&) = default;
};

std::ostream& operator<<(std::ostream& os, const Segment& s) {
  return os << "(" << s.xa << ", " << s.ya << ") - (" << s.xb << ", " << s.yb << ")";
}

// The frame 0..10 x 0..10; the visible part keeps the segment's direction.
TEST(Clipping, TheVisiblePartOfAMovement) {
  struct Case {
    const char* what;
    Segment in;
    bool visible;
    Segment out;  // the segment as passed when invisible
    bool counted;
  };
  // Worked case: from (-1, -4) to (3, 4) the line climbs 2 per unit of x, so it meets y = 0 at x =
  // 1, and the start moves to (1, 0) while the end stays.
  const Case cases[] = {
      {"inside", {1, 1, 9, 9}, true, {1, 1, 9, 9}, false},
      {"on the edges", {0, 0, 10, 10}, true, {0, 0, 10, 10}, false},
      {"leaves through the right edge", {5, 5, 15, 5}, true, {5, 5, 10, 5}, true},
      {"enters through the right edge", {15, 5, 5, 5}, true, {10, 5, 5, 5}, false},
      {"enters through the bottom from below left", {-1, -4, 3, 4}, true, {1, 0, 3, 4}, false},
      {"leaves through the left edge above the bottom", {4, 3, -4, -1}, true, {4, 3, 0, 1}, true},
      {"crosses from right to left", {15, 5, -5, 5}, true, {10, 5, 0, 5}, true},
      {"through a corner only", {-1, 1, 1, -1}, true, {0, 0, 0, 0}, true},
      {"along the bottom edge line", {-5, 0, 5, 0}, true, {0, 0, 5, 0}, false},
      {"wholly outside", {12, 12, 15, 20}, false, {12, 12, 15, 20}, true},
      {"outside, ending inside the frame's x range", {-3, 12, 5, 11}, false, {-3, 12, 5, 11}, true},
      {"a point outside", {11, 11, 11, 11}, false, {11, 11, 11, 11}, true},
  };
  const ClipFrame frame{0, 0, 10, 10};
  for (const Case& c : cases) {
    Segment s = c.in;
    // CLIPER writes the clipped coordinates back through the four references, so `s` holds the
    // result after the call.
    const ClipResult r = CLIPER(frame, s.xa, s.ya, s.xb, s.yb);
    EXPECT_EQ(r.visible, c.visible) << c.what;
    EXPECT_EQ(s, c.out) << c.what;
    // endOutside follows the end point alone: true whenever the segment's end lies outside the
    // frame, as in the corner case ending at (1, -1), and false for an end on an edge.
    EXPECT_EQ(r.endOutside, c.counted) << c.what;
  }
}

}  // namespace
}  // namespace kalviro
