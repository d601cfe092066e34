/*
 * Checks the editor's hit test: the per-kind tests that decide whether a click lands on one
 * element, and SEARCH, which scans the element table for the element under a click. The per-kind
 * tests cover a busbar, the relay's box, a meter and the rectangle used by other kinds. The table
 * tests build elements with a fixture that writes orientation and both points into attribute
 * columns 3 to 7, then move the current row to show where the scan starts and how it wraps. A
 * final randomized test drives the table through thousands of edits and requires SEARCH with an
 * ElementLookup to answer as the plain scan does every time.
 */
#include "editor/hit_test.h"

#include <gtest/gtest.h>

#include <random>

namespace kalviro {
namespace {

// One click and whether it should hit; what names the case in failure messages.
struct HitCase {
  const char* what;
  ModelPoint click;
  bool hit;
};

TEST(SearchBusbar, IsHitOneGridStepEitherSideOfPoint2AlongItsDirection) {
  const ModelPoint p2{150, 300};
  // With a grid step of 15 and orientation 1 the busbar runs along x, so clicks from x 135 to 165
  // on y 300 hit and any click off that row misses.
  const HitCase across[] = {
      {"point 2", {150, 300}, true},       {"one step left", {135, 300}, true},
      {"one step right", {165, 300}, true}, {"two steps right", {180, 300}, false},
      {"one step down", {150, 315}, false},
  };
  for (const HitCase& c : across) EXPECT_EQ(SEARCHBUSBAR(1, p2, c.click), c.hit) << "orientation 1, " << c.what;
  // Orientation 0 turns the same test onto the y axis, so the x neighbours now miss.
  const HitCase upright[] = {
      {"one step up", {150, 285}, true},    {"one step down", {150, 315}, true},
      {"two steps up", {150, 270}, false},  {"one step left", {135, 300}, false},
  };
  for (const HitCase& c : upright) EXPECT_EQ(SEARCHBUSBAR(0, p2, c.click), c.hit) << "orientation 0, " << c.what;
}

TEST(SearchProbex, IsHitInItsBoxFromOneStepLeftToTwoRightAndThreeDown) {
  const ModelPoint p2{300, 300};
  // The box spans x from p2.x - 15 to p2.x + 30 and y from p2.y to p2.y + 45: with p2 at (300,
  // 300), x 285 and 330 lie on its edges, y 345 is its last row and y 285 is outside.
  const HitCase cases[] = {
      {"one step left", {285, 300}, true},     {"two steps left", {270, 300}, false},
      {"two steps right", {330, 300}, true},   {"three steps right", {345, 300}, false},
      {"three steps down", {300, 345}, true},  {"four steps down", {300, 360}, false},
      {"one step up", {300, 285}, false},
  };
  for (const HitCase& c : cases) EXPECT_EQ(SEARCHPROBEX(p2, c.click), c.hit) << c.what;
}

TEST(SearchMeter, SpansFromPoint1ToPoint2MovedOutwardByTheOrientation) {
  // Orientation 0 with both points together: the four grid points of the
  // square from the point to one step right and one step up.
  const ModelPoint p{300, 300};
  const HitCase cases[] = {
      {"the point", {300, 300}, true},        {"one step right", {315, 300}, true},
      {"one step up", {300, 285}, true},      {"right and up", {315, 285}, true},
      {"one step left", {285, 300}, false},   {"one step down", {300, 315}, false},
  };
  for (const HitCase& c : cases) EXPECT_EQ(SEARCHMETER(0, p, p, c.click), c.hit) << c.what;
  // Other orientations move the square: 2 puts it left and down, so (285, 315) hits; 7 puts it
  // right and down, so (315, 315) hits but right and up does not.
  EXPECT_TRUE(SEARCHMETER(2, p, p, {285, 315}));
  EXPECT_TRUE(SEARCHMETER(7, p, p, {315, 315}));
  EXPECT_FALSE(SEARCHMETER(7, p, p, {315, 285}));
}

TEST(SearchOther, IsTheRectangleOfBothPointsInEitherOrder) {
  // The rectangle from (300, 300) to (255, 345) is given with its corners reversed; its edges
  // count, so (255, 300) hits while x 240 misses.
  EXPECT_TRUE(SEARCHOTHER({300, 300}, {255, 345}, {270, 330}));
  EXPECT_TRUE(SEARCHOTHER({300, 300}, {255, 345}, {255, 300}));
  EXPECT_FALSE(SEARCHOTHER({300, 300}, {255, 345}, {240, 330}));
  // With both points equal only that single point hits.
  EXPECT_TRUE(SEARCHOTHER({90, 90}, {90, 90}, {90, 90}));
  EXPECT_FALSE(SEARCHOTHER({90, 90}, {90, 90}, {105, 90}));
}

// Appends an element with the given kind and row count, then writes the orientation into column 3
// and point 1 and point 2 into columns 4 to 7; the handle returned is the element's first row.
class SearchTable : public ::testing::Test {
 protected:
  std::int32_t add(std::int32_t type, ModelPoint p1, ModelPoint p2, std::int32_t orient = 0, std::int32_t pages = 1) {
    const std::int32_t h = t.appendElement(type, pages);
    t.attr(h, 3) = orient;
    t.attr(h, 4) = p1.x;
    t.attr(h, 5) = p1.y;
    t.attr(h, 6) = p2.x;
    t.attr(h, 7) = p2.y;
    return h;
  }
  ElementTable t;
};

TEST_F(SearchTable, AnEmptyTableOrAPointOnNothingGivesMinusOne) {
  EXPECT_EQ(SEARCH(t, {0, 0}), -1);
  add(GEN, {300, 345}, {300, 300});
  EXPECT_EQ(SEARCH(t, {600, 600}), -1);
}

TEST_F(SearchTable, StartsAtTheCurrentElementThenWrapsAround) {
  // a takes rows 1 to 8, b rows 9 to 11 and c row 12; all three cover (300, 330), so which one is
  // found depends only on where the scan starts.
  const std::int32_t a = add(GEN, {300, 345}, {300, 300}, 1, 8);
  const std::int32_t b = add(LOD, {300, 345}, {300, 300}, 0, 3);
  const std::int32_t c = add(BRK, {300, 345}, {300, 300});
  t.curRow = b;
  EXPECT_EQ(SEARCH(t, {300, 330}), b);
  t.curRow = c;
  EXPECT_EQ(SEARCH(t, {300, 330}), c);
  // A current row on a continuation row starts there and finds the next one.
  t.curRow = a + 1;
  EXPECT_EQ(SEARCH(t, {300, 330}), b);
  // No current element, or one beyond the rows in use: from row 1.
  t.curRow = 0;
  EXPECT_EQ(SEARCH(t, {300, 330}), a);
  t.curRow = 900;
  EXPECT_EQ(SEARCH(t, {300, 330}), a);
}

TEST_F(SearchTable, SkipsDeletedElementsAndFindsTheOneBelow) {
  const std::int32_t a = add(GEN, {300, 345}, {300, 300});
  const std::int32_t b = add(GEN, {300, 345}, {300, 300});
  // With b deleted, a scan that starts on b's row passes it over and reaches a; once a is deleted
  // too, nothing is left to hit.
  t.markDeleted(b);
  t.curRow = b;
  EXPECT_EQ(SEARCH(t, {300, 315}), a);
  t.markDeleted(a);
  EXPECT_EQ(SEARCH(t, {300, 315}), -1);
}

TEST_F(SearchTable, AnElementNotActiveForCalculationIsHitLikeAnyOther) {
  const std::int32_t a = add(MOT, {255, 300}, {300, 300});
  // Setting column 8 to 1 does not take the motor out of the search.
  t.attr(a, 8) = 1;
  EXPECT_EQ(SEARCH(t, {270, 300}), a);
}

TEST_F(SearchTable, UsesEachKindsOwnTest) {
  // Each element is placed so that a rectangle over both points would answer differently from the
  // kind's own test, so the expectations only hold when SEARCH uses each kind's test.
  const std::int32_t bus = add(BUS, {0, 0}, {600, 600}, 1, 2);
  const std::int32_t line = add(LIN, {900, 300}, {1200, 300}, 1, 7);
  const std::int32_t relay = add(PRB, {0, 0}, {1500, 1500}, 0, 8);
  const std::int32_t meter = add(MET, {1800, 1800}, {1800, 1800}, 0, 3);
  t.curRow = 1;
  // The busbar's point 1 plays no part.
  EXPECT_EQ(SEARCH(t, {0, 0}), -1);
  EXPECT_EQ(SEARCH(t, {615, 600}), bus);
  // The line is hit on its run between its points but not one grid step beside it.
  EXPECT_EQ(SEARCH(t, {1050, 300}), line);
  EXPECT_EQ(SEARCH(t, {1050, 315}), -1);
  // (1530, 1545) is the relay box's far corner, 30 right and 45 down from point 2; as with the
  // busbar, point 1 at the origin is ignored.
  EXPECT_EQ(SEARCH(t, {1530, 1545}), relay);
  EXPECT_EQ(SEARCH(t, {1815, 1785}), meter);
}

}  // namespace
}  // namespace kalviro

namespace kalviro {
namespace {

// The hit test through the lookup against the scan, on drawings that keep
// changing: every kind's own test, stacked elements, the scan's order from
// the current row, long and oblique lines, points off the grid and far off
// the sheet.
TEST(SearchWithLookup, AnswersAsTheScanWhileTheDrawingChanges) {
  // A fixed seed keeps the sequence, and with it any failing step, reproducible.
  std::mt19937 rng(3112);
  const auto pick = [&](int n) { return static_cast<std::int32_t>(rng() % static_cast<std::uint32_t>(n)); };
  // One coordinate in twelve lies off the grid near the origin, one lies at plus or minus two
  // billion, one lies on the grid across a large sheet, and the rest crowd a 20 by 20 patch of
  // grid points so that elements overlap.
  const auto coordinate = [&] {
    switch (pick(12)) {
      case 0: return pick(300) - 60;
      case 1: return pick(2) == 0 ? 2000000000 : -2000000000;
      case 2: return 15 * pick(400);
      default: return 15 * pick(20);
    }
  };
  ElementTable t;
  ElementLookup lookup;
  // BUS and LIN are listed twice, which doubles their share of the mix.
  static constexpr std::int32_t kinds[] = {BUS, BUS, LIN, LIN, PRB, MET, BRK, GEN, TXT, TRF};
  const auto add = [&] {
    const std::int32_t h = t.appendElement(kinds[pick(std::size(kinds))], 1 + pick(2));
    t.attr(h, 3) = pick(11);
    for (int c = 4; c <= 7; ++c) t.attr(h, c) = coordinate();
    // A third of the elements get point 1's x equal to point 2's, which gives axis-aligned and
    // stacked shapes.
    if (pick(3) == 0) t.attr(h, 4) = t.attr(h, 6);
  };
  for (int i = 0; i < 150; ++i) add();
  for (int step = 0; step < 3000; ++step) {
    // The edit may target any row, continuation rows included.
    const std::int32_t r = 1 + pick(t.rowsInUse);
    switch (pick(6)) {
      case 0: add(); break;
      case 1: t.attr(r, 4 + pick(4)) = coordinate(); break;
      case 2: if (t.isLiveHead(r)) t.markDeleted(r); break;
      case 3: t.restoreNewestDeletion(); break;
      case 4: t.attr(r, 3) = pick(11); break;
      default: break;
    }
    // The current row ranges from 0 to two past the rows in use, so the cases with no current
    // element and with a row beyond the table both occur.
    t.curRow = pick(t.rowsInUse + 3);
    ModelPoint click{15 * pick(24) - 30, 15 * pick(24) - 30};
    if (pick(4) == 0) {
      // On an element's own point, where stacks are.
      const std::int32_t h = 1 + pick(t.rowsInUse);
      click = {t.attr(h, 6), t.attr(h, 7)};
    }
    // ASSERT stops at the first disagreement; the message names the step and the click so that the
    // same seed can replay it.
    ASSERT_EQ(SEARCH(t, lookup, click), SEARCH(t, click)) << "step " << step << " at " << click.x << "," << click.y;
  }
}

}  // namespace
}  // namespace kalviro
