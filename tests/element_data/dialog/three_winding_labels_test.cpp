#include "element_data/dialog/three_winding_labels.h"

#include <gtest/gtest.h>

#include <string>

namespace kalviro {
namespace {

std::string line60(std::string_view text) {
  std::string s(text);
  s.resize(60, ' ');
  return s;
}

TEST(VoltageRanks, HighestMiddleLowest) {
  const struct {
    float u1, u2, u3;
    std::array<int, 3> ranks;
  } cases[] = {
      {110, 20, 10, {0, 2, 4}}, {10, 110, 20, {4, 0, 2}}, {20, 10, 110, {2, 4, 0}}, {10, 20, 110, {4, 2, 0}},
      {110, 10, 20, {0, 4, 2}}, {20, 110, 10, {2, 0, 4}},
      // Three equal voltages: the first is highest and lowest at once.
      {10, 10, 10, {4, 2, -1}},
      // Two equal highest voltages: the first of them is the highest.
      {110, 110, 10, {0, 2, 4}}, {10, 110, 110, {4, 0, 2}},
      // A blank field counts as 0 and makes its winding the lowest.
      {110, 20, 0, {0, 2, 4}},
  };
  for (const auto& c : cases) EXPECT_EQ(voltageRanks(c.u1, c.u2, c.u3).rank, c.ranks) << c.u1 << " " << c.u2 << " " << c.u3;
}

TEST(VoltageRanks, TheDialogOpensInTheFixedOrderUnlessAllThreeArePositive) {
  EXPECT_EQ(initialVoltageRanks(10, 110, 0).rank, (std::array<int, 3>{0, 2, 4}));
  EXPECT_EQ(initialVoltageRanks(10, 110, 20).rank, (std::array<int, 3>{4, 0, 2}));
}

TEST(WindingPairLabels, RenumberedByRankWithTheAutotransformerHintOnTheHighestWinding) {
  const std::string clock1 = line60("Class. figure wind. 1-2 (00,05,06,11)");
  const std::string clock2 = line60("Class. figure wind. 2-3 (00,05,06,11)");
  const std::string clock3 = line60("Class. figure wind. 1-3 (00,05,06,11)");
  const struct {
    float u1, u2, u3;
    const char* page1;
    const char* page3;
    const char* page5;
  } cases[] = {
      {110, 20, 10, "Class. figure wind. 1-2 (00,05,06,11,SPAR)", "Class. figure wind. 2-3 (00,05,06,11)",
       "Class. figure wind. 1-3 (00,05,06,11)"},
      {10, 110, 20, "Class. figure wind. 2-1 (00,05,06,11)", "Class. figure wind. 2-3 (00,05,06,11,SPAR)",
       "Class. figure wind. 3-1 (00,05,06,11)"},
      {10, 10, 10, "Class. figure wind. 3-1 (00,05,06,11)", "Class. figure wind. 2-1 (00,05,06,11)",
       "Class. figure wind. 2-3 (00,05,06,11)"},
  };
  for (const auto& c : cases) {
    const VoltageRanks r = voltageRanks(c.u1, c.u2, c.u3);
    EXPECT_EQ(threeWindingLabel(clock1, 1, r), c.page1) << c.u1 << " " << c.u2 << " " << c.u3;
    EXPECT_EQ(threeWindingLabel(clock2, 3, r), c.page3) << c.u1 << " " << c.u2 << " " << c.u3;
    EXPECT_EQ(threeWindingLabel(clock3, 5, r), c.page5) << c.u1 << " " << c.u2 << " " << c.u3;
  }
  // The zero-sequence pages are renumbered the same way, without the hint.
  EXPECT_EQ(threeWindingLabel(line60("R0/R1, windings 1-2"), 2, voltageRanks(10, 110, 20)), "R0/R1, windings 2-1");
}

TEST(WindingPairLabels, OnlyTheFirst55CharactersAreShown) {
  // "11)" beyond character 55 gets no hint; a pair beyond it is not renumbered.
  const std::string late = line60(std::string(54, 'x') + "1-2 11)");
  const std::string shown = threeWindingLabel(late, 1, voltageRanks(10, 110, 20));
  EXPECT_EQ(shown, std::string(54, 'x') + "1");
  const std::string near = line60(std::string(50, 'x') + "11)");
  EXPECT_EQ(threeWindingLabel(near, 1, voltageRanks(110, 20, 10)), std::string(50, 'x') + "11,SP");
}

}  // namespace
}  // namespace kalviro
