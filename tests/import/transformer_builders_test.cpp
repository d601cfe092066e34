/*
 * Tests the import builders that turn deck cards into transformer elements. ADD_TRAFO reads a "T"
 * card, the card after it and an optional tap-changer card "1". ADD_TRAF3 reads a "Q" group of two
 * or three winding cards plus continuation, zero-sequence and tap cards. voltageRanks and
 * decodeVectorGroup are checked on their own. Each run primes the current card with GET_LINE,
 * calls one builder, checks the table pages, then calls GET_LINE again to show exactly the group's
 * cards were consumed. A group that cannot be converted leaves the table empty and goes into the
 * macro lines.
 */
#include "import/transformer_builders.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "drawing/view_mapping.h"
#include "import/builder_support.h"
#include "import/import_fixture.h"

namespace kalviro {
namespace {

using namespace testing_support;
using Strings = std::vector<std::string>;

// Adds two helpers on top of ImportFixture's state (st_, s_, ui_) and its deck/build/table/next
// calls.
class TransformerBuilders : public ImportFixture {
 protected:
  // Trailing blanks are trimmed so that expected texts need not repeat the card padding.
  Strings macro() const {
    Strings out;
    for (const std::string& l : st_.macroLines) out.emplace_back(trimRight(l));
    return out;
  }
  // Keeps the last handle forEachLiveElement visits, or 0 when there is none. The tests use it as
  // the head row h of the element just built and reach its later pages as h + 2, h + 4, h + 6.
  std::int32_t lastHead() {
    std::int32_t found = 0;
    table().forEachLiveElement([&](std::int32_t h) { found = h; });
    return found;
  }
};

// A "Q" card: node, star point, name field, nominal voltage (rated voltage
// the same), rated power of its pair and the vector-group text.
std::string qCard(std::string_view node, std::string_view star, std::string_view name, std::string_view kv,
                  std::string_view power, std::string_view group) {
  // The kV text goes into both columns 28 and 34, and columns 46 and 52 always get ".5" and "10.",
  // so every winding built from it differs only in node, star point, name, voltage, power and
  // group.
  return cardAt({{1, "Q"}, {2, node}, {10, star}, {18, name}, {28, kv}, {34, kv}, {40, power}, {46, ".5"},
                 {52, "10."}, {74, group}});
}

TEST_F(TransformerBuilders, TwoWindingTransformersFromTheTCardAndTheCardAfterIt) {
  struct Case {
    const char* what;
    std::string first, second;
    std::string name, group, clock;
  };
  // In the first case the second card has "05" in column 26, but a blank group on the "T" card
  // still yields Yy and clock "00".
  const Case cases[] = {
      {"blank vector group: Yy 00 whatever the second card says",
       cardAt({{1, "T"}, {2, "HV"}, {18, "TR1"}, {28, "110."}, {34, "110."}, {40, "40."}, {46, ".5"}, {52, "12."}}),
       cardAt({{1, " "}, {2, "LV"}, {26, "05"}, {28, "21."}, {34, "20."}}), "TR1", "Yy", "00"},
      {"the second card's name wins", cardAt({{1, "T"}, {18, "FIRST"}, {26, "Yd"}}),
       cardAt({{1, "X"}, {18, "SECOND"}, {26, "05"}}), "SECOND", "Yd", "05"},
      {"a name only on the second card", cardAt({{1, "T"}, {26, "Dy"}}), cardAt({{1, " "}, {18, "ONLY2"}}), "ONLY2",
       "Dy", ""},
      {"no name at all", cardAt({{1, "T"}, {26, "Yy"}}), cardAt({{1, " "}}), "", "Yy", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    AppState s;
    ImportState st;
    ImportRun run{s, st, ui_, {}};
    // The trailing "NEXT" card shows where the builder stopped reading.
    openDeckBytes(run, "T.NET", deckBytes({c.first, c.second, "NEXT"}));
    // The builder starts from the card GET_LINE has already placed in st.card, so the first
    // GET_LINE must come before it.
    ASSERT_EQ(GET_LINE(run), 0);
    ASSERT_EQ(ADD_TRAFO(run), 0);
    const ElementTable& t = s.doc.table;
    EXPECT_EQ(t.typeOf(1), TRF);
    EXPECT_EQ(t.name(1, 3), c.name);
    EXPECT_EQ(t.midcode(1), c.group);
    EXPECT_EQ(t.midcode(2), c.clock);
    // Node names come from columns 2-9: the first card's fill page 1 and the second card's fill
    // page 2.
    EXPECT_EQ(t.name(1, 1), cardColumns(padded(c.first), 2, 9));
    EXPECT_EQ(t.name(2, 1), cardColumns(padded(c.second), 2, 9));
    EXPECT_EQ(t.param(1, 5), cardColumns(padded(c.first), 52, 57));
    EXPECT_EQ(t.param(2, 2), cardColumns(padded(c.second), 34, 39));
    // After the builder, one more GET_LINE must reach "NEXT". If the builder read a card too many
    // or too few, a different card would be current here.
    ASSERT_EQ(GET_LINE(run), 0);
    EXPECT_EQ(trimRight(st.card), "NEXT");
  }
}

TEST_F(TransformerBuilders, TransformersStandInOneColumnFourStepsApart) {
  // Places are grid steps of the model, not of the screen: a zoomed view
  // does not move them.
  s_.view.gridPitch = 5;
  deck({"T", " ", "T", " ", "T", " ", "E"});
  // Each build consumes one "T" pair, so three builds leave "E" unread.
  for (int i = 0; i < 3; ++i) ASSERT_EQ(build(ADD_TRAFO), 0);
  const std::int32_t h = lastHead();
  // Only the third transformer is checked: attribute 3 is 2, attributes 4 and 6 are 18 and 13
  // steps, and attributes 5 and 7 are both 10 steps.
  EXPECT_EQ(table().attr(h, 3), 2);
  EXPECT_EQ(table().attr(h, 4), 18 * kGridStepUnits);
  EXPECT_EQ(table().attr(h, 5), 10 * kGridStepUnits);
  EXPECT_EQ(table().attr(h, 6), 13 * kGridStepUnits);
  EXPECT_EQ(table().attr(h, 7), 10 * kGridStepUnits);
}

TEST_F(TransformerBuilders, TheTapChangerCardFillsItsPage) {
  struct Case {
    const char* what;
    std::string tap;
    std::string side, voltageSetpoint, powerSetpoint, angle, direction;
  };
  const std::string values = "1.02";
  // The side is "OS" when column 2 names winding 1's node (HV), otherwise "US". The clock number
  // in columns 79-80 becomes an angle of 30 degrees per hour: " 1" gives "30." and "11" gives
  // "330.", while " 0" leaves it blank. When column 26 is filled, the column-10 value is a power
  // setpoint instead of a voltage setpoint, and column 26 becomes the code.
  const Case cases[] = {
      {"controlled at winding 1's node", cardAt({{1, "1"}, {2, "HV"}, {10, values}}), "OS", "102.", "", "", ""},
      {"controlled elsewhere", cardAt({{1, "1"}, {2, "LV"}, {10, values}, {79, " 1"}}), "US", "102.", "", "30.", ""},
      {"active power setpoint", cardAt({{1, "1"}, {2, "HV"}, {10, "50."}, {26, "12"}, {79, "11"}}), "OS", "", "50.",
       "330.", "12"},
      {"clock number zero", cardAt({{1, "1"}, {2, "X"}, {10, values}, {79, " 0"}}), "US", "102.", "", "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    AppState s;
    ImportState st;
    ImportRun run{s, st, ui_, {}};
    openDeckBytes(run, "T.NET",
                  deckBytes({cardAt({{1, "T"}, {2, "HV"}}), cardAt({{1, " "}, {2, "LV"}}), c.tap, "NEXT"}));
    ASSERT_EQ(GET_LINE(run), 0);
    ASSERT_EQ(ADD_TRAFO(run), 0);
    const ElementTable& t = s.doc.table;
    EXPECT_EQ(t.midcode(4), c.side);
    EXPECT_EQ(t.name(4, 2), cardColumns(padded(c.tap), 2, 9));
    EXPECT_EQ(t.name(4, 3), "1");
    // "1.02" per unit arrives as "102.", which is 1.02 × 100.
    EXPECT_EQ(t.param(4, 1), c.voltageSetpoint);
    EXPECT_EQ(t.param(4, 9), c.powerSetpoint);
    EXPECT_EQ(t.param(4, 8), c.angle);
    EXPECT_EQ(t.code(4), c.direction);
    EXPECT_EQ(t.param(4, 6), "0");
    ASSERT_EQ(GET_LINE(run), 0);
    EXPECT_EQ(trimRight(st.card), "NEXT");
  }

  // The limits and the step are per unit on the card and percent here.
  deck({"T", " ", cardAt({{1, "1"}, {28, ".9"}, {34, "1.1"}, {46, "-10"}, {64, "10"}, {69, ".0125"}}), "E"});
  ASSERT_EQ(build(ADD_TRAFO), 0);
  EXPECT_EQ(table().param(4, 2), "90.");
  EXPECT_EQ(table().param(4, 3), "110.");
  EXPECT_EQ(table().param(4, 4), "-10");
  // view() compares the raw six-column field, so the padding blanks after "10" must be kept.
  EXPECT_EQ(table().param(4, 5).view(), "10    ");
  EXPECT_EQ(table().param(4, 7), "1.25");

  // A tap-changer card whose values are no numbers is kept as a comment.
  const std::string bad = cardAt({{1, "1"}, {28, "LOW"}});
  deck({"T", " ", bad, "E"});
  ASSERT_EQ(build(ADD_TRAFO), 0);
  // Page 4 of the element (head + 3) must stay unnamed, so no tap changer is filled in from the
  // bad card.
  EXPECT_TRUE(table().name(lastHead() + 3, 3).isBlank());
  // The macro gets a reason line naming columns 28-33, then the card itself behind "$".
  EXPECT_EQ(macro(), (Strings{"$ NICHT UMGESETZT: STUFENSTELLER: SPALTEN 28-33 KEINE ZAHL", "$" + bad}));
}

TEST_F(TransformerBuilders, VoltageRanksKeepEveryWindingOnACardOfItsOwn) {
  struct Case {
    std::array<float, 3> kv;
    std::array<int, 3> ranks;
  };
  // Rank 1 is the highest voltage. Equal voltages are ranked by position: {110, 110, 20} gives 1,
  // 2, 3, and {20, 110, 110} gives 3, 1, 2.
  const Case cases[] = {
      {{110, 20, 10}, {1, 2, 3}}, {{110, 10, 20}, {1, 3, 2}}, {{20, 10, 110}, {2, 3, 1}},
      {{110, 110, 20}, {1, 2, 3}}, {{20, 110, 110}, {3, 1, 2}}, {{10, 10, 10}, {1, 2, 3}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.kv));
    EXPECT_EQ(voltageRanks(c.kv), c.ranks);
  }
}

TEST_F(TransformerBuilders, VectorGroupsDecodePerWinding) {
  struct Case {
    std::string text;
    int winding;
    std::array<int, 3> ranks;
    std::string connection, clock;
  };
  // The same text decodes differently by winding and ranks. "YD11" for winding 2 ranked 3 gives
  // "D" and "05", but ranked 2 it gives "Y" and "11 ". Lower case is accepted, and clock texts
  // keep their own widths. "YD5" for a lowest-ranked winding 2 gives an empty clock, and "Y0"
  // gives "SPAR".
  const Case cases[] = {
      {"yd5", 1, {1, 2, 3}, "Y", "5  "},
      {"YD11", 2, {1, 3, 2}, "D", "05"},
      {"YD05", 2, {1, 3, 2}, "D", "11"},
      {"YD5", 2, {1, 3, 2}, "D", ""},
      {"YD11", 2, {1, 2, 3}, "Y", "11 "},
      {"YD11", 3, {1, 2, 3}, "D", "11 "},
      {"YD11", 3, {1, 3, 2}, "Y", "11 "},
      {"DY11", 2, {1, 3, 2}, "Y", "11 "},
      {"DY11", 3, {1, 2, 3}, "Y", "11 "},
      {" DD0", 1, {1, 2, 3}, "D", "0 "},
      {"YY06", 3, {1, 2, 3}, "Y", "06 "},
      {"Y0", 2, {1, 2, 3}, "Y", "SPAR"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text + " winding " + std::to_string(c.winding));
    const std::optional<DecodedVectorGroup> d = decodeVectorGroup(c.text, c.winding, c.ranks);
    ASSERT_TRUE(d.has_value());
    EXPECT_EQ(d->connection, c.connection);
    EXPECT_EQ(d->clock, c.clock);
  }
  // Letters that are not a known connection give no result at all.
  EXPECT_FALSE(decodeVectorGroup("XX11", 1, {1, 2, 3}).has_value());
}

TEST_F(TransformerBuilders, ThreeWindingGroupsTakeWindingCardsByRankAndPairValuesByPlace) {
  // Highest, lowest, middle voltage: ranks 1, 3, 2.
  const Strings group = {qCard("H", "SH", "", "110.", "40.", "YD11"), "& continuation skipped",
                         qCard("L", "SL", "TR3A", "10.", "20.", "YD05"), qCard("M", "SM", "", "20.", "30.", "YY0"),
                         cardAt({{1, "1"}, {2, "H"}, {10, "1."}}), "NEXT"};
  // The "&" line between cards 1 and 2 is read and dropped without ending the group.
  deck(group);
  ASSERT_EQ(build(ADD_TRAF3), 0);
  const std::int32_t h = lastHead();
  const ElementTable& t = table();
  ASSERT_EQ(t.typeOf(h), TR3);
  // The name comes from the only card that carries one, card 2 (TR3A).
  EXPECT_EQ(t.name(h, 3), "TR3A");
  // Windings are stored by rank: H (110 kV) at h, M (20 kV) at h + 2, L (10 kV) at h + 4. Each
  // takes its node and star point from its own card.
  EXPECT_EQ(t.name(h, 1), "H");
  EXPECT_EQ(t.name(h + 2, 1), "M");
  EXPECT_EQ(t.name(h + 2, 2), "SM");
  EXPECT_EQ(t.param(h + 2, 2), "20.");
  EXPECT_EQ(t.name(h + 4, 1), "L");
  // Pair powers go by card position instead: 40., 20. and 30. come from cards 1, 2 and 3 in order,
  // whatever their ranks.
  EXPECT_EQ(t.param(h, 3), "40.");
  EXPECT_EQ(t.param(h + 2, 3), "20.");
  EXPECT_EQ(t.param(h + 4, 3), "30.");
  // Winding 1 decodes card 2's text, winding 2 card 3's, winding 3 card 1's.
  EXPECT_EQ(t.param(h, 8), "Y");
  EXPECT_EQ(t.param(h, 9), "05");
  EXPECT_EQ(t.param(h + 2, 8), "Y");
  EXPECT_EQ(t.param(h + 2, 9), "0");
  EXPECT_EQ(t.param(h + 4, 8), "Y");
  EXPECT_EQ(t.param(h + 4, 9), "11");
  // The tap side is the first named card's number, not the card it followed.
  EXPECT_EQ(t.midcode(h + 6), "2");
  EXPECT_EQ(t.param(h + 6, 1), "100.");
  EXPECT_EQ(t.attr(h + 4, 7), 6 * kGridStepUnits);
  // The star point of a winding card is registered as a node name.
  EXPECT_TRUE(s_.doc.nodeNames.contains(Name8::truncated("SL")));
  EXPECT_EQ(next(), "NEXT");
}

TEST_F(TransformerBuilders, EqualVoltagesKeepAllThreeWindings) {
  // Two cards share 110 kV. Ranking by position keeps A, B and C in card order, and none is
  // dropped as a duplicate.
  deck({qCard("A", "", "", "110.", "40.", "YY0"), qCard("B", "", "", "110.", "40.", "YY0"),
        qCard("C", "", "", "20.", "40.", "YY0"), "E"});
  ASSERT_EQ(build(ADD_TRAF3), 0);
  const std::int32_t h = lastHead();
  EXPECT_EQ(table().name(h, 1), "A");
  EXPECT_EQ(table().name(h + 2, 1), "B");
  EXPECT_EQ(table().name(h + 4, 1), "C");
}

TEST_F(TransformerBuilders, IronLossesFollowTheContinuationCardsWhenCard1AsksForThem) {
  // Column 79 "+" on card 1 makes the builder read the continuation cards after it.
  const std::string first = cardAt({{1, "Q"}, {2, "A"}, {34, "110."}, {58, "30."}, {64, ".5"}, {69, ".9"},
                                    {74, "YY0"}, {79, "+"}});
  deck({first, cardAt({{1, "+"}, {28, "40."}, {34, ".4"}}), cardAt({{1, "&"}, {28, "50."}, {34, ".3"}}),
        qCard("B", "", "", "20.", "", "YY0"), qCard("C", "", "", "10.", "", "YY0"), "E"});
  ASSERT_EQ(build(ADD_TRAF3), 0);
  const std::int32_t h = lastHead();
  // The last continuation card ("&": 50., .3) wins over card 1's 30./.5 and the "+" card's 40./.4.
  EXPECT_EQ(table().param(h, 6), "50.");
  EXPECT_EQ(table().param(h, 7), ".3");
}

// The no-load current, the zero-sequence ratios and the active power
// setpoint have five columns in the drawing file: a text of
// six comes in without its leading blank or written anew in five.
TEST_F(TransformerBuilders, FieldsOfFiveColumnsGetAtMostFiveCharacters) {
  const std::string first = cardAt({{1, "Q"}, {2, "A"}, {18, "T1"}, {34, "110."}, {58, "30."}, {74, "YY0"}, {79, "+"}});
  // The "M" card is named T1 like card 1. The closing "Q" card with only column 34 ends the pair
  // as a two-winding transformer (TRF).
  deck({first, cardAt({{1, "&"}, {28, "50."}, {34, "1.2346"}}), cardAt({{1, "M"}, {18, "T1"}, {28, " 2.501"}, {34, "-1.2346"}}),
        cardAt({{1, "1"}, {2, "A"}, {10, "1234.56"}, {26, "12"}}), qCard("B", "", "", "20.", "", "YY0"),
        cardAt({{1, "Q"}, {34, "1."}}), "E"});
  ASSERT_EQ(build(ADD_TRAF3), 0);
  const std::int32_t h = lastHead();
  ASSERT_EQ(table().typeOf(h), TRF);
  // Traced: "1.2346" rounds to "1.235" and "-1.2346" to "-1.23", " 2.501" loses its leading blank,
  // and the setpoint "1234.56" becomes "1235.".
  EXPECT_EQ(table().param(h, 7), "1.235");
  EXPECT_EQ(table().param(h, 8), "2.501");
  EXPECT_EQ(table().param(h, 9), "-1.23");
  EXPECT_EQ(table().param(h + 3, 9), "1235.");
  // No card of this group was rejected.
  EXPECT_TRUE(st_.macroLines.empty());
}

TEST_F(TransformerBuilders, AGroupThatCannotBeConvertedGoesIntoTheMacroAndTheImportGoesOn) {
  struct Case {
    const char* what;
    Strings lines;
    std::size_t cardsKept;
    std::string next;
  };
  const std::string q1 = qCard("A", "", "", "110.", "", "YD11");
  const std::string q2 = qCard("B", "", "", "20.", "", "YD11");
  // The number of cards kept equals how far the group was read when it failed. A stray card ("&
  // LATE" or "L LINE") is left current for the next builder, while the bad vector group and the
  // non-numeric voltage fail only after all three cards were read.
  const Case cases[] = {
      {"a continuation card after card 2", {q1, q2, "& LATE", "NEXT"}, 2, "& LATE"},
      {"a line card inside the group", {q1, "L LINE", "NEXT"}, 1, "L LINE"},
      {"a vector group without a known pair", {q1, q2, qCard("C", "", "", "10.", "", "ZZ"), "NEXT"}, 3, "NEXT"},
      {"a voltage that is no number", {q1, q2, qCard("C", "", "", "KV", "", "YY"), "NEXT"}, 3, "NEXT"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    AppState s;
    ImportState st;
    ImportRun run{s, st, ui_, {}};
    openDeckBytes(run, "T.NET", deckBytes(c.lines));
    ASSERT_EQ(GET_LINE(run), 0);
    ASSERT_EQ(ADD_TRAF3(run), 0);
    // A rejected group does not stop the import, adds nothing to the table, and adds exactly one
    // note.
    EXPECT_FALSE(st.importFailed);
    EXPECT_EQ(s.doc.table.rowsInUse, 0);
    // One reason line, then each kept card on a line of its own.
    ASSERT_EQ(st.macroLines.size(), c.cardsKept + 1);
    EXPECT_TRUE(st.macroLines[0].starts_with("$ NICHT UMGESETZT: "));
    EXPECT_EQ(trimRight(st.macroLines[1]), q1);
    EXPECT_EQ(st.notes.size(), 1u);
    ASSERT_EQ(GET_LINE(run), 0);
    EXPECT_EQ(trimRight(st.card), c.next);
  }
}

TEST_F(TransformerBuilders, AThirdCardWithoutNodeMakesATwoWindingTransformer) {
  struct Case {
    const char* what;
    std::string kv1, kv2;
    std::string node1, group, tapSide;
  };
  const Case cases[] = {
      {"card 1 higher", "110.", "20.", "A", "Yd", "HV"},
      {"card 1 not higher", "20.", "110.", "B", "Dy", "LV"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    AppState s;
    ImportState st;
    ImportRun run{s, st, ui_, {}};
    // Both cards carry their voltage twice and differ in order. Winding 1 is whichever card has
    // the higher voltage, and the group text "YD05" is read as "Yd" or "Dy" to match.
    const std::string card1 = cardAt({{1, "Q"}, {2, "A"}, {18, "NAME1"}, {28, c.kv1}, {34, c.kv1}, {40, "40."},
                                      {46, ".25"}, {52, "6."}, {64, "30."}, {69, ".2"}, {74, "YD05"}});
    const std::string card2 = cardAt({{1, "Q"}, {2, "B"}, {28, c.kv2}, {34, c.kv2}, {46, ".5"}, {52, "8."}});
    openDeckBytes(run, "T.NET",
                  deckBytes({card1, card2, cardAt({{1, "Q"}, {34, "1."}}), cardAt({{1, "1"}, {2, "A"}}), "NEXT"}));
    ASSERT_EQ(GET_LINE(run), 0);
    ASSERT_EQ(ADD_TRAF3(run), 0);
    const ElementTable& t = s.doc.table;
    ASSERT_EQ(t.typeOf(1), TRF);
    EXPECT_EQ(t.name(1, 1), c.node1);
    EXPECT_EQ(t.name(1, 3), "NAME1");
    EXPECT_EQ(t.midcode(1), c.group);
    EXPECT_EQ(t.midcode(2), "05");
    // Values are doubled from winding 1's card: card 1's .25 and 6. give ".5" and "12.", and card
    // 2's .5 and 8. give "1." and "16.".
    const std::string_view twiceUrr = c.node1 == "A" ? ".5" : "1.";
    const std::string_view twiceUkr = c.node1 == "A" ? "12." : "16.";
    EXPECT_EQ(t.param(1, 4), twiceUrr);
    EXPECT_EQ(t.param(1, 5), twiceUkr);
    EXPECT_EQ(t.param(1, 6), "30.");
    EXPECT_EQ(t.param(1, 7), ".2");
    // Card 1 is named: its side, in English words, wherever card 1 stands.
    EXPECT_EQ(t.midcode(4), "HV");
    EXPECT_EQ(t.attr(1, 4), 18 * kGridStepUnits);
    ASSERT_EQ(GET_LINE(run), 0);
    EXPECT_EQ(trimRight(st.card), "NEXT");
  }
}

TEST_F(TransformerBuilders, AQPairWhoseOtherCardIsNamedOnlyForWinding2KeepsItsWindingsInOrder) {
  // As the export writes a pair: the high-voltage card first, the other
  // card named after its branch when winding 2 is the high-voltage one, or
  // when a zero-sequence card or a low-side regulator card needs the name.
  const std::string high = cardAt({{1, "Q"}, {2, "N110"}, {18, "TQ"}, {28, "110."}, {34, "110."}, {40, "40."},
                                   {46, ".25"}, {52, "6."}, {58, "110."}, {64, "25."}, {69, ".4"}, {74, "Dy05"}});
  const auto low = [](std::string_view name, std::string_view kv = "20.") {
    return cardAt({{1, "Q"}, {2, "N20"}, {10, "ST2"}, {18, name}, {28, "21."}, {34, kv}, {40, "40."},
                   {46, ".25"}, {52, "6."}, {58, "21."}});
  };
  const auto zero = [](std::string_view name) { return cardAt({{1, "M"}, {18, name}, {28, "3."}, {34, "1."}}); };
  const auto tap = [](std::string_view node, std::string_view name) {
    return cardAt({{1, "1"}, {2, node}, {10, "1.02"}, {18, name}, {28, ".9"}, {34, "1.1"}, {40, "+1."},
                   {46, "-10"}, {52, " .0125"}, {58, " 0.0"}, {64, "10"}, {69, ".0125"}, {74, "0.0"}});
  };
  struct Case {
    const char* what;
    Strings cards;
    std::string winding1, tapSide, name = "TQ", lowKv = "20.";
  };
  // A low card whose name field holds "TQ" followed by ".2" puts winding 1 on the low card (N20)
  // only when nothing else needs the name. A zero-sequence card, a low-side tap card or an equal
  // voltage keeps winding 1 on N110. A different name makes the transformer take that name.
  const Case cases[] = {
      {"named for winding 2 alone", {high, low("TQ    .2"), "Q"}, "N20", ""},
      {"named for winding 2, with a high-side tap changer", {high, low("TQ    .2"), tap("N110", "TQ"), "Q"}, "N20",
       "HV"},
      {"named for its zero-sequence card", {high, zero("TQ"), low("TQ    .2"), zero("TQ    .2"), "Q"}, "N110", ""},
      {"named for a low-side tap changer", {high, low("TQ    .2"), tap("N20", "TQ    .2"), "Q"}, "N110", "LV"},
      {"not named", {high, low(""), "Q"}, "N110", ""},
      // Winding 2's voltage would be above winding 1's.
      {"named, of equal voltages", {high, low("TQ    .2", "110."), "Q"}, "N110", "", "TQ", "110."},
      // The name of the last named card is the transformer's.
      {"named otherwise", {high, low("OTHER"), "Q"}, "N110", "", "OTHER"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    AppState s;
    ImportState st;
    ImportRun run{s, st, ui_, {}};
    Strings lines = c.cards;
    lines.push_back("NEXT");
    openDeckBytes(run, "T.NET", deckBytes(lines));
    ASSERT_EQ(GET_LINE(run), 0);
    ASSERT_EQ(ADD_TRAF3(run), 0);
    const ElementTable& t = s.doc.table;
    ASSERT_EQ(t.typeOf(1), TRF);
    // When winding 1 is N20 the high card's values sit on row 2, so rows are chosen from the
    // expected winding 1.
    const bool highOnTwo = c.winding1 == "N20";
    const std::int32_t highRow = highOnTwo ? 2 : 1;
    const std::int32_t lowRow = highOnTwo ? 1 : 2;
    EXPECT_EQ(t.name(1, 1), c.winding1);
    EXPECT_EQ(t.name(highRow, 1), "N110");
    // The high card has no star point, and its column-10 blank stays blank on whichever row it
    // lands.
    EXPECT_EQ(t.name(highRow, 2), "");
    EXPECT_EQ(t.param(highRow, 1), "110.");
    EXPECT_EQ(t.param(highRow, 2), "110.");
    EXPECT_EQ(t.name(lowRow, 1), "N20");
    EXPECT_EQ(t.name(lowRow, 2), "ST2");
    EXPECT_EQ(t.param(lowRow, 1), "21.");
    EXPECT_EQ(t.param(lowRow, 2), c.lowKv);
    // What belongs to the whole transformer stays on page 1.
    EXPECT_EQ(t.name(1, 3), c.name);
    EXPECT_EQ(t.midcode(1), "Dy");
    EXPECT_EQ(t.midcode(2), "05");
    EXPECT_EQ(t.param(1, 3), "40.");
    EXPECT_EQ(t.param(1, 5), "12.");
    EXPECT_EQ(t.param(1, 6), "25.");
    EXPECT_EQ(t.param(1, 7), ".4");
    // Only a tap card reports a side: "HV" for node N110, "LV" for node N20, blank when the group
    // has none.
    EXPECT_EQ(t.midcode(4), c.tapSide);
    ASSERT_EQ(GET_LINE(run), 0);
    EXPECT_EQ(trimRight(st.card), "NEXT");
  }
}

}  // namespace
}  // namespace kalviro
