/*
 * Checks SETCOL, which maps a voltage to a colour index. The voltage's magnitude is matched
 * against each of ten levels within 10 percent either way, ends included, and the last matching
 * slot wins. The result is that slot's palette entry plus one, or 1 when no level matches. Also
 * checks readVoltageField on six-character text fields.
 */
#include "drawing/level_colours.h"

#include <gtest/gtest.h>

namespace kalviro {
namespace {

// An identity palette, so each result reads as the matching slot plus one.
constexpr std::array<std::int32_t, 10> kPalette = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};

VoltageLevelList levels(std::array<float, 10> kv) {
  VoltageLevelList l;
  l.setLevels(kv);
  return l;
}

TEST(SETCOL, TakesTheLevelWithinTenPercentBothEndsIncluded) {
  // The default levels: 380 220 110 60 30 20 10 6 3 0.4 kV in slots 1..10.
  const VoltageLevelList l;
  struct Case {
    float u;
    std::int16_t expected;
  };
  // 10 kV sits in slot 7, giving 8; 8.9 misses both the 9 to 11 band and the 6 kV band of 5.4 to
  // 6.6.
  const Case cases[] = {
      {380.0f, 2}, {110.0f, 4},  {0.4f, 11},
      {9.0f, 8},     // exactly 90 % of 10 kV
      {11.0f, 8},    // exactly 110 %
      {8.9f, 1},     // below every 10 % band
      {11.01f, 1},
      {-10.0f, 8},   // the magnitude counts
      {0.0f, 1},     {1000.0f, 1},
      {0.35f, 1},    {0.44f, 11},
  };
  for (const Case& c : cases) EXPECT_EQ(SETCOL(c.u, l, kPalette), c.expected) << c.u;
}

TEST(SETCOL, TheLastMatchingLevelDecidesAndAZeroLevelNeverMatches) {
  // 10.5 kV lies within 10 % of both 10 and 11 kV.
  EXPECT_EQ(SETCOL(10.5f, levels({10, 11, 0, 0, 0, 0, 0, 0, 0, 0}), kPalette), 3);
  // Slot 2 matches last in either order, so both give palette entry 2 plus one.
  EXPECT_EQ(SETCOL(10.5f, levels({11, 10, 0, 0, 0, 0, 0, 0, 0, 0}), kPalette), 3);
  // With every level at zero, 0 kV matches none and falls back to 1.
  EXPECT_EQ(SETCOL(0.0f, levels({0, 0, 0, 0, 0, 0, 0, 0, 0, 0}), kPalette), 1);
  // Levels out of order still count.
  EXPECT_EQ(SETCOL(20.0f, levels({10, 110, 20, 0, 0, 0, 0, 0, 0, 0}), kPalette), 4);
}

TEST(SETCOL, GivesThePaletteIndexOfTheLevelPlusOne) {
  const std::array<std::int32_t, 10> palette = {10, 9, 8, 7, 6, 5, 4, 3, 2, 1};
  EXPECT_EQ(SETCOL(380.0f, VoltageLevelList{}, palette), 11);
  EXPECT_EQ(SETCOL(0.4f, VoltageLevelList{}, palette), 2);
}

// Blank text reads as zero and exponent form is accepted, while trailing units or a decimal comma
// leave no value.
TEST(VoltageField, ReadsAsWrittenWithoutImpliedDecimals) {
  EXPECT_EQ(readVoltageField("380   "), 380.0f);
  EXPECT_EQ(readVoltageField("  0.4 "), 0.4f);
  EXPECT_EQ(readVoltageField("      "), 0.0f);
  EXPECT_EQ(readVoltageField("1E1   "), 10.0f);
  EXPECT_FALSE(readVoltageField("10 kV "));
  EXPECT_FALSE(readVoltageField("1,5   "));
  // Only six characters count.
  EXPECT_EQ(readVoltageField("110   x"), 110.0f);
}

}  // namespace
}  // namespace kalviro
