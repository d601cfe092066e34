/*
 * Tests TLENG, which converts a label's pixel width into layout units through a TextMeasure.
 * FixedWidthFont makes every width predictable and records each string it is asked to measure, so
 * the tests see both the result and the exact text that reached the font.
 */
#include "elements/label_width.h"

#include <gtest/gtest.h>

namespace kalviro {
namespace {

// A font whose characters are all `width` pixels wide, counting what it
// measured.
class FixedWidthFont : public TextMeasure {
 public:
  FixedWidthFont(int width, int average) : width_(width), average_(average) {}
  int textWidth(std::string_view text) const override {
    measured_.emplace_back(text);
    return static_cast<int>(text.size()) * width_;
  }
  int averageCharWidth() const override { return average_; }
  // Mutable so that the const textWidth can record its argument.
  mutable std::vector<std::string> measured_;

 private:
  int width_;
  int average_;
};

TEST(LabelWidth, PointEightAverageCharactersRoundedHalfUp) {
  struct Case {
    std::string_view label;
    int charWidth, average;
    std::int32_t units;
  };
  // Units are 0.8 * width / average + 0.5, truncated. For "  Node name", 11 * 6 = 66 pixels gives
  // 8.8 + 0.5 = 9.3, so 9.
  const Case cases[] = {
      {"abcde", 1, 8, 1},                          // 0.8 * 5 / 8 + 0.5 = 1.0
      {"abc", 1, 5, 0},                            // 0.98 cut to 0
      {"Node name", 6, 6, 7},                      // 7.2 + 0.5
      {"Node name                    ", 6, 6, 7},  // trailing blanks do not count
      {"  Node name", 6, 6, 9},                    // leading blanks do
  };
  for (const Case& c : cases) {
    const FixedWidthFont font(c.charWidth, c.average);
    EXPECT_EQ(TLENG(c.label, font), c.units) << c.label;
  }
  const FixedWidthFont font(6, 6);
  TLENG("Node name   ", font);
  // Trailing blanks are cut before measuring, so the font sees only "Node name".
  EXPECT_EQ(font.measured_, (std::vector<std::string>{"Node name"}));
}

TEST(LabelWidth, BlankLabelsAndFontsWithoutAverageWidthGiveZero) {
  const FixedWidthFont font(6, 6);
  EXPECT_EQ(TLENG("", font), 0);
  EXPECT_EQ(TLENG(std::string(60, ' '), font), 0);
  EXPECT_TRUE(font.measured_.empty()) << "nothing is measured for a blank label";
  // A font with an average width of 0 yields 0 even for a non-blank label.
  EXPECT_EQ(TLENG("Node name", FixedWidthFont(6, 0)), 0);
}

}  // namespace
}  // namespace kalviro
