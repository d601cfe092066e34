/*
 * Exercises the busbar segment symbol and its rotation through a SwitchgearFixture. addSegment
 * places a BUS element with both points at one position, its orientation in attribute column 3 and
 * a node name; draw or textsOfAll render it, and the assertions read the recorded shapes and the
 * pen and text settings from the fixture's device. Where a row of segments puts its single name
 * depends on neighbouring segments found by position, so several tests build rows and check only
 * where the one text lands. Each block starts from a fresh fixture because every segment already
 * in a fixture's table takes part in later drawings.
 */
#include "elements/busbar.h"

#include <gtest/gtest.h>

#include "elements/switchgear_fixture.h"

namespace kalviro {
namespace {

using testing_support::SwitchgearFixture;
using Shapes = std::vector<std::string>;

// The last argument 2 and the h - 2 in the rotation test show that the handles of consecutive
// segments differ by two. Attr column 3 holds the orientation and name slot 1 the node name; with
// an empty node name no text is drawn.
std::int32_t addSegment(SwitchgearFixture& f, std::int32_t x, std::int32_t y, std::int32_t orient,
                        const char* node = "K1") {
  const std::int32_t h = f.add(BUS, x, y, x, y, 2);
  f.table().attr(h, 3) = orient;
  f.table().name(h, 1) = Name8::truncated(node);
  return h;
}

// The texts the whole drawing shows, in drawing order.
Shapes textsOfAll(SwitchgearFixture& f) {
  // GITTER redraws the whole view, so every segment in the table is recorded, not just one, and
  // the filter then keeps only text primitives.
  f.view.GITTER();
  Shapes out;
  for (const std::string& s : f.drawn())
    if (s.starts_with("T ")) out.push_back(s);
  return out;
}

TEST(BusbarSymbol, ABarOfTwoStepsWithTheNodeNameBeyondIt) {
  SwitchgearFixture f;
  f.state.options.showNames = 0;  // the node name ignores the option
  // Orientation 0 is vertical: the bar runs from one step (15) above the point to one step below
  // it, and the name stands two steps above, 150 - 30 = 120, aligned centre and top.
  EXPECT_EQ(f.draw(addSegment(f, 150, 150, 0)), (Shapes{"L 150,135 150,165", "T 150,120 K1"}));
  EXPECT_EQ(f.device.primitives()[0].state.pen, f.view.pens().thick(1));
  EXPECT_EQ(f.device.primitives()[1].state.textAlign, (TextAlign{HAlign::Centre, VAlign::Top}));
  // Six steps of 15 around the point: 150 - 90 = 60 on the left and top, 150 + 90 + 1 = 241 on the
  // right and bottom.
  EXPECT_EQ(f.view.updateRect(), (Rect{60, 60, 241, 241})) << "six steps around point 2";

  SwitchgearFixture g;
  // Horizontal: the name starts two pixels past the bar end, 165 + 2 = 167, half a step up, 150 -
  // 7 = 143, and is left-aligned.
  EXPECT_EQ(g.draw(addSegment(g, 150, 150, 1)), (Shapes{"L 135,150 165,150", "T 167,143 K1"}));
  EXPECT_EQ(g.device.primitives()[1].state.textAlign, (TextAlign{HAlign::Left, VAlign::Top}));
  SwitchgearFixture h;
  EXPECT_EQ(h.draw(addSegment(h, 150, 150, 4)), (Shapes{"L 135,150 165,150", "T 167,143 K1"}))
      << "every orientation but 0 is horizontal";
}

TEST(BusbarSymbol, ARowOfSegmentsCarriesItsNameOnceBeyondItsLastSegment) {
  {
    SwitchgearFixture f;
    // The segments are added out of order, so the placement does not rely on insertion order; the
    // rightmost, at 210, carries the name at 210 + 15 + 2 = 227.
    for (std::int32_t x : {180, 150, 210}) addSegment(f, x, 150, 1);
    EXPECT_EQ(textsOfAll(f), (Shapes{"T 227,143 K1"})) << "right of the rightmost";
  }
  {
    SwitchgearFixture f;
    // The topmost segment is at y 90, and its name goes two steps above it: 90 - 30 = 60.
    for (std::int32_t y : {150, 90, 120}) addSegment(f, 150, y, 0);
    EXPECT_EQ(textsOfAll(f), (Shapes{"T 150,60 K1"})) << "above the topmost";
  }
  {
    SwitchgearFixture f;
    addSegment(f, 150, 150, 1);
    addSegment(f, 180, 150, 0);  // turned, but it still stands where the row goes on
    // The segment at 180 ends the row and is vertical, so the name takes the vertical placement,
    // two steps above 150.
    EXPECT_EQ(textsOfAll(f), (Shapes{"T 180,120 K1"})) << "neighbours are found by position alone";
  }
  {
    SwitchgearFixture f;
    addSegment(f, 150, 150, 1);
    // Attr column 1 set to -1 drops the segment at 180 from the row, so the name stays beside the
    // segment at 150: 165 + 2 = 167.
    f.table().attr(addSegment(f, 180, 150, 1), 1) = -1;  // deleted
    EXPECT_EQ(textsOfAll(f), (Shapes{"T 167,143 K1"}));
  }
}

TEST(BusbarSymbol, ExtendingARowMovesItsNameAndWipesNothing) {
  SwitchgearFixture f;
  f.state.edit.editMode = EDIT_MODIFY;
  f.state.edit.previousName = Name8::truncated("OLD");
  addSegment(f, 150, 150, 1);
  const std::int32_t middle = addSegment(f, 180, 150, 1);
  const std::int32_t newest = addSegment(f, 210, 150, 1);
  // The name stands beyond the newest segment; where it stood before is
  // painted again by whoever extended the row, not by the symbol.
  EXPECT_EQ(f.draw(newest), (Shapes{"L 195,150 225,150", "T 227,143 K1"}));
  EXPECT_EQ(f.device.primitives()[1].state.textColour, colours::kBlack);
  EXPECT_EQ(f.state.edit.previousName, "OLD") << "drawing changes no state";
  // The middle segment has a neighbour on its right, so it draws its bar and no text.
  EXPECT_EQ(f.draw(middle), (Shapes{"L 165,150 195,150"}));
  f.state.view.gridPitch = 5;
  // At pitch 5 coordinates shrink by a third: (210, 150) becomes (70, 50), the bar spans one pitch
  // on each side, and no name is drawn.
  EXPECT_EQ(f.draw(newest), (Shapes{"L 65,50 75,50"})) << "nothing written at 1:3";
}

TEST(BusbarSymbol, FaultMarkAndSuppressedBar) {
  SwitchgearFixture f;
  f.state.options.showNames = 0;
  const std::int32_t h = addSegment(f, 150, 150, 0, "");
  // Row h + 1 carries the fault name in slot 1. The node name is empty and showNames is 0, so the
  // only text-like addition is the mark.
  f.table().name(h + 1, 1) = Name8::truncated("F1");
  // From half a step below point 2: a zigzag to the lower left and a barb.
  EXPECT_EQ(f.draw(h), (Shapes{"L 150,135 150,165", "P 150,158 135,173 143,170 128,185 131,179",
                               "L 128,185 134,182"}));
  // The bar uses the thick pen, but the zigzag is drawn with the thin one.
  EXPECT_EQ(f.device.primitives()[1].state.pen, f.view.pens().thin(1));
  f.table().attr(h, 3) = 1;
  // Only the start of the mark moves, to 150 - 7 = 143 for a horizontal bar; the zigzag keeps its
  // offsets.
  EXPECT_EQ(f.draw(h)[1], "P 143,150 128,165 135,162 120,177 123,171") << "half a step left of a horizontal bar";
  // Code "1" in row h + 1 removes the bar line from the output, leaving only the polyline and the
  // barb.
  f.table().code(h + 1) = Code2::truncated("1");
  EXPECT_EQ(f.draw(h), (Shapes{"P 150,150 135,165 143,162 128,177 131,171", "L 128,177 134,174"}))
      << "no bar; the mark starts at point 2";
}

TEST(BusbarSymbol, GreyWhenInactiveTheNameStaysBlack) {
  SwitchgearFixture f;
  const std::int32_t h = addSegment(f, 150, 150, 0);
  // The value "110" in parameter 1 gives the bar level pen 4, as the last check shows. While attr
  // column 8 is 1 the bar takes pen 12 instead, and the name keeps black text.
  f.table().param(h, 1) = Param6::truncated("110");
  f.table().attr(h, 8) = 1;
  f.draw(h);
  EXPECT_EQ(f.device.primitives()[0].state.pen, f.view.pens().thick(12));
  EXPECT_EQ(f.device.primitives()[1].state.textColour, colours::kBlack);
  f.table().attr(h, 8) = 0;
  f.draw(h);
  EXPECT_EQ(f.device.primitives()[0].state.pen, f.view.pens().thick(4));
}

TEST(BusbarRotation, AlternatesBetweenVerticalAndHorizontalInPlace) {
  SwitchgearFixture f;
  addSegment(f, 150, 150, 1);
  const std::int32_t h = addSegment(f, 180, 150, 1);
  f.table().curRow = h;
  // ROTBUS acts on the row named by curRow. It turns 0 into 1 and any other value, 1 or 6 here,
  // into 0.
  ROTBUS(f.view);
  EXPECT_EQ(f.table().attr(h, 3), 0);
  ROTBUS(f.view);
  EXPECT_EQ(f.table().attr(h, 3), 1);
  f.table().attr(h, 3) = 6;
  ROTBUS(f.view);
  EXPECT_EQ(f.table().attr(h, 3), 0);
  EXPECT_EQ(f.table().attr(h - 2, 3), 1) << "only the segment turns";
  // Attr column 6 still reads 180, the segment's x, so turning leaves the position unchanged.
  EXPECT_EQ(f.table().attr(h, 6), 180);
}

}  // namespace
}  // namespace kalviro
