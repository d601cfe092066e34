#include <gtest/gtest.h>

#include "core/model/element_table.h"

namespace kalviro {
namespace {

// Growing to a known size at once gives the table that repeated growth by
// 250 rows would give.
TEST(ElementTableReserve, GrowsInWholeStepsAndKeepsEveryRow) {
  ElementTable t;
  const std::int32_t h = t.appendElement(GEN, 8);
  t.name(h + 7, 2) = Name8::truncated("KEEP");
  t.statisticsScratch(260) = 5;

  t.reserveRows(100);
  EXPECT_EQ(t.capacity(), 250) << "already room";
  t.reserveRows(251);
  EXPECT_EQ(t.capacity(), 500);
  t.reserveRows(1001);
  EXPECT_EQ(t.capacity(), 1250);

  EXPECT_EQ(t.name(8, 2).trimmed(), "KEEP");
  EXPECT_EQ(t.statisticsScratch(260), 5);
  EXPECT_EQ(t.statisticsScratch(1260), 0);
  EXPECT_EQ(t.row(1250).attr[1], 0);
  EXPECT_TRUE(t.row(1250).param[8].isBlank());
  EXPECT_EQ(t.rowsInUse, 8);
  EXPECT_EQ(t.highestSerial, 1);
}

}  // namespace
}  // namespace kalviro
