#include <gtest/gtest.h>

#include "core/model/element_table.h"

namespace kalviro {
namespace {

// The capacity the program shows and the file reader's rule use moves in
// steps of 250 rows, as ever; the storage behind it must not be copied at
// every step, or appending row by row costs quadratic time.  A move of the
// storage shows as a new address of row 1.
TEST(ElementTableStorage, GrowingRowByRowMovesTheStorageRarely) {
  ElementTable t;
  const ElementRow* where = &t.row(1);
  int moves = 0;
  for (int i = 0; i < 20000; ++i) {
    t.appendElement(GEN, 8);  // 160,000 rows, 640 steps of 250
    if (&t.row(1) != where) {
      ++moves;
      where = &t.row(1);
    }
  }
  EXPECT_EQ(t.capacity(), 160000);
  EXPECT_LE(moves, 12) << "the storage doubles: about log2(640) moves";
  EXPECT_EQ(t.row(160000).attr[1], 0) << "the last row is the last further row of the last element";
  EXPECT_EQ(t.row(159993).attr[1], 20000);
}

TEST(ElementTableStorage, ReservingKeepsTheCapacityAndEveryRow) {
  ElementTable t;
  const std::int32_t h = t.appendElement(GEN, 8);
  t.name(h + 7, 2) = Name8::truncated("KEEP");
  t.statisticsScratch(260) = 5;

  t.reserveStorage(100000);
  EXPECT_EQ(t.capacity(), 250) << "the capacity is still the rows usable";
  EXPECT_THROW(t.row(251), std::out_of_range);
  EXPECT_EQ(t.name(8, 2).trimmed(), "KEEP");
  EXPECT_EQ(t.statisticsScratch(260), 5);

  // The rows reserved come without a move, 250 at a time.
  const ElementRow* where = &t.row(1);
  while (t.capacity() < 100000) t.increaseArray();
  EXPECT_EQ(&t.row(1), where);
  EXPECT_EQ(t.capacity(), 100000);
  EXPECT_EQ(t.row(100000).attr[1], 0);
  EXPECT_TRUE(t.row(100000).param[8].isBlank());
  EXPECT_EQ(t.statisticsScratch(100010), 0);
  EXPECT_EQ(t.name(8, 2).trimmed(), "KEEP");
  EXPECT_EQ(t.rowsInUse, 8);
  EXPECT_EQ(t.highestSerial, 1);
}

TEST(ElementTableStorage, InitArrayGivesTheStorageBack) {
  ElementTable t;
  t.reserveStorage(50000);
  for (int i = 0; i < 1000; ++i) t.appendElement(GEN, 8);
  t.initArray();
  EXPECT_EQ(t.capacity(), 250);
  EXPECT_EQ(t.row(1).attr[1], 0);
  EXPECT_TRUE(t.name(1, 1).isBlank());
}

}  // namespace
}  // namespace kalviro
