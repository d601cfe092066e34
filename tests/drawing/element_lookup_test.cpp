#include "drawing/element_lookup.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <utility>

#include "drawing/view_mapping.h"

namespace kalviro {
namespace {

constexpr std::int32_t G = 15;

// A drawing that changes at random in every way the editor changes one:
// elements added, moved (also off the grid and far off the sheet), renamed,
// deleted and restored, insertions abandoned, a new drawing; the lookup
// is asked after every change and must answer as the scan does.
class RandomTable : public ::testing::Test {
 protected:
  std::int32_t pick(std::int32_t n) { return static_cast<std::int32_t>(rng_() % static_cast<std::uint32_t>(n)); }

  Name8 someName() {
    switch (pick(6)) {
      case 0: return Name8{};
      case 1: return Name8::truncated("Q1");
      case 2: return Name8::truncated("LONGNAME");
      default: return Name8::truncated("Q" + std::to_string(pick(12)));
    }
  }
  std::int32_t coordinate() {
    switch (pick(10)) {
      case 0: return pick(200) - 100;                  // off the grid
      case 1: return (pick(2) == 0 ? 1 : -1) * 2000000000;  // far off any sheet
      default: return G * (pick(24) - 4);
    }
  }

  void add() {
    static constexpr std::int32_t kinds[] = {BUS, BUS, BUS, BRK, BRK, PRB, LIN, GEN, LOD, MET, TXT};
    const std::int32_t kind = kinds[pick(std::size(kinds))];
    const std::int32_t h = t_.appendElement(kind, 1 + pick(3));
    t_.attr(h, 3) = pick(4);
    for (int c = 4; c <= 7; ++c) t_.attr(h, c) = coordinate();
    if (pick(2) == 0) {
      t_.attr(h, 4) = t_.attr(h, 6);
      t_.attr(h, 5) = t_.attr(h, 7);
    }
    for (int c = 1; c <= 3; ++c) t_.name(h, c) = someName();
  }

  std::int32_t someHead() {
    for (int tries = 0; tries < 50 && t_.rowsInUse > 0; ++tries) {
      const std::int32_t r = 1 + pick(t_.rowsInUse);
      if (std::as_const(t_).row(r).attr[1] != 0) return r;
    }
    return 0;
  }

  void mutate() {
    const std::int32_t h = someHead();
    switch (h == 0 ? 0 : pick(9)) {
      case 0: add(); break;
      case 1: t_.attr(h, 6) = coordinate(); t_.attr(h, 7) = coordinate(); break;
      case 2: t_.attr(h, 4) = coordinate(); break;
      case 3: t_.name(h, 1 + pick(3)) = someName(); break;
      case 4: if (t_.isLiveHead(h)) t_.markDeleted(h); break;
      case 5: t_.restoreNewestDeletion(); break;
      case 6: t_.attr(h, 2) = pick(2) == 0 ? BUS : BRK; break;
      case 7: add(); t_.abandonInsertion(1); break;
      default: add(); break;
    }
  }

  void compare(int step) {
    const ElementTable& t = t_;
    for (int q = 0; q < 20; ++q) {
      const std::int32_t g = pick(3) == 0 ? 5 : pick(2) == 0 ? 10 : 15;
      const std::int32_t xoff = g * (pick(5) - 2);
      const std::int32_t yoff = g * (pick(5) - 2);
      double x = 0;
      double y = 0;
      const std::int32_t other = someHead();
      if (other != 0 && pick(4) != 0) {
        // Where a piece lies, or a neighbour's place beside it.
        x = modelToNominal(t.attr(other, 6), g, xoff) + 2 * g * (pick(3) - 1);
        y = modelToNominal(t.attr(other, 7), g, yoff) + 2 * g * (pick(3) - 1);
      } else {
        x = pick(400) - 100;
        y = pick(2) == 0 ? 32767 : pick(400) - 100;
      }
      const std::int32_t except = pick(2) == 0 ? other : 0;
      ASSERT_EQ(lookup_.firstBusbarAt(t, x, y, g, xoff, yoff, except),
                ElementLookup::scanFirstBusbarAt(t, x, y, g, xoff, yoff, except))
          << "step " << step << " at " << x << "," << y << " pitch " << g;

      const Name8 name = someName();
      if (!name.isBlank()) {
        ASSERT_EQ(lookup_.relaysNaming(t, name), ElementLookup::scanRelaysNaming(t, name)) << "step " << step;
        ASSERT_EQ(lookup_.firstBreakerNamed(t, name), ElementLookup::scanBreakerNamed(t, name, false))
            << "step " << step;
        ASSERT_EQ(lookup_.lastBreakerNamed(t, name), ElementLookup::scanBreakerNamed(t, name, true))
            << "step " << step;
      }
    }
  }

  std::mt19937 rng_{27};
  ElementTable t_;
  ElementLookup lookup_;
};

TEST_F(RandomTable, EveryLookupAnswersAsTheScanWhileTheTableChanges) {
  for (int i = 0; i < 120; ++i) add();
  for (int step = 0; step < 1500; ++step) {
    mutate();
    if (step == 700) {
      // A new drawing: the content replaced at once.
      ElementTable fresh;
      for (int i = 0; i < 80; ++i) {
        const std::int32_t h = fresh.appendElement(BUS, 2);
        fresh.attr(h, 6) = G * (i % 9);
        fresh.attr(h, 7) = G * (i / 9);
      }
      t_ = fresh;
    }
    compare(step);
    if (HasFatalFailure()) return;
  }
  EXPECT_LT(lookup_.rebuilds(), 20) << "changes are followed row by row";
}

TEST(ElementLookupCases, BusbarNeighboursAtEveryPitchAndTheFirstInRowOrder) {
  ElementTable t;
  // Two pieces on one point: the first in row order answers; the piece
  // itself is left out; a point 1 unit off the grid still maps to the
  // grid's pixel at the smaller pitches.
  const auto piece = [&](std::int32_t x, std::int32_t y) {
    const std::int32_t h = t.appendElement(BUS, 2);
    t.attr(h, 6) = x;
    t.attr(h, 7) = y;
    return h;
  };
  const std::int32_t a = piece(30, 30);
  const std::int32_t b = piece(30, 30);
  const std::int32_t c = piece(61, 30);
  ElementLookup lookup;
  EXPECT_EQ(lookup.firstBusbarAt(t, 30, 30, 15, 0, 0, 0), a);
  EXPECT_EQ(lookup.firstBusbarAt(t, 30, 30, 15, 0, 0, a), b);
  EXPECT_EQ(lookup.firstBusbarAt(t, 61, 30, 15, 0, 0, 0), c);
  EXPECT_EQ(lookup.firstBusbarAt(t, 40, 20, 10, 0, 0, 0), c);  // 10 * 61 / 15 = 40
  EXPECT_EQ(lookup.firstBusbarAt(t, 40, 20, 10, 0, 0, 0), ElementLookup::scanFirstBusbarAt(t, 40, 20, 10, 0, 0, 0));
  t.markDeleted(a);
  EXPECT_EQ(lookup.firstBusbarAt(t, 30, 30, 15, 0, 0, 0), b);
  t.attr(b, 2) = GEN;
  EXPECT_EQ(lookup.firstBusbarAt(t, 30, 30, 15, 0, 0, 0), 0);
}

}  // namespace
}  // namespace kalviro
