/*
 * Checks the reading and writing of library files. parseLibrary turns bytes into a LibraryParse
 * that carries the detected form, a damage flag with the entry where reading stopped, and the
 * records; formatLibrary writes content back under a versioned header. Inputs come from fixture
 * files and from the LibraryBytes builder, so most expectations compare against bytes built the
 * way the writer builds them. Round trips through both functions must give back the same bytes or
 * the same content. Further checks cover header-free cut files, the kind-and-name identity rule,
 * and how makeItem fits a name into the fixed 33-character text.
 */
#include "element_data/library/library_records.h"

#include <gtest/gtest.h>

#include "element_data/library/library_fixture.h"

namespace kalviro {
namespace {

using testing_support::fixtureBytes;
using testing_support::LibraryBytes;
using testing_support::taggedRow;

// Flattens each record to its kind, trimmed text and row count, so a whole file compares as one
// vector: kind 5, text "BECFlat 3 kW" and three rows become "5 BECFlat 3 kW /3".
std::vector<std::string> recordTexts(const LibraryContent& c) {
  std::vector<std::string> out;
  for (const LibraryRecord& r : c.records)
    out.push_back(std::to_string(r.kind) + " " + std::string(r.text.trimmed()) + " /" +
                  std::to_string(r.rows.size()));
  return out;
}

TEST(LibraryRecords, ReadsTheTreesOfAllKindsInFileOrder) {
  const LibraryParse p = parseLibrary(fixtureBytes("tree.lib"));
  EXPECT_EQ(p.form, LibraryForm::Current);
  EXPECT_FALSE(p.damaged);
  EXPECT_EQ(recordTexts(p.content), (std::vector<std::string>{
                                        "5 AEAHouseholds /0",
                                        "5 BECFlat 3 kW /3",
                                        "5 BECHouse 8 kW /3",
                                        "8 AECCB 400 A /1",
                                        "5 AEAIndustry /0",
                                        "5 BEAPumps /0",
                                        "5 CECPump 55 kW /3",
                                        "5 AECStreet lights /3",
                                        "8 AECCB 630 A /1",
                                    }));
  // Record 6 is the seventh record, "CECPump 55 kW", and row 1 is its second row; fixed-width
  // fields keep their trailing blanks, so the comparisons include that padding.
  const LibraryRow& pump2 = p.content.records[6].rows[1];
  EXPECT_EQ(pump2.midcode.view(), " 2");
  EXPECT_EQ(pump2.param[0].view(), "P552  ");
  EXPECT_EQ(pump2.param[1].view(), "2.5   ");
  EXPECT_TRUE(pump2.param[8].isBlank());
  EXPECT_EQ(pump2.code.view(), "C2");
}

TEST(LibraryRecords, AFileReadAndWrittenAgainIsTheSameFile) {
  const std::string original = fixtureBytes("tree.lib");
  // Writing with the fixture's own version string must reproduce every byte, including the header
  // and all length marks.
  EXPECT_EQ(formatLibrary(parseLibrary(original).content, "V7.09"), original);
}

TEST(LibraryRecords, RepeatedHeadersAreReadPastAndLeftOut) {
  const LibraryParse p = parseLibrary(fixtureBytes("with_extras.lib"));
  EXPECT_EQ(p.form, LibraryForm::Current);
  EXPECT_EQ(recordTexts(p.content),
            (std::vector<std::string>{"5 AEBMotors /0", "5 BECDrive 1 /3", "5 AECHeater /3"}));
  // The extra headers are not kept in the content, so writing and reading again must give equal
  // content rather than equal bytes.
  EXPECT_EQ(parseLibrary(formatLibrary(p.content, "V7.09")).content, p.content);
}

TEST(LibraryRecords, HeaderTitle) {
  EXPECT_EQ(libraryHeaderTitle("V7.09").view(), "KALVIRO V7.09 - BIBLIOTHEK       ");
  const std::string bytes = formatLibrary({}, "V7.09");
  EXPECT_EQ(bytes, LibraryBytes().header("V7.09").bytes) << "a header whose count is 0 and nothing else";
}

TEST(LibraryRecords, TheOlderFormBecomesTopLevelEntriesInTheirOrder) {
  const LibraryParse p = parseLibrary(fixtureBytes("old_form.lib"));
  ASSERT_EQ(p.form, LibraryForm::Old);
  EXPECT_EQ(recordTexts(p.content), (std::vector<std::string>{"5 AECLoad 10 kV /3", "8 AECCB 400 A /1",
                                                              "5 AECM\xFChle /3"}));
  EXPECT_EQ(p.content.records[0].text.view(), "AECLoad 10 kV                    ")
      << "the 20-character name blank-filled to 33";
  EXPECT_EQ(p.content.records[2].rows[2].param[0].view(), "MUE3  ") << "rows copied unchanged";
}

TEST(LibraryRecords, EmptyFileHasNoRecords) {
  const LibraryParse p = parseLibrary("");
  EXPECT_EQ(p.form, LibraryForm::Empty);
  EXPECT_TRUE(p.content.records.empty());
}

// A file without a valid header counts as the older form only when all of
// it reads as that form; everything else is refused.
TEST(LibraryRecords, WhatIsNoLibrary) {
  // Here no case keeps any records, and the older form is accepted only when its bytes end exactly
  // where a whole record ends: one byte more or ten bytes fewer is refused.
  const std::string old = fixtureBytes("old_form.lib");
  const struct {
    const char* what;
    std::string bytes;
  } cases[] = {
      {"a text file", fixtureBytes("foreign.lib")},
      {"a header without version", fixtureBytes("blank_version.lib")},
      {"a header of version 0.00", LibraryBytes().header("V0.00").entryWithRows(5, "AECA", "A", 3).bytes},
      {"a header with a version that is no number", LibraryBytes().header("Vx.yz").bytes},
      {"the older form with a byte more", old + "x"},
      {"the older form ending inside a row", old.substr(0, old.size() - 10)},
      {"the older form with a short row",
       LibraryBytes().oldEntry(5, "Load", 1).record(std::string(57, ' ')).bytes},
      {"the older form with a record of kind 7", LibraryBytes().oldEntry(7, "Control", 0).bytes},
      {"the older form with a negative row count", LibraryBytes().oldEntry(5, "Load", -1).bytes},
      {"length marks that disagree",
       std::string("\x18\0\0\0", 4) + std::string(24, 'x') + std::string("\x19\0\0\0", 4)},
      {"a length beyond the file", std::string("\xFF\xFF\xFF\xFF", 4) + "abcd"},
      {"three bytes", "abc"},
  };
  for (const auto& c : cases) {
    const LibraryParse p = parseLibrary(c.bytes);
    EXPECT_EQ(p.form, LibraryForm::NotALibrary) << c.what;
    EXPECT_TRUE(p.content.records.empty()) << c.what;
  }
}

// In the current form, reading ends at the first record it cannot read; what
// came before it stays, the entry being read there does not.
TEST(LibraryRecords, DamageEndsTheReading) {
  // Each case starts from a valid header and one complete entry with three rows, and that entry
  // must survive whatever follows it.
  const auto base = [] {
    LibraryBytes b;
    b.header().entryWithRows(5, "AECFirst", "F", 3);
    return b;
  };
  const struct {
    const char* what;
    std::string bytes;
    // The 1-based number of the entry being read when reading stopped. In the "more rows
    // announced" case the second entry is whole, so the failure lands on the third.
    std::size_t entry;
  } cases[] = {
      {"the file ends inside an entry's rows", fixtureBytes("truncated.lib"), 3},
      {"an entry record shorter than its layout", base().record(std::string("\x05\0AEC", 5)).bytes, 2},
      {"a negative row count", base().entry(5, "AECSecond", -3).bytes, 2},
      {"a row shorter than its layout", base().entry(5, "AECSecond", 1).record(std::string(50, ' ')).bytes, 2},
      {"more rows announced than there are", base().entryWithRows(5, "AECSecond", "S", 2).bytes +
                                                 LibraryBytes().entry(5, "AECThird", 30000).bytes,
       3},
      {"a length mark of four gigabytes", base().bytes + std::string("\xFF\xFF\xFF\xFF\0\0", 6), 2},
      {"a trailing mark that disagrees", base().bytes + std::string("\x25\0\0\0", 4) + std::string(37, ' ') + std::string("\x24\0\0\0", 4), 2},
  };
  for (const auto& c : cases) {
    const LibraryParse p = parseLibrary(c.bytes);
    EXPECT_EQ(p.form, LibraryForm::Current) << c.what;
    EXPECT_TRUE(p.damaged) << c.what;
    EXPECT_EQ(p.damagedAtEntry, c.entry) << c.what;
    ASSERT_FALSE(p.content.records.empty()) << c.what;
    EXPECT_EQ(p.content.records.front().rows.size(), 3u) << c.what;
    // An entry whose rows run out is dropped entirely; it is not kept with the rows read so far,
    // so "AECThird" never appears.
    EXPECT_NE(p.content.records.back().text.trimmed(), "AECThird") << c.what;
  }
}

TEST(LibraryRecords, LongerRecordsAreReadForTheirLayout) {
  // A writer may pad its records; the fields are where the layout says.
  LibraryBytes b;
  b.header();
  // An entry record's fields are a two-byte kind, the 33-character text and a two-byte row count;
  // the trailing "pad" lies past them and must be skipped.
  b.record(LibraryBytes::i2(5) + LibraryBytes::text("AECPadded", 33) + LibraryBytes::i2(1) + "pad");
  LibraryBytes row;
  row.row("P", 1);
  // Takes the 58 bytes that follow the row's leading 4-byte length mark and appends extra bytes,
  // so this record is longer than a row needs.
  b.record(row.bytes.substr(4, 58) + "more");
  const LibraryParse p = parseLibrary(b.bytes);
  ASSERT_EQ(p.content.records.size(), 1u);
  EXPECT_FALSE(p.damaged);
  EXPECT_EQ(p.content.records[0].rows[0], taggedRow("P", 1));
}

TEST(LibraryRecords, CutFileHoldsEntriesWithoutHeader) {
  LibraryRecord r{5, makeItem("BEC", "Drive"), {taggedRow("D", 1), taggedRow("D", 2)}};
  // formatEntryRecords writes only entry records, with no header in front, and parseEntryRecords
  // reads such bytes straight back into the same record.
  const std::string bytes = formatEntryRecords(std::span(&r, 1));
  EXPECT_EQ(bytes, LibraryBytes().entryWithRows(5, "BECDrive", "D", 2).bytes);
  EXPECT_EQ(parseEntryRecords(bytes), std::vector<LibraryRecord>{r});
}

// The identity rule: kind and name decide, never the tree code, and only an
// element record is an entry.
TEST(LibraryRecords, IdentityRule) {
  const LibraryItem wanted = makeItem("AEC", "Pump 55 kW");
  const struct {
    std::int16_t kind;
    std::string text;
    bool entry;
    bool folder;
  } cases[] = {
      {5, "AECPump 55 kW", true, false},
      {5, "CCCPump 55 kW", true, false},         // another place in the tree
      {8, "AECPump 55 kW", false, false},        // another kind
      {5, "AEAPump 55 kW", false, true},         // a closed folder of that name
      {5, "BEBPump 55 kW", false, true},         // an open one
      {5, "Pump 55 kW", true, false},            // stored without a code
      {5, "AECPump 55 kW 2", false, false},
      {5, "AECPump 55 k", false, false},
  };
  for (const auto& c : cases) {
    // truncated builds the item from the raw text, so each case controls exactly which code
    // letters stand in front of the name.
    const LibraryRecord r{c.kind, LibraryItem::truncated(c.text), {}};
    // sameEntry ignores where the item sits in the tree and asks for kind 5, the same name and an
    // element record; sameFolder matches the same name only where the code marks a closed or open
    // folder.
    EXPECT_EQ(sameEntry(r, 5, wanted), c.entry) << c.text;
    EXPECT_EQ(sameFolder(r, 5, wanted), c.folder) << c.text;
  }
}

TEST(LibraryRecords, MakeItemCutsTheNameToThirtyCharacters) {
  // The code is kept as given, and the name is cut to 30 characters or blank-filled to 30, so both
  // results are 33 characters long.
  EXPECT_EQ(makeItem("AEC", "123456789012345678901234567890XYZ").view(), "AEC123456789012345678901234567890");
  EXPECT_EQ(makeItem("AEB", "").view(), "AEB" + std::string(30, ' '));
}

}  // namespace
}  // namespace kalviro
