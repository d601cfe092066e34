#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <ctime>
#include <fstream>

#include "core/files/drawing_file.h"
#include "platform/sanitizers.h"
#include "platform/scripted_interaction.h"
#include "support/drawing_files.h"
#include "support/fault_injection.h"
#include "support/temp_dir.h"

namespace kalviro {
namespace {

namespace fs = std::filesystem;
using namespace testing_support;
using Strings = std::vector<std::string>;

std::vector<std::string> splitCrlf(const std::string& bytes) {
  std::vector<std::string> out;
  std::size_t start = 0;
  while (start < bytes.size()) {
    const std::size_t end = bytes.find("\r\n", start);
    out.push_back(bytes.substr(start, end - start));
    start = end + 2;
  }
  return out;
}

std::string joinCrlf(const std::vector<std::string>& lines) {
  std::string out;
  for (const auto& l : lines) out += l + "\r\n";
  return out;
}


AppState newDrawing() {
  AppState s;
  CLEAR(s);
  DEFAULTS(s);
  return s;
}

std::int32_t addElement(AppState& s, std::int32_t type, std::int32_t pages,
                        std::initializer_list<std::string_view> headNames = {}) {
  ElementTable& t = s.doc.table;
  const std::int32_t h = t.appendElement(type, pages);
  ++t.typeCounts[static_cast<std::size_t>(type)];
  int c = 1;
  for (auto n : headNames) t.name(h, c++) = Name8::truncated(n);
  return h;
}

LoadResult reread(const AppState& s) { return parseDrawing(renderDrawingFile(s), "memory", {}); }

ResultStamp stampOf(const std::string& path) {
  struct stat st {};
  EXPECT_EQ(::stat(path.c_str(), &st), 0);
  std::tm local{};
  localtime_r(&st.st_mtime, &local);
  return {(local.tm_year + 1900) * 10000 + (local.tm_mon + 1) * 100 + local.tm_mday,
          local.tm_hour * 10000 + local.tm_min * 100 + local.tm_sec};
}

// ---- The current version -----------------------------------------------------

TEST(DrawingReader, TheCurrentFixtureReadsAndWritesBackByteForByte) {
  const std::string bytes = readBytes(drawingFixture("current.kvr"));
  const LoadResult r = parseDrawing(bytes, "x", {});
  ASSERT_TRUE(r.loaded());
  EXPECT_EQ(rewrite(r), bytes);

  // LF line ends read the same.
  std::string lf = bytes;
  for (std::size_t p; (p = lf.find("\r\n")) != std::string::npos;) lf.erase(p, 1);
  const LoadResult fromLf = parseDrawing(lf, "x", {});
  ASSERT_TRUE(fromLf.loaded());
  EXPECT_EQ(rewrite(fromLf), bytes);
}

TEST(DrawingReader, TheCurrentFixtureRebuildsWhatTheFileDoesNotStore) {
  const LoadResult r = parseFixture("current.kvr");
  ASSERT_TRUE(r.loaded());
  const Document& d = r.doc;
  const ElementTable& t = d.table;

  EXPECT_EQ(t.rowsInUse, 75);
  EXPECT_EQ(t.curRow, 73) << "the meter, the last head row";
  EXPECT_EQ(t.highestSerial, 16);
  EXPECT_EQ(t.deletionCounter, 0);
  TypeSlots counts{};
  for (int k : {1, 2, 3, 4, 5, 6, 9, 10, 11, 12, 13, 14, 15, 16}) counts[static_cast<std::size_t>(k)] = 1;
  counts[BRK] = 2;
  EXPECT_EQ(t.typeCounts, counts);

  // Registered row by row in file order; the faulted line's own name gives
  // way to its sections, and two different fault locations add a third.
  EXPECT_EQ(entries(d.nodeNames), (Strings{"K1", "K2", "K3", "F1", "F2", "K4", "K5", "K6", "K7", "K8", "K9"}));
  EXPECT_EQ(entries(d.branchNames),
            (Strings{"G1", "T1", "T1A", "L1F", "LINE.1-1", "LINE.1-2", "LINE.2-1", "LINE.2-2", "L1G", "LINE.3-1",
                     "LINE.3-2", "LD1", "NET1", "S1", "S2", "M1", "MB1", "W1", "WB1", "W1B", "T3", "Z1"}));
  std::vector<int> marked;
  for (int i = 1; i <= 10; ++i)
    if (d.levels.slot(i).inUse) marked.push_back(i);
  EXPECT_EQ(marked, (std::vector<int>{1, 3, 6, 7, 10})) << "380, 110, 20, 10 and 0.4 kV";
  EXPECT_EQ(d.matrixAvailable, 0) << "eleven nodes";
  EXPECT_EQ(d.threePhaseFlag, 1);

  EXPECT_EQ(d.faults.faultLocationCount, 2);
  EXPECT_EQ(d.faults.faultedElement, (std::array<std::int32_t, 2>{18, 18}));
  EXPECT_EQ(d.faults.switchedBreakerCount, 2);
  EXPECT_EQ(d.faults.switchedBreaker, (std::array<std::int32_t, 2>{31, 32}));
  EXPECT_EQ(d.probex.present, 1);
  // Relay, protected line, first and second breaker, the instrument
  // transformer by node and by name.
  EXPECT_EQ(d.probex.links, (std::array<std::int32_t, 6>{53, 18, 31, 32, 49, 49}));

  EXPECT_EQ(t.name(44, 1).view(), std::string_view("\0Hello  ", 8)) << "the text element keeps its NUL mark";
  EXPECT_EQ(t.param(3, 1).view(), std::string_view("A\0B   ", 6));
  EXPECT_EQ(d.plot.locusX.label.view(), std::string_view("Locus\0X         ", 16));
  EXPECT_EQ(r.resultKindMarks, (std::array<std::int32_t, 3>{0, 0, 1}));
  EXPECT_EQ(r.sheetFormat, 2);
  EXPECT_EQ(r.showNames, 0);
  EXPECT_EQ(d.record13, 1);
  EXPECT_EQ(d.plot.locusColour, 2);
  EXPECT_EQ(d.plot.comtradeSheet, (std::array<std::int32_t, 6>{1, 0, 1, 1, 1, 1}));
}

TEST(DrawingReader, ADrawingWithoutElements) {
  const LoadResult r = reread(newDrawing());
  ASSERT_TRUE(r.loaded());
  EXPECT_EQ(r.doc.table.rowsInUse, 0);
  EXPECT_EQ(r.doc.table.curRow, 0);
}

TEST(DrawingReader, ControlDataRulesOfEveryLoad) {
  struct Case {
    std::string frequency;
    std::string param7;
    std::int32_t threePhase;
    std::string param7After;
  };
  const Case cases[] = {
      {"16.7", "1", 0, "1"},  {" 16.7", "0", 1, "0"}, {"16.70", "0", 1, "0"},
      {"50.", "", 1, "1"},    {"16.7", "", 0, "1"},
  };
  for (const auto& c : cases) {
    AppState s = newDrawing();
    ControlRecord& sim = s.doc.control.record(1);
    sim.param[0] = Param6::truncated(c.frequency);
    sim.param[6] = Param6::truncated(c.param7);
    // A NUL-led field of an old file reads as blanks.
    s.doc.control.record(3).name[0] = Name8::truncated(std::string_view("\0x", 2));
    const LoadResult r = reread(s);
    ASSERT_TRUE(r.loaded());
    SCOPED_TRACE("\"" + c.frequency + "\"");
    EXPECT_EQ(r.doc.threePhaseFlag, c.threePhase);
    EXPECT_EQ(r.doc.control.record(1).param[6].trimmed(), c.param7After);
    EXPECT_TRUE(r.doc.control.record(3).name[0].isBlank());
  }
}

// A CR inside a line of a foreign file is no content of its field: other
// readers take it for a line end and the writer refuses it, so a drawing
// that opens can be saved.
TEST(DrawingReader, ACrWithinALineReadsAsABlank) {
  AppState s = newDrawing();
  const std::int32_t h = addElement(s, BRK, 1, {"K1", "K2", "Q1"});
  s.doc.table.param(h, 6) = Param6::truncated("1#2");
  s.doc.plot.curve(2).label = FixedText<16>::truncated("I#1");
  s.doc.plot.caption[0] = FixedText<70>::truncated("Net#plan");
  s.doc.control.record(2).param[1] = Param6::truncated("0#5");
  std::string bytes = renderDrawingFile(s);
  for (std::size_t at = bytes.find('#'); at != std::string::npos; at = bytes.find('#', at)) bytes[at] = '\r';
  const LoadResult r = parseDrawing(bytes, "memory", {});
  ASSERT_TRUE(r.loaded());
  EXPECT_EQ(r.doc.table.param(1, 6).trimmed(), "1 2");
  EXPECT_EQ(r.doc.plot.curve(2).label.trimmed(), "I 1");
  EXPECT_EQ(r.doc.plot.caption[0].trimmed(), "Net plan");
  EXPECT_EQ(r.doc.control.record(2).param[1].trimmed(), "0 5");
  AppState opened = newDrawing();
  opened.doc = r.doc;
  EXPECT_EQ(unstorableField(opened), std::nullopt);
}

TEST(DrawingReader, BreakerSwitchingTimesAgainstTheEndTime) {
  struct Case {
    std::string endTime;
    std::string time;
    std::int32_t calcFlag;
    std::string timeAfter;
    bool listed;
  };
  const Case cases[] = {
      {"0.2", "0.5", 0, "", false},
      {"1.0", "0.5", 0, "0.5", true},
      {"0.5", "0.5", 0, "0.5", true},
      // Without an end time the times are kept.
      {"", "0.5", 0, "0.5", true},
      {"1.0", "0.5", 1, "0.5", false},  // not active for calculation
      {"1.0", "", 0, "", false},
      {"1.0", "abc", 0, "abc", true},  // no number counts as 0
  };
  for (const auto& c : cases) {
    AppState s = newDrawing();
    s.doc.control.record(1).param[3] = Param6::truncated(c.endTime);
    const std::int32_t h = addElement(s, BRK, 1, {"A", "B", "S1"});
    s.doc.table.param(h, 4) = Param6::truncated(c.time);
    s.doc.table.row(h).attr[8] = c.calcFlag;
    const LoadResult r = reread(s);
    ASSERT_TRUE(r.loaded());
    SCOPED_TRACE("end " + c.endTime + ", time " + c.time);
    EXPECT_EQ(r.doc.table.param(1, 4).trimmed(), c.timeAfter);
    EXPECT_EQ(r.doc.faults.switchedBreakerCount, c.listed ? 1 : 0);
    EXPECT_EQ(r.doc.faults.switchedBreaker[0], c.listed ? 1 : 0);
  }

  AppState s = newDrawing();
  for (int i = 0; i < 3; ++i) s.doc.table.param(addElement(s, BRK, 1), 4) = Param6::truncated("0.1");
  const LoadResult r = reread(s);
  EXPECT_EQ(r.doc.faults.switchedBreakerCount, 2);
  EXPECT_EQ(r.doc.faults.switchedBreaker, (std::array<std::int32_t, 2>{1, 2}));
}

TEST(DrawingReader, RowsMissingInTheFileAreSupplied) {
  AppState s = newDrawing();
  addElement(s, BUS, 1, {"K1"});  // a busbar of one row before another element
  addElement(s, LOD, 3, {"K1", "", "L1"});
  addElement(s, TRF, 2, {"K1", "K2", "T1"});  // a transformer of two rows
  addElement(s, GEN, 8, {"K2", "", "G1"});
  addElement(s, BUS, 1, {"K2"});  // the last element
  const LoadResult r = reread(s);
  ASSERT_TRUE(r.loaded());
  const ElementTable& t = r.doc.table;
  EXPECT_EQ(heads(t), (std::vector<std::pair<std::int32_t, std::int32_t>>{
                          {1, BUS}, {3, LOD}, {6, TRF}, {9, GEN}, {17, BUS}}));
  EXPECT_TRUE(isEmptyRow(t, 2));
  // The transformer's third row.
  EXPECT_EQ(t.row(8).attr[2], -1);
  EXPECT_EQ(names(t, 8), (Strings{"", "", "0"}));
  EXPECT_EQ(t.rowsInUse, 18);
  EXPECT_TRUE(isEmptyRow(t, 18));
  EXPECT_EQ(t.curRow, 17);

  // What follows the announced lines does not continue the last busbar,
  // even where it reads like a further row: it gets its row as above, so
  // that saving what was read gives the file that was saved.
  const std::string file = renderDrawingFile(s) + "       0       0\r\n";
  const LoadResult trailed = parseDrawing(file, "x", {});
  ASSERT_TRUE(trailed.loaded());
  EXPECT_EQ(trailed.doc.table.rowsInUse, 18);
  EXPECT_TRUE(isEmptyRow(trailed.doc.table, 18));
}

// Only a transformer that ends after its second row gets a third one, and
// the drawing read saves as it reads back.  Two transformers of one row
// are no transformer of two rows: a row added below the second would make
// it one, and each save and read would add another row.  Nor is a further
// row that carries the transformer's kind a transformer.  A deleted element
// ends a transformer as a live one does; it is not saved, so a transformer
// left short before it would get its row only at the next read.
TEST(DrawingReader, OnlyATransformerThatEndsAfterTwoRowsGetsAThirdRow) {
  using Rows = std::vector<std::pair<std::int32_t, std::int32_t>>;  // ATTR 1 and 2 of each row
  const struct {
    const char* what;
    std::string file;
    Rows rows;
    std::int32_t thirdRow;  // 0: none added
  } cases[] = {
      {"two transformers of one row", readBytes(drawingFixture("one_row_transformers.kvr")),
       {{1, TRF}, {2, TRF}, {3, BRK}}, 0},
      {"a transformer of two rows before a deleted element",
       readBytes(drawingFixture("transformer_before_deleted.kvr")),
       {{1, TRF}, {0, 0}, {0, -1}, {-1, BRK}, {2, BRK}}, 3},
      // Of the oldest version, as the round-trip fuzz target found it: a
      // further row of kind 2 before the first element, a transformer of
      // one row, and an element of kind 0 with three further rows, the
      // first of which the old transformer rows that convert by position
      // follow with three more.
      {"a further row of the transformer's kind", "\n\n\n\n\n\n\n6\n        2\n   2    2\n2\n\n\n ",
       {{0, TRF}, {2, TRF}, {2, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}}, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const LoadResult first = parseDrawing(c.file, "x", {});
    ASSERT_TRUE(first.loaded());
    const ElementTable& t = first.doc.table;
    Rows rows;
    for (std::int32_t r = 1; r <= t.rowsInUse; ++r) rows.emplace_back(t.row(r).attr[1], t.row(r).attr[2]);
    EXPECT_EQ(rows, c.rows);
    if (c.thirdRow != 0) EXPECT_EQ(names(t, c.thirdRow), (Strings{"", "", "0"}));

    const std::string saved = renderDrawingFile(stateOf(first));
    const LoadResult second = parseDrawing(saved, "x", {});
    ASSERT_TRUE(second.loaded());
    EXPECT_EQ(renderDrawingFile(stateOf(second)), saved);
  }
}

// An old load of one row grows rows below its head as it is read; the head
// keeps its codes only when they begin with printable ASCII, as a current
// file's head does, so the drawing saves as it reads back.
TEST(DrawingReader, AHeadRowGrownByItsConversionKeepsOnlyPrintableCodes) {
  std::vector<std::string> lines = splitCrlf(readBytes(drawingFixture("v2_00.kvr")));
  std::size_t at = 0;
  while (at < lines.size() && lines[at].rfind("       2       5", 0) != 0) ++at;
  ASSERT_LT(at, lines.size());
  lines[at].resize(143, ' ');
  lines[at].replace(88, 2, std::string{'\x01', 'A'});  // middle code
  lines[at].replace(141, 2, "\xFF\xFF");  // code
  const LoadResult r = parseDrawing(joinCrlf(lines), "x", {});
  ASSERT_TRUE(r.loaded());
  EXPECT_EQ(r.doc.table.row(4).attr[2], LOD);
  EXPECT_TRUE(r.doc.table.midcode(4).isBlank());
  EXPECT_TRUE(r.doc.table.code(4).isBlank());
  const std::string saved = renderDrawingFile(stateOf(r));
  const LoadResult again = parseDrawing(saved, "x", {});
  ASSERT_TRUE(again.loaded());
  EXPECT_EQ(renderDrawingFile(stateOf(again)), saved);
}

// Old versions stored deleted elements with their deletion number.
TEST(DrawingReader, DeletedElementsOfOldFilesAreKeptAsDeleted) {
  AppState s = newDrawing();
  addElement(s, LOD, 3, {"K1", "", "L1"});
  addElement(s, BRK, 1, {"K1", "K2", "S1"});
  addElement(s, LOD, 3, {"K2", "", "L2"});
  std::vector<std::string> lines = splitCrlf(renderDrawingFile(s));
  lines[63].replace(0, 8, "      -1");
  lines[66].replace(0, 8, "      -2");
  const LoadResult r = parseDrawing(joinCrlf(lines), "x", {});
  ASSERT_TRUE(r.loaded());
  const ElementTable& t = r.doc.table;
  EXPECT_EQ(t.deletionCounter, -2);
  EXPECT_EQ(heads(t), (std::vector<std::pair<std::int32_t, std::int32_t>>{{5, LOD}}));
  EXPECT_EQ(t.typeCounts[LOD], 1);
  EXPECT_EQ(t.typeCounts[BRK], 0);
  EXPECT_EQ(t.rowsInUse, 7);
  EXPECT_EQ(entries(r.doc.branchNames), (Strings{"L2"}));
  // Saved again, the deleted elements are gone and the live one is number 1.
  const std::vector<std::string> saved = splitCrlf(rewrite(r));
  ASSERT_EQ(saved.size(), 63u + 3);
  EXPECT_EQ(saved[62], "       3");
  EXPECT_EQ(saved[63].substr(0, 16), "       1       5");
}

TEST(DrawingReader, FaultLocationsOfALineWithOneBranchPerSection) {
  AppState s = newDrawing();
  const std::int32_t h = addElement(s, LIN, 7, {"A", "B", "CABLE123"});
  ElementTable& t = s.doc.table;
  t.name(h + 1, 1) = Name8::truncated("F1");
  t.name(h + 2, 1) = Name8::truncated("F1");  // the same place twice
  const LoadResult r = reread(s);
  ASSERT_TRUE(r.loaded());
  EXPECT_EQ(entries(r.doc.branchNames), (Strings{"CABLE1.1", "CABLE1.2"}));
  EXPECT_EQ(r.doc.faults.faultLocationCount, 2);

  // A busbar fault first: the line takes the second place only.
  AppState b = newDrawing();
  const std::int32_t bus = addElement(b, BUS, 2, {"A"});
  b.doc.table.name(bus + 1, 1) = Name8::truncated("FB");
  const std::int32_t line = addElement(b, LIN, 7, {"A", "B", "L"});
  b.doc.table.name(line + 2, 1) = Name8::truncated("F2");
  const LoadResult rb = reread(b);
  EXPECT_EQ(rb.doc.faults.faultLocationCount, 2);
  EXPECT_EQ(rb.doc.faults.faultedElement, (std::array<std::int32_t, 2>{1, 3}));
  EXPECT_EQ(entries(rb.doc.branchNames), (Strings{"FB", "L     .1", "L     .2"}))
      << "six characters of the name, blanks included";
}

// ---- Macro description files ---------------------------------------------------

class DrawingReaderMacro : public testing::Test {
 protected:
  void SetUp() override {
    fs::create_directories(drawingDir_);
    writeBytes(drawing_, readBytes(drawingFixture("current.kvr")));
  }
  void describe(const fs::path& folder, const std::string& text) {
    fs::create_directories(folder / "Macro");
    writeBytes(folder / "Macro" / "mac1.TXT", text);
  }
  Strings nodesAfterLoad(Strings* branches = nullptr) {
    LoadOptions o;
    o.libraryFolder = library_;
    const LoadResult r = loadDrawing(drawing_.string(), o);
    EXPECT_TRUE(r.loaded());
    if (branches) *branches = entries(r.doc.branchNames);
    return entries(r.doc.nodeNames);
  }

  testing_support::TempDir tmp_;
  fs::path drawingDir_ = tmp_.path() / "nets";
  fs::path drawing_ = drawingDir_ / "PLAN.KVR";
  fs::path library_ = tmp_.path() / "lib";
};

bool has(const Strings& list, const std::string& s) { return std::find(list.begin(), list.end(), s) != list.end(); }

TEST_F(DrawingReaderMacro, WithoutADescriptionTheHeadRowNamesCount) {
  Strings branches;
  const Strings nodes = nodesAfterLoad(&branches);
  EXPECT_TRUE(has(nodes, "K5"));
  EXPECT_FALSE(has(nodes, "KX"));
  EXPECT_TRUE(has(branches, "MB1"));
}

TEST_F(DrawingReaderMacro, TheDescriptionBesideTheDrawingNamesTheCells) {
  describe(library_, "[NODES]\nNAME2=\n");
  describe(drawingDir_, "[NODES]\r\nNAME1=\r\nSTRING9=\r\n[BRANCHES]\r\nNAME3=\r\n");
  Strings branches;
  const Strings nodes = nodesAfterLoad(&branches);
  EXPECT_TRUE(has(nodes, "KX")) << "PARAM 2 of the row below the head";
  EXPECT_FALSE(has(nodes, "K5"));
  EXPECT_TRUE(has(branches, "MB1"));
}

TEST_F(DrawingReaderMacro, TheLibrarysDescriptionWhenTheDrawingHasNone) {
  describe(library_, "[NODES]\nNAME2=\n[MACHINES]\n[BRANCHES]\nNAME3=\n");
  Strings branches;
  const Strings nodes = nodesAfterLoad(&branches);
  EXPECT_TRUE(has(nodes, "K5"));
  EXPECT_FALSE(has(branches, "MB1")) << "the branch section must follow the nodes directly";
}

// ---- Failures -------------------------------------------------------------------

class DrawingLoad : public testing::Test {
 protected:
  void SetUp() override {
    good_ = (tmp_.path() / "good.kvr").string();
    writeBytes(good_, readBytes(drawingFixture("current.kvr")));
    state_.hooks.fullRedraw = [this] { ++redraws_; };
    state_.hooks.statusChanged = [this] { statusShown_.emplace_back(state_.status.modeText.trimmed()); };
  }
  bool load(const std::string& path) { return FILELOAD(state_, path, library_, recent_, ui_); }

  testing_support::TempDir tmp_;
  std::string good_;
  fs::path library_;
  AppState state_;
  std::array<std::string, 5> recent_{"a", "b", "", "", ""};
  ScriptedInteraction ui_;
  int redraws_ = 0;
  Strings statusShown_;
};

TEST_F(DrawingLoad, ASuccessfulLoadReplacesTheDrawingAndItsView) {
  state_.view.scrollX = 12;
  state_.view.gridPitch = 5;
  state_.view.zoomMarks = {0, 0, 1};
  state_.options.grid = 1;
  state_.file.untitledFlag = 1;
  state_.edit.twoPointEndFlag = 0;
  writeBytes(tmp_.path() / "GOOD.nam", "names");
  ASSERT_TRUE(load(good_));

  EXPECT_EQ(state_.doc.table.rowsInUse, 75);
  EXPECT_EQ(state_.file.drawingPath, good_);
  EXPECT_EQ(state_.file.currentFolder, tmp_.path().string() + "/");
  EXPECT_EQ(state_.file.captionName, "good.kvr");
  EXPECT_EQ(state_.file.untitledFlag, 0);
  EXPECT_EQ(state_.file.nameFilePresent, 1);
  EXPECT_EQ(state_.file.stamp.date, stampOf(good_).date);
  EXPECT_EQ(state_.file.stamp.time, stampOf(good_).time);
  EXPECT_EQ(recent_, (std::array<std::string, 5>{good_, "a", "b", "", ""}));
  EXPECT_EQ(state_.view.sheetMarks, (std::array<std::int32_t, 5>{0, 0, 1, 0, 0}));
  EXPECT_EQ(state_.view.scrollX, 0);
  EXPECT_EQ(state_.view.gridPitch, 15);
  EXPECT_EQ(state_.view.zoomMarks, (std::array<std::int32_t, 3>{1, 0, 0}));
  EXPECT_EQ(state_.options.grid, 0);
  EXPECT_EQ(state_.options.showNames, 0);
  EXPECT_EQ(state_.options.resultKindMarks, (std::array<std::int32_t, 3>{0, 0, 1}));
  EXPECT_EQ(state_.edit.curType, MET);
  EXPECT_EQ(state_.edit.twoPointEndFlag, 0) << "kept: the last element is no line";
  EXPECT_EQ(state_.edit.editMode, EDIT_MODIFY);
  EXPECT_EQ(redraws_, 1);
  EXPECT_EQ(statusShown_, (Strings{"Load network graphic", "Modify network element"}));
  EXPECT_TRUE(ui_.records().empty());
}

TEST_F(DrawingLoad, AFailedLoadKeepsTheOpenDrawingAndItsName) {
  ASSERT_TRUE(load(good_));
  const std::string before = renderDrawingFile(state_);
  const FileState file = state_.file;
  const auto recent = recent_;

  // Records 1 to 16 and 32 element lines of 75.
  const std::string truncated = (tmp_.path() / "short.kvr").string();
  const std::vector<std::string> lines = splitCrlf(readBytes(good_));
  writeBytes(truncated, joinCrlf({lines.begin(), lines.begin() + 63 + 32}));
  const std::string bad = (tmp_.path() / "bad.kvr").string();
  writeBytes(bad, readBytes(drawingFixture("v5_00_bad_line.kvr")));
  // A negative element count read as no elements would make the next save
  // write an empty drawing over this one.
  std::vector<std::string> negative = splitCrlf(readBytes(good_));
  negative[62] = "      -5";
  const std::string negativeCount = (tmp_.path() / "negative.kvr").string();
  writeBytes(negativeCount, joinCrlf(negative));
  // Huge files are refused before anything is read, and a pipe is not
  // waited for.
  const std::string huge = (tmp_.path() / "huge.kvr").string();
  ASSERT_TRUE(makeSparseFile(huge, off_t{1} << 40));
  const std::string justTooLarge = (tmp_.path() / "large.kvr").string();
  ASSERT_TRUE(makeSparseFile(justTooLarge, kMaxDrawingFileBytes + 1));
  const std::string pipe = (tmp_.path() / "pipe.kvr").string();
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
  const std::string tooLarge = "Error on file reading!\rThe file is larger than 256 MB; no drawing is that large.";

  const struct {
    std::string path;
    std::string message;
  } cases[] = {
      // The file not opened is named, with the system's reason.
      {(tmp_.path() / "missing.kvr").string(),
       "Error on file opening!\r" + (tmp_.path() / "missing.kvr").string() + "\rNo such file or directory"},
      {tmp_.path().string(), "Error on file opening!\r" + tmp_.path().string() + "\rInvalid argument"},
      {drawingFixture("v7_10.kvr").string(),
       "This file was generated by a newer KALVIRO version!\rPlease install the actual KALVIRO version!"},
      {truncated, "Error on file reading!\r(Object:    33)"},
      {bad, "Error on file reading!\r(Object:     4)"},
      {negativeCount, "Error on file reading!"},
      {huge, tooLarge},
      {justTooLarge, tooLarge},
      {pipe, "Error on file opening!\r" + pipe + "\rInvalid argument"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    ScriptedInteraction ui;
    ui.queueAnswer(MessageAnswer::Ok);
    state_.edit.editMode = EDIT_DELETE;
    EXPECT_FALSE(FILELOAD(state_, c.path, library_, recent_, ui));
    ASSERT_EQ(ui.records().size(), 1u);
    EXPECT_EQ(ui.records()[0].title, "KALVIRO error");
    EXPECT_EQ(ui.records()[0].text, c.message);
    EXPECT_EQ(ui.records()[0].icon, MessageIcon::Stop);
    EXPECT_EQ(renderDrawingFile(state_), before);
    EXPECT_EQ(state_.file.drawingPath, file.drawingPath);
    EXPECT_EQ(state_.file.currentFolder, file.currentFolder);
    EXPECT_EQ(state_.file.captionName, file.captionName);
    EXPECT_EQ(state_.file.stamp.date, file.stamp.date);
    EXPECT_EQ(recent_, recent);
    EXPECT_EQ(state_.edit.editMode, EDIT_MODIFY) << "every outcome ends in modify mode";
  }
}

// A drawing that does not fit in memory is the reader's error like any
// other: the open drawing stays and the program goes on.  The memory is
// limited in a child process; the address sanitizer cannot run under such
// a limit, so this runs in builds without it.
TEST_F(DrawingLoad, ADrawingThatDoesNotFitInMemoryKeepsTheOpenOne) {
  if (kAddressSanitizer) GTEST_SKIP() << "the address sanitizer cannot run under a memory limit";
  AppState big = newDrawing();
  for (int i = 0; i < 40000; ++i) addElement(big, GEN, 8, {"K1"});
  const std::string file = (tmp_.path() / "big.kvr").string();
  writeBytes(file, renderDrawingFile(big));  // 45 MB of text, 320,000 rows
  big = AppState{};
  ASSERT_TRUE(load(good_));
  const std::string before = renderDrawingFile(state_);

  const int status = inChildProcess([&] {
    // Room for the file's text, not for its rows as well.
    std::ifstream statm("/proc/self/statm");
    std::size_t pages = 0;
    statm >> pages;
    const rlim_t limit = pages * static_cast<rlim_t>(::sysconf(_SC_PAGESIZE)) + (60u << 20);
    const struct rlimit r {limit, limit};
    if (::setrlimit(RLIMIT_AS, &r) != 0) return 2;
    ScriptedInteraction ui;
    ui.queueAnswer(MessageAnswer::Ok);
    if (FILELOAD(state_, file, library_, recent_, ui)) return 3;
    if (ui.records().size() != 1 || ui.records()[0].text != "Error on file reading!\rFailed dynamic allocation!") return 4;
    return renderDrawingFile(state_) == before ? 0 : 5;
  });
  EXPECT_TRUE(exitedWith(status, 0)) << status;
}

TEST(DrawingReader, EveryTruncationIsARefusalNotAHalfDrawing) {
  const std::vector<std::string> lines = splitCrlf(readBytes(drawingFixture("current.kvr")));
  for (std::size_t k = 0; k < lines.size(); ++k) {
    const std::vector<std::string> head(lines.begin(), lines.begin() + static_cast<std::ptrdiff_t>(k));
    const LoadResult r = parseDrawing(joinCrlf(head), "x", {});
    EXPECT_FALSE(r.loaded()) << k << " lines";
    // Records 1 to 16 take 63 lines.
    EXPECT_EQ(r.status, k < 63 ? LoadStatus::ReadFailed : LoadStatus::ElementReadFailed) << k << " lines";
  }
}

// A field that does not read, and a count of lines that is negative or
// more than the file holds: a read error, never an empty table.
TEST(DrawingReader, FieldsAndCountsThatDoNotFit) {
  const std::vector<std::string> lines = splitCrlf(readBytes(drawingFixture("current.kvr")));
  const struct {
    std::size_t line;  // 0-based
    std::string replacement;
    LoadStatus status;
    std::int32_t row;
  } cases[] = {
      {0, "KALVIRO V7.x9 - OBJEKTLISTE", LoadStatus::ReadFailed, 0},
      {1, "      5x", LoadStatus::ReadFailed, 0},
      {1, "       5x", LoadStatus::Loaded, 0},  // columns after the field do not count
      {1, "   five ", LoadStatus::ReadFailed, 0},
      {12, std::string(40, ' ') + " x", LoadStatus::ReadFailed, 0},  // a curve's kind
      {48, "      xx", LoadStatus::ReadFailed, 0},                   // a locus axis' kind
      {62, "", LoadStatus::Loaded, 0},                                // an empty count is 0
      {65, "       0       x", LoadStatus::ElementReadFailed, 3},
      // Control-data records (line 2), curves (line 9), element lines (line
      // 63, whose missing lines are told by the row they were to fill).
      {1, "      -5", LoadStatus::ReadFailed, 0},
      {1, "      -1", LoadStatus::ReadFailed, 0},
      {1, "99999999", LoadStatus::ReadFailed, 0},
      {1, "     200", LoadStatus::ReadFailed, 0},
      {8, "      -1", LoadStatus::ReadFailed, 0},
      {8, "  100000", LoadStatus::ReadFailed, 0},
      {62, "      -5", LoadStatus::ReadFailed, 0},
      {62, "-9999999", LoadStatus::ReadFailed, 0},
      {62, "99999999", LoadStatus::ElementReadFailed, 76},
      {62, "      76", LoadStatus::ElementReadFailed, 76},
      {62, "       0", LoadStatus::Loaded, 0},  // an empty drawing is a drawing
  };
  for (const auto& c : cases) {
    std::vector<std::string> changed = lines;
    changed[c.line] = c.replacement;
    const LoadResult r = parseDrawing(joinCrlf(changed), "x", {});
    EXPECT_EQ(r.status, c.status) << c.line << ": " << c.replacement;
    EXPECT_EQ(r.errorRow, c.row) << c.line;
  }
}

TEST(DrawingReader, AHeaderWithoutVersionReadsAsTheOldestVersion) {
  const LoadResult r = parseDrawing("KALVIRO\r\n0\r\n0\r\n0\r\n\r\n\r\n\r\n0\r\n", "x", {});
  ASSERT_TRUE(r.loaded());
  EXPECT_EQ(r.fileVersion, 0.0f);
  EXPECT_EQ(r.doc.control.record(4).name[0].trimmed(), "3") << "the oldest defaults applied";
}

// More control records or curves than the tables hold: the extras are
// read past, nothing else changes.
TEST(DrawingReader, ExtraControlRecordsAndCurvesAreSkipped) {
  const std::string bytes = readBytes(drawingFixture("current.kvr"));
  std::vector<std::string> lines = splitCrlf(bytes);
  lines[1] = "       7";
  lines.insert(lines.begin() + 7, {std::string(79, 'X'), std::string(79, 'Y')});
  lines[10] = "      43";  // 7 sheets of curves; the 43rd curve has no sheet line
  const std::size_t afterCurves = 9 + 1 + 3 + 36 + 1;
  lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(afterCurves),
               {std::string(90, 'Z'), std::string(90, 'Z'), "junk", "", "", "", ""});
  const std::size_t afterSheets = afterCurves + 7 + 2 + 1 + 6;
  lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(afterSheets), "       0");
  const LoadResult r = parseDrawing(joinCrlf(lines), "x", {});
  ASSERT_TRUE(r.loaded());
  EXPECT_EQ(rewrite(r), bytes);
}

TEST(DrawingReader, RowNumbersAndCountsBeyondSixteenBits) {
  AppState s = newDrawing();
  for (int i = 0; i < 5000; ++i) addElement(s, GEN, 8, {"K1"});
  std::string bytes = renderDrawingFile(s);
  const LoadResult ok = parseDrawing(bytes, "x", {});
  ASSERT_TRUE(ok.loaded());
  EXPECT_EQ(ok.doc.table.rowsInUse, 40000);

  // One more element line announced than there are.
  const std::size_t at = bytes.find("   40000\r\n");
  ASSERT_NE(at, std::string::npos);
  bytes.replace(at, 8, "   40001");
  const LoadResult r = parseDrawing(bytes, "x", {});
  EXPECT_EQ(r.status, LoadStatus::ElementReadFailed);
  EXPECT_EQ(r.errorRow, 40001);
  EXPECT_EQ(loadErrorText(r, "plan.kvr", UiTexts::english()), "Error on file reading!\r(Object: 40001)");
}

TEST(RecentFiles, FilesortPutsThePathOnTop) {
  using List = std::array<std::string, 5>;
  const struct {
    List before;
    std::string path;
    List after;
  } cases[] = {
      {{"A", "B", "C", "D", "E"}, "F", {"F", "A", "B", "C", "D"}},
      {{"A", "B", "C", "D", "E"}, "D", {"D", "A", "B", "C", "E"}},
      {{"A", "B", "C", "D", "E"}, "A", {"A", "B", "C", "D", "E"}},
      {{"A", "B", "C", "D", "E"}, "E", {"E", "A", "B", "C", "D"}},
      {{"", "", "", "", ""}, "A", {"A", "", "", "", ""}},
      {{"a", "", "", "", ""}, "A", {"A", "a", "", "", ""}},  // exact comparison
  };
  for (const auto& c : cases) {
    List l = c.before;
    FILESORT(l, c.path);
    EXPECT_EQ(l, c.after) << c.path;
  }
}

}  // namespace
}  // namespace kalviro
