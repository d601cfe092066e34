/*
 * Tests the element table, whose rows run from 1 to its capacity. The capacity starts at 250 and
 * grows 250 at a time when an append does not fit, and growth keeps every row, deleted elements
 * included. appendElement writes the serial number into attribute 1 and the type into attribute 2
 * of the head row, while the callers in these tests raise typeCounts themselves. Further cases
 * cover abandoned insertions, negative deletion numbers undone newest first, type counts that stay
 * at zero or above, resetting and releasing the table, the allocation-failure message, and
 * reserved rows that do not move.
 */
#include "core/model/element_table.h"

#include <gtest/gtest.h>

#include <utility>

namespace kalviro {
namespace {

// Appends an element with recognisable cell contents in every row.
std::int32_t appendMarked(ElementTable& t, std::int32_t type, std::int32_t pages, char tag) {
  // Each row gets a name of the tag plus its offset, a parameter of 1.5 and attribute 4 = 15 ×
  // offset. For example, the third row of an 'A' element reads "A2" and 30.
  const std::int32_t h = t.appendElement(type, pages);
  for (std::int32_t r = h; r < h + pages; ++r) {
    t.name(r, 1) = Name8::truncated(std::string(1, tag) + std::to_string(r - h));
    t.param(r, 9) = Param6::truncated("1.5");
    t.attr(r, 4) = 15 * (r - h);
  }
  // appendElement leaves typeCounts alone, so the count is raised here.
  ++t.typeCounts[static_cast<std::size_t>(type)];
  return h;
}

TEST(ElementTable, StartsWith250EmptyRows) {
  ElementTable t;
  EXPECT_EQ(t.capacity(), 250);
  EXPECT_EQ(t.rowsInUse, 0);
  // Row 250 and scratch index 260 can be read before any append. row() throws out_of_range outside
  // 1..capacity.
  EXPECT_TRUE(t.name(250, 3).isBlank());
  EXPECT_EQ(t.attr(250, 10), 0);
  EXPECT_EQ(t.statisticsScratch(260), 0);
  EXPECT_THROW(t.row(251), std::out_of_range);
  EXPECT_THROW(t.row(0), std::out_of_range);
}

TEST(ElementTable, AppendGrowsOnlyWhenTheRowsDoNotFit) {
  ElementTable t;
  // 243 + 7 = 250 fits exactly, so the table does not grow. The head row is 244 and becomes
  // curRow.
  t.rowsInUse = 243;  // 243 + 7 rows of a transformer end exactly at 250
  const auto h = t.appendElement(TRF, 7);
  EXPECT_EQ(h, 244);
  EXPECT_EQ(t.capacity(), 250);
  EXPECT_EQ(t.rowsInUse, 250);
  EXPECT_EQ(t.curRow, 244);
  EXPECT_EQ(t.attr(244, 1), 1);
  EXPECT_EQ(t.attr(244, 2), TRF);

  // Row 251 is needed, so the capacity grows one step to 500, and the breaker gets serial 2.
  t.appendElement(BRK, 1);  // one row more than there is room for
  EXPECT_EQ(t.capacity(), 500);
  EXPECT_EQ(t.attr(251, 1), 2);
}

TEST(ElementTable, GrowthKeepsEveryRowIncludingDeletedElements) {
  ElementTable t;
  std::int32_t last = 0;
  // 40 generators of 8 rows use 320 rows, so the table grew once, from 250 to 500.
  for (int i = 0; i < 40; ++i) last = appendMarked(t, GEN, 8, static_cast<char>('A' + i % 26));
  ASSERT_EQ(t.capacity(), 500);  // 320 rows in use
  t.markDeleted(9);
  const ElementRow before = t.row(9);
  // An explicit increaseArray adds one step of 250 rows. The new rows up to 750 and scratch up to
  // 760 come blank or zero.
  t.increaseArray();
  EXPECT_EQ(t.capacity(), 750);
  EXPECT_EQ(t.row(9).attr, before.attr);
  EXPECT_EQ(t.name(last + 7, 1), "N7") << "tagged rows survive growth";
  EXPECT_EQ(t.name(1, 1), "A0");
  EXPECT_EQ(t.param(320, 9), "1.5");
  EXPECT_TRUE(t.name(321, 1).isBlank());
  EXPECT_EQ(t.attr(750, 1), 0);
  EXPECT_EQ(t.statisticsScratch(760), 0);
}

TEST(ElementTable, AbandonedInsertionHandsBackRowsAndSerialEmptied) {
  ElementTable t;
  t.appendElement(LOD, 3);
  t.name(3, 1) = Name8::truncated("KEEP");
  const std::int32_t g = t.appendElement(GEN, 8);
  t.attr(g, 3) = 2;
  t.name(g + 1, 3) = Name8::truncated("G1");
  t.param(g + 7, 9) = Param6::truncated("0.5");
  t.code(g) = Code2::truncated("1");
  // Abandoning the generator's 8 rows brings rowsInUse back to 3 and highestSerial back to 1. It
  // also blanks rows 4 to 11, so the next element finds no leftover cells.
  t.abandonInsertion(8);
  EXPECT_EQ(t.rowsInUse, 3);
  EXPECT_EQ(t.highestSerial, 1);
  EXPECT_EQ(t.name(3, 1), "KEEP") << "the rows before stay";
  // The next element in those rows starts from empty rows.
  EXPECT_EQ(t.appendElement(BUS, 2), 4);
  EXPECT_EQ(t.attr(4, 1), 2);
  EXPECT_EQ(t.attr(4, 2), BUS);
  // Each of rows 4 to 11 must equal a default row, except for the bus head's serial and type.
  for (std::int32_t r = 4; r <= 11; ++r) {
    ElementRow blank;
    if (r == 4) {
      blank.attr[1] = 2;
      blank.attr[2] = BUS;
    }
    EXPECT_EQ(t.row(r).attr, blank.attr) << r;
    EXPECT_EQ(t.row(r).name, blank.name) << r;
    EXPECT_EQ(t.row(r).param, blank.param) << r;
    EXPECT_EQ(t.row(r).code, blank.code) << r;
  }
}

TEST(ElementTable, DeletionsNumberNegativelyAndUndoRestoresNewestFirst) {
  ElementTable t;
  const auto a = appendMarked(t, BUS, 2, 'a');
  const auto b = appendMarked(t, LOD, 3, 'b');
  const auto c = appendMarked(t, BRK, 1, 'c');
  t.attr(b, 8) = 1;  // b is not active for calculation

  // Each deletion takes the next number from deletionCounter (-1, -2, -3) as the head's attribute
  // 1, so the order of deletions can be read back.
  t.markDeleted(a);
  t.markDeleted(b);
  t.markDeleted(c);
  EXPECT_EQ(t.attr(a, 1), -1);
  EXPECT_EQ(t.attr(b, 1), -2);
  EXPECT_EQ(t.attr(c, 1), -3);
  EXPECT_EQ(t.attr(b, 8), 2) << "the serial number moves to column 8";
  EXPECT_EQ(t.deletionCounter, -3);
  // LOD was counted once by appendMarked, so its deletion brings the count to 0.
  EXPECT_EQ(t.typeCounts[LOD], 0);

  std::vector<std::int32_t> visited;
  t.forEachLiveElement([&](std::int32_t h) { visited.push_back(h); });
  EXPECT_TRUE(visited.empty()) << "deleted elements and their further rows are skipped";

  // Undo restores the most recent deletion, c at -3, first. It gives the serial back to attribute
  // 1, raises the type count again and makes the restored head curRow.
  EXPECT_EQ(t.restoreNewestDeletion(), c);
  EXPECT_EQ(t.restoreNewestDeletion(), b);
  EXPECT_EQ(t.curRow, b);
  EXPECT_EQ(t.restoreNewestDeletion(), a);
  EXPECT_EQ(t.restoreNewestDeletion(), 0) << "a fourth undo does nothing";
  EXPECT_EQ(t.deletionCounter, 0);
  EXPECT_EQ(t.attr(a, 1), 1);
  EXPECT_EQ(t.attr(b, 1), 2);
  EXPECT_EQ(t.attr(c, 1), 3);
  EXPECT_EQ(t.typeCounts[LOD], 1);
  // Undo gives each element its former calculation state back.
  EXPECT_EQ(t.attr(a, 8), 0);
  EXPECT_EQ(t.attr(b, 8), 1);
}

TEST(ElementTable, TypeCountNeverDropsBelowZero) {
  ElementTable t;
  const auto h = t.appendElement(MET, 3);  // creator did not count it
  t.markDeleted(h);
  // MET was never counted, so deleting it leaves the count at 0 instead of -1.
  EXPECT_EQ(t.typeCounts[MET], 0);
}

TEST(ElementTable, InitArrayEmptiesAGrownTable) {
  ElementTable t;
  // 90 × 8 = 720 rows grew the table twice, to 750.
  for (int i = 0; i < 90; ++i) appendMarked(t, GEN, 8, 'x');
  ASSERT_EQ(t.capacity(), 750);
  t.initArray();
  EXPECT_EQ(t.capacity(), 250);
  EXPECT_TRUE(t.name(1, 1).isBlank());
  EXPECT_EQ(t.attr(1, 2), 0);
  // After initArray leaves 250 blank rows, deleteArray leaves a capacity of 0.
  t.deleteArray();
  EXPECT_EQ(t.capacity(), 0);
}

}  // namespace
}  // namespace kalviro

#include "platform/scripted_interaction.h"

namespace kalviro {
namespace {

TEST(ElementTable, AllocationFailureIsReportedInEnglish) {
  ScriptedInteraction ui;
  ui.queueAnswer(MessageAnswer::Ok);
  // ALLOCERR shows one message through the interaction, which takes the queued Ok as its answer.
  ALLOCERR(ui);
  ASSERT_EQ(ui.records().size(), 1u);
  EXPECT_EQ(ui.records()[0].title, "KALVIRO-Error");
  EXPECT_EQ(ui.records()[0].text, "Failed dynamic allocation!");
  EXPECT_EQ(ui.records()[0].icon, MessageIcon::Stop);
  EXPECT_EQ(ui.records()[0].buttons, MessageButtons::Ok);
}

}  // namespace
namespace {

TEST(ElementTable, RowsReservedForAReaderDoNotMoveWhileTheTableGrowsToThem) {
  // 1010 rows are coming: the table grows in steps to 1250, and the storage
  // reserved for them must already hold that many.
  ElementTable t;
  // Reserving 1010 rows lets increaseArray step through 500, 750, 1000 and 1250 without moving row
  // 1. as_const takes the address through the const accessor, so no row counts as written.
  t.reserveStorage(1010);
  const ElementRow* first = &std::as_const(t).row(1);
  while (t.capacity() < 1010) t.increaseArray();
  EXPECT_EQ(t.capacity(), 1250);
  EXPECT_EQ(&std::as_const(t).row(1), first);
}

}  // namespace

}  // namespace kalviro
