/*
 * Calls EDITELEMENT with a data step that can be replaced, and checks what comes before and after
 * the step. Before the step, EDITELEMENT finds the element under the point, makes it current and
 * saves its old name, type and codes. It raises the dialog guard and runs the step. Afterwards it
 * draws the element, unless the step answered -1. The default step confirms a new element. It
 * fills in derived rows, registers node and branch names, and cancels the element as an undoable
 * deletion if the connect service refuses. ROTATE_ELEMENT is checked here as well.
 */
#include "editor/element_handoff.h"

#include <gtest/gtest.h>

#include "editing_fixture.h"
#include "editor/element_names.h"

namespace kalviro {
namespace {

using testing_support::EditingFixture;

// HandOff does not call watchHandOffs, so the fixture's handOffs list stays unused. Its own
// services object is passed straight to EDITELEMENT.
class HandOff : public ::testing::Test, protected EditingFixture {
 protected:
  // A data step that records the guard it found and answers `result`.
  void answer(int result) {
    services.dataStep = [this, result](AppState& s, EditorView&, const FieldRequest&) {
      guardSeen.push_back(s.edit.dialogGuard);
      s.edit.dialogGuard = 0;
      return result;
    };
  }
  EditorServices services;
  std::vector<std::int32_t> guardSeen;
};

TEST_F(HandOff, TheElementUnderThePointKeepsItsOldNameAndIsDrawnAfterTheStep) {
  const std::int32_t g = add(GEN, {300, 300}, 1);
  table().name(g, 3) = Name8::truncated("G1");
  state.edit.placementWaitFlag = 1;
  answer(0);
  device.clear();
  // The generator is at orient 1, so it spans (300, 300) to (300, 345), and (300, 330) lies on it.
  EDITELEMENT(view, services, 300, 330);
  EXPECT_EQ(guardSeen, (std::vector<std::int32_t>{1}));
  EXPECT_EQ(state.edit.previousName.trimmed(), "G1");
  EXPECT_EQ(state.edit.curType, GEN);
  EXPECT_EQ(state.edit.dialogGuard, 0);
  EXPECT_EQ(state.edit.placementWaitFlag, 0);
  EXPECT_FALSE(device.primitives().empty());
}

TEST_F(HandOff, NothingButTheWaitFlagWithoutAnElementOrWhileAStepRuns) {
  add(GEN, {300, 300});
  answer(0);
  state.edit.placementWaitFlag = 1;
  // No element lies at (600, 600), so no step runs, but the wait flag is still cleared.
  EDITELEMENT(view, services, 600, 600);
  EXPECT_TRUE(guardSeen.empty());
  EXPECT_EQ(state.edit.placementWaitFlag, 0);
  state.edit.dialogGuard = 1;
  state.edit.placementWaitFlag = 1;
  // A raised guard also stops the step, and the wait flag is cleared here too.
  EDITELEMENT(view, services, 300, 300);
  EXPECT_TRUE(guardSeen.empty());
  EXPECT_EQ(state.edit.placementWaitFlag, 0);
}

TEST_F(HandOff, ACancelledStepDrawsNothing) {
  add(GEN, {300, 300});
  answer(-1);
  // The grid is drawn and cleared first, so any primitive recorded afterwards could only come from
  // EDITELEMENT.
  view.GITTER();
  device.clear();
  EDITELEMENT(view, services, 300, 300);
  EXPECT_EQ(guardSeen.size(), 1u);
  EXPECT_TRUE(device.primitives().empty());
}

TEST_F(HandOff, ALoadKeepsItsOldCodesWhileItsStepChangesThem) {
  const std::int32_t load = add(LOD, {300, 300});
  table().midcode(load) = Code2::truncated("D ");
  services.dataStep = [](AppState& s, EditorView&, const FieldRequest&) {
    s.doc.table.midcode(s.doc.table.curRow) = Code2::truncated("Y ");
    s.edit.dialogGuard = 0;
    return 0;
  };
  EDITELEMENT(view, services, 300, 300);
  EXPECT_EQ(state.edit.oldMidcode.view(), "D ");
  EXPECT_EQ(table().midcode(load).view(), "Y ");
}

TEST_F(HandOff, TheDefaultStepConfirmsANewElementWithItsFieldTexts) {
  toolbar(8);  // load
  const std::int32_t h = table().curRow;
  table().name(h, 1) = Name8::truncated("N7");
  table().name(h, 3) = Name8::truncated("L7");
  table().param(h, 8) = Param6::truncated("20");
  state.file.savedFlag = 1;
  EDITELEMENT(view, editor.services(), 0, 0);
  EXPECT_EQ(state.edit.editMode, EDIT_MODIFY);
  EXPECT_EQ(state.edit.dialogGuard, 0);
  EXPECT_EQ(state.edit.toolbarButtons, (std::array<std::int32_t, 15>{}));
  EXPECT_EQ(state.file.savedFlag, 0);
  EXPECT_EQ(table().typeCounts[LOD], 1);
  EXPECT_TRUE(state.doc.nodeNames.contains(Name8::truncated("N7")));
  EXPECT_TRUE(state.doc.branchNames.contains(Name8::truncated("L7")));
  EXPECT_EQ(state.doc.levels.slot(6).inUse, 1);  // 20 kV
}

TEST_F(HandOff, ARefusedConnectionCancelsANewElementAsAnUndoableDeletion) {
  const std::int32_t bus = add(BUS, {150, 150});
  toolbar(1);
  const std::int32_t h = table().curRow;
  const std::int32_t counted = table().typeCounts[GEN];
  editor.services().connect = [](AppState&, EditorView&) { return false; };
  EDITELEMENT(view, editor.services(), 0, 0);
  // Attribute 1 of -1 marks the row deleted. The generator count goes back to its value before the
  // hand-off, and the bus, added earlier, becomes current.
  EXPECT_EQ(table().attr(h, 1), -1);
  EXPECT_EQ(table().typeCounts[GEN], counted);
  EXPECT_EQ(table().curRow, bus);
  EXPECT_EQ(state.edit.editMode, EDIT_MODIFY);
  EXPECT_EQ(state.edit.dialogGuard, 0);
  editor.undoDelete();
  EXPECT_TRUE(table().isLiveHead(h));
}

TEST_F(HandOff, ARefusedConnectionAfterADragPutsTheElementBack) {
  const std::int32_t g = add(GEN, {300, 300});
  editor.services().connect = [](AppState&, EditorView&) { return false; };
  drag({300, 300}, {{330, 300}, {360, 300}});
  // The refused connection puts the dragged element back at its starting point.
  EXPECT_EQ(point2(g), (ModelPoint{300, 300}));
  EXPECT_EQ(state.edit.editMode, EDIT_MODIFY);
}

TEST_F(HandOff, TheDefaultStepGivesARelayItsChannelsAndASerialImpedanceItsSecondPage) {
  // Button 14 inserts a relay. Row h + 5 gets channel numbers in columns 1 to 5, and rows h + 6
  // and h + 7 get K01 to K16 in columns 2 to 9.
  toolbar(14);
  std::int32_t h = table().curRow;
  EDITELEMENT(view, editor.services(), 0, 0);
  EXPECT_EQ(table().param(h + 5, 1).view(), "1     ");
  EXPECT_EQ(table().param(h + 5, 5).view(), "5     ");
  EXPECT_EQ(table().param(h + 6, 2).view(), "K01   ");
  EXPECT_EQ(table().param(h + 6, 9).view(), "K08   ");
  EXPECT_EQ(table().param(h + 7, 9).view(), "K16   ");

  h = add(SER, {600, 300});
  table().name(h, 1) = Name8::truncated("A");
  table().name(h, 3) = Name8::truncated("Z1");
  table().param(h, 6) = Param6::truncated("110");
  EDITELEMENT(view, editor.services(), 600, 300);
  // The serial impedance's second row repeats the node name, the branch name and parameter 6 of
  // its first row.
  EXPECT_EQ(table().name(h + 1, 1).trimmed(), "A");
  EXPECT_EQ(table().name(h + 1, 3).trimmed(), "Z1");
  EXPECT_EQ(table().param(h + 1, 6).trimmed(), "110");
}

TEST_F(HandOff, RegistersANewLineWithAFaultByItsSections) {
  const std::int32_t h = addLine({300, 300}, {600, 300}, 1);
  table().name(h, 1) = Name8::truncated("A");
  table().name(h, 2) = Name8::truncated("B");
  table().name(h, 3) = Name8::truncated("L1");
  table().name(h + 1, 1) = Name8::truncated("F");
  table().name(h + 1, 3) = Name8::truncated("FB");
  table().name(h + 2, 1) = Name8::truncated("F");
  // Fault points at 0.3 and 0.6 split L1 into three sections, .1 to .3, which are registered
  // instead of L1 itself.
  table().param(h + 1, 2) = Param6::truncated("0.3");
  table().param(h + 2, 2) = Param6::truncated("0.6");
  registerNewElement(state.doc, h);
  for (std::string_view n : {"A", "B", "F"}) EXPECT_TRUE(state.doc.nodeNames.contains(Name8::truncated(n))) << n;
  // Two fault points at different distances: three sections.
  for (std::string_view n : {"FB", "L1    .1", "L1    .2", "L1    .3"})
    EXPECT_TRUE(state.doc.branchNames.contains(Name8::truncated(n))) << n;
  EXPECT_FALSE(state.doc.branchNames.contains(Name8::truncated("L1")));
}

TEST_F(HandOff, RotationTurnsByTheKindsRuleAndMarksTheDrawingModifiedTurnedOrNot) {
  const std::int32_t g = add(GEN, {300, 300}, 0);
  state.edit.curType = GEN;
  state.file.savedFlag = 1;
  // ROTATE_ELEMENT turns by the rule of state.edit.curType. For a generator, orient 1 puts point 1
  // at (300, 300 + 45).
  ROTATE_ELEMENT(view);
  EXPECT_EQ(table().attr(g, 3), 1);
  EXPECT_EQ(point1(g), (ModelPoint{300, 345}));
  EXPECT_EQ(state.file.savedFlag, 0);

  const std::int32_t text = add(TXT, {600, 300}, 0);
  state.edit.curType = TXT;
  state.file.savedFlag = 1;
  // A text does not turn, yet the drawing is still marked as modified.
  ROTATE_ELEMENT(view);
  EXPECT_EQ(table().attr(text, 3), 0);
  EXPECT_EQ(state.file.savedFlag, 0);

  // With no current element, nothing is marked as modified.
  table().curRow = 0;
  state.file.savedFlag = 1;
  ROTATE_ELEMENT(view);
  EXPECT_EQ(state.file.savedFlag, 1);
}

}  // namespace
}  // namespace kalviro
