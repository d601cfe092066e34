#pragma once
// The drawing device on a QPainter: screen back buffers (QImage, QPixmap),
// widgets and printers.  Primitives are drawn without antialiasing and text
// without smoothing, so pixels come out where a device context would put
// them; fonts are sized in device pixels.

#include <QFont>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <memory>
#include <optional>

#include "platform/drawing_device.h"

class QPaintDevice;

namespace kalviro {

// An image of a device pixel ratio other than 1 (a copy from a HiDPI
// back buffer) measures in device-independent pixels, as drawing does;
// pixels() gives its physical pixels.
class QtBitmap : public BitmapImage {
 public:
  explicit QtBitmap(QImage image) : image_(std::move(image)) {}
  const QImage& image() const { return image_; }
  Size size() const override;
  std::vector<Rgb> pixels() const override;

 private:
  QImage image_;
};

// The Qt font for a device font on a paint device.  Faces absent from the
// machine map to metric-compatible ones (Arial -> Liberation Sans, Times New
// Roman -> Liberation Serif, Courier New and Courier -> Liberation Mono); the
// Symbol face is Liberation Sans, with its letters drawn as the Greek ones
// (text/symbol_font.h).  A positive height is met as the cell height
// (ascent + descent) on that device.
QFont toQFont(const Font& font, QPaintDevice* device);

class QtPainterDevice : public DrawingDevice {
 public:
  // Paints on the device for the lifetime of this object.
  explicit QtPainterDevice(QPaintDevice* device);
  // Paints through a painter that is already active and outlives this
  // object (a paintEvent, a printer driven page by page).  The painter's
  // state is restored on destruction; in between it belongs to this device.
  explicit QtPainterDevice(QPainter& painter);
  ~QtPainterDevice() override;

  bool isActive() const { return painter_->isActive(); }

  void polyline(std::span<const Point> points) override;
  void rectangle(const Rect& box) override;
  void ellipse(const Rect& box) override;
  void arc(const Rect& box, Point start, Point end) override;
  void setPixel(Point p, Rgb colour) override;
  void textOut(Point reference, std::string_view text) override;
  Size textExtent(std::string_view text) const override;
  FontMetrics fontMetrics() const override;
  Bitmap loadBitmap(const std::filesystem::path& file) override;
  // Reads back QImage and QPixmap devices only; the area is in the
  // device-independent pixels of drawing, whatever the pixel ratio.
  Bitmap copyRect(const Rect& area) override;
  // Draws QtBitmaps and PixelBitmaps; a picture with transparent pixels is
  // blended over what lies under it.
  void drawBitmap(const Bitmap& bitmap, const Rect& dest, const Rect& source) override;
  DeviceInfo deviceInfo() const override;
  void setClip(std::span<const Rect> area) override;

 protected:
  void drawLine(Point from, Point to) override;

 private:
  void preparePainter();
  void applyLineState();
  void applyAreaState();
  const QFont& currentQFont() const;
  const QFontMetrics& currentMetrics() const;

  std::unique_ptr<QPainter> owned_;
  QPainter* painter_;
  std::optional<Pen> appliedPen_;
  std::optional<Brush> appliedBrush_;
  std::optional<std::pair<bool, Rgb>> appliedBackground_;  // Qt opaque mode, colour
  mutable std::optional<Font> cachedFont_;
  mutable QFont cachedQFont_;
  mutable std::optional<QFontMetrics> cachedMetrics_;
  // Whether the painter's own font is cachedQFont_ (level text sets it
  // once, not per text).
  mutable bool painterHasFont_ = false;
};

}  // namespace kalviro
