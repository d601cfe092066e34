// The element writers of the railway network file on elements of their
// own: the fault branches of a faulted busbar for every fault kind, the
// saturation cards of an instrument transformer, the breaker position read
// as a number, and the values the file cannot carry.

#include "export/railway/railway_cards.h"

#include "export/railway/railway_run.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "core/files/line_sink.h"
#include "export/simulation_run.h"
#include "platform/scripted_interaction.h"
#include "support/drawing_files.h"

namespace kalviro {
namespace {

namespace fs = std::filesystem;
using testing_support::readBytes;

// The lines of a golden file of tests/data/simulation.
std::vector<std::string> goldenLines(const std::string& name) {
  const std::string bytes = readBytes(fs::path(KALVIRO_TEST_DATA_DIR) / "simulation" / name);
  std::vector<std::string> out;
  std::size_t start = 0;
  // Splits on CRLF only, and text after the last CRLF is dropped: "A\r\nB\r\n" gives {"A", "B"},
  // while "A\r\nB" gives {"A"}.
  for (std::size_t end; (end = bytes.find("\r\n", start)) != std::string::npos; start = end + 2)
    out.push_back(bytes.substr(start, end - start));
  return out;
}

// A drawing of a single element in an AppState of its own, with an ExportRun wired to that state,
// the scripted interaction and a writer that fills the sink. Members are built in declaration
// order, so state, ui, sink and writer all exist before run is built from them.
struct OneElement {
  OneElement(std::int32_t type, std::int32_t pages, std::int32_t mode = SIM_FILES_ONLY)
      : run{state, ui, writer, mode, KIND_DYNAMIC, 0} {
    state.doc.threePhaseFlag = 0;
    // appendElement returns the head row of an element spanning `pages` rows, and page p sits at
    // row head + p - 1. Setting curRow points writers that work on the current row at this
    // element.
    head = state.doc.table.appendElement(type, pages);
    state.doc.table.curRow = head;
  }
  OneElement& name(int page, int n, std::string_view text) {
    // Returns *this so that name and param calls chain, as in e.name(1, 1, "N1").param(1, 1,
    // "110.").
    state.doc.table.name(head + page - 1, n) = Name8::truncated(text);
    return *this;
  }
  OneElement& param(int page, int p, std::string_view text) {
    state.doc.table.param(head + page - 1, p) = Param6::truncated(text);
    return *this;
  }
  std::vector<std::string> lines() const {
    std::vector<std::string> out;
    // Copies the sink's lines into owned strings so they compare directly with goldenLines and
    // with literal vectors.
    for (auto l : sink.lines()) out.emplace_back(l);
    return out;
  }
  std::vector<std::string> shown() const {
    std::vector<std::string> out;
    // Joins title and text with "|", which is the form every expected message string in these
    // tests takes.
    for (const auto& r : ui.records()) out.push_back(r.title + "|" + r.text);
    return out;
  }

  AppState state;
  ScriptedInteraction ui;
  LineSink sink{"unused"};
  // The title passed here is the one every expected message begins with, before the "|".
  DeckWriter writer{state, ui, sink, "VASTRON simulation"};
  ExportRun run;
  std::int32_t head = 0;
};

// ---- faulted busbar ---------------------------------------------------------

struct FaultKind {
  // The golden card file expected from this fault kind.
  const char* golden;
  const char* type;
  std::int16_t earthed;
  const char* second;  // the second phase, then the first
  const char* first;
  // Copied into exportWork.faultAtStart; the _START and _LATER golden files differ only in it.
  std::int16_t atStart;
};

TEST(RailwayFaultedBusbar, EveryFaultKindGivesItsBranches) {
  // Faults to earth carry only a first phase, two-phase faults carry both, and three-phase faults
  // carry none.
  const FaultKind kinds[] = {
      {"RFAULT_RE_START.CRD", "RE", 1, "  ", " R", 1},   {"RFAULT_SE_START.CRD", "SE", 1, "  ", " S", 1},
      {"RFAULT_TE_START.CRD", "TE", 1, "  ", " T", 1},   {"RFAULT_RS_START.CRD", "RS", 0, " R", " S", 1},
      {"RFAULT_RSE_START.CRD", "RSE", 1, " R", " S", 1}, {"RFAULT_ABC_START.CRD", "ABC", 0, "  ", "  ", 1},
      {"RFAULT_ABCG_START.CRD", "ABCG", 1, "  ", "  ", 1}, {"RFAULT_RE_LATER.CRD", "RE", 1, "  ", " R", 0},
      {"RFAULT_RS_LATER.CRD", "RS", 0, " R", " S", 0},
  };
  for (const FaultKind& k : kinds) {
    SCOPED_TRACE(k.golden);
    OneElement e(BUS, 2);
    e.name(1, 1, "N1").param(1, 1, "110.").name(2, 1, "F1");
    // Marks this busbar's head row as the faulted element.
    e.state.exportWork.faultElementRow = e.head;
    e.state.exportWork.faultAtStart = k.atStart;
    // Index 0 of each fault array is the run's first fault, the only one the busbar writer uses.
    FaultScenarioBlock& f = e.state.faultScenario;
    f.faultType[0] = FixedText<5>::truncated(k.type);
    f.faultEarthed[0] = k.earthed;
    // faultPhase1 takes `second` and faultPhase2 takes `first`, so for RS faultPhase1 holds " R"
    // and faultPhase2 holds " S".
    f.faultPhase1[0] = Code2::truncated(k.second);
    f.faultPhase2[0] = Code2::truncated(k.first);
    // ASSERT_TRUE ends the whole test on a failure; SCOPED_TRACE names the golden file that
    // failed.
    ASSERT_TRUE(railwayFaultedBusbarCards(e.run));
    EXPECT_EQ(e.lines(), goldenLines(k.golden));
    // A valid fault raises no message and no dialog.
    EXPECT_TRUE(e.ui.records().empty());
  }
}

// Only the busbar of the run's first fault, with its fault branch, and not
// in a short circuit.
TEST(RailwayFaultedBusbar, OtherBusbarsAndShortCircuitsWriteNone) {
  const struct {
    std::int32_t mode;
    bool faulted;
    const char* branch;
    bool written;
  } cases[] = {{SIM_FILES_ONLY, true, "F1", true}, {SIM_IEC, true, "F1", false}, {SIM_ANSI, true, "F1", false},
               {SIM_SCREEN, false, "F1", false},   {SIM_SCREEN, true, "", false}};
  for (const auto& c : cases) {
    OneElement e(BUS, 2, c.mode);
    e.name(1, 1, "N1").param(1, 1, "110.").name(2, 1, c.branch);
    // head + 5 lies outside this two-row element, so the busbar is not the faulted one.
    e.state.exportWork.faultElementRow = c.faulted ? e.head : e.head + 5;
    e.state.faultScenario.faultType[0] = FixedText<5>::truncated("RE");
    ASSERT_TRUE(railwayFaultedBusbarCards(e.run));
    // A written busbar gives exactly two lines.
    EXPECT_EQ(e.lines().size(), c.written ? 2u : 0u) << c.mode << " " << c.faulted << " " << c.branch;
  }
}

// ---- breakers -----------------------------------------------------------------

TEST(RailwayBreaker, ThePositionIsReadAsANumber) {
  const struct {
    const char* position;
    const char* resistance;
  } cases[] = {{"1", "1.0E-6"}, {" 1", "1.0E-6"}, {"1.", "1.0E-6"}, {"1.0", "1.0E-6"},
               {"0", "1.0E+6"}, {"", "1.0E+6"},   {"2", "1.0E+6"},  {"-1", "1.0E+6"}};
  for (const auto& c : cases) {
    OneElement e(BRK, 1);
    e.name(1, 1, "A").name(1, 2, "B").param(1, 1, c.position).param(1, 6, "15.");
    ASSERT_TRUE(railwayBreakerCards(e.run)) << c.position;
    // Parameter 6 ends each card padded to six columns: "15." followed by three spaces.
    const std::string tail = std::string(c.resistance) + std::string(18, ' ') + "15.   ";
    // One card for each of the U and V conductors, built from the same parameters.
    EXPECT_EQ(e.lines(), (std::vector<std::string>{"RA     .UB     .U      .U04      " + tail,
                                                   "RA     .VB     .V      .V04      " + tail}))
        << c.position;
  }
  // A position that reads as no number would be a guess: refused.
  OneElement e(BRK, 1);
  // Branch name Q1 is what the message shows as "(BRK Q1)".
  e.name(1, 1, "A").name(1, 2, "B").name(1, 3, "Q1").param(1, 1, "ON").param(1, 6, "15.");
  // The queued Ok answers the one message box the refusal raises.
  e.ui.queueAnswer(MessageAnswer::Ok);
  EXPECT_FALSE(railwayBreakerCards(e.run));
  EXPECT_TRUE(e.lines().empty());
  // "\r" separates the lines of a message; each refusal ends with "The calculation was not
  // started."
  EXPECT_EQ(e.shown(), std::vector<std::string>{"VASTRON simulation|Element 1 (BRK Q1), page 1, parameter 1: \"ON\" is "
                                                "not a number.\rThe calculation was not started."});
}

// ---- feeders ------------------------------------------------------------------

OneElement& feeder(OneElement& e) {
  // A feeder that both writers accept; page 2 columns 5 and 6 stay blank.
  e.name(1, 1, "UW1").name(1, 3, "F1").param(1, 1, "1.0");
  e.param(2, 1, "15.").param(2, 2, "15.").param(2, 3, "1000.").param(2, 4, "0.1").param(2, 7, "1.1");
  return e;
}

// Zero-sequence ratios have no railway form: the run stops instead of
// leaving the feeder out of the network data.
TEST(RailwayFeeder, ZeroSequenceRatiosAreRefused) {
  // Columns 5 and 6 of page 2 are the R0/R1 and X0/X1 ratios the message names.
  for (int column : {5, 6}) {
    for (bool network : {false, true}) {
      OneElement e(NET, 3);
      feeder(e).param(2, column, "0.5");
      e.ui.queueAnswer(MessageAnswer::Ok);
      // Both writers refuse with the same message and write no line before stopping.
      EXPECT_FALSE(network ? railwayNetSourceCards(e.run) : railwaySourceDataCards(e.run));
      EXPECT_TRUE(e.lines().empty());
      EXPECT_EQ(e.shown(), std::vector<std::string>{
                               "VASTRON simulation|Element 1 (NET F1): zero-sequence ratios (R0/R1, X0/X1) cannot be "
                               "written for a 16.7 Hz railway network;\rplease leave them blank.\rThe calculation was "
                               "not started."});
    }
  }
}

// A computed number without room is refused, never written as asterisks.
TEST(RailwayFeeder, NumbersWithoutRoomAreRefused) {
  const struct {
    int page;
    int column;
    const char* text;
    bool network;
  } cases[] = {{2, 7, "1000.", false}, {1, 1, "99999.", true}, {1, 2, "-999.", true}};
  for (const auto& c : cases) {
    OneElement e(NET, 3);
    feeder(e).param(c.page, c.column, c.text);
    e.ui.queueAnswer(MessageAnswer::Ok);
    EXPECT_FALSE(c.network ? railwayNetSourceCards(e.run) : railwaySourceDataCards(e.run)) << c.text;
    EXPECT_TRUE(e.lines().empty());
    ASSERT_EQ(e.shown().size(), 1u);
    // Only the end of the message is checked, since its position text differs from case to case.
    EXPECT_NE(e.shown()[0].find("does not fit there."), std::string::npos) << e.shown()[0];
  }
}

// ---- loads --------------------------------------------------------------------

TEST(RailwayLoad, AValueTheCardCarriesMustReadAsANumber) {
  const struct {
    int column;
    const char* model;
    const char* text;
    bool refused;
  } cases[] = {
      {1, "", "abc", true},   // P of a power card
      {4, "", "1,5", true},   // R of an impedance card
      {8, "", "x", true},     // the nominal voltage
      {6, "", "1.E", true},   // L
      {7, "", "5", false},    // C, a number
      {3, "", "junk", false}, // parameter 3 is not written
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    OneElement e(LOD, 3);
    // R on column 4 and the nominal voltage on column 8 make a load that writes two cards when
    // nothing is spoilt.
    e.name(1, 1, "SS1").name(1, 3, "LD1").param(1, 4, "10.").param(1, 8, "15.");
    e.param(1, c.column, c.text);
    // A message answer is queued only where a refusal is expected.
    if (c.refused) e.ui.queueAnswer(MessageAnswer::Ok);
    EXPECT_EQ(railwayLoadCards(e.run), !c.refused);
    EXPECT_EQ(e.lines().size(), c.refused ? 0u : 2u);
    if (c.refused) {
      ASSERT_EQ(e.shown().size(), 1u);
      // The message quotes the column number and the raw text, for example parameter 4: "1,5" is
      // not a number.
      EXPECT_NE(e.shown()[0].find("parameter " + std::to_string(c.column) + ": \"" + c.text + "\" is not a number."),
                std::string::npos)
          << e.shown()[0];
    }
  }
}

// A constant-voltage load needs its power: the dialog opens on P while
// both P and Q are blank.
TEST(RailwayLoad, AConstantVoltageLoadAsksForItsPower) {
  OneElement e(LOD, 3);
  // Column 9 "V" selects constant voltage, with P (column 1) and Q both blank.
  e.name(1, 1, "SS1").name(1, 3, "LD1").param(1, 8, "15.").param(1, 9, "V");
  // The action runs while the dialog is open and fills P, so the writer then reads 4.
  e.ui.queueElementDialog(DialogResult::Ok, [&] { e.param(1, 1, "4."); });
  ASSERT_TRUE(railwayLoadCards(e.run));
  ASSERT_EQ(e.ui.records().size(), 1u);
  // Pages are counted from 0 in ElementField, so page 1 parameter 1 is {0, 1}.
  EXPECT_EQ(e.ui.records()[0].field, (ElementField{0, 1, ElementField::Param}));
  EXPECT_EQ(e.lines(), (std::vector<std::string>{"VSS1   .U        LD1   .U044.          ",
                                                 "VSS1   .V        LD1   .V044.          "}));
}

// ---- non-linearities ----------------------------------------------------------

OneElement& instrument(OneElement& e) {
  e.name(1, 1, "HV1").name(1, 2, "HV2").name(1, 3, "CT1");
  e.param(1, 1, "15.").param(1, 4, "600.").param(1, 5, "1.").param(1, 6, "0.2").param(1, 7, "0.5").param(1, 8, "20.");
  // Code "1" places the generator side on node 1.
  e.state.doc.table.code(e.head) = Code2::truncated("1");
  const char* current[] = {"0.1", "1.0", "2.", "3.", "4.", "5.", "6.5", "7.5"};
  const char* voltage[] = {"0.5", "1.2", "1.3", "1.35", "1.4", "1.45", "1.5", "1.55"};
  // Eight current points on page 3 paired with eight voltage points on page 4.
  for (int i = 0; i < 8; ++i) e.param(3, i + 1, current[i]).param(4, i + 1, voltage[i]);
  return e;
}

TEST(RailwaySaturation, TwoCardsPerConductorWithTheReferenceVoltage) {
  OneElement e(WDL, 4);
  instrument(e);
  ASSERT_TRUE(railwayHasSaturation(e.run));
  ASSERT_TRUE(railwaySaturationCards(e.run));
  EXPECT_EQ(e.lines(), goldenLines("RSAT.CRD"));
  EXPECT_TRUE(e.ui.records().empty());
}

TEST(RailwaySaturation, OnlyACurveOfTwoPointsOnBothPagesCounts) {
  // Blanking either of the first two points on either page leaves less than a two-point curve on
  // both pages.
  for (const auto& [page, point] : {std::pair{3, 1}, std::pair{3, 2}, std::pair{4, 1}, std::pair{4, 2}}) {
    OneElement e(WDL, 4);
    instrument(e).param(page, point, "");
    EXPECT_FALSE(railwayHasSaturation(e.run)) << page << " " << point;
  }
}

TEST(RailwaySaturation, PointsAndReferenceWithoutRoomAreRefused) {
  const struct {
    int page;
    int column;
    const char* text;
    const char* expected;
  } cases[] = {
      {3, 3, "abc", "page 3, parameter 3: \"abc\" is not a number."},
      {4, 7, "123456", "\"123456\" has more than 5 characters"},
      {3, 7, "1.2E+1", "\"1.2E+1\" has more than 5 characters"},
      {1, 1, "-15.", "does not fit there."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    OneElement e(WDL, 4);
    instrument(e).param(c.page, c.column, c.text);
    e.ui.queueAnswer(MessageAnswer::Ok);
    EXPECT_FALSE(railwaySaturationCards(e.run));
    EXPECT_TRUE(e.lines().empty());
    ASSERT_EQ(e.shown().size(), 1u);
    EXPECT_NE(e.shown()[0].find(c.expected), std::string::npos) << e.shown()[0];
  }
  // Point 8 is never written, whatever it holds; a sixth character that is
  // only a further decimal passes.
  OneElement e(WDL, 4);
  // Point 8 on page 3 is not written, so 123456 there passes; 1.5001 at voltage point 7 passes as
  // a further decimal.
  instrument(e).param(3, 8, "123456").param(4, 7, "1.5001");
  ASSERT_TRUE(railwaySaturationCards(e.run));
  // The value is cut to five characters, 1.500, from column 63 of the second line.
  EXPECT_EQ(e.lines()[1].substr(63), "1.500");
}


// The end of the file: the non-linearities only when an instrument
// transformer has a curve (one heading, closed by "E"), then the fixed
// lines, whose keyword is German in every language.
TEST(RailwayFileEnd, NonlinearitiesAndTheFixedLines) {
  const std::string ruler = "$1......12......23......3AA1....12....23....34....45....56....67...78...89...9ZZ";
  const std::vector<std::string> sat = goldenLines("RSAT.CRD");
  const struct {
    std::int32_t language;
    std::vector<bool> curves;  // one instrument transformer each, with or without its curve
  } cases[] = {{0, {}}, {0, {false}}, {0, {true, false, true}}, {1, {true}}, {3, {true}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.language) + " " + std::to_string(c.curves.size()));
    OneElement e(BUS, 2);  // a busbar without fault: no card
    e.state.currentLanguage = c.language;
    // The heading and its closing "E" appear whether or not any curve exists.
    std::vector<std::string> expected = {c.language == 1 ? "$--- Wandler" : "$--- Instrumentation Transformers", "E"};
    bool head = false;
    for (bool curve : c.curves) {
      // Each pass appends a new transformer and moves e.head to it so that instrument() fills that
      // element.
      e.head = e.state.doc.table.appendElement(WDL, 4);
      instrument(e);
      // Blanking page 4 point 2 leaves a one-point curve, which does not count.
      if (!curve) e.param(4, 2, "");
      if (!curve) continue;
      // The non-linearity heading is written once, before the first curve only.
      if (!head) expected.push_back(c.language == 1 ? "$ Nichtlinearit\xE4ten" : "$ Non-linearities");
      head = true;
      // Each transformer holds the same data, so each contributes the RSAT.CRD lines unchanged.
      expected.insert(expected.end(), sat.begin(), sat.end());
    }
    if (head) expected.push_back("E");
    // The REGLER keyword line stays German in every language.
    for (const char* l : {"REGLER IM LASTFLUSS:", "E"}) expected.push_back(l);
    expected.push_back(c.language == 1 ? "$ Reglerdaten" : "$ Controller Data");
    expected.push_back("E");
    expected.push_back(c.language == 1 ? "$ Lastmomente von Motoren" : "$ Load Torque of Working Machines");
    expected.push_back(ruler);
    expected.push_back("ENDE");

    // Empty section cards leave only the busbar and the file end to write.
    ASSERT_TRUE(writeRailwayNetworkFile(e.run, RailwaySections{ElementCards{}, ElementCards{}}));
    const std::vector<std::string> lines = e.lines();
    // Comparison begins at the instrumentation heading, so the lines before it are not checked.
    const auto from = std::find(lines.begin(), lines.end(), expected[0]);
    ASSERT_NE(from, lines.end());
    EXPECT_EQ(std::vector<std::string>(from, lines.end()), expected);
    EXPECT_TRUE(e.ui.records().empty());
  }
}

}  // namespace
}  // namespace kalviro
