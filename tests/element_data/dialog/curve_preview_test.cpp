/*
 * Tests curvePolyline, which reads up to nine horizontal and nine vertical value texts, scales
 * each axis to its own largest value, and returns integer pixel points in a 200 by 155 picture
 * with y growing downward. It also tests curvePagesOf, which gives the horizontal and vertical
 * pages of the kinds that have a curve and nothing for other kinds.
 */
#include "element_data/dialog/curve_preview.h"

#include "core/model/element_types.h"

#include <gtest/gtest.h>

namespace kalviro {
namespace {

// Fills from index 0. Entries not given stay blank, and a blank ends the curve.
std::array<Param6, 9> values(std::initializer_list<const char*> texts) {
  std::array<Param6, 9> out;
  std::size_t i = 0;
  for (const char* t : texts) out[i++] = Param6::truncated(t);
  return out;
}

// For the second point, x = 200 * 0.5 / 2 = 50 and y = 155 - 155 * 0.8 / 1.1 = 42.27, which
// truncates to 42. The third point gives 155 - 140.9 = 14.1, so 14.
TEST(CurvePreview, EachAxisScaledToItsLargestValue) {
  const auto points = curvePolyline(values({"0", "0.5", "1", "2"}), values({"0", "0.8", "1.0", "1.1"}));
  // x = 200 h / 2, y = 155 - 155 v / 1.1, truncated.
  EXPECT_EQ(points, (std::vector<CurvePoint>{{0, 155}, {50, 42}, {100, 14}, {200, 0}}));
}

// Fewer than two usable points, a largest vertical value not above 0, or any text that does not
// parse as a number gives an empty picture. A blank on either page stops the curve at the points
// before it.
TEST(CurvePreview, WhatEndsOrPreventsTheCurve) {
  const struct {
    const char* what;
    std::array<Param6, 9> h;
    std::array<Param6, 9> v;
    std::size_t points;
  } cases[] = {
      {"one point is no curve", values({"1"}), values({"1"}), 0},
      {"a blank pair ends the curve", values({"1", "2", "", "4"}), values({"1", "2", "3", "4"}), 2},
      {"a blank on the other page too", values({"1", "2", "3", "4"}), values({"1", "2", "", "4"}), 2},
      {"vertical values not above 0", values({"1", "2", "3"}), values({"0", "-1", "0"}), 0},
      {"a text that is no number empties the picture", values({"1", "2", "x"}), values({"1", "2", "3"}), 0},
      {"a comma is no number", values({"1", "2,5"}), values({"1", "2"}), 0},
      {"all eight points", values({"1", "2", "3", "4", "5", "6", "7", "8"}), values({"1", "2", "3", "4", "5", "6", "7", "8"}), 8},
  };
  for (const auto& c : cases) EXPECT_EQ(curvePolyline(c.h, c.v).size(), c.points) << c.what;
}

// The largest horizontal value is 2, so -1 maps to x = -100, outside the picture. Points keep
// their field order and are not sorted.
TEST(CurvePreview, AFoldingCurveIsDrawnInFieldOrderAndMayLeaveThePicture) {
  const auto points = curvePolyline(values({"1", "2", "-1"}), values({"1", "2", "1"}));
  EXPECT_EQ(points, (std::vector<CurvePoint>{{100, 77}, {200, 0}, {-100, 77}}));
}

// LIN has no curve pages, so nullopt comes back.
TEST(CurvePreview, PagesOfTheSixKinds) {
  EXPECT_EQ(curvePagesOf(GEN)->horizontal, 7);
  EXPECT_EQ(curvePagesOf(MOT)->vertical, 5);
  EXPECT_EQ(curvePagesOf(LOD)->horizontal, 2);
  EXPECT_FALSE(curvePagesOf(LIN).has_value());
}

}  // namespace
}  // namespace kalviro
