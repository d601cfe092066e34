// Drawing files of older versions: one fixture per version band (see
// tests/data/drawings/README), each read with the conversions of its
// version and saved as the current version.

#include <gtest/gtest.h>

#include "core/files/drawing_file.h"
#include "text/fortran_number.h"
#include "platform/scripted_interaction.h"
#include "support/drawing_files.h"
#include "support/temp_dir.h"

namespace kalviro {
namespace {

namespace fs = std::filesystem;
using namespace testing_support;
using namespace drawing_upgrade;
using Strings = std::vector<std::string>;

// Reads a version string as a Fortran real through fortran::readReal, so thresholds such as "5.19"
// and "5.2" compare as floats. The result is dereferenced with no check, so every string passed
// here must be one that readReal reads.
float version(std::string_view text) { return *fortran::readReal(text); }


// Trims each parameter of a control record, so a whole record compares against a plain list of
// strings in one assertion.
Strings controlParams(const ControlRecord& rec) {
  Strings out;
  for (const auto& p : rec.param) out.emplace_back(p.trimmed());
  return out;
}

TEST(DrawingUpgrade, WhichRecordsAVersionHolds) {
  // Each row gives a version and the FileLayout that layoutOf should return for it. Neighbouring
  // rows such as "1.24" and "1.25", or "3.31" and "3.32", sit on the two sides of one threshold,
  // so each boundary is checked from below and at its value.
  const struct {
    std::string version;
    CurveLayout curves;
    LocusLayout locus;
    bool extras, sheetFlags, replaceFlags;
    int resultKinds;
    bool record13, sheetFormat, showNames;
  } cases[] = {
      {"0.", CurveLayout::QuantityCode1, LocusLayout::Absent, false, false, false, 0, false, false, false},
      {"1.24", CurveLayout::QuantityCode1, LocusLayout::Absent, false, false, false, 0, false, false, false},
      {"1.25", CurveLayout::NoOptions, LocusLayout::Absent, false, false, false, 0, false, false, false},
      {"3.31", CurveLayout::NoOptions, LocusLayout::Absent, false, false, false, 0, false, false, false},
      {"3.32", CurveLayout::NoOptions, LocusLayout::OneName, false, false, false, 0, false, false, false},
      {"3.68", CurveLayout::NoOptions, LocusLayout::TwoNames, false, false, false, 0, false, false, false},
      {"3.77", CurveLayout::TwoOptions, LocusLayout::TwoNames, false, false, false, 0, false, false, false},
      {"3.83", CurveLayout::ThreeOptions, LocusLayout::TwoNames, false, false, false, 0, false, false, false},
      {"4.11", CurveLayout::Current, LocusLayout::TwoNames, false, false, false, 0, false, false, false},
      {"4.22", CurveLayout::Current, LocusLayout::TwoNames, false, false, true, 0, false, false, false},
      {"4.44", CurveLayout::Current, LocusLayout::TwoNames, false, false, true, 2, false, false, false},
      {"4.58", CurveLayout::Current, LocusLayout::WithKind, false, false, true, 2, false, false, false},
      {"4.61", CurveLayout::Current, LocusLayout::WithKind, false, false, true, 2, false, false, false},
      {"4.62", CurveLayout::Current, LocusLayout::Current, true, false, true, 2, false, false, false},
      {"4.67", CurveLayout::Current, LocusLayout::Current, true, true, true, 2, false, false, false},
      {"5.03", CurveLayout::Current, LocusLayout::Current, true, true, true, 2, true, false, false},
      {"6.32", CurveLayout::Current, LocusLayout::Current, true, true, true, 3, true, false, false},
      {"6.37", CurveLayout::Current, LocusLayout::Current, true, true, true, 3, true, true, false},
      {"6.38", CurveLayout::Current, LocusLayout::Current, true, true, true, 3, true, true, false},
      {"6.39", CurveLayout::Current, LocusLayout::Current, true, true, true, 3, true, true, true},
      {"7.09", CurveLayout::Current, LocusLayout::Current, true, true, true, 3, true, true, true},
  };
  for (const auto& c : cases) {
    // SCOPED_TRACE comes after layoutOf but before the assertions, so any failing field is
    // reported together with the version string of its row.
    const FileLayout l = layoutOf(version(c.version));
    SCOPED_TRACE(c.version);
    EXPECT_EQ(l.curves, c.curves);
    EXPECT_EQ(l.locus, c.locus);
    EXPECT_EQ(l.locusExtras, c.extras);
    EXPECT_EQ(l.sheetFlags, c.sheetFlags);
    EXPECT_EQ(l.replaceFlags, c.replaceFlags);
    EXPECT_EQ(l.resultKinds, c.resultKinds);
    EXPECT_EQ(l.record13, c.record13);
    EXPECT_EQ(l.sheetFormat, c.sheetFormat);
    EXPECT_EQ(l.showNames, c.showNames);
  }
}

// The rules that only append empty rows, just below their version and at it.
TEST(DrawingUpgrade, RowsAppendedBelowTheirVersion) {
  using Rule = void (*)(RowCursor&, float);
  // Each rule is given a version just below its threshold and one at it. Below, it must append
  // `rows` empty rows after the cursor; at the threshold it must append none.
  const struct {
    const char* name;
    Rule rule;
    std::string below, at;
    int rows;
  } cases[] = {
      {"load head", loadHead, "5.19", "5.2", 2},
      {"serial impedance head", serialImpedanceHead, "5.19", "5.2", 2},
      {"macro head", macroHead, "4.07", "4.08", 1},
      {"macro row 2", macroRow2, "4.35", "4.36", 3},
      {"line row 3", lineRow3, "3.79", "3.8", 1},
      {"line row 4", lineRow4, "4.53", "4.54", 1},
      {"transformer row 3", transformerRow3, "4.5", "4.51", 2},
      {"transformer row 5", transformerRow5, "4.53", "4.54", 1},
      {"generator row 5", generatorRow5, "4.07", "4.08", 2},
      {"generator row 7", generatorRow7, "4.53", "4.54", 1},
      {"motor row 3", motorRow3, "5.03", "5.04", 1},
      {"three-winding row 6", transformer3Row6, "4.53", "4.54", 1},
      {"three-winding row 7", transformer3Row7, "6.52", "6.53", 1},
  };
  for (const auto& c : cases) {
    // Runs each rule twice. For example, loadHead at "5.19" moves the cursor from row 5 to row 7
    // and counts 2 added rows, while at "5.2" it leaves both at 5 and 0.
    for (const auto& [v, expected] : {std::pair{c.below, c.rows}, std::pair{c.at, 0}}) {
      ElementTable t;
      // A marker in the cursor's own row shows that a rule appends after that row and does not
      // clear or overwrite it.
      t.param(5, 1) = Param6::truncated("keep");
      // The cursor starts on row 5 with no rows added yet. The rules advance `r` and `rowsAdded`
      // together, which is what the two checks below compare.
      RowCursor cursor{t, 5, 0};
      c.rule(cursor, version(v));
      EXPECT_EQ(cursor.r, 5 + expected) << c.name << " at " << v;
      EXPECT_EQ(cursor.rowsAdded, expected) << c.name << " at " << v;
      // Checks only the appended rows 6 to cursor.r. At the threshold cursor.r stays at 5, so this
      // loop does not run.
      for (std::int32_t r = 6; r <= cursor.r; ++r) EXPECT_TRUE(isEmptyRow(t, r)) << c.name;
      EXPECT_EQ(t.param(5, 1).trimmed(), "keep");
    }
  }
}

TEST(DrawingUpgrade, AppendingAtTheEndOfTheTableGrowsIt) {
  ElementTable t;
  // The cursor starts on the table's last row. The expected 252 after two appended rows means the
  // starting capacity was 250, and appending past it must grow the table to 500 instead of
  // failing.
  RowCursor cursor{t, t.capacity(), 0};
  loadHead(cursor, 1.0f);
  EXPECT_EQ(t.capacity(), 500);
  EXPECT_EQ(cursor.r, 252);
}

// Every fixture goes through File > Save's writer.  The six-character
// values that old layouts move into parameters 7 to 9 are saved with their
// first five characters, and one notice names each of them.
TEST(DrawingUpgrade, EveryFixtureIsSavedAsTheCurrentVersion) {
  // `notice` holds the lines the save notice should list, one per value shortened to five
  // characters. It is empty for fixtures whose values already fit.
  const struct {
    const char* name;
    Strings notice;  // the lines of the notice after its first
  } cases[] = {
      {"v1_00.kvr", {}},
      {"v2_00.kvr", {"Element 1 (NET F1), page 2, parameter 7: \"1.1000\" -> \"1.100\""}},
      {"v3_20.kvr", {}},
      {"v3_50.kvr", {}},
      {"v4_10.kvr", {}},
      {"v4_50.kvr",
       {"Element 1 (TRF T1), page 1, parameter 8: \"1.1000\" -> \"1.100\"",
        "Element 1 (TRF T1), page 1, parameter 9: \"16.001\" -> \"16.00\""}},
      {"v5_00.kvr",
       {"Element 2 (TRF T1), page 1, parameter 8: \"10.125\" -> \"10.12\"",
        "Element 2 (TRF T1), page 1, parameter 9: \"0.9875\" -> \"0.987\"",
        "Element 2 (TRF T1), page 4, parameter 7: \"1.6667\" -> \"1.666\""}},
      {"v6_52.kvr", {}},
      {"current.kvr", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const LoadResult first = parseFixture(c.name);
    ASSERT_TRUE(first.loaded());
    AppState s = stateOf(first);
    // Clearing the flag first means the check after SAVEDATA shows that the save itself set it to
    // 1.
    s.file.savedFlag = 0;
    testing_support::TempDir tmp;
    const std::string path = (tmp.path() / "SAVED.KVR").string();
    ScriptedInteraction ui;
    // Only a fixture with shortened values should raise the information box, so an answer is
    // queued only then. For the other fixtures the records must stay empty.
    if (!c.notice.empty()) ui.queueAnswer(MessageAnswer::Ok);

    const SaveResult r = SAVEDATA(s, path, ui);
    ASSERT_TRUE(r.saved()) << r.message;
    EXPECT_EQ(s.file.savedFlag, 1);
    EXPECT_EQ(r.shortened.size(), c.notice.size());
    if (c.notice.empty()) {
      EXPECT_TRUE(ui.records().empty());
    } else {
      // Every shortened field of one save is reported in a single box, not one box per field.
      ASSERT_EQ(ui.records().size(), 1u) << "one notice for all fields";
      const auto& box = ui.records()[0];
      EXPECT_EQ(box.title, "Save data");
      EXPECT_EQ(box.icon, MessageIcon::Information);
      EXPECT_EQ(box.buttons, MessageButtons::Ok);
      std::string lines;
      for (const auto& l : c.notice) lines += "\r" + l;
      // The box text from its first '\r' on must equal each expected line preceded by '\r'. This
      // skips the notice's opening line and checks the listed fields in order.
      EXPECT_EQ(box.text.substr(box.text.find('\r')), lines);
    }

    const std::string saved = readBytes(path);
    // The first 29 bytes are the header line with its CRLF: 27 characters for "KALVIRO V7.09 -
    // OBJEKTLISTE" plus 2. So every fixture, whatever its version, is written as version 7.09.
    EXPECT_EQ(saved.substr(0, 29), "KALVIRO V7.09 - OBJEKTLISTE\r\n");
    // The converted drawing has the current rows and five-character
    // fields: read again, nothing changes any more.
    const LoadResult second = loadDrawing(path, {});
    // The saved file is read again with default options. Rewriting it must give the same bytes and
    // keep the first read's row count, which shows that no conversion applies to the current
    // version.
    ASSERT_TRUE(second.loaded());
    EXPECT_EQ(rewrite(second), saved);
    EXPECT_EQ(second.doc.table.rowsInUse, first.doc.table.rowsInUse);
    // Each shortened value keeps its first five characters, for example "1.1000" becomes "1.100"
    // and "0.9875" becomes "0.987".
    for (const ShortenedField& f : r.shortened) EXPECT_EQ(f.after, f.before.substr(0, 5));
  }
}

// An element line: ATTR 1 and 2, a position, and the names.
std::string elementLine(std::int32_t serial, std::int32_t kind, std::string_view names) {
  // Eight fields of eight columns each, plus the terminator that snprintf writes.
  char attrs[8 * 8 + 1];
  // Serial and kind are right-justified in the first two fields, followed by six fixed numbers.
  // The names are then appended after column 64.
  std::snprintf(attrs, sizeof attrs, "%8d%8d%8d%8d%8d%8d%8d%8d", static_cast<int>(serial), static_cast<int>(kind),
                0, 30, 30, 60, 30, 0);
  return attrs + std::string(names);
}

// A drawing file of version v with the records that version holds (no
// control data, no curves, blank locus axes) and the element lines given.
std::string drawingOfVersion(const std::string& v, const Strings& elementLines) {
  // The layout of the requested version decides which optional records are written below, so every
  // generated file holds exactly the records that version reads.
  const FileLayout l = layoutOf(version(v));
  std::string out;
  auto add = [&](const std::string& line) { out += line + "\r\n"; };
  // Pads the version to four characters, so "2.1" gives "V2.1" followed by one extra space.
  // Versions already four characters long, such as "1.00", get no padding.
  add("KALVIRO V" + v + std::string(4 - v.size(), ' ') + " - OBJEKTLISTE");
  // Counts are right-justified in eight columns. A zero count here means no control records, no
  // record 4 and no curves follow.
  add("       0");  // control records
  add("       0");  // record 4
  add("       0");  // curves
  for (int i = 0; i < 3; ++i) add("");
  // Writes one line per locus axis. Absent layouts write nothing; OneName and TwoNames write an
  // empty line; WithKind writes kind 0; Current writes kind 0, 40 blanks, then two more fields.
  for (int axis = 0; axis < 2; ++axis) {
    if (l.locus == LocusLayout::Absent) continue;
    std::string line;
    if (l.locus == LocusLayout::WithKind || l.locus == LocusLayout::Current) line = "       0";
    if (l.locus == LocusLayout::Current) line += std::string(40, ' ') + "       1       0";
    add(line);
  }
  // Each of these records is written only when layoutOf says the version holds it. resultKinds
  // picks a line of two fields (for 2) or three fields (for 3), and none for 0.
  if (l.locusExtras) add("       1       0");
  if (l.replaceFlags) add("       1       1");
  if (l.resultKinds == 2) add("       1       0");
  if (l.resultKinds == 3) add("       1       0       0");
  if (l.record13) add("       1");
  if (l.sheetFormat) add("       3");
  if (l.showNames) add("       1");
  // The element count, right-justified in eight columns. For three element lines this gives seven
  // spaces and "3".
  add(std::string(8 - std::to_string(elementLines.size()).size(), ' ') + std::to_string(elementLines.size()));
  for (const std::string& line : elementLines) add(line);
  return out;
}

// The rows that a save keeps: those of the live elements.
std::int32_t liveRows(const ElementTable& t) {
  std::int32_t n = 0;
  bool live = false;
  // A row with a nonzero attr[1] starts an element, and that element is live when the value is
  // positive. Rows with attr[1] of 0 continue the element above and share its state. Rows before
  // the first nonzero value are not counted, because `live` starts false.
  for (std::int32_t r = 1; r <= t.rowsInUse; ++r) {
    if (t.row(r).attr[1] != 0) live = t.row(r).attr[1] > 0;
    if (live) ++n;
  }
  return n;
}

// Whatever rows a transformer gets at the first read, by the conversions
// of its version or by the repair of a transformer that ends after two
// rows, the drawing saved then reads back with no row added and saves as
// the same file.
TEST(DrawingUpgrade, ATransformerCompletedOnceIsNotCompletedAgain) {
  // `second` has serial and kind 0, so it reads as a continuation row of the element above it.
  // `deleted` has serial -1, which liveRows does not count.
  const std::string t1 = elementLine(1, TRF, "K1      K2      T1");
  const std::string t2 = elementLine(2, TRF, "K2      K3      T2");
  const std::string second = elementLine(0, 0, "K2");
  const std::string deleted = elementLine(-1, BRK, "K2      K3      S1");
  const std::string breaker = elementLine(3, BRK, "K3      K4      S2");
  const struct {
    const char* what;
    Strings lines;
  } drawings[] = {
      {"two transformers of one row", {t1, t2, breaker}},
      {"a transformer of two rows", {t1, second, breaker}},
      {"a transformer of two rows before a deleted element", {t1, second, deleted, breaker}},
      {"two transformers of two rows", {t1, second, t2, second, breaker}},
      {"a transformer of two rows at the end", {breaker, t1, second}},
  };
  // The oldest version, every threshold of a layout or conversion, and the
  // current version.
  const Strings versions = {"1.00", "1.25", "2.1",  "3.28", "3.32", "3.68", "3.76", "3.77", "3.8",
                            "3.83", "4.08", "4.11", "4.22", "4.36", "4.44", "4.51", "4.54", "4.55",
                            "4.58", "4.62", "4.63", "4.67", "5.03", "5.04", "5.06", "5.2",  "6.01",
                            "6.32", "6.37", "6.39", "6.4",  "6.52", "6.53", "7.09"};
  for (const std::string& v : versions) {
    for (const auto& d : drawings) {
      SCOPED_TRACE(v + ", " + d.what);
      // Each drawing is built in memory by drawingOfVersion with the records its version holds, so
      // no fixture file is needed.
      const LoadResult first = parseDrawing(drawingOfVersion(v, d.lines), "x", {});
      ASSERT_TRUE(first.loaded());
      const std::string saved = renderDrawingFile(stateOf(first));
      const LoadResult again = parseDrawing(saved, "x", {});
      ASSERT_TRUE(again.loaded());
      // The second read must hold exactly the live rows of the first. Rows of the deleted element
      // are dropped by the save, and no transformer row is appended a second time.
      EXPECT_EQ(again.doc.table.rowsInUse, liveRows(first.doc.table));
      // Saving the re-read drawing must give the same bytes, so the first conversion settled every
      // transformer for good.
      EXPECT_EQ(renderDrawingFile(stateOf(again)), saved);
    }
  }
}

TEST(DrawingUpgrade, Version1_00) {
  const LoadResult r = parseFixture("v1_00.kvr");
  ASSERT_TRUE(r.loaded());
  const ControlData& cd = r.doc.control;
  // Three records: the simulation record takes its values from records 2
  // and 3; records 4 and 5 get the defaults with the file's frequency.
  EXPECT_EQ(cd.record(1).code.str(), "4 ");
  // Values the file does not have come back as empty strings, because controlParams trims blank
  // parameters to "".
  EXPECT_EQ(controlParams(cd.record(1)), (Strings{"50.", "0.5", "2.", "1.5", "0.1", "", "1", "", ""}));
  EXPECT_EQ(controlParams(cd.record(2)), (Strings{"", "", "", "0.5", "2.", "", "", "50.", ""}));
  EXPECT_EQ(cd.record(3).name[2].trimmed(), "1.5");
  EXPECT_EQ(cd.record(4).name[0].trimmed(), "3");
  EXPECT_EQ(cd.record(4).name[1].trimmed(), "1");
  EXPECT_EQ(controlParams(cd.record(4)), (Strings{"50.", "", "", "1.05", "0.95", "", "1.1", "1.0", ""}));
  EXPECT_EQ(controlParams(cd.record(5)), (Strings{"50.", "", "1.", "", "", "", "", "", ""}));

  const PlotDefinition& plot = r.doc.plot;
  EXPECT_EQ(plot.caption[0].trimmed(), "Network 1");
  EXPECT_TRUE(plot.caption[1].isBlank()) << "a caption line led by a control character";
  const PlotCurve& c1 = plot.curve(1);
  EXPECT_EQ(c1.quantityCode.str(), "R ");
  EXPECT_EQ(c1.label.trimmed(), "U K1");
  EXPECT_EQ(c1.kind, 0);
  EXPECT_EQ((std::array{c1.perUnit, c1.colour, c1.grid, c1.range}), (std::array{0, 1, 0, 1}));
  EXPECT_EQ(plot.curve(6).kind, 1) << "a curve read without names draws nothing";
  EXPECT_EQ(plot.curve(7).kind, 0) << "curves the file does not have are not renumbered";
  // Version 1.00 lies below the 3.32 threshold where locus records start, so both axes carry the
  // same defaults: kind 1, blank names, range 1.
  for (const LocusAxis* a : {&plot.locusX, &plot.locusY}) {
    EXPECT_EQ(a->kind, 1);
    EXPECT_TRUE(a->firstName.isBlank() && a->label.isBlank());
    EXPECT_EQ(a->range, 1);
    EXPECT_EQ(a->perUnit, 0);
  }
  EXPECT_EQ(plot.locusColour, 1);
  EXPECT_EQ(plot.locusGrid, 0);
  // layoutOf gives every optional record as absent below 4.22, so these values are all defaults
  // and not read from the file.
  EXPECT_EQ(plot.comtradeSheet, (std::array<std::int32_t, 6>{1, 1, 1, 1, 1, 1}));
  EXPECT_EQ(plot.replacePlotFiles, 1);
  EXPECT_EQ(cd.replaceDisturbanceFiles, 1);
  EXPECT_EQ(r.resultKindMarks, (std::array<std::int32_t, 3>{1, 0, 0}));
  EXPECT_EQ(r.doc.record13, 0);
  EXPECT_EQ(r.sheetFormat, 3);
  EXPECT_EQ(r.showNames, 1);
  EXPECT_EQ(r.doc.table.rowsInUse, 3) << "a load of one row gets two";
}

TEST(DrawingUpgrade, Version2_00) {
  const LoadResult r = parseFixture("v2_00.kvr");
  ASSERT_TRUE(r.loaded());
  const ElementTable& t = r.doc.table;
  // Each pair is a head row and the element kind on it. The feeder's head at row 1 and the load at
  // row 4 mean the feeder takes rows 1 to 3.
  EXPECT_EQ(heads(t), (std::vector<std::pair<std::int32_t, std::int32_t>>{
                          {1, NET}, {4, LOD}, {7, BUS}, {9, BRK}, {10, BUS}}));
  EXPECT_EQ(t.rowsInUse, 11);
  // The one-row feeder: the head keeps the old parameters 7 and 8, row 2
  // the old 1 to 4, 6 and (in 7) 5; the old 9 is gone.
  EXPECT_EQ(params(t, 1), (Strings{"7.7", "8.8", "", "", "", "", "", "", ""}));
  // Parameter 7 holds "1.1000", six characters. This is the value that the save test lists as
  // "Element 1 (NET F1), page 2, parameter 7" and shortens to "1.100".
  EXPECT_EQ(params(t, 2), (Strings{"1.1", "20.", "3.3", "4.4", "", "6.6", "1.1000", "", ""}));
  EXPECT_TRUE(isEmptyRow(t, 3));
  // Registered as read: 20 kV from the head row before it moved; no level
  // came from the converted head row.
  const VoltageLevelList defaults;
  // Every slot keeps its default voltage, and only slot 6 is marked in use, by the 20 kV read from
  // the head row.
  for (int i = 1; i <= 10; ++i) {
    EXPECT_EQ(r.doc.levels.slot(i).kv, defaults.slot(i).kv) << i;
    EXPECT_EQ(r.doc.levels.slot(i).inUse, i == 6 ? 1 : 0) << i;
  }
  EXPECT_EQ(entries(r.doc.branchNames), (Strings{"F1", "L1", "S1"}));
  // The end time came from name 3 of the old record 3.
  EXPECT_EQ(r.doc.control.record(1).param[3].trimmed(), "1.5");
  // The breaker at head row 9 is the single switched breaker, stored by its row number.
  EXPECT_EQ(r.doc.faults.switchedBreakerCount, 1);
  EXPECT_EQ(r.doc.faults.switchedBreaker[0], 9);
  EXPECT_EQ(t.curRow, 10);
}

TEST(DrawingUpgrade, Version3_20) {
  const LoadResult r = parseFixture("v3_20.kvr");
  ASSERT_TRUE(r.loaded());
  const ControlData& cd = r.doc.control;
  // Five records: the old records 4 and 5 became records 2 and 3, and keep
  // their contents under the defaults set in them.
  EXPECT_EQ(cd.record(1).code.str(), "0 ");
  EXPECT_EQ(controlParams(cd.record(1)), (Strings{"60.", "0.5", "2.", "2.5", "0.2", "", "1", "", ""}));
  EXPECT_EQ(cd.record(2).name[0].trimmed(), "LF");
  EXPECT_EQ(controlParams(cd.record(2)), (Strings{"60.", "1.E-4", "", "", "", "", "", "", ""}));
  EXPECT_EQ(cd.record(3).name[0].trimmed(), "SC");
  EXPECT_EQ(cd.record(4).name[0].trimmed(), "3");
  EXPECT_EQ(controlParams(cd.record(4)), (Strings{"60.", "1.E-4", "", "1.05", "0.95", "", "1.1", "1.0", ""}));
  EXPECT_EQ(cd.record(5).name[0].trimmed(), "3");
  EXPECT_EQ(controlParams(cd.record(5)), (Strings{"60.", "", "1.", "", "", "", "", "", ""}));

  // A generator of five rows gets rows 6 to 8.
  const ElementTable& t = r.doc.table;
  // The generator's five rows gain two by generatorRow5 (below 4.08) and one by generatorRow7
  // (below 4.54), which gives 8 rows.
  EXPECT_EQ(t.rowsInUse, 8);
  // The original fifth row stays at row 5; the three appended rows follow it.
  EXPECT_EQ(t.param(5, 1).trimmed(), "R5");
  for (std::int32_t row : {6, 7, 8}) EXPECT_TRUE(isEmptyRow(t, row)) << row;
  EXPECT_EQ(r.doc.levels.slot(7).inUse, 1) << "10 kV of row 2";
}

TEST(DrawingUpgrade, Version3_50) {
  const LoadResult r = parseFixture("v3_50.kvr");
  ASSERT_TRUE(r.loaded());
  // A locus name that is a registered node stays the first name; any other
  // becomes the second.
  const PlotDefinition& plot = r.doc.plot;
  EXPECT_EQ(plot.locusX.firstName.trimmed(), "K1");
  EXPECT_TRUE(plot.locusX.secondName.isBlank());
  EXPECT_EQ(plot.locusX.label.trimmed(), "X axis");
  EXPECT_TRUE(plot.locusY.firstName.isBlank());
  EXPECT_EQ(plot.locusY.secondName.trimmed(), "ZW1");
  EXPECT_EQ(plot.locusX.kind, 0);

  const ElementTable& t = r.doc.table;
  // The busbar takes rows 1 and 2, and the line runs from row 3 to the table's last row, 9.
  EXPECT_EQ(heads(t), (std::vector<std::pair<std::int32_t, std::int32_t>>{{1, BUS}, {3, LIN}}));
  EXPECT_EQ(t.rowsInUse, 9);
  EXPECT_EQ(params(t, 4), (Strings{"", "0.3", "", "", "", "", "", "", ""}));
  EXPECT_TRUE(isEmptyRow(t, 5));
  EXPECT_EQ(params(t, 6), (Strings{"0.3", "0.7", "", "", "", "", "", "", ""}));
  EXPECT_EQ(names(t, 7), (Strings{"A", "B", ""}));
  EXPECT_EQ(params(t, 7), (Strings{"1", "2", "3", "4", "", "", "", "", ""}));
  EXPECT_EQ(names(t, 8), (Strings{"", "", ""}));
  EXPECT_EQ(params(t, 8), (Strings{"", "", "", "", "5", "", "", "", ""}));
  EXPECT_EQ(params(t, 9)[0], "R4");

  // Only one fault location is kept, and it is the busbar's at row 1, because its fault appears
  // first in the file.
  EXPECT_EQ(r.doc.faults.faultLocationCount, 1) << "the busbar's fault came first";
  EXPECT_EQ(r.doc.faults.faultedElement, (std::array<std::int32_t, 2>{1, 0}));
  EXPECT_EQ(entries(r.doc.nodeNames), (Strings{"K1", "K2", "F1"}));
  EXPECT_EQ(entries(r.doc.branchNames), (Strings{"FLT", "L1F", "LINE.1-1", "LINE.1-2", "LINE.2-1", "LINE.2-2"}));
}

TEST(DrawingUpgrade, Version4_10) {
  const LoadResult r = parseFixture("v4_10.kvr");
  ASSERT_TRUE(r.loaded());
  const PlotDefinition& plot = r.doc.plot;
  const PlotCurve& c1 = plot.curve(1);
  EXPECT_EQ(c1.kind, 0) << "no kind in the file";
  EXPECT_EQ((std::array{c1.perUnit, c1.colour, c1.grid, c1.range}), (std::array{1, 3, 1, 1}));
  EXPECT_EQ(c1.referenceValue1.trimmed(), "1.");
  EXPECT_EQ(c1.referenceText1.trimmed(), "Ref");
  const PlotCurve& c2 = plot.curve(2);
  EXPECT_EQ(c2.kind, 1);
  EXPECT_EQ((std::array{c2.perUnit, c2.colour, c2.grid, c2.range}), (std::array{0, 1, 0, 1}));
  EXPECT_EQ(plot.locusX.secondName.trimmed(), "K2");
  EXPECT_EQ(plot.locusX.kind, 0);
  EXPECT_EQ(plot.locusY.kind, 1);
  EXPECT_EQ(plot.replacePlotFiles, 1);
  EXPECT_EQ(r.resultKindMarks, (std::array<std::int32_t, 3>{1, 0, 0}));

  const ElementTable& t = r.doc.table;
  // The macro takes rows 1 to 5. At 4.10 the macroHead rule (below 4.08) appends nothing, while
  // macroRow2 (below 4.36) appends three rows after row 2, which are rows 3 to 5.
  EXPECT_EQ(heads(t), (std::vector<std::pair<std::int32_t, std::int32_t>>{{1, MAC}, {6, WDL}}));
  for (std::int32_t row : {3, 4, 5}) EXPECT_TRUE(isEmptyRow(t, row)) << row;
  // The instrument transformer's default characteristic.
  EXPECT_EQ(params(t, 8), (Strings{"0.", "0.467", "0.72", "1.19", "3.6", "60.", "1700.", "", ""}));
  EXPECT_EQ(params(t, 9), (Strings{"0.", "0.467", "0.682", "0.864", "1.005", "1.112", "1.294", "", ""}));
  // The instrument transformer's default characteristic fills rows 8 and 9, which ends the table
  // at row 9.
  EXPECT_EQ(t.rowsInUse, 9);
  // Without a description file the macro connects by its head row's names.
  EXPECT_EQ(entries(r.doc.nodeNames), (Strings{"M1", "M2", "K1", "K2", "K3"}));
  EXPECT_EQ(entries(r.doc.branchNames), (Strings{"MB", "W1", "WB", "W2"}));
}

TEST(DrawingUpgrade, Version4_10WithTheMacrosDescription) {
  testing_support::TempDir tmp;
  // Copies the fixture next to a "macro" directory, because the description file is looked up
  // relative to the drawing's location.
  writeBytes(tmp.path() / "plan.kvr", readBytes(drawingFixture("v4_10.kvr")));
  fs::create_directories(tmp.path() / "macro");
  // The macro's name is "mymac"; the file is found by its upper-case name.
  writeBytes(tmp.path() / "macro" / "MYMAC.txt", "[NODES]\nNAME4=\nSTRING9=\n");
  const LoadResult r = loadDrawing((tmp.path() / "plan.kvr").string(), {});
  ASSERT_TRUE(r.loaded());
  // With the description present the macro's node names change from M1 and M2 to M3 and MX, while
  // the other nodes stay as they were.
  EXPECT_EQ(entries(r.doc.nodeNames), (Strings{"M3", "MX", "K1", "K2", "K3"}));
}

TEST(DrawingUpgrade, Version4_50) {
  // Both languages must give the same table. Only the tap changer's side code differs between
  // them.
  for (Language language : {Language::English, Language::German}) {
    LoadOptions o;
    o.language = language;
    const LoadResult r = parseFixture("v4_50.kvr", o);
    ASSERT_TRUE(r.loaded());
    const ElementTable& t = r.doc.table;
    EXPECT_EQ(heads(t), (std::vector<std::pair<std::int32_t, std::int32_t>>{{1, TRF}, {8, TR3}, {16, LIN}}));
    EXPECT_EQ(t.rowsInUse, 22);
    // The transformer of three rows: its tap changer on the head row, the
    // high-voltage side; then the rows of 4.51 and 4.54.
    EXPECT_EQ(params(t, 1), (Strings{"", "110.", "", "", "", "", "", "1.1000", "16.001"}));
    EXPECT_EQ(params(t, 2), (Strings{"", "20.", "", "", "", "", "", "", ""}));
    EXPECT_EQ(t.midcode(3).str(), language == Language::German ? "OS" : "HV");
    EXPECT_EQ(params(t, 3), (Strings{"5", "-5", "", "", "", "", "", "", ""}));
    EXPECT_EQ(names(t, 3), (Strings{"", "", "T1W"}));
    for (std::int32_t row : {4, 5, 6}) EXPECT_TRUE(isEmptyRow(t, row)) << row;
    EXPECT_EQ(params(t, 7)[0], "R3");
    // The three-winding transformer of six rows gets two.
    EXPECT_EQ(params(t, 13)[0], "R6");
    EXPECT_TRUE(isEmptyRow(t, 14));
    EXPECT_TRUE(isEmptyRow(t, 15));
    // The line of four rows.
    EXPECT_EQ(params(t, 17), (Strings{"", "", "", "", "", "", "", "", ""}));
    EXPECT_TRUE(isEmptyRow(t, 18));
    EXPECT_EQ(params(t, 19), (Strings{"0.1", "0.2", "", "", "", "", "", "", ""}));
    EXPECT_EQ(names(t, 20), (Strings{"C", "D", ""}));
    EXPECT_EQ(params(t, 20), (Strings{"1", "2", "3", "4", "", "", "", "", ""}));
    EXPECT_TRUE(isEmptyRow(t, 21));
    EXPECT_EQ(params(t, 22)[0], "R4");

    EXPECT_EQ(entries(r.doc.nodeNames), (Strings{"K1", "K2", "K3", "K4"}));
    EXPECT_EQ(entries(r.doc.branchNames), (Strings{"T1", "T1W", "T3", "LINE2"}));
    EXPECT_EQ(r.doc.control.replaceDisturbanceFiles, 0);
    EXPECT_EQ(r.doc.plot.replacePlotFiles, 1);
    // Unlike the defaults {1, 0, 0} seen for 1.00 and 4.10, this file's own marks are read.
    EXPECT_EQ(r.resultKindMarks, (std::array<std::int32_t, 3>{0, 1, 0}));
    EXPECT_EQ(r.doc.plot.curve(1).kind, 1);
  }
}

TEST(DrawingUpgrade, Version5_00) {
  for (Language language : {Language::English, Language::German}) {
    LoadOptions o;
    o.language = language;
    const LoadResult r = parseFixture("v5_00.kvr", o);
    ASSERT_TRUE(r.loaded());
    const ElementTable& t = r.doc.table;
    EXPECT_EQ(heads(t), (std::vector<std::pair<std::int32_t, std::int32_t>>{
                            {1, LOD}, {4, TRF}, {11, TRF}, {18, NET}, {21, MOT}, {27, SER}}));
    EXPECT_EQ(t.rowsInUse, 30);
    // Tap changer on the second winding's row, the low-voltage side.
    EXPECT_EQ(t.midcode(6).str(), language == Language::German ? "US" : "LV");
    EXPECT_EQ(params(t, 6), (Strings{"3", "-3", "", "", "", "", "", "", ""}));
    EXPECT_EQ(params(t, 5), (Strings{"", "20.", "", "", "", "", "", "", ""}));
    // The head row holds "10.125" and "0.9875", which the save shortens for "Element 2 (TRF T1),
    // page 1". The element is number 2 because the load comes first.
    EXPECT_EQ(params(t, 4), (Strings{"", "110.", "", "", "", "", "", "10.125", "0.9875"}));
    // Row 7 is page 4 of the transformer headed at row 4. Its "1.6667" is the third shortened
    // value in the save notice.
    EXPECT_EQ(params(t, 7), (Strings{"100.", "R3", "", "", "", "", "1.6667", "", ""}));
    // Without nominal voltages the side stays open.
    EXPECT_EQ(t.midcode(13).str(), "  ");
    EXPECT_EQ(params(t, 13), (Strings{"4", "-4", "", "", "", "", "", "", ""}));
    // The two-row feeder: a new row 2 takes the head's data page.
    EXPECT_EQ(params(t, 18), (Strings{"8.8", "9.9", "", "", "", "", "", "", ""}));
    EXPECT_EQ(params(t, 19), (Strings{"1.1", "110.", "3.3", "4.4", "5.5", "6.6", "7.7", "P8", "P9"}));
    EXPECT_EQ(names(t, 19), (Strings{"", "", ""}));
    EXPECT_TRUE(t.code(19).isBlank());
    EXPECT_EQ(names(t, 20), (Strings{"X", "", ""}));
    EXPECT_EQ(params(t, 20), (Strings{"A", "", "", "", "", "", "", "P8", "P9"}));
    EXPECT_EQ(t.code(20).str(), "C2");
    // The motor's fourth row is new.
    EXPECT_EQ(params(t, 23)[0], "R3");
    // The motor's five rows gain one from motorRow3 (below 5.04), which is the empty row 24.
    EXPECT_TRUE(isEmptyRow(t, 24));
    EXPECT_EQ(params(t, 26)[0], "R5");
    // The serial impedance of two rows: rows 2 and 3 are new.
    EXPECT_TRUE(isEmptyRow(t, 28));
    EXPECT_EQ(params(t, 30)[0], "R2");
    EXPECT_EQ(r.doc.record13, 0);
  }
}

TEST(DrawingUpgrade, Version6_52) {
  const LoadResult r = parseFixture("v6_52.kvr");
  ASSERT_TRUE(r.loaded());
  const ElementTable& t = r.doc.table;
  EXPECT_EQ(heads(t), (std::vector<std::pair<std::int32_t, std::int32_t>>{{1, TRF}, {8, TR3}, {16, NET}}));
  // The fourth row has its current layout from 6.52 on: not shifted.
  EXPECT_EQ(params(t, 4), (Strings{"1", "2", "3", "4", "5", "6", "7", "8", "9"}));
  EXPECT_EQ(params(t, 14)[0], "R7");
  // 6.52 lies below transformer3Row7's threshold of 6.53, so row 15 is appended. The newer rule
  // transformer3Row6 (4.54) appends nothing here.
  EXPECT_TRUE(isEmptyRow(t, 15));
  EXPECT_EQ(t.rowsInUse, 18);
  EXPECT_EQ(r.resultKindMarks, (std::array<std::int32_t, 3>{0, 1, 0}));
  EXPECT_EQ(r.doc.record13, 1);
  // 4 is read from this file's sheet format record, not the default of 3 that version 1.00
  // receives.
  EXPECT_EQ(r.sheetFormat, 4);
}

TEST(DrawingUpgrade, ANewerVersionIsRefused) {
  // The fixture's version is above 7.09, which is the version every save writes. The load is
  // refused with NewerVersion, and the table stays empty.
  const LoadResult r = parseFixture("v7_10.kvr");
  EXPECT_EQ(r.status, LoadStatus::NewerVersion);
  EXPECT_EQ(r.doc.table.rowsInUse, 0);
}

}  // namespace
}  // namespace kalviro
