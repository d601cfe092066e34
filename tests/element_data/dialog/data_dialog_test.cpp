/*
 * Tests DATEN, which for the current row either opens the scripted element data dialog or confirms
 * the element without it, then acts on how the dialog closed. OK stores the fields, counts an
 * element just placed and marks the drawing modified. It also updates the node and branch
 * registries, plot curves, faults and voltage levels, asking before a node rename where the case
 * needs it. Cancel restores what the dialog or a drag changed and deletes an element just placed,
 * so the delete can be undone. DATEN returns 0 when the element was stored and -1 otherwise, and
 * it releases the dialog guard and toolbar on every exit. Per-kind logic is covered too: line
 * capacitances, serial impedance reactor data, the relay's third sheet, the three-winding
 * transformer, and the library loaded over an open dialog.
 */
#include "element_data/dialog/data_dialog.h"

#include <gtest/gtest.h>

#include <fstream>

#include "core/files/drawing_file.h"
#include "core/files/typed_access.h"
#include "text/fortran_number.h"
#include "data_dialog_fixture.h"
#include "element_data/library/library_fixture.h"
#include "editor/deletion.h"
#include "editor/editing.h"
#include "element_data/dialog/confirmation.h"
#include "element_data/dialog/plot_rename.h"

namespace kalviro {
namespace {

using testing_support::DataDialogFixture;
using testing_support::LibraryBytes;
using testing_support::TempDir;
using testing_support::pressOk;

// Close scripts and helpers shared by the tests. Each test starts from a fresh fixture, in
// English, with the drawing marked saved.
struct Daten : ::testing::Test, DataDialogFixture {
  static DialogClose cancel(DataDialogController&) { return DialogClose::Cancel; }
  static DialogClose closeBox(DataDialogController&) { return DialogClose::CloseBox; }

  PlotCurve& curve(int no) { return state.doc.plot.curve(no); }
  void curveOn(int no, std::string_view first, std::string_view second, std::int32_t kind = 0) {
    curve(no).firstName = Name8::truncated(first);
    curve(no).secondName = Name8::truncated(second);
    curve(no).kind = kind;
  }
  // A line whose dialog shows its first page only: both fault locations on
  // two other lines, no reliability data.
  std::int32_t lineWithBothFaultsElsewhere() {
    const std::int32_t a = addLine({100, 100}, {200, 100});
    const std::int32_t b = addLine({100, 200}, {200, 200});
    const std::int32_t h = addLine({100, 300}, {300, 300});
    state.options.inputReliabilityData = 0;
    // Two fault locations on a and b and no switched breakers. So h, though a line, has no fault
    // of its own, and with reliability input off its dialog gets one page.
    state.doc.faults = {2, {a, b}, 0, {}};
    return h;
  }
};

// ---- Outcome -----------------------------------------------------------------------

TEST_F(Daten, OkStoresTheFieldsAndCancelOrTheCloseBoxStoreNothing) {
  // The last case returns Ok without calling accept. The controller never stored, so DATEN reports
  // -1 and the old name stays, just as on Cancel.
  const struct {
    const char* what;
    std::function<DialogClose(DataDialogController&)> close;
    int result;
    const char* stored;
  } cases[] = {
      {"OK", pressOk, 0, "G2"},
      {"Cancel", cancel, -1, "G1"},
      {"the close box counts as Cancel", closeBox, -1, "G1"},
      {"OK the controller never confirmed", [](DataDialogController&) { return DialogClose::Ok; }, -1, "G1"},
  };
  for (const auto& c : cases) {
    // A fresh generator per case keeps the earlier cases' stored names out of the check.
    const std::int32_t g = add(GEN, {300, 300});
    name(g, 1, 3, "G1");
    dialog.script = [&](DataDialogController& ctl) {
      ctl.edit(1, 3, "G2");
      return c.close(ctl);
    };
    EXPECT_EQ(daten(g), c.result) << c.what;
    EXPECT_EQ(nameOf(g, 1, 3), c.stored) << c.what;
    EXPECT_EQ(state.edit.dialogGuard, 0) << c.what;
  }
}

TEST_F(Daten, TheGuardIsUpWhileTheDialogIsOpenAndEveryExitReleasesTheToolbar) {
  // place() leaves the element uncounted and in insert mode. OK must switch to modify mode and
  // clear all 15 toolbar buttons.
  const std::int32_t g = place(GEN, {300, 300});
  state.edit.toolbarButtons[0] = 1;
  EXPECT_EQ(daten(g), 0);
  EXPECT_EQ(dialog.guardWhileOpen, 1);
  EXPECT_EQ(state.edit.dialogGuard, 0);
  EXPECT_EQ(state.edit.editMode, EDIT_MODIFY);
  EXPECT_EQ(state.edit.toolbarButtons, (std::array<std::int32_t, 15>{}));
}

TEST_F(Daten, OkMarksTheDrawingModifiedCountsANewElementAndStoresTheActiveFlag) {
  const std::int32_t g = place(GEN, {300, 300});
  dialog.script = [](DataDialogController& c) {
    // Clearing the active flag is stored as 1 in attribute column 8.
    c.setActive(false);
    return pressOk(c);
  };
  EXPECT_EQ(daten(g), 0);
  EXPECT_EQ(state.file.savedFlag, 0);
  EXPECT_EQ(table().typeCounts[GEN], 1);
  EXPECT_EQ(table().attr(g, 8), 1);
}

TEST_F(Daten, WhenTheDialogIsShown) {
  const struct {
    const char* what;
    std::int32_t option;
    std::int32_t doubleClick;
    FieldRequest request;
    int runs;
  } cases[] = {
      {"Open dialog box on", 1, 0, {}, 1},
      {"option off, a single click", 0, 0, {}, 0},
      {"option off, a double click", 0, 1, {}, 1},
      {"option off, a caller asking for a field", 0, 0, {0, 3, 3}, 1},
  };
  // The dialog opens if the openDialogBox option is on, on a double click, or when a caller
  // requests a field. A plain single click with the option off confirms without a dialog.
  for (const auto& c : cases) {
    dialog.runs = 0;
    state.options.openDialogBox = c.option;
    state.edit.doubleClickFlag = c.doubleClick;
    EXPECT_EQ(daten(add(BRK, {300, 300}), c.request), 0) << c.what;
    EXPECT_EQ(dialog.runs, c.runs) << c.what;
  }
}

// Even without a dialog, the placed element is counted and the drawing marked modified. Its node
// and branch names are registered, and its voltage text fills a level slot.
TEST_F(Daten, APlacedElementWithoutItsDialogIsConfirmedCountedAndModified) {
  state.options.openDialogBox = 0;
  const std::int32_t g = place(GEN, {300, 300});
  name(g, 1, 1, "N7");
  name(g, 1, 3, "G7");
  param(g, 2, 3, "20");
  EXPECT_EQ(daten(g), 0);
  EXPECT_EQ(dialog.runs, 0);
  EXPECT_EQ(table().typeCounts[GEN], 1);
  EXPECT_EQ(state.file.savedFlag, 0);
  EXPECT_TRUE(nodeListed("N7"));
  EXPECT_TRUE(branchListed("G7"));
  EXPECT_EQ(state.doc.levels.slot(6).inUse, 1);  // 20 kV
}

// A request's first number picks the page (0 means page 1) and its second picks the parameter,
// shown in row parameter + 4. So {0,3,3} focuses sheet 1 row 7, and {1,4,3} opens on sheet 2 with
// row 8 in focus.
TEST_F(Daten, ARequestedFieldIsYellowOnTheSheetOfItsPage) {
  const std::int32_t g = add(GEN, {300, 300});
  daten(g, {0, 3, 3});
  EXPECT_EQ(dialog.focus, (SheetField{1, 7}));
  daten(g, {1, 4, 3});
  EXPECT_EQ(dialog.focus, (SheetField{2, 8}));
  EXPECT_EQ(dialog.plan.initialSheet, 2);
}

// ---- Cancel -----------------------------------------------------------------------

TEST_F(Daten, CancelOfANewElementDeletesItUndoablyAndSelectsTheHeadRowBeforeIt) {
  // The generator goes after the line, so cancelling must fall back to the line's head row.
  const std::int32_t line = addLine({100, 100}, {200, 100});  // seven rows
  const std::int32_t counted = table().typeCounts[GEN];
  const std::int32_t g = place(GEN, {300, 300});
  dialog.script = cancel;
  EXPECT_EQ(daten(g), -1);
  EXPECT_TRUE(table().isDeletedHead(g));
  EXPECT_EQ(table().curRow, line);
  EXPECT_EQ(table().typeCounts[GEN], counted);
  EXPECT_EQ(state.edit.editMode, EDIT_MODIFY);
  // The cancelled element was deleted undoably: ADDDELOBJ brings it back as a live head.
  ADDDELOBJ(view);
  EXPECT_TRUE(table().isLiveHead(g));
}

// The calculator started from the dialog keeps the window alive; the user
// closes the dialog and, while the wait goes on, a command changes the edit
// mode or the current element.  The cancel that follows the wait is the
// cancel of the element the dialog was opened for.
TEST_F(Daten, WhatRanWhileTheCalculatorWasAwaitedDoesNotDecideHowTheDialogEnds) {
  const struct {
    const char* meanwhile;
    std::int32_t mode;
    bool otherCurrent;
  } cases[] = {
      {"insert mode", EDIT_INSERTING, false},
      {"moving mode", EDIT_MOVING, false},
      {"insert mode with another element current", EDIT_INSERTING, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.meanwhile);
    // Two fresh elements per case. The script changes the mode and possibly curRow while the
    // dialog is open, yet the cancel applies to g alone: its name stays G1, both stay live, and
    // the mode returns to modify.
    const std::int32_t other = add(LOD, {600, 600});
    const std::int32_t g = add(GEN, {300, 300});
    name(g, 1, 3, "G1");
    state.edit.editMode = EDIT_MODIFY;
    dialog.script = [&](DataDialogController& ctl) {
      ctl.edit(1, 3, "G2");
      state.edit.editMode = c.mode;
      if (c.otherCurrent) table().curRow = other;
      return DialogClose::Cancel;
    };
    EXPECT_EQ(daten(g), -1);
    EXPECT_TRUE(table().isLiveHead(g));
    EXPECT_TRUE(table().isLiveHead(other));
    EXPECT_EQ(nameOf(g, 1, 3), "G1");
    EXPECT_EQ(state.edit.editMode, EDIT_MODIFY);
  }
}

// The long names of the import's name file are the tooltips of the name
// fields; the file is read for the first dialog, not for every field nor
// for every dialog after it.
TEST_F(Daten, NameTooltipsComeFromTheNameFileReadOnce) {
  TempDir folder;
  std::ofstream(folder.path() / "plant.nam", std::ios::binary)
      << "N1        BUS NORTH\r\nN2        BUS SOUTH\r\nG1        UNIT 1\r\n";
  state.file.drawingPath = (folder.path() / "plant.kvr").string();
  state.file.nameFilePresent = 1;
  const std::int32_t g = add(GEN, {300, 300});
  name(g, 1, 1, "N1");
  name(g, 1, 3, "G1");
  std::vector<std::string> tips;
  dialog.script = [&](DataDialogController& ctl) {
    for (int row = 1; row <= 3; ++row) tips.push_back(ctl.sheet(1).row(row).tooltip);
    return DialogClose::Cancel;
  };
  daten(g);
  daten(g);
  EXPECT_EQ(tips, (std::vector<std::string>{" BUS NORTH", "", " UNIT 1", " BUS NORTH", "", " UNIT 1"}));
  // Two dialogs, but the file was read once.
  EXPECT_EQ(state.nameFiles.reads(), 1u);
}

TEST_F(Daten, CancelAfterADragRestoresEveryCellTheConnectionChanged) {
  connectByGeometry();
  const std::int32_t bus = add(BUS, {300, 300});
  name(bus, 1, 1, "B1");
  param(bus, 1, 1, "20");
  const std::int32_t load = add(LOD, {600, 600});
  name(load, 1, 1, "K1");
  // The load dragged onto the busbar.
  state.edit.moveUndo = {{600, 600, 600, 600, 0}, load, table().attr(load, 1), LOD};
  state.edit.undoPending = 1;
  table().attr(load, 4) = table().attr(load, 6) = 300;
  table().attr(load, 5) = table().attr(load, 7) = 300;
  state.edit.editMode = EDIT_MOVING;
  ui.queueAnswer(MessageAnswer::Yes);  // take the busbar's node name
  dialog.script = [&](DataDialogController&) {
    // During the dialog, the connection has already written the busbar's node name and its voltage
    // "20" into the load's parameter 8. After Cancel, both are back to what they were, and point 2
    // returns to 600.
    EXPECT_EQ(nameOf(load, 1, 1), "B1");
    EXPECT_EQ(paramOf(load, 1, 8), "20");
    return DialogClose::Cancel;
  };
  EXPECT_EQ(daten(load), -1);
  EXPECT_EQ(nameOf(load, 1, 1), "K1");
  EXPECT_EQ(paramOf(load, 1, 8), "");
  EXPECT_EQ(table().attr(load, 6), 600);
  EXPECT_EQ(state.edit.editMode, EDIT_MODIFY);
}

// A generator dragged from one busbar onto another takes the other's node
// name (Yes to the question); Ctrl+U puts it back where it was and with
// the name it had there, in the table and in the registry.  A name the
// dialog gave after the connection stays.
TEST_F(Daten, UndoOfAMoveGivesBackTheNamesTheConnectionAtTheNewPlaceWrote) {
  // Runs twice: once dragged from busbar b1 (node N0001, which b1 keeps listed) and once from open
  // ground (node K1, dropped from the registry once the generator leaves it).
  for (const bool fromBusbar : {true, false}) {
    SCOPED_TRACE(fromBusbar);
    DataDialogFixture f;
    f.connectByGeometry();
    DrawingEditor editor{f.view, EditorServices{dataStepOf(f.services), {}, &f.ui}};
    const std::string_view was = fromBusbar ? "N0001" : "K1";
    if (fromBusbar) {
      const std::int32_t b1 = f.add(BUS, {300, 300});
      f.name(b1, 1, 1, "N0001");
    }
    const std::int32_t b2 = f.add(BUS, {600, 300});
    f.name(b2, 1, 1, "N0002");
    const std::int32_t g = f.add(GEN, {300, 300}, 1);
    const std::int32_t m = f.add(MOT, {150, 600});
    f.name(m, 1, 1, "K9");
    f.name(g, 1, 1, was);
    f.name(g, 1, 3, "G1");
    for (std::string_view n : {was, std::string_view("N0002"), std::string_view("K9")}) ADDNAM(f.state.doc, n);
    ADDZWG(f.state.doc, "G1");

    f.ui.queueAnswer(MessageAnswer::Yes);  // take the busbar's node name
    f.dialog.script = typeAndOk(1, 3, "G2");  // and rename the generator
    // Presses on the generator, moves, and releases over b2 at 600,300. The release opens the
    // dialog, which types G2.
    editor.XDRAW({300, 345, kLeftButton});
    editor.XDRAW({450, 330, kLeftButton});
    editor.XDRAW({600, 300, kLeftButton});
    editor.XDRAW({600, 300, 0});
    ASSERT_EQ(f.dialog.runs, 1);
    ASSERT_EQ(f.nameOf(g, 1, 1), "N0002");
    ASSERT_EQ(f.nameOf(g, 1, 3), "G2");
    EXPECT_EQ(f.nodeListed(was), fromBusbar);
    // Another element opened meanwhile is connected too; that changes
    // nothing of what the undo gives back.
    f.dialog.script = pressOk;
    // Clicking the motor opens its dialog and makes it current. The undo must still refer to the
    // generator.
    editor.XDRAW({150, 600, kLeftButton});
    editor.XDRAW({150, 600, 0});
    ASSERT_EQ(f.dialog.runs, 2);
    ASSERT_EQ(f.table().curRow, m);

    // The undo puts point 2 back at x 300 and restores and relists the old node name. N0002 stays
    // listed for b2, and G2, typed after the connection, stays. The queued Yes was used up.
    editor.undoMove();
    EXPECT_EQ(f.table().attr(g, 6), 300);
    EXPECT_EQ(f.nameOf(g, 1, 1), was);
    EXPECT_TRUE(f.nodeListed(was));
    EXPECT_TRUE(f.nodeListed("N0002")) << "the busbar still holds it";
    EXPECT_EQ(f.nameOf(g, 1, 3), "G2");
    EXPECT_TRUE(f.branchListed("G2"));
    EXPECT_EQ(f.ui.pendingAnswers(), 0u);
  }
}

TEST_F(Daten, ARefusedConnectionOfANewElementDeletesIt) {
  const std::int32_t before = add(BUS, {600, 600});
  const std::int32_t g = place(GEN, {300, 300});
  // A connection that refuses deletes the new element before any dialog. The current row falls
  // back to the busbar, and the counter stays 0.
  services.connect = [](AppState&, EditorView&) { return false; };
  EXPECT_EQ(daten(g), -1);
  EXPECT_EQ(dialog.runs, 0);
  EXPECT_TRUE(table().isDeletedHead(g));
  EXPECT_EQ(table().curRow, before);
  EXPECT_EQ(table().typeCounts[GEN], 0);
}

// ---- Registries --------------------------------------------------------------------

TEST_F(Daten, AnInsertedLineWithAFaultRegistersItsSectionsInsteadOfItsName) {
  // Code "P" with fault node F1 on page 2 makes the line register branches LINE01.1 and LINE01.2
  // instead of LINE01, plus FB and node F1. The line also becomes fault location 1.
  const std::int32_t h = place(LIN, {300, 300});
  name(h, 1, 1, "A");
  name(h, 1, 2, "B");
  name(h, 1, 3, "LINE01");
  table().code(h) = Code2::truncated("P");
  name(h, 2, 1, "F1");
  name(h, 2, 3, "FB");
  EXPECT_EQ(daten(h), 0);
  EXPECT_FALSE(branchListed("LINE01"));
  EXPECT_TRUE(branchListed("FB"));
  EXPECT_TRUE(branchListed("LINE01.1"));
  EXPECT_TRUE(branchListed("LINE01.2"));
  EXPECT_FALSE(branchListed("LINE01.3"));
  EXPECT_TRUE(nodeListed("F1"));
  EXPECT_EQ(state.doc.faults.faultLocationCount, 1);
  EXPECT_EQ(state.doc.faults.faultedElement[0], h);
}

TEST_F(Daten, RenamingABranchReplacesItInTheRegistryAndTheCurves) {
  const std::int32_t g = add(GEN, {300, 300});
  name(g, 1, 3, "G1");
  ADDZWG(state.doc, "G1");
  curveOn(1, "X", "G1");
  // G1 leaves the branch registry for G2, and curve 1's second name follows.
  dialog.script = typeAndOk(1, 3, "G2");
  EXPECT_EQ(daten(g), 0);
  EXPECT_FALSE(branchListed("G1"));
  EXPECT_TRUE(branchListed("G2"));
  EXPECT_EQ(curve(1).secondName.trimmed(), "G2");
}

TEST_F(Daten, ModifyingRegistersVoltageLevelsAndNeutralPointsAsInsertingDoes) {
  const std::int32_t b = add(BRK, {300, 300});
  // Row 10 is parameter 6, so the breaker's voltage text 150 must land in one of the level slots.
  dialog.script = typeAndOk(1, 10, "150");
  EXPECT_EQ(daten(b), 0);
  bool listed = false;
  for (int i = 1; i <= VoltageLevelList::kSlots; ++i) listed |= state.doc.levels.slot(i).kv == 150.0f;
  EXPECT_TRUE(listed);

  const std::int32_t t = add(TRF, {600, 300});
  name(t, 1, 2, "S1");
  ADDNAM(state.doc, "S1");
  // The transformer's name 2 on page 1 replaces S1 with S2 in the node registry.
  dialog.script = typeAndOk(1, 2, "S2");
  EXPECT_EQ(daten(t), 0);
  EXPECT_FALSE(nodeListed("S1"));
  EXPECT_TRUE(nodeListed("S2"));
}

TEST_F(Daten, RenamingALineCarriesItsNineSectionNamesIntoTheCurves) {
  const std::int32_t h = addLine({100, 300}, {300, 300});
  name(h, 1, 3, "AB");
  ADDZWG(state.doc, "AB");
  curveOn(1, "X", "AB");
  // Section names keep their suffixes at fixed places after the name, so "AB  .1-1" becomes "CD
  // .1-1". A curve naming AB alone takes CD.
  curveOn(2, "X", "AB  .1-1");
  curveOn(3, "X", "AB  .3-2");
  curveOn(4, "X", "AB    .3");
  dialog.script = typeAndOk(1, 3, "CD");
  EXPECT_EQ(daten(h), 0);
  EXPECT_EQ(curve(1).secondName.trimmed(), "CD");
  EXPECT_EQ(curve(2).secondName.trimmed(), "CD  .1-1");
  EXPECT_EQ(curve(3).secondName.trimmed(), "CD  .3-2");
  EXPECT_EQ(curve(4).secondName.trimmed(), "CD    .3");
  EXPECT_FALSE(branchListed("AB"));
  EXPECT_TRUE(branchListed("CD"));
}

TEST_F(Daten, ALineShownWithItsFirstPageOnlyIsNeitherRedrawnNorRenamedInTheCurves) {
  const std::int32_t h = lineWithBothFaultsElsewhere();
  name(h, 1, 3, "AB");
  ADDZWG(state.doc, "AB");
  curveOn(1, "X", "AB");
  device.clear();
  dialog.script = typeAndOk(1, 3, "CD");
  EXPECT_EQ(daten(h), 0);
  // With one page shown, the new name is stored without a redraw, and the curves keep AB. The
  // fault list is still the two other lines.
  EXPECT_EQ(dialog.plan.pageCount, 1);
  EXPECT_EQ(nameOf(h, 1, 3), "CD");
  EXPECT_TRUE(device.primitives().empty());
  EXPECT_EQ(curve(1).secondName.trimmed(), "AB");
  EXPECT_EQ(state.doc.faults.faultLocationCount, 2);
  // The registries follow the new name all the same.
  EXPECT_FALSE(branchListed("AB"));
  EXPECT_TRUE(branchListed("CD"));
}

// ---- Node questions ---------------------------------------------------------------

struct NodeRename : Daten {
  std::int32_t bus = 0;
  std::int32_t load = 0;
  // Bus and load share node B1 at the same point and are connected by geometry. Curve 1 starts at
  // B1, and each test types B2 as the load's node name.
  NodeRename() {
    connectByGeometry();
    bus = add(BUS, {300, 300});
    name(bus, 1, 1, "B1");
    load = add(LOD, {300, 300});
    name(load, 1, 1, "B1");
    ADDNAM(state.doc, "B1");
    curveOn(1, "B1", "");
    dialog.script = typeAndOk(1, 1, "B2");
  }
};

TEST_F(NodeRename, YesRenamesTheNodeAtEveryConnectedElementAndInTheCurves) {
  ui.queueAnswer(MessageAnswer::Yes);
  EXPECT_EQ(daten(load), 0);
  ASSERT_EQ(ui.records().size(), 1u);
  // The old and new names are padded to eight characters in the question.
  EXPECT_EQ(ui.records()[0].text, "Different node names:\rOld:B1       - New: B2      \rTake the new name?");
  EXPECT_EQ(ui.records()[0].icon, MessageIcon::Stop);
  // Yes carries B2 to the connected busbar, the registry and curve 1's first name.
  EXPECT_EQ(nameOf(bus, 1, 1), "B2");
  EXPECT_FALSE(nodeListed("B1"));
  EXPECT_TRUE(nodeListed("B2"));
  EXPECT_EQ(curve(1).firstName.trimmed(), "B2");
}

TEST_F(NodeRename, NoKeepsTheOldNameAndTheCurves) {
  ui.queueAnswer(MessageAnswer::No);
  // No keeps B1 at both elements, in the registry and in curve 1. B2 is never registered.
  EXPECT_EQ(daten(load), 0);
  EXPECT_EQ(nameOf(load, 1, 1), "B1");
  EXPECT_EQ(nameOf(bus, 1, 1), "B1");
  EXPECT_TRUE(nodeListed("B1"));
  EXPECT_FALSE(nodeListed("B2"));
  EXPECT_EQ(curve(1).firstName.trimmed(), "B1");
}

TEST_F(Daten, WhichNodeChangesAreAsked) {
  const struct {
    const char* what;
    std::int32_t type;
    FieldRef field;  // page and row of the node name typed
    bool asked;
  } cases[] = {
      {"a load's neutral point", LOD, {1, 2}, false},
      {"a feeder's neutral point", NET, {1, 2}, false},
      {"a motor's neutral point", MOT, {1, 2}, true},
      {"winding 2 of a two-winding transformer", TRF, {2, 1}, true},
      {"node 2 of a breaker", BRK, {1, 2}, true},
      {"a protection relay's breaker", PRB, {1, 1}, false},
  };
  int n = 0;
  // Only the cases marked asked queue an answer. No keeps the old name, and an unasked change
  // takes the new one directly.
  for (const auto& c : cases) {
    // Names of their own, so that no two star points meet.
    ++n;
    const std::string oldName = "OLD" + std::to_string(n);
    const std::string newName = "NEW" + std::to_string(n);
    const std::int32_t h = add(c.type, {300, 300});
    name(h, c.field.page, c.field.row, oldName);
    // Records add up over the cases, so each case counts only its own messages.
    const std::size_t asked = ui.records().size();
    if (c.asked) ui.queueAnswer(MessageAnswer::No);
    dialog.script = typeAndOk(c.field.page, c.field.row, newName);
    EXPECT_EQ(daten(h), 0) << c.what;
    EXPECT_EQ(ui.records().size() - asked, c.asked ? 1u : 0u) << c.what;
    EXPECT_EQ(nameOf(h, c.field.page, c.field.row), c.asked ? oldName : newName) << c.what;
  }
}

TEST_F(Daten, InsertingAndMovingNeverAsk) {
  // A placed element is in insert mode. Renaming its node asks nothing, and the new name is
  // registered.
  const std::int32_t g = place(GEN, {300, 300});
  name(g, 1, 1, "A");
  dialog.script = typeAndOk(1, 1, "B");
  EXPECT_EQ(daten(g), 0);
  EXPECT_TRUE(ui.records().empty());
  EXPECT_TRUE(nodeListed("B"));
}

// ---- The line's capacitances -------------------------------------------------------

TEST_F(Daten, CbAndCoAreCheckedInsideTheOpenDialog) {
  const std::int32_t h = addLine({100, 300}, {300, 300});
  int accepts = 0;
  dialog.script = [&](DataDialogController& c) {
    // Row 8 is Cb (parameter 4) and row 9 is Co (parameter 5). "1,5" does not parse, so accept
    // stays open and focuses and highlights row 8 without a message.
    c.edit(1, 8, "1,5");
    EXPECT_EQ(c.accept(), DataDialogController::kStay);
    EXPECT_EQ(c.focus(), (SheetField{1, 8}));
    EXPECT_TRUE(c.sheet(1).row(8).highlighted);
    // A blank Cb with Co 10 gives the Co' > Cb' warning. It is the only message, since the
    // unparsable text produced none.
    c.edit(1, 8, "");
    c.edit(1, 9, "10");
    ui.queueAnswer(MessageAnswer::Ok);
    EXPECT_EQ(c.accept(), DataDialogController::kStay);
    // The refused texts are stored already while the dialog stays open.
    EXPECT_EQ(paramOf(h, 1, 4), "");
    EXPECT_EQ(paramOf(h, 1, 5), "10");
    // Cb of 10 equals Co, which the check lets through.
    c.edit(1, 8, "10");
    ++accepts;
    return pressOk(c);
  };
  EXPECT_EQ(daten(h), 0);
  EXPECT_EQ(accepts, 1);
  EXPECT_EQ(dialog.runs, 1);  // never a second dialog on the same line
  ASSERT_EQ(ui.records().size(), 1u);
  EXPECT_EQ(ui.records()[0].text, "Co' > Cb' not allowed!");
  EXPECT_EQ(ui.records()[0].title, "KALVIRO warning");
  EXPECT_EQ(ui.records()[0].icon, MessageIcon::Exclamation);
  EXPECT_EQ(paramOf(h, 1, 4), "10");
  EXPECT_EQ(paramOf(h, 1, 5), "10");
}

TEST_F(Daten, CancelAfterARefusedOkLeavesTheLineAsItWas) {
  const std::int32_t h = addLine({100, 300}, {300, 300});
  param(h, 1, 4, "100");
  dialog.script = [&](DataDialogController& c) {
    // Co of 200 above Cb of 100 is refused with a warning, then cancelled. The refused text stored
    // meanwhile is taken back, leaving Co blank.
    c.edit(1, 9, "200");
    ui.queueAnswer(MessageAnswer::Ok);
    c.accept();
    return DialogClose::Cancel;
  };
  EXPECT_EQ(daten(h), -1);
  EXPECT_EQ(paramOf(h, 1, 5), "");

  // A new line goes with the texts it was placed with, ready for undo.
  const std::int32_t placed = place(LIN, {100, 500});
  param(placed, 1, 4, "100");
  EXPECT_EQ(daten(placed), -1);
  // A negative attribute 1 marks the deleted head.
  EXPECT_LT(table().attr(placed, 1), 0);
  EXPECT_EQ(paramOf(placed, 1, 5), "");
}

// A user interaction whose element dialog is DATEN, as in the program.
struct DatenInteraction : ScriptedInteraction {
  // Routes the element dialog that RCHECK opens to DATEN, passing the field's row offset, column
  // and kind. A negative result counts as Cancelled.
  Daten& f;
  explicit DatenInteraction(Daten& fixture) : f(fixture) {}
  DialogResult openElementDialog(std::int32_t, const ElementField& field) override {
    return DATEN(f.view, f.services, {field.rowOffset, field.column, field.kind}) < 0 ? DialogResult::Cancelled
                                                                                        : DialogResult::Ok;
  }
};

TEST_F(Daten, AFieldOnAPageWithoutASheetEndsTheCheckInsteadOfAskingForever) {
  const std::int32_t h = lineWithBothFaultsElsewhere();
  // The fault name points RCHECK at a page that has no sheet. The dialog opens once without focus
  // and RCHECK returns 1 instead of reopening it.
  name(h, 2, 1, "F");  // the line claims a fault the page plan does not show
  DatenInteraction access(*this);
  table().curRow = h;
  float value = 0;
  EXPECT_EQ(RCHECK(state, access, value, 1, 3, 2, kMandatory), 1);
  EXPECT_EQ(dialog.runs, 1);
  EXPECT_EQ(dialog.focus, (SheetField{}));
  EXPECT_EQ(dialog.plan.sheetPages, (std::vector<int>{1}));
}

// ---- Kinds with logic of their own ------------------------------------------------

TEST_F(Daten, SerialImpedanceReactorDataBecomeRAndXOnTheFirstSheet) {
  const std::int32_t h = add(SER, {300, 300});
  dialog.script = [](DataDialogController& c) {
    // Reactor data go in rows 5 to 8 of sheet 2: 20, 1, 10 and 0.1. Back on sheet 1, X is 1.1547
    // and R is 0.1 times X. The name typed on sheet 2 is shown on sheet 1 too.
    c.changeSheet(2);
    c.edit(2, 5, "20");
    c.edit(2, 6, "1");
    c.edit(2, 7, "10");
    c.edit(2, 8, "0.1");
    c.edit(2, 3, "Z1");
    c.changeSheet(1);
    EXPECT_EQ(c.text(1, 6), "1.1547");
    EXPECT_EQ(c.text(1, 5), ".11547");
    EXPECT_EQ(c.text(1, 3).substr(0, 2), "Z1");
    return pressOk(c);
  };
  EXPECT_EQ(daten(h), 0);
  EXPECT_EQ(paramOf(h, 1, 2), "1.1547");
  EXPECT_EQ(paramOf(h, 1, 1), ".11547");
  EXPECT_EQ(nameOf(h, 1, 3), "Z1");
  EXPECT_EQ(nameOf(h, 2, 3), "Z1");
}

TEST_F(Daten, SerialImpedanceRAndXBecomeReactorDataOnOkFromTheFirstSheet) {
  const std::int32_t h = add(SER, {300, 300});
  param(h, 2, 1, "20");
  param(h, 2, 2, "1");
  param(h, 2, 3, "10");
  param(h, 2, 4, "0.1");
  param(h, 1, 1, ".11547");
  // With X doubled, OK from sheet 1 recomputes the reactor data. Parameter 3 goes from 10 to 20,
  // and parameter 4 becomes R/X = 0.11547 / 2.3094 = 0.05.
  param(h, 1, 2, "2.3094");  // twice the reactance the reactor data give
  dialog.script = pressOk;
  EXPECT_EQ(daten(h), 0);
  EXPECT_NEAR(*fortran::readReal(table().param(h + 1, 3).view()), 20.0f, 0.01f);
  EXPECT_NEAR(*fortran::readReal(table().param(h + 1, 4).view()), 0.05f, 0.001f);
}

TEST_F(Daten, SerialImpedanceOpenedOnTheReactorSheetTakesRAndXFromIt) {
  const std::int32_t h = add(SER, {300, 300});
  param(h, 2, 1, "20");
  param(h, 2, 2, "1");
  param(h, 2, 3, "10");
  // Requesting page 2 opens the reactor sheet. X is computed from its data, and R stays blank
  // because a blank R/X reads 0.
  EXPECT_EQ(daten(h, {1, 3, 3}), 0);
  EXPECT_EQ(paramOf(h, 1, 2), "1.1547");
  EXPECT_EQ(paramOf(h, 1, 1), "");  // R/X blank reads 0
}

TEST_F(Daten, TheRelaysThirdSheetFollowsTheProtectionType) {
  const std::int32_t h = add(PRB, {300, 300});
  param(h, 3, 1, "VT");
  param(h, 5, 1, "OLD");
  dialog.script = [&](DataDialogController& c) {
    EXPECT_EQ(c.text(3, 5).substr(0, 2), "VT");
    // Row 10 of sheet 2 (page 2 parameter 6) selects the protection type. Type 3 brings page 5
    // onto sheet 3, and page 3 keeps its VT.
    c.edit(2, 10, "3");
    EXPECT_EQ(c.sheetTitle(3), "Transformer");
    c.changeSheet(3);
    EXPECT_EQ(c.sheet(3).page, 5);
    EXPECT_EQ(c.sheet(3).row(5).label, "Branch name of current transformer HV");
    EXPECT_EQ(c.text(3, 5).substr(0, 3), "OLD");
    // Values 3 and 4 stay on the sheet for every type.
    EXPECT_TRUE(c.sheet(3).row(7).field);
    c.edit(3, 5, "CT1");
    return pressOk(c);
  };
  EXPECT_EQ(daten(h), 0);
  EXPECT_EQ(paramOf(h, 5, 1), "CT1");
  EXPECT_EQ(paramOf(h, 3, 1), "VT");
  EXPECT_EQ(paramOf(h, 2, 6), "3");
}

TEST_F(Daten, ABreakerWithoutASwitchingSlotHasNoSwitchingTimeField) {
  const std::int32_t other = add(BRK, {600, 300});
  const std::int32_t line = addLine({100, 100}, {200, 100});
  // One fault on the line and one switched breaker, other. The new breaker h is not in that list.
  state.doc.faults = {1, {line, 0}, 1, {other, 0}};
  const std::int32_t h = add(BRK, {300, 300});
  dialog.script = [](DataDialogController& c) {
    EXPECT_FALSE(c.sheet(1).row(8).field);
    EXPECT_FALSE(c.sheet(1).row(8).labelShown);
    return pressOk(c);
  };
  EXPECT_EQ(daten(h), 0);
  dialog.script = [](DataDialogController& c) {
    EXPECT_TRUE(c.sheet(1).row(8).field);
    c.edit(1, 8, "0.1");
    return pressOk(c);
  };
  // The breaker already switching keeps its field; a time enters the list.
  EXPECT_EQ(daten(other), 0);
  EXPECT_EQ(state.doc.faults.switchedBreaker[0], other);
}

TEST_F(Daten, CurvePagesShowTheCurveAsItIsTyped) {
  const std::int32_t h = add(LOD, {300, 300});
  // The load's curve fields are rows 5 and up of sheets 2 and 3. After two typed pairs, the
  // picture matches curvePolyline's {100,77},{200,0}.
  dialog.script = [](DataDialogController& c) {
    EXPECT_TRUE(c.showsCurve(2));
    EXPECT_FALSE(c.showsCurve(1));
    EXPECT_TRUE(c.curve().empty());
    c.edit(2, 5, "1");
    c.edit(3, 5, "1");
    c.edit(2, 6, "2");
    c.edit(3, 6, "2");
    EXPECT_EQ(c.curve(), (std::vector<CurvePoint>{{100, 77}, {200, 0}}));
    return DialogClose::Cancel;
  };
  daten(h);
  // The yellow field has no callback: its typing does not redraw the curve.
  dialog.script = [](DataDialogController& c) {
    c.edit(2, 5, "1");
    c.edit(3, 5, "1");
    c.edit(2, 6, "2");
    c.edit(3, 6, "2");
    EXPECT_TRUE(c.curve().empty());
    return DialogClose::Cancel;
  };
  // Opens with the field on page 3, row 6, requested, which makes that field the yellow one.
  daten(h, {2, 2, 3});
}

TEST_F(Daten, GreekLettersWhereTheLabelsSpellThem) {
  const std::int32_t g = add(GEN, {300, 300});
  dialog.script = [](DataDialogController& c) {
    // The symbol is spelled out where a label does. Sheet 2's "cos phi" gets none.
    EXPECT_EQ(c.sheet(6).row(5).greek, "phi");         // phi(1)
    EXPECT_EQ(c.sheet(6).row(2).greek, "phi");         // the heading
    EXPECT_TRUE(c.sheet(7).row(5).greek.empty());      // values of sheet 7
    EXPECT_EQ(c.sheet(7).row(2).greek, "phi");         // names of sheet 7
    EXPECT_TRUE(c.sheet(2).row(8).greek.empty());      // "cos phi" on sheet 2
    return DialogClose::Cancel;
  };
  daten(g);
  const std::int32_t m = add(MOT, {600, 300});
  dialog.script = [](DataDialogController& c) {
    EXPECT_EQ(c.sheet(6).row(5).greek, "omega");
    EXPECT_EQ(c.sheet(5).row(3).greek, "omega");
    EXPECT_TRUE(c.sheet(5).row(5).greek.empty());
    return DialogClose::Cancel;
  };
  daten(m);
}

TEST_F(Daten, ValuesSevenToNineTakeFiveCharacters) {
  const std::int32_t g = add(GEN, {300, 300});
  dialog.script = [](DataDialogController& c) {
    // Name rows take 8 characters, parameter rows 1 to 6 take six, rows 11 to 13 (parameters 7 to
    // 9) take five, and row 14 takes two.
    EXPECT_EQ(c.sheet(1).row(1).inputLength, 8);
    EXPECT_EQ(c.sheet(1).row(5).inputLength, 6);
    EXPECT_EQ(c.sheet(1).row(10).inputLength, 6);
    EXPECT_EQ(c.sheet(1).row(11).inputLength, 5);
    EXPECT_EQ(c.sheet(1).row(13).inputLength, 5);
    EXPECT_EQ(c.sheet(1).row(14).inputLength, 2);
    return DialogClose::Cancel;
  };
  daten(g);
}

// ---- Library -------------------------------------------------------------------------

// The element library over the open dialog, in a library folder of its own
// that starts with an empty library.
struct LibraryOverDialog : Daten {
  TempDir folder;
  testing_support::FakeDialogs dialogs;

  LibraryOverDialog() {
    // The folder path needs a trailing slash, and the library starts as a header with no entries.
    state.config.paths.libraryFolder = folder.path().string() + "/";
    install(LibraryBytes().header());
  }
  void install(const LibraryBytes& b) { testing_support::writeBytes(folder.path() / kLibraryFileName, b.bytes); }
  // Stores the dialog's texts as a new entry.
  void store(DataDialogController& c, std::string_view name) {
    // Opens the library over the dialog, queues the new entry's name, adds it and closes, so the
    // file holds the entry.
    LibraryController library(state, ui, c, dialogs);
    ASSERT_TRUE(library.open());
    dialogs.newEntries.push_back(NewEntryRequest{std::string(name), true});
    library.ADDLIB();
    library.close();
  }
  // Loads the first entry of the dialog's kind.
  void load(DataDialogController& c) {
    LibraryController library(state, ui, c, dialogs);
    ASSERT_TRUE(library.open());
    library.select(1);
    library.LOADLIB();
  }
  std::vector<LibraryRow> storedRows() {
    const LibraryContent content =
        parseLibrary(testing_support::fileBytes(folder.path() / kLibraryFileName)).content;
    // The rows of the last record, or none if the library is empty.
    return content.records.empty() ? std::vector<LibraryRow>{} : content.records.back().rows;
  }
};

LibraryRow rowWith(std::initializer_list<std::pair<int, std::string_view>> values) {
  LibraryRow r;
  // k counts from 1, so k = 6 fills param[5].
  for (const auto& [k, text] : values) r.param[static_cast<std::size_t>(k - 1)] = Param6::truncated(text);
  return r;
}

// A relay's rows are its six sheets: pages 1, 2, the page of the protection
// type, 6, 7 and 8.  The type counts as typed, even before a sheet change
// brought its page onto the third sheet.
TEST_F(LibraryOverDialog, ARelayIsStoredSheetBySheetWithThePageOfTheTypeTyped) {
  const std::int32_t h = add(PRB, {300, 300});
  param(h, 2, 6, "1");
  param(h, 3, 1, "VT");
  param(h, 4, 1, "CT1");
  param(h, 6, 1, "6");
  param(h, 7, 2, "K01");
  param(h, 8, 2, "K09");
  dialog.script = [&](DataDialogController& c) {
    // Type 2 is typed without a sheet change, and its page 4 is still stored as row 3. Pages 6, 7
    // and 8 follow as rows 4 to 6, and rows 7 and 8 come out blank.
    c.edit(2, 10, "2");
    store(c, "Line differential");
    return DialogClose::Cancel;
  };
  daten(h);
  const std::vector<LibraryRow> rows = storedRows();
  ASSERT_EQ(rows.size(), 8u);
  EXPECT_EQ(rows[1].param[5].trimmed(), "2");
  EXPECT_EQ(rows[2].param[0].trimmed(), "CT1");
  EXPECT_EQ(rows[3].param[0].trimmed(), "6");
  EXPECT_EQ(rows[4].param[1].trimmed(), "K01");
  EXPECT_EQ(rows[5].param[1].trimmed(), "K09");
  EXPECT_EQ(rows[6], LibraryRow{});
  EXPECT_EQ(rows[7], LibraryRow{});
}

// An entry laid out sheet by sheet, loaded into a relay of another
// protection type: its type comes first and brings its page onto the third
// sheet, which takes row 3; the relay's own type page of before stays.
TEST_F(LibraryOverDialog, ARelayEntryLoadsIntoThePagesItsSheetsShow) {
  LibraryBytes b;
  b.header().entry(PRB, "AECLine differential", 8);
  // Row 2's parameter 6 sets type 2, which brings page 4 onto sheet 3 to take row 3 (CT1, CT2).
  // The relay's own type 3 page 5 keeps HV, and page 3 keeps VT.
  for (const LibraryRow& r : {rowWith({{1, "2"}}), rowWith({{6, "2"}}), rowWith({{1, "CT1"}, {2, "CT2"}}),
                              rowWith({{1, "7"}}), rowWith({{2, "A01"}}), rowWith({{2, "A09"}}),
                              rowWith({{1, "LEFT"}}), rowWith({{1, "OVER"}})})
    b.row(r);
  install(b);
  const std::int32_t h = add(PRB, {300, 300});
  param(h, 2, 6, "3");
  param(h, 3, 1, "VT");
  param(h, 5, 1, "HV");
  dialog.script = [&](DataDialogController& c) {
    load(c);
    EXPECT_EQ(c.sheet(3).page, 4);
    return pressOk(c);
  };
  EXPECT_EQ(daten(h), 0);
  EXPECT_EQ(paramOf(h, 1, 1), "2");
  EXPECT_EQ(paramOf(h, 2, 6), "2");
  EXPECT_EQ(paramOf(h, 4, 1), "CT1");
  EXPECT_EQ(paramOf(h, 4, 2), "CT2");
  EXPECT_EQ(paramOf(h, 6, 1), "7");
  EXPECT_EQ(paramOf(h, 7, 2), "A01");
  EXPECT_EQ(paramOf(h, 8, 2), "A09");
  EXPECT_EQ(paramOf(h, 3, 1), "VT");
  EXPECT_EQ(paramOf(h, 5, 1), "HV");
}

// A line that shows its first page and its reliability page: row 2 is the
// reliability page both ways; the pages it does not show are stored as the
// line has them.
TEST_F(LibraryOverDialog, ALineOfTwoSheetsKeepsItsReliabilityPageInRowTwo) {
  const std::int32_t h = lineWithBothFaultsElsewhere();
  state.options.inputReliabilityData = 1;
  // Pages 2 to 7 carry P2 to P7 so that each stored row shows its source page.
  for (int page = 2; page <= 7; ++page) param(h, page, 1, "P" + std::to_string(page));
  dialog.script = [&](DataDialogController& c) {
    EXPECT_EQ(c.sheetCount(), 2);
    store(c, "Overhead line");
    return DialogClose::Cancel;
  };
  daten(h);
  const std::vector<LibraryRow> rows = storedRows();
  ASSERT_EQ(rows.size(), 7u);
  // Row 2 holds page 7, and rows 3 to 7 hold pages 3 to 7 as the line has them.
  EXPECT_EQ(rows[1].param[0].trimmed(), "P7");
  for (int page = 3; page <= 7; ++page)
    EXPECT_EQ(rows[static_cast<std::size_t>(page - 1)].param[0].trimmed(), "P" + std::to_string(page)) << page;

  LibraryBytes b;
  b.header().entry(LIN, "AECOverhead line", 7);
  for (int row = 1; row <= 7; ++row) b.row(rowWith({{1, "R" + std::to_string(row)}}));
  install(b);
  dialog.script = [&](DataDialogController& c) {
    load(c);
    // On loading, row 2 fills the reliability sheet (sheet 2).
    EXPECT_EQ(c.text(2, 5).substr(0, 2), "R2");
    return DialogClose::Cancel;
  };
  daten(h);
}

// A damaged or foreign library whose texts hold line breaks or NULs: what
// reaches the breaker is what its line in the drawing file can hold, so the
// saved drawing reads back as it was.  A line break pasted into a box is
// taken the same way.
TEST_F(LibraryOverDialog, LineBreaksAndNulsNeverReachTheElementNorItsFile) {
  const struct {
    std::string_view stored;  // in the library, or typed
    // A line feed becomes one blank and CR LF becomes two. A NUL cuts the text there. "\0" "12" is
    // split so the escape is not read as \012.
    std::string_view loaded;  // in the element, trailing blanks left out
  } cases[] = {
      {"1\n2", "1 2"},
      {"1\r\n2", "1  2"},
      {"\r", ""},
      {std::string_view("AB\0CD", 5), "AB"},
      {std::string_view("\0" "12", 3), ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::PrintToString(std::string(c.stored)));
    LibraryRow row;
    row.param[5] = Param6::truncated(c.stored);
    row.code = Code2::truncated(c.stored.substr(0, 2));
    LibraryBytes b;
    b.header().entry(BRK, "AECDamaged", 1).row(row);
    install(b);
    const std::int32_t h = add(BRK, {300, 300});
    dialog.script = [&](DataDialogController& ctl) {
      load(ctl);
      // The same text is also typed into row 5 (parameter 1), so loaded and pasted text are
      // checked alike.
      ctl.edit(1, 5, c.stored);
      return pressOk(ctl);
    };
    ASSERT_EQ(daten(h), 0);
    EXPECT_EQ(paramOf(h, 1, 6), c.loaded);
    EXPECT_EQ(paramOf(h, 1, 1), c.loaded);
    EXPECT_FALSE(holdsRecordBreak(table().code(h).view()));

    const std::string file = (folder.path() / "PLAN.KVR").string();
    ScriptedInteraction saveUi;
    // Saving and loading back must keep the row count and texts, which is why no record break may
    // reach the code.
    const SaveResult saved = SAVEDATA(state, file, saveUi);
    ASSERT_TRUE(saved.saved()) << saved.message;
    const LoadResult back = loadDrawing(file, {});
    ASSERT_TRUE(back.loaded());
    EXPECT_EQ(back.doc.table.rowsInUse, table().rowsInUse) << "no phantom row, none lost";
    EXPECT_EQ(back.doc.table.param(back.doc.table.rowsInUse, 6).trimmed(), c.loaded);
    EXPECT_EQ(back.doc.table.param(back.doc.table.rowsInUse, 1).trimmed(), c.loaded);
  }
}

// ---- Three-winding transformer --------------------------------------------------

struct ThreeWinding : Daten {
  std::int32_t h = 0;
  // Each winding's voltage is parameter 2 of pages 1, 3 and 5.
  void voltages(std::string_view u1, std::string_view u2, std::string_view u3) {
    param(h, 1, 2, u1);
    param(h, 3, 2, u2);
    param(h, 5, 2, u3);
  }
};

TEST_F(ThreeWinding, PairLabelsFollowTheVoltagesTyped) {
  h = add(TR3, {300, 300});
  voltages("110", "20", "10");
  dialog.script = [](DataDialogController& c) {
    // With 110/20/10, the 1-2 pair offers SPAR. Typing 220 for winding 3 moves SPAR to pair 3-1
    // and relabels sheet 6 row 6 for windings 3-1.
    EXPECT_EQ(c.sheet(1).row(13).label, "Class. figure wind. 1-2 (00,05,06,11,SPAR)");
    c.edit(5, 6, "220");
    EXPECT_EQ(c.sheet(5).row(13).label, "Class. figure wind. 3-1 (00,05,06,11,SPAR)");
    EXPECT_EQ(c.sheet(1).row(13).label, "Class. figure wind. 1-2 (00,05,06,11)");
    EXPECT_EQ(c.sheet(6).row(6).label, "R0/R1, windings 3-1");
    return DialogClose::Cancel;
  };
  EXPECT_EQ(daten(h), -1);
  EXPECT_EQ(dialog.plan.caption, "Transformer (three windings)");
}

TEST_F(ThreeWinding, APlacedTransformerRegistersItsWindingsWithoutADialog) {
  state.options.openDialogBox = 0;
  // Without a dialog, all three winding nodes, S2 and branch T3 are registered, the transformer is
  // counted, and the drawing is marked modified.
  h = place(TR3, {300, 300});
  voltages("110", "20", "10");
  name(h, 1, 1, "N1");
  name(h, 3, 1, "N2");
  name(h, 5, 1, "N3");
  name(h, 3, 2, "S2");
  name(h, 1, 3, "T3");
  EXPECT_EQ(daten(h), 0);
  EXPECT_EQ(dialog.runs, 0);
  for (const char* n : {"N1", "N2", "N3", "S2"}) EXPECT_TRUE(nodeListed(n)) << n;
  EXPECT_TRUE(branchListed("T3"));
  EXPECT_EQ(table().typeCounts[TR3], 1);
  EXPECT_EQ(state.file.savedFlag, 0);
}

TEST_F(ThreeWinding, CancelOfANewTransformerNeverLowersTheCount) {
  const std::int32_t before = add(TR3, {600, 600});
  h = place(TR3, {300, 300});
  dialog.script = cancel;
  EXPECT_EQ(daten(h), -1);
  EXPECT_TRUE(table().isDeletedHead(h));
  // The count stays 1, from the transformer added first.
  EXPECT_EQ(table().typeCounts[TR3], 1);
  EXPECT_EQ(table().curRow, before);
}

TEST_F(ThreeWinding, TheAutotransformerMarkTurnsItIntoOrientationsFourToSeven) {
  h = add(TR3, {300, 300}, 2);
  // SPAR on orientation 2 stores orientation 4.
  dialog.script = typeAndOk(1, 13, "SPAR");
  EXPECT_EQ(daten(h), 0);
  EXPECT_EQ(table().attr(h, 3), 4);
}

TEST_F(ThreeWinding, ARefusedRenameOfWinding2KeepsItsNodeAndTheCurves) {
  h = add(TR3, {300, 300});
  name(h, 3, 1, "OLD");
  curveOn(1, "OLD", "");
  ui.queueAnswer(MessageAnswer::No);
  // Winding 2's node is name 1 of page 3. No keeps OLD there and in curve 1.
  dialog.script = typeAndOk(3, 1, "NEW");
  EXPECT_EQ(daten(h), 0);
  EXPECT_EQ(nameOf(h, 3, 1), "OLD");
  EXPECT_EQ(curve(1).firstName.trimmed(), "OLD");
}

// ---- Hand-over ---------------------------------------------------------------------

TEST_F(Daten, MetersAndMacrosGoToTheirOwnSteps) {
  int meters = 0;
  // A meter opens its own dialog, whose -1 DATEN returns, and the mode still ends in modify.
  services.meterDialog = [&](EditorView&) {
    ++meters;
    return -1;
  };
  EXPECT_EQ(daten(place(MET, {300, 300})), -1);
  EXPECT_EQ(meters, 1);
  EXPECT_EQ(state.edit.editMode, EDIT_MODIFY);

  // Without its dialog a macro is connected and confirmed as it stands.
  const std::int32_t m = place(MAC, {600, 300});
  EXPECT_EQ(daten(m), 0);
  EXPECT_EQ(table().typeCounts[MAC], 1);
  int macros = 0;
  // Only with a field request does a macro open its dialog, which receives the request's kind. The
  // generic dialog is never run.
  services.macroDialog = [&](EditorView&, const FieldRequest& r) {
    ++macros;
    EXPECT_EQ(r.kind, 3);
    return 0;
  };
  EXPECT_EQ(daten(m, {0, 1, 3}), 0);
  EXPECT_EQ(macros, 1);
  EXPECT_EQ(dialog.runs, 0);
}

// Every kind of the generic dialog, in every language, shows the labels
// and captions of its label pages.
TEST(DatenLabels, EveryKindShowsItsLabelPagesInEveryLanguage) {
  // Five languages times eleven kinds. The title and row labels of each sheet come from label page
  // firstPage + sheet page - 1.
  for (std::int32_t language = 0; language <= 4; ++language) {
    DataDialogFixture f(language);
    for (std::int32_t type : {GEN, TRF, BUS, LIN, LOD, NET, BRK, MOT, WDL, PRB, SER}) {
      const std::int32_t h = f.add(type, {300, 300});
      bool checked = false;
      f.dialog.script = [&](DataDialogController& c) {
        const int first = f.state.labels.firstPage[static_cast<std::size_t>(type)];
        for (int s = 1; s <= c.sheetCount(); ++s) {
          const int labelPage = first + c.sheet(s).page - 1;
          EXPECT_EQ(c.sheetTitle(s), sheetTitleOf(f.state.labels, labelPage));
          for (int m = 1; m <= kFieldRows; ++m) {
            const Label60& line = f.state.labels.line(labelPage, m);
            EXPECT_EQ(c.sheet(s).row(m).label, shownLabel(line.view())) << language << " " << type;
            // A row has a field where its label line does not start with a blank, and the relay's
            // sheet 3 always has rows 7 and 8.
            EXPECT_EQ(c.sheet(s).row(m).field, line[0] != ' ' || (type == PRB && s == 3 && (m == 7 || m == 8)));
          }
        }
        checked = true;
        return DialogClose::Cancel;
      };
      f.daten(h);
      EXPECT_TRUE(checked) << language << " " << type;
      EXPECT_FALSE(f.dialog.plan.caption.empty());
    }
  }
}

}  // namespace
}  // namespace kalviro
