// KNCHECK: what lies at a point, for every kind of element, and what a
// terminal is named when nothing does.
#include <gtest/gtest.h>

#include <string>

#include "editor/connection/node_connection.h"
#include "editor/connection/connection_fixture.h"

namespace kalviro {
namespace {

using testing_support::ConnectionFixture;

// Writes "<row offset><column>" texts into every name and parameter cell of
// the element, so that a test reads back which cell a terminal showed.
void labelCells(ConnectionFixture& f, std::int32_t h) {
  // rowsOf returns how many table rows the kind uses. For example, row offset 1, name column 1 is
  // labelled "N11", and parameter 2 of row 0 is labelled "V02".
  for (std::int32_t r = 0; r < testing_support::rowsOf(f.table().typeOf(h)); ++r) {
    for (int c = 1; c <= 3; ++c) f.setName(h + r, c, "N" + std::to_string(r) + std::to_string(c));
    for (int c = 1; c <= 9; ++c) f.setParam(h + r, c, "V" + std::to_string(r) + std::to_string(c));
  }
}

struct Terminal {
  // An expected terminal: its offset, plus the labels its node and voltage cells must show.
  std::int32_t dx, dy;  // grid steps from point 2
  std::string name;     // cell text, see labelCells
  std::string voltage;
};

struct KindCase {
  std::int32_t kind;
  std::int32_t orient;
  std::vector<Terminal> terminals;
  // Offsets where the check must find nothing, even though they lie near or on the element.
  std::vector<std::pair<std::int32_t, std::int32_t>> notTerminals;  // grid steps from point 2
};

// Point 1 positions from the symbols' rules: breaker and serial impedance
// three steps right/up/left/down, instrument transformer right/up/down,
// two-winding transformer five steps left/down/right/up, three-winding
// windings at the offsets of its orientation.
const KindCase kKinds[] = {
    {GEN, 0, {{0, 0, "N01", "V13"}}, {{-3, 0}}},
    {BUS, 0, {{0, 0, "N01", "V01"}}, {{0, 1}}},
    {LOD, 1, {{0, 0, "N01", "V08"}}, {{1, 3}}},
    {MOT, 0, {{0, 0, "N01", "V04"}}, {{-3, 0}}},
    {NET, 0, {{0, 0, "N01", "V12"}}, {{-3, 0}}},
    {BRK, 0, {{0, 0, "N01", "V06"}, {3, 0, "N02", "V06"}}, {}},
    {BRK, 1, {{0, 0, "N01", "V06"}, {0, -3, "N02", "V06"}}, {}},
    {BRK, 2, {{0, 0, "N01", "V06"}, {-3, 0, "N02", "V06"}}, {}},
    {BRK, 3, {{0, 0, "N01", "V06"}, {0, 3, "N02", "V06"}}, {}},
    {SER, 1, {{0, 0, "N01", "V06"}, {0, -3, "N02", "V06"}}, {}},
    {WDL, 0, {{0, 0, "N01", "V01"}, {3, 0, "N02", "V01"}}, {}},
    {WDL, 1, {{0, 0, "N01", "V01"}, {0, -3, "N02", "V01"}}, {}},
    {WDL, 2, {{0, 0, "N01", "V01"}, {0, 3, "N02", "V01"}}, {}},
    {TRF, 0, {{0, 0, "N01", "V02"}, {-5, 0, "N11", "V12"}}, {}},
    {TRF, 1, {{0, 0, "N01", "V02"}, {0, 5, "N11", "V12"}}, {}},
    {TRF, 2, {{0, 0, "N01", "V02"}, {5, 0, "N11", "V12"}}, {}},
    {TRF, 3, {{0, 0, "N01", "V02"}, {0, -5, "N11", "V12"}}, {}},
    {TR3, 0, {{0, 0, "N01", "V02"}, {-6, 2, "N21", "V22"}, {-6, -2, "N41", "V42"}}, {{-5, 0}}},
    {TR3, 1, {{0, 0, "N01", "V02"}, {-2, 6, "N21", "V22"}, {2, 6, "N41", "V42"}}, {}},
    {TR3, 4, {{0, 0, "N01", "V02"}, {6, 0, "N21", "V22"}, {3, -4, "N41", "V42"}}, {}},
    {TR3, 7, {{0, 0, "N01", "V02"}, {0, 6, "N21", "V22"}, {4, 3, "N41", "V42"}}, {}},
    {TXT, 0, {}, {{0, 0}}},
    {PRB, 0, {}, {{0, 0}, {-1, -2}}},
    {MET, 0, {}, {{0, 0}}},
};

TEST(TerminalFinder, EveryKindShowsItsTerminalsWithTheirNodeAndVoltageCells) {
  for (const KindCase& k : kKinds) {
    ConnectionFixture f;
    // Every element has point 2 at (20, 20), so each offset in kKinds is read from there.
    const std::int32_t h = f.add(k.kind, 20, 20, k.orient);
    labelCells(f, h);
    // A generator far away is the element being connected. It gets no busbar reach, so only exact
    // terminals are found.
    const std::int32_t probe = f.add(GEN, 0, 0);
    for (const Terminal& t : k.terminals) {
      const TerminalCheck r = f.check(probe, 20 + t.dx, 20 + t.dy);
      EXPECT_EQ(r.name.trimmed(), t.name) << k.kind << "/" << k.orient << " at " << t.dx << "," << t.dy;
      EXPECT_EQ(r.voltage.trimmed(), t.voltage) << k.kind << "/" << k.orient;
      // kept is 1 whenever a terminal is found at the point.
      EXPECT_EQ(r.kept, 1);
    }
    for (const auto& [dx, dy] : k.notTerminals) {
      const TerminalCheck r = f.check(probe, 20 + dx, 20 + dy);
      // For example, a generator's point 1 at (-3, 0) is no terminal, and neither is a busbar one
      // step off its point.
      EXPECT_TRUE(r.name.isBlank()) << k.kind << "/" << k.orient << " no terminal at " << dx << "," << dy;
      EXPECT_EQ(r.kept, 0);
    }
  }
}

TEST(TerminalFinder, ALineEndsAtItsPointsAndTheStraightShapeAlignsPoint2) {
  ConnectionFixture f;
  const std::int32_t bent = f.addLine(2, 2, 9, 6);
  labelCells(f, bent);
  // Shape 1 is straight. Point 1 is (30, 30) and the stored point 2 is (37, 32); because the line
  // is wider than high, point 2 is checked at (37, 30).
  const std::int32_t straight = f.addLine(30, 30, 37, 32, 1);  // wider than high: keeps y of point 1
  labelCells(f, straight);
  const std::int32_t probe = f.add(GEN, 0, 0);
  EXPECT_EQ(f.check(probe, 2, 2).name.trimmed(), "N01");
  EXPECT_EQ(f.check(probe, 9, 6).name.trimmed(), "N02");
  // The line's second end reports its voltage from parameter 6 of row 0.
  EXPECT_EQ(f.check(probe, 9, 6).voltage.trimmed(), "V06");
  EXPECT_EQ(f.check(probe, 37, 30).name.trimmed(), "N02");
  EXPECT_TRUE(f.check(probe, 37, 32).name.isBlank()) << "the stored point 2 before straightening";
}

TEST(TerminalFinder, TheFirstElementInRowOrderAndItsFirstTerminalWin) {
  ConnectionFixture f;
  // The breaker has the lower row. Its point 1 at (2, 5) wins over the busbar's point 2 that lies
  // there too.
  const std::int32_t a = f.add(BRK, 5, 5, 2);  // point 1 at (2, 5)
  f.setName(a, 2, "A2");
  const std::int32_t b = f.add(BUS, 2, 5);
  f.setName(b, 1, "B1");
  const std::int32_t probe = f.add(GEN, 0, 0);
  EXPECT_EQ(f.check(probe, 2, 5).name.trimmed(), "A2");

  // A line with both ends on one point: its first end.
  ConnectionFixture g;
  const std::int32_t l = g.addLine(4, 4, 4, 4);
  g.setName(l, 1, "END1");
  g.setName(l, 2, "END2");
  EXPECT_EQ(g.check(g.add(GEN, 0, 0), 4, 4).name.trimmed(), "END1");
}

TEST(TerminalFinder, DeletedElementsAreIgnoredInactiveOnesFound) {
  ConnectionFixture f;
  const std::int32_t gone = f.add(BUS, 3, 3);
  f.setName(gone, 1, "GONE");
  const std::int32_t idle = f.add(BUS, 3, 3);
  f.setName(idle, 1, "IDLE");
  // Attribute 8 marks the busbar inactive, yet it is still found because only deletion hides an
  // element.
  f.table().attr(idle, 8) = 1;  // not active for calculation
  // The deleted busbar is the earlier row, so without this rule it would be found first.
  f.table().markDeleted(gone);
  EXPECT_EQ(f.check(f.add(GEN, 0, 0), 3, 3).name.trimmed(), "IDLE");
}

TEST(TerminalFinder, ABlankNodeCellFoundIsReturnedAndCountsAsKept) {
  ConnectionFixture f;
  f.state.options.autoNames = 1;
  f.add(BUS, 3, 3);
  // A blank node name found at the point is returned as it is, instead of OLD or a new automatic
  // name, and the counter does not move.
  const TerminalCheck r = f.check(f.add(GEN, 0, 0), 3, 3, "OLD");
  EXPECT_TRUE(r.name.isBlank());
  EXPECT_EQ(r.kept, 1);
  EXPECT_EQ(f.state.doc.autoNodeCounter, 0);
}

TEST(TerminalFinder, TheElementBeingConnectedNeverFindsItself) {
  ConnectionFixture f;
  const std::int32_t h = f.add(BRK, 3, 3);
  f.setName(h, 1, "SELF1");
  f.setName(h, 2, "SELF2");
  // Point 1 of h's own breaker lies at (6, 3), but h is skipped.
  EXPECT_TRUE(f.check(h, 6, 3).name.isBlank());
  // Its own names elsewhere are no conflict.
  const TerminalCheck r = f.check(h, 10, 10, "SELF1");
  EXPECT_EQ(r.name.trimmed(), "SELF1");
  EXPECT_EQ(r.kept, 1);
}

TEST(TerminalFinder, NothingAtThePoint) {
  struct Case {
    bool autoNames;
    std::string_view name;
    bool usedElsewhere;
    std::string_view result;
    std::int32_t kept;
  };
  const Case cases[] = {
      {true, "", false, "N0001", 0},      // an empty drawing: the first automatic name
      {false, "", false, "", 0},
      {true, "K7", false, "K7", 1},       // a name nobody else uses stays
      {false, "K7", false, "K7", 1},
      {true, "K7", true, "N0001", 0},     // in use at another point: a new name
      {false, "K7", true, "", 0},
  };
  for (const Case& c : cases) {
    ConnectionFixture f;
    f.state.options.autoNames = c.autoNames ? 1 : 0;
    // The load at (40, 40) already uses K7 at another point.
    if (c.usedElsewhere) f.setName(f.add(LOD, 40, 40), 1, "K7");
    const TerminalCheck r = f.check(f.add(GEN, 0, 0), 3, 3, c.name);
    EXPECT_EQ(r.name.trimmed(), c.result) << c.name << " auto " << c.autoNames;
    EXPECT_EQ(r.kept, c.kept);
    // The counter moves only when an automatic name is made: from 0 to 1 for N0001.
    EXPECT_EQ(f.state.doc.autoNodeCounter, c.result.starts_with("N0") ? 1 : 0);
  }
}

TEST(TerminalFinder, AConflictNotedBeforeTheTerminalFoundHasNoEffect) {
  ConnectionFixture f;
  f.state.options.autoNames = 1;
  // K7 is in use elsewhere, but a terminal at the point comes before any check on the given name.
  f.setName(f.add(LOD, 40, 40), 1, "K7");
  f.setName(f.add(BUS, 3, 3), 1, "HERE");
  const TerminalCheck r = f.check(f.add(GEN, 0, 0), 3, 3, "K7");
  EXPECT_EQ(r.name.trimmed(), "HERE");
  EXPECT_EQ(r.kept, 1);
  EXPECT_EQ(f.state.doc.autoNodeCounter, 0);
}

TEST(TerminalFinder, AutomaticNamesContinueTheCounterAndGrowBeyondN9999) {
  ConnectionFixture f;
  f.state.options.autoNames = 1;
  f.state.doc.autoNodeCounter = 9998;
  const std::int32_t g = f.add(GEN, 0, 0);
  // Each call adds one to the counter and uses it: 9998 gives N9999 and then N10000, with no upper
  // limit of four digits.
  EXPECT_EQ(f.check(g, 3, 3).name.trimmed(), "N9999");
  EXPECT_EQ(f.check(g, 3, 3).name.trimmed(), "N10000");
  f.state.doc.autoNodeCounter = 9'999'999;
  // From 9,999,999 the next name would need nine characters. A name cell does not hold that, so no
  // name is given and the counter stays where it is.
  const TerminalCheck last = f.check(g, 3, 3);
  EXPECT_TRUE(last.name.isBlank()) << "no ninth character: no name rather than a used one";
  EXPECT_EQ(f.state.doc.autoNodeCounter, 9'999'999);
}

TEST(TerminalFinder, TheBranchNameComesWithAutomaticNamesFoundOrNot) {
  ConnectionFixture f;
  for (int i = 0; i < 3; ++i) f.add(BRK, 50 + i, 50);  // rows 1 to 3
  // Three breakers use one row each and the text uses three rows, so the next element is row 7.
  f.table().appendElement(TXT, 3);                      // rows 4 to 6
  const std::int32_t h = f.add(BRK, 0, 0);              // row 7
  ASSERT_EQ(h, 7);
  f.setName(f.add(BUS, 3, 0), 1, "X");
  f.state.options.autoNames = 1;
  // The expected branch name B00072 is built from row 7 and terminal 2; it is given whenever
  // automatic names are on.
  EXPECT_EQ(f.check(h, 3, 0, "", 2).branch.trimmed(), "B00072");
  f.state.options.autoNames = 0;
  EXPECT_TRUE(f.check(h, 3, 0, "", 2).branch.isBlank());
}

TEST(TerminalFinder, ABusbarReachesBusbarsOneAndTwoStepsAwayAndTurnsToThem) {
  struct Case {
    std::int32_t dx, dy;  // where the other busbar's point 2 lies
    std::int32_t orient;  // the connecting busbar's orientation afterwards
  };
  const Case cases[] = {
      {0, 1, 0}, {0, 2, 0}, {0, -1, 0}, {0, -2, 0}, {1, 0, 1}, {2, 0, 1}, {-1, 0, 1}, {-2, 0, 1},
  };
  for (const Case& c : cases) {
    ConnectionFixture f;
    f.setName(f.add(BUS, 10 + c.dx, 10 + c.dy), 1, "BAR");
    // Orientation 7 is one the check must overwrite.
    const std::int32_t bus = f.add(BUS, 10, 10, 7);
    const TerminalCheck r = f.check(bus, 10, 10);
    EXPECT_EQ(r.name.trimmed(), "BAR") << c.dx << "," << c.dy;
    // A neighbour along y gives orientation 0 and one along x gives orientation 1, whether it is
    // one or two steps away.
    EXPECT_EQ(f.table().attr(bus, 3), c.orient) << c.dx << "," << c.dy;
  }
}

TEST(TerminalFinder, TheBusbarReachIsForBusbarsOnlyAndWorksAtEveryZoom) {
  ConnectionFixture f;
  f.setName(f.add(BUS, 12, 10), 1, "BAR");
  f.setName(f.add(LOD, 10, 11), 1, "LOAD");
  f.setName(f.add(BUS, 13, 10), 1, "FAR");
  const std::int32_t bus = f.add(BUS, 10, 10, 0);
  // Reach in grid steps, not in pixels of the zoom.
  f.state.view.gridPitch = 5;
  // Among elements in reach, only busbars count, so the load one step below is passed over.
  EXPECT_EQ(f.check(bus, 10, 10).name.trimmed(), "BAR") << "a load beside it is no busbar";
  EXPECT_EQ(f.table().attr(bus, 3), 1);
  // A generator does not reach.
  EXPECT_TRUE(f.check(f.add(GEN, 0, 0), 10, 10).name.isBlank());
  // Three steps are too far.
  ConnectionFixture g;
  g.setName(g.add(BUS, 13, 10), 1, "FAR");
  EXPECT_TRUE(g.check(g.add(BUS, 10, 10), 10, 10).name.isBlank());
}

TEST(TerminalFinder, ABusbarInReachOnALowerRowBeatsATerminalOnThePoint) {
  ConnectionFixture f;
  // The busbar in reach has the lower row, so it is found before the load on the point, and the
  // connecting busbar turns along y.
  f.setName(f.add(BUS, 10, 12), 1, "NEAR");
  f.setName(f.add(LOD, 10, 10), 1, "EXACT");
  const std::int32_t bus = f.add(BUS, 10, 10, 1);
  EXPECT_EQ(f.check(bus, 10, 10).name.trimmed(), "NEAR");
  EXPECT_EQ(f.table().attr(bus, 3), 0);

  ConnectionFixture g;
  // Here the load has the lower row, so the terminal on the point wins.
  g.setName(g.add(LOD, 10, 10), 1, "EXACT");
  g.setName(g.add(BUS, 10, 12), 1, "NEAR");
  const std::int32_t bus2 = g.add(BUS, 10, 10, 1);
  EXPECT_EQ(g.check(bus2, 10, 10).name.trimmed(), "EXACT");
  EXPECT_EQ(g.table().attr(bus2, 3), 1) << "found on the point: orientation kept";
}

}  // namespace
}  // namespace kalviro
