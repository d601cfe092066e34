// KNOTEN2: a node name changed at one terminal reaches every terminal on the
// same point and runs along chains of busbar pieces.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "editor/connection/connection_fixture.h"
#include "editor/connection/node_connection.h"
#include "editor/editor_fixture.h"

namespace kalviro {
namespace {

using testing_support::ConnectionFixture;

class Renaming : public ::testing::Test {
 protected:
  // Stores `name` in terminal k's node cell of h and carries it on.
  void rename(std::int32_t h, const CellRef& cell, std::string_view name, std::int32_t k = 1) {
    // The name goes through Name8::truncated before it is stored, so the cell holds what KNOTEN2
    // would find after an edit by hand.
    setNodeName(f_.table(), cell, Name8::truncated(name));
    // KNOTEN2 takes its source element from curRow, so the row must be selected before the call.
    f_.table().curRow = h;
    // Terminal k of h is the one whose name is carried; the null view means nothing is redrawn.
    f_.connection.KNOTEN2(k, nullptr);
    // KNOTEN2 visits other rows while it renames, but it must hand back the selection it was
    // given.
    EXPECT_EQ(f_.table().curRow, h);
  }
  // Places a busbar at (x, y) whose node is already named OLD, so that a piece reached by the
  // chain shows NEW and one left out still shows OLD.
  std::int32_t bus(std::int32_t x, std::int32_t y, std::int32_t orient) { return f_.busbar(x, y, "OLD", "", orient); }
  ConnectionFixture f_;
};

TEST_F(Renaming, EveryKindOnThePointTakesTheName) {
  const std::int32_t src = f_.add(GEN, 10, 10);
  const std::int32_t load = f_.add(LOD, 10, 10);
  // A breaker of orientation 0 has point 1 three steps right of point 2, so its point 1 lies at
  // (10, 10) and its second name cell is the one renamed.
  const std::int32_t brk = f_.add(BRK, 7, 10, 0);  // point 1 on the point
  // A two-winding transformer keeps the node of point 1 in its second row, which is why trf + 1 is
  // read below.
  const std::int32_t trf = f_.add(TRF, 15, 10, 0);  // point 1 five steps left
  // With orientation 0, winding 2 lies at (-6, 2) from (16, 8), which is (10, 10), and its node is
  // in row tr3 + 2.
  const std::int32_t tr3 = f_.add(TR3, 16, 8, 0);   // winding 2 at (10, 10)
  const std::int32_t wdl = f_.add(WDL, 10, 10, 0);
  const std::int32_t idle = f_.add(MOT, 10, 10);
  // Attribute 8 set to 1 makes the motor inactive.
  f_.table().attr(idle, 8) = 1;
  const std::int32_t gone = f_.add(NET, 10, 10);
  f_.setName(gone, 1, "OLD");
  // This element stands on the point and holds OLD, but it is deleted before the rename.
  f_.table().markDeleted(gone);
  // This load is one step off the point; it tests that only the exact point counts.
  const std::int32_t far = f_.add(LOD, 11, 10);
  f_.setName(far, 1, "OLD");
  const std::int32_t met = f_.add(MET, 10, 10);
  f_.setName(met, 1, "OLD");
  rename(src, nameCell(src, 1), "NEW");
  EXPECT_EQ(f_.name(load, 1), "NEW");
  EXPECT_EQ(f_.name(brk, 2), "NEW");
  EXPECT_EQ(f_.name(trf + 1, 1), "NEW");
  EXPECT_EQ(f_.name(tr3 + 2, 1), "NEW");
  EXPECT_EQ(f_.name(wdl, 1), "NEW");
  EXPECT_EQ(f_.name(idle, 1), "NEW") << "inactive elements take part";
  EXPECT_EQ(f_.name(gone, 1), "OLD") << "deleted elements keep their names";
  EXPECT_EQ(f_.name(far, 1), "OLD");
  EXPECT_EQ(f_.name(met, 1), "OLD") << "meters still refer to the old name";
}

// Both ends of the line lie on the source's point, and winding 3 of the transformer does too,
// although its point 2 does not.
TEST_F(Renaming, OneTerminalPerTargetPointOneFirstHighestWindingFirst) {
  const std::int32_t src = f_.add(LOD, 10, 10);
  const std::int32_t line = f_.addLine(10, 10, 10, 10);
  // Winding 3 of orientation 4 lies at (3, -4) from point 2.
  const std::int32_t tr3 = f_.add(TR3, 7, 14, 4);
  rename(src, nameCell(src, 1), "NEW");
  EXPECT_EQ(f_.name(line, 1), "NEW");
  // Each target element is renamed at one terminal only; point 1 is checked first, so end 2 stays
  // blank even though it lies on the same point.
  EXPECT_TRUE(f_.name(line, 2).empty());
  EXPECT_EQ(f_.name(tr3 + 4, 1), "NEW");
  // Row tr3 holds the node of point 2 at (7, 14), which is off the renamed point, so it stays
  // blank.
  EXPECT_TRUE(f_.name(tr3, 1).empty());
}

TEST_F(Renaming, TheSourcesOwnTerminalsAndABlankName) {
  // Both ends of this source line lie on (10, 10), so its own end 2 is also on the point being
  // renamed.
  const std::int32_t src = f_.addLine(10, 10, 10, 10);
  f_.setName(src, 2, "OLD");
  const std::int32_t load = f_.add(LOD, 10, 10);
  f_.setName(load, 1, "OLD");
  rename(src, nameCell(src, 1), "");
  EXPECT_TRUE(f_.name(load, 1).empty()) << "a blank name is carried like any other";
  // End 2 keeps OLD: the source's own other terminals are not renamed.
  EXPECT_EQ(f_.name(src, 2), "OLD");
}

TEST_F(Renaming, TerminalTwoOfTheSourceKinds) {
  struct Case {
    std::int32_t kind;
    std::int32_t orient;
    std::int32_t k;
    // For example, a breaker of orientation 1 has point 1 three steps above point 2, at (0, -3).
    std::int32_t tx, ty;  // where terminal k lies, from point 2 at (20, 20)
    // Returns the cell that holds terminal k's node; for transformers this cell is in a later row
    // than h.
    CellRef (*cell)(std::int32_t h);
  };
  // TRF keeps terminal 2 in row h + 1 and TR3 keeps winding 3 in row h + 4; the other kinds use
  // name cell 2 of their own row.
  const Case cases[] = {
      {BRK, 1, 2, 0, -3, [](std::int32_t h) { return nameCell(h, 2); }},
      {SER, 0, 2, 3, 0, [](std::int32_t h) { return nameCell(h, 2); }},
      {TRF, 1, 2, 0, 5, [](std::int32_t h) { return nameCell(h + 1, 1); }},
      {TR3, 0, 3, -6, -2, [](std::int32_t h) { return nameCell(h + 4, 1); }},
      {WDL, 2, 2, 0, 3, [](std::int32_t h) { return nameCell(h, 2); }},
      // A motor's second name is no terminal: its one node is carried again.
      {MOT, 0, 2, 0, 0, [](std::int32_t h) { return nameCell(h, 1); }},
  };
  for (const Case& c : cases) {
    // Each case gets a fresh fixture, so the elements of one case cannot collect the name of
    // another.
    ConnectionFixture f;
    const std::int32_t h = f.add(c.kind, 20, 20, c.orient);
    // The load is placed exactly where terminal k lies, so it is renamed only if KNOTEN2 puts that
    // terminal at the right offset.
    const std::int32_t target = f.add(LOD, 20 + c.tx, 20 + c.ty);
    setNodeName(f.table(), c.cell(h), Name8::truncated("NEW"));
    f.table().curRow = h;
    f.connection.KNOTEN2(c.k, nullptr);
    EXPECT_EQ(f.name(target, 1), "NEW") << c.kind;
  }
}

TEST_F(Renaming, AChainOfBusbarsTwoStepsApartInBothDirections) {
  // A vertical chain at x = 10 (orientation 0 runs along y): 4, 6, 8 and
  // 10, 12; then a piece that turns the chain along x at y = 12.
  const std::int32_t up2 = bus(10, 4, 0);
  const std::int32_t up1 = bus(10, 6, 0);
  const std::int32_t start = bus(10, 8, 0);
  const std::int32_t down1 = bus(10, 10, 0);
  const std::int32_t turn = bus(10, 12, 1);
  const std::int32_t right = bus(12, 12, 1);
  // From 4 to 1 is a gap of three steps, so the chain stops before this piece.
  const std::int32_t gap3 = bus(10, 1, 0);   // three steps beyond up2
  // One step past right is not a link either: the chain moves in steps of exactly two along each
  // piece's orientation.
  const std::int32_t gap1 = bus(13, 12, 1);  // one step beyond right
  const std::int32_t onRight = f_.add(LOD, 12, 12);
  f_.setName(onRight, 1, "OLD");
  rename(start, nameCell(start, 1), "NEW");
  // The turn piece has orientation 1, so from it the chain goes on along x to (12, 12).
  for (const std::int32_t b : {up2, up1, down1, turn, right}) EXPECT_EQ(f_.name(b, 1), "NEW") << b;
  EXPECT_EQ(f_.name(onRight, 1), "NEW") << "terminals on every piece's point";
  EXPECT_EQ(f_.name(gap3, 1), "OLD");
  EXPECT_EQ(f_.name(gap1, 1), "OLD");
}

TEST_F(Renaming, TheChainStartsAtTheFirstBusbarReachedAndWorksAtEveryZoom) {
  // Distances stay in grid steps when the pitch changes; 10 only changes the pixel scale.
  f_.state.view.gridPitch = 10;
  const std::int32_t src = f_.add(GEN, 20, 20);
  const std::int32_t first = bus(20, 20, 1);
  // Only the first busbar reached, in row order, starts the chain; later pieces on the same point
  // are just renamed.
  const std::int32_t second = bus(20, 20, 0);  // same point: named, starts nothing
  // This piece is two steps along x from first, which has orientation 1, so it joins the chain.
  const std::int32_t left = bus(18, 20, 1);
  const std::int32_t below = bus(20, 22, 0);   // would continue the second piece only
  rename(src, nameCell(src, 1), "NEW");
  EXPECT_EQ(f_.name(first, 1), "NEW");
  EXPECT_EQ(f_.name(second, 1), "NEW");
  EXPECT_EQ(f_.name(left, 1), "NEW");
  EXPECT_EQ(f_.name(below, 1), "OLD");
}

TEST_F(Renaming, TwoPiecesOnOnePointTheLowerRowContinues) {
  const std::int32_t start = bus(0, 0, 1);
  // Both pieces at (2, 0) are reached from start. The piece added first has the lower row, and
  // only its orientation decides where the chain goes on.
  const std::int32_t lower = bus(2, 0, 0);   // continues along y
  const std::int32_t higher = bus(2, 0, 1);  // would continue along x
  const std::int32_t alongY = bus(2, 2, 0);
  const std::int32_t alongX = bus(4, 0, 1);
  rename(start, nameCell(start, 1), "NEW");
  EXPECT_EQ(f_.name(lower, 1), "NEW");
  // The higher piece lies on the point of the lower one, so it is renamed there, but no chain
  // starts from it.
  EXPECT_EQ(f_.name(higher, 1), "NEW") << "named in the pass of the lower piece";
  EXPECT_EQ(f_.name(alongY, 1), "NEW");
  EXPECT_EQ(f_.name(alongX, 1), "OLD");
}

TEST_F(Renaming, ADeletedPieceEndsTheChain) {
  const std::int32_t start = bus(0, 0, 1);
  const std::int32_t gone = bus(2, 0, 1);
  const std::int32_t beyond = bus(4, 0, 1);
  // The deleted piece is neither renamed nor passed through, so beyond is cut off even though it
  // is two steps further on.
  f_.table().markDeleted(gone);
  rename(start, nameCell(start, 1), "NEW");
  EXPECT_EQ(f_.name(gone, 1), "OLD");
  EXPECT_EQ(f_.name(beyond, 1), "OLD");
}

class MacroRenaming : public ::testing::Test {
 protected:
  void describe(std::string_view name, const std::string& nodes) { folder_.describe(name, nodes); }
  ConnectionFixture f_;
  // Members are initialised in declaration order, so f_ exists before folder_ is bound to its
  // state.
  testing_support::MacroFolder folder_{f_.state};
};

TEST_F(MacroRenaming, TargetMacrosTakeTheNameInEveryTerminalOnThePoint) {
  // Gives macro T the terminals NAME2 and STRING4 one step right of point 2, and NAME3 at (5, 5),
  // away from the point.
  describe("T", "NAME2=1,0\nSTRING4=1,0\nNAME3=5,5\n");
  const std::int32_t src = f_.add(LOD, 11, 10);
  const std::int32_t mac = f_.add(MAC, 10, 10);
  // The lower-case "t" is still expected to select description T, because mac is renamed below.
  f_.setParam(mac, 1, "t");
  f_.table().curRow = src;
  // The name is set without truncation, so the full eight characters reach the macro's name cell
  // while the parameter keeps six.
  f_.setName(src, 1, "LONGNAME");
  f_.connection.KNOTEN2(1, nullptr);
  EXPECT_EQ(f_.name(mac, 2), "LONGNAME");
  EXPECT_EQ(f_.param(mac, 5), "LONGNA") << "a parameter holds six characters";
  EXPECT_TRUE(f_.name(mac, 3).empty());
}

TEST_F(MacroRenaming, TheSourceMacrosTerminalComesFromItsFile) {
  // NAME1 gives terminal 1 an offset of (2, -1), which lands on the load at (12, 11). NAME2 has no
  // offset.
  describe("S", "NAME1=2,-1\nNAME2\n");
  const std::int32_t mac = f_.add(MAC, 10, 10);
  f_.setParam(mac, 1, "S");
  const std::int32_t there = f_.add(LOD, 12, 11);  // two right, one below
  const std::int32_t onPoint2 = f_.add(LOD, 10, 10);
  f_.setName(mac, 1, "ONE");
  f_.setName(mac, 2, "TWO");
  f_.table().curRow = mac;
  f_.connection.KNOTEN2(1, nullptr);
  EXPECT_EQ(f_.name(there, 1), "ONE");
  f_.table().curRow = mac;
  // Terminal 2 has no position in the file, so it falls back to the macro's point 2.
  f_.connection.KNOTEN2(2, nullptr);  // no terminal line for 2: its point 2
  EXPECT_EQ(f_.name(onPoint2, 1), "TWO");
}

TEST_F(MacroRenaming, AMacroWithoutANameUsesItsTwoPoints) {
  const std::int32_t mac = f_.add(MAC, 10, 10);
  // With attributes 4 and 5 set like this, the test expects point 1 of the macro at (4, 4) while
  // point 2 stays at (10, 10).
  f_.table().attr(mac, 4) = 4 * testing_support::G;
  f_.table().attr(mac, 5) = 4 * testing_support::G;
  const std::int32_t atP1 = f_.add(LOD, 4, 4);
  const std::int32_t atP2 = f_.add(LOD, 10, 10);
  f_.setName(mac, 1, "FIRST");
  f_.table().curRow = mac;
  f_.connection.KNOTEN2(1, nullptr);
  EXPECT_EQ(f_.name(atP1, 1), "FIRST");
  EXPECT_TRUE(f_.name(atP2, 1).empty());

  // As a target: point 1 names its second node, point 2 its first.
  f_.setName(atP1, 1, "X");
  // Now the load is the source. Its point is the macro's point 1, and that point takes the macro's
  // second name.
  f_.table().curRow = atP1;
  f_.connection.KNOTEN2(1, nullptr);
  EXPECT_EQ(f_.name(mac, 2), "X");
  EXPECT_EQ(f_.name(mac, 1), "FIRST");
}

TEST(RenamingRedraw, EveryBusbarThatTakesTheNameIsDrawnAgain) {
  testing_support::EditorFixture e;
  testing_support::DrawingBuilder b{e.state};
  ScriptedInteraction ui;
  testing_support::RecordingSounds sounds;
  NodeConnection c(e.state, ui, sounds);
  const std::int32_t src = b.add(LOD, 10, 10);
  const std::int32_t bus1 = b.add(BUS, 10, 10, 1);
  const std::int32_t bus2 = b.add(BUS, 12, 10, 1);
  b.add(GEN, 10, 10);
  // Draws the whole drawing once, then clears the device, so that only the calls made by KNOTEN2
  // are recorded.
  e.view.GITTER();
  e.device.clear();
  b.setName(src, 1, "NEW");
  e.state.doc.table.curRow = src;
  // Passing a view makes KNOTEN2 redraw each element it renames.
  c.KNOTEN2(1, &e.view);
  // Both busbars are painted again where they stand, with what shares
  // their place.
  std::vector<std::int32_t> drawnAt;
  // Collects the x2 of every recorded call and looks for one at each busbar's x position.
  for (const auto& call : testing_support::recordedCalls(e.device)) drawnAt.push_back(call.x2);
  EXPECT_NE(std::find(drawnAt.begin(), drawnAt.end(), 10 * 15), drawnAt.end());
  EXPECT_NE(std::find(drawnAt.begin(), drawnAt.end(), 12 * 15), drawnAt.end());
  // The drawing colour is expected to be back at index 1 after the redraw.
  EXPECT_EQ(e.state.view.colourIndex, 1);
  EXPECT_EQ(e.state.doc.table.curRow, src);
  (void)bus1;
  (void)bus2;
}

}  // namespace
}  // namespace kalviro
