#include "drawing/view_mapping.h"

#include <gtest/gtest.h>

#include <limits>

namespace kalviro {
namespace {

TEST(ViewMapping, ModelToNominalTruncatesTowardsZeroAndSubtractsTheOffset) {
  struct Case {
    std::int32_t v, g, offset;
    std::int16_t expected;
  };
  const Case cases[] = {
      {45, 15, 0, 45},   {45, 10, 20, 10},  // scroll origin 2 at G 10
      {45, 5, 10, 5},                       // and at G 5
      {22, 10, 0, 14},   {-22, 10, 0, -14},  // off the grid (a text box)
      {23, 5, 0, 7},     {-23, 5, 0, -7},   {0, 15, 30, -30},
      // 15 * 60000 / 15 needs more than 16 bits: the result sticks at the end
      // of the range rather than wrapping back into view.
      {60000, 15, 0, std::numeric_limits<std::int16_t>::max()},
      {std::numeric_limits<std::int32_t>::min(), 15, 0, std::numeric_limits<std::int16_t>::min()},
  };
  for (const Case& c : cases)
    EXPECT_EQ(modelToNominal(c.v, c.g, c.offset), c.expected) << c.v << " at G " << c.g << " offset " << c.offset;
}

TEST(ViewMapping, DeviceUnitsRoundHalfAwayFromZero) {
  struct Case {
    double n;
    float f;
    std::int32_t expected;
  };
  const Case cases[] = {
      {-1.5, 1.0f, -2}, {2.5, 1.0f, 3},   {-2.5, 1.0f, -3}, {2.49, 1.0f, 2}, {-0.4, 1.0f, 0},
      {0.5, 1.0f, 1},   {-0.5, 1.0f, -1}, {15, 0.5f, 8},    {15, -0.5f, -8}, {7.5, 2.0f, 15},
      // 13 nominal pixels at 96 dpi: 13 * 0.878960 = 11.43.
      {13, 3.7795277f / 4.3f, 11},
  };
  for (const Case& c : cases) EXPECT_EQ(nominalToDevice(c.n, c.f), c.expected) << c.n << " * " << c.f;
  EXPECT_EQ(roundHalfAway(1e300), std::numeric_limits<std::int32_t>::max());
}

TEST(ViewMapping, TheThreeDeviceKindsHaveTheirFactors) {
  const float perMm96 = screenPxPerMm(96, 96);
  EXPECT_FLOAT_EQ(perMm96, 96.0f / 25.4f);
  EXPECT_FLOAT_EQ(screenPxPerMm(96, 120), (96.0f / 25.4f + 120.0f / 25.4f) / 2);
  EXPECT_FLOAT_EQ(screenPxPerMm(0, 96), 4.72441f);
  EXPECT_FLOAT_EQ(screenPxPerMm(96, -1), 4.72441f);

  const DeviceFactors screen = screenFactors(perMm96);
  EXPECT_FLOAT_EQ(screen.x, perMm96 / 4.3f);
  EXPECT_EQ(screen.x, screen.y);

  const DeviceFactors printer = printerFactors(1.0f);
  EXPECT_NEAR(printer.x, 13.18440, 1e-5);
  EXPECT_EQ(printer.y, -printer.x);  // twips count upwards
  EXPECT_NEAR(printerFactors(0.8f).x, 10.54752, 1e-4);

  EXPECT_EQ(metafileFactors(), (DeviceFactors{5.0f, 5.0f}));
}

TEST(ViewMapping, MouseSnapsToTheNearestGridPointHalfwayAwayFromTheOrigin) {
  struct Case {
    std::int32_t px, g;
    float f;
    std::int32_t origin;
    std::int16_t expected;
  };
  const Case cases[] = {
      {0, 15, 1.0f, 0, 0},     {7, 15, 1.0f, 0, 0},    {8, 15, 1.0f, 0, 15},
      {22, 15, 1.0f, 0, 15},   {23, 15, 1.0f, 0, 30},
      {5, 10, 1.0f, 0, 15},    // exactly half way: away from the origin
      {15, 10, 1.0f, 3, 75},   // 1.5 steps + origin 3 = 4.5 -> 5
      {-5, 10, 1.0f, 0, -15},  // half way below zero: away from it too
      {12, 15, 0.8f, 0, 15},   // 12 px are one step at a factor of 0.8
      {20, 5, 2.0f, 10, 180},  // 2 steps at G 5 and factor 2, origin 10
  };
  for (const Case& c : cases)
    EXPECT_EQ(mouseToModel(c.px, c.g, c.f, c.origin), c.expected) << c.px << " px at G " << c.g;
}

TEST(ViewMapping, ScrollRangeIsTheSheetLessWhatTheAreaShowsAndMayBeNegative) {
  EXPECT_EQ(scrollRange(90, 600, 15), 50);
  EXPECT_EQ(scrollRange(90, 600, 10), 30);
  EXPECT_EQ(scrollRange(90, 600, 5), -30);  // a small sheet on a large area
  EXPECT_EQ(scrollRange(360, 1279, 15), 360 - 85);
}

TEST(ViewMapping, SurfaceInNominalDividesByTheFactorsSoMoreFitsBelowOne) {
  // The single-precision 0.8 is a little above 0.8: 800 / 0.8 comes out
  // just below 1000 and is cut to 999; 597 / 0.8 = 746.25.
  const NominalRect r = surfaceInNominal({0, 0, 800, 597}, {0.8f, 0.8f});
  EXPECT_EQ(r, (NominalRect{0, 0, 999, 746}));
  EXPECT_EQ(surfaceInNominal({0, 0, 800, 600}, {2.0f, 2.0f}), (NominalRect{0, 0, 400, 300}));
  EXPECT_EQ(sheetInNominal({800, 1120}, 15), (NominalRect{-75, -75, 875, 1195}));
}

TEST(ViewMapping, AnElementIsCulledOnlyWhenBothPointsLieBeyondOneEdge) {
  const NominalRect r{0, 0, 100, 50};
  struct Case {
    std::int32_t x1, y1, x2, y2;
    bool culled;
  };
  const Case cases[] = {
      {10, 10, 20, 20, false},   {-10, 10, -1, 20, true},  {-10, 10, 0, 20, false},  // on the edge counts
      {101, 0, 150, 0, true},    {0, -5, 0, -1, true},     {0, 51, 10, 60, true},
      {-10, 10, 110, 10, false},  // crosses the area
      {-10, -10, 110, 60, false},  // corners beyond different edges
      {-10, 60, -20, 70, true},    // beyond two edges at once
  };
  for (const Case& c : cases)
    EXPECT_EQ(outside(r, c.x1, c.y1, c.x2, c.y2), c.culled) << c.x1 << "," << c.y1 << " " << c.x2 << "," << c.y2;
}

}  // namespace
}  // namespace kalviro
