/*
 * Tests the result tables that sit beside a drawing: how a table's path follows from the drawing's
 * path and result kind, how its bytes split into lines and fixed-width fields, how the
 * tap-position section is searched, and when ResultTables hands out a cached table. The file-based
 * tests work in a temporary folder through TablesBeside. Each one writes the drawing first and
 * takes its saved stamp from that file. It then sets the table's modification time relative to the
 * drawing's with touchRelative before asking for a current table.
 */
#include "element_data/result_table.h"

#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <gtest/gtest.h>

#include "core/files/modified_state.h"
#include "support/temp_dir.h"

namespace kalviro {
namespace {

namespace fs = std::filesystem;
using testing_support::TempDir;

// The shared fixture table, under the folder named by KALVIRO_TEST_DATA_DIR; its content is known
// here only through the expectations on it.
const fs::path kFixture = fs::path(KALVIRO_TEST_DATA_DIR) / "result_tables" / "tap_positions.lfr";

std::string fixtureBytes() {
  // Binary mode keeps carriage returns and other bytes as they are, so ResultTable sees the file
  // exactly.
  std::ifstream in(kFixture, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

void writeFile(const fs::path& p, std::string_view bytes) {
  // Truncating matters when a shorter table is written over a longer one; the temporary stream
  // closes at the end of the statement, so the bytes are on disk before the next call changes the
  // file's time.
  std::ofstream(p, std::ios::binary | std::ios::trunc) << bytes;
}

// Gives `p` the modification time of `reference` shifted by whole seconds.
void touchRelative(const fs::path& p, const fs::path& reference, int seconds) {
  // Shifting from the drawing's time rather than the clock keeps the cases independent of when the
  // test runs.
  fs::last_write_time(p, fs::last_write_time(reference) + std::chrono::seconds(seconds));
}

// Only the drawing's last extension is replaced, by an upper-case one per kind, and a drawing
// without an extension gets one appended.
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
  // Five records: one ended by CR LF, an empty one, a plain one, one of 250 characters and a last
  // one with no line end.
  const ResultTable t("first\r\n\nthird\n" + longLine + "\nlast without end");
  std::vector<std::string_view> lines(t.lines().begin(), t.lines().end());
  ASSERT_EQ(lines.size(), 5u);
  EXPECT_EQ(lines[0], "first");
  EXPECT_EQ(lines[1], "");
  EXPECT_EQ(lines[2], "third");
  EXPECT_EQ(lines[3], std::string(200, 'x')) << "a longer line is cut";
  EXPECT_EQ(lines[4], "last without end");

  // Fields are counted from character 1: start 3 and width 8 of "  K110      1.02" give characters
  // 3 to 10.
  EXPECT_EQ(ResultTable::field("  K110      1.02", 3, 8), "K110    ");
  EXPECT_EQ(ResultTable::field("ab", 2, 4), "b   ") << "blank beyond the line's end";
  // A start beyond the line's end still gives a field of the full width, all blanks.
  EXPECT_EQ(ResultTable::field("ab", 5, 3), "   ");
  // Empty input yields no lines at all, not one empty line.
  EXPECT_TRUE(std::ranges::empty(ResultTable("").lines()));
}

TEST(TapPositionSection, NamesAreMatchedInTheirOwnColumnsWithinTheSection) {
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
      {"T9      ", std::nullopt},  // after the blank line that ends the section
      {"T3      ", std::nullopt},  // indented: not in the name columns
      {"K110    ", std::nullopt},  // a node of the table, not a transformer
      {"        ", std::nullopt},  // a blank name matches no line
      {"T1", "-3"},                // trailing blanks may be left off
  };
  // The name is printed in quotes so trailing blanks show in a failure message.
  for (const auto& c : cases) EXPECT_EQ(t.tapPosition(c.name), c.position) << '"' << c.name << '"';
}

TEST(TapPositionSection, TheSectionEndsAtASeparatorOrTheEndOfTheTable) {
  const ResultTable separated("Tap-Position\n-----------\nT1         4\n-----------\nT2         5\n");
  // The separator right after the heading is skipped, but the second one ends the section, so T2
  // below it is not found.
  EXPECT_EQ(separated.tapPosition("T1"), "4") << "the line after the heading is skipped whatever it holds";
  EXPECT_EQ(separated.tapPosition("T2"), std::nullopt);

  EXPECT_EQ(ResultTable("Tap-Position\nName      Tap\nT1        -1").tapPosition("T1"), "-1");
  // Here the only line after the heading is the skipped one, so T1 is never searched.
  EXPECT_EQ(ResultTable("Tap-Position\nT1        -1\n").tapPosition("T1"), std::nullopt);
  EXPECT_EQ(ResultTable("Tap-Position").tapPosition("T1"), std::nullopt);
  EXPECT_EQ(ResultTable("T1        -1\n").tapPosition("T1"), std::nullopt) << "no section";
  EXPECT_EQ(ResultTable(" Tap-Position\nx\nT1        -1\n").tapPosition("T1"), std::nullopt)
      << "the heading stands in characters 1 to 12";
  // Only the first 12 characters are compared with the 12-character heading, so a longer word
  // still opens the section.
  EXPECT_EQ(ResultTable("Tap-Positions\nx\nT1        -1\n").tapPosition("T1"), "-1");
}

TEST(TapPositionSection, HostileBytesReadAsText) {
  std::string bytes = "Tap-Position\n\n";
  // The 302-character line is cut to 200 characters, which leaves the name but a blank position.
  bytes += "T1" + std::string(300, ' ') + "9\n";  // the position lies beyond character 200
  // The explicit length keeps the NUL byte; the name is compared as raw bytes.
  bytes += std::string("T2\0\xFF\x01    7\n", 11);
  bytes += "T3\t\t5\r\r\n";
  const ResultTable t(bytes);
  EXPECT_EQ(t.tapPosition("T1"), "");
  EXPECT_EQ(t.tapPosition(std::string_view("T2\0\xFF\x01", 5)), "7");
  EXPECT_EQ(t.tapPosition("T3"), std::nullopt) << "a tab is no blank";
}

// A drawing GRID.KVR and the place of its load-flow table GRID.LFR in a fresh temporary folder;
// the drawing is written at once so its time can serve as the reference.
struct TablesBeside {
  TempDir tmp;
  fs::path drawing = tmp.path() / "GRID.KVR";
  fs::path table = tmp.path() / "GRID.LFR";
  ResultTables tables;

  TablesBeside() { writeFile(drawing, "drawing"); }
  // value() makes the test fail loudly if the drawing gives no stamp.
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
  // The changed-date and changed-time stamp means the drawing was modified after saving, and then
  // no table counts, however new it is.
  EXPECT_EQ(f.current({ResultStamp::kChangedDate, ResultStamp::kChangedTime}), nullptr)
      << "no table counts after a change of the drawing";
  // The short-circuit kind looks for GRID.SCR, which was never written.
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
  // The same pointer shows the file was not read again.
  EXPECT_EQ(f.current(saved), first) << "same time and size: the table as read before";

  // A new table of another size within the same second.
  writeFile(f.table, "Tap-Position\n\nT1        -12\n");
  // Same time as before; only the size differs by one byte, and that alone forces a new read.
  touchRelative(f.table, f.drawing, 10);
  const auto second = f.current(saved);
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(second->tapPosition("T1"), "-12");

  // The same size a second later.
  writeFile(f.table, "Tap-Position\n\nT1        +12\n");
  // Same size as the last table, so only the later time tells the cache the file changed.
  touchRelative(f.table, f.drawing, 11);
  EXPECT_EQ(f.current(saved)->tapPosition("T1"), "+12");
  // The earlier shared table is not altered by the new read.
  EXPECT_EQ(first->tapPosition("T1"), "-3") << "a table handed out stays as it was";

  // Another drawing's table.
  const fs::path other = f.tmp.path() / "OTHER.KVR";
  writeFile(other, "drawing");
  writeFile(f.tmp.path() / "OTHER.LFR", "Tap-Position\n\nT1        7\n");
  // The stamp passed is the first drawing's, so OTHER.LFR is given a time relative to GRID.KVR to
  // count as current.
  touchRelative(f.tmp.path() / "OTHER.LFR", f.drawing, 10);
  EXPECT_EQ(f.tables.current(other.string(), ResultKind::LoadFlow, saved)->tapPosition("T1"), "7");
}

TEST(ResultTableCache, WhatCannotBeReadGivesNoTable) {
  TablesBeside f;
  const ResultStamp saved = f.savedStamp();

  // Larger than the bound (sparse, so the test stays small on disk).
  writeFile(f.table, "Tap-Position\n\nT1        -3\n");
  // Extending with resize_file leaves the file sparse, so it takes little disk space.
  fs::resize_file(f.table, kMaxResultTableBytes + 1);
  touchRelative(f.table, f.drawing, 1);
  EXPECT_EQ(f.current(saved), nullptr);

  // A folder or a pipe in the table's place.
  fs::remove(f.table);
  fs::create_directory(f.table);
  touchRelative(f.table, f.drawing, 1);
  EXPECT_EQ(f.current(saved), nullptr);
  fs::remove(f.table);
  // A FIFO would block an ordinary open until a writer appeared; the lookup must return without
  // waiting.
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

}  // namespace
}  // namespace kalviro
