#include "import/arrangement.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "core/model/field_labels.h"
#include "import/builder_support.h"
#include "import/import_fixture.h"
#include "support/drawing_files.h"
#include "support/temp_dir.h"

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

  // The user places every node asked for at the next of `at`; a busbar
  // the arrangement refuses goes as the user's deletion would, and the
  // node is asked for again.
  PlaceNode userPlacing(std::vector<Pt> at) {
    return userDropping(std::move(at), false);
  }
  int arrange(const PlaceNode& place = {}) { return TOPOLOGY2(run_, place); }

  // Whether a live busbar with point 2 at p carries `node`.
  bool busbarOf(Pt p, const Name8& node) {
    bool found = false;
    table().forEachLiveElement([&](std::int32_t h) {
      if (table().typeOf(h) == BUS && p2(h) == p && table().name(h, 1) == node) found = true;
    });
    return found;
  }
  // The user drops the busbar of each node asked for at the next of `at`.
  // Where it lands on another node's busbar, the editor asks whether to
  // take that node's name; on `yes` the busbar takes it and the editor
  // registers it, as its connection and confirmation do.  On No the editor
  // puts no busbar down: the test's user places it where it is dropped
  // under the deck's name instead.
  PlaceNode userDropping(std::vector<Pt> at, bool yes) {
    return [this, yes, at, n = std::size_t{0}](const Name8& node, const Param6& voltage,
                                               const AcceptBusbar& accept) mutable -> std::int32_t {
      for (asked.push_back(std::string(node.trimmed())); n < at.size(); asked.push_back(std::string(node.trimmed()))) {
        const std::int32_t h = appendImported(run_, BUS);
        table().attr(h, 3) = 1;
        table().attr(h, 6) = at[n].x;
        table().attr(h, 7) = at[n].y;
        table().name(h, 1) = node;
        table().param(h, 1) = voltage;
        ++n;
        if (yes) {
          table().forEachLiveElement([&](std::int32_t other) {
            if (other != h && table().typeOf(other) == BUS && p2(other) == p2(h))
              table().name(h, 1) = table().name(other, 1);
          });
          ADDNAM(s_.doc, table().name(h, 1).view());
        }
        if (!accept || accept(h)) return h;
        const Name8 taken = table().name(h, 1);
        table().markDeleted(h);
        DELNAM(s_.doc, taken.view());
      }
      return 0;
    };
  }
  // Every terminal of a line, generator or load lies on a busbar of the
  // node that the element names there.
  void expectEveryTerminalOnItsNode() {
    table().forEachLiveElement([&](std::int32_t h) {
      std::vector<std::pair<Pt, Name8>> terminals;
      switch (table().typeOf(h)) {
        case LIN: terminals = {{p1(h), table().name(h, 1)}, {p2(h), table().name(h, 2)}}; break;
        case GEN: case LOD: terminals = {{p2(h), table().name(h, 1)}}; break;
        default: break;
      }
      for (const auto& [p, node] : terminals)
        EXPECT_TRUE(busbarOf(p, node)) << "row " << h << " at " << testing::PrintToString(p) << " names " << node.str();
    });
  }
  // Whether any node cell of a live element names `node`.
  bool named(std::string_view node) {
    bool found = false;
    table().forEachLiveElement([&](std::int32_t h) {
      for (const NodeCell& cell : nodeCellsOf(table().typeOf(h)))
        if (table().name(h + cell.rowOffset, cell.column) == node) found = true;
    });
    return found;
  }

  // A small deck around node `node` of voltage `voltage`, which no
  // positions file knows, and node `other` of voltage `otherVoltage` with a
  // busbar at (300, 300): the first line asks for `node`, the second, the
  // generator and the load come later, and a parked transformer names it at
  // its second winding.  A time curve shows it.
  struct Deck {
    std::int32_t parked, line1, line2, gen, load;
  };
  Deck deckAround(std::string_view node, std::string_view voltage, std::string_view other,
                  std::string_view otherVoltage) {
    CLEAR(s_);
    DEFAULTS(s_);
    st_.busList.clear();
    asked.clear();
    bus(other, {300, 300}, 1, otherVoltage);
    bus("K20", {900, 300}, 1, voltage);
    Deck d{};
    d.parked = add(TRF, "", node);
    d.line1 = add(LIN, node, "K20");
    d.line2 = add(LIN, "K20", node);
    d.gen = add(GEN, node);
    d.load = add(LOD, node);
    for (const std::int32_t line : {d.line1, d.line2}) table().param(line, 6) = Param6::truncated(voltage);
    table().param(d.gen + 1, 3) = Param6::truncated(voltage);
    table().param(d.load, 8) = Param6::truncated(voltage);
    for (const std::string_view n : {node, other, std::string_view("K20")}) ADDNAM(s_.doc, n);
    s_.doc.plot.curve(1).firstName = Name8::truncated(node);
    return d;
  }
  // Every element of the deck and its time curve name `node` where they
  // named the deck's node, each terminal on a busbar of that name, and the
  // node is registered.
  void expectDeckOn(const Deck& d, std::string_view node) {
    for (const std::int32_t h : {d.line1, d.gen, d.load}) EXPECT_EQ(table().name(h, 1), node);
    EXPECT_EQ(table().name(d.line2, 2), node);
    EXPECT_EQ(table().name(d.parked + 1, 1), node);
    expectEveryTerminalOnItsNode();
    EXPECT_TRUE(s_.doc.nodeNames.contains(Name8::truncated(node)));
    EXPECT_EQ(s_.doc.plot.curve(1).firstName, node);
  }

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
  PlaceNode place = [&](const Name8& n, const Param6& v, const AcceptBusbar& accept) {
    st_.arrangementRunning = false;
    return userPlacing({{300, 300}})(n, v, accept);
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

// The user drops the busbar of a new node onto the busbar of another node
// of the same level and takes its name: the deck's node is that node from
// then on, for the element in hand, the elements still to come and every
// other element that names it.  Voltage texts that are blank, no number or
// 0 do not stand against joining.
TEST_F(Arrangement, ANodeThatTookAnotherNodesNameIsThatNodeFromThenOn) {
  const std::pair<std::string_view, std::string_view> voltages[] = {
      {"10.", "10."}, {"10.", "10.0"}, {"10.", ""}, {"", "110."}, {"10.", "0."}, {"10.", "kV"}};
  for (const auto& [own, other] : voltages) {
    SCOPED_TRACE(testing::Message() << "'" << own << "' onto '" << other << "'");
    const Deck d = deckAround("K10B", own, "K10A", other);
    EXPECT_EQ(arrange(userDropping({{300, 300}}, true)), 0);
    EXPECT_EQ(asked, std::vector<std::string>{"K10B"}) << "the joined node is found, not asked for again";
    EXPECT_FALSE(named("K10B"));
    EXPECT_FALSE(s_.doc.nodeNames.contains(Name8::truncated("K10B")));
    expectDeckOn(d, "K10A");
  }
  EXPECT_TRUE(ui_.records().empty());
}

// A generator or feeder whose node the user joined to another node turns
// away from that node's transformer, as one placed there directly does.
TEST_F(Arrangement, ASourceJoinedToAnotherNodeTurnsAwayFromItsTransformer) {
  for (const std::int32_t kind : {GEN, NET}) {
    SCOPED_TRACE(kind);
    CLEAR(s_);
    st_.busList.clear();
    asked.clear();
    bus("HV", {300, 300}, 1, "110.");
    bus("LV", {300, 450}, 1, "10.");
    const std::int32_t t = add(TRF, "HV", "LV");
    table().param(t, 2) = Param6::truncated("110.");
    const std::int32_t source = add(kind, "HV2");
    table().param(source + 1, kind == GEN ? 3 : 2) = Param6::truncated("110.");
    EXPECT_EQ(arrange(userDropping({{300, 300}}, true)), 0);
    EXPECT_EQ(asked, std::vector<std::string>{"HV2"});
    EXPECT_EQ(table().name(source, 1), "HV");
    EXPECT_EQ(p2(source), (Pt{300, 300}));
    EXPECT_EQ(table().attr(source, 3), 3) << "up, away from the transformer hanging below HV";
    EXPECT_EQ(entry(0).upperCount, 2) << "HV's: the side it took and the transformer's";
    EXPECT_EQ(st_.busList.size(), 2u) << "the busbar dropped on HV's is no node of its own";
  }
}

// Joining two voltage levels is refused: the user is told, the busbar goes
// and the same node is asked for again; every element keeps its node.
TEST_F(Arrangement, NodesOfDifferentVoltagesAreNotJoined) {
  struct Case {
    Language language;
    const char* text;
  };
  const Case cases[] = {
      {Language::English,
       "Node K10X (10 kV) cannot be joined to node K110 (110 kV):\rthe voltage levels differ.\r"
       "Place node K10X again."},
      {Language::German,
       "Knoten K10X (10 kV) kann nicht mit Knoten K110 (110 kV) verbunden werden:\r"
       "die Spannungsebenen sind verschieden.\rBitte Knoten K10X erneut positionieren."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.language));
    const Deck d = deckAround("K10X", "10.", "K110", "110.");
    s_.currentLanguage = static_cast<std::int32_t>(c.language);
    const std::size_t before = ui_.records().size();
    ui_.queueAnswer(MessageAnswer::Ok);
    const std::int32_t refused = table().rowsInUse + 1;
    // Dropped onto K110's busbar, then beside it.
    EXPECT_EQ(arrange(userDropping({{300, 300}, {600, 600}}, true)), 0);
    ASSERT_EQ(ui_.records().size(), before + 1);
    const ScriptedInteraction::Record& message = ui_.records().back();
    EXPECT_EQ(message.title, "KALVIRO-Import");
    EXPECT_EQ(message.text, c.text);
    EXPECT_EQ(message.buttons, MessageButtons::Ok);
    EXPECT_TRUE(message.icon == MessageIcon::Stop || message.icon == MessageIcon::Exclamation);
    EXPECT_TRUE(table().isDeletedHead(refused)) << "no busbar is put down on K110's";
    ASSERT_FALSE(busbars("K10X").empty());
    EXPECT_EQ(busbars("K10X").front().first, (Pt{600, 600})) << "placed where it was dropped the second time";
    EXPECT_EQ(busbars("K110"), (std::vector<std::pair<Pt, std::int32_t>>{{{300, 300}, 1}}));
    EXPECT_EQ(asked, (std::vector<std::string>{"K10X", "K10X"}));
    EXPECT_EQ(p1(d.line1), (Pt{600, 600}));
    expectDeckOn(d, "K10X");
    EXPECT_TRUE(s_.doc.nodeNames.contains(Name8::truncated("K110")));
  }
  EXPECT_EQ(ui_.pendingAnswers(), 0u);
}

// A busbar that lies on another node's busbar under the deck's name (the
// name typed back into its dialog) is a node of its own: so is every
// element of it.
TEST_F(Arrangement, ANodeThatKeptItsNameOnAnotherNodesBusbarKeepsItsElements) {
  const Deck d = deckAround("K10B", "10.", "K10A", "10.");
  EXPECT_EQ(arrange(userDropping({{300, 300}}, false)), 0);
  EXPECT_EQ(asked, std::vector<std::string>{"K10B"});
  expectDeckOn(d, "K10B");
  EXPECT_TRUE(ui_.records().empty());
}

// The elements of a node joined to another take the free slots of that
// node's busbar, each with a busbar piece of its own, as the elements
// placed on it directly do; they never lie on another element.
TEST_F(Arrangement, ElementsOfAJoinedNodeTakeFreeSlotsOfItsBusbar) {
  bus("K10", {300, 300}, 1, "10.");
  const std::int32_t own = add(GEN, "K10");
  const std::int32_t joined = add(GEN, "K10X");
  const std::int32_t later = add(GEN, "K10X");
  const std::int32_t load = add(LOD, "K10X");
  const std::int32_t breaker = add(BRK, "K10X", "K10Y");
  for (const std::int32_t g : {own, joined, later}) table().param(g + 1, 3) = Param6::truncated("10.");
  EXPECT_EQ(arrange(userDropping({{300, 300}}, true)), 0);
  EXPECT_EQ(asked, std::vector<std::string>{"K10X"});
  EXPECT_EQ(table().name(breaker, 1), "K10");
  EXPECT_EQ(p2(breaker), (Pt{300, 300})) << "the upper side's first place";
  EXPECT_EQ(p2(own), (Pt{270, 300}));
  EXPECT_EQ(p2(joined), (Pt{330, 300}));
  EXPECT_EQ(p2(later), (Pt{240, 300}));
  EXPECT_EQ(p2(load), (Pt{300, 300})) << "the lower side's first place";
  // Every element at a point of its own side, each on a piece of K10.
  std::vector<Pt> upper = {p2(breaker), p2(own), p2(joined), p2(later)};
  std::sort(upper.begin(), upper.end(), [](Pt a, Pt b) { return a.x < b.x; });
  EXPECT_EQ(std::adjacent_find(upper.begin(), upper.end()), upper.end());
  expectEveryTerminalOnItsNode();
  EXPECT_EQ(entry(0).upperCount, 4);
  EXPECT_EQ(entry(0).lowerCount, 1);
}

// What the import wrote besides the drawing follows a join: the macro's
// cards name the joined node in their node fields, the name file lists it.
// A card that names the node where that cannot be done with certainty
// refuses the join: the user is told, the busbar goes, the node is asked
// for again, and nothing is renamed, in the drawing or in the files.
TEST_F(Arrangement, AJoinReachesTheMacrosCardsAndTheNameFile) {
  TempDir dir;
  const std::string link = padded(cardAt({{1, "R"}, {2, "K10B"}, {10, "CT1   .H"}, {18, "CT1"}, {34, "1.0E-6"}}));
  const std::string earth = padded(cardAt({{1, "A"}, {2, "ST1"}, {10, "K10B"}, {26, "04"}, {34, "5."}}));
  const std::string nodeLine = "K10B      NORTH K10B";
  const std::string branchLine = "K10B      A BRANCH";
  const auto prepare = [&](const std::vector<std::string>& macro) {
    st_.deckPath = (dir.path() / "RT.NET").string();
    st_.macroName = "R12345";
    st_.macroPath = dir.path() / "R12345.MAC";
    st_.nameFilePath = dir.path() / "RT.nam";
    st_.written.macroModel = macro;
    st_.written.nameLines = {nodeLine, branchLine};
    st_.written.nameLineOfNode = {true, false};
    writeBytes(st_.macroPath, "before");
    writeBytes(st_.nameFilePath, "before");
  };

  prepare({"$ IMPORT RT.NET", link, earth});
  const Deck d = deckAround("K10B", "10.", "K10A", "10.");
  EXPECT_EQ(arrange(userDropping({{300, 300}}, true)), 0);
  expectDeckOn(d, "K10A");
  EXPECT_EQ(fileLines(st_.macroPath),
            (std::vector<std::string>{"$ IMPORT RT.NET",
                                      cardAt({{1, "R"}, {2, "K10A"}, {10, "CT1   .H"}, {18, "CT1"}, {34, "1.0E-6"}}),
                                      cardAt({{1, "A"}, {2, "ST1"}, {10, "K10A"}, {26, "04"}, {34, "5."}})}));
  EXPECT_EQ(fileLines(st_.nameFilePath), (std::vector<std::string>{"K10A      NORTH K10B", branchLine}));
  EXPECT_EQ(st_.written.macroModel[1].substr(1, 8), "K10A    ") << "a later join starts from what was written";
  EXPECT_TRUE(ui_.records().empty());

  // A controller names the node: no join.
  const std::string controller = cardAt({{1, "K"}, {2, "REG1"}, {28, "U(K10B)"}});
  prepare({"$ IMPORT RT.NET", link, "##8.2", controller, "##"});
  const Deck e = deckAround("K10B", "10.", "K10A", "10.");
  ui_.queueAnswer(MessageAnswer::Ok);
  const std::int32_t refused = table().rowsInUse + 1;
  EXPECT_EQ(arrange(userDropping({{300, 300}, {600, 600}}, true)), 0);
  ASSERT_EQ(ui_.records().size(), 1u);
  EXPECT_EQ(ui_.records().back().text,
            "Node K10B cannot be joined to node K10A:\rthe import macro R12345 keeps a card that names K10B\r"
            "where it cannot be renamed with certainty:\r" + controller + "\rPlace node K10B again.");
  EXPECT_EQ(asked, (std::vector<std::string>{"K10B", "K10B"}));
  EXPECT_TRUE(table().isDeletedHead(refused));
  EXPECT_EQ(p1(e.line1), (Pt{600, 600}));
  expectDeckOn(e, "K10B");
  EXPECT_EQ(readBytes(st_.macroPath), "before");
  EXPECT_EQ(readBytes(st_.nameFilePath), "before");
  EXPECT_EQ(st_.written.macroModel[1], link);

  // A link in the macro file's place: the files cannot be written, so the
  // join is refused as well, after the writer's message.
  prepare({"$ IMPORT RT.NET", link});
  const std::filesystem::path elsewhere = dir.path() / "elsewhere.MAC";
  writeBytes(elsewhere, "other");
  std::filesystem::remove(st_.macroPath);
  std::filesystem::create_symlink(elsewhere, st_.macroPath);
  const Deck f = deckAround("K10B", "10.", "K10A", "10.");
  ui_.queueAnswer(MessageAnswer::Ok);
  const std::size_t shown = ui_.records().size();
  EXPECT_EQ(arrange(userDropping({{300, 300}, {600, 600}}, true)), 0);
  EXPECT_EQ(ui_.records().size(), shown + 1);
  EXPECT_EQ(asked, (std::vector<std::string>{"K10B", "K10B"}));
  expectDeckOn(f, "K10B");
  EXPECT_EQ(readBytes(elsewhere), "other");
  EXPECT_EQ(readBytes(st_.nameFilePath), "before");
  EXPECT_EQ(st_.written.macroModel[1], link);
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
