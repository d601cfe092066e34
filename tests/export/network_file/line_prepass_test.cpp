// The pass over the lines before a simulation run: the coupled pair and the
// fault-location sweep.

#include "export/network_file/line_prepass.h"

#include <gtest/gtest.h>

namespace kalviro {
namespace {

// A line element as the tests give it: its midcode text and whether it is active.
struct Line {
  const char* parallel;  // "Number of parallel lines"
  bool active = true;
};

// Lines of seven rows each, with a busbar carrying a letter in front that
// must not count.
std::vector<std::int32_t> lines(AppState& s, const std::vector<Line>& given) {
  ElementTable& t = s.doc.table;
  // The busbar gets the same code "A " as several lines, so a single "A " line expecting a count
  // of 1 shows that busbar codes are not counted.
  t.midcode(t.appendElement(BUS, 2)) = Code2::truncated("A ");
  std::vector<std::int32_t> heads;
  for (const Line& l : given) {
    const std::int32_t h = t.appendElement(LIN, 7);
    t.midcode(h) = Code2::truncated(l.parallel);
    // Attribute 8 holds 0 for an active element and 1 for an inactive one.
    t.attr(h, 8) = l.active ? 0 : 1;
    heads.push_back(h);
  }
  return heads;
}

TEST(LinePrePass, FindsTheCoupledPairOnlyForTwoEqualCodes) {
  const struct {
    std::vector<Line> lines;
    std::int32_t count;
    std::array<int, 2> pair;  // indices into lines, -1 none
  } cases[] = {
      {{}, 0, {-1, -1}},
      {{{"A "}, {"1 "}, {"A "}}, 2, {0, 2}},
      {{{"A "}, {"B "}}, 0, {-1, -1}},
      {{{"A "}, {" A"}}, 0, {-1, -1}},
      {{{"a "}, {"A "}}, 0, {-1, -1}},
      {{{"A "}, {"A "}, {"A "}}, 3, {0, 1}},
      {{{"A "}}, 1, {0, -1}},
      {{{" 1"}, {"12"}, {"-1"}, {"  "}, {"2 "}}, 0, {-1, -1}},
      {{{"A ", false}, {"A "}, {"A "}}, 2, {1, 2}},
  };
  for (const auto& c : cases) {
    AppState s;
    const auto heads = lines(s, c.lines);
    // Starting pairCount at 9 shows that linePrePass resets it, even when there are no lines and
    // the expected count is 0.
    s.exportWork.pairCount = 9;
    linePrePass(s);
    EXPECT_EQ(s.exportWork.pairCount, c.count) << c.lines.size();
    for (int i = 0; i < 2; ++i) {
      const int index = c.pair[static_cast<std::size_t>(i)];
      EXPECT_EQ(s.exportWork.pairRow[static_cast<std::size_t>(i)],
                index < 0 ? 0 : heads[static_cast<std::size_t>(index)])
          << c.lines.size() << " " << i;
    }
  }
}

TEST(LinePrePass, SweepsOnlyTheFirstFaultsLineWithBothVariantFieldsFilled) {
  const struct {
    const char* step;
    const char* end;
    bool firstFault;
    bool sequentialFault;
    bool active;
    std::int32_t sweep;
  } cases[] = {
      {"0.5", "10.", true, false, true, 1},  {"0", "0", true, false, true, 1},
      {"0.5", "", true, false, true, 0},     {"", "10.", true, false, true, 0},
      {"0.5", "10.", true, true, true, 0},   {"0.5", "10.", false, false, true, 0},
      {"0.5", "10.", true, false, false, 0},
  };
  for (const auto& c : cases) {
    AppState s;
    const std::int32_t h = lines(s, {{"1 ", c.active}})[0];
    ElementTable& t = s.doc.table;
    // Row h+3, parameters 1 and 2 hold the sweep's step and end. Both must be non-blank, and
    // "0"/"0" still counts as filled.
    t.param(h + 3, 1) = Param6::truncated(c.step);
    t.param(h + 3, 2) = Param6::truncated(c.end);
    // The sweep needs the first fault on this line and no sequential fault on it.
    s.doc.faults.faultedElement = {c.firstFault ? h : 0, c.sequentialFault ? h : 0};
    linePrePass(s);
    EXPECT_EQ(s.exportWork.sweepFlag, c.sweep) << "<" << c.step << "> <" << c.end << "> " << c.firstFault
                                               << c.sequentialFault << c.active;
  }
}

}  // namespace
}  // namespace kalviro
