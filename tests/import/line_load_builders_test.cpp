#include "import/line_load_builders.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "text/fortran_number.h"
#include "import/import_fixture.h"
#include "import/source_builders.h"
#include "import/transformer_builders.h"

namespace kalviro {
namespace {

using namespace testing_support;
using Strings = std::vector<std::string>;

class LineLoadBuilders : public ImportFixture {
 protected:
  Strings macro() const {
    Strings out;
    for (const std::string& l : st_.macroLines) out.emplace_back(trimRight(l));
    return out;
  }
  // The head row of the last element of `type`.
  std::int32_t last(std::int32_t type) {
    std::int32_t found = 0;
    table().forEachLiveElement([&](std::int32_t h) {
      if (table().typeOf(h) == type) found = h;
    });
    return found;
  }
  int impedance(const std::string& card) {
    st_.card = padded(card);
    return ADD_IMPED(run_, card[0]);
  }
};

TEST_F(LineLoadBuilders, LineCardsBecomeLines) {
  deck({cardAt({{1, "L"}, {2, "N1"}, {10, "N2"}, {18, "L1"}, {27, "3"}, {34, ".1"}, {40, ".4"}, {58, "110."},
                {74, "1.2"}, {79, "P"}}),
        "NEXT", cardAt({{1, "L"}, {18, "LE"}, {26, "E"}})});
  ASSERT_EQ(build(ADD_LINE), 0);
  const std::int32_t h = last(LIN);
  const ElementTable& t = table();
  EXPECT_EQ(t.name(h, 1), "N1");
  EXPECT_EQ(t.name(h, 3), "L1");
  EXPECT_EQ(t.midcode(h).view(), " 3");
  EXPECT_EQ(t.param(h, 1), "1.");
  EXPECT_EQ(t.param(h, 2), ".1");
  EXPECT_EQ(t.param(h, 3), ".4");
  EXPECT_EQ(t.param(h, 6), "110.");
  EXPECT_EQ(t.param(h, 9), "1.2");
  EXPECT_EQ(t.code(h), "P");
  EXPECT_TRUE(s_.doc.nodeNames.contains(Name8::truncated("N2")));
  EXPECT_EQ(next(), "NEXT") << "the card after the line is given back";
  // A line with "E" in column 26 stays a card.
  ASSERT_EQ(build(ADD_LINE), 0);
  EXPECT_EQ(table().typeCounts[LIN], 1);
  EXPECT_EQ(macro(), Strings{cardAt({{1, "L"}, {18, "LE"}, {26, "E"}})});
}

TEST_F(LineLoadBuilders, CouplingCardsGiveZeroSequenceRatiosToLinesAndTransformers) {
  struct Case {
    const char* what;
    std::string code;    // the line's equivalent circuit
    std::string branch;  // the M card's columns 18-25
    bool taken;
  };
  const Case cases[] = {
      {"the same branch, names in columns 2-17 too", "", "LINE01", true},
      {"T circuit: six characters", "T", "LINE01XY", true},
      {"homogeneous line: never", "H", "LINE01", false},
      {"another branch", "", "LINE02", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    AppState s;
    ImportState st;
    ImportRun run{s, st, ui_, {}};
    const std::string coupling = cardAt({{1, "M"}, {2, "A"}, {10, "B"}, {18, c.branch}, {28, "3."}, {34, "2.5"}});
    openDeckBytes(run, "T.NET", deckBytes({cardAt({{1, "L"}, {18, "LINE01"}, {79, c.code}}), coupling, "E"}));
    ASSERT_EQ(GET_LINE(run), 0);
    ASSERT_EQ(ADD_LINE(run), 0);
    const ElementTable& t = s.doc.table;
    EXPECT_EQ(t.param(1, 7), c.taken ? "3." : "");
    EXPECT_EQ(t.param(1, 8), c.taken ? "2.5" : "");
    // Not taken: ADD_KOPP refuses it, its columns 2-17 being filled.
    EXPECT_EQ(st.macroLines.size(), c.taken ? 0u : 1u);
  }

  // An M card alone names a transformer built earlier: winding 1's ratios.
  deck({cardAt({{1, "T"}, {18, "TR1"}}), cardAt({{1, " "}}), "E"});
  ASSERT_EQ(build(ADD_TRAFO), 0);
  st_.card = padded(cardAt({{1, "M"}, {18, "TR1"}, {28, "1.1"}, {34, "0.9"}}));
  ASSERT_EQ(ADD_KOPP(run_), 0);
  EXPECT_EQ(table().param(1, 8), "1.1");
  EXPECT_EQ(table().param(1, 9), "0.9");
  st_.card = padded(cardAt({{1, "M"}, {18, "NOBODY"}}));
  ASSERT_EQ(ADD_KOPP(run_), 0);
  EXPECT_EQ(macro(), Strings{cardAt({{1, "M"}, {18, "NOBODY"}})});
}

// The export writes a line of the T circuit with " T" in columns 79-80
// and its ratios on an "M" card per half, named "-1" and "-2" after the
// branch name's first six characters.  The line keeps its circuit and
// takes the ratios once when the two cards agree; two cards that differ
// stay in the macro, and the line has none.
TEST_F(LineLoadBuilders, ALineOfTheTCircuitComesBackWithTheRatiosOfItsHalves) {
  const std::string line = cardAt({{1, "L"}, {2, "N1"}, {10, "N2"}, {18, "LT"}, {28, "12."}, {34, ".1"}, {79, " T"}});
  const auto half = [](std::string_view suffix, std::string_view r0) {
    return cardAt({{1, "M"}, {18, "LT    "}, {24, suffix}, {28, r0}, {34, "3.2"}});
  };
  struct Case {
    const char* what;
    Strings cards;  // after the line
    const char* r0;
    Strings kept;
  };
  const Case cases[] = {
      {"two that agree", {half("-1", "3."), half("-2", "3."), "E"}, "3.", {}},
      {"two that differ",
       {half("-1", "3."), half("-2", "4."), "E"},
       "",
       {"$ NICHT UMGESETZT: NULLSYSTEM-VERHAELTNISSE DER T-HAELFTEN VERSCHIEDEN", half("-1", "3."), half("-2", "4.")}},
      {"one card", {half("-1", "3."), "E"}, "3.", {}},
      {"none", {"E"}, "", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    AppState s;
    ImportState st;
    ImportRun run{s, st, ui_, {}};
    Strings lines{line};
    lines.insert(lines.end(), c.cards.begin(), c.cards.end());
    openDeckBytes(run, "T.NET", deckBytes(lines));
    ASSERT_EQ(GET_LINE(run), 0);
    ASSERT_EQ(ADD_LINE(run), 0);
    const ElementTable& t = s.doc.table;
    EXPECT_EQ(t.code(1).view(), "T ");
    EXPECT_EQ(t.param(1, 7), c.r0);
    EXPECT_EQ(t.param(1, 8), *c.r0 ? "3.2" : "");
    Strings kept;
    for (const std::string& l : st.macroLines) kept.emplace_back(trimRight(l));
    EXPECT_EQ(kept, c.kept);
    ASSERT_EQ(GET_LINE(run), 0);
    EXPECT_EQ(trimRight(st.card), "E") << "the card after the ratios is read next";
  }
}

// A homogeneous line comes back from the group of cards the export writes
// for it, with Cb' (joined to its nodes through inner nodes, its ratios on
// the card after the "Y" card) or without (phase by phase); a group that
// is not whole leaves its cards to be read as any others.
TEST_F(LineLoadBuilders, AHomogeneousLineComesBackFromItsGroup) {
  const Strings withCb = {
      cardAt({{1, "R"}, {2, "N1"}, {10, "LH    .B"}, {18, "LH"}, {34, "1.0E-8"}, {58, "110."}}),
      cardAt({{1, "Y"}, {2, "LH    .B"}, {10, "LH    .E"}, {27, "2"}, {28, "20."}, {34, ".1"}, {40, ".4"}, {46, "9."},
              {52, "5."}, {58, "110."}}),
      cardAt({{28, "3."}, {34, "1.0001"}}),
      cardAt({{1, "R"}, {2, "LH    .E"}, {10, "N2"}, {18, "LH    -2"}, {34, "1.0E-8"}, {58, "110."}})};
  const auto phase = [](char p) {
    return cardAt({{1, "Y"}, {2, std::string("LH0  .") + p + "1"}, {10, std::string("LH0  .") + p + "2"}, {26, "E"},
                   {28, "20."}, {34, ".1"}, {40, ".4"}, {46, "5."}, {58, "110."}});
  };
  const Strings withoutCb = {cardAt({{1, "F"}, {2, "LH0  .R1"}, {10, "LH0  .S1"}, {18, "LH0  .T1"}}),
                             cardAt({{1, "F"}, {2, "LH0  .R2"}, {10, "LH0  .S2"}, {18, "LH0  .T2"}}),
                             cardAt({{1, "R"}, {2, "N1"}, {10, "LH0  .R1"}, {18, "LH0"}, {34, "1.0E-8"}, {58, "110."}}),
                             phase('R'),
                             phase('S'),
                             phase('T'),
                             cardAt({{1, "R"}, {2, "LH0  .R2"}, {10, "N2"}, {34, "1.0E-8"}, {58, "110."}})};
  struct Case {
    const char* what;
    Strings cards;
    const char* branch;
    Strings params;  // 1 to 8
    const char* parallel;
  };
  const Case cases[] = {
      {"with Cb'", withCb, "LH", {"20.", ".1", ".4", "9.", "5.", "110.", "3.", ""}, " 2"},
      {"phase by phase", withoutCb, "LH0", {"20.", ".1", ".4", "", "5.", "110.", "", ""}, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    AppState s;
    ImportState st;
    ImportRun run{s, st, ui_, {}};
    Strings lines = c.cards;
    lines.push_back("E");
    openDeckBytes(run, "T.NET", deckBytes(lines));
    ASSERT_EQ(GET_LINE(run), 0);
    ASSERT_TRUE(mayLeadHomogeneousLine(st.card));
    ASSERT_EQ(ADD_HOMOGENEOUS_LINE(run), 0);
    const ElementTable& t = s.doc.table;
    ASSERT_EQ(t.typeCounts[LIN], 1);
    EXPECT_EQ(t.name(1, 1), "N1");
    EXPECT_EQ(t.name(1, 2), "N2");
    EXPECT_EQ(t.name(1, 3), c.branch);
    EXPECT_EQ(t.midcode(1), c.parallel);
    EXPECT_EQ(t.code(1), "H");
    for (int p = 1; p <= 8; ++p) EXPECT_EQ(t.param(1, p), c.params[static_cast<std::size_t>(p - 1)]) << p;
    EXPECT_TRUE(st.macroLines.empty());
    ASSERT_EQ(GET_LINE(run), 0);
    EXPECT_EQ(trimRight(st.card), "E");
  }

  // Not the whole group: the joining card is a breaker, a phase card stays
  // in the macro, and the rest is read again.
  openDeckBytes(run_, "T.NET", deckBytes({withCb[0], withCb[1], "E"}));
  ASSERT_EQ(GET_LINE(run_), 0);
  ASSERT_EQ(ADD_HOMOGENEOUS_LINE(run_), 0);
  EXPECT_EQ(table().typeCounts[LIN], 0);
  EXPECT_EQ(table().typeCounts[BRK], 1);
  EXPECT_EQ(next(), trimRight(withCb[1]));
  EXPECT_EQ(next(), "E");
  for (const std::size_t cut : {1u, 2u, 6u}) {
    SCOPED_TRACE(cut);
    st_.macroLines.clear();
    Strings lines(withoutCb.begin(), withoutCb.begin() + static_cast<std::ptrdiff_t>(cut));
    lines.push_back("E");
    openDeckBytes(run_, "T.NET", deckBytes(lines));
    ASSERT_EQ(GET_LINE(run_), 0);
    ASSERT_EQ(ADD_HOMOGENEOUS_LINE(run_), 0);
    EXPECT_EQ(table().typeCounts[LIN], 0);
    EXPECT_EQ(macro(), Strings{std::string(trimRight(withoutCb[0]))});
    for (std::size_t i = 1; i < cut; ++i) EXPECT_EQ(next(), trimRight(withoutCb[i]));
    EXPECT_EQ(next(), "E");
  }
}

TEST_F(LineLoadBuilders, LoadCardsPowerASourceOrBecomeLoads) {
  st_.card = padded(cardAt({{18, "GRID"}}));
  ASSERT_EQ(ADD_GRID(run_), 0);
  const std::int32_t grid = st_.sources.front();
  st_.card = padded(cardAt({{1, "I"}, {2, "N1"}, {10, "N0"}, {18, "GRID"}, {28, "10."}, {34, "-2."}, {40, "3."}}));
  ASSERT_EQ(ADD_LOAD(run_), 0);
  EXPECT_EQ(table().name(grid, 1), "N1");
  EXPECT_EQ(table().name(grid, 2), "N0");
  EXPECT_EQ(table().param(grid, 3), "30.");
  EXPECT_EQ(table().param(grid, 4), "-6.");
  EXPECT_EQ(table().typeCounts[LOD], 0);

  st_.card = padded(cardAt({{1, "V"}, {2, "N2"}, {18, "LD1"}, {28, "5."}, {46, "12."}, {58, "3.3"}}));
  ASSERT_EQ(ADD_LOAD(run_), 0);
  const std::int32_t h = last(LOD);
  EXPECT_EQ(table().param(h, 1), "5.");
  EXPECT_TRUE(table().param(h, 2).isBlank()) << "a power of 0 is written blank";
  EXPECT_EQ(table().param(h, 4), "12.");
  EXPECT_EQ(table().param(h, 6), "3.3");
  EXPECT_EQ(table().param(h, 9).view(), "V     ");
  EXPECT_TRUE(s_.doc.branchNames.contains(Name8::truncated("LD1")));
  EXPECT_TRUE(table().midcode(h).isBlank());

  // The connection type, as the export writes it: "01" star, "02" delta.
  for (const auto& [code, connection] : {std::pair{"01", " 1"}, std::pair{"02", " 2"}}) {
    st_.card = padded(cardAt({{1, "I"}, {2, "N2"}, {18, "LD2"}, {26, code}, {28, "5."}, {34, "2."}}));
    ASSERT_EQ(ADD_LOAD(run_), 0);
    EXPECT_EQ(table().midcode(last(LOD)).view(), connection) << code;
  }
}

TEST_F(LineLoadBuilders, ImpedanceCardsChooseTheirElement) {
  struct Case {
    std::string card;
    std::int32_t type;
    int param;  // a field to look at, with its text
    std::string text;
  };
  const Case cases[] = {
      {cardAt({{1, "R"}, {2, "A"}, {10, "B"}, {18, "BR1"}, {34, "1.0E6"}}), BRK, 1, "0"},
      {cardAt({{1, "R"}, {2, "A"}, {10, "B"}, {18, "BR2"}}), BRK, 1, "1"},
      {cardAt({{1, "R"}, {2, "A"}, {10, "B"}, {18, "Z1"}, {34, "5."}, {58, "20."}}), SER, 1, "5."},
      {cardAt({{1, "X"}, {2, "A"}, {10, "B"}, {18, "LX"}, {28, "2.5"}, {34, ".1"}, {40, ".3"}}), LIN, 3, ".3"},
      {cardAt({{1, "C"}, {2, "A"}, {10, "B"}, {18, "C1"}, {28, "2."}, {40, "50."}}), SER, 4, "100."},
      {cardAt({{1, "D"}, {2, "A"}, {10, "B"}, {18, "D1"}, {28, "2."}, {34, "3."}}), SER, 1, "6."},
      {cardAt({{1, "B"}, {2, "A"}, {18, "LP"}, {26, " 1"}, {34, "3."}, {58, "10."}}), LOD, 4, "3."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.card);
    ASSERT_EQ(impedance(c.card), 0);
    const std::int32_t h = last(c.type);
    ASSERT_NE(h, 0);
    EXPECT_EQ(table().name(h, 3), cardColumns(padded(c.card), 18, 25));
    EXPECT_EQ(table().param(h, c.param), c.text);
  }
  EXPECT_EQ(table().param(last(LIN), 1), "2.5");
  EXPECT_EQ(table().param(last(LIN), 2), ".1");
  EXPECT_EQ(table().code(last(LOD)), "P");
  EXPECT_TRUE(st_.macroLines.empty());

  // A serial impedance of R and C, as the export writes it.
  ASSERT_EQ(impedance(cardAt({{1, "B"}, {2, "A"}, {10, "B"}, {18, "SB"}, {34, "1."}, {40, "50."}, {58, "20."}})), 0);
  EXPECT_EQ(table().name(last(SER), 3), "SB");
  EXPECT_EQ(table().param(last(SER), 1), "1.");
  EXPECT_EQ(table().param(last(SER), 4), "50.");
  EXPECT_TRUE(table().param(last(SER), 2).isBlank());
  EXPECT_TRUE(st_.macroLines.empty());

  // A parallel circuit between two nodes, and letters no impedance has,
  // stay cards.
  for (const std::string& refused : {cardAt({{1, "P"}, {18, "Y"}}), cardAt({{1, "R"}, {18, "Z"}, {26, "XY"}})}) {
    st_.macroLines.clear();
    ASSERT_EQ(impedance(refused), 0);
    EXPECT_EQ(macro().back(), refused);
  }
}

TEST_F(LineLoadBuilders, LoadImpedancesAreCopiedScaledOrReferredToTheNodeVoltage) {
  // A line at node N1 gives its nominal voltage 10 kV.
  ElementTable& t = table();
  const std::int32_t line = t.appendElement(LIN, 7);
  t.name(line, 1) = Name8::truncated("N1");
  t.param(line, 6) = Param6::truncated("10.");
  struct Case {
    std::string card;
    std::string connection;
    std::string r, x, l, c;
  };
  const Case cases[] = {
      {cardAt({{1, "R"}, {2, "N1"}, {18, "L1"}, {26, "10"}, {34, "3."}, {40, "4."}, {52, "5."}, {58, "10."}}),
       "1 ", "3.", "4.", "5.", ""},
      {cardAt({{1, "C"}, {2, "N1"}, {18, "L2"}, {26, "01"}, {28, "2."}, {34, "3."}, {40, "4."}, {52, "5."}}),
       " 1", "6.", "", "10.", "8."},
      // Referred to 10 kV: R / 100, X / 100.
      {cardAt({{1, "X"}, {2, "N1"}, {18, "L3"}, {26, " 1"}, {34, "100."}, {40, "50."}}), " 1", "1.", ".5", "", ""},
      // No voltage at the node: nothing to refer to.
      {cardAt({{1, "X"}, {2, "N9"}, {18, "L5"}, {26, " 1"}, {34, "100."}}), " 1", "", "", "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.card);
    ASSERT_EQ(impedance(c.card), 0);
    const std::int32_t h = last(LOD);
    EXPECT_EQ(t.midcode(h).view(), c.connection);
    EXPECT_EQ(t.param(h, 4), c.r);
    EXPECT_EQ(t.param(h, 5), c.x);
    EXPECT_EQ(t.param(h, 6), c.l);
    EXPECT_EQ(t.param(h, 7), c.c);
    EXPECT_EQ(t.param(h, 9), "I");
  }
  // Capacitive letters give the capacitance in nF: X / 100 / 314.159 * 1E9.
  ASSERT_EQ(impedance(cardAt({{1, "D"}, {2, "N1"}, {18, "L4"}, {26, " 2"}, {40, ".03142"}})), 0);
  const std::int32_t h = last(LOD);
  EXPECT_TRUE(t.param(h, 5).isBlank());
  EXPECT_NEAR(fortran::readReal(t.param(h, 7).view()).value_or(0.0f), 1000.0f, 0.5f);
}

// The export chooses a passive load's letter by its circuit and values:
// "A" R and X in series, "P" in parallel, "D" R and C in series, "B" in
// parallel, "C" C alone; columns 40-45 hold X, or C for "B", "C" and "D".
// Each comes back with the circuit and the field its letter stands for.
TEST_F(LineLoadBuilders, APassiveLoadKeepsItsCircuitAndCapacitance) {
  struct Case {
    const char* letter;
    const char* circuit;
    int field;  // the field that takes columns 40-45
  };
  for (const Case& c : {Case{"A", "S", 5}, Case{"P", "P", 5}, Case{"D", "S", 7}, Case{"B", "P", 7}, Case{"C", "", 7},
                        Case{"X", "", 5}}) {
    SCOPED_TRACE(c.letter);
    ASSERT_EQ(impedance(cardAt({{1, c.letter}, {2, "N1"}, {18, "LD"}, {26, "01"}, {34, "80."}, {40, "300."},
                                {58, "20."}})),
              0);
    const std::int32_t h = last(LOD);
    EXPECT_EQ(table().code(h), c.circuit);
    EXPECT_EQ(table().param(h, 4), "80.");
    EXPECT_EQ(table().param(h, c.field), "300.");
    EXPECT_TRUE(table().param(h, c.field == 5 ? 7 : 5).isBlank());
  }
  EXPECT_TRUE(st_.macroLines.empty());
}

TEST_F(LineLoadBuilders, NeutralEarthingImpedancesGoToTheTransformerOfTheStarPoint) {
  deck({cardAt({{1, "T"}, {2, "HV"}, {10, "S1"}, {18, "TR1"}}), cardAt({{1, " "}, {2, "LV"}, {10, "S2"}}), "E"});
  ASSERT_EQ(build(ADD_TRAFO), 0);
  ASSERT_EQ(impedance(cardAt({{1, "A"}, {2, "S2"}, {26, " 3"}, {28, "2."}, {34, "1.5"}, {40, "4."}, {58, "20."}})),
            0);
  EXPECT_EQ(table().midcode(3), "US");
  EXPECT_EQ(table().param(3, 1), "3.");
  EXPECT_EQ(table().param(3, 2), "8.");
  const Strings refused = {cardAt({{1, "A"}, {2, "S2"}, {26, " 3"}, {34, "1."}}),
                           cardAt({{1, "A"}, {2, "S9"}, {26, " 4"}, {58, "20."}}),
                           cardAt({{1, "A"}, {26, " 3"}, {58, "20."}})};
  for (const std::string& card : refused) ASSERT_EQ(impedance(card), 0);
  EXPECT_EQ(macro(), refused);
}

// A card of code 03 or 04 whose node is no transformer's star point (a
// branch between two nodes, such as the branch of a fault) is refused for
// that before its values are read: it stands in the macro without a note.
// A neutral earthing impedance whose value has no room in the
// transformer's field is kept with that reason.
TEST_F(LineLoadBuilders, ACodeThreeOrFourCardIsRefusedForTheRightReason) {
  deck({cardAt({{1, "T"}, {2, "HV"}, {10, "S1"}, {18, "TR1"}}), cardAt({{1, " "}, {2, "LV"}, {10, "S2"}}), "E"});
  ASSERT_EQ(build(ADD_TRAFO), 0);
  const std::string between =
      cardAt({{1, "R"}, {2, "KF"}, {10, "F1"}, {18, "F1"}, {26, "04"}, {34, "1.0E+6"}, {58, "10."}});
  ASSERT_EQ(impedance(between), 0);
  EXPECT_EQ(macro(), Strings{between});
  EXPECT_TRUE(st_.notes.empty());

  st_.macroLines.clear();
  const std::string tooLarge = cardAt({{1, "A"}, {2, "S2"}, {10, "E1"}, {26, "04"}, {34, "1.0E+7"}, {58, "10."}});
  ASSERT_EQ(impedance(tooLarge), 0);
  EXPECT_EQ(macro(), (Strings{"$ NICHT UMGESETZT: WERT ZU GROSS FUER DAS FELD", tooLarge}));
  EXPECT_EQ(st_.notes.size(), 1u);
  EXPECT_TRUE(table().param(3, 1).isBlank());
}

// The zero-sequence ratios of a line, a load's capacitance and its nominal
// voltage have five columns in the drawing file: a text of six comes in
// without its leading blank, or written anew in five characters.
TEST_F(LineLoadBuilders, FieldsOfFiveColumnsGetAtMostFiveCharacters) {
  deck({cardAt({{1, "L"}, {2, "N1"}, {10, "N2"}, {18, "L1"}, {58, "110."}}),
        cardAt({{1, "M"}, {18, "L1"}, {28, "1.2346"}, {34, " 2.501"}}), "E"});
  ASSERT_EQ(build(ADD_LINE), 0);
  EXPECT_EQ(table().param(last(LIN), 7), "1.235");
  EXPECT_EQ(table().param(last(LIN), 8), "2.501");

  ASSERT_EQ(impedance(cardAt({{1, "C"}, {2, "N1"}, {18, "LC"}, {26, " 1"}, {34, "3."}, {40, "1234.6"}, {58, "10.000"}})),
            0);
  EXPECT_EQ(table().param(last(LOD), 7), "1235.");
  EXPECT_EQ(table().param(last(LOD), 8), "10.");
  // Scaled by a factor of 2.
  ASSERT_EQ(impedance(cardAt({{1, "C"}, {2, "N1"}, {18, "LD"}, {26, " 1"}, {28, "2."}, {40, "617.31"}})), 0);
  EXPECT_EQ(table().param(last(LOD), 7), "1235.");
  EXPECT_TRUE(st_.macroLines.empty());
}

}  // namespace
}  // namespace kalviro
