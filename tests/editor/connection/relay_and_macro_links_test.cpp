// KNOTEN1: the protection relay finds its breakers, its instrument
// transformer and the object it protects; a macro takes the node on its
// point 2.
#include <gtest/gtest.h>

#include "editor/connection/connection_fixture.h"
#include "editor/connection/node_connection.h"

namespace kalviro {
namespace {

using testing_support::ConnectionFixture;

class RelayLinks : public ::testing::Test {
 protected:
  std::int32_t breaker(std::string_view name, std::int32_t x = 50, std::int32_t y = 50) {
    const std::int32_t b = f_.add(BRK, x, y);
    f_.setName(b, 3, name);
    return b;
  }
  // A relay whose point 1 lies at (px, py): one step left of and two above
  // its point 2.
  std::int32_t relay(std::int32_t px = 10, std::int32_t py = 10) { return f_.add(PRB, px + 1, py + 2); }
  // An instrument transformer with its point 2 at (10, 10) and its nodes.
  std::int32_t instrument(std::string_view node1, std::string_view node2) {
    const std::int32_t w = f_.add(WDL, 10, 10, 0);
    f_.setName(w, 1, node1);
    f_.setName(w, 2, node2);
    return w;
  }
  // A line away from everything with its node names and branch name.
  std::int32_t line(std::string_view node1, std::string_view node2, std::string_view branch) {
    const std::int32_t l = f_.addLine(0, 0, 5, 5);
    f_.setName(l, 1, node1);
    f_.setName(l, 2, node2);
    f_.setName(l, 3, branch);
    return l;
  }
  ConnectionResult link(std::int32_t h) {
    f_.table().curRow = h;
    return f_.connection.KNOTEN1();
  }
  const std::array<std::int32_t, 6>& links() const { return f_.state.doc.probex.links; }

  ConnectionFixture f_;
};

TEST_F(RelayLinks, TheFirstTwoBreakersInRowOrderFillBlankBreakerNames) {
  const std::int32_t gone = breaker("GONE");
  f_.table().markDeleted(gone);
  const std::int32_t b1 = breaker("BRK1");
  f_.table().attr(b1, 8) = 1;  // inactive breakers count
  const std::int32_t b2 = breaker("BRK2");
  breaker("BRK3");
  const std::int32_t p = relay();
  EXPECT_EQ(link(p), ConnectionResult::Done);
  EXPECT_EQ(f_.name(p, 1), "BRK1");
  EXPECT_EQ(f_.name(p, 2), "BRK2");
  EXPECT_EQ(links()[2], b1);
  EXPECT_EQ(links()[3], b2);
  EXPECT_EQ(f_.clicks(), 0u) << "breakers alone play nothing";

  // A cleared name is filled again from the first breaker.
  f_.setName(p, 1, "");
  link(p);
  EXPECT_EQ(f_.name(p, 1), "BRK1");
}

TEST_F(RelayLinks, ANameAlreadyGivenUsesUpItsBreaker) {
  const std::int32_t b1 = breaker("BRK1");
  const std::int32_t p = relay();
  f_.setName(p, 1, "BRK1");
  f_.state.doc.probex.links[2] = 99;
  link(p);
  EXPECT_TRUE(f_.name(p, 2).empty()) << "one breaker only";
  EXPECT_EQ(links()[2], 99) << "member 3 unchanged";

  const std::int32_t b2 = breaker("BRK2");
  f_.setName(p, 1, "OTHER");
  link(p);
  EXPECT_EQ(f_.name(p, 1), "OTHER");
  EXPECT_EQ(f_.name(p, 2), "BRK2");
  EXPECT_EQ(links()[3], b2);

  // NAME 2 takes the second breaker even when NAME 1 names it already.
  f_.setName(p, 1, "BRK2");
  f_.setName(p, 2, "");
  link(p);
  EXPECT_EQ(f_.name(p, 2), "BRK2");
  (void)b1;
}

TEST_F(RelayLinks, NoBreakersLeaveTheNamesAsTheyAre) {
  const std::int32_t p = relay();
  f_.setName(p, 2, "KEEP");
  link(p);
  EXPECT_TRUE(f_.name(p, 1).empty());
  EXPECT_EQ(f_.name(p, 2), "KEEP");
}

TEST_F(RelayLinks, TheInstrumentTransformerOnThePointGivesItsDataEveryTime) {
  const std::int32_t wrongEnd = f_.add(WDL, 7, 10, 0);  // its point 1 lies on (10, 10)
  f_.setName(wrongEnd, 3, "WRONG");
  const std::int32_t w1 = f_.add(WDL, 10, 10, 0);
  f_.setName(w1, 1, "K1");
  f_.setName(w1, 2, "VTNODE78");
  f_.setName(w1, 3, "CT123456");
  f_.setParam(w1, 1, "110");
  const std::int32_t w2 = f_.add(WDL, 10, 10, 1);
  f_.setName(w2, 3, "SECOND");
  const std::int32_t p = relay(10, 10);
  f_.setParam(p + 2, 1, "TYPED");
  EXPECT_EQ(link(p), ConnectionResult::Done);
  EXPECT_EQ(f_.param(p + 1, 1), "110");
  EXPECT_EQ(f_.param(p + 2, 1), "VTNODE");
  EXPECT_EQ(f_.param(p + 2, 2), "CT1234");
  EXPECT_EQ(f_.param(p + 3, 1), "CT1234");
  EXPECT_EQ(f_.param(p + 4, 1), "CT1234");
  EXPECT_EQ(links()[4], w1);
  EXPECT_EQ(links()[5], w1);
  EXPECT_EQ(f_.clicks(), 1u);
}

TEST_F(RelayLinks, TheProtectedObjectIsTheLastLineOrTransformerAtTheTransformersNodes) {
  instrument("A", "B");
  line("", "A", "LINE1");
  const std::int32_t t1 = f_.add(TRF, 30, 30);
  f_.setName(t1 + 1, 1, "B");
  f_.setName(t1, 3, "TRAFO");
  const std::int32_t tr3 = f_.add(TR3, 60, 60);
  f_.setName(tr3, 1, "A");  // three-winding transformers are no candidates
  f_.setName(tr3, 3, "TR3");
  const std::int32_t p = relay(10, 10);
  link(p);
  EXPECT_EQ(f_.name(p, 3), "TRAFO");
  EXPECT_EQ(links()[1], t1);

  // With NAME 3 given nothing is searched.
  f_.setName(p, 3, "MINE");
  f_.state.doc.probex.links[1] = 0;
  link(p);
  EXPECT_EQ(f_.name(p, 3), "MINE");
  EXPECT_EQ(links()[1], 0);
}

TEST_F(RelayLinks, TheRecordedTransformerServesAfterTheRelayMovedAway) {
  const std::int32_t w = instrument("A", "B");
  line("B", "", "LINE");
  const std::int32_t p = relay(30, 30);
  f_.state.doc.probex.links[4] = w;
  link(p);
  EXPECT_EQ(f_.name(p, 3), "LINE");
  EXPECT_EQ(f_.clicks(), 0u);
}

TEST_F(RelayLinks, BlankTransformerNodesMatchBlankLineEnds) {
  instrument("A", "");
  line("X", "", "BLANKEND");
  const std::int32_t p = relay(10, 10);
  link(p);
  EXPECT_EQ(f_.name(p, 3), "BLANKEND");
}

class MacroPoint2 : public ::testing::Test {
 protected:
  ConnectionResult link(std::int32_t h) {
    f_.table().curRow = h;
    return f_.connection.KNOTEN1();
  }
  ConnectionFixture f_;
};

TEST_F(MacroPoint2, TakesTheNodeOfTheFirstElementOnItsPoint2) {
  struct Case {
    std::int32_t kind;
    std::int32_t orient;
    std::int32_t dx, dy;  // macro point 2 from the element's point 2
    std::string_view expected;
  };
  const Case cases[] = {
      {BRK, 0, 3, 0, "N2"},  // on the breaker's point 1
      {BRK, 0, 0, 0, "N1"},  // on its point 2
      {BUS, 0, 0, 0, "N1"},
      {BUS, 0, 0, 1, ""},    // the middle of a busbar is not its point
      {TR3, 0, 0, 0, ""},    // three-winding transformers are not looked at
      {TRF, 0, -5, 0, "R1"},
      {GEN, 0, -3, 0, ""},   // a generator's point 1 is no terminal
  };
  for (const Case& c : cases) {
    ConnectionFixture f;
    const std::int32_t e = f.add(c.kind, 20, 20, c.orient);
    f.setName(e, 1, "N1");
    f.setName(e, 2, "N2");
    if (c.kind == TRF) f.setName(e + 1, 1, "R1");
    const std::int32_t mac = f.add(MAC, 20 + c.dx, 20 + c.dy);
    f.table().curRow = mac;
    EXPECT_EQ(f.connection.KNOTEN1(), ConnectionResult::Done);
    EXPECT_EQ(f.name(mac, 1), c.expected) << c.kind << " " << c.dx << "," << c.dy;
    EXPECT_EQ(f.clicks(), c.expected.empty() ? 0u : 1u);
  }
}

TEST_F(MacroPoint2, PointOneBeforePointTwoAndTheLowestRowWins) {
  const std::int32_t line = f_.addLine(10, 10, 10, 10);  // both ends on the point
  f_.setName(line, 1, "END1");
  f_.setName(line, 2, "END2");
  const std::int32_t brk = f_.add(BRK, 7, 10, 0);  // point 1 at (10, 10), a later row
  f_.setName(brk, 2, "BRK");
  const std::int32_t mac = f_.add(MAC, 10, 10);
  link(mac);
  EXPECT_EQ(f_.name(mac, 1), "END1");
  (void)brk;
}

TEST_F(MacroPoint2, ADifferentNameIsAsked) {
  for (const MessageAnswer answer : {MessageAnswer::Yes, MessageAnswer::No}) {
    ConnectionFixture f;
    f.setName(f.add(BUS, 5, 5), 1, "FOUND");
    const std::int32_t mac = f.add(MAC, 5, 5);
    f.setName(mac, 1, "MINE");
    f.ui.queueAnswer(answer);
    f.table().curRow = mac;
    const ConnectionResult r = f.connection.KNOTEN1();
    EXPECT_EQ(r, answer == MessageAnswer::Yes ? ConnectionResult::Done : ConnectionResult::Refused);
    EXPECT_EQ(f.name(mac, 1), answer == MessageAnswer::Yes ? "FOUND" : "MINE");
    EXPECT_EQ(f.clicks(), answer == MessageAnswer::Yes ? 1u : 0u);
  }
}

TEST(DataStepConnection, EachKindGetsItsConnection) {
  ConnectionFixture f;
  f.busbar(5, 5, "FOUND");
  const std::int32_t brk = f.add(BRK, 40, 40);
  f.setName(brk, 3, "BRK1");

  const std::int32_t gen = f.add(GEN, 5, 5);
  f.table().curRow = gen;
  EXPECT_TRUE(f.connection.connectCurrentElement());
  EXPECT_EQ(f.name(gen, 1), "FOUND");

  const std::int32_t relay = f.add(PRB, 20, 20);
  f.table().curRow = relay;
  EXPECT_TRUE(f.connection.connectCurrentElement());
  EXPECT_EQ(f.name(relay, 1), "BRK1");

  // A macro without terminal lines still takes the node on its point 2;
  // a refusal there is reported.
  const std::int32_t mac = f.add(MAC, 5, 5);
  f.setName(mac, 1, "MINE");
  f.ui.queueAnswer(MessageAnswer::No);
  f.table().curRow = mac;
  EXPECT_FALSE(f.connection.connectCurrentElement());
  EXPECT_EQ(f.name(mac, 1), "MINE");

  const std::int32_t load = f.add(LOD, 5, 5);
  f.setName(load, 1, "OTHER");
  f.ui.queueAnswer(MessageAnswer::No);
  f.table().curRow = load;
  EXPECT_FALSE(f.connection.connectCurrentElement());
  EXPECT_EQ(f.ui.pendingAnswers(), 0u);
}

TEST(Knoten1, OtherKindsAreLeftAlone) {
  ConnectionFixture f;
  f.setName(f.add(BUS, 5, 5), 1, "FOUND");
  const std::int32_t gen = f.add(GEN, 5, 5);
  f.table().curRow = gen;
  EXPECT_EQ(f.connection.KNOTEN1(), ConnectionResult::Done);
  EXPECT_TRUE(f.name(gen, 1).empty());
}

}  // namespace
}  // namespace kalviro
