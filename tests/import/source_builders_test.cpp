/*
 * Tests the builders that turn the source, generator and motor cards of an imported deck into
 * feeder, generator and motor elements. Each test puts cards into the fixture's deck or into
 * st_.card, calls a builder (ADD_GRID, ADD_GEN, ADD_MOT, ADD_SLACK, ADD_GTYP, ADD_JTYP) or the
 * machine reader RD_MACH, then checks name, parameter and attribute fields by element handle plus
 * page offset. Cards that cannot be converted are expected in st_.macroLines, often after a "NICHT
 * UMGESETZT" line, and most of them with an entry in st_.notes. CHECK_UN runs after building and
 * fills the nominal voltages of the sources from the network.
 */
#include "import/source_builders.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "drawing/view_mapping.h"
#include "import/builder_support.h"
#include "import/import_fixture.h"
#include "import/section_readers.h"

namespace kalviro {
namespace {

using namespace testing_support;
using Strings = std::vector<std::string>;

class SourceBuilders : public ImportFixture {
 protected:
  // Trailing blanks are trimmed because builders see padded cards, while the expected strings come
  // from cardAt without padding.
  Strings macro() const {
    Strings out;
    for (const std::string& l : st_.macroLines) out.emplace_back(trimRight(l));
    return out;
  }
  // Builds from each line in turn with `builder`.
  template <typename Builder>
  void buildAll(const Strings& lines, Builder builder) {
    deck(lines);
    // One build per line, so each card of the deck goes through the builder once; the first
    // nonzero result stops the test.
    for (std::size_t i = 0; i < lines.size(); ++i) ASSERT_EQ(build(builder), 0);
  }
  std::int32_t generatorBlock(const Strings& continuation) {
    Strings lines = {cardAt({{1, "S"}, {18, "G1"}})};
    lines.insert(lines.end(), continuation.begin(), continuation.end());
    deck(lines);
    EXPECT_EQ(build([](ImportRun& r) { return ADD_GEN(r, 0); }), 0);
    for (const std::string& l : continuation) {
      const int line = l[0] - '0';
      EXPECT_EQ(build([line](ImportRun& r) { return ADD_GEN(r, line); }), 0);
    }
    // The generator is the last source appended, so its handle is the back of st_.sources.
    return st_.sources.back();
  }
  // A machine block read by the machine section's reader, up to its "E".
  std::int32_t machineBlock(const Strings& cards) {
    Strings lines = cards;
    lines.push_back("E");
    deck(lines);
    // Unlike generatorBlock, the reader picks each card's builder itself, so blocks may hold a "T"
    // voltage card.
    EXPECT_EQ(RD_MACH(run_), 0);
    return st_.sources.back();
  }
};

TEST_F(SourceBuilders, SourceCardsBecomeFeeders) {
  struct Case {
    std::string card;
    std::string name, voltage, power, ratio, factor;
    std::int32_t inactive;
  };
  // GRID1 takes its voltage from column 34, not 28, and gets the defaults 0.1 and 1.1; GRID2's
  // "-1" in columns 79-80 sets attribute 8 to 1; GRID3 names only itself and leaves voltage and
  // power blank.
  const Case cases[] = {
      {cardAt({{18, "GRID1"}, {28, "115."}, {34, "110."}, {40, "5000."}}), "GRID1", "110.", "5000.", "0.1", "1.1", 0},
      {cardAt({{18, "GRID2"}, {34, "20."}, {46, ".05"}, {52, "1.0"}, {79, "-1"}}), "GRID2", "20.", "", ".05", "1.0", 1},
      {cardAt({{18, "GRID3"}}), "GRID3", "", "", "", "1.1", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.card);
    ImportState st;
    // Each case gets a fresh ImportState but shares s_, so the three feeders accumulate in one
    // table, which the position checks after the loop rely on.
    ImportRun run{s_, st, ui_, {}};
    st.card = padded(c.card);
    ASSERT_EQ(ADD_GRID(run), 0);
    // The page after the handle holds voltage (2), power (3), ratio (4) and c-factor (7).
    const std::int32_t h = st.sources.back();
    const ElementTable& t = table();
    EXPECT_EQ(t.typeOf(h), NET);
    EXPECT_EQ(t.name(h, 3), c.name);
    EXPECT_EQ(t.param(h + 1, 2), c.voltage);
    EXPECT_EQ(t.param(h + 1, 3), c.power);
    EXPECT_EQ(t.param(h + 1, 4), c.ratio);
    EXPECT_EQ(t.param(h + 1, 7), c.factor);
    EXPECT_EQ(t.attr(h, 8), c.inactive);
    EXPECT_TRUE(s_.doc.branchNames.contains(Name8::truncated(c.name)));
  }
  // Feeders stand in one column, five grid steps apart.
  EXPECT_EQ(table().attr(4, 6), 8 * kGridStepUnits);
  // Handles 4 and 7 are the second and third feeders, three handles apart; their rows 7 and 12
  // show the spacing.
  EXPECT_EQ(table().attr(4, 7), 7 * kGridStepUnits);
  EXPECT_EQ(table().attr(7, 7), 12 * kGridStepUnits);
}

TEST_F(SourceBuilders, ASourceCardOfCode4OrABadCodeIsKeptInTheMacro) {
  // Code 4 is kept as it stands, with no note; "XX" in columns 79-80 is no integer, so the note
  // line comes before that card and st_.notes gets one entry.
  st_.card = padded(cardAt({{18, "GRID"}, {79, " 4"}}));
  ASSERT_EQ(ADD_GRID(run_), 0);
  st_.card = padded(cardAt({{18, "GRID"}, {79, "XX"}}));
  ASSERT_EQ(ADD_GRID(run_), 0);
  EXPECT_EQ(table().typeCounts[NET], 0);
  EXPECT_EQ(macro(), (Strings{cardAt({{18, "GRID"}, {79, " 4"}}), "$ NICHT UMGESETZT: SPALTEN 79-80 KEINE GANZE ZAHL",
                              cardAt({{18, "GRID"}, {79, "XX"}})}));
  ASSERT_EQ(st_.notes.size(), 1u);
}

TEST_F(SourceBuilders, ABlankInertiaConstantIsComputedFromTheFlywheelEffect) {
  // Sn = 100 MVA, n = 3000 1/min, GD^2 = 50 Mp m^2: (pi * 50)^2 * 50 / 100000.
  const std::int32_t h = generatorBlock({cardAt({{1, "1"}, {28, "100."}, {58, "3000."}}),
                                         cardAt({{1, "2"}, {34, "50."}, {40, ".002"}, {52, ".15"}})});
  EXPECT_EQ(table().param(h + 1, 1), "100.");
  // (pi * 50)^2 is about 24674, times 50 gives 1233700, over 100000 gives 12.337.
  EXPECT_EQ(table().param(h + 2, 1), "12.337");
  EXPECT_EQ(table().param(h + 2, 2), "50.");
  EXPECT_EQ(table().param(h + 2, 3), ".002");
  EXPECT_EQ(table().param(h + 2, 5), ".15");
  // The value from column 52 of card 2 stays in st_.machine, where the later axis cards take it as
  // xas.
  EXPECT_FLOAT_EQ(st_.machine.leakage, 0.15f);
}

TEST_F(SourceBuilders, AxisValuesFollowTheEquivalentCircuit) {
  // a1..a6 = 1, 2, 4, 2, 1, 1 with xas = 1 and omega = 1, by hand:
  // xd = 1 + 1; xd' = 1 + 1 * (2 - 1) / (1 + 2 - 1); xas*a5/(xas+a5) = 0.5;
  // Td' = (2 + 1 + 0.5) / 1; xd'' = 1 + 1 / (1 + 1 / (1 + 1 / (1/2 + 1/2)));
  // Td'' = (2 + 1 / (1/2 + 1 / 1.5)) / 4.
  const float a[6] = {1, 2, 4, 2, 1, 1};
  Conversion c("");
  // The arguments after the six values are xas and omega; Conversion keeps the reason of the first
  // failure and ok() reports whether there was one.
  const AxisValues v = generatorAxis(a, 1.0f, 1.0f, c);
  ASSERT_TRUE(c.ok());
  EXPECT_FLOAT_EQ(v.synchronousReactance, 2.0f);
  EXPECT_FLOAT_EQ(v.transientReactance, 1.5f);
  EXPECT_FLOAT_EQ(v.transientTime, 3.5f);
  EXPECT_FLOAT_EQ(v.subtransientReactance, 1.0f + 2.0f / 3.0f);
  EXPECT_FLOAT_EQ(v.subtransientTime, (2.0f + 1.0f / (0.5f + 1.0f / 1.5f)) / 4.0f);

  const float zeroTime[6] = {0, 2, 4, 2, 1, 1};
  Conversion z("");
  generatorAxis(zeroTime, 1.0f, 1.0f, z);
  // With a zero first value a division fails, and the reason is recorded in place of a result.
  EXPECT_EQ(z.reason(), "DIVISION DURCH NULL");
}

TEST_F(SourceBuilders, GeneratorContinuationCardsFillTheirPages) {
  const std::string d3 = cardAt({{1, "3"}, {28, "1."}, {34, "2."}, {40, "4."}, {46, "2."}, {52, "1."}, {58, "1."}});
  const std::string q4 = cardAt({{1, "4"}, {28, "1."}, {34, "2."}, {40, "4."}, {46, "2."}, {52, "1."}, {58, "1."}});
  const std::string d5 = cardAt({{1, "5"}, {28, ".05"}, {34, ".2"}, {40, "1.5"}, {46, ".3"}, {52, "2.1"}});
  const std::string c7 = cardAt({{1, "7"}, {28, "1"}, {58, "6"}, {64, "7"}, {69, "8"}});
  // Card 2 sets xas to 1 through column 52, and cards 3 and 4 carry the six values of the hand
  // example above.
  const std::int32_t h = generatorBlock({cardAt({{1, "2"}, {52, "1."}}), q4, d3, d5, c7});
  // Card 4 (q axis): xq = a5 + xas and xq' do not depend on the frequency.
  EXPECT_EQ(table().param(h + 4, 5), "2.");
  // xq' is 1.5, the same as xd' in the hand example with the same six values.
  EXPECT_EQ(table().param(h + 4, 4), "1.5");
  // Card 5 came after card 3: the d axis holds its values.
  EXPECT_EQ(table().param(h + 3, 1), ".05");
  EXPECT_EQ(table().param(h + 3, 5), "2.1");
  EXPECT_EQ(table().param(h + 5, 1), "1");
  EXPECT_EQ(table().param(h + 5, 6), "6");
  // view() shows all six stored characters: the value left-aligned with blanks after it.
  EXPECT_EQ(table().param(h + 5, 7).view(), "7     ");
  EXPECT_EQ(table().param(h + 5, 8), "8");
  EXPECT_TRUE(st_.macroLines.empty());
}

TEST_F(SourceBuilders, GeneratorCardsThatCannotBeConvertedAreKeptAsComments) {
  const std::string named = cardAt({{1, "2"}, {2, "X"}, {28, "5."}});
  // Card 1 with letters in columns 28-33 gets the note on column syntax; card 3 with a1 of 0 gets
  // the division note.
  const std::string zero = cardAt({{1, "3"}, {34, "2."}, {52, "1."}});  // a1 = 0
  const std::string letters = cardAt({{1, "1"}, {28, "ABC"}});
  const std::int32_t h = generatorBlock({named, zero, letters});
  EXPECT_TRUE(table().param(h + 2, 1).isBlank());
  EXPECT_TRUE(table().param(h + 3, 5).isBlank());
  EXPECT_TRUE(table().param(h + 1, 1).isBlank());
  EXPECT_EQ(macro(), (Strings{"GENERATOR-ZEILE 2 NICHT UMGESETZT!", "$" + named, "GENERATOR-ZEILE 3 NICHT UMGESETZT!",
                              "$" + zero, "GENERATOR-ZEILE 1 NICHT UMGESETZT!", "$" + letters}));
  // Only two notes: the card with text in column 2 is kept in the macro without one.
  ASSERT_EQ(st_.notes.size(), 2u);
  EXPECT_NE(st_.notes[0].find("DIVISION DURCH NULL"), std::string::npos);
  EXPECT_NE(st_.notes[1].find("SPALTEN 28-33 KEINE ZAHL"), std::string::npos);
}

TEST_F(SourceBuilders, MotorCardsFillTheirPagesOrAreKeptWithTheirNotes) {
  // "3 ERSATZ2" fills its own page while "3 OTHER" is kept; cards 4 and 7 are kept, and so is the
  // card 2 with text in column 10.
  const Strings cards = {
      cardAt({{1, "A"}, {18, "M1"}}),
      cardAt({{1, "1"}, {28, "2."}, {34, "1.8"}, {40, "6."}, {46, ".8"}, {52, ".9"}, {64, "50."}}),
      cardAt({{1, "2"}, {28, "1.2"}, {58, ".01"}}),
      cardAt({{1, "3"}, {28, ".01"}, {52, ".3"}}),
      cardAt({{1, "3"}, {2, "ERSATZ2"}, {28, ".02"}, {69, ".9"}}),
      cardAt({{1, "3"}, {2, "OTHER"}}),
      cardAt({{1, "4"}, {28, "1."}}),
      cardAt({{1, "5"}, {28, "1."}}),
      cardAt({{1, "6"}, {69, "9."}}),
      cardAt({{1, "7"}}),
      cardAt({{1, "2"}, {10, "NAMED"}}),
  };
  deck(cards);
  for (const std::string& card : cards) {
    const int line = card[0] == 'A' ? 0 : card[0] - '0';
    ASSERT_EQ(build([line](ImportRun& r) { return ADD_MOT(r, line); }), 0);
  }
  const std::int32_t h = st_.sources.front();
  const ElementTable& t = table();
  // Page h holds card 1: column 28 goes to parameter 1, 46 to 5, 52 to 8 and 64 to 7.
  EXPECT_EQ(t.param(h, 1), "2.");
  EXPECT_EQ(t.param(h, 5), ".8");
  EXPECT_EQ(t.param(h, 8), ".9");
  EXPECT_EQ(t.param(h, 7), "50.");
  EXPECT_EQ(t.param(h + 1, 1), "1.2");
  EXPECT_EQ(t.param(h + 1, 6), ".01");
  EXPECT_EQ(t.param(h + 2, 1), ".01");
  EXPECT_EQ(t.param(h + 2, 5), ".3");
  EXPECT_EQ(t.param(h + 3, 1), ".02");
  EXPECT_EQ(t.param(h + 3, 8), ".9");
  // Page h+4 comes from card 5, since card 4 was kept; page h+5 takes column 69 of card 6.
  EXPECT_EQ(t.param(h + 4, 1), "1.");
  EXPECT_EQ(t.param(h + 5, 8), "9.");
  EXPECT_EQ(t.attr(h, 8), 0);
  EXPECT_EQ(macro(), (Strings{"MOTOR-ZEILE 3 NICHT UMGESETZT!", "$" + cards[5], "MOTOR-ZEILE 4 NICHT UMGESETZT!",
                              "$" + cards[6], "MOTOR-ZEILE 7 NICHT UMGESETZT!", "$" + cards[9],
                              "MOTOR-ZEILE 2 NICHT UMGESETZT!", "$" + cards[10]}));
}

TEST_F(SourceBuilders, CompletionCardsFillEverySourceOfTheirName) {
  // Two feeders share the name SRC, so one completion card must reach both.
  buildAll({cardAt({{18, "SRC"}}), cardAt({{18, "SRC"}}), cardAt({{18, "OTHER"}})}, ADD_GRID);
  const std::int32_t first = st_.sources[0], second = st_.sources[1], other = st_.sources[2];
  struct Step {
    std::string card;
    int (*builder)(ImportRun&);
  };
  // The S card for SRC fills both SRC feeders; code 4 keeps the OTHER card out; the S and G cards
  // naming NOBODY find no source; the last G card sets OTHER's node and columns 40, 46 and 52.
  const Step steps[] = {
      {cardAt({{1, "S"}, {2, "N1"}, {10, "STAR"}, {18, "SRC"}, {28, "1.02"}, {34, "5."}}), ADD_SLACK},
      {cardAt({{1, "S"}, {2, "N9"}, {18, "OTHER"}, {79, " 4"}}), ADD_SLACK},
      {cardAt({{1, "S"}, {2, "N9"}, {18, "NOBODY"}}), ADD_SLACK},
      {cardAt({{1, "G"}, {2, "N9"}, {18, "NOBODY"}}), ADD_GTYP},
      {cardAt({{1, "G"}, {2, "N3"}, {18, "OTHER"}, {40, "50."}, {46, "-10."}, {52, "20."}}), ADD_GTYP},
  };
  for (const Step& step : steps) {
    st_.card = padded(step.card);
    ASSERT_EQ(step.builder(run_), 0);
  }
  const ElementTable& t = table();
  for (const std::int32_t h : {first, second}) {
    EXPECT_EQ(t.name(h, 1), "N1");
    EXPECT_EQ(t.name(h, 2), "STAR");
    EXPECT_EQ(t.param(h, 1), "1.02");
    EXPECT_EQ(t.param(h, 2), "5.");
  }
  EXPECT_EQ(t.name(other, 1), "N3");
  EXPECT_EQ(t.param(other, 3), "50.");
  EXPECT_EQ(t.param(other, 6), "20.");
  // Column 46 goes to parameter 7 and column 52 to parameter 6, the reverse of their order on the
  // card.
  EXPECT_EQ(t.param(other, 7), "-10.");
  EXPECT_TRUE(s_.doc.nodeNames.contains(Name8::truncated("N1")));
  // N9 is never registered, because no card naming it was applied.
  EXPECT_FALSE(s_.doc.nodeNames.contains(Name8::truncated("N9")));
  // The code-4 card and the G card that names no source are kept; the S
  // card that names none is dropped.
  EXPECT_EQ(macro(), (Strings{steps[1].card, steps[3].card}));
}

TEST_F(SourceBuilders, GeneratorsTakeTheirVoltageLimitsFromTheGCard) {
  const std::int32_t h = generatorBlock({});
  st_.card = padded(cardAt({{1, "G"}, {2, "N1"}, {10, "KEPT"}, {18, "G1"}, {58, ".95"}, {64, "1.05"}}));
  ASSERT_EQ(ADD_GTYP(run_), 0);
  EXPECT_EQ(table().name(h, 1), "N1");
  // The G card's column 10 is not taken for a generator, while column 58 becomes the lower limit
  // (6) and column 64 the upper (5).
  EXPECT_TRUE(table().name(h, 2).isBlank());
  EXPECT_EQ(table().param(h + 1, 5), "1.05");
  EXPECT_EQ(table().param(h + 1, 6), ".95");
}

TEST_F(SourceBuilders, TheJCardGivesTheMotorItsNodeAndRatedSlip) {
  // The motor's card 1 sets .8 in column 46 and .9 in column 52, the two values in the slip
  // formula below.
  const Strings cards = {cardAt({{1, "A"}, {18, "M1"}}), cardAt({{1, "1"}, {46, ".8"}, {52, ".9"}})};
  deck(cards);
  ASSERT_EQ(build([](ImportRun& r) { return ADD_MOT(r, 0); }), 0);
  ASSERT_EQ(build([](ImportRun& r) { return ADD_MOT(r, 1); }), 0);
  const std::int32_t h = st_.sources.front();

  // slip = 1 - 0.9 * 0.8 / (1 * 1)
  st_.card = padded(cardAt({{1, "J"}, {2, "N1"}, {10, "N0"}, {18, "M1"}, {26, "A"}, {40, "1."}}));
  ASSERT_EQ(ADD_JTYP(run_), 0);
  EXPECT_EQ(table().name(h, 1), "N1");
  EXPECT_EQ(table().name(h, 2), "N0");
  // Column 26 of the J card becomes the midcode.
  EXPECT_EQ(table().midcode(h), "A");
  EXPECT_EQ(table().param(h + 1, 7), ".28");
  EXPECT_TRUE(s_.doc.nodeNames.contains(Name8::truncated("N0")));

  // A voltage of 0 leaves the slip as it was and keeps the card.
  const std::string zero = cardAt({{1, "J"}, {2, "N2"}, {18, "M1"}});
  st_.card = padded(zero);
  ASSERT_EQ(ADD_JTYP(run_), 0);
  EXPECT_EQ(table().name(h, 1), "N2");
  EXPECT_EQ(table().param(h + 1, 7), ".28");
  EXPECT_EQ(macro(), (Strings{"$ NICHT UMGESETZT: NENNSCHLUPF NICHT BERECHNET: DIVISION DURCH NULL", "$" + zero}));
}

TEST_F(SourceBuilders, CheckUnTakesTheLastVoltageAtTheSourcesNode) {
  ElementTable& t = table();
  const auto add = [&](std::int32_t type, std::string_view node, int voltageRow, int voltageParam,
                       std::string_view voltage, std::int32_t inactive = 0) {
    // Each helper element gets its standard pages, a node name, a voltage at the chosen page and
    // parameter, and attribute 8 as its inactive flag.
    const std::int32_t h = t.appendElement(type, kStandardPageCounts[static_cast<std::size_t>(type)]);
    t.name(h, 1) = Name8::truncated(node);
    t.param(h + voltageRow, voltageParam) = Param6::truncated(voltage);
    t.attr(h, 8) = inactive;
    return h;
  };
  const std::int32_t gen = generatorBlock({});
  t.name(gen, 1) = Name8::truncated("N1");
  // The feeder FILLED already has its voltage, 30., so CHECK_UN must leave it alone.
  st_.card = padded(cardAt({{18, "FILLED"}, {34, "30."}}));
  ASSERT_EQ(ADD_GRID(run_), 0);
  const std::int32_t filled = st_.sources.back();
  t.name(filled, 1) = Name8::truncated("N1");
  add(BUS, "N1", 0, 1, "110.");
  add(LIN, "N1", 0, 6, "20.");
  add(LIN, "N1", 0, 6, "60.", 1);  // not active for calculation
  add(LOD, "N1", 0, 8, "10.");     // loads are not consulted
  ASSERT_EQ(CHECK_UN(run_), 0);
  // The generator takes 20. from the last active element at N1: the 110. bus comes before it, the
  // inactive 60. line is skipped and the load is ignored.
  EXPECT_EQ(t.param(gen + 1, 3), "20.");
  EXPECT_EQ(t.param(filled + 1, 2), "30.");
}

// Card "1" of a generator block as the export writes it: the frequency in
// the first five-column field, columns 52-63 blank.  A deck written by hand
// may hold it in columns 52-57, which count while 64-68 are blank.  The
// frequency also gives the angular frequency of the axis cards "3" and "4".
TEST_F(SourceBuilders, TheGeneratorsFrequencyIsReadWhereTheExportWritesIt) {
  struct Case {
    int column;
    const char* frequency;
    const char* field;
    float omega;
  };
  // Column 64 is the export's field; "16.667" in columns 52-57 is stored as "16.67", though omega
  // uses all of it; blank means 50 Hz.
  const Case cases[] = {{64, "60.", "60.", 2.0f * 3.1415927f * 60.0f},
                        {64, "16.7", "16.7", 2.0f * 3.1415927f * 16.7f},
                        {64, "", "", 2.0f * 3.1415927f * 50.0f},
                        {52, "60.", "60.", 2.0f * 3.1415927f * 60.0f},
                        {52, "16.667", "16.67", 2.0f * 3.1415927f * 16.667f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.column) + " " + c.frequency);
    const std::int32_t h =
        generatorBlock({cardAt({{1, "1"}, {28, "100."}, {40, "10.5"}, {46, ".8"}, {c.column, c.frequency}})});
    EXPECT_EQ(table().param(h + 1, 7), c.field);
    EXPECT_FLOAT_EQ(st_.machine.omega, c.omega);
  }
  // Both fields filled: the five-column field, where the export writes it.
  const std::int32_t h = generatorBlock({cardAt({{1, "1"}, {28, "100."}, {52, "50."}, {64, "60."}})});
  EXPECT_EQ(table().param(h + 1, 7), "60.");
}

// The nominal system voltage of a machine: the voltage card "T" of its
// block gives it; without one, the level of its node (below), and where
// the node has none the rated machine voltage, which a block without a
// voltage card does not exceed.  A machine without a rated voltage keeps
// the blank.  A motor's speed gives its pole pairs.
TEST_F(SourceBuilders, AMachineBlockGivesItsNominalSystemVoltageAndPolePairs) {
  struct Case {
    const char* what;
    Strings cards;
    std::string system, pairs;
  };
  // Column 28 of the T card, 10., is the value a machine with this card takes.
  const std::string voltageCard = cardAt({{1, "T"}, {28, "10."}, {34, "10."}, {40, "10."}, {46, "10.5"}});
  // Pole pairs are 60 * 50 / 1500 = 2 and 60 * 60 / 514 = 7.004, written "7."; a generator without
  // a T card takes 10.5 from column 40.
  const Case cases[] = {
      {"generator with a voltage card",
       {cardAt({{1, "S"}, {18, "G1"}}), voltageCard, cardAt({{1, "1"}, {28, "50."}, {40, "10.5"}, {64, "50."}})},
       "10.",
       ""},
      {"generator without", {cardAt({{1, "S"}, {18, "G1"}}), cardAt({{1, "1"}, {28, "50."}, {40, "10.5"}})}, "10.5", ""},
      {"generator without a rated voltage", {cardAt({{1, "S"}, {18, "G1"}}), cardAt({{1, "1"}, {28, "50."}})}, "", ""},
      {"motor with a voltage card",
       {cardAt({{1, "A"}, {18, "M1"}}), voltageCard, cardAt({{1, "1"}, {28, "2."}, {40, "10.5"}})},
       "10.",
       ""},
      {"motor without, at 1500 1/min and 50 Hz",
       {cardAt({{1, "A"}, {18, "M1"}}), cardAt({{1, "1"}, {28, "2."}, {40, "6."}, {58, "1500"}, {64, "50."}})},
       "6.",
       "2."},
      {"motor at 514 1/min and 60 Hz",
       {cardAt({{1, "A"}, {18, "M1"}}), cardAt({{1, "1"}, {28, "2."}, {40, "6."}, {58, "514"}, {64, "60."}})},
       "6.",
       "7."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::int32_t h = machineBlock(c.cards);
    // Every case adds its block to the same table and runs CHECK_UN again; a generator keeps the
    // system voltage on page h+1, a motor on page h.
    ASSERT_EQ(CHECK_UN(run_), 0);
    const ElementTable& t = table();
    if (t.typeOf(h) == GEN) {
      EXPECT_EQ(t.param(h + 1, 3), c.system);
    } else {
      EXPECT_EQ(t.param(h, 4), c.system);
      EXPECT_EQ(t.param(h, 6), c.pairs);
    }
  }
  EXPECT_TRUE(st_.macroLines.empty());

  // A node with a level: the machines without a voltage card take it, not
  // their rated voltage, so that they keep the level of their node.
  const std::int32_t gen =
      machineBlock({cardAt({{1, "S"}, {18, "G2"}}), cardAt({{1, "1"}, {28, "50."}, {40, "10.5"}})});
  const std::int32_t mot = machineBlock({cardAt({{1, "A"}, {18, "M2"}}), cardAt({{1, "1"}, {28, "2."}, {40, "10.5"}})});
  ElementTable& t = table();
  // Both machines are moved to N10, where the line gives a level of 10., lower than their rated
  // 10.5.
  t.name(gen, 1) = t.name(mot, 1) = Name8::truncated("N10");
  const std::int32_t line = t.appendElement(LIN, kStandardPageCounts[LIN]);
  t.name(line, 1) = Name8::truncated("N10");
  t.param(line, 6) = Param6::truncated("10.");
  ASSERT_EQ(CHECK_UN(run_), 0);
  EXPECT_EQ(t.param(gen + 1, 3), "10.");
  EXPECT_EQ(t.param(mot, 4), "10.");
}

// The c-factor, a source's minimum reactive power, a motor's efficiency,
// its rated slip and the utilisation of its torque have five columns in the
// drawing file: a text of six comes in without its leading blank or
// written anew in five characters.
TEST_F(SourceBuilders, FieldsOfFiveColumnsGetAtMostFiveCharacters) {
  st_.card = padded(cardAt({{18, "GRID"}, {34, "110."}, {52, " 1.100"}}));
  ASSERT_EQ(ADD_GRID(run_), 0);
  const std::int32_t grid = st_.sources.back();
  // " 1.100" has six characters, so only the leading blank is dropped.
  EXPECT_EQ(table().param(grid + 1, 7), "1.100");
  st_.card = padded(cardAt({{1, "G"}, {2, "N1"}, {18, "GRID"}, {28, "1."}, {40, "50."}, {46, "-10.26"}}));
  ASSERT_EQ(ADD_GTYP(run_), 0);
  // "-10.26" has no blank to drop, so it is rewritten in five characters as "-10.3".
  EXPECT_EQ(table().param(grid, 7), "-10.3");

  const std::int32_t h = machineBlock({cardAt({{1, "A"}, {18, "M1"}}), cardAt({{1, "1"}, {46, ".8"}, {52, ".95123"}})});
  EXPECT_EQ(table().param(h, 8), ".9512");
  // slip = 1 - .9512 * .8 / .77 = .01174, written in five characters.
  st_.card = padded(cardAt({{1, "J"}, {2, "N1"}, {18, "M1"}, {40, ".77"}, {46, "0.8000"}}));
  ASSERT_EQ(ADD_JTYP(run_), 0);
  // .01174 in five characters is ".0117"; the J card's "0.8000" is stored as ".8".
  EXPECT_EQ(table().param(h + 1, 7), ".0117");
  EXPECT_EQ(table().param(h + 1, 8), ".8");
  EXPECT_TRUE(st_.macroLines.empty());
}

}  // namespace
}  // namespace kalviro
