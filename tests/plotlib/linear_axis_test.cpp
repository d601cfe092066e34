/*
 * Checks LINAX, which draws a linear axis with ticks, numbers, a label and, for large or small
 * values, a power-of-ten scale, reading the axis from the six values in axp. The cases show axp as
 * start x, start y, a signed length in cm, the first value, the value per cm and the tick spacing
 * in cm, and the first argument choosing the axis's kind. Each case uses a fresh AxisFixture,
 * whose recording driver keeps every call, and compares the texts and tick positions it saw, along
 * with the lines of messages.
 */
#include <gtest/gtest.h>

#include <set>

#include "plotlib/plot_fixture.h"

namespace kalviro {
namespace {

using testing_support::DriverCall;
using testing_support::PlotFixture;

using Axp = std::array<float, 6>;

// Axes written in a TrueType face, so that the recording device sees every
// number and the label as text; it measures half the height per character,
// so a text of n characters at 0.5 cm is n / 4 cm long.
struct AxisFixture : PlotFixture {
  AxisFixture() {
    open();
    lib.SETFNT("ARIAL");
    // Opening and choosing the face record driver calls of their own, so they are cleared before
    // the axis is drawn.
    driver->calls.clear();
  }
  std::vector<std::string> texts() const {
    std::vector<std::string> out;
    for (const DriverCall& t : driver->of("text")) out.push_back(t.text);
    return out;
  }
  // Where the ticks stand along a horizontal axis.
  std::vector<float> tickXs() const {
    std::vector<float> out;
    for (const DriverCall& l : driver->of("line"))
      if (l.code == 2 && l.xa == l.xb && l.ya != l.yb) out.push_back(l.xa);
    return out;
  }
};

TEST(LinearAxis, TicksAlongTheAxis) {
  struct Case {
    Axp axp;
    std::vector<float> ticks;
  };
  // Ticks stand every axp[5] cm for as long as they fit the length: 10 cm at 3 cm spacing gives
  // four ticks from 2 to 11, and a negative length lays them out leftwards from 12.
  const Case cases[] = {
      {{2, 2, 16, 0, 1, 1}, {2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18}},
      {{2, 2, 10, 0, 1, 3}, {2, 5, 8, 11}},
      {{12, 2, -10, 0, 1, 3}, {12, 9, 6, 3}},
  };
  for (const Case& c : cases) {
    AxisFixture f;
    f.lib.LINAX(1, c.axp, "", 0, 0);
    EXPECT_EQ(f.tickXs(), c.ticks) << c.axp[2] << " " << c.axp[5];
    EXPECT_TRUE(f.texts().empty());
    EXPECT_TRUE(f.lines.empty());
  }
}

TEST(LinearAxis, NumbersAndTheirScale) {
  struct Case {
    int ir;
    Axp axp;
    int nint;
    std::vector<std::string> texts;  // numbers, then label, "*10" and exponent
  };
  // Each number is the first value plus the value per cm times the distance, for example 0 + 50 *
  // 2 = 100 at the second tick; a first value of 9994 per cm reaches 99940 and is printed plain,
  // while 9996 reaches 99960 and is printed scaled with "*10" and "+03".
  const Case cases[] = {
      {1, {2, 2, 3, 0, 0.1f, 1}, 1, {"0.0", "0.1", "0.2", "0.3", "X"}},
      {1, {2, 2, 6, 0, 50, 2}, 1, {"0", "100", "200", "300", "X"}},
      {1, {2, 2, 2, 0.25f, 1, 1}, 1, {"0.25", "1.25", "2.25", "X"}},
      {1, {2, 2, 10, 0, 9994, 10}, 1, {"0", "99940", "X"}},
      {1, {2, 2, 10, 0, 9996, 10}, 1, {"0.00", "99.96", "X *10", "+03"}},
      {1, {2, 2, 10, 0, 20000, 5}, 1, {"0", "100", "200", "X *10", "+03"}},
      {1, {2, 2, 10, 0, 0.00005f, 5}, 1, {"0.00", "0.25", "0.50", "X *10", "-03"}},
      {1, {2, 2, 4, -2, 1, 1}, 1, {"-2", "-1", "0", "1", "2", "X"}},
      {10, {2, 2, 4, -2, 1, 1}, 1, {"-2", "-1", "1", "2", "X"}},
      {1, {2, 2, 6, 0, 1, 1}, 2, {"0", "2", "4", "6", "X"}},
      {1, {2, 2, 6, 0, 1, 1}, 0, {"X"}},
      {1, {20, 2, -6, 0, 1, 1}, 3, {"0", "3", "6", "X"}},
  };
  for (const Case& c : cases) {
    AxisFixture f;
    f.lib.LINAX(c.ir, c.axp, "X", 1, c.nint);
    EXPECT_EQ(f.texts(), c.texts) << c.ir << " " << c.axp[3] << " " << c.axp[4] << " " << c.axp[5];
    EXPECT_TRUE(f.lines.empty());
  }
}

TEST(LinearAxis, ABlankLabelOnlyWhenTheNumbersAreScaled) {
  AxisFixture plain;
  plain.lib.LINAX(1, {2, 2, 4, 0, 1, 1}, "    ", 4, 1);
  // Without a scale the blank label is not drawn at all.
  EXPECT_EQ(plain.texts(), (std::vector<std::string>{"0", "1", "2", "3", "4"}));

  AxisFixture scaled;
  scaled.lib.LINAX(1, {2, 2, 4, 0, 100000, 2}, "    ", 4, 1);
  // With a scale the blank label is left out, but "*10" and its exponent are still drawn.
  EXPECT_EQ(scaled.texts(), (std::vector<std::string>{"0", "200", "400", "*10", "+03"}));
  const auto t = scaled.driver->of("text");
  // "*10" is centred on the axis with its exponent: 3 + 3 characters of
  // 0.25 and 0.125 cm.
  EXPECT_NEAR(t[3].xa, 2 + 2 - (0.75f + 0.375f) / 2, 1e-5);
  EXPECT_NEAR(t[4].xa, t[3].xa + 0.75f, 1e-5) << "the exponent follows the pen";
  EXPECT_NEAR(t[4].ya, t[3].ya + 0.25f, 1e-5) << "raised by half a character";
  EXPECT_NEAR(t[4].height, 0.25f, 1e-6);
}

TEST(LinearAxis, LongLabelsAreCut) {
  const std::string thirtyFive = "ABCDEFGHIJKLMNOPQRSTUVWXYZ123456789";
  const std::string clipped30 = "  WARNING IN LINAX: TEXT CLIPPED TO 30 CHARACTERS";
  const std::string clippedAxis = "  WARNING IN LINAX: TEXT CLIPPED TO LENGTH OF AXIS";
  struct Case {
    float length;
    std::string text;
    int nc;
    std::string label;
    std::vector<std::string> messages;
  };
  const Case cases[] = {
      {20, thirtyFive, 35, thirtyFive.substr(0, 30), {clipped30}},
      {2, "ABCDEFGHIJ", 10, "ABCD", {clippedAxis}},
      {5, thirtyFive, -35, thirtyFive.substr(0, 10), {clipped30, clippedAxis}},
  };
  for (const Case& c : cases) {
    AxisFixture f;
    f.lib.LINAX(1, {2, 20, c.length, 0, 1, 1}, c.text, c.nc, 0);
    EXPECT_EQ(f.texts(), std::vector<std::string>{c.label}) << c.text;
    EXPECT_EQ(f.lines, c.messages) << c.text;
  }
}

TEST(LinearAxis, RefusedAxesDrawNothing) {
  struct Case {
    int ir;
    Axp axp;
    std::string message;
  };
  // Each refused axis gives exactly one message, and the driver sees no calls at all.
  const Case cases[] = {
      {3, {2, 2, 10, 0, 1, 1}, "  ERROR IN LINAX: IR NOT EQUAL TO 1,2,10 OR 20"},
      {1, {2, 2, 0.5f, 0, 0, 0}, "  ERROR IN LINAX: ABS(AXP(3)) LESS THEN 1.0"},
      {2, {2, 2, 10, 0, 0, 1}, "  ERROR IN LINAX: AXP(5) EQUAL 0.0"},
      {2, {2, 2, 10, 0, 1, 0}, "  ERROR IN LINAX: AXP(6) LESS EQUAL 0.0"},
      {1, {-0.5f, 2, 10, 0, 1, 1}, "  ERROR IN LINAX: AXP(1) AND/OR AXP(2) LESS THEN 0.0"},
      {20, {2, -0.1f, 10, 0, 1, 1}, "  ERROR IN LINAX: AXP(1) AND/OR AXP(2) LESS THEN 0.0"},
  };
  for (const Case& c : cases) {
    AxisFixture f;
    f.lib.LINAX(c.ir, c.axp, "LABEL", 5, 1);
    EXPECT_EQ(f.lines, std::vector<std::string>{c.message});
    EXPECT_TRUE(f.driver->calls.empty());
  }
}

// The axes of the iteration plot: numbers below a horizontal axis, and
// across the axis to the left of a vertical one, labels beside them.
TEST(LinearAxis, WhereNumbersAndLabelsStand) {
  AxisFixture x;
  x.lib.LINAX(1, {3, 2, 16, 0, 1, 1}, "Iteration No.", 13, 1);
  auto t = x.driver->of("text");
  // Seventeen numbers for the ticks 0 to 16, then the label.
  ASSERT_EQ(t.size(), 18u);
  EXPECT_NEAR(t[0].xa, 3 - 0.125f, 1e-5);  // "0" centred under its tick
  // The number's top sits 0.2 cm below the axis, and its 0.5 cm height is taken off below that.
  EXPECT_NEAR(t[0].ya, 2 - 0.5f - 0.2f, 1e-5);
  EXPECT_NEAR(t[10].xa, 3 + 10 - 0.25f, 1e-5);  // "10"
  EXPECT_EQ(t[17].text, "Iteration No.");
  // The label is centred on the middle of the 16 cm axis, 13 characters at 0.25 cm each.
  EXPECT_NEAR(t[17].xa, 3 + 8 - 13 * 0.25f / 2, 1e-5);
  EXPECT_NEAR(t[17].ya, 2 - 1.0f - 0.3f, 1e-5);
  EXPECT_EQ(t[17].angle, 0.0f);

  AxisFixture y;
  y.lib.LINAX(2, {3, 2, 10, 0, 0.1f, 1}, "Volt", 4, -1);
  t = y.driver->of("text");
  ASSERT_EQ(t.size(), 12u);
  EXPECT_EQ(t[10].text, "1.0");
  // On a vertical axis the three characters of "1.0" end 0.2 cm left of the axis and are centred
  // on their tick.
  EXPECT_NEAR(t[10].xa, 3 - 0.75f - 0.2f, 1e-5);
  EXPECT_NEAR(t[10].ya, 2 + 10 - 0.25f, 1e-5);
  EXPECT_EQ(t[11].text, "Volt");
  EXPECT_NEAR(t[11].xa, 3 - 0.75f - 0.3f, 1e-5);
  // The upright label is centred on the middle of the 10 cm axis, 0.3 cm further out than the
  // numbers.
  EXPECT_NEAR(t[11].ya, 2 + 5 - 0.5f, 1e-5);
  EXPECT_EQ(t[11].angle, 90.0f);
}

TEST(LinearAxis, TurnedLettering) {
  AxisFixture f;
  f.lib.LINAX(-2, {10, 2, 4, 0, 1, 1}, "AB", 2, 1);
  const auto t = f.driver->of("text");
  ASSERT_EQ(t.size(), 6u);
  for (std::size_t i = 0; i < 5; ++i) EXPECT_EQ(t[i].angle, -90.0f) << i;
  // A negative kind turns the numbers to -90 degrees and the label to 270, so the label runs
  // downward.
  EXPECT_EQ(t[5].angle, 270.0f);
  EXPECT_NEAR(t[5].xa, 10 - 1.0f - 0.3f, 1e-5);
  // Running downward, the label starts half its 0.5 cm length above the axis middle: 2 + 2 + 0.25.
  EXPECT_NEAR(t[5].ya, 2 + 0.25f + 2, 1e-5);
}

}  // namespace
}  // namespace kalviro
