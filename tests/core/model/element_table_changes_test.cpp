// The table tells an index beside it which rows changed since it last
// looked, or that it cannot tell any more.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "core/model/element_table.h"

namespace kalviro {
namespace {

// Collects the rows reported as changed since `since` into a sorted set. `known` receives the
// call's result, which is false when the table can no longer tell.
std::set<std::int32_t> changedSince(const ElementTable& t, std::uint64_t since, bool& known) {
  std::set<std::int32_t> rows;
  known = t.forEachRowChangedSince(since, [&](std::int32_t r) { rows.insert(r); });
  return rows;
}

TEST(ElementTableChanges, WritesAndNonConstAccessCountAsChanges) {
  ElementTable t;
  const std::int32_t a = t.appendElement(GEN, 3);
  const std::int32_t b = t.appendElement(BUS, 2);
  const std::uint64_t seen = t.revision();
  bool known = false;
  EXPECT_TRUE(changedSince(t, seen, known).empty());
  EXPECT_TRUE(known);

  // A non-const name() or attr() counts as a write as soon as it is called, so row b+1 and row a
  // are listed. The second write to a adds nothing, because the set holds each row once.
  t.name(b + 1, 2) = Name8::truncated("K1");
  t.attr(a, 6) = 30;
  t.attr(a, 6) = 45;
  const ElementTable& constView = t;
  (void)constView.name(a + 2, 1);  // reading through a const table changes nothing
  EXPECT_EQ(changedSince(t, seen, known), (std::set<std::int32_t>{a, b + 1}));
  EXPECT_TRUE(known);

  const std::uint64_t later = t.revision();
  // Deleting and restoring each record only the element's head row b.
  t.markDeleted(b);
  EXPECT_EQ(changedSince(t, later, known), (std::set<std::int32_t>{b}));
  const std::uint64_t afterDelete = t.revision();
  EXPECT_EQ(t.restoreNewestDeletion(), b);
  EXPECT_EQ(changedSince(t, afterDelete, known), (std::set<std::int32_t>{b}));
}

TEST(ElementTableChanges, ManyChangedRowsOrANewContentCannotBeTold) {
  ElementTable t;
  constexpr auto kKept = static_cast<std::int32_t>(ElementTable::kChangedRowsKept);
  for (int i = 0; i < kKept + 100; ++i) t.appendElement(BRK, 1);
  const std::uint64_t seen = t.revision();
  // Changing kKept+44 distinct rows overflows the list of changed rows the table keeps, so a
  // question about `seen` is answered as unknown.
  for (std::int32_t r = 1; r <= kKept + 44; ++r) t.attr(r, 3) = 1;
  bool known = true;
  changedSince(t, seen, known);
  EXPECT_FALSE(known) << "more rows than the table keeps in mind";

  // What changed after the list started again is known.
  const std::uint64_t now = t.revision();
  // After the overflow the list starts again, so a change made after `now` is reported exactly.
  t.attr(7, 3) = 2;
  EXPECT_EQ(changedSince(t, now, known), (std::set<std::int32_t>{7}));
  EXPECT_TRUE(known);

  // Replacing the content (a drawing opened) or emptying it.
  const std::uint64_t before = t.revision();
  ElementTable other;
  other.appendElement(GEN, 3);
  // Copy assignment, move assignment and initArray each replace the content, so afterwards no
  // earlier revision can be answered.
  t = other;
  changedSince(t, before, known);
  EXPECT_FALSE(known);
  // The revision after assignment lies above `before` even though `other` is a fresh table with
  // its own smaller revision.
  EXPECT_GT(t.revision(), before) << "the revision never goes back";

  const std::uint64_t beforeMove = t.revision();
  ElementTable moved;
  t = std::move(moved);
  changedSince(t, beforeMove, known);
  EXPECT_FALSE(known);

  const std::uint64_t beforeInit = t.revision();
  t.initArray();
  changedSince(t, beforeInit, known);
  EXPECT_FALSE(known);
}

// Past the rows kept in mind the changed rows are found by their
// revisions; only a new content cannot be told.
TEST(ElementTableChanges, LookingAtTheRowsFindsWhatTheListNoLongerHolds) {
  ElementTable t;
  constexpr auto kKept = static_cast<std::int32_t>(ElementTable::kChangedRowsKept);
  for (int i = 0; i < 2 * kKept; ++i) t.appendElement(BRK, 1);
  const std::uint64_t seen = t.revision();
  std::set<std::int32_t> changed;
  for (std::int32_t r = 1; r < 2 * kKept; ++r) {
    if (r % 3 == 0) continue;
    t.attr(r, 3) = 1;
    changed.insert(r);
  }
  // abandonInsertion(1) hands back the last row, 2*kKept, and that counts as a change too. Every
  // third row was left untouched.
  t.abandonInsertion(1);
  changed.insert(2 * kKept);
  bool known = true;
  changedSince(t, seen, known);
  ASSERT_FALSE(known) << "more rows changed than the list holds";
  std::set<std::int32_t> looked;
  // The looking variant compares each row's revision instead of the overflowed list. It finds
  // exactly the rows written and returns true.
  EXPECT_TRUE(t.forEachRowChangedSinceLooking(seen, [&](std::int32_t r) { looked.insert(r); }));
  EXPECT_EQ(looked, changed);

  const std::uint64_t before = t.revision();
  // Assigning a copy of the table to itself still counts as a new content, so even the looking
  // variant returns false for a revision taken before it.
  t = ElementTable(t);
  EXPECT_FALSE(t.forEachRowChangedSinceLooking(before, [](std::int32_t) {}));
  const std::uint64_t replaced = t.revision();
  t.name(5, 1) = Name8::truncated("K1");
  looked.clear();
  // Once the copy is in place, revisions taken after it can be answered again by looking at the
  // rows.
  EXPECT_TRUE(t.forEachRowChangedSinceLooking(replaced, [&](std::int32_t r) { looked.insert(r); }));
  EXPECT_EQ(looked, (std::set<std::int32_t>{5}));
}

TEST(ElementTableChanges, GrowingKeepsTrackOfRowsBeyondTheFirstBlock) {
  ElementTable t;
  // 300 rows force growth to a capacity of 500. Row 290 lies in the grown storage, and its change
  // is still tracked.
  for (int i = 0; i < 300; ++i) t.appendElement(BRK, 1);
  ASSERT_GT(t.capacity(), 250);
  const std::uint64_t seen = t.revision();
  t.name(290, 1) = Name8::truncated("X");
  bool known = false;
  EXPECT_EQ(changedSince(t, seen, known), (std::set<std::int32_t>{290}));
}

}  // namespace
}  // namespace kalviro
