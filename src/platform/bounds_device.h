#pragma once
// A drawing device that draws nothing and keeps the box of everything that
// would be drawn: lines with the width of their pen, areas with their
// outline, texts as the box their font gives them at their alignment and
// escapement, arcs as far as they reach, pictures where they are put.  It
// tells how far a drawing reaches on a device before it is drawn there.
//
// Texts are measured and picture files read by a reference device that
// measures as the real device will; without one, by the recorder's fixed
// rule.

#include <memory>
#include <optional>

#include "platform/drawing_device.h"

namespace kalviro {

class RecordingDevice;

class BoundsDevice : public DrawingDevice {
 public:
  // `reference` must outlive the device; `info` is what the device reports
  // of itself (the device it stands for).
  explicit BoundsDevice(DrawingDevice* reference = nullptr, DeviceInfo info = {{1024, 768}, {271, 203}, 96, 96});
  ~BoundsDevice() override;

  // The half-open box of device units covered so far; nothing while
  // nothing has been drawn.
  std::optional<Rect> bounds() const { return bounds_; }

  void polyline(std::span<const Point> points) override;
  void rectangle(const Rect& box) override;
  void ellipse(const Rect& box) override;
  void arc(const Rect& box, Point start, Point end) override;
  void setPixel(Point p, Rgb colour) override;
  void textOut(Point reference, std::string_view text) override;
  Size textExtent(std::string_view text) const override;
  FontMetrics fontMetrics() const override;
  Bitmap loadBitmap(const std::filesystem::path& file) override;
  Bitmap copyRect(const Rect&) override { return {}; }
  void drawBitmap(const Bitmap& bitmap, const Rect& dest, const Rect& source) override;
  void stretchBitmap(const Bitmap& bitmap, const Rect& dest, const Rect& source, RasterOp op) override;
  DeviceInfo deviceInfo() const override { return info_; }

 protected:
  void drawLine(Point from, Point to) override;

 private:
  DrawingDevice& measurer() const;
  // A point of a line or outline, widened by half the pen.
  void addStroke(Point p);
  // The pixels of a half-open box.
  void addBox(const Rect& box);
  bool strokes() const { return state().pen.style != PenStyle::Null; }
  // An area's box, widened by half its outline.
  void addArea(const Rect& box);

  DrawingDevice* reference_;
  mutable std::unique_ptr<RecordingDevice> fallback_;
  DeviceInfo info_;
  std::optional<Rect> bounds_;
};

}  // namespace kalviro
