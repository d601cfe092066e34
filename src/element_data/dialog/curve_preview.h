#pragma once
// The curve picture of the data dialog (KENNLINIE): the characteristic of
// up to eight points whose horizontal and vertical values stand in values
// 1 to 8 of two pages, drawn from the texts being typed.  Each axis is
// scaled to its own largest value, so the picture shows the curve's shape.

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "text/fixed_text.h"

namespace kalviro {

inline constexpr int kCurveWidth = 200;
inline constexpr int kCurveHeight = 155;

struct CurvePages {
  int horizontal;
  int vertical;
};

// The pages of a kind's curve, none for a kind without one.
std::optional<CurvePages> curvePagesOf(std::int32_t type);

struct CurvePoint {
  int x;
  int y;
  friend bool operator==(const CurvePoint&, const CurvePoint&) = default;
};

// The polyline in picture pixels, in field order, up to the first pair
// with a blank text; nothing when a text is no number, when fewer than two
// points remain, or when a largest value is not above 0.  Points beyond
// the picture are left to the drawing to clip.
std::vector<CurvePoint> curvePolyline(const std::array<Param6, 9>& horizontal, const std::array<Param6, 9>& vertical);

}  // namespace kalviro
