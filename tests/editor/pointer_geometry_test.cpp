/*
 * Checks how elements follow the pointer while they are inserted or dragged: line ends with and
 * without Shift, the rule that turns a line's shape back to a free one or to a straight one after
 * a move, which line end a press picks, how a text box is placed by its alignment, and how
 * followPointer derives point 1 for each kind. lineRow builds a bare line row with its shape in
 * column 3 and its ends in columns 4 to 7, and end1 and end2 read the ends back.
 */
#include "editor/pointer_geometry.h"

#include <gtest/gtest.h>

namespace kalviro {
namespace {

ElementRow lineRow(ModelPoint p1, ModelPoint p2, std::int32_t shape) {
  ElementRow r;
  r.attr[1] = 1;
  r.attr[2] = LIN;
  r.attr[3] = shape;
  r.attr[4] = p1.x;
  r.attr[5] = p1.y;
  r.attr[6] = p2.x;
  r.attr[7] = p2.y;
  return r;
}

ModelPoint end1(const ElementRow& r) { return {r.attr[4], r.attr[5]}; }
ModelPoint end2(const ElementRow& r) { return {r.attr[6], r.attr[7]}; }

TEST(LineInsertion, BeforeItsFirstClickEnd2LiesFourGridStepsRightOfThePointer) {
  ElementRow r = lineRow({0, 0}, {60, 0}, 7);
  // Before the first click end 1 is the one that moves, and end 2 is kept 60 to its right.
  followLineInsertion(r, {300, 450}, kEnd1Moves, false);
  EXPECT_EQ(end1(r), (ModelPoint{300, 450}));
  EXPECT_EQ(end2(r), (ModelPoint{360, 450}));
  EXPECT_EQ(r.attr[3], 7);  // the shape is left alone
}

TEST(LineInsertion, WithShiftEnd2LinesUpWithEnd1AndADiagonalIsVertical) {
  struct Case {
    ModelPoint pointer;
    std::int32_t shapeBefore;
    ModelPoint end2;
    std::int32_t shape;
  };
  // Shift snaps end 2 to whichever axis the pointer is further along, choosing vertical on a tie,
  // and turns shape 0 or 2 into 1.
  const Case cases[] = {
      {{345, 345}, 0, {300, 345}, 1},   // exactly diagonal: vertical
      {{390, 330}, 2, {390, 300}, 1},   // wider than high: horizontal
      {{330, 390}, 4, {300, 390}, 4},   // straight shapes stay
      {{390, 315}, 10, {390, 300}, 10},  // a sagging line keeps sagging while it is drawn
  };
  for (const Case& c : cases) {
    ElementRow r = lineRow({300, 300}, {360, 300}, c.shapeBefore);
    followLineInsertion(r, c.pointer, kEnd2Moves, true);
    EXPECT_EQ(end2(r), c.end2) << c.pointer.x << "," << c.pointer.y;
    EXPECT_EQ(r.attr[3], c.shape) << c.pointer.x << "," << c.pointer.y;
    EXPECT_EQ(end1(r), (ModelPoint{300, 300}));
  }
}

TEST(LineDrag, ShiftMakesEvenASaggingLineStraight) {
  ElementRow r = lineRow({300, 300}, {450, 300}, 10);
  // Dragging with Shift flattens end 2 onto end 1's row and forces shape 1, even from shape 10.
  followLineDrag(r, {480, 315}, kEnd2Moves, true);
  EXPECT_EQ(end2(r), (ModelPoint{480, 300}));
  EXPECT_EQ(r.attr[3], 1);
  // Without Shift a horizontal sagging line keeps its shape.
  r = lineRow({300, 300}, {450, 300}, 10);
  followLineDrag(r, {510, 300}, kEnd2Moves, false);
  EXPECT_EQ(r.attr[3], 10);
  // End 1 moves, end 2 stays.
  r = lineRow({300, 300}, {450, 300}, 0);
  followLineDrag(r, {240, 390}, kEnd1Moves, false);
  EXPECT_EQ(end1(r), (ModelPoint{240, 390}));
  EXPECT_EQ(end2(r), (ModelPoint{450, 300}));
}

TEST(StraightShapeRule, StraightShapesFallBackAndLinesOnOneAxisBecomeStraight) {
  struct Case {
    std::int32_t shape;
    ModelPoint p2;
    std::int32_t result;
  };
  const ModelPoint p1{300, 300};
  // Shapes 1, 4 and 5 on an oblique line fall back to 0 while shape 3 stays; shapes 7 and 10 on a
  // vertical line and shape 6 on a horizontal one become 1; shape 10 stays when the line is
  // horizontal.
  const Case cases[] = {
      {1, {390, 345}, 0}, {4, {390, 345}, 0}, {5, {390, 345}, 0}, {3, {390, 345}, 3},
      {7, {300, 390}, 1}, {10, {300, 390}, 1}, {10, {390, 300}, 10}, {6, {390, 300}, 1},
  };
  for (const Case& c : cases)
    EXPECT_EQ(straightShapeAfterMove(c.shape, p1, c.p2), c.result) << c.shape << " to " << c.p2.x << "," << c.p2.y;
}

TEST(LineDrag, MovesTheEndNearerToThePressAndEnd2FromMidway) {
  const ElementRow r = lineRow({300, 300}, {480, 300}, 1);
  EXPECT_EQ(lineEndForDrag(r, {330, 300}), kEnd1Moves);
  EXPECT_EQ(lineEndForDrag(r, {450, 300}), kEnd2Moves);
  // A press at x 390 is 90 from either end; the tie goes to end 2.
  EXPECT_EQ(lineEndForDrag(r, {390, 300}), kEnd2Moves);
}

TEST(TextFollowsThePointer, ByItsAlignmentKeepingItsBoxSize) {
  struct Case {
    char alignment;
    std::int32_t x1, x2;
  };
  // Box before: x1 = 400, x2 = 300 (w = 100), y1 = 250, y2 = 200.
  const Case cases[] = {
      {'0', 700, 600}, {' ', 700, 600}, {'2', 600, 500}, {'6', 650, 550}, {'4', 400, 300},
  };
  for (const Case& c : cases) {
    ElementRow r;
    r.attr[2] = TXT;
    r.attr[4] = 400;
    r.attr[6] = 300;
    r.attr[5] = 250;
    r.attr[7] = 200;
    // The second code character is the alignment. Point 2's y takes the pointer's 450 and point 1
    // stays 50 above it; horizontally, 0 and blank put x2 on the pointer, 2 puts x1 there, 6
    // centres the 100-wide box on it, and 4 leaves x as it was.
    r.code = Code2::truncated(std::string("1") + c.alignment);
    followText(r, {600, 450});
    EXPECT_EQ(r.attr[4], c.x1) << c.alignment;
    EXPECT_EQ(r.attr[6], c.x2) << c.alignment;
    EXPECT_EQ(r.attr[7], 450);
    EXPECT_EQ(r.attr[5], 500);
  }
}

TEST(FollowPointer, PutsBothPointsOnThePointerThenStoresWhatTheKindDerives) {
  struct Case {
    std::int32_t type;
    std::int32_t orient;
    ModelPoint p1;
  };
  // Pointer (300, 300); point 1 three grid steps (45) away by the kind's rule.
  const Case cases[] = {
      {GEN, 1, {300, 345}},  // generator: circle down
      {BRK, 0, {345, 300}},  // breaker: right
      {MOT, 2, {345, 300}},  // motor: right
      {NET, 3, {300, 255}},  // feeder: up
      {SER, 1, {300, 255}},  // serial impedance: up
      {PRB, 0, {285, 270}},  // relay: one left, two up
      {TRF, 0, {225, 300}},  // two-winding transformer: five steps left
      {BUS, 1, {300, 300}},  // busbar: nothing derived
  };
  for (const Case& c : cases) {
    ElementTable t;
    // Five rows are allocated for every kind; after the call point 2 sits on the pointer and point
    // 1 is set by the kind and its orientation.
    const std::int32_t h = t.appendElement(c.type, 5);
    t.attr(h, 3) = c.orient;
    followPointer(t, h, {300, 300}, kEnd1Moves, false, false);
    EXPECT_EQ((ModelPoint{t.attr(h, 6), t.attr(h, 7)}), (ModelPoint{300, 300})) << c.type;
    EXPECT_EQ((ModelPoint{t.attr(h, 4), t.attr(h, 5)}), c.p1) << c.type;
  }
}

}  // namespace
}  // namespace kalviro
