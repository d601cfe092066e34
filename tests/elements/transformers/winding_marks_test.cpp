/*
 * Checks the winding mark routines by drawing each one on a fresh fixture device and comparing the
 * recorded primitives, turned to text, with exact ordered lists. The marked helper does the set-up
 * and capture. Each expectation therefore fixes both the coordinates and the drawing order. The
 * cases cover the star, inverted star and delta, the earth symbol in all four directions, the
 * reactor box by kind and earthing, and star point earthing chosen from a name and the R and X
 * values.
 */
#include "elements/transformers/winding_marks.h"

#include <gtest/gtest.h>

#include "elements/transformers/transformer_fixture.h"

namespace kalviro {
namespace {

using testing_support::shapeText;
using testing_support::TransformerFixture;
using Shapes = std::vector<std::string>;

// Runs one mark routine at grid pitch 15, device factor 1, and returns what
// it drew.
template <class Draw>
Shapes marked(Draw draw) {
  TransformerFixture f;
  // Clearing first means the returned list holds only what draw recorded.
  f.device.clear();
  const SymbolContext ctx(f.view);
  draw(ctx);
  Shapes out;
  // Primitives keep their recording order, so any reordering inside a routine fails the comparison
  // even when the picture is the same.
  for (const Primitive& p : f.device.primitives()) out.push_back(shapeText(p));
  return out;
}

// Half of pitch 15 is 7.5. STAR's upward spoke ends 7 above the point and its two lower spokes end
// 6 across and 4 down. STAR2 mirrors this with an 8-pixel downward spoke. DELTA joins STAR's three
// spoke ends into a closed triangle.
TEST(WindingMarks, StarInvertedStarAndDeltaHaveSpokesOfHalfAGridStep) {
  EXPECT_EQ(marked([](const SymbolContext& c) { STAR(c, 300, 300); }),
            (Shapes{"Line (300,300)->(300,293)", "Line (300,300)->(306,304)", "Line (300,300)->(294,304)"}));
  EXPECT_EQ(marked([](const SymbolContext& c) { STAR2(c, 300, 300); }),
            (Shapes{"Line (300,300)->(300,308)", "Line (300,300)->(306,296)", "Line (300,300)->(294,296)"}));
  EXPECT_EQ(marked([](const SymbolContext& c) { DELTA(c, 300, 300); }),
            (Shapes{"Line (300,293)->(306,304)", "Line (306,304)->(294,304)", "Line (294,304)->(300,293)"}));
}

// For Down, the stem runs 23 to 323 and three bars follow, 15, 10 and 4 wide, each stepping
// further out (323, 326, 328). Up and Left stems are 22 long.
TEST(WindingMarks, EarthSymbolLeavesTheStarPointInItsDirection) {
  const struct {
    MarkDirection direction;
    Shapes expected;
  } cases[] = {
      {MarkDirection::Down,
       {"Line (300,300)->(300,323)", "Line (308,323)->(293,323)", "Line (305,326)->(295,326)",
        "Line (302,328)->(298,328)"}},
      // Up and Left draw their bars from the other end.
      {MarkDirection::Up,
       {"Line (300,300)->(300,278)", "Line (293,278)->(308,278)", "Line (295,274)->(305,274)",
        "Line (298,272)->(302,272)"}},
      {MarkDirection::Left,
       {"Line (300,300)->(278,300)", "Line (278,293)->(278,308)", "Line (274,295)->(274,305)",
        "Line (272,298)->(272,302)"}},
      {MarkDirection::Right,
       {"Line (300,300)->(323,300)", "Line (323,308)->(323,293)", "Line (326,305)->(326,295)",
        "Line (328,302)->(328,298)"}},
  };
  for (const auto& c : cases)
    EXPECT_EQ(marked([&](const SymbolContext& ctx) { ERDE(ctx, 300, 300, c.direction); }), c.expected);
}

// The stem ends 21 below the point, and the box is 10 wide (295 to 305) and 24 long (321 to 345).
// The earth hangs 8 below the box's far side at 345. Rectangles print half-open, so [295,333
// 305,345) is the lower 12 rows.
TEST(WindingMarks, ReactorBoxIsEmptyHalfOrFullyFilledAndEarthedAtItsFarEnd) {
  const Shapes stemAndBox = {"Line (300,300)->(300,321)", "Line (305,321)->(305,345)", "Line (305,345)->(295,345)",
                             "Line (295,345)->(295,321)", "Line (295,321)->(305,321)"};
  const Shapes earth = {"Line (300,345)->(300,353)", "Line (308,353)->(293,353)", "Line (305,356)->(295,356)",
                        "Line (302,359)->(298,359)"};
  // Builds the expected order: stem, box outline, then any fill rectangle, then the earth lines.
  const auto with = [&](std::vector<std::string> extra, bool earthed) {
    Shapes s = stemAndBox;
    s.insert(s.end(), extra.begin(), extra.end());
    if (earthed) s.insert(s.end(), earth.begin(), earth.end());
    return s;
  };
  const struct {
    std::int32_t kind;
    bool earthed;
    Shapes expected;
  } cases[] = {
      {kReactorBoth, true, with({"Rectangle [295,333 305,345)"}, true)},  // the half away from the star point
      {kReactorReactance, true, with({"Rectangle [295,321 305,345)"}, true)},
      {kReactorResistance, true, with({}, true)},
      {7, false, with({}, false)},  // any other kind: a resistance
      {kReactorBoth, false, with({"Rectangle [295,333 305,345)"}, false)},
  };
  // The kind and earthing are streamed so a failure names the case.
  for (const auto& c : cases)
    EXPECT_EQ(marked([&](const SymbolContext& ctx) { IMPED(ctx, 300, 300, MarkDirection::Down, c.kind, 5, c.earthed); }),
              c.expected)
        << c.kind << (c.earthed ? " earthed" : "");

  // Turned Left, the same stem and box run from x 279 back to 255, and the reactance fill covers
  // the whole box.
  TransformerFixture f;
  const SymbolContext ctx(f.view);
  f.device.clear();
  IMPED(ctx, 300, 300, MarkDirection::Left, kReactorReactance, 5, true);
  const auto boxes = f.recorded<Primitive::Rectangle>();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(shapeText(boxes[0]), "Rectangle [255,295 279,305)") << "turned with its direction";
  EXPECT_EQ(boxes[0].state.brush, f.view.pens().brush(5)) << "filled with the colour passed";
  // The brush stays selected after IMPED, so anything drawn next fills with colour 5 unless it
  // selects its own.
  EXPECT_EQ(f.device.state().brush, f.view.pens().brush(5)) << "and left selected";
}

// An empty star name gives only the 4 earth lines. A named point with a positive R or X gives
// stem, box and earth (9 lines), or 5 without earthing. When R and X are both at most zero,
// nothing is drawn. X alone fills the whole box, R alone leaves it empty, and both fill the far
// half.
TEST(WindingMarks, StarPointEarthingByNameAndReactorValues) {
  const struct {
    std::string_view starName;
    float r, x;
    bool earthed;
    std::size_t lines;  // stem, box, earth: 1 + 4 + 4
    std::size_t boxes;
    std::string_view fill;
  } cases[] = {
      {"", 5, 10, true, 4, 0, ""},          // not named: earthed directly
      {"N1", 0, 7, true, 9, 1, "[295,321 305,345)"},   // reactance only
      {"N1", 4, -1, true, 9, 0, ""},        // resistance only
      {"N1", 5, 10, true, 9, 1, "[295,333 305,345)"},  // both
      {"N1", 5, 10, false, 5, 1, "[295,333 305,345)"}, // ends at a node
      {"N1", 0, 0, true, 0, 0, ""},         // to the node: no mark
      {"N1", -2, -3, true, 0, 0, ""},
  };
  for (const auto& c : cases) {
    TransformerFixture f;
    const SymbolContext ctx(f.view);
    f.device.clear();
    drawStarPointEarthing(ctx, 300, 300, {c.starName, c.r, c.x, c.earthed}, MarkDirection::Down, MarkDirection::Down, 3);
    SCOPED_TRACE(testing::Message() << c.starName << " R " << c.r << " X " << c.x);
    EXPECT_EQ(f.recorded<Primitive::Line>().size(), c.lines);
    const auto boxes = f.recorded<Primitive::Rectangle>();
    ASSERT_EQ(boxes.size(), c.boxes);
    // When no box is expected this loop does nothing, so the fill text is only checked in cases
    // that draw one.
    for (const Primitive& box : boxes) EXPECT_EQ(shapeText(box), "Rectangle " + std::string(c.fill));
  }
}

}  // namespace
}  // namespace kalviro
