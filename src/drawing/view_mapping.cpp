/*
 * Converts between model, nominal and device coordinates, and gives the scroll range and the
 * rectangles used for culling. Every narrowing clamps at the target type's ends instead of
 * wrapping, so a far-off point stays off screen.
 */
#include "drawing/view_mapping.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace kalviro {

namespace {

std::int16_t saturate16(std::int64_t v) {
  return static_cast<std::int16_t>(std::clamp<std::int64_t>(v, std::numeric_limits<std::int16_t>::min(),
                                                            std::numeric_limits<std::int16_t>::max()));
}

// The comparisons are negated so that NaN returns the minimum; anything at or beyond the maximum
// returns the maximum.
std::int32_t saturate32(double v) {
  if (!(v > std::numeric_limits<std::int32_t>::min())) return std::numeric_limits<std::int32_t>::min();
  if (!(v < std::numeric_limits<std::int32_t>::max())) return std::numeric_limits<std::int32_t>::max();
  return static_cast<std::int32_t>(v);
}

}  // namespace

// E.g. 3.78 px/mm gives 0.879, so a grid step of 15 nominal pixels is about 13 screen pixels.
DeviceFactors screenFactors(float pxPerMm) {
  const float f = pxPerMm / kNominalPxPerMm;
  return {f, f};
}

// At scale 1 this is 56.69291 / 4.3 ≈ 13.18 twips per nominal pixel.
DeviceFactors printerFactors(float printScale) {
  const float f = kPrinterUnitsPerMm / kNominalPxPerMm * printScale;
  return {f, -f};
}

DeviceFactors metafileFactors() { return {kMetafileDevFac, kMetafileDevFac}; }

std::int32_t roundHalfAway(double v) { return saturate32(v >= 0 ? v + 0.5 : v - 0.5); }

// E.g. G=10, v=45, offset 20: 450/15 = 30, minus 20 gives 10; v = -7 gives -70/15 = -4, truncated
// towards zero.
std::int16_t modelToNominal(std::int32_t v, std::int32_t gridPitch, std::int32_t offset) {
  // Formed in 64 bits: a damaged file may hold any 32-bit coordinate.
  return saturate16(std::int64_t{gridPitch} * v / kGridStepUnits - offset);
}

std::int32_t nominalToDevice(double n, float devFac) {
  // The product of the single-precision factor in double precision, as the
  // extended-precision product of the original arithmetic.
  return roundHalfAway(n * static_cast<double>(devFac));
}

// A zero pitch or factor yields 0 instead of dividing by zero. E.g. pixel 100, G=15, factor 1,
// origin 2: 6.67 + 2 = 8.67 -> 9 -> 135.
std::int16_t mouseToModel(std::int32_t pixel, std::int32_t gridPitch, float devFac, std::int32_t scrollOrigin) {
  if (gridPitch == 0 || devFac == 0.0f) return 0;
  const double steps = static_cast<double>(pixel) / gridPitch / static_cast<double>(devFac) + scrollOrigin;
  return saturate16(std::int64_t{kGridStepUnits} * roundHalfAway(steps));
}

std::int16_t deviceToNominal(std::int32_t pixel, float devFac) {
  if (devFac == 0.0f) return 0;
  // The quotient is truncated and clamped to ±1e9 before the integer cast, so any pixel converts.
  const double n = std::trunc(static_cast<double>(pixel) / static_cast<double>(devFac));
  return saturate16(static_cast<std::int64_t>(std::clamp(n, -1e9, 1e9)));
}

// E.g. 80 sheet steps and 600 pixels at G=15 give 80 - 40 = 40; a zero pitch returns all sheet
// steps.
std::int32_t scrollRange(std::int32_t sheetSteps, std::int32_t surfacePixels, std::int32_t gridPitch) {
  if (gridPitch == 0) return sheetSteps;
  return sheetSteps - surfacePixels / gridPitch;
}

NominalRect surfaceInNominal(const Rect& surface, DeviceFactors f) {
  return {deviceToNominal(surface.left, f.x), deviceToNominal(surface.top, f.y), deviceToNominal(surface.right, f.x),
          deviceToNominal(surface.bottom, f.y)};
}

// E.g. G=10 and a page of 800 × 600 give -50, -50, 850, 650.
NominalRect sheetInNominal(Size pageExtent, std::int32_t gridPitch) {
  const std::int64_t margin = 5 * std::int64_t{gridPitch};
  return {saturate16(-margin), saturate16(-margin), saturate16(margin + pageExtent.width),
          saturate16(margin + pageExtent.height)};
}

}  // namespace kalviro
