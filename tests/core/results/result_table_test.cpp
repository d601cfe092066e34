#include "core/results/result_table.h"

#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <gtest/gtest.h>

#include "core/files/modified_state.h"
#include "support/scoped_env.h"
#include "support/temp_dir.h"

namespace kalviro {
namespace {

namespace fs = std::filesystem;
using testing_support::TempDir;

const fs::path kFixture = fs::path(KALVIRO_TEST_DATA_DIR) / "result_tables" / "tap_positions.lfr";

std::string fileBytes(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

std::string fixtureBytes() { return fileBytes(kFixture); }

// A meter result table of this folder (written by make_meter_tables.py).
ResultTable meterTable(std::string_view name) {
  return ResultTable(fileBytes(fs::path(KALVIRO_TEST_DATA_DIR) / "result_tables" / std::string(name)));
}

void writeFile(const fs::path& p, std::string_view bytes) {
  std::ofstream(p, std::ios::binary | std::ios::trunc) << bytes;
}

// Gives `p` the modification time of `reference` shifted by whole seconds.
void touchRelative(const fs::path& p, const fs::path& reference, int seconds) {
  fs::last_write_time(p, fs::last_write_time(reference) + std::chrono::seconds(seconds));
}

TEST(ResultTablePath, TheDrawingsNameWithTheTablesExtension) {
  const struct {
    std::string_view drawing;
    ResultKind kind;
    std::string_view table;
  } cases[] = {
      {"/data/GRID.KVR", ResultKind::LoadFlow, "/data/GRID.LFR"},
      {"/data/GRID.KVR", ResultKind::IecShortCircuit, "/data/GRID.SCR"},
      {"/data/GRID.KVR", ResultKind::AnsiShortCircuit, "/data/GRID.SCA"},
      {"/data/grid.v2.kvr", ResultKind::LoadFlow, "/data/grid.v2.LFR"},
      // A point in a folder's name is no extension of the drawing.
      {"/data/A.B/GRID", ResultKind::LoadFlow, "/data/A.B/GRID.LFR"},
      {"GRID", ResultKind::LoadFlow, "GRID.LFR"},
  };
  for (const auto& c : cases) EXPECT_EQ(resultTablePath(c.drawing, c.kind), c.table) << c.drawing;
}

TEST(ResultTableLines, RecordsOf200CharactersWithoutLineEnds) {
  const std::string longLine(250, 'x');
  const ResultTable t("first\r\n\nthird\n" + longLine + "\nlast without end");
  std::vector<std::string_view> lines(t.lines().begin(), t.lines().end());
  ASSERT_EQ(lines.size(), 5u);
  EXPECT_EQ(lines[0], "first");
  EXPECT_EQ(lines[1], "");
  EXPECT_EQ(lines[2], "third");
  EXPECT_EQ(lines[3], std::string(200, 'x')) << "a longer line is cut";
  EXPECT_EQ(lines[4], "last without end");

  EXPECT_EQ(ResultTable::field("  K110      1.02", 3, 8), "K110    ");
  EXPECT_EQ(ResultTable::field("ab", 2, 4), "b   ") << "blank beyond the line's end";
  EXPECT_EQ(ResultTable::field("ab", 5, 3), "   ");
  EXPECT_TRUE(std::ranges::empty(ResultTable("").lines()));
}

TEST(TapPositionSection, NamesAreMatchedInTheirOwnColumnsAfterTheHeading) {
  const ResultTable t(fixtureBytes());
  const struct {
    std::string_view name;
    std::optional<std::string> position;
  } cases[] = {
      {"T1      ", "-3"},
      {"T2      ", "1234"},  // the first four characters of 12345
      {"T10     ", "+2"},    // not T1's line
      {"TX      ", ""},      // listed without a position
      {"T5      ", std::nullopt},  // only on the heading line after "Tap-Position"
      {"T9      ", "7"},           // after a blank line: the search runs to the end
      {"T3      ", std::nullopt},  // indented: not in the name columns
      {"K110    ", std::nullopt},  // a node of the table, not a transformer
      {"        ", std::nullopt},  // a blank name matches no line
      {"T1", "-3"},                // trailing blanks may be left off
  };
  for (const auto& c : cases) EXPECT_EQ(t.tapPosition(c.name), c.position) << '"' << c.name << '"';
}

TEST(TapPositionSection, TheSearchRunsFromTheLineAfterTheHeadingToTheEndOfTheTable) {
  const ResultTable separated(
      "Tap-Position\n-----------\nT1         4\n-----------\n\nAfter the section\nT2         5\nT1         6\n");
  EXPECT_EQ(separated.tapPosition("T1"), "4") << "the line after the heading is skipped whatever it holds";
  EXPECT_EQ(separated.tapPosition("T2"), "5") << "found past a separator and a blank line";

  EXPECT_EQ(ResultTable("Tap-Position\nName      Tap\nT1        -1").tapPosition("T1"), "-1");
  EXPECT_EQ(ResultTable("Tap-Position\nT1        -1\n").tapPosition("T1"), std::nullopt);
  EXPECT_EQ(ResultTable("Tap-Position").tapPosition("T1"), std::nullopt);
  EXPECT_EQ(ResultTable("T1        -1\n").tapPosition("T1"), std::nullopt) << "no section";
  EXPECT_EQ(ResultTable(" Tap-Position\nx\nT1        -1\n").tapPosition("T1"), std::nullopt)
      << "the heading stands in characters 1 to 12";
  EXPECT_EQ(ResultTable("Tap-Positions\nx\nT1        -1\n").tapPosition("T1"), "-1");
}

TEST(TapPositionSection, HostileBytesReadAsText) {
  std::string bytes = "Tap-Position\n\n";
  bytes += "T1" + std::string(300, ' ') + "9\n";  // the position lies beyond character 200
  bytes += std::string("T2\0\xFF\x01    7\n", 11);
  bytes += "T3\t\t5\r\r\n";
  const ResultTable t(bytes);
  EXPECT_EQ(t.tapPosition("T1"), "");
  EXPECT_EQ(t.tapPosition(std::string_view("T2\0\xFF\x01", 5)), "7");
  EXPECT_EQ(t.tapPosition("T3"), std::nullopt) << "a tab is no blank";
}

struct TablesBeside {
  TempDir tmp;
  fs::path drawing = tmp.path() / "GRID.KVR";
  fs::path table = tmp.path() / "GRID.LFR";
  ResultTables tables;

  TablesBeside() { writeFile(drawing, "drawing"); }
  ResultStamp savedStamp() const { return fileResultStamp(drawing.string()).value(); }
  std::shared_ptr<const ResultTable> current(const ResultStamp& stamp) {
    return tables.current(drawing.string(), ResultKind::LoadFlow, stamp);
  }
};

TEST(ResultTableCurrency, ATableCountsWhenItIsNotOlderThanTheStamp) {
  TablesBeside f;
  writeFile(f.table, fixtureBytes());
  const ResultStamp saved = f.savedStamp();
  const struct {
    int secondsAfterSave;
    bool current;
  } cases[] = {{-1, false}, {0, true}, {1, true}, {-3600, false}, {86400, true}};
  for (const auto& c : cases) {
    touchRelative(f.table, f.drawing, c.secondsAfterSave);
    const auto t = f.current(saved);
    EXPECT_EQ(t != nullptr, c.current) << c.secondsAfterSave;
    if (t) {
      EXPECT_EQ(t->tapPosition("T1"), "-3");
    }
  }
  touchRelative(f.table, f.drawing, 5);
  EXPECT_EQ(f.current({ResultStamp::kChangedDate, ResultStamp::kChangedTime}), nullptr)
      << "no table counts after a change of the drawing";
  EXPECT_EQ(f.tables.current(f.drawing.string(), ResultKind::IecShortCircuit, saved), nullptr)
      << "each kind has its own file";
  fs::remove(f.table);
  EXPECT_EQ(f.current(saved), nullptr);
}

TEST(ResultTableCache, ATableIsReadAgainOnlyWhenItsFileChanged) {
  TablesBeside f;
  writeFile(f.table, "Tap-Position\n\nT1        -3\n");
  touchRelative(f.table, f.drawing, 10);
  const ResultStamp saved = f.savedStamp();
  const auto first = f.current(saved);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(f.current(saved), first) << "same time and size: the table as read before";

  // A new table of another size within the same second.
  writeFile(f.table, "Tap-Position\n\nT1        -12\n");
  touchRelative(f.table, f.drawing, 10);
  const auto second = f.current(saved);
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(second->tapPosition("T1"), "-12");

  // A table of the same size and time put in place by a rename, as a
  // calculation run again within the same second leaves it.
  const fs::path rerun = f.tmp.path() / "rerun.tmp";
  writeFile(rerun, "Tap-Position\n\nT1        -21\n");
  touchRelative(rerun, f.drawing, 10);
  fs::rename(rerun, f.table);
  EXPECT_EQ(f.current(saved)->tapPosition("T1"), "-21");

  // The same size a second later.
  writeFile(f.table, "Tap-Position\n\nT1        +12\n");
  touchRelative(f.table, f.drawing, 11);
  EXPECT_EQ(f.current(saved)->tapPosition("T1"), "+12");
  EXPECT_EQ(first->tapPosition("T1"), "-3") << "a table handed out stays as it was";

  // Another drawing's table.
  const fs::path other = f.tmp.path() / "OTHER.KVR";
  writeFile(other, "drawing");
  writeFile(f.tmp.path() / "OTHER.LFR", "Tap-Position\n\nT1        7\n");
  touchRelative(f.tmp.path() / "OTHER.LFR", f.drawing, 10);
  EXPECT_EQ(f.tables.current(other.string(), ResultKind::LoadFlow, saved)->tapPosition("T1"), "7");
}

TEST(ResultTableCache, TheTableIsFoundInAnyLetterCaseAndFollowsTheFolder) {
  TablesBeside f;
  const ResultStamp saved = f.savedStamp();
  EXPECT_EQ(f.current(saved), nullptr);

  const fs::path lower = f.tmp.path() / "grid.lfr";
  writeFile(lower, "Tap-Position\n\nT1        4\n");
  touchRelative(lower, f.drawing, 10);
  // A folder time of its own: on a file system with a coarse clock the new
  // entry could otherwise leave the folder time as it was.
  touchRelative(f.tmp.path(), f.drawing, 20);
  ASSERT_NE(f.current(saved), nullptr) << "a table written after the last look is seen";
  EXPECT_EQ(f.current(saved)->tapPosition("T1"), "4");

  // The exact name wins once it is there.
  writeFile(f.table, "Tap-Position\n\nT1        5\n");
  touchRelative(f.table, f.drawing, 10);
  EXPECT_EQ(f.current(saved)->tapPosition("T1"), "5");
  fs::remove(f.table);
  fs::remove(lower);
  EXPECT_EQ(f.current(saved), nullptr);
}

TEST(ResultTableCache, WhatCannotBeReadGivesNoTable) {
  TablesBeside f;
  const ResultStamp saved = f.savedStamp();

  // Larger than the bound (sparse, so the test stays small on disk).
  writeFile(f.table, "Tap-Position\n\nT1        -3\n");
  fs::resize_file(f.table, kMaxResultTableBytes + 1);
  touchRelative(f.table, f.drawing, 1);
  EXPECT_EQ(f.current(saved), nullptr);

  // A folder or a pipe in the table's place.
  fs::remove(f.table);
  fs::create_directory(f.table);
  touchRelative(f.table, f.drawing, 1);
  EXPECT_EQ(f.current(saved), nullptr);
  fs::remove(f.table);
  ASSERT_EQ(::mkfifo(f.table.c_str(), 0600), 0);
  touchRelative(f.table, f.drawing, 1);
  EXPECT_EQ(f.current(saved), nullptr) << "a pipe neither blocks nor counts";
  fs::remove(f.table);

  // Unreadable.
  if (::geteuid() != 0) {
    writeFile(f.table, "Tap-Position\n\nT1        -3\n");
    fs::permissions(f.table, fs::perms::none);
    touchRelative(f.table, f.drawing, 1);
    EXPECT_EQ(f.current(saved), nullptr);
  }
}

// ---- values of the meter boxes -------------------------------------------

TEST(ResultValueFormat, NineCharactersWithTheChosenDecimals) {
  const struct {
    std::string_view field;
    std::int32_t decimals;
    std::optional<std::string> text;
  } cases[] = {
      {"1.02", 0, "1. "},  // the point stays with no decimals
      {"12", 0, "12. "},
      {"0.5", 3, "0.500 "},  // leading zero below 1
      {"1.0230", 3, "1.023 "},
      {"-2.5", 1, "-2.5 "},
      {"   1.5E-1", 1, "0.2 "},
      {"1.E+2", 2, "100.00 "},
      {"          ", 2, "0.00 "},  // all blank reads as 0
      {"123456789", 1, "********* "},
      {"-12345.678", 3, "********* "},
      {"abc", 1, std::nullopt},
      {"1.2.3", 1, std::nullopt},
      {"1 2", 0, "12. "},         // blanks inside are ignored
      {"1.5", 12, "********* "},  // a decimals value beyond one digit counts as 9
      {"1.5", -1, "2. "},
  };
  for (const auto& c : cases)
    EXPECT_EQ(formatResultValue(c.field, c.decimals), c.text) << '"' << c.field << "\" " << c.decimals;
}

// A meter's keys and the line it gets for a label.
struct Meter {
  std::string node = "K110    ";
  std::string branch = "        ";
  bool sectioned = false;
  ResultDecimals decimals{3, 2, 1, 1};

  std::string line(const ResultTable& t, ResultKind kind, std::string_view label) const {
    const std::string out = meterResultLine(t, kind, label, {node, branch, sectioned}, decimals);
    EXPECT_EQ(out.size(), 35u) << label;
    return std::string(trimRight(out));
  }
};

Meter meterAt(std::string node, std::string branch = "", bool sectioned = false) {
  Meter m;
  m.node = ResultTable::field(node, 1, 8);
  m.branch = ResultTable::field(branch, 1, 8);
  m.sectioned = sectioned;
  return m;
}

struct LineCase {
  Meter meter;
  std::string_view label;
  std::string_view line;
};

void expectLines(const ResultTable& t, ResultKind kind, std::initializer_list<LineCase> cases,
                 std::optional<ResultDecimals> decimals = std::nullopt) {
  for (const LineCase& c : cases) {
    Meter m = c.meter;
    if (decimals) m.decimals = *decimals;
    EXPECT_EQ(m.line(t, kind, c.label), c.line) << m.node << "/" << m.branch << " " << c.label;
  }
}

TEST(MeterResultLine, LoadFlowNodeAndBranchLines) {
  const ResultTable t = meterTable("GRID.LFR");
  ASSERT_FALSE(t.phaseWise());
  expectLines(t, ResultKind::LoadFlow,
              {
                  {meterAt("K110"), "U=", "U=1.023"},
                  {meterAt("K110"), "<=", "<=-2.5"},
                  {meterAt("K110"), "P=", "P="},  // no branch: no power
                  {meterAt("K110", "LINE1"), "P=", "P=12.3"},
                  {meterAt("K110", "LINE1"), "Q=", "Q=-3.2"},
                  {meterAt("K110", "LINE1"), "U=", "U=1.023"},  // past the separator below the node line
                  {meterAt("K110", "TR1"), "P=", "P=-12.3"},
                  {meterAt("K110", "TR1"), "Q=", "Q=3.1"},
                  // A sectioned line is found by its first six characters.
                  {meterAt("K110", "LINE12AB", true), "P=", "P=4.0"},
                  {meterAt("K110", "LINE12AB", false), "P=", "P=7.0"},
                  {meterAt("K110", "LINE12", false), "P=", "P=4.0"},
                  {meterAt("K20", "G1"), "P=", "P="},     // letters: no value
                  {meterAt("K20", "G1"), "Q=", "Q=0.0"},  // blank: 0
                  {meterAt("K20", "G2"), "P=", "P=*********"},
                  {meterAt("K20", "G2"), "Q=", "Q=0.2"},
                  {meterAt("K20", "NONE"), "P=", "P="},
                  {meterAt("K30"), "<=", "<=100.0"},
                  {meterAt("K99"), "U=", "U="},     // no such node
                  {meterAt("K110"), "Ik=", "Ik="},  // a quantity of another table
                  {meterAt("K110"), "V=", "V="},
                  {meterAt("K110"), "U", "U"},   // no "=": nothing to complete
                  {meterAt("TR1"), "U=", "U="},  // the tap section's names stand in other columns
              });
}

TEST(MeterResultLine, DecimalsOfEachKindOfQuantity) {
  const ResultTable t = meterTable("GRID.LFR");
  Meter m = meterAt("K110", "LINE1");
  m.decimals = {0, 3, 3, 2};
  EXPECT_EQ(m.line(t, ResultKind::LoadFlow, "U="), "U=1.");
  EXPECT_EQ(m.line(t, ResultKind::LoadFlow, "<="), "<=-2.500");
  EXPECT_EQ(m.line(t, ResultKind::LoadFlow, "P="), "P=12.35");
  m = meterAt("K30");
  m.decimals = {3, 0, 0, 0};
  EXPECT_EQ(m.line(t, ResultKind::LoadFlow, "U="), "U=0.500");
}

TEST(MeterResultLine, TheHeaderIsSkippedAndSeparatorsNeverMatch) {
  // Lines 1 to 4 are header, whatever they hold; a separator's characters
  // 3 to 13 do not make it a line of a node named "-----".
  const auto line = [](std::string_view start, std::string_view u) {
    return ResultTable::field(start, 1, 15) + std::string(u) + "\n";
  };
  const ResultTable t(line("  K1", "9.000") + line("  K1", "8.000") + line("  K1", "7.000") + line("  K1", "6.000") +
                      line("----------", "5.000") + line("  K1", "1.000"));
  EXPECT_EQ(meterAt("K1").line(t, ResultKind::LoadFlow, "U="), "U=1.000");
  EXPECT_EQ(meterAt("--------").line(t, ResultKind::LoadFlow, "U="), "U=");
  // A blank node matches lines blank in characters 3 to 13, but reads no
  // node quantity from them.
  const ResultTable blank("1\n2\n3\n4\n" + line("", "1.5"));
  EXPECT_EQ(meterAt("").line(blank, ResultKind::LoadFlow, "U="), "U=");
}

TEST(MeterResultLine, PhaseWiseLoadFlowGivesThePhasesRST) {
  const ResultTable t = meterTable("PHASES.LFR");
  ASSERT_TRUE(t.phaseWise());
  expectLines(t, ResultKind::LoadFlow,
              {
                  {meterAt("K1"), "U=", "U=1.023|1.019|1.021"},
                  {meterAt("K1"), "<=", "<=0.0|-120.0|120.0"},
                  // Without a branch the node's own lines (branch blank, phase
                  // letter in character 52) give the power.
                  {meterAt("K1"), "P=", "P=0.102|0.102|0.102"},
                  // V conj(I) s / sqrt(3): 1 at 30 degrees times 1, then 1
                  // times 0.5 + j0.2; the third phase's current does not read.
                  {meterAt("K1", "LINE1"), "P=", "P=0.866|0.500|"},
                  {meterAt("K1", "LINE1"), "Q=", "Q=0.500|0.200|"},
                  // S before R: after R nothing more is found.
                  {meterAt("K2"), "U=", "U=0.960"},
                  {meterAt("K3"), "U=", "U="},
              },
              ResultDecimals{3, 2, 1, 3});
  // Only the load-flow table has a phase-wise form.
  EXPECT_EQ(meterAt("K1").line(t, ResultKind::IecShortCircuit, "Ik\"="), "Ik\"=");
}

TEST(MeterResultLine, IecNodeAndBranchLines) {
  const ResultTable t = meterTable("GRID.SCR");
  expectLines(t, ResultKind::IecShortCircuit,
              {
                  {meterAt("K110"), "Ik\"=", "Ik\"=12.35"},
                  {meterAt("K110"), "ip=", "ip=30.10"},
                  {meterAt("K110"), "Ib=", "Ib=11.00"},
                  {meterAt("K110"), "Ik=", "Ik=9.87"},
                  {meterAt("K110"), "Ika\"=", "Ika\"="},  // no branch
                  {meterAt("K110"), "Ith=", "Ith="},
                  {meterAt("K110", "LINE1"), "Ika\"=", "Ika\"=4.50"},
                  {meterAt("K110", "LINE1"), "Ith=", "Ith=5.25"},
                  {meterAt("K110", "LINE1"), "Ik\"=", "Ik\"=12.35"},  // the node's line still
                  {meterAt("K110", "TR1"), "Ith=", "Ith=8.13"},
                  {meterAt("K20"), "ip=", "ip=3.00"},
                  {meterAt("K110"), "U=", "U="},
              });
}

TEST(MeterResultLine, AnsiBranchCurrentsComeFromTheBranchWhenOneIsNamed) {
  const ResultTable t = meterTable("GRID.SCA");
  expectLines(t, ResultKind::AnsiShortCircuit,
              {
                  {meterAt("K110"), "Sk\"=", "Sk\"=2345.60"},
                  {meterAt("K110"), "Isym=", "Isym=12.30"},
                  {meterAt("K110"), "Iint=", "Iint=13.40"},
                  {meterAt("K110"), "Ipeek=", "Ipeek=31.50"},
                  {meterAt("K110", "LINE1"), "Isym=", "Isym=4.10"},
                  {meterAt("K110", "LINE1"), "Iint=", "Iint=4.40"},
                  {meterAt("K110", "LINE1"), "Sk\"=", "Sk\"=2345.60"},
                  // Without a node no line is the meter's.
                  {meterAt("", "LINE1"), "Isym=", "Isym="},
              });
}

// The local time of the tests' clock: TZ for this test, read again by the
// C library's conversion, and the previous zone afterwards.
class LocalTime {
 public:
  explicit LocalTime(const char* zone) : env_(std::make_unique<testing_support::ScopedEnv>()) {
    env_->set("TZ", zone);
    ::tzset();
  }
  ~LocalTime() {
    env_.reset();
    ::tzset();
  }
  LocalTime(const LocalTime&) = delete;
  LocalTime& operator=(const LocalTime&) = delete;

 private:
  std::unique_ptr<testing_support::ScopedEnv> env_;
};

// A file's modification time set to a UTC instant, given as seconds since
// 1970.
void writtenAt(const fs::path& p, std::int64_t utcSeconds) {
  using namespace std::chrono;
  fs::last_write_time(p, file_clock::from_sys(sys_seconds(seconds(utcSeconds))));
}

TEST(ResultTableCurrency, TableAndDrawingTimesAreComparedInOneTimeFrame) {
  // 2024-03-10 12:00:00 UTC, and a second before midnight of that day.
  constexpr std::int64_t kNoon = 1710072000;
  constexpr std::int64_t kLastSecond = 1710115199;
  const struct {
    const char* zone;
    std::int64_t saved;
    std::int64_t tableOffset;  // seconds after the save
    bool current;
  } cases[] = {
      {"UTC0", kNoon, -1, false},
      {"UTC0", kNoon, 0, true},  // equal date and time count as current
      {"UTC0", kNoon, 1, true},
      // An hour east of UTC both times move alike: a table written half
      // an hour before the save stays older than it.
      {"CET-1", kNoon, -1800, false},
      {"CET-1", kNoon, 1800, true},
      {"EST5", kNoon, -1, false},
      // Over midnight the date decides.
      {"UTC0", kLastSecond, 2, true},
      {"UTC0", kLastSecond + 2, -2, false},
      {"CET-1", kLastSecond - 3600, 2, true},
  };
  for (const auto& c : cases) {
    const LocalTime zone(c.zone);
    TablesBeside f;
    writeFile(f.table, fixtureBytes());
    writtenAt(f.drawing, c.saved);
    writtenAt(f.table, c.saved + c.tableOffset);
    EXPECT_EQ(f.current(f.savedStamp()) != nullptr, c.current) << c.zone << " " << c.saved << c.tableOffset;
  }
}
}  // namespace
}  // namespace kalviro
