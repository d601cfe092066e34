/*
 * Gives each kind with a characteristic the pages holding its horizontal and vertical values, and
 * turns those texts into picture pixels: up to eight pairs are read, a blank pair ends the list,
 * an unreadable text drops the whole curve, and each axis is scaled to its own largest value.
 */
#include "element_data/dialog/curve_preview.h"

#include <algorithm>
#include <cmath>

#include "core/model/element_types.h"
#include "text/fortran_number.h"

namespace kalviro {

std::optional<CurvePages> curvePagesOf(std::int32_t type) {
  switch (type) {
    case GEN: return CurvePages{7, 6};
    case TRF: return CurvePages{5, 6};
    case LOD: return CurvePages{2, 3};
    case MOT: return CurvePages{6, 5};
    case WDL:
    case SER: return CurvePages{3, 4};
    default: return std::nullopt;
  }
}

std::vector<CurvePoint> curvePolyline(const std::array<Param6, 9>& horizontal, const std::array<Param6, 9>& vertical) {
  std::vector<float> h;
  std::vector<float> v;
  float hMax = 0.0f;
  float vMax = 0.0f;
  // Only array indices 0 to 7 are read; index 8 never is.
  for (std::size_t k = 0; k < 8; ++k) {
    if (horizontal[k].isBlank() || vertical[k].isBlank()) break;
    const auto x = fortran::readReal(horizontal[k].view());
    const auto y = fortran::readReal(vertical[k].view());
    if (!x || !y) return {};
    h.push_back(*x);
    v.push_back(*y);
    hMax = std::max(hMax, *x);
    vMax = std::max(vMax, *y);
  }
  if (h.size() < 2 || hMax <= 0.0f || vMax <= 0.0f) return {};
  // In single precision as the values are read, truncated toward zero; a
  // range kept well inside int.
  const auto pixel = [](float value) { return static_cast<int>(std::clamp(std::trunc(value), -1e6f, 1e6f)); };
  constexpr float w = kCurveWidth;
  constexpr float hgt = kCurveHeight;
  std::vector<CurvePoint> out;
  // With vMax 4 and y 4, the point lands at pixel row 155 - 155 = 0, the top; x 50 of hMax 100
  // gives 200 * 50 / 100 = 100.
  for (std::size_t k = 0; k < h.size(); ++k) out.push_back({pixel(w * h[k] / hMax), pixel(hgt - hgt * v[k] / vMax)});
  return out;
}

}  // namespace kalviro
