/*
 * Reads a bitmap file's width and height from its headers, and works out the device-unit size a
 * picture is drawn at. Every size derived from a float goes through units(), so an int always
 * holds it.
 */
#include "plotlib/bitmap_output.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <string>

namespace kalviro {

namespace {

std::int32_t le32(const unsigned char* p) {
  // The four bytes are put together least significant first, so the bytes 40 0 0 0 give 40.
  return static_cast<std::int32_t>(std::uint32_t{p[0]} | (std::uint32_t{p[1]} << 8) | (std::uint32_t{p[2]} << 16) |
                                   (std::uint32_t{p[3]} << 24));
}

// A device size from a float, kept where an int holds it whatever the
// wanted size or the picture's header claim.
int units(float v) {
  // The negated comparisons also catch NaN, which goes to the low end.
  if (!(v > -1.0e9f)) return -1000000000;
  if (!(v < 1.0e9f)) return 1000000000;
  return static_cast<int>(v);
}

}  // namespace

BitmapPixels GET_BMP_SIZE(std::string_view file) {
  std::ifstream in(std::string(file), std::ios::binary);
  if (!in) return {};
  unsigned char header[54] = {};
  // The file header (14 bytes) and the info header of 40 bytes.
  if (!in.read(reinterpret_cast<char*>(header), 18)) return {};
  // Offset 14 holds the info header's own size. Only the 40-byte form is accepted, so width and
  // height sit at the known offsets 18 and 22.
  if (le32(header + 14) != 40) return {};
  if (!in.read(reinterpret_cast<char*>(header + 18), 36)) return {};
  return {le32(header + 18), le32(header + 22)};
}

BitmapSize bitmapSize(BitmapPixels pixels, float width, float height, float factor, float ux, float uy) {
  BitmapSize s;
  if (width > 0.0f || height > 0.0f) {
    s.targetWidth = units(width * ux * factor);
    s.targetHeight = units(height * uy * factor);
    const float sx = static_cast<float>(s.targetWidth) / static_cast<float>(pixels.width);
    const float sy = static_cast<float>(s.targetHeight) / static_cast<float>(pixels.height);
    // With one size not given, its target is 0 or less and max() picks the other scale. Example:
    // 200 x 100 pixels, width 4 cm, height 0, ux 100, factor 1: target 400 x 0, sx 2, sy 0, scale
    // 2, drawn 400 x 200.
    const float scale = width > 0.0f && height > 0.0f ? std::min(sx, sy) : std::max(sx, sy);
    s.drawnWidth = units(static_cast<float>(pixels.width) * scale);
    s.drawnHeight = units(static_cast<float>(pixels.height) * scale);
  } else {
    s.drawnWidth = s.targetWidth = pixels.width;
    s.drawnHeight = s.targetHeight = pixels.height;
  }
  return s;
}

}  // namespace kalviro
