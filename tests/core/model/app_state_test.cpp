/*
 * Tests CLEAR, which resets the drawing state, and DEFAULTS, which fills in the control data, plot
 * definition and editing state of a new drawing; it also tests ResultStamp::isCurrent and
 * mainCaption. The tests call CLEAR before DEFAULTS and check which fields each of the two sets
 * and which it leaves. Voltage levels, the view and the locus diagram's kind and code are left as
 * they were.
 */
#include "core/model/app_state.h"

#include <gtest/gtest.h>

namespace kalviro {
namespace {

// Gives a control record's parameters as trimmed strings, so a whole record can be compared as one
// vector.
std::vector<std::string> params(const ControlRecord& r) {
  std::vector<std::string> out;
  for (const auto& p : r.param) out.emplace_back(p.trimmed());
  return out;
}

TEST(Defaults, NewDrawingControlDataAndPlotDefinition) {
  AppState s;
  CLEAR(s);
  DEFAULTS(s);
  const ControlData& cd = s.doc.control;

  // The code of record 1 is compared untrimmed, so its trailing blank column is part of the check.
  EXPECT_EQ(cd.record(1).code.view(), "0 ");
  EXPECT_EQ(params(cd.record(1)), (std::vector<std::string>{"50.", "1.", "1.", "", "", "", "1", "", ""}));
  EXPECT_EQ(params(cd.record(2)),
            (std::vector<std::string>{"50.", "1.E-4", "95.", "105.", "1.05", "1.0", "0.2", "1.1", "150"}));
  EXPECT_TRUE(cd.record(2).code.isBlank());
  EXPECT_EQ(params(cd.record(3)), (std::vector<std::string>{"50.", "", "", "", "", "", "", "", ""}));
  EXPECT_TRUE(cd.record(3).name[2].isBlank());
  EXPECT_EQ(cd.record(4).name[0], "3");
  EXPECT_EQ(cd.record(4).name[1], "1");
  EXPECT_TRUE(cd.record(4).name[2].isBlank());
  EXPECT_EQ(params(cd.record(4)), (std::vector<std::string>{"50.", "", "", "1.05", "0.95", "", "1.1", "1.0", ""}));
  EXPECT_EQ(cd.record(5).name[0], "3");
  EXPECT_EQ(params(cd.record(5)), (std::vector<std::string>{"50.", "", "1.", "", "", "", "", "", ""}));
  for (const auto& r : cd.records) EXPECT_TRUE(r.flag.isBlank());

  // The replace flag and its text agree.
  EXPECT_EQ(cd.replaceDisturbanceFiles, 1);
  EXPECT_EQ(cd.record(1).param[6], "1");

  const PlotDefinition& p = s.doc.plot;
  for (const auto& c : p.curves) {
    EXPECT_EQ(c.kind, 1);
    EXPECT_EQ(c.perUnit, 0);
    EXPECT_EQ(c.colour, 1);
    EXPECT_EQ(c.grid, 0);
    EXPECT_EQ(c.range, 1);
    EXPECT_TRUE(c.referenceValue1.isBlank() && c.referenceText2.isBlank());
  }
  for (int f : p.comtradeSheet) EXPECT_EQ(f, 1);
  EXPECT_EQ(p.replacePlotFiles, 1);
}

// Neither CLEAR nor DEFAULTS sets the locus kind or code. They are zero-filled in a new AppState
// and survive a new drawing; only the two names are blanked.
TEST(Defaults, LocusDiagramIsNulAtProgramStartAndKeptAcrossNewDrawings) {
  AppState s;
  CLEAR(s);
  DEFAULTS(s);
  EXPECT_EQ(s.doc.plot.locusX.kind, 0);
  EXPECT_EQ(s.doc.plot.locusX.label[0], '\0');
  EXPECT_EQ(s.doc.plot.locusY.maximum[5], '\0');
  EXPECT_TRUE(s.doc.plot.locusX.firstName.isBlank()) << "CLEAR blanks the two names";

  s.doc.plot.locusX.kind = 2;
  s.doc.plot.locusX.quantityCode = Code2::truncated("A");
  s.doc.plot.locusX.firstName = Name8::truncated("K1");
  CLEAR(s);
  DEFAULTS(s);
  EXPECT_EQ(s.doc.plot.locusX.kind, 2);
  EXPECT_EQ(s.doc.plot.locusX.quantityCode, "A");
  EXPECT_TRUE(s.doc.plot.locusX.firstName.isBlank());
}

TEST(Clear, ResetsExactlyTheDrawingState) {
  AppState s;
  CLEAR(s);
  DEFAULTS(s);
  Document& d = s.doc;
  for (int i = 0; i < 100; ++i) d.table.appendElement(GEN, 8);
  // Appending 100 GEN elements grows the table to 1000 rows; CLEAR brings it back to 250.
  ASSERT_EQ(d.table.capacity(), 1000);
  d.table.markDeleted(1);
  d.nodeNames.add(Name8::truncated("K1"));
  d.branchNames.add(Name8::truncated("L1"));
  d.autoNodeCounter = 17;
  d.levels.slot(3) = {115.0f, 1};
  d.plot.caption[3] = FixedText<70>::truncated("fault line");
  d.plot.curve(36).label = FixedText<16>::truncated("I1");
  d.plot.curve(36).colour = 5;
  d.control.record(2).param[8] = Param6::truncated("99");
  d.faults.faultLocationCount = 1;
  d.faults.faultedElement[0] = 9;
  d.probex.present = 1;
  d.probex.links[5] = 42;
  s.exportWork.plotCurveCount = 12;
  s.options.grid = 1;
  s.view.gridPitch = 10;
  s.options.showNames = 0;

  // CLEAR empties the table, the name lists and counters, the plot texts, the control parameters,
  // the fault data and the probex links, and turns the grid option off.
  CLEAR(s);

  EXPECT_EQ(d.table.capacity(), 250);
  EXPECT_EQ(d.table.rowsInUse, 0);
  EXPECT_EQ(d.table.curRow, 0);
  EXPECT_EQ(d.table.deletionCounter, 0);
  EXPECT_EQ(d.table.highestSerial, 0);
  EXPECT_EQ(d.table.typeCounts[GEN], 0);
  EXPECT_EQ(d.nodeNames.count(), 0);
  EXPECT_EQ(d.branchNames.count(), 0);
  EXPECT_EQ(d.autoNodeCounter, 0);
  EXPECT_EQ(d.levels.slot(3).kv, 115.0f) << "levels stay";
  // Only the in-use mark of a level is reset; its kV value is kept.
  EXPECT_EQ(d.levels.slot(3).inUse, 0);
  EXPECT_TRUE(d.plot.caption[3].isBlank());
  EXPECT_TRUE(d.plot.curve(36).label.isBlank());
  EXPECT_EQ(d.plot.curve(36).colour, 5) << "curve options are DEFAULTS' business";
  EXPECT_TRUE(d.control.record(2).param[8].isBlank());
  EXPECT_EQ(d.faults.faultLocationCount, 0);
  EXPECT_EQ(d.faults.faultedElement[0], 0);
  EXPECT_EQ(d.probex.present, 0);
  EXPECT_EQ(d.probex.links[5], 0);
  EXPECT_EQ(s.exportWork.plotCurveCount, 0);
  EXPECT_EQ(s.options.grid, 0);
  EXPECT_EQ(s.view.gridPitch, 10) << "the view is not the drawing's";
  EXPECT_EQ(s.options.showNames, 0) << "DEFAULTS, not CLEAR, sets it";
}

// DEFAULTS sets a new drawing to modify mode, untitled, three-phase, scrolled to the origin and
// with names shown. It also resets dialogGuard, controlDialogKind, the search text and the node
// counter.
TEST(Defaults, EditingStateOfANewDrawing) {
  AppState s;
  s.options.grid = 1;
  s.file.untitledFlag = 0;
  s.edit.editMode = EDIT_DELETE;
  s.edit.dialogGuard = 1;
  s.edit.searchText = Name8::truncated("K9");
  s.edit.controlDialogKind = 2;
  s.view.scrollX = 12;
  s.view.scrollY = 3;
  s.doc.threePhaseFlag = 0;
  s.doc.autoNodeCounter = 4;
  s.options.showNames = 0;
  CLEAR(s);
  DEFAULTS(s);
  EXPECT_EQ(s.options.grid, 0);
  EXPECT_EQ(s.file.untitledFlag, 1);
  EXPECT_EQ(s.edit.editMode, EDIT_MODIFY);
  EXPECT_EQ(s.edit.dialogGuard, 0);
  EXPECT_TRUE(s.edit.searchText.isBlank());
  EXPECT_EQ(s.edit.controlDialogKind, 0);
  EXPECT_EQ(s.view.scrollX, 0);
  EXPECT_EQ(s.view.scrollY, 0);
  EXPECT_EQ(s.doc.threePhaseFlag, 1);
  EXPECT_EQ(s.doc.autoNodeCounter, 0);
  EXPECT_EQ(s.options.showNames, 1);
}

// isCurrent compares the date first and then the time, so a table stamped at or after the stamp is
// current and the next day at 0 is current too. The changed stamp is not current even for a much
// later table.
TEST(ResultStamp, TableIsCurrentWhenNotOlderThanTheStamp) {
  ResultStamp stamp{20261214, 120000};
  EXPECT_TRUE(stamp.isCurrent(20261214, 120001));
  EXPECT_TRUE(stamp.isCurrent(20261214, 120000));
  EXPECT_FALSE(stamp.isCurrent(20261214, 115959));
  EXPECT_TRUE(stamp.isCurrent(20261215, 0));
  const ResultStamp changed{ResultStamp::kChangedDate, ResultStamp::kChangedTime};
  EXPECT_FALSE(changed.isCurrent(20991231, 235959));
}

TEST(MainCaption, ModifiedMarkStandsBeforeTheName) {
  // Three blanks, a dash and three blanks come before the name; when the drawing is modified, the
  // asterisk takes the place of the last of those blanks, so the caption keeps its length.
  EXPECT_EQ(mainCaption("NEW.KVR", false), "KALVIRO V7.09   -   NEW.KVR");
  EXPECT_EQ(mainCaption("PLAN.KVR", true), "KALVIRO V7.09   -  *PLAN.KVR");
}

}  // namespace
}  // namespace kalviro
