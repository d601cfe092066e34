/*
 * Forwards each drawing call to an optional target device while folding the primitive, its
 * parameters and the whole drawing state into a 64-bit FNV-1a fingerprint, and while growing a box
 * of the touched pixels. Every drawing method starts with begin, which copies this device's state
 * to the internal BoundsDevice and to the target before mixing, so all three draw in the same
 * state. Shape bounds come from the BoundsDevice. Text bounds are kept apart in textBox_, widened
 * by a margin, and united with the shape bounds in bounds(). Measuring goes to the target, else to
 * the measurer, else to the BoundsDevice's own rule.
 */
#include "platform/tracing_device.h"

#include <algorithm>
#include <cstdlib>

namespace kalviro {

namespace {

// The 64-bit FNV-1a offset basis and prime: the fingerprint starts at the offset, and mix
// multiplies by the prime after each byte.
constexpr std::uint64_t kFnvOffset = 14695981039346656037ull;
constexpr std::uint64_t kFnvPrime = 1099511628211ull;

// The tag mixed first for each primitive, so equal coordinates from different shapes give
// different fingerprints; both bitmap calls share kBitmap, and stretchBitmap also mixes its raster
// op.
enum PrimitiveCode : int { kLine = 1, kPolyline, kRectangle, kEllipse, kArc, kPixel, kText, kBitmap };

// The smallest box holding both; with no a yet it is b alone, which is how the text box grows from
// nothing.
Rect unite(const std::optional<Rect>& a, const Rect& b) {
  if (!a) return b;
  return {std::min(a->left, b.left), std::min(a->top, b.top), std::max(a->right, b.right),
          std::max(a->bottom, b.bottom)};
}

// What identifies a picture's pixels while it is drawn: the pixels of a
// decoded file stay where the cache keeps them.
std::int64_t pictureIdentity(const Bitmap& bitmap) {
  // The address is mixed, not the pixel contents: a picture counts as unchanged while its buffer
  // stays at the same address.
  if (const auto* pixels = bitmap.as<PixelBitmap>())
    return static_cast<std::int64_t>(reinterpret_cast<std::uintptr_t>(pixels->argb().data()));
  return static_cast<std::int64_t>(reinterpret_cast<std::uintptr_t>(bitmap.image()));
}

}  // namespace

// The box keeper is given the target, or the measurer when there is no target.
TracingDevice::TracingDevice(DrawingDevice* target, DrawingDevice* measurer)
    : target_(target),
      measurer_(measurer),
      box_(target != nullptr ? target : measurer),
      fingerprint_(kFnvOffset) {}

// Shapes and texts are boxed apart, so the text margin never enters the BoundsDevice; either box
// may be empty.
std::optional<Rect> TracingDevice::bounds() const {
  const std::optional<Rect> shapes = box_.bounds();
  if (!textBox_) return shapes;
  return unite(shapes, *textBox_);
}

// Prefers the device actually drawn on, so that measures match what is drawn.
DrawingDevice& TracingDevice::measurer() const {
  if (target_ != nullptr) return *target_;
  if (measurer_ != nullptr) return *measurer_;
  // The box keeper's own fixed rule.
  return const_cast<BoundsDevice&>(box_);
}

// Folds the eight bytes of v, lowest first, one FNV-1a step each; for example, v = 1 mixes the
// byte 1 and then seven zero bytes, so every value costs the same eight steps.
void TracingDevice::mix(std::int64_t v) {
  auto u = static_cast<std::uint64_t>(v);
  for (int i = 0; i < 8; ++i) {
    fingerprint_ ^= u & 0xFFu;
    fingerprint_ *= kFnvPrime;
    u >>= 8;
  }
}

// Always mixes left, top, right, bottom in that order, so a box and its mirror differ.
void TracingDevice::mix(const Rect& r) {
  mix(r.left);
  mix(r.top);
  mix(r.right);
  mix(r.bottom);
}

void TracingDevice::mix(Point p) {
  mix(p.x);
  mix(p.y);
}

// The copy must come first: the box keeper and the target receive no state calls of their own, so
// without it they would draw in whatever state they were last given.
void TracingDevice::begin(int primitive) {
  const DrawState& s = state();
  box_.setState(s);
  if (target_ != nullptr) target_->setState(s);
  mix(primitive);
  // The colour ref fills the low 32 bits and the style starts at bit 32, so a change of either
  // changes the mixed value.
  mix(static_cast<std::int64_t>(s.pen.colour.colourRef()) | (std::int64_t{static_cast<std::uint8_t>(s.pen.style)} << 32));
  mix(s.pen.width);
  mix(static_cast<std::int64_t>(s.brush.colour.colourRef()) |
      (std::int64_t{static_cast<std::uint8_t>(s.brush.style)} << 32));
  mix(static_cast<std::int64_t>(s.textColour.colourRef()) |
      (std::int64_t{static_cast<std::uint8_t>(s.backgroundMode)} << 32));
  // The background colour fills the low bits, with the horizontal alignment at bit 32 and the
  // vertical alignment at bit 40.
  mix(static_cast<std::int64_t>(s.backgroundColour.colourRef()) |
      (std::int64_t{static_cast<std::uint8_t>(s.textAlign.horizontal)} << 32) |
      (std::int64_t{static_cast<std::uint8_t>(s.textAlign.vertical)} << 40));
}

void TracingDevice::drawLine(Point from, Point to) {
  begin(kLine);
  mix(from);
  mix(to);
  // The segment is replayed as moveTo and lineTo on the box keeper and on the target.
  box_.moveTo(from);
  box_.lineTo(to);
  if (target_ != nullptr) {
    target_->moveTo(from);
    target_->lineTo(to);
  }
}

void TracingDevice::polyline(std::span<const Point> points) {
  begin(kPolyline);
  // Each point is mixed in order, so reversing a line changes the fingerprint.
  for (const Point& p : points) mix(p);
  box_.polyline(points);
  if (target_ != nullptr) target_->polyline(points);
}

void TracingDevice::rectangle(const Rect& box) {
  begin(kRectangle);
  mix(box);
  box_.rectangle(box);
  if (target_ != nullptr) target_->rectangle(box);
}

void TracingDevice::ellipse(const Rect& box) {
  begin(kEllipse);
  mix(box);
  box_.ellipse(box);
  if (target_ != nullptr) target_->ellipse(box);
}

void TracingDevice::arc(const Rect& box, Point start, Point end) {
  begin(kArc);
  mix(box);
  mix(start);
  mix(end);
  box_.arc(box, start, end);
  if (target_ != nullptr) target_->arc(box, start, end);
}

void TracingDevice::setPixel(Point p, Rgb colour) {
  begin(kPixel);
  mix(p);
  mix(colour.colourRef());
  box_.setPixel(p, colour);
  if (target_ != nullptr) target_->setPixel(p, colour);
}

void TracingDevice::textOut(Point reference, std::string_view text) {
  begin(kText);
  const Font& f = state().font;
  mix(f.height);
  mix(f.escapement);
  mix(f.weight);
  mix(f.italic ? 1 : 0);
  // The face name goes in byte by byte, so a change of font face alone changes the fingerprint.
  for (const char c : f.face) mix(static_cast<unsigned char>(c));
  mix(reference);
  // The length goes in before the bytes, so a text and the data mixed after it cannot be regrouped
  // into the same stream.
  mix(static_cast<std::int64_t>(text.size()));
  for (const char c : text) mix(static_cast<unsigned char>(c));
  // The target receives even an empty text; only the box skips it.
  if (target_ != nullptr) target_->textOut(reference, text);
  if (text.empty()) return;
  // Glyphs may overhang their advance and, with accents, their cell: a
  // quarter of the cell and two pixels more on every side.
  const FontMetrics m = fontMetrics();
  // These are the corners of the text's cell, rotated by the escapement; the loop below takes
  // their axis-aligned hull.
  const std::array<Point, 4> corners =
      textBoxCorners(reference, textExtent(text).width, m, state().textAlign, f.escapement);
  Rect r{corners[0].x, corners[0].y, corners[0].x, corners[0].y};
  for (const Point& c : corners) {
    r.left = std::min(r.left, c.x);
    r.top = std::min(r.top, c.y);
    r.right = std::max(r.right, c.x);
    r.bottom = std::max(r.bottom, c.y);
  }
  // For a font height of -16 the margin is 16/4 + 2 = 6, so the box grows by 6 at the left and top
  // and by 7 at the right and bottom, the extra pixel keeping it half-open.
  const int margin = std::abs(m.height) / 4 + 2;
  textBox_ = unite(textBox_, {r.left - margin, r.top - margin, r.right + margin + 1, r.bottom + margin + 1});
}

Size TracingDevice::textExtent(std::string_view text) const {
  DrawingDevice& m = measurer();
  // StateSaver restores the measurer's own state afterwards, so measuring in this device's font
  // does not leave that font on the target.
  const StateSaver keep(m);
  m.setFont(state().font);
  return m.textExtent(text);
}

FontMetrics TracingDevice::fontMetrics() const {
  DrawingDevice& m = measurer();
  const StateSaver keep(m);
  m.setFont(state().font);
  return m.fontMetrics();
}

// Pictures are read through the same device that measures, which is the target when there is one.
Bitmap TracingDevice::loadBitmap(const std::filesystem::path& file) { return measurer().loadBitmap(file); }

Bitmap TracingDevice::copyRect(const Rect& area) {
  // Without a target there are no pixels to copy, so the result is an empty Bitmap.
  return target_ != nullptr ? target_->copyRect(area) : Bitmap();
}

void TracingDevice::drawBitmap(const Bitmap& bitmap, const Rect& dest, const Rect& source) {
  begin(kBitmap);
  mix(pictureIdentity(bitmap));
  mix(dest);
  mix(source);
  box_.drawBitmap(bitmap, dest, source);
  if (target_ != nullptr) target_->drawBitmap(bitmap, dest, source);
}

void TracingDevice::stretchBitmap(const Bitmap& bitmap, const Rect& dest, const Rect& source, RasterOp op) {
  begin(kBitmap);
  mix(pictureIdentity(bitmap));
  mix(dest);
  mix(source);
  // The raster op is mixed, so the same picture stretched with another op gives another
  // fingerprint.
  mix(static_cast<std::int64_t>(op));
  box_.stretchBitmap(bitmap, dest, source, op);
  if (target_ != nullptr) target_->stretchBitmap(bitmap, dest, source, op);
}

DeviceInfo TracingDevice::deviceInfo() const {
  // Uses the same order as measurer(): target, then measurer, then the box keeper.
  if (target_ != nullptr) return target_->deviceInfo();
  if (measurer_ != nullptr) return measurer_->deviceInfo();
  return box_.deviceInfo();
}

void TracingDevice::setClip(std::span<const Rect> area) {
  // The clip goes only to the target; it is neither mixed nor given to the box keeper, so bounds()
  // ignores it.
  if (target_ != nullptr) target_->setClip(area);
}

}  // namespace kalviro
