/*
 * Tests the view commands on an EditorFixture whose surface is 800 by 600 pixels. DINA picks a
 * sheet format: it sets sheetSize in grid steps and the scroll ranges sheetSize minus the surface
 * size divided by gridPitch, but it neither redraws nor scrolls. ZOOM_LEVEL sets pitch, dot
 * radius, pens and fonts and redraws, but leaves the ranges alone. ZOOM cycles the levels and does
 * recompute the ranges. The scroll keys clamp the origin to the sheet, and shiftDrawing moves
 * every element one grid step within a two-step margin. The commands are also checked through the
 * command registry.
 */
#include "editor/view_commands.h"

#include <gtest/gtest.h>

#include "editor/editor_fixture.h"

namespace kalviro {
namespace {

using testing_support::EditorFixture;
using testing_support::recordedCalls;

TEST(SheetFormat, SetsItsMarkSizeAndScrollRangesWithoutRedrawingOrScrolling) {
  EditorFixture f;  // surface 800 x 600 pixels
  f.state.view.scrollX = 7;
  f.state.view.scrollY = 9;
  struct Case {
    int mark;
    std::int32_t steps;
  };
  // The five sheet marks give 90, 127, 180, 255 and 360 grid steps. At pitch 15 on mark 0 the
  // ranges are 90 - 53 = 37 and 90 - 40 = 50.
  const Case cases[] = {{0, 90}, {1, 127}, {2, 180}, {3, 255}, {4, 360}};
  for (const Case& c : cases) {
    // DINA returns 2 for each mark. Only the chosen entry of the five sheet marks is 1.
    EXPECT_EQ(DINA(f.view, c.mark), 2);
    std::array<std::int32_t, 5> marks{};
    marks[static_cast<std::size_t>(c.mark)] = 1;
    EXPECT_EQ(f.state.view.sheetMarks, marks);
    EXPECT_EQ(f.state.view.sheetSize, c.steps);
    // 800 / 15 is integer division, so 53 and not 53.3.
    EXPECT_EQ(f.state.view.rangeX, c.steps - 800 / 15);
    EXPECT_EQ(f.state.view.rangeY, c.steps - 600 / 15);
  }
  EXPECT_EQ(f.state.view.scrollX, 7);
  EXPECT_EQ(f.state.view.scrollY, 9);
  EXPECT_TRUE(f.device.primitives().empty());

  // A small sheet on a large area at 1:3: the ranges go negative.
  f.state.view.gridPitch = 5;
  // At pitch 5 the surface spans 160 by 120 steps, so an A4 sheet of 90 gives ranges of -70 and
  // -30. These negative values are kept as they are, not clamped to zero.
  DINA(f.view, 0);
  EXPECT_EQ(f.state.view.rangeX, 90 - 160);
  EXPECT_EQ(f.state.view.rangeY, 90 - 120);
}

TEST(Zoom, LevelsSetPitchDotRadiusPensAndFontsAndRedrawUnlessChecked) {
  EditorFixture f;
  f.add(GEN, 150, 150, 150, 150);
  // Sets rangeX at pitch 15, so the loop can show that zooming leaves it unchanged.
  DINA(f.view, 1);
  const std::int32_t rangeX = f.state.view.rangeX;
  f.state.view.scrollX = 4;

  struct Case {
    int level;
    std::int32_t pitch, dot;
    std::array<std::int32_t, 3> marks;
  };
  // Level 1 means pitch 15 and dot radius 3, level 2 means 10 and 2, level 3 means 5 and 1. The
  // order 2, 3, 1 ends on level 1, which the last check below selects again.
  const Case cases[] = {{2, 10, 2, {0, 1, 0}}, {3, 5, 1, {0, 0, 1}}, {1, 15, 3, {1, 0, 0}}};
  for (const Case& c : cases) {
    f.device.clear();
    EXPECT_EQ(ZOOM_LEVEL(f.view, c.level), 2);
    EXPECT_EQ(f.state.view.gridPitch, c.pitch);
    EXPECT_EQ(f.state.view.dotRadius, c.dot);
    EXPECT_EQ(f.state.view.zoomMarks, c.marks);
    // Fonts are rebuilt from the screen's pixels per millimetre and the new pitch, so they must
    // equal a fresh makeFontSet.
    EXPECT_EQ(f.view.fonts(), makeFontSet(f.view.output().screenPxPerMm, c.pitch));
    // Each change of level draws once, as a single recorded call.
    EXPECT_EQ(recordedCalls(f.device).size(), 1u) << "redrawn";
    EXPECT_EQ(f.state.view.scrollX, 4) << "the view keeps its top left grid step";
    EXPECT_EQ(f.state.view.rangeX, rangeX) << "the ranges wait for the next resize";
  }
  // The checked level again: nothing at all.
  f.device.clear();
  // Level 1 is already checked, so nothing is drawn.
  ZOOM_LEVEL(f.view, 1);
  EXPECT_TRUE(f.device.primitives().empty());
}

TEST(Zoom, CtrlZCyclesThroughTheLevelsAndRecomputesTheRangesEachStep) {
  EditorFixture f;
  DINA(f.view, 3);  // A1
  // Starting at pitch 15, each ZOOM goes to 10, 5 and then back to 15. The ranges on A1 follow as
  // 255 - 800 / pitch: 175, 95 and 202.
  const std::pair<std::int32_t, std::int32_t> steps[] = {{10, 255 - 80}, {5, 255 - 160}, {15, 255 - 53}};
  for (const auto& [pitch, rangeX] : steps) {
    ZOOM(f.view);
    EXPECT_EQ(f.state.view.gridPitch, pitch);
    EXPECT_EQ(f.state.view.rangeX, rangeX);
    EXPECT_EQ(f.state.view.sheetMarks, (std::array<std::int32_t, 5>{0, 0, 0, 1, 0}));
    EXPECT_EQ(f.state.view.sheetSize, 255);
  }
}

// The origin is clamped to the sheet's 0..90 steps, not to the scroll bar maximum of 37. Right
// from 37 gives 38, and from 90 it stays 90. Page keys move 10 steps: 25 goes to 15, 5 goes to 15,
// and 4 stops at 0. Home goes to 0,0 and End to 90,90, on both axes.
TEST(ScrollKeys, MoveTheOriginWithinTheSheetNotTheScrollBars) {
  struct Case {
    ScrollKey key;
    std::int32_t x, y;              // before
    std::int32_t expectX, expectY;  // after
  };
  // A4: 90 steps, scroll bar maxima 37 and 50.
  const Case cases[] = {
      {ScrollKey::Left, 0, 5, 0, 5},        {ScrollKey::Left, 3, 5, 2, 5},
      {ScrollKey::Right, 89, 5, 90, 5},     {ScrollKey::Right, 90, 5, 90, 5},
      {ScrollKey::Right, 37, 0, 38, 0},     // past the bar's maximum
      {ScrollKey::Up, 1, 0, 1, 0},          {ScrollKey::Down, 1, 89, 1, 90},
      {ScrollKey::PageUp, 1, 4, 1, 0},      {ScrollKey::PageUp, 1, 25, 1, 15},
      {ScrollKey::PageDown, 1, 85, 1, 90},  {ScrollKey::PageDown, 1, 5, 1, 15},
      {ScrollKey::Home, 40, 50, 0, 0},      {ScrollKey::End, 3, 4, 90, 90},
  };
  for (const Case& c : cases) {
    EditorFixture f;
    f.state.view.scrollX = c.x;
    f.state.view.scrollY = c.y;
    // A placed generator makes the redraw produce primitives, which shows that each key redraws.
    f.add(GEN, 15, 15, 15, 15);
    EXPECT_EQ(scrollKey(f.view, c.key), 2);
    EXPECT_EQ(f.state.view.scrollX, c.expectX) << static_cast<int>(c.key) << " from " << c.x;
    EXPECT_EQ(f.state.view.scrollY, c.expectY) << static_cast<int>(c.key) << " from " << c.y;
    EXPECT_FALSE(f.device.primitives().empty()) << "redrawn";
  }
}

class ShiftDrawing : public ::testing::Test {
 protected:
  EditorFixture f;
  // Columns 4 and 5 hold point 1's x and y, and columns 6 and 7 hold point 2's, in model units of
  // 15 per grid step.
  std::int32_t at(std::int32_t row, int column) { return f.state.doc.table.attr(row, column); }
};

// A left shift needs the smallest x to be more than two steps (30). The line's 45 becomes 30, and
// the deleted generator moves along from 120 to 105. The second left shift is refused at 30.
TEST_F(ShiftDrawing, MovesEveryElementOneGridStepWhileTwoStepsStayInsideTheSheet) {
  const std::int32_t line = f.add(LIN, 45, 60, 90, 60);
  const std::int32_t gen = f.add(GEN, 120, 120, 120, 135);
  f.state.doc.table.markDeleted(gen);  // a deleted element moves along
  f.state.doc.table.curRow = line;

  shiftDrawing(f.view, ShiftDirection::Left);
  EXPECT_EQ(at(line, 4), 30);
  EXPECT_EQ(at(line, 6), 75);
  EXPECT_EQ(at(gen, 4), 105);
  EXPECT_EQ(at(gen, 6), 105);
  EXPECT_EQ(at(line, 5), 60) << "y stays";

  // The smallest x is now 30, which is not more than two steps.
  shiftDrawing(f.view, ShiftDirection::Left);
  EXPECT_EQ(at(line, 4), 30);

  // Up uses the smallest y, the line's 60. The shifts go 60 to 45 and 45 to 30, and the shift from
  // 30 is refused. The generator's y2 follows from 135 to 120, and curRow never changes.
  shiftDrawing(f.view, ShiftDirection::Up);
  EXPECT_EQ(at(line, 5), 45);
  EXPECT_EQ(at(gen, 7), 120);
  shiftDrawing(f.view, ShiftDirection::Up);
  EXPECT_EQ(at(line, 5), 30) << "a topmost y of 45 shifts up once more";
  shiftDrawing(f.view, ShiftDirection::Up);
  EXPECT_EQ(at(line, 5), 30) << "but not from 30";
  EXPECT_EQ(f.state.doc.table.curRow, line);
}

TEST_F(ShiftDrawing, RightAndDownStopTwoStepsBeforeTheSheetsEnd) {
  // A4: the largest coordinate must stay below (90 - 2) * 15 = 1320.
  const std::int32_t a = f.add(BRK, 1305, 1305, 1305, 1305);
  // 1305 + 15 = 1320 is allowed, and a shift from 1320 is refused on both axes.
  shiftDrawing(f.view, ShiftDirection::Right);
  shiftDrawing(f.view, ShiftDirection::Down);
  EXPECT_EQ(at(a, 6), 1320);
  EXPECT_EQ(at(a, 7), 1320);
  shiftDrawing(f.view, ShiftDirection::Right);
  shiftDrawing(f.view, ShiftDirection::Down);
  EXPECT_EQ(at(a, 6), 1320);
  EXPECT_EQ(at(a, 7), 1320);
}

TEST_F(ShiftDrawing, ABusbarCountsAndMovesByItsPointTwoOnly) {
  // If point 1's x of 0 took part in the bound check, it would block the left shift. It is neither
  // checked nor moved, and only point 2 goes from 150 to 135.
  const std::int32_t bus = f.add(BUS, 0, 90, 150, 90);  // point 1 outside the bounds
  shiftDrawing(f.view, ShiftDirection::Left);
  EXPECT_EQ(at(bus, 4), 0) << "point 1 does not move";
  EXPECT_EQ(at(bus, 6), 135);
}

TEST_F(ShiftDrawing, DoesNothingWithoutCurrentElementAndMarksASavedDrawingModified) {
  const std::int32_t g = f.add(GEN, 90, 90, 90, 90);
  // With no current element, the command changes nothing: no move, no redraw, and the saved flag
  // stays set.
  f.state.doc.table.curRow = 0;
  f.state.file.savedFlag = 1;
  shiftDrawing(f.view, ShiftDirection::Right);
  EXPECT_EQ(at(g, 4), 90);
  EXPECT_EQ(f.state.file.savedFlag, 1);
  EXPECT_TRUE(f.device.primitives().empty());

  f.state.doc.table.curRow = g;
  // With g current, it moves one step, clears savedFlag and stamps the result with kChangedDate.
  shiftDrawing(f.view, ShiftDirection::Right);
  EXPECT_EQ(at(g, 4), 105);
  EXPECT_EQ(f.state.file.savedFlag, 0);
  EXPECT_EQ(f.state.file.stamp.date, ResultStamp::kChangedDate);

  // Blocked or not, the drawing is redrawn and marked.
  f.state.file.savedFlag = 1;
  f.device.clear();
  // Putting g at the right-hand limit makes the next right shift a refused one.
  f.state.doc.table.attr(g, 4) = 1320;
  shiftDrawing(f.view, ShiftDirection::Right);
  EXPECT_EQ(at(g, 4), 1320);
  EXPECT_FALSE(f.device.primitives().empty());
  EXPECT_EQ(f.state.file.savedFlag, 0);
}

TEST(ViewCommands, AreRegisteredForTheirMenuItemsKeysAndArrows) {
  EditorFixture f;
  CommandRegistry registry;
  registerViewCommands(registry, f.view);
  using enum Command;
  // Every menu, key and arrow command of the view must have a handler.
  for (Command c : {Dina4, Dina3, Dina2, Dina1, Dina0, Zoom, Zoom1, Zoom2, Zoom3, Hscroll, Vscroll, Gitter, Chgcolor,
                    Lftscroll, Rgtscroll, Upscroll, Dwnscroll, Pgupscroll, Pgdwnscroll, Homescroll, Endscroll, Picup,
                    Piclf, Picrg, Picdn})
    EXPECT_TRUE(registry.has(c)) << commandName(c);

  // Each run goes through the registry's handler: Dina0 gives 360 steps, End scrolls to that end,
  // Zoom3 gives pitch 5, and Chgcolor steps the colour index from 0 to 1.
  registry.run(Dina0);
  EXPECT_EQ(f.state.view.sheetSize, 360);
  registry.run(Endscroll);
  EXPECT_EQ(f.state.view.scrollX, 360);
  registry.run(Zoom3);
  EXPECT_EQ(f.state.view.gridPitch, 5);
  f.state.view.colourIndex = 0;
  registry.run(Chgcolor);
  EXPECT_EQ(f.state.view.colourIndex, 1);
}

}  // namespace
}  // namespace kalviro
