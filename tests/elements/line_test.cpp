/*
 * Checks how a line element is drawn and edited by comparing the shape strings the fixture records
 * against expected lists. The shape code in attribute 3, together with whether isCable finds a
 * capacitance of at least a hundred, decides between a plain line with dots and name, a cable with
 * end marks, a sagging cable, a bracket or a straightened line. Fault marks depend on the
 * document's fault location count and faulted element pair. Several tests show that drawing writes
 * back into the table, so a second draw can differ from the first. KABEL, isCable and ROTLIN are
 * also called directly.
 */
#include "elements/line.h"

#include <gtest/gtest.h>

#include "elements/switchgear_fixture.h"

namespace kalviro {
namespace {

using testing_support::SwitchgearFixture;
using Shapes = std::vector<std::string>;

// A line between two model points, which at 1:1 without scrolling are its
// nominal pixels too.
std::int32_t addLine(SwitchgearFixture& f, std::int32_t shape, std::int32_t x1, std::int32_t y1, std::int32_t x2,
                     std::int32_t y2, const char* name = "L1", const char* cb = "") {
  // Point 2 lands in attributes 6 and 7, which later tests read back after a draw.
  const std::int32_t h = f.add(LIN, x1, y1, x2, y2, 7);
  f.table().attr(h, 3) = shape;
  f.table().name(h, 3) = Name8::truncated(name);
  // Parameter 4 holds the capacitance text that isCable reads; parameter 5 is the other one it
  // checks.
  f.table().param(h, 4) = Param6::truncated(cb);
  return h;
}

// from + count must not exceed s.size(). The tests use it to keep the first four shapes, which are
// both dots, the line and the name, drawn when no fault mark applies.
Shapes slice(const Shapes& s, std::size_t from, std::size_t count) {
  return Shapes(s.begin() + static_cast<std::ptrdiff_t>(from), s.begin() + static_cast<std::ptrdiff_t>(from + count));
}

TEST(LineSymbol, DirectLineWithDotsNameAndAFaultMarkOnlyAtAFaultLocation) {
  SwitchgearFixture f;
  const std::int32_t h = addLine(f, 0, 150, 150, 300, 240);
  const Shapes expected = {
      "E 147,147 153,153", "L 150,150 300,240", "E 297,237 303,243",
      // left of the middle, one step up
      "T 227,180 L1",
      // the flash from one unit below the midpoint (225, 195), two steps down
      "L 225,196 222,213", "L 222,213 228,207", "L 228,207 225,225", "L 224,222 225,225", "L 225,225 228,222"};
  // A line that carries no fault shows no mark, on the screen as on paper:
  // nothing is painted white over an old one.
  EXPECT_EQ(f.draw(h), slice(expected, 0, 4));
  // Primitive 1 is the line and primitive 2 the second dot, so the line takes the thin pen and the
  // dot the brush of colour 1.
  const auto& p = f.device.primitives();
  EXPECT_EQ(p[1].state.pen, f.view.pens().thin(1));
  EXPECT_EQ(p[2].state.brush, f.view.pens().brush(1));
  // With G = 15, five steps are 75, so 150 - 75 = 75 and 300 + 75 = 375, 240 + 75 = 315; right and
  // bottom come out one past, at 376 and 316.
  EXPECT_EQ(f.view.updateRect(), (Rect{75, 75, 376, 316})) << "five steps around both points";
  f.view.output().kind = OutputKind::Printer;
  f.view.output().pageExtent = {2000, 2000};
  EXPECT_EQ(f.draw(h), slice(expected, 0, 4));

  // A fault location gets the mark in its own colour, on paper and on the
  // screen.
  f.state.doc.faults.faultLocationCount = 1;
  // The pair names up to two faulted rows; with a count of 1 only the first member is looked at,
  // as the next test shows.
  f.state.doc.faults.faultedElement = {h, 0};
  EXPECT_EQ(f.draw(h), expected);
  // Primitive 4 is the first stroke of the flash, drawn in the line's own thin pen.
  EXPECT_EQ(f.device.primitives()[4].state.pen, f.view.pens().thin(1));
  f.view.output().kind = OutputKind::Screen;
  EXPECT_EQ(f.draw(h), expected);
}

// Drawing a or b gives nine shapes with a mark and four without, so the size alone tells whether
// the mark was drawn.
TEST(LineSymbol, OnlyTheCountedFaultLocationsCarryAMark) {
  SwitchgearFixture f;
  f.view.output().kind = OutputKind::Printer;
  f.view.output().pageExtent = {2000, 2000};
  const std::int32_t a = addLine(f, 0, 150, 150, 300, 240);
  const std::int32_t b = addLine(f, 0, 150, 300, 300, 390);
  f.state.doc.faults.faultLocationCount = 1;
  f.state.doc.faults.faultedElement = {a, b};
  EXPECT_EQ(f.draw(a).size(), 9u);
  EXPECT_EQ(f.draw(b).size(), 4u) << "the second row does not count with one location";
  f.state.doc.faults.faultLocationCount = 2;
  EXPECT_EQ(f.draw(b).size(), 9u);
}

// The capacitance "100" makes this a cable. Each end gets a stem of 0.6 G = 9 and a triangle whose
// tip lies one step, 15, in from the terminal.
TEST(LineSymbol, ACableStartsItsPathAtTheTipsOfItsEndMarks) {
  SwitchgearFixture f;
  const std::int32_t h = addLine(f, 1, 100, 50, 250, 50, "C1", "100");
  const Shapes expected = {
      "E 97,47 103,53",
      // left end: stem to 109, triangle with its base at 109 from 45.5 to 54.5 and its tip at 115
      "L 100,50 109,50", "L 115,50 109,46", "L 109,46 109,55", "L 109,55 115,50",
      // right end, mirrored
      "L 250,50 241,50", "L 235,50 241,55", "L 241,55 241,46", "L 241,46 235,50",
      // the line proper between the tips; the dots stay at the terminals
      "L 115,50 235,50", "E 247,47 253,53", "T 175,35 C1"};
  // The path runs between the tips, which KABEL moves its start point to, as the CableEndMark test
  // checks.
  EXPECT_EQ(f.draw(h), expected);
  // Primitive 2 is the first side of the left triangle.
  EXPECT_EQ(f.device.primitives()[2].state.pen, f.view.pens().thin(1)) << "marks in the line's pen";
}

// Shape 0 with a capacitance of 100 is still drawn as a cable. The length is 50, so the unit
// direction is (0.6, 0.8), the 9-unit stem ends at (105.4, 107.2) and the 15-unit tip at (109,
// 112).
TEST(LineSymbol, AnObliqueCableJoinsTheRoundedTips) {
  SwitchgearFixture f;
  // Direction (3, 4): the tips lie (9, 12) in from each end.
  const Shapes s = f.draw(addLine(f, 0, 100, 100, 130, 140, "", "100"));
  ASSERT_EQ(s.size(), 11u);  // dots, two marks, path
  EXPECT_EQ(s[1], "L 100,100 105,107") << "stem of 0.6 G";
  // The path ends at (130 - 9, 140 - 12) = (121, 128).
  EXPECT_EQ(s[9], "L 109,112 121,128");
}

// Shape 10 with capacitance 500 is the sagging cable, drawn as sixteen segments between the two
// terminal dots.
TEST(LineSymbol, ASaggingCableHasNoEndMarksAndTruncatesItsCurve) {
  SwitchgearFixture f;
  f.view.screenResized(&f.device, {800, 603}, testing_support::kPerMm96);  // factor 0.87896
  const Shapes s = f.draw(addLine(f, 10, 150, 150, 390, 150, "", "500"));
  // dot, 16 segments, dot
  ASSERT_EQ(s.size(), 1u + 16u + 1u);
  // P1 rounds: 150 f = 131.8 -> 132; the first sag point (165, 161) truncates
  // to (145, 141) where rounding would give 142.
  EXPECT_EQ(s[1], "L 132,132 145,141");
  // P2 (390, 150) scales to (342.8, 131.8) and rounds to (343, 132).
  EXPECT_EQ(s[16], "L 329,141 343,132") << "the last segment ends at P2 rounded";
}

// For shape 1, a draw sets the stored y of point 2 to the y of point 1, so only the first draw
// shows the stored slope.
TEST(LineSymbol, DrawingAStraightLineStraightensItsStoredPointTwo) {
  SwitchgearFixture f;
  const std::int32_t h = addLine(f, 1, 150, 150, 300, 195);
  EXPECT_EQ(f.draw(h)[1], "L 150,150 300,195") << "drawn once as stored";
  EXPECT_EQ(f.table().attr(h, 6), 300);
  EXPECT_EQ(f.table().attr(h, 7), 150);
  EXPECT_EQ(f.draw(h)[1], "L 150,150 300,150");

  // Shape 2 on the same points is drawn without touching attribute 7.
  const std::int32_t other = addLine(f, 2, 150, 150, 300, 195);
  f.draw(other);
  EXPECT_EQ(f.table().attr(other, 7), 195) << "other shapes keep their points";
}

// Shape 4 draws its body only when the points share a coordinate; here 150 differs from 300 and
// 150 from 195.
TEST(LineSymbol, BracketOnPointsSharingNoCoordinateShowsItsDotsOnly) {
  SwitchgearFixture f;
  EXPECT_EQ(f.draw(addLine(f, 4, 150, 150, 300, 195, "L1", "200")), (Shapes{"E 147,147 153,153", "E 297,192 303,198"}));
}

// Parameter 6 "110" selects pen colour 4, and attribute 8 = 1 switches the line to colour 12 while
// the name stays black.
TEST(LineSymbol, ColoursAndZoom) {
  SwitchgearFixture f;
  const std::int32_t h = addLine(f, 0, 150, 150, 300, 150);
  f.table().param(h, 6) = Param6::truncated("110");
  f.draw(h);
  EXPECT_EQ(f.device.primitives()[1].state.pen, f.view.pens().thin(4));
  f.table().attr(h, 8) = 1;
  f.draw(h);
  EXPECT_EQ(f.device.primitives()[1].state.pen, f.view.pens().thin(12));
  EXPECT_EQ(f.device.primitives()[3].state.textColour, colours::kBlack);
  // Drawing with colour 0 erases, so every recorded primitive is white.
  f.draw(h, 0);
  EXPECT_TRUE(f.allWhite());

  // A grid pitch of 5 is the 1:3 zoom, where neither the name nor a wipe of the previous name in
  // modify mode is written.
  f.state.view.gridPitch = 5;
  f.state.view.dotRadius = 1;
  f.state.edit.editMode = EDIT_MODIFY;
  f.state.edit.previousName = Name8::truncated("OLD");
  const Shapes s = f.draw(h);
  for (const std::string& shape : s) EXPECT_NE(shape.substr(0, 1), "T") << "no names or wiping at 1:3";
}

// The line from (30, 30) to (780, 580) widened by 75 would reach past every edge, so the rectangle
// is clipped to the 800 by 600 area.
TEST(LineSymbol, UpdateRectangleStaysInsideTheDrawingArea) {
  SwitchgearFixture f;
  f.draw(addLine(f, 0, 30, 30, 780, 580));
  EXPECT_EQ(f.view.updateRect(), (Rect{0, 0, 800, 600}));
}

// KABEL draws one end mark at point a, aimed by the code and the two points, and moves a to the
// tip.
TEST(CableEndMark, DirectionRulesAndTheMovedEnd) {
  struct Case {
    const char* what;
    std::int32_t code;
    std::int16_t xa, ya, xb, yb;
    Shapes expected;
    std::int16_t tipX, tipY;
  };
  // Code 2 runs along y when x is equal and points up when y is equal, and code 1 points left on
  // equal x. Code 3 on one point points right, and code 4 draws nothing and leaves a where it was.
  const Case cases[] = {
      {"along y downwards", 2, 100, 50, 100, 200,
       {"L 100,50 100,59", "L 100,65 105,59", "L 105,59 96,59", "L 96,59 100,65"}, 100, 65},
      {"equal x points left", 1, 100, 50, 100, 200,
       {"L 100,50 91,50", "L 85,50 91,55", "L 91,55 91,46", "L 91,46 85,50"}, 85, 50},
      {"equal y points up", 2, 100, 50, 200, 50,
       {"L 100,50 100,41", "L 100,35 96,41", "L 96,41 105,41", "L 105,41 100,35"}, 100, 35},
      // The base corners lie at +-0.6435011 rad, a hair short of atan(0.75):
      // 54.4999999 rounds down.
      {"the same point: to the right", 3, 100, 50, 100, 50,
       {"L 100,50 109,50", "L 115,50 109,46", "L 109,46 109,54", "L 109,54 115,50"}, 115, 50},
      {"no such code", 4, 100, 50, 200, 50, {}, 100, 50},
  };
  for (const Case& c : cases) {
    SwitchgearFixture f;
    // KABEL is called outside a full draw, so the test adds a line row and makes it current first.
    f.table().curRow = f.add(LIN, 0, 0, 0, 0, 7);
    SymbolContext ctx(f.view);
    std::int16_t xa = c.xa;
    std::int16_t ya = c.ya;
    KABEL(ctx, xa, ya, c.xb, c.yb, c.code);
    EXPECT_EQ(f.drawn(), c.expected) << c.what;
    EXPECT_EQ(xa, c.tipX) << c.what;
    EXPECT_EQ(ya, c.tipY) << c.what;
  }
  // At 1:3 the mark is a third of the size.
  SwitchgearFixture f;
  // At pitch 5 the tip is a third of 15 from the start, so x moves from 100 to 105.
  f.state.view.gridPitch = 5;
  SymbolContext ctx(f.view);
  std::int16_t xa = 100;
  std::int16_t ya = 50;
  KABEL(ctx, xa, ya, 200, 50, 1);
  EXPECT_EQ(xa, 105);
}

// Either parameter 4 or 5 counts when it reads as at least 100. "99.9", a negative value, text and
// empty fields do not; "100.", "1.E3" = 1000 and "250" do.
TEST(CableTest, EitherCapacitanceOfAtLeastAHundredMakesACable) {
  struct Case {
    const char* cb;
    const char* co;
    bool cable;
  };
  const Case cases[] = {{"99.9", "", false}, {"100", "", true}, {"100.", "", true}, {"", "250", true},
                        {"5", "250", true},  {"-500", "", false}, {"abc", "", false}, {"", "", false},
                        {"1.E3", "", true}};
  for (const Case& c : cases) {
    SwitchgearFixture f;
    const std::int32_t h = addLine(f, 0, 0, 0, 30, 0, "L1", c.cb);
    f.table().param(h, 5) = Param6::truncated(c.co);
    EXPECT_EQ(isCable(f.table(), h), c.cable) << c.cb << " / " << c.co;
  }
}

// ROTLIN changes attribute 3 of the current row: 10 becomes 0 and 0 becomes 2, while point 2 in
// attribute 6 keeps its x.
TEST(LineRotation, ROTLINStepsTheShapeOfTheCurrentLine) {
  SwitchgearFixture f;
  const std::int32_t h = addLine(f, 10, 0, 0, 30, 30);
  f.table().curRow = h;
  ROTLIN(f.view);
  EXPECT_EQ(f.table().attr(h, 3), 0);
  ROTLIN(f.view);
  EXPECT_EQ(f.table().attr(h, 3), 2);
  EXPECT_EQ(f.table().attr(h, 6), 30) << "the terminals stay";
}

}  // namespace
}  // namespace kalviro
