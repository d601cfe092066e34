#pragma once
// CLIPER: the part of a pen movement that lies inside the frame.  The frame
// is the closed rectangle xmin <= x <= xmax, ymin <= y <= ymax: a point on
// an edge is inside, and a segment that only touches the frame is visible
// as that one point.

namespace kalviro {

struct ClipFrame {
  float xmin = 0.0f;
  float ymin = 0.0f;
  float xmax = 0.0f;
  float ymax = 0.0f;

  bool contains(float x, float y) const { return x >= xmin && x <= xmax && y >= ymin && y <= ymax; }
};

struct ClipResult {
  bool visible = false;
  // The end point lay outside the frame: the movement counts as one point
  // outside.  Only the end counts, so a point is counted when the pen goes
  // to it and not again when the next movement starts there.
  bool endOutside = false;
};

// Clips the segment from (xa, ya) to (xb, yb) in place.  When visible, the
// segment becomes its visible part in the same direction; otherwise the
// four values stay as they were.  A segment wholly inside is left alone
// without any interpolation.
ClipResult CLIPER(const ClipFrame& frame, float& xa, float& ya, float& xb, float& yb);

}  // namespace kalviro
