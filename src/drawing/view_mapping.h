#pragma once
// How model coordinates become positions on an output and back.
//
// Three coordinate systems meet here:
// - model units: the integers of the element table, 15 per grid step, y
//   growing downwards; placed points are multiples of 15;
// - nominal pixels: what every symbol routine computes in; one grid step is
//   G (the grid pitch: 15, 10 or 5) nominal pixels, the scroll offset is
//   already subtracted;
// - device units: screen pixels of the drawing area, twips on paper,
//   metafile units; nominal pixels times the device factor, rounded half
//   away from zero.
// A nominal pixel is 1/4.3 mm on the screen and on paper, so a grid step at
// 1:1 is 3.49 mm wide on both.

#include <cstdint>

#include "platform/drawing_device.h"

namespace kalviro {

// Model units per grid step.  Distances in model units that mean "one grid
// step" (hit tolerances, the busbar's connection reach, the renaming of a
// busbar chain) use this constant rather than the grid pitch, which counts
// pixels and would make them depend on the zoom.
inline constexpr std::int32_t kGridStepUnits = 15;

inline constexpr float kNominalPxPerMm = 4.3f;
inline constexpr float kPrinterUnitsPerMm = 56.69291f;  // twips per millimetre
// Metafile units per nominal pixel: 600 units per inch over 120.
inline constexpr float kMetafileDevFac = 5.0f;

// The output being drawn.  The screen maps with the scroll origin and culls
// against the drawing area; a print maps with the scroll origin of its sheet
// and culls against the sheet with a margin; metafiles and the clipboard
// picture take the whole drawing unscrolled.
enum class OutputKind : std::uint8_t { Screen, Printer, Metafile, Clipboard };

// Device units per nominal pixel.
struct DeviceFactors {
  float x = 1.0f;
  float y = 1.0f;
  friend constexpr bool operator==(const DeviceFactors&, const DeviceFactors&) = default;
};

// The device factors of the three device kinds.
DeviceFactors screenFactors(float screenPxPerMm);
// Twips count upwards, hence the negative y factor, which keeps the
// screen's orientation on paper.
DeviceFactors printerFactors(float printScale);
DeviceFactors metafileFactors();

// Rounds half away from zero: 2.5 -> 3, -1.5 -> -2.
std::int32_t roundHalfAway(double v);

// A model coordinate in nominal pixels: G*v / 15 truncated towards zero,
// minus the axis offset (G times the scroll origin, or 0).  A 16-bit
// result; values beyond its range (from a damaged drawing) stick at its
// ends instead of wrapping into view.
std::int16_t modelToNominal(std::int32_t v, std::int32_t gridPitch, std::int32_t offset);

// Nominal pixels (possibly fractional, e.g. X2 - 0.5 G) in device units.
std::int32_t nominalToDevice(double n, float devFac);

// A mouse position in device pixels of the drawing area as the model
// coordinate of the nearest grid point: 15 * R(p / G / devFac + origin).
std::int16_t mouseToModel(std::int32_t pixel, std::int32_t gridPitch, float devFac, std::int32_t scrollOrigin);

// A device-pixel bound of the drawing area in nominal pixels, truncated.
std::int16_t deviceToNominal(std::int32_t pixel, float devFac);

// The scroll bar maximum of one axis: the sheet's grid steps less the grid
// steps the area shows (its pixels divided by G, without the device
// factor).  Negative when the area shows more than the sheet.
std::int32_t scrollRange(std::int32_t sheetSteps, std::int32_t surfacePixels, std::int32_t gridPitch);

// Nominal-pixel rectangle (inclusive bounds), for the visibility test.
struct NominalRect {
  std::int16_t left = 0;
  std::int16_t top = 0;
  std::int16_t right = 0;
  std::int16_t bottom = 0;
  friend constexpr bool operator==(const NominalRect&, const NominalRect&) = default;
};

// The drawing area in nominal pixels: its device bounds divided by the
// device factors, so that at a factor below 1 more nominal pixels fit than
// the area has device pixels.
NominalRect surfaceInNominal(const Rect& surface, DeviceFactors f);

// The printed sheet with a margin of five grid steps on every side.
NominalRect sheetInNominal(Size pageExtent, std::int32_t gridPitch);

// True when both points lie beyond the same edge: the element is not drawn.
// Only the points count, not the symbol's extent.
constexpr bool outside(const NominalRect& r, std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2) {
  return (r.left > x1 && r.left > x2) || (r.right < x1 && r.right < x2) || (r.top > y1 && r.top > y2) ||
         (r.bottom < y1 && r.bottom < y2);
}

}  // namespace kalviro
