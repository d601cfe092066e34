#pragma once
// A drawing device that draws nothing and records every primitive together
// with the drawing state in force, so drawing code can be tested by
// comparing records.  Text is measured by a fixed rule instead of a real
// font, which keeps symbol layouts stable across machines:
//   cell height  = |font height| (0 = the default cell height)
//   ascent       = 4/5 of the cell height, rounded; descent = the rest
//   text width   = number of bytes * round(0.6 * cell height)
// Escapement does not change the measured extent.

#include <iosfwd>
#include <string>
#include <variant>
#include <vector>

#include "platform/drawing_device.h"

namespace kalviro {

struct Primitive {
  struct Line {
    Point from;
    Point to;
    friend bool operator==(const Line&, const Line&) = default;
  };
  struct Polyline {
    std::vector<Point> points;
    friend bool operator==(const Polyline&, const Polyline&) = default;
  };
  struct Rectangle {
    Rect box;
    friend bool operator==(const Rectangle&, const Rectangle&) = default;
  };
  struct Ellipse {
    Rect box;
    friend bool operator==(const Ellipse&, const Ellipse&) = default;
  };
  struct Arc {
    Rect box;
    Point start;
    Point end;
    friend bool operator==(const Arc&, const Arc&) = default;
  };
  struct Pixel {
    Point at;
    Rgb colour;
    friend bool operator==(const Pixel&, const Pixel&) = default;
  };
  struct Text {
    Point reference;
    std::string text;
    friend bool operator==(const Text&, const Text&) = default;
  };
  // copyRect; the bitmap it returned carries the same id.
  struct CopyRect {
    Rect area;
    int bitmapId = 0;
    friend bool operator==(const CopyRect&, const CopyRect&) = default;
  };
  // bitmapId 0 for a bitmap this recorder did not make; drawBitmap and
  // stretchBitmap alike, with the raster operation asked for.
  struct DrawBitmap {
    int bitmapId = 0;
    Rect dest;
    Rect source;
    RasterOp op = RasterOp::SourceCopy;
    friend bool operator==(const DrawBitmap&, const DrawBitmap&) = default;
  };
  using Shape = std::variant<Line, Polyline, Rectangle, Ellipse, Arc, Pixel, Text, CopyRect, DrawBitmap>;

  Shape shape;
  DrawState state;

  template <class T>
  const T* as() const {
    return std::get_if<T>(&shape);
  }
  friend bool operator==(const Primitive&, const Primitive&) = default;
};

// Readable failure messages in tests.
std::string toString(const Primitive& p);
std::ostream& operator<<(std::ostream& os, const Primitive& p);

// The bitmaps a recorder hands out: an id and a size, no pixels.
class RecordedBitmap : public BitmapImage {
 public:
  RecordedBitmap(int id, Size size) : id_(id), size_(size) {}
  int id() const { return id_; }
  Size size() const override { return size_; }
  std::vector<Rgb> pixels() const override { return {}; }

 private:
  int id_;
  Size size_;
};

class RecordingDevice : public DrawingDevice {
 public:
  explicit RecordingDevice(DeviceInfo info = {{1024, 768}, {271, 203}, 96, 96}) : info_(info) {}

  const std::vector<Primitive>& primitives() const { return primitives_; }
  void clear() { primitives_.clear(); }

  // The recorded shapes of one kind, in drawing order.
  template <class T>
  std::vector<T> shapes() const {
    std::vector<T> out;
    for (const auto& p : primitives_)
      if (const T* s = p.as<T>()) out.push_back(*s);
    return out;
  }

  void polyline(std::span<const Point> points) override;
  void rectangle(const Rect& box) override;
  void ellipse(const Rect& box) override;
  void arc(const Rect& box, Point start, Point end) override;
  void setPixel(Point p, Rgb colour) override;
  void textOut(Point reference, std::string_view text) override;
  Size textExtent(std::string_view text) const override;
  FontMetrics fontMetrics() const override;
  // Reads only the header of a BMP file for its size.
  Bitmap loadBitmap(const std::filesystem::path& file) override;
  Bitmap copyRect(const Rect& area) override;
  void drawBitmap(const Bitmap& bitmap, const Rect& dest, const Rect& source) override;
  // Records the operation as asked for (the drawing state holds the brush
  // that BrushOrSource merges).
  void stretchBitmap(const Bitmap& bitmap, const Rect& dest, const Rect& source, RasterOp op) override;
  DeviceInfo deviceInfo() const override { return info_; }

 protected:
  void drawLine(Point from, Point to) override;

 private:
  void record(Primitive::Shape shape);
  Bitmap newBitmap(Size size);

  DeviceInfo info_;
  std::vector<Primitive> primitives_;
  int lastBitmapId_ = 0;
};

}  // namespace kalviro
