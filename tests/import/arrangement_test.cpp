#include "import/arrangement.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "core/model/field_labels.h"
#include "import/builder_support.h"
#include "import/import_fixture.h"

namespace kalviro {
namespace {

using namespace testing_support;

struct Pt {
  std::int32_t x, y;
  bool operator==(const Pt&) const = default;
};
void PrintTo(const Pt& p, std::ostream* os) { *os << "(" << p.x << ", " << p.y << ")"; }

class Arrangement : public ImportFixture {
 protected:
  Arrangement() { st_.arrangementRunning = true; }

  std::int32_t add(std::int32_t type, std::string_view node1 = "", std::string_view node2 = "") {
    const std::int32_t h = appendImported(run_, type);
    table().name(h, 1) = Name8::truncated(node1);
    if (type == TRF)
      table().name(h + 1, 1) = Name8::truncated(node2);
    else if (type == TR3)
      table().name(h + 2, 1) = Name8::truncated(node2);
    else
      table().name(h, 2) = Name8::truncated(node2);
    return h;
  }
  // A busbar of the positions file: in the drawing and the list.
  std::int32_t bus(std::string_view node, Pt p, std::int32_t orientation = 1, std::string_view voltage = "110.") {
    const std::int32_t h = appendImported(run_, BUS);
    table().attr(h, 3) = orientation;
    table().attr(h, 6) = p.x;
    table().attr(h, 7) = p.y;
    table().name(h, 1) = Name8::truncated(node);
    table().param(h, 1) = Param6::truncated(voltage);
    st_.busList.push_back({h, 0, 0});
    return h;
  }
  Pt p1(std::int32_t row) { return {table().attr(row, 4), table().attr(row, 5)}; }
  Pt p2(std::int32_t row) { return {table().attr(row, 6), table().attr(row, 7)}; }
  // Busbars of `node`, in table order: their points and orientations.
  std::vector<std::pair<Pt, std::int32_t>> busbars(std::string_view node) {
    std::vector<std::pair<Pt, std::int32_t>> out;
    table().forEachLiveElement([&](std::int32_t h) {
      if (table().typeOf(h) == BUS && table().name(h, 1) == node) out.push_back({p2(h), table().attr(h, 3)});
    });
    return out;
  }
  std::int32_t firstBus(std::string_view node) {
    std::int32_t found = 0;
    table().forEachLiveElement([&](std::int32_t h) {
      if (found == 0 && table().typeOf(h) == BUS && table().name(h, 1) == node) found = h;
    });
    return found;
  }
  const BusEntry& entry(std::size_t i) { return st_.busList.at(i); }

  // The user places every node asked for at the next of `at`.
  PlaceNode userPlacing(std::vector<Pt> at) {
    return [this, at, n = std::size_t{0}](const Name8& node, const Param6& voltage) mutable -> std::int32_t {
      asked.push_back(std::string(node.trimmed()));
      if (n >= at.size()) return 0;
      const std::int32_t h = appendImported(run_, BUS);
      table().attr(h, 3) = 1;
      table().attr(h, 6) = at[n].x;
      table().attr(h, 7) = at[n].y;
      table().name(h, 1) = node;
      table().param(h, 1) = voltage;
      ++n;
      return h;
    };
  }
  int arrange(const PlaceNode& place = {}) { return TOPOLOGY2(run_, place); }

  std::vector<std::string> asked;
};

TEST_F(Arrangement, SlotsAlternateAlongTheBusbarTwoStepsApart) {
  struct Case {
    std::int32_t g;
    std::int32_t orientation;
    Pt piece;
  };
  const Case cases[] = {{0, 1, {300, 300}}, {1, 1, {270, 300}}, {2, 1, {330, 300}}, {3, 1, {240, 300}},
                        {4, 1, {360, 300}}, {0, 0, {300, 300}}, {1, 0, {300, 330}}, {2, 0, {300, 270}},
                        {3, 0, {300, 360}}, {4, 0, {300, 240}}};
  for (const Case& c : cases) {
    CLEAR(s_);
    st_.busList.clear();
    const std::int32_t b = bus("K", {300, 300}, c.orientation);
    const std::int32_t load = add(LOD, "K");
    st_.busList[0].upperCount = c.g;
    const std::int32_t piece = table().rowsInUse + 1;
    ASSERT_TRUE(ARR_BUSBAR(run_, 0, load, false));
    EXPECT_EQ(p2(load), c.piece) << c.g << " " << c.orientation;
    EXPECT_EQ(entry(0).upperCount, c.g + 1);
    EXPECT_EQ(entry(0).lowerCount, 0);
    EXPECT_EQ(table().typeOf(piece), BUS);
    EXPECT_EQ(table().name(piece, 1), "K");
    EXPECT_EQ(table().param(piece, 1), "110.");
    EXPECT_EQ(table().attr(piece, 3), c.orientation);
    EXPECT_EQ(table().curRow, load) << "the element stays current";
    EXPECT_NE(piece, b);
  }
}

TEST_F(Arrangement, LoadsAndMotorsFillTheirBusbarAndLoadsFollowItsDirection) {
  bus("H", {300, 300}, 1, "20.");
  bus("V", {600, 300}, 0, "10.");
  std::vector<std::int32_t> loads;
  for (int i = 0; i < 5; ++i) loads.push_back(add(LOD, "H"));
  const std::int32_t vload = add(LOD, "V");
  const std::int32_t motor1 = add(MOT, "V");
  const std::int32_t motor2 = add(MOT, "V");
  const std::int32_t parked = add(LOD, "");
  EXPECT_EQ(arrange(), 0);
  const std::int32_t xs[] = {300, 270, 330, 240, 360};
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(p2(loads[static_cast<std::size_t>(i)]), (Pt{xs[i], 300})) << i;
    EXPECT_EQ(table().attr(loads[static_cast<std::size_t>(i)], 3), 3);
    EXPECT_EQ(table().param(loads[static_cast<std::size_t>(i)], 8), "20.");
  }
  EXPECT_EQ(busbars("H").size(), 5u) << "the busbar and a piece at every further slot";
  EXPECT_EQ(entry(0).lowerCount, 5);
  // Motors come first on the lower side of the vertical busbar.
  EXPECT_EQ(p2(motor1), (Pt{600, 300}));
  EXPECT_EQ(p2(motor2), (Pt{600, 330}));
  EXPECT_EQ(table().attr(motor2, 3), 1);
  EXPECT_EQ(p2(vload), (Pt{600, 270}));
  EXPECT_EQ(table().attr(vload, 3), 4);
  // Parked four steps right of the start column, not active.
  EXPECT_EQ(p2(parked), (Pt{10 * 15, 2 * 15}));
  EXPECT_EQ(table().attr(parked, 3), 1);
  EXPECT_EQ(table().attr(parked, 8), 1);
  EXPECT_TRUE(asked.empty());
}

TEST_F(Arrangement, ThreeWindingTransformersHangBelowTheirFirstNode) {
  bus("A", {100, 100});
  bus("B", {300, 300});
  const std::int32_t t1 = add(TR3, "A", "A2");
  table().name(t1 + 4, 1) = Name8::truncated("A3");
  table().param(t1 + 2, 2) = Param6::truncated("20.");
  const std::int32_t t2 = add(TR3, "B", "B2");
  const std::int32_t t3 = add(TR3, "B", "B4");
  EXPECT_EQ(arrange(), 0);
  EXPECT_EQ(p2(t1), (Pt{100, 100}));
  EXPECT_EQ(p2(t1 + 2), (Pt{100, 190}));
  EXPECT_EQ(p2(t1 + 4), (Pt{160, 145}));
  EXPECT_EQ(table().attr(t1, 3), 7);
  EXPECT_EQ(busbars("A2"), (std::vector<std::pair<Pt, std::int32_t>>{{{100, 190}, 1}}));
  EXPECT_EQ(busbars("A3"), (std::vector<std::pair<Pt, std::int32_t>>{{{160, 145}, 0}}));
  EXPECT_EQ(table().param(firstBus("A2"), 1), "20.") << "A2 takes its winding's voltage";
  EXPECT_EQ(p2(t2), (Pt{300, 300}));
  EXPECT_EQ(p2(t3), (Pt{270, 300}));
  EXPECT_EQ(entry(1).lowerCount, 3) << "a third would take slot 3";
}

TEST_F(Arrangement, TwoWindingTransformersBetweenKnownBusbarsTakeTheirCase) {
  struct Case {
    Pt second;
    Pt winding2;
    std::int32_t orientation;
    std::int32_t busOrientation;
    BusEntry first, far;  // counters afterwards
  };
  const Case cases[] = {
      {{300, 450}, {300, 375}, 1, 1, {0, 1, 0}, {0, 0, 1}},
      {{300, 150}, {300, 225}, 3, 1, {0, 0, 1}, {0, 1, 0}},
      {{450, 300}, {375, 300}, 2, 0, {0, 0, 1}, {0, 1, 0}},
      {{150, 300}, {225, 300}, 0, 0, {0, 1, 0}, {0, 0, 1}},
      {{450, 450}, {300, 375}, 1, 1, {0, 1, 0}, {0, 0, 1}},
  };
  for (const Case& c : cases) {
    CLEAR(s_);
    st_.busList.clear();
    const std::int32_t b1 = bus("K1", {300, 300}, 1, "1.");
    const std::int32_t b2 = bus("K2", c.second);
    const std::int32_t t = add(TRF, "K1", "K2");
    table().param(t, 2) = Param6::truncated("110.");
    const std::int32_t rows = table().rowsInUse;
    EXPECT_EQ(arrange(), 0);
    EXPECT_EQ(p2(t), (Pt{300, 300})) << c.second.x << "," << c.second.y;
    EXPECT_EQ(p1(t), c.winding2) << c.second.x << "," << c.second.y;
    EXPECT_EQ(p2(b2), c.winding2) << "the far busbar moves to the second winding";
    EXPECT_EQ(table().attr(t, 3), c.orientation);
    EXPECT_EQ(table().attr(b1, 3), c.busOrientation);
    EXPECT_EQ(table().attr(b2, 3), c.busOrientation);
    EXPECT_EQ(table().param(b1, 1), "110.");
    EXPECT_EQ(entry(0).lowerCount, c.first.lowerCount);
    EXPECT_EQ(entry(0).upperCount, c.first.upperCount);
    EXPECT_EQ(entry(1).lowerCount, c.far.lowerCount);
    EXPECT_EQ(entry(1).upperCount, c.far.upperCount);
    EXPECT_EQ(table().rowsInUse, rows) << "no busbar piece is added";
  }
}

TEST_F(Arrangement, ATransformerWhoseFarNodeIsUnknownGetsAFarBusbarBelowItsSlot) {
  bus("K1", {300, 300});
  const std::int32_t first = add(TRF, "K1", "N1");
  const std::int32_t second = add(TRF, "K1", "N2");
  EXPECT_EQ(arrange(), 0);
  EXPECT_EQ(p2(first), (Pt{300, 300}));
  EXPECT_EQ(p1(first), (Pt{300, 375}));
  EXPECT_EQ(p2(second), (Pt{270, 300}));
  EXPECT_EQ(p1(second), (Pt{270, 375}));
  EXPECT_EQ(table().attr(second, 3), 1);
  EXPECT_EQ(busbars("N1"), (std::vector<std::pair<Pt, std::int32_t>>{{{300, 375}, 1}}));
  EXPECT_EQ(busbars("N2"), (std::vector<std::pair<Pt, std::int32_t>>{{{270, 375}, 1}}));
  EXPECT_TRUE(asked.empty());
}

TEST_F(Arrangement, ABreakerStandsOnTheBusbarAndLeavesTheLineNodeOnTop) {
  bus("K", {300, 300});
  bus("M", {600, 300});
  const std::int32_t breaker = add(BRK, "L", "K");
  const std::int32_t line = add(LIN, "L", "M");
  EXPECT_EQ(arrange(), 0);
  EXPECT_EQ(table().name(breaker, 1), "K");
  EXPECT_EQ(table().name(breaker, 2), "L");
  EXPECT_EQ(p2(breaker), (Pt{300, 300}));
  EXPECT_EQ(p1(breaker), (Pt{300, 255}));
  EXPECT_EQ(table().attr(breaker, 3), 1);
  EXPECT_EQ(busbars("L"), (std::vector<std::pair<Pt, std::int32_t>>{{{300, 255}, 1}}));
  // The line joins the busbar points of its nodes, without a slot.
  EXPECT_EQ(p1(line), (Pt{300, 255}));
  EXPECT_EQ(p2(line), (Pt{600, 300}));
  EXPECT_EQ(table().attr(line, 3), 0);
  EXPECT_EQ(busbars("K").size() + busbars("M").size(), 2u);
  EXPECT_EQ(entry(0).upperCount, 1);
  EXPECT_EQ(entry(1).upperCount, 1) << "the lower end B";
  EXPECT_EQ(entry(2).lowerCount, 1) << "the upper end A";
}

TEST_F(Arrangement, FeedersAndGeneratorsTurnAwayFromATransformer) {
  bus("HV", {300, 300});
  bus("LV", {300, 450});
  bus("X", {900, 300});
  const std::int32_t t = add(TRF, "HV", "LV");
  table().param(t, 2) = Param6::truncated("110.");
  const std::int32_t onLower = add(GEN, "LV");
  const std::int32_t onUpper = add(GEN, "HV");
  const std::int32_t feeder = add(NET, "X");
  table().param(onLower + 1, 3) = Param6::truncated("99.");
  EXPECT_EQ(arrange(), 0);
  // The transformer hangs from HV and took LV's busbar along to (300, 375),
  // marking its upper side: the generator goes into the next upper slot.
  EXPECT_EQ(p2(onLower), (Pt{270, 375}));
  EXPECT_EQ(table().attr(onLower, 3), 1);
  EXPECT_EQ(table().param(onLower + 1, 3), "99.") << "a generator in a slot keeps its voltage";
  EXPECT_EQ(entry(1).upperCount, 2);
  EXPECT_EQ(entry(1).lowerCount, 1);
  EXPECT_EQ(p2(onUpper), (Pt{300, 300}));
  EXPECT_EQ(table().attr(onUpper, 3), 3);
  EXPECT_EQ(table().param(onUpper + 1, 3), "110.") << "the free place takes the busbar's voltage";
  EXPECT_EQ(entry(0).upperCount, 2);
  EXPECT_EQ(p2(feeder), (Pt{900, 300}));
  EXPECT_EQ(table().attr(feeder, 3), 3);
}

TEST_F(Arrangement, UnknownNodesAreAskedForOnceAndAnAbortStopsTheSteps) {
  const std::int32_t line = add(LIN, "A", "B");
  const std::int32_t load = add(LOD, "A");
  const std::int32_t motor = add(MOT, "C");
  const std::int32_t load2 = add(LOD, "D");
  table().attr(load2, 6) = 42;
  EXPECT_EQ(arrange(userPlacing({{300, 300}, {300, 600}, {900, 900}})), 0);
  EXPECT_EQ(asked, (std::vector<std::string>{"A", "B", "C", "D"}));
  EXPECT_EQ(p1(line), (Pt{300, 300}));
  EXPECT_EQ(p2(line), (Pt{300, 600}));
  EXPECT_EQ(p2(load), (Pt{270, 300})) << "A's lower side was marked by the line";
  EXPECT_EQ(p2(motor), (Pt{900, 900}));
  EXPECT_EQ(table().attr(load2, 6), 42) << "not placed when the user aborted";

  // Esc answered with Yes: the next element is not touched.
  CLEAR(s_);
  st_.busList.clear();
  asked.clear();
  const std::int32_t l1 = add(LOD, "A");
  const std::int32_t l2 = add(LOD, "B");
  table().attr(l2, 6) = 42;
  PlaceNode place = [&](const Name8& n, const Param6& v) {
    st_.arrangementRunning = false;
    return userPlacing({{300, 300}})(n, v);
  };
  EXPECT_EQ(arrange(place), 0);
  EXPECT_EQ(p2(l1), (Pt{300, 300})) << "the element in hand is finished";
  EXPECT_EQ(table().attr(l2, 6), 42);
  EXPECT_EQ(asked, std::vector<std::string>{"A"});
}

// A new busbar takes the voltage text of the element it is made for also
// when the table must grow to hold it: a three-winding transformer's far
// node, and a generator's node that the user places.
TEST_F(Arrangement, ANewBusbarTakesItsVoltageAlsoWhenTheTableGrows) {
  for (const std::int32_t kind : {TR3, GEN}) {
    SCOPED_TRACE(kind);
    CLEAR(s_);
    st_.busList.clear();
    asked.clear();
    bus("A", {100, 100});
    const std::int32_t pages = kStandardPageCounts[static_cast<std::size_t>(kind)];
    // Full up to the element, so that the next busbar makes the table grow.
    while (table().rowsInUse + pages < table().capacity()) appendImported(run_, BRK);
    const std::int32_t h = add(kind, kind == TR3 ? "A" : "G", "A2");
    ASSERT_EQ(table().rowsInUse, table().capacity());
    if (kind == TR3) {
      table().name(h + 4, 1) = Name8::truncated("A3");
      table().param(h + 2, 2) = Param6::truncated("20.");
    } else {
      table().param(h + 1, 3) = Param6::truncated("10.5");
    }
    EXPECT_EQ(arrange(userPlacing({{300, 300}})), 0);
    if (kind == TR3)
      EXPECT_EQ(table().param(firstBus("A2"), 1), "20.");
    else
      EXPECT_EQ(table().param(firstBus("G"), 1), "10.5");
  }
}

// The arrangement's look-ups by node name answer as the looks through the
// list and the table do while the user, placing a node, adds, renames and
// deletes elements and the arrangement adds entries to the list.
TEST(ArrangementLookups, AnswerAsTheScansWhileTheUserChangesTheDrawing) {
  std::mt19937 rng(56);
  const auto pick = [&](std::uint32_t n) { return static_cast<std::int32_t>(rng() % n); };
  const char* const names[] = {"", "K1", "K2", "K3", "K3 X"};
  const auto someName = [&] { return Name8::truncated(names[pick(std::size(names))]); };
  const std::pair<std::int32_t, std::int32_t> kinds[] = {{LIN, 3}, {LIN, 1}, {TRF, 2}, {TRF, 1}, {BUS, 1}, {BRK, 1}};
  ElementTable t;
  std::vector<BusEntry> busList;
  const auto add = [&] {
    const auto [kind, pages] = kinds[pick(std::size(kinds))];
    const std::int32_t h = t.appendElement(kind, pages);
    for (std::int32_t p = 0; p < pages; ++p)
      for (int c = 1; c <= 2; ++c) t.name(h + p, c) = someName();
  };
  for (int i = 0; i < 60; ++i) {
    add();
    if (t.typeOf(t.curRow) == BUS) busList.push_back({t.curRow, 0, 0});
  }
  // A list entry may name a row beyond those in use, and one no row.
  busList.push_back({t.rowsInUse + 3, 0, 0});
  busList.push_back({0, 0, 0});
  ArrangementLookups lookups(t, busList);
  int found = 0;
  for (int step = 0; step < 600; ++step) {
    const std::uint64_t before = t.revision();
    for (int change = pick(4); change > 0; --change) {
      const std::int32_t r = 1 + pick(static_cast<std::uint32_t>(t.rowsInUse));
      switch (pick(6)) {
        case 0: add(); break;
        case 1: t.name(r, 1 + pick(2)) = someName(); break;
        case 2: if (t.isLiveHead(r)) t.markDeleted(r); break;
        case 3: t.restoreNewestDeletion(); break;
        case 4: if (t.isLiveHead(r)) t.attr(r, 2) = pick(2) == 0 ? LIN : TRF; break;
        default: add(); t.abandonInsertion(1); break;
      }
    }
    if (step == 400) {
      // More rows changed than the table keeps in mind.
      while (t.rowsInUse < 6000) add();
    }
    lookups.refileChangedSince(t, busList, before);
    if (pick(3) == 0) {
      // The arrangement's own busbar of a node.
      const std::int32_t h = t.appendElement(BUS, 1);
      t.name(h, 1) = someName();
      busList.push_back({h, 0, 0});
      lookups.entryAdded(t, busList, busList.size() - 1);
    }
    for (const char* n : names) {
      const Name8 node = Name8::truncated(n);
      SCOPED_TRACE(testing::Message() << "step " << step << " node " << n);
      const auto entry = ArrangementLookups::scanEntryOf(t, busList, node);
      ASSERT_EQ(lookups.entryOf(t, busList, node), entry);
      ASSERT_EQ(lookups.transformerAt(t, node), ArrangementLookups::scanTransformerAt(t, node));
      const std::int32_t somewhere = pick(static_cast<std::uint32_t>(t.rowsInUse + 2));
      for (const std::int32_t row : {0, somewhere, ArrangementLookups::scanLineAfter(t, somewhere, node)}) {
        const std::int32_t line = ArrangementLookups::scanLineAfter(t, row, node);
        ASSERT_EQ(lookups.lineAfter(t, row, node), line) << "after row " << row;
        found += line != 0;
      }
      found += entry.has_value();
    }
  }
  EXPECT_GT(found, 2000);
}

}  // namespace
}  // namespace kalviro
