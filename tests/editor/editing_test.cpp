/*
 * Drives the drawing editor with scripted pointer events and checks what each gesture does. A
 * press and its release within one grid cell count as a click and hand the element to the data
 * step. A press on an element followed by moves drags it. Toolbar buttons start inserting an
 * element that follows the pointer until a click places it. The right button turns the element,
 * delete mode deletes each element the pointer reaches, and undo puts back a move or a deletion.
 * The fixture's recording data step collects every hand-off with its row, mode and double-click
 * flag.
 */
#include "editor/editing.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "editing_fixture.h"
#include "platform/program_starter.h"
#include "platform/scripted_interaction.h"

namespace kalviro {
namespace {

using testing_support::EditingFixture;

// Pixels are model units here (zoom 1:1, device factor 1): the pointer at
// pixel (305, 296) is the grid point (300, 300).
class Editing : public ::testing::Test, protected EditingFixture {
 protected:
  // Every test records its hand-offs, so an empty list proves that no data step ran.
  Editing() { watchHandOffs(); }
  // Keeps only the rows from the recorded hand-offs, in the order they were handed over.
  std::vector<std::int32_t> handedRows() const {
    std::vector<std::int32_t> rows;
    for (const HandOff& h : handOffs) rows.push_back(h.row);
    return rows;
  }
};

using Rows = std::vector<std::int32_t>;

// The move to (305, 296) and the release at (306, 304) both fall in the grid cell of (300, 300),
// so this counts as a click and not a drag: the element is handed over in modify mode and stays
// where it was.
TEST_F(Editing, APressAndAReleaseWithinOneGridCellAreAClick) {
  const std::int32_t g = add(GEN, {300, 300}, 1);
  press({300, 300});
  event(305, 296, kLeftButton);
  event(306, 304, 0);
  EXPECT_EQ(handedRows(), Rows{g});
  EXPECT_EQ(handOffs[0].mode, EDIT_MODIFY);
  EXPECT_EQ(point2(g), (ModelPoint{300, 300}));
  EXPECT_EQ(state.edit.editMode, EDIT_MODIFY);
}

// A drag that starts on empty space at (300, 300) moves nothing, even though it ends on the
// generator at (450, 300).
TEST_F(Editing, ADragThatBeginsOnEmptySpaceOpensNothingWhereverItEnds) {
  const std::int32_t g = add(GEN, {450, 300}, 1);
  drag({300, 300}, {{330, 300}, {450, 300}});
  EXPECT_TRUE(handOffs.empty());
  EXPECT_EQ(point2(g), (ModelPoint{450, 300}));
}

// The first move with the button held turns modify mode into moving mode and sets cursorSelect to
// 2. The release at (450, 450) puts the element there and hands it over in moving mode, then
// modify mode returns with cursorSelect 1.
TEST_F(Editing, ADragMovesTheElementHandsItOverAtItsNewPlaceAndCanBeUndoneOnce) {
  const std::int32_t g = add(GEN, {300, 300}, 1);
  press({300, 300});
  event(330, 300, kLeftButton);
  EXPECT_EQ(state.edit.editMode, EDIT_MOVING);
  EXPECT_EQ(state.status.modeText.trimmed(), "Move network element");
  EXPECT_EQ(state.edit.cursorSelect, 2);
  event(450, 450, kLeftButton);
  release({450, 450});
  EXPECT_EQ(point2(g), (ModelPoint{450, 450}));
  // With orient 1, point 1 lies 45 units below point 2: (450, 450 + 45).
  EXPECT_EQ(point1(g), (ModelPoint{450, 495}));
  ASSERT_EQ(handedRows(), Rows{g});
  EXPECT_EQ(handOffs[0].mode, EDIT_MOVING);
  EXPECT_EQ(state.edit.editMode, EDIT_MODIFY);
  EXPECT_EQ(state.edit.cursorSelect, 1);
  EXPECT_EQ(state.status.modeText.trimmed(), "Modify network element");

  editor.undoMove();
  EXPECT_EQ(point2(g), (ModelPoint{300, 300}));
  // A second undo must not touch the element, so a value written after the first undo survives it.
  table().attr(g, 6) = 900;
  editor.undoMove();
  EXPECT_EQ(table().attr(g, 6), 900);
}

TEST_F(Editing, ADragOfASingleStepCanBeUndone) {
  const std::int32_t g = add(BRK, {300, 300}, 0);
  // One step of 15 units, one grid pitch, is already a move that can be undone.
  drag({300, 300}, {{315, 300}});
  EXPECT_EQ(point2(g), (ModelPoint{315, 300}));
  editor.undoMove();
  EXPECT_EQ(point2(g), (ModelPoint{300, 300}));
}

TEST_F(Editing, UndoOfAMoveAppliesToTheMovedElementAfterAnotherBecameCurrent) {
  const std::int32_t g = add(GEN, {300, 300}, 1);
  const std::int32_t m = add(MOT, {600, 300}, 0);
  drag({300, 300}, {{330, 300}, {360, 300}});
  click({600, 300});
  EXPECT_EQ(table().curRow, m);
  editor.undoMove();
  EXPECT_EQ(point2(g), (ModelPoint{300, 300}));
  EXPECT_EQ(point2(m), (ModelPoint{600, 300}));
}

// Button 7 starts a line. The first move places end 1 at the pointer and end 2 60 units to its
// right, which is four steps of 15.
TEST_F(Editing, ALineTakesTwoClicksTheFirstFixingEnd1) {
  toolbar(7);
  const std::int32_t h = table().curRow;
  event(300, 300, 0);
  EXPECT_EQ(point1(h), (ModelPoint{300, 300}));
  EXPECT_EQ(point2(h), (ModelPoint{360, 300}));
  // The press fixes end 1 but hands nothing over.
  press({300, 300});
  EXPECT_TRUE(handOffs.empty());
  // Held down, the button fixes nothing more and places nothing.
  event(306, 303, kLeftButton);
  event(330, 300, kLeftButton);
  EXPECT_TRUE(handOffs.empty());
  release({330, 300});
  // After the release, end 2 follows the pointer with the button up.
  event(450, 390, 0);
  EXPECT_EQ(point1(h), (ModelPoint{300, 300}));
  EXPECT_EQ(point2(h), (ModelPoint{450, 390}));
  // With Shift an exact diagonal becomes vertical.
  event(390, 390, 0, true);
  EXPECT_EQ(point2(h), (ModelPoint{300, 390}));
  EXPECT_EQ(table().attr(h, 3), 1);
  // A Shift press places the line; the hand-off happens in inserting mode and modify mode follows.
  event(390, 390, kLeftButton, true);
  EXPECT_EQ(handedRows(), Rows{h});
  EXPECT_EQ(handOffs[0].mode, EDIT_INSERTING);
  EXPECT_EQ(state.edit.editMode, EDIT_MODIFY);
}

TEST_F(Editing, ANewLineIsFourGridStepsLongAtEveryZoom) {
  // At grid pitch 5 a pixel is three model units, so pixel (100, 100) is model point (300, 300).
  // The new line is still 60 units long, which here is 20 pixels, or four steps of 5 pixels.
  state.view.gridPitch = 5;
  toolbar(7);
  const std::int32_t h = table().curRow;
  event(100, 100, 0);
  EXPECT_EQ(point1(h), (ModelPoint{300, 300}));
  EXPECT_EQ(point2(h), (ModelPoint{360, 300}));
}

TEST_F(Editing, DraggingALineMovesTheEndNearerToThePress) {
  const std::int32_t h = addLine({300, 300}, {480, 300}, 1);
  // A press at 450 is 30 from end 2 and 150 from end 1, so end 2 follows the drag to 510. The
  // second press at 330 is nearer end 1, which goes to 270.
  drag({450, 300}, {{465, 300}, {510, 300}});
  EXPECT_EQ(point1(h), (ModelPoint{300, 300}));
  EXPECT_EQ(point2(h), (ModelPoint{510, 300}));
  drag({330, 300}, {{315, 300}, {270, 300}});
  EXPECT_EQ(point1(h), (ModelPoint{270, 300}));
  EXPECT_EQ(point2(h), (ModelPoint{510, 300}));
}

TEST_F(Editing, ARightClickTurnsTheCurrentElementWhereverThePointerIsOnce) {
  const std::int32_t g = add(GEN, {300, 300}, 0);
  // The pointer is far from the generator, yet the current element turns from orient 0 to 1.
  event(600, 500, kRightButton);
  EXPECT_EQ(table().attr(g, 3), 1);
  // Held down and moved, it does not turn again.
  event(615, 500, kRightButton);
  event(630, 520, kRightButton);
  EXPECT_EQ(table().attr(g, 3), 1);
  event(630, 520, 0);
  event(630, 520, kRightButton);
  EXPECT_EQ(table().attr(g, 3), 2);
  // Without a current element nothing turns.
  event(630, 520, 0);
  // Row 0 means no current element.
  table().curRow = 0;
  event(630, 520, kRightButton);
  EXPECT_EQ(table().attr(g, 3), 2);
}

// The insertion of a transformer leaves the end flag set; a transformer
// placed by it turns about its winding-1 terminal all the same.
TEST_F(Editing, APlacedTransformerTurnsWithItsWinding1TerminalOnItsNode) {
  // Button 3 inserts a transformer, which follows the pointer to (450, 150) and is placed there by
  // the click.
  toolbar(3);
  const std::int32_t h = table().curRow;
  event(450, 150, 0);
  click({450, 150});
  ASSERT_EQ(state.edit.editMode, EDIT_MODIFY);
  ASSERT_EQ(point2(h), (ModelPoint{450, 150}));
  event(600, 500, kRightButton);
  EXPECT_EQ(table().attr(h, 3), 1);
  EXPECT_EQ(point2(h), (ModelPoint{450, 150}));
  // Turned to orient 1, point 2 stays on its node and point 1 goes 75 units below it.
  EXPECT_EQ(point1(h), (ModelPoint{450, 225}));
}

TEST_F(Editing, ARightPressWithTheLeftButtonHeldTurnsTheElementUnderThePointer) {
  const std::int32_t a = add(GEN, {300, 300}, 0);
  const std::int32_t b = add(MOT, {600, 300}, 0);
  table().curRow = a;
  press({600, 300});
  // Adding the right button while the left is held turns b, the element under the pointer, and
  // makes it current. Element a, which was current, keeps its orientation.
  event(600, 300, kLeftButton | kRightButton);
  EXPECT_EQ(table().attr(b, 3), 1);
  EXPECT_EQ(table().attr(a, 3), 0);
  EXPECT_EQ(table().curRow, b);
  event(600, 300, kLeftButton);
  release({600, 300});
  EXPECT_EQ(handedRows(), Rows{b});
}

TEST_F(Editing, InDeleteModeHoldingTheLeftButtonDeletesEachElementReached) {
  const std::int32_t a = add(GEN, {300, 300}, 0);
  const std::int32_t b = add(GEN, {450, 300}, 0);
  const std::int32_t c = add(GEN, {600, 300}, 0);
  const std::int32_t spared = add(GEN, {750, 300}, 0);
  // Switches to delete mode.
  editor.remove();
  press({300, 300});
  // Each move with the left button held deletes the element it reaches, a then b then c. After the
  // release, the move to the fourth element deletes nothing.
  event(450, 300, kLeftButton);
  event(600, 300, kLeftButton);
  release({600, 300});
  event(750, 300, 0);
  for (std::int32_t h : {a, b, c}) EXPECT_TRUE(table().isDeletedHead(h)) << h;
  EXPECT_TRUE(table().isLiveHead(spared));
  EXPECT_TRUE(handOffs.empty());
}

// Two generators lie on one point. The first press deletes the top one, and the double-click press
// hands over the one below with the double-click flag set.
TEST_F(Editing, ADoubleClickInDeleteModeDeletesOnItsFirstPressThenHandsOverWhatLiesBelow) {
  const std::int32_t below = add(GEN, {300, 300}, 0);
  const std::int32_t top = add(GEN, {300, 300}, 0);
  editor.remove();
  press({300, 300});
  release({300, 300});
  event(300, 300, kLeftButton, false, true);
  release({300, 300});
  EXPECT_TRUE(table().isDeletedHead(top));
  EXPECT_TRUE(table().isLiveHead(below));
  ASSERT_EQ(handedRows(), Rows{below});
  EXPECT_EQ(handOffs[0].doubleClick, 1);
}

// The click hands over with flag 0, the double click hands over again with flag 1, and the flag is
// cleared to 0 afterwards.
TEST_F(Editing, ADoubleClickHandsTheElementOverWithTheDialogAsked) {
  const std::int32_t g = add(GEN, {300, 300}, 0);
  press({300, 300});
  release({300, 300});
  event(300, 300, kLeftButton, false, true);
  release({300, 300});
  ASSERT_EQ(handedRows(), (Rows{g, g}));
  EXPECT_EQ(handOffs[0].doubleClick, 0);
  EXPECT_EQ(handOffs[1].doubleClick, 1);
  EXPECT_EQ(state.edit.doubleClickFlag, 0);
}

TEST_F(Editing, AResizeForgetsAPendingPress) {
  add(GEN, {300, 300}, 0);
  press({300, 300});
  // A resize clears the pending press, so the release that follows is not a click.
  editor.resized();
  release({300, 300});
  EXPECT_TRUE(handOffs.empty());
}

TEST_F(Editing, AReleaseThatWasMissedCountsAtTheNextEventWithTheButtonUp) {
  const std::int32_t g = add(GEN, {300, 300}, 0);
  press({300, 300});
  // The editor never saw a release, but this move with no button down, in the same grid cell, is
  // taken as the release and completes the click.
  event(298, 304, 0);
  EXPECT_EQ(handedRows(), Rows{g});
}

TEST_F(Editing, APressTheWindowReportsCountsAlthoughTheReleaseBeforeItWasLost) {
  // Feeds raw drawing-area events through handle, bypassing the fixture's XDRAW path.
  const auto areaEvent = [this](DrawingAreaEvent::Kind kind, int button, int buttons) {
    DrawingAreaEvent e;
    e.kind = kind;
    e.x = 300;
    e.y = 300;
    e.button = button;
    e.buttons = buttons;
    editor.handle(e);
  };
  using Kind = DrawingAreaEvent::Kind;
  // Button 1 inserts a generator; the move and the press place it, which gives the first hand-off.
  toolbar(1);
  areaEvent(Kind::Move, 0, 0);
  areaEvent(Kind::Press, kLeftButton, kLeftButton);
  ASSERT_EQ(handOffs.size(), 1u);
  // The release went to a dialog; the next press is a press all the same.
  areaEvent(Kind::Press, kLeftButton, kLeftButton);
  areaEvent(Kind::Release, kLeftButton, 0);
  EXPECT_EQ(handOffs.size(), 2u);
  // The wheel is no event of the editor's.
  areaEvent(Kind::Wheel, 0, 0);
  EXPECT_EQ(handOffs.size(), 2u);
}

TEST_F(Editing, EveryEventIsDroppedWhileADataStepRuns) {
  add(GEN, {300, 300}, 0);
  // A raised dialog guard means a data step is running.
  state.edit.dialogGuard = 1;
  const FixedText<10> before = state.status.cursorPosition;
  press({300, 300});
  release({300, 300});
  event(300, 300, kLeftButton, false, true);
  editor.resized();
  EXPECT_TRUE(handOffs.empty());
  // Even the status position text stays as it was, so the events were dropped before any pointer
  // handling.
  EXPECT_EQ(state.status.cursorPosition.view(), before.view());
  EXPECT_FALSE(editor.pressPending());
}

// A starter whose program "runs" while `during` does.
struct WaitingStarter : ProgramStarter {
  // Runs while the WaitScope is alive, so everything it does happens while the program is awaited.
  std::function<void()> during;
  StartResult start(const std::string& program, const std::vector<std::string>&, const std::string&,
                    bool) override {
    // The scope lasts until `during` returns, then start reports success.
    WaitScope awaited(*this, program);
    during();
    return {true};
  }
};

// The paint program runs from a dialog that the user has closed: the
// drawing area takes clicks again, but the drawing must stay as the
// waiting command left it.
TEST_F(Editing, WhileAProgramIsAwaitedClicksEditNothingAndSayWhy) {
  // Each gesture runs on a fresh fixture inside the wait. The same gesture would edit the drawing
  // if no program were awaited, so the unchanged state shows the wait blocked it. `questions` is
  // the number of No answers queued, and each gesture is expected to ask exactly one.
  const struct {
    const char* gesture;
    bool inserting;
    std::function<void(EditingFixture&)> act;
    std::size_t questions;
  } cases[] = {
      {"a click on an element", false, [](EditingFixture& f) { f.click({300, 300}); }, 1},
      {"a double click", false, [](EditingFixture& f) { f.event(300, 300, kLeftButton, false, true); }, 1},
      {"a right click", false,
       [](EditingFixture& f) {
         f.event(300, 300, kRightButton);
         f.release({300, 300});
       },
       1},
      {"a drag", false, [](EditingFixture& f) { f.drag({300, 300}, {{330, 300}, {450, 300}}); }, 1},
      {"the inserted element followed and placed", true,
       [](EditingFixture& f) {
         f.event(450, 450, 0);
         f.click({450, 450});
       },
       1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.gesture);
    EditingFixture f;
    f.watchHandOffs();
    const std::int32_t g = f.add(GEN, {300, 300}, 0);
    // Only the insertion case presses button 1, so its current row is the new generator that
    // follows the pointer, not g.
    if (c.inserting) f.toolbar(1);
    const std::int32_t h = f.table().curRow;
    // The attributes are copied now so that any change made during the wait shows up as a
    // difference.
    const auto before = f.table().row(h).attr;
    const std::int32_t mode = f.state.edit.editMode;
    ScriptedInteraction ui;
    for (std::size_t i = 0; i < c.questions; ++i) ui.queueAnswer(MessageAnswer::No);
    WaitingStarter starter;
    f.editor.services().ui = &ui;
    f.editor.services().starter = &starter;
    starter.during = [&] { c.act(f); };
    // The gesture runs inside start, while the WaitScope marks the program as awaited.
    starter.start("/usr/bin/paint", {}, "", true);

    EXPECT_TRUE(f.handOffs.empty());
    EXPECT_EQ(f.table().row(h).attr, before);
    EXPECT_TRUE(f.table().isLiveHead(g));
    EXPECT_EQ(f.state.edit.editMode, mode);
    EXPECT_EQ(ui.records().size(), c.questions);
  }
}

TEST_F(Editing, ThePointerPositionShowsTheModelPointDividedByTheGridPitch) {
  // At the default pitch of 15, pixel (300, 452) is model point (300, 450), and 300 / 15 = 20, 450
  // / 15 = 30.
  event(300, 452, 0);
  EXPECT_EQ(state.status.cursorPosition.view(), "020 : 030 ");
  EXPECT_EQ(editor.pointerPoint(), (ModelPoint{300, 450}));
  EXPECT_EQ(editor.pointerPixels(), (Point{300, 452}));
  // At pitch 10, pixels scale by 15 / 10: 452 × 1.5 = 678, which comes out as 675. The text shows
  // 450 / 10 = 45 and 675 / 10 = 67.
  state.view.gridPitch = 10;
  event(300, 452, 0);
  EXPECT_EQ(editor.pointerPoint(), (ModelPoint{450, 675}));
  EXPECT_EQ(state.status.cursorPosition.view(), "045 : 067 ");
  // 15000 / 15 = 1000 does not fit in three digits and is shown as stars, while 45 / 15 gives 003.
  EXPECT_EQ(positionText({15000, 45}, 15).view(), "*** : 003 ");
}

TEST_F(Editing, EveryKindIsPlacedWhereTheClickIsAndARightPressTurnsItFirst) {
  struct Case {
    int button;
    std::int32_t type;
  };
  // Button 7 is left out because it inserts a line, which takes two clicks.
  const Case cases[] = {
      {1, GEN}, {2, NET}, {3, TRF}, {4, TR3}, {5, BUS}, {6, BRK},  {8, LOD},
      {9, SER}, {10, MOT}, {11, WDL}, {12, MAC}, {13, TXT}, {14, PRB}, {15, MET},
  };
  // x runs 150, 300 … 750 and then starts again at 150.
  std::int32_t x = 150;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.button);
    handOffs.clear();
    toolbar(c.button);
    const std::int32_t h = table().curRow;
    ASSERT_EQ(table().typeOf(h), c.type);
    event(x, 300, 0);
    // The right press comes while the new element is still following the pointer, so it turns
    // before it is placed.
    event(x, 300, kRightButton);
    event(x, 300, 0);
    press({x, 300});
    release({x, 300});
    EXPECT_EQ(handedRows(), Rows{h});
    // Texts and relays never turn; the other kinds turn from 0 to 1.
    const SymbolKind* kind = symbols.find(c.type);
    const bool turns = kind != nullptr && kind->rotate != nullptr && c.type != TXT && c.type != PRB;
    EXPECT_EQ(table().attr(h, 3), turns ? 1 : 0);
    EXPECT_EQ(point2(h), (ModelPoint{x, 300}));
    EXPECT_EQ(state.edit.editMode, EDIT_MODIFY);
    EXPECT_EQ(state.status.modeText.trimmed(), "Modify network element");
    EXPECT_EQ(table().typeCounts[static_cast<std::size_t>(c.type)], 1);
    x += 150;
    if (x > 750) x = 150;
  }
  // Placing the relay from button 14 is expected to mark the relay data as present.
  EXPECT_EQ(state.doc.probex.present, 1);
}

TEST_F(Editing, UndoDeleteWithNothingDeletedOnlyReturnsToModifyMode) {
  const std::int32_t g = add(GEN, {300, 300}, 0);
  editor.remove();
  // With nothing deleted, undoing a deletion only leaves delete mode.
  editor.undoDelete();
  EXPECT_EQ(state.edit.editMode, EDIT_MODIFY);
  EXPECT_EQ(state.options.editMarks, (std::array<std::int32_t, 3>{1, 0, 0}));
  EXPECT_TRUE(table().isLiveHead(g));
  EXPECT_EQ(table().deletionCounter, 0);
}

TEST_F(Editing, InsertModeMovesTheElementItInsertedEvenAfterACommandMadeAnotherCurrent) {
  const std::int32_t g = add(GEN, {600, 300}, 0);
  toolbar(8);
  const std::int32_t load = table().curRow;
  // A command makes g current, but the element that follows the pointer is still the inserted
  // load, and g does not move.
  table().curRow = g;
  event(300, 450, 0);
  EXPECT_EQ(point2(load), (ModelPoint{300, 450}));
  EXPECT_EQ(point2(g), (ModelPoint{600, 300}));
}

}  // namespace
}  // namespace kalviro
