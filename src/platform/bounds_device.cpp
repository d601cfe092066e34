/*
 * Computes where a drawing would reach without drawing it: every primitive is reduced to adding
 * boxes to one optional rectangle, bounds_, whose union grows with each call. Lines and outlines
 * go through addStroke, which widens a point by half the current pen; areas go through addArea,
 * which also honours a hollow brush and a null pen. Text width and font metrics come from
 * measurer(), which is the reference device or a RecordingDevice made on first use, with the
 * current font set on it only for the measurement. Pen, brush, font and alignment are read from
 * the base state at the moment of each call.
 */
#include "platform/bounds_device.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/recording_device.h"

namespace kalviro {

namespace {

// The angle of the ray from the centre through p, counter-clockwise as
// seen (y grows down), in [0, 2 pi).
double rayAngle(double cx, double cy, Point p) {
  // The y difference is negated so angles grow counter-clockwise on the screen; a point straight
  // above the centre gives pi/2.
  const double a = std::atan2(-(p.y - cy), p.x - cx);
  return a < 0 ? a + 2 * std::numbers::pi : a;
}

}  // namespace

BoundsDevice::BoundsDevice(DrawingDevice* reference, DeviceInfo info) : reference_(reference), info_(info) {}

BoundsDevice::~BoundsDevice() = default;

DrawingDevice& BoundsDevice::measurer() const {
  if (reference_ != nullptr) return *reference_;
  // Made on first need; the member is mutable so the const measuring methods can create it.
  if (!fallback_) fallback_ = std::make_unique<RecordingDevice>(info_);
  return *fallback_;
}

void BoundsDevice::addBox(const Rect& box) {
  const Rect b = box.normalized();
  // A box without area adds nothing, so bounds_ stays empty until something covers a pixel.
  if (b.isEmpty()) return;
  if (!bounds_) {
    bounds_ = b;
    return;
  }
  bounds_->left = std::min(bounds_->left, b.left);
  bounds_->top = std::min(bounds_->top, b.top);
  bounds_->right = std::max(bounds_->right, b.right);
  bounds_->bottom = std::max(bounds_->bottom, b.bottom);
}

void BoundsDevice::addStroke(Point p) {
  // A wide pen reaches half its width (rounded up) beyond the line on either
  // side, round ends included; a thin one covers the pixel itself.
  const int w = state().pen.style == PenStyle::Dotted ? 1 : state().pen.width;
  // Example: width 3 gives half 2, a box from p-2 to p+3, five pixels wide; widths 0 and 1, and
  // any dotted pen, give the one pixel itself.
  const int half = w > 1 ? (w + 1) / 2 : 0;
  addBox({p.x - half, p.y - half, p.x + half + 1, p.y + half + 1});
}

void BoundsDevice::addArea(const Rect& box) {
  const Rect b = box.normalized();
  const bool filled = state().brush.style != BrushStyle::Hollow;
  // A hollow area with a null pen draws nothing and adds nothing.
  if (!filled && !strokes()) return;
  addBox(b);
  if (strokes()) {
    addStroke(b.topLeft());
    addStroke({b.right, b.bottom});
  }
}

void BoundsDevice::drawLine(Point from, Point to) {
  if (!strokes()) return;
  // Only the widened ends are added: the box of a straight segment is spanned by its ends.
  addStroke(from);
  addStroke(to);
}

void BoundsDevice::polyline(std::span<const Point> points) {
  if (points.size() < 2 || !strokes()) return;
  for (const Point& p : points) addStroke(p);
}

void BoundsDevice::rectangle(const Rect& box) { addArea(box); }

void BoundsDevice::ellipse(const Rect& box) { addArea(box); }

void BoundsDevice::arc(const Rect& box, Point start, Point end) {
  if (!strokes()) return;
  const Rect b = box.normalized();
  const double cx = (b.left + b.right) / 2.0;
  const double cy = (b.top + b.bottom) / 2.0;
  const double rx = b.width() / 2.0;
  const double ry = b.height() / 2.0;
  // A flat or empty box gives a line or point, so its two corners are enough.
  if (rx <= 0 || ry <= 0) {
    addStroke(b.topLeft());
    addStroke({b.right, b.bottom});
    return;
  }
  // Where a ray of angle a meets the ellipse.
  const auto onEllipse = [&](double a) {
    const double c = std::cos(a);
    const double s = std::sin(a);
    // t is the distance from the centre to the ellipse along angle a, from (x/rx)^2 + (y/ry)^2 =
    // 1; example: rx 10, ry 5, a 0 gives t 10 and the point (cx+10, cy).
    const double t = 1.0 / std::sqrt((c / rx) * (c / rx) + (s / ry) * (s / ry));
    return Point{static_cast<int>(std::lround(cx + t * c)), static_cast<int>(std::lround(cy - t * s))};
  };
  const double from = rayAngle(cx, cy, start);
  double sweep = rayAngle(cx, cy, end) - from;
  // An end ray before the start wraps around; equal rays give a full turn.
  if (sweep <= 0) sweep += 2 * std::numbers::pi;  // equal rays: the whole ellipse
  addStroke(onEllipse(from));
  addStroke(onEllipse(from + sweep));
  // The ends of the axes the arc passes.
  for (int quarter = 0; quarter < 8; ++quarter) {
    const double a = quarter * std::numbers::pi / 2;
    if (a > from && a < from + sweep) addStroke(onEllipse(a));
  }
}

void BoundsDevice::setPixel(Point p, Rgb) { addBox({p.x, p.y, p.x + 1, p.y + 1}); }

void BoundsDevice::textOut(Point reference, std::string_view text) {
  if (text.empty()) return;
  // Each corner of the possibly turned text box adds one pixel, so the union covers the turned
  // rectangle's corners.
  const std::array<Point, 4> corners =
      textBoxCorners(reference, textExtent(text).width, fontMetrics(), state().textAlign, state().font.escapement);
  for (const Point& c : corners) addBox({c.x, c.y, c.x + 1, c.y + 1});
}

Size BoundsDevice::textExtent(std::string_view text) const {
  DrawingDevice& m = measurer();
  // The measurer's own state is restored after the font is set on it, so measuring leaves the
  // reference device as it was.
  const StateSaver keep(m);
  m.setFont(state().font);
  return m.textExtent(text);
}

FontMetrics BoundsDevice::fontMetrics() const {
  DrawingDevice& m = measurer();
  const StateSaver keep(m);
  m.setFont(state().font);
  return m.fontMetrics();
}

Bitmap BoundsDevice::loadBitmap(const std::filesystem::path& file) { return measurer().loadBitmap(file); }

void BoundsDevice::drawBitmap(const Bitmap& bitmap, const Rect& dest, const Rect&) {
  // The destination counts whatever source area is chosen; a null bitmap draws nothing.
  if (!bitmap.isNull()) addBox(dest);
}

void BoundsDevice::stretchBitmap(const Bitmap& bitmap, const Rect& dest, const Rect&, RasterOp op) {
  // Whiteness draws a white box whatever the bitmap.
  if (!bitmap.isNull() || op == RasterOp::Whiteness) addBox(dest);
}

}  // namespace kalviro
