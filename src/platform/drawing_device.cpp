/*
 * Holds the parts of the drawing interface that are not inline: resolution conversion, the
 * geometry of a text box, PixelBitmap, which views 0xAARRGGBB pixels kept alive by a shared owner,
 * and the base stretchBitmap. The base stretchBitmap reduces each raster operation to drawBitmap
 * or rectangle, so a backend that overrides neither sees only those primitives.
 */
#include "platform/drawing_device.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace kalviro {

float screenPxPerMm(int dpiX, int dpiY) {
  // Example: 96 by 96 dpi gives 96 / 25.4, about 3.78 pixels per millimetre.
  if (dpiX <= 0 || dpiY <= 0) return kDefaultScreenPxPerMm;
  const float perMmX = static_cast<float>(dpiX) / 25.4f;
  const float perMmY = static_cast<float>(dpiY) / 25.4f;
  return (perMmX + perMmY) * 0.5f;
}

namespace {

std::size_t pixelCount(Size size) {
  if (size.width <= 0 || size.height <= 0) return 0;
  return static_cast<std::size_t>(size.width) * static_cast<std::size_t>(size.height);
}

// Blends a channel over white with rounding: alpha 255 returns the channel, alpha 0 returns 255,
// and channel 0 at alpha 128 gives (255*127 + 127) / 255 = 127.
std::uint8_t overWhite(std::uint32_t channel, std::uint32_t alpha) {
  return static_cast<std::uint8_t>((channel * alpha + 255 * (255 - alpha) + 127) / 255);
}

}  // namespace

std::array<Point, 4> textBoxCorners(Point reference, int width, const FontMetrics& metrics, TextAlign align,
                                    int escapement) {
  double left = 0;
  switch (align.horizontal) {
    case HAlign::Left: break;
    case HAlign::Centre: left = -width / 2.0; break;
    case HAlign::Right: left = -width; break;
  }
  double top = 0;
  switch (align.vertical) {
    case VAlign::Top: break;
    case VAlign::Baseline: top = -metrics.ascent; break;
    case VAlign::Bottom: top = -metrics.height; break;
  }
  // Tenths of a degree to radians: 900 is 90 degrees.
  const double a = escapement / 10.0 * std::numbers::pi / 180.0;
  const double c = std::cos(a);
  const double s = std::sin(a);
  const auto turned = [&](double x, double y) {
    // Turns the offset counter-clockwise as seen with y down; at escapement 900 (c 0, s 1) the
    // text's right end (width, 0) lands at (0, -width), above the reference, so the text reads
    // bottom to top.
    return Point{reference.x + static_cast<int>(std::lround(x * c + y * s)),
                 reference.y + static_cast<int>(std::lround(-x * s + y * c))};
  };
  return {turned(left, top), turned(left + width, top), turned(left + width, top + metrics.height),
          turned(left, top + metrics.height)};
}

PixelBitmap::PixelBitmap(Size size, std::span<const std::uint32_t> argb, std::shared_ptr<const void> owner)
    : size_(size), argb_(argb), owner_(std::move(owner)) {
  const std::size_t n = pixelCount(size);
  // A non-positive side or a span too short empties size and span together; extra pixels beyond
  // the size are cut off.
  if (n == 0 || argb.size() < n) {
    size_ = {};
    argb_ = {};
  } else {
    argb_ = argb.first(n);
  }
}

PixelBitmap::PixelBitmap(Size size, std::vector<std::uint32_t> argb)
    : PixelBitmap(size, std::make_shared<const std::vector<std::uint32_t>>(std::move(argb))) {}

PixelBitmap::PixelBitmap(Size size, std::shared_ptr<const std::vector<std::uint32_t>> held)
    : PixelBitmap(size, std::span<const std::uint32_t>(*held), held) {}

std::vector<Rgb> PixelBitmap::pixels() const {
  std::vector<Rgb> out;
  out.reserve(argb_.size());
  for (const std::uint32_t p : argb_) {
    const std::uint32_t a = p >> 24;
    out.push_back({overWhite((p >> 16) & 0xFF, a), overWhite((p >> 8) & 0xFF, a), overWhite(p & 0xFF, a)});
  }
  return out;
}

void DrawingDevice::stretchBitmap(const Bitmap& bitmap, const Rect& dest, const Rect& source, RasterOp op) {
  switch (op) {
    case RasterOp::SourceCopy: drawBitmap(bitmap, dest, source); return;
    case RasterOp::Whiteness: {
      const StateSaver saved(*this);
      setPen(Pen::null());
      setBrush(Brush::solid(colours::kWhite));
      // Without an outline a rectangle's fill stops one pixel short of its
      // right and bottom edges.
      const Rect d = dest.normalized();
      // Example: dest 10,10 to 20,20 is drawn as 10,10 to 21,21 so the fill reaches exactly the
      // pixels 10..19.
      rectangle({d.left, d.top, d.right + 1, d.bottom + 1});
      return;
    }
    case RasterOp::BrushOrSource: {
      if (bitmap.isNull()) return;
      const Brush brush = state().brush;
      // A hollow brush ORs nothing in, so the bitmap is copied as it is.
      if (brush.style == BrushStyle::Hollow) {
        drawBitmap(bitmap, dest, source);
        return;
      }
      // The pixels come already blended onto white; an image without pixel data gives none, so
      // nothing is drawn.
      const std::vector<Rgb> colours = bitmap.image()->pixels();
      if (colours.empty()) return;
      // Opaque, with the brush colour ORed into each channel: a grey 0x80 brush turns a black
      // channel into 0x80 and leaves 0xFF as it is, so white stays white.
      const std::uint32_t mask = 0xFF000000u | (std::uint32_t{brush.colour.r} << 16) |
                                 (std::uint32_t{brush.colour.g} << 8) | brush.colour.b;
      std::vector<std::uint32_t> merged;
      merged.reserve(colours.size());
      for (const Rgb& c : colours)
        merged.push_back(mask | (std::uint32_t{c.r} << 16) | (std::uint32_t{c.g} << 8) | c.b);
      // A PixelBitmap of the same size, which every device draws.
      drawBitmap(Bitmap(std::make_shared<PixelBitmap>(bitmap.size(), std::move(merged))), dest, source);
      return;
    }
  }
}

}  // namespace kalviro
