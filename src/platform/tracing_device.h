#pragma once
// A drawing device that hands every primitive on to another device (or to
// none) and keeps two things about what it was asked to draw: the box of
// the pixels the drawing can have touched, and a fingerprint of the
// primitives with the drawing state each was drawn in.  Two drawings with
// the same fingerprint put the same pixels in the same places, so a caller
// that kept both can tell whether a drawing changed without drawing it.
//
// The box is a BoundsDevice's, widened around texts: glyphs may reach a
// little beyond their advance and their font's cell.

#include <cstdint>
#include <optional>

#include "platform/bounds_device.h"
#include "platform/drawing_device.h"

namespace kalviro {

class TracingDevice : public DrawingDevice {
 public:
  // `target` draws what this device is given; null draws nothing.
  // `measurer` measures texts and reads pictures when there is no target:
  // the device the drawing stands for.  Both must outlive this device.
  TracingDevice(DrawingDevice* target, DrawingDevice* measurer);

  // The half-open box of device pixels touched so far; nothing while
  // nothing has been drawn.
  std::optional<Rect> bounds() const;
  std::uint64_t fingerprint() const { return fingerprint_; }

  void polyline(std::span<const Point> points) override;
  void rectangle(const Rect& box) override;
  void ellipse(const Rect& box) override;
  void arc(const Rect& box, Point start, Point end) override;
  void setPixel(Point p, Rgb colour) override;
  void textOut(Point reference, std::string_view text) override;
  Size textExtent(std::string_view text) const override;
  FontMetrics fontMetrics() const override;
  Bitmap loadBitmap(const std::filesystem::path& file) override;
  Bitmap copyRect(const Rect& area) override;
  void drawBitmap(const Bitmap& bitmap, const Rect& dest, const Rect& source) override;
  void stretchBitmap(const Bitmap& bitmap, const Rect& dest, const Rect& source, RasterOp op) override;
  DeviceInfo deviceInfo() const override;
  void setClip(std::span<const Rect> area) override;

 protected:
  void drawLine(Point from, Point to) override;

 private:
  // Brings the state of the box keeper and the target to this device's
  // and mixes the primitive's kind and the state into the fingerprint.
  void begin(int primitive);
  void mix(std::int64_t v);
  void mix(const Rect& r);
  void mix(Point p);
  DrawingDevice& measurer() const;

  DrawingDevice* target_;
  DrawingDevice* measurer_;
  BoundsDevice box_;
  std::optional<Rect> textBox_;
  std::uint64_t fingerprint_;
};

}  // namespace kalviro
