/*
 * Tests deleting elements with DELACTOBJ and undoing with ADDDELOBJ or editor.undoDelete. A
 * deleted head gets a negative attribute 1: the first deletion gets -1, the next -2, and the old
 * serial moves to attribute 8. Node and branch names leave the document's sets unless another live
 * element still uses them, and undo restores them newest first. Breaker switching times, fault
 * locations and the relay flag are released with the element, and are given back only where the
 * lists and the one-relay rule allow. Repaints after deletions and moves are checked on a
 * recording device, and UNDOMOVE must restore a move only once.
 */
#include "editor/deletion.h"

#include <gtest/gtest.h>

#include "editing_fixture.h"
#include "editor/element_names.h"
#include "platform/scripted_interaction.h"

namespace kalviro {
namespace {

using testing_support::EditingFixture;

class Deletion : public ::testing::Test, protected EditingFixture {
 protected:
  // Delete mode lets DELACTOBJ act on the current row in each test.
  Deletion() { state.edit.editMode = EDIT_DELETE; }

  // An element with names, registered as the reader would.
  std::int32_t named(std::int32_t type, ModelPoint p2, std::string_view node, std::string_view branch) {
    // Name 1 is the node and name 3 the branch; forEachRegisteredName decides which of them go
    // into which set.
    const std::int32_t h = add(type, p2);
    table().name(h, 1) = Name8::truncated(node);
    table().name(h, 3) = Name8::truncated(branch);
    forEachRegisteredName(
        table(), h, [&](std::string_view n) { ADDNAM(state.doc, n); },
        [&](std::string_view n) { ADDZWG(state.doc, n); });
    return h;
  }
  void remove(std::int32_t h) {
    // DELACTOBJ deletes the current row, so curRow must be set first.
    table().curRow = h;
    DELACTOBJ(view);
  }
  bool hasNode(std::string_view n) const { return state.doc.nodeNames.contains(Name8::truncated(n)); }
  bool hasBranch(std::string_view n) const { return state.doc.branchNames.contains(Name8::truncated(n)); }
};

TEST_F(Deletion, MarksTheElementReleasesItsNamesAndUndoRestoresNewestFirst) {
  const std::int32_t a = named(GEN, {300, 300}, "N1", "G1");
  const std::int32_t b = named(MOT, {600, 300}, "N2", "M1");
  state.file.savedFlag = 1;
  remove(a);
  remove(b);
  EXPECT_EQ(table().attr(a, 1), -1);
  EXPECT_EQ(table().attr(b, 1), -2);
  EXPECT_EQ(table().attr(b, 8), 2);  // the old serial
  EXPECT_EQ(table().deletionCounter, -2);
  EXPECT_EQ(table().typeCounts[GEN], 0);
  EXPECT_FALSE(hasNode("N1") || hasNode("N2") || hasBranch("G1") || hasBranch("M1"));
  // Any deletion clears the saved flag.
  EXPECT_EQ(state.file.savedFlag, 0);

  // The first undo brings back b, the newest deletion, and makes it current; a stays deleted with
  // its names released.
  ADDDELOBJ(view);
  EXPECT_EQ(table().attr(b, 1), 2);
  EXPECT_EQ(table().attr(a, 1), -1);
  EXPECT_EQ(table().curRow, b);
  EXPECT_TRUE(hasNode("N2") && hasBranch("M1"));
  EXPECT_FALSE(hasNode("N1"));
  ADDDELOBJ(view);
  EXPECT_EQ(table().attr(a, 1), 1);
  EXPECT_TRUE(hasNode("N1") && hasBranch("G1"));
  EXPECT_EQ(table().typeCounts[GEN], 1);
  EXPECT_EQ(table().deletionCounter, 0);
  // Nothing more to undo.
  ADDDELOBJ(view);
  EXPECT_EQ(table().deletionCounter, 0);
}

TEST_F(Deletion, KeepsANodeNameThatAnotherLiveElementStillUses) {
  const std::int32_t a = named(GEN, {300, 300}, "N1", "G1");
  // The load shares node N1, so only the generator's branch G1 is released.
  named(LOD, {300, 300}, "N1", "L1");
  remove(a);
  EXPECT_TRUE(hasNode("N1"));
  EXPECT_FALSE(hasBranch("G1"));
}

TEST_F(Deletion, OfTheOnlyElementCanBeUndone) {
  const std::int32_t a = named(BUS, {300, 300}, "B1", "");
  remove(a);
  EXPECT_EQ(table().curRow, 0);
  // rowsInUse keeps the bus's rows: deletion only marks them, which is what lets the undo restore
  // the bus in place.
  EXPECT_EQ(table().rowsInUse, 2);
  ADDDELOBJ(view);
  EXPECT_TRUE(table().isLiveHead(a));
  EXPECT_EQ(table().curRow, a);
  EXPECT_TRUE(hasNode("B1"));
}

TEST_F(Deletion, MakesTheElementBeforeCurrentElseTheLastLiveOneAfter) {
  const std::int32_t a = add(GEN, {300, 300});
  const std::int32_t b = add(BUS, {450, 300});
  const std::int32_t c = add(BRK, {600, 300});
  remove(b);
  // The row before the deleted one becomes current.
  EXPECT_EQ(table().curRow, a);
  remove(a);
  // None before: the breaker, the last row in use, becomes current.
  EXPECT_EQ(table().curRow, c);
  remove(c);
  EXPECT_EQ(table().curRow, 0);
}

TEST_F(Deletion, OfALineWithAFaultReleasesItsSectionsAndItsFaultLocation) {
  const std::int32_t line = addLine({300, 300}, {600, 300}, 1);
  table().name(line, 1) = Name8::truncated("A");
  table().name(line, 2) = Name8::truncated("B");
  table().name(line, 3) = Name8::truncated("LINE12");
  table().name(line + 1, 1) = Name8::truncated("F");
  table().name(line + 1, 3) = Name8::truncated("FB");
  for (std::string_view n : {"A", "B", "F"}) ADDNAM(state.doc, n);
  // The line is registered by its section branches LINE12.1 and LINE12.2, never by LINE12 itself.
  for (std::string_view n : {"FB", "LINE12.1", "LINE12.2"}) ADDZWG(state.doc, n);
  state.doc.faults.faultLocationCount = 1;
  state.doc.faults.faultedElement[0] = line;

  remove(line);
  EXPECT_EQ(state.doc.faults.faultLocationCount, 0);
  EXPECT_EQ(state.doc.faults.faultedElement[0], 0);
  EXPECT_EQ(state.doc.nodeNames.count(), 0);
  EXPECT_EQ(state.doc.branchNames.count(), 0);

  // The names come back, the fault location does not.
  ADDDELOBJ(view);
  EXPECT_TRUE(hasNode("F") && hasBranch("LINE12.1") && hasBranch("LINE12.2") && hasBranch("FB"));
  EXPECT_FALSE(hasBranch("LINE12"));
  EXPECT_EQ(state.doc.faults.faultLocationCount, 0);
}

TEST_F(Deletion, OnlyTheBreakerEnteredLastGivesUpItsSwitchingTime) {
  // A breaker gives up its time only when it fills the last used slot of switchedBreaker.
  const std::int32_t first = add(BRK, {300, 300});
  const std::int32_t last = add(BRK, {450, 300});
  for (std::int32_t h : {first, last}) table().param(h, 4) = Param6::truncated("0.1");
  FaultScenarioLists& f = state.doc.faults;
  f.switchedBreakerCount = 2;
  f.switchedBreaker = {first, last};
  remove(first);
  EXPECT_EQ(f.switchedBreakerCount, 2);
  // Param6 keeps six characters, padding 0.1 with blanks.
  EXPECT_EQ(table().param(first, 4).view(), "0.1   ");
  remove(last);
  EXPECT_EQ(f.switchedBreakerCount, 1);
  EXPECT_EQ(f.switchedBreaker[1], 0);
  EXPECT_TRUE(table().param(last, 4).isBlank());
}

// Each deletion keeps the time it blanked; the undos give them back newest
// first, and each breaker takes its place among the switching ones again.
TEST_F(Deletion, UndoGivesABreakerBackTheSwitchingTimeItsDeletionBlanked) {
  const std::int32_t first = add(BRK, {300, 300});
  const std::int32_t last = add(BRK, {450, 300});
  table().param(first, 4) = Param6::truncated("0.2");
  table().param(last, 4) = Param6::truncated("0.1");
  FaultScenarioLists& f = state.doc.faults;
  f.switchedBreakerCount = 2;
  f.switchedBreaker = {first, last};
  remove(last);
  remove(first);  // now the one entered last
  EXPECT_TRUE(table().param(first, 4).isBlank() && table().param(last, 4).isBlank());
  EXPECT_EQ(f.switchedBreakerCount, 0);

  // The newest undo brings back first with 0.2 and puts it in slot 0, since the count was 0.
  ADDDELOBJ(view);
  EXPECT_EQ(table().param(first, 4).trimmed(), "0.2");
  EXPECT_TRUE(table().param(last, 4).isBlank());
  EXPECT_EQ(f.switchedBreakerCount, 1);
  EXPECT_EQ(f.switchedBreaker[0], first);
  ADDDELOBJ(view);
  EXPECT_EQ(table().param(last, 4).trimmed(), "0.1");
  EXPECT_EQ(f.switchedBreakerCount, 2);
  EXPECT_EQ(f.switchedBreaker[1], last);
  // Deleted again, it has its time to give up once more.
  remove(last);
  EXPECT_TRUE(table().param(last, 4).isBlank());
  ADDDELOBJ(view);
  EXPECT_EQ(table().param(last, 4).trimmed(), "0.1");
}

// With its place taken by other breakers meanwhile, the breaker comes back
// without a time rather than as a third switching breaker.
TEST_F(Deletion, UndoGivesNoSwitchingTimeBackWhenTheOthersFillTheList) {
  const std::int32_t a = add(BRK, {300, 300});
  const std::int32_t b = add(BRK, {450, 300});
  const std::int32_t c = add(BRK, {600, 300});
  table().param(a, 4) = Param6::truncated("0.1");
  FaultScenarioLists& f = state.doc.faults;
  f.switchedBreakerCount = 1;
  f.switchedBreaker = {a, 0};
  remove(a);
  // The list is filled by other breakers while a stays deleted.
  f.switchedBreakerCount = 2;
  f.switchedBreaker = {b, c};
  ADDDELOBJ(view);
  EXPECT_TRUE(table().isLiveHead(a));
  EXPECT_TRUE(table().param(a, 4).isBlank());
  EXPECT_EQ(f.switchedBreakerCount, 2);
  EXPECT_EQ(f.switchedBreaker, (std::array<std::int32_t, 2>{b, c}));
}

TEST_F(Deletion, OfTheRelayFreesItsButtonAndUndoSetsItAgain) {
  const std::int32_t relay = add(PRB, {300, 300});
  state.doc.probex.present = 1;
  remove(relay);
  EXPECT_EQ(state.doc.probex.present, 0);
  ADDDELOBJ(view);
  EXPECT_EQ(state.doc.probex.present, 1);
}

// A drawing holds one relay at most: the undo of a relay's deletion is
// refused while another relay was placed meanwhile, and the deletion stays.
TEST_F(Deletion, UndoOfARelaysDeletionIsRefusedWhileAnotherRelayIsLive) {
  ScriptedInteraction ui;
  editor.services().ui = &ui;
  const std::int32_t a = add(PRB, {300, 300});
  state.doc.probex.present = 1;
  remove(a);
  const std::int32_t b = add(PRB, {600, 300});
  state.doc.probex.present = 1;

  // The Ok answer is for the refusal message.
  ui.queueAnswer(MessageAnswer::Ok);
  editor.undoDelete();
  ASSERT_EQ(ui.records().size(), 1u);
  EXPECT_EQ(ui.records()[0].icon, MessageIcon::Exclamation);
  EXPECT_NE(ui.records()[0].text.find("PROBEX"), std::string::npos);
  EXPECT_TRUE(table().isDeletedHead(a));
  EXPECT_EQ(table().deletionCounter, -1);
  EXPECT_EQ(table().typeCounts[PRB], 1);
  // A refused undo still leaves delete mode for modify mode.
  EXPECT_EQ(state.edit.editMode, EDIT_MODIFY);

  // The other one deleted too, the undos go newest first: it comes back,
  // and the first relay is refused again.
  table().curRow = b;
  // Deleting b makes it the newest deletion, so the next undo brings b back without a message.
  DELACTOBJ(view);
  editor.undoDelete();
  EXPECT_TRUE(table().isLiveHead(b));
  EXPECT_EQ(state.doc.probex.present, 1);
  ui.queueAnswer(MessageAnswer::Ok);
  editor.undoDelete();
  EXPECT_EQ(ui.records().size(), 2u);
  EXPECT_TRUE(table().isDeletedHead(a));
  // The queued Ok is used up by the second refusal.
  EXPECT_EQ(ui.pendingAnswers(), 0u);
}

// Nothing is drawn in white but the region being painted again: lines
// and texts keep their colours.
bool nothingDrawnWhite(const RecordingDevice& d) {
  for (const Primitive& p : d.primitives()) {
    // White text, or a white pen whose style is not Null, counts as drawing in white; a Null pen
    // draws no line, so its colour does not matter.
    if (p.as<Primitive::Text>() && p.state.textColour == colours::kWhite) return false;
    if (!p.as<Primitive::Text>() && p.state.pen.style != PenStyle::Null && p.state.pen.colour == colours::kWhite)
      return false;
  }
  return true;
}

TEST_F(Deletion, OfABreakerDrawsTheRelaysThatNameItAgainWithoutIt) {
  const std::int32_t breaker = add(BRK, {300, 300});
  table().name(breaker, 3) = Name8::truncated("Q1");
  const std::int32_t relay = add(PRB, {450, 240});
  table().name(relay, 1) = Name8::truncated("Q1");
  // A full draw comes first, then the device is cleared, so only what the deletion paints is
  // recorded.
  view.GITTER();
  device.clear();
  remove(breaker);
  EXPECT_EQ(state.edit.editMode, EDIT_DELETE);
  // The breaker's place is painted again, the relay with it: its link to
  // the breaker is gone.
  bool relayDrawn = false;
  for (const Primitive& p : device.primitives())
    if ((p.as<Primitive::Polyline>() || p.as<Primitive::Line>()) && p.state.pen.colour == colours::kBlack)
      relayDrawn = true;
  EXPECT_TRUE(relayDrawn);
  EXPECT_TRUE(nothingDrawnWhite(device));
  EXPECT_EQ(table().curRow, relay);
}

// The bar under a generator's terminal is drawn again when the generator
// leaves its place, whichever action moved it: the place is painted again
// from the table.
TEST_F(Deletion, TheLeftPlaceIsPaintedAgainWithItsNeighbours) {
  enum class Action { Delete, Drag, UndoMove };
  for (Action action : {Action::Delete, Action::Drag, Action::UndoMove}) {
    EditingFixture f;
    f.state.edit.editMode = EDIT_DELETE;
    f.add(BUS, {300, 300});
    const std::int32_t g = f.add(GEN, {300, 300}, 1);
    f.view.GITTER();
    f.device.clear();
    switch (action) {
      case Action::Delete:
        f.table().curRow = g;
        DELACTOBJ(f.view);
        break;
      case Action::Drag:
        f.state.edit.editMode = EDIT_MODIFY;
        // The drag starts at the generator's point 1, (300, 345), and leaves point 2 at (450,
        // 450).
        f.drag({300, 345}, {{330, 450}, {450, 450}});
        ASSERT_EQ(f.point2(g), (ModelPoint{450, 450}));
        break;
      case Action::UndoMove:
        f.state.edit.editMode = EDIT_MODIFY;
        f.state.edit.moveUndo = {{450, 495, 450, 450, 1}, g, f.table().attr(g, 1), GEN};
        f.state.edit.undoPending = 1;
        UNDOMOVE(f.view);
        break;
    }
    bool barDrawn = false;
    for (const Primitive& p : f.device.primitives())
      if (p.as<Primitive::Line>() && p.state.pen.width > 1 && p.state.pen.colour != colours::kWhite) barDrawn = true;
    EXPECT_TRUE(barDrawn) << static_cast<int>(action);
    EXPECT_TRUE(nothingDrawnWhite(f.device)) << static_cast<int>(action);
  }
}

class MoveUndo : public ::testing::Test, protected EditingFixture {
 protected:
  // Adds the element at from and records the undo entry as a move would. It then puts point 2 at
  // to and sets attribute 3 to 2, so the undo must restore both.
  std::int32_t moved(std::int32_t type, ModelPoint from, ModelPoint to) {
    const std::int32_t h = add(type, from, 1);
    state.edit.moveUndo = {{table().attr(h, 4), table().attr(h, 5), from.x, from.y, 1}, h, table().attr(h, 1), type};
    state.edit.undoPending = 1;
    table().attr(h, 6) = to.x;
    table().attr(h, 7) = to.y;
    table().attr(h, 3) = 2;
    return h;
  }
};

TEST_F(MoveUndo, PutsTheMovedElementBackOnceAndMakesItCurrent) {
  const std::int32_t g = moved(GEN, {300, 300}, {450, 450});
  const std::int32_t other = add(MOT, {600, 600});
  table().curRow = other;
  state.file.savedFlag = 1;
  UNDOMOVE(view);
  EXPECT_EQ(point2(g), (ModelPoint{300, 300}));
  // Point 1 comes back 45 below point 2.
  EXPECT_EQ(point1(g), (ModelPoint{300, 345}));
  EXPECT_EQ(table().attr(g, 3), 1);
  EXPECT_EQ(point2(other), (ModelPoint{600, 600}));
  EXPECT_EQ(table().curRow, g);
  EXPECT_EQ(state.edit.undoPending, 0);
  EXPECT_EQ(state.file.savedFlag, 0);
  // A second UNDOMOVE changes nothing, because undoPending is now 0.
  table().attr(g, 6) = 900;
  UNDOMOVE(view);
  EXPECT_EQ(table().attr(g, 6), 900);
}

TEST_F(MoveUndo, DoesNothingOutsideModifyModeOrForAnElementNoLongerThere) {
  const std::int32_t g = moved(GEN, {300, 300}, {450, 450});
  state.edit.editMode = EDIT_DELETE;
  UNDOMOVE(view);
  EXPECT_EQ(point2(g), (ModelPoint{450, 450}));
  state.edit.editMode = EDIT_MODIFY;
  table().curRow = g;
  DELACTOBJ(view);
  // After the element is deleted, UNDOMOVE leaves its point as it is and undoPending ends at 0.
  UNDOMOVE(view);
  EXPECT_EQ(point2(g), (ModelPoint{450, 450}));
  EXPECT_EQ(state.edit.undoPending, 0);
}

}  // namespace
}  // namespace kalviro
