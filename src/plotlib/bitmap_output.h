#pragma once
// Pictures from bitmap files in a plot: the size read from a file's
// headers, and the size a picture is drawn at.

#include <string_view>

namespace kalviro {

struct BitmapPixels {
  int width = 0;
  int height = 0;
};

// GET_BMP_SIZE: width and height in pixels from the headers of a bitmap
// file; 0 and 0 when the file cannot be opened, is too short for its
// headers or its info header is not the 40-byte one.  A picture stored top
// down (negative height) is reported as it is stored.
BitmapPixels GET_BMP_SIZE(std::string_view file);

// How large a picture of iw x ih pixels is drawn, in device units, for a
// wanted width and height in user cm (<= 0: not given), at `factor` and
// `ux`, `uy` device units per cm.  Both given: the picture fits the box
// with its proportions; one given: that one decides; none: one pixel per
// device unit.  target is the wanted box in device units.
struct BitmapSize {
  int drawnWidth = 0;
  int drawnHeight = 0;
  int targetWidth = 0;
  int targetHeight = 0;
};
BitmapSize bitmapSize(BitmapPixels pixels, float width, float height, float factor, float ux, float uy);

// The line a driver writes when a picture cannot be read.
inline constexpr std::string_view kBitmapReadError = "FEHLER BEIM LESEN DER BITMAP-DATEI!";

}  // namespace kalviro
