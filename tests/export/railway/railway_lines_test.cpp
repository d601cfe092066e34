// The cards of lines of a 16.7 Hz railway network: the plain line, a line
// split at one fault location (with the fault cards of every form and the
// sweep of the fault location), a line carrying both fault locations, the
// refusals of what the railway form cannot write, and the names that the
// file would join.

#include "export/railway/railway_lines.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "core/files/line_sink.h"
#include "export/export_test_helpers.h"
#include "export/railway/railway_line_faults.h"
#include "export/simulation_run.h"
#include "external_runs/run_fixture.h"

namespace kalviro {
namespace {

namespace fs = std::filesystem;
using testing_support::messages;
using testing_support::dialogFields;
using testing_support::joined;
using testing_support::readBytes;

std::string railwayData(const std::string& name) {
  return (fs::path(KALVIRO_TEST_DATA_DIR) / "simulation" / "railway" / name).string();
}

// One railway line K1 - K2, branch L1, 250 km, 15 kV, in a table of its
// own, written into a sink.
struct RailLine {
  RailLine() {
    head = addLine("L1");
    table().curRow = head;
  }
  std::int32_t addLine(std::string_view branch) {
    ElementTable& t = table();
    const std::int32_t h = t.appendElement(LIN, 7);
    t.name(h, 1) = Name8::truncated("K1");
    t.name(h, 2) = Name8::truncated("K2");
    t.name(h, 3) = Name8::truncated(branch);
    t.code(h) = Code2::truncated("P ");
    const char* values[] = {"250.", "0.03", "0.3", "9.5", "5.2", "15."};
    for (int p = 1; p <= 6; ++p) t.param(h, p) = Param6::truncated(values[p - 1]);
    return h;
  }
  RailLine& set(int n, std::string_view name) {
    table().name(head, n) = Name8::truncated(name);
    return *this;
  }
  RailLine& param(int p, std::string_view text) {
    table().param(head, p) = Param6::truncated(text);
    return *this;
  }
  RailLine& code(std::string_view text) {
    table().code(head) = Code2::truncated(text);
    return *this;
  }
  RailLine& parallel(std::string_view text) {
    table().midcode(head) = Code2::truncated(text);
    return *this;
  }
  RailLine& pageName(int page, int n, std::string_view text) {
    table().name(head + page - 1, n) = Name8::truncated(text);
    return *this;
  }
  RailLine& pageParam(int page, int p, std::string_view text) {
    table().param(head + page - 1, p) = Param6::truncated(text);
    return *this;
  }
  // Fault k (1 first, 2 sequential) on this line: node, branch and
  // distance on page k + 1, and its slot of the registry.
  RailLine& fault(int k, std::string_view node, std::string_view branch, std::string_view distance) {
    pageName(k + 1, 1, node).pageName(k + 1, 3, branch).pageParam(k + 1, 2, distance);
    FaultScenarioLists& f = state.doc.faults;
    f.faultedElement[static_cast<std::size_t>(k - 1)] = head;
    f.faultLocationCount = std::max(f.faultLocationCount, k);
    return *this;
  }
  RailLine& kind(int k, std::string_view type, std::int16_t earthed, std::string_view phase1 = "",
                 std::string_view phase2 = "") {
    FaultScenarioBlock& fs = state.faultScenario;
    const std::size_t i = static_cast<std::size_t>(k - 1);
    fs.faultType[i] = FixedText<5>::truncated(type);
    fs.faultEarthed[i] = earthed;
    fs.faultPhase1[i] = FixedText<2>::truncated(phase1);
    fs.faultPhase2[i] = FixedText<2>::truncated(phase2);
    return *this;
  }
  RailLine& fromStart() {
    state.exportWork.faultAtStart = 1;
    return *this;
  }
  ElementTable& table() { return state.doc.table; }
  bool write() { return railwayLineCards(run, LIN); }

  AppState state;
  ScriptedInteraction ui;
  LineSink sink{"unused"};
  DeckWriter writer{state, ui, sink, "VASTRON simulation"};
  ExportRun run{state, ui, writer, SIM_FILES_ONLY, KIND_DYNAMIC, 0};
  std::int32_t head = 0;
};

struct GoldenCase {
  const char* golden;
  std::function<void(RailLine&)> setUp;
  std::int32_t mode = SIM_FILES_ONLY;
};

std::vector<GoldenCase> goldenCases() {
  return {
      {"RPLAIN_T.CRD", [](RailLine& l) { l.code("T "); }},
      {"RPLAIN_PI.CRD", [](RailLine& l) { l.set(3, ""); }},
      {"RONE_T.CRD",
       [](RailLine& l) { l.code("T ").fault(1, "F1", "FB1", "20.").kind(1, "RSE", 1, " R", " S").pageParam(2, 8, "0.5"); }},
      {"RONE_PI_START.CRD", [](RailLine& l) { l.fault(1, "F1", "FB1", "").kind(1, "RE", 1, "", " R").fromStart(); }},
      {"RONE_T_START_RS.CRD",
       [](RailLine& l) { l.code("T ").fault(1, "F1", "FB1", "250.").kind(1, "RS", 0, " R", " S").fromStart(); }},
      {"RONE_PI_START_ABC.CRD", [](RailLine& l) { l.fault(1, "F1", "FB1", "20.").kind(1, "ABCE", 1).fromStart(); }},
      // The sequential fault alone is open, also when the first fault
      // (elsewhere) exists from the start.
      {"RONE_SEQ.CRD", [](RailLine& l) { l.fault(2, "F2", "FB2", "3.25").kind(2, "RS", 0, " R", " S").fromStart(); }},
      {"RSWEEP.CRD",
       [](RailLine& l) {
         l.code("T ").fault(1, "F1", "FB1", "1.").kind(1, "RE", 1, "", " R");
         l.pageParam(4, 1, "2.").pageParam(4, 2, "10.");
       }},
      {"RSWEEP_SC.CRD",
       [](RailLine& l) {
         l.code("T ").fault(1, "F1", "FB1", "1.").kind(1, "RE", 1, "", " R");
         l.pageParam(4, 1, "2.").pageParam(4, 2, "10.");
       },
       SIM_IEC},
      {"RTWO_T.CRD",
       [](RailLine& l) {
         l.code("T ").fault(1, "F1", "FB1", "20.").fault(2, "F2", "FB2", "3.25").fromStart();
         l.kind(1, "RE", 1, "", " R").kind(2, "RS", 0, " R", " S").pageParam(3, 9, "2.");
       }},
      {"RTWO_PI_COMMON.CRD",
       [](RailLine& l) {
         l.fault(1, "F1", "FB1", "4").fault(2, "F1", "FB2", "4.0");
         l.kind(1, "RSE", 1, " R", " S").kind(2, "RS", 0, " R", " S");
       }},
  };
}

TEST(RailwayLines, EveryFormByteForByte) {
  for (const GoldenCase& c : goldenCases()) {
    SCOPED_TRACE(c.golden);
    RailLine l;
    l.run.mode = c.mode;
    c.setUp(l);
    EXPECT_TRUE(l.write());
    EXPECT_EQ(joined(l.sink), readBytes(railwayData(c.golden)));
    EXPECT_TRUE(messages(l.ui).empty());
    EXPECT_TRUE(dialogFields(l.ui).empty());
    // The fault branch names are left for the disturbance events and the
    // arc model.
    const FaultScenarioLists& f = l.state.doc.faults;
    for (std::size_t k = 0; k < 2; ++k) {
      const Name8 expected = f.faultedElement[k] == l.head ? l.table().name(l.head + static_cast<std::int32_t>(k) + 1, 3)
                                                           : Name8{};
      EXPECT_EQ(l.state.faultScenario.faultBranch[k], expected) << k;
    }
    const bool sweep = std::string(c.golden).starts_with("RSWEEP");
    EXPECT_EQ(l.state.exportWork.sweepFlag, sweep ? 1 : 0);
    EXPECT_EQ(l.state.exportWork.sweepCount, sweep ? 5 : 0);
  }
}

// The short circuits (mode below 0) have no fault events: the sections are
// written, the fault cards are not, and a fault resistance that would not
// be written is not read.
TEST(RailwayLines, ShortCircuitRunsWriteNoFaultCards) {
  for (const GoldenCase& c : goldenCases()) {
    if (c.mode != SIM_FILES_ONLY || std::string(c.golden).starts_with("RSWEEP")) continue;
    SCOPED_TRACE(c.golden);
    RailLine l;
    l.run.mode = SIM_ANSI;
    c.setUp(l);
    l.pageParam(2, 9, "abc");
    EXPECT_TRUE(l.write());
    std::string expected;
    const std::string golden = readBytes(railwayData(c.golden));
    for (std::size_t at = 0, end; (end = golden.find("\r\n", at)) != std::string::npos; at = end + 2)
      if (golden[at] == 'L') expected += golden.substr(at, end + 2 - at);
    EXPECT_EQ(joined(l.sink), expected);
  }
}

TEST(RailwayLines, OtherElementsWriteNothing) {
  RailLine l;
  EXPECT_TRUE(railwayLineCards(l.run, BUS));
  EXPECT_TRUE(l.sink.lines().empty());
}

// Parallel lines (2 to 9) and homogeneous lines have no railway form: a
// warning, then the data dialog on the field until it changes; a cancel
// stops the run before any card.  Other counts pass, a text that is no
// number too (the run's pass over the lines deals with coupled pairs).
TEST(RailwayLines, ParallelAndHomogeneousLinesAreRefused) {
  const std::string parallel = "Warnung|Parallele Leitungen werden f\xFCr\rBahnstromnetze nicht unterst\xFCtzt!";
  const std::string homogeneous = "Warnung|Homogene Leitungen werden f\xFCr\rBahnstromnetze nicht unterst\xFCtzt!";
  const struct {
    const char* count;
    const char* code;
    const std::string* message;  // nullptr: passes
    ElementField field;
  } cases[] = {
      {"2", "P ", &parallel, {0, 0, ElementField::MidCode}},  {" 9", "T ", &parallel, {0, 0, ElementField::MidCode}},
      {"1", "P ", nullptr, {}},  {"10", "P ", nullptr, {}},  {"", "T ", nullptr, {}},  {"A", "P ", nullptr, {}},
      {"", "H ", &homogeneous, {0, 0, ElementField::Code}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.count) + "|" + c.code);
    RailLine l;
    l.parallel(c.count).code(c.code);
    if (c.message != nullptr) {
      l.ui.queueAnswer(MessageAnswer::Ok);
      l.ui.queueElementDialog(DialogResult::Ok, [&] { l.parallel("1").code("P "); });
    }
    EXPECT_TRUE(l.write());
    EXPECT_EQ(l.sink.lines().size(), 2u);
    if (c.message != nullptr) {
      EXPECT_EQ(messages(l.ui), std::vector<std::string>{*c.message});
      EXPECT_EQ(l.ui.records()[0].icon, MessageIcon::Exclamation);
      EXPECT_EQ(dialogFields(l.ui), std::vector<ElementField>{c.field});
    } else {
      EXPECT_TRUE(messages(l.ui).empty());
    }

    if (c.message == nullptr) continue;
    RailLine cancelled;
    cancelled.parallel(c.count).code(c.code);
    cancelled.ui.queueAnswer(MessageAnswer::Ok);
    cancelled.ui.queueElementDialog(DialogResult::Cancelled);
    EXPECT_FALSE(cancelled.write());
    EXPECT_TRUE(cancelled.sink.lines().empty());
  }
}

// The values of page 1 through the typed access: a zero or blank length,
// R' and X' both zero (R' asked for), a blank voltage; each opens the
// dialog, and a cancel writes nothing.
TEST(RailwayLines, MissingValuesOpenTheDataDialog) {
  const struct {
    const char* what;
    std::function<void(RailLine&)> spoil;
    std::function<void(RailLine&)> mend;
    ElementField field;
  } cases[] = {
      {"zero length", [](RailLine& l) { l.param(1, "0"); }, [](RailLine& l) { l.param(1, "25."); },
       {0, 1, ElementField::Param}},
      {"R' and X' zero", [](RailLine& l) { l.param(2, "0").param(3, ""); }, [](RailLine& l) { l.param(2, "0.1"); },
       {0, 2, ElementField::Param}},
      {"voltage", [](RailLine& l) { l.param(6, ""); }, [](RailLine& l) { l.param(6, "15."); },
       {0, 6, ElementField::Param}},
      {"node 2", [](RailLine& l) { l.set(2, ""); }, [](RailLine& l) { l.set(2, "K2"); }, {0, 2, ElementField::Name}},
      {"T branch name", [](RailLine& l) { l.code("T ").set(3, ""); }, [](RailLine& l) { l.set(3, "L1"); },
       {0, 3, ElementField::Name}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    RailLine l;
    c.spoil(l);
    l.ui.queueElementDialog(DialogResult::Ok, [&] { c.mend(l); });
    EXPECT_TRUE(l.write());
    EXPECT_EQ(dialogFields(l.ui), std::vector<ElementField>{c.field});
    EXPECT_EQ(l.sink.lines().size(), 2u);

    RailLine cancelled;
    c.spoil(cancelled);
    cancelled.ui.queueElementDialog(DialogResult::Cancelled);
    EXPECT_FALSE(cancelled.write());
    EXPECT_TRUE(cancelled.sink.lines().empty());
  }
}

// A dialog opened by a later check may turn the line into one the railway
// form cannot write: the run stops with a message instead of leaving the
// line out of the network.
TEST(RailwayLines, ALineTurnedHomogeneousInALaterDialogStopsTheRun) {
  const struct {
    const char* code;
    const char* parallel;
    const char* message;
  } cases[] = {
      {"H ", "", "VASTRON simulation|Element 1 (LIN L1): homogeneous lines have no railway form; the line cannot be "
                 "written.\rThe calculation was not started."},
      {"T ", "3", "VASTRON simulation|Element 1 (LIN L1): parallel lines have no railway form; the line cannot be "
                  "written.\rThe calculation was not started."},
  };
  for (const auto& c : cases) {
    RailLine l;
    l.code("T ").set(3, "");
    l.ui.queueElementDialog(DialogResult::Ok, [&] { l.set(3, "L1").code(c.code).parallel(c.parallel); });
    l.ui.queueAnswer(MessageAnswer::Ok);
    EXPECT_FALSE(l.write());
    EXPECT_EQ(messages(l.ui), std::vector<std::string>{c.message});
    EXPECT_TRUE(l.sink.lines().empty());
  }
}

// A slot of the fault registry beyond its count is no fault of this run.
TEST(RailwayLines, OnlyTheScenariosFaultedLineIsSplit) {
  RailLine l;
  l.fault(2, "F2", "FB2", "3.25");
  l.state.doc.faults.faultLocationCount = 1;
  EXPECT_TRUE(l.write());
  ASSERT_EQ(l.sink.lines().size(), 2u);
  EXPECT_EQ(std::string(l.sink.lines()[0]).substr(0, 33), "LK1    .UK2    .UL1    .UE 250.  ");
  EXPECT_EQ(l.state.faultScenario.faultBranch[1], Name8{});
}

constexpr ElementField faultDistance(int k) { return {k, 2, ElementField::Param}; }
constexpr ElementField endDistance{3, 2, ElementField::Param};

// The input errors of the fault distance and the sweep: a message, the
// dialog on the field, the check again.
TEST(RailwayLines, DistancesBeyondTheLineAreAskedForAgain) {
  const struct {
    const char* what;
    std::int32_t language;
    std::function<void(RailLine&)> setUp;
    std::function<void(RailLine&)> mend;
    const char* message;
    ElementField field;
  } cases[] = {
      {"first fault", 0, [](RailLine& l) { l.fault(1, "F1", "FB1", "250.1"); },
       [](RailLine& l) { l.pageParam(2, 2, "250."); }, "Input error|Fault distance larger\rthan line length!",
       faultDistance(1)},
      {"sequential fault", 2, [](RailLine& l) { l.fault(2, "F2", "FB2", "300."); },
       [](RailLine& l) { l.pageParam(3, 2, "20."); },
       "Erreur entr\xE9" "e|Distance d\xE9" "faut sup\xE9rieure\r\xE0 la longueur de la ligne!", faultDistance(2)},
      {"both, the second", 1,
       [](RailLine& l) { l.fault(1, "F1", "FB1", "20.").fault(2, "F2", "FB2", "251."); },
       [](RailLine& l) { l.pageParam(3, 2, "30."); },
       "Eingabefehler|Die Fehlerentfernung ist\rgr\xF6sser als die Leitungsl\xE4nge!", faultDistance(2)},
      {"end distance", 0,
       [](RailLine& l) { l.fault(1, "F1", "FB1", "20.").pageParam(4, 1, "5.").pageParam(4, 2, "260."); },
       [](RailLine& l) { l.pageParam(4, 2, "30."); }, "Input error|End distance larger\rthan line length!", endDistance},
      {"end before the fault", 1,
       [](RailLine& l) { l.fault(1, "F1", "FB1", "20.").pageParam(4, 1, "5.").pageParam(4, 2, "10."); },
       [](RailLine& l) { l.pageParam(4, 2, "30."); },
       "Eingabefehler|Die Endentfernung \rist kleiner als die Fehlerentfernung!", endDistance},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    RailLine l;
    l.state.currentLanguage = c.language;
    c.setUp(l);
    l.ui.queueAnswer(MessageAnswer::Ok);
    l.ui.queueElementDialog(DialogResult::Ok, [&] { c.mend(l); });
    EXPECT_TRUE(l.write());
    EXPECT_EQ(messages(l.ui), std::vector<std::string>{c.message});
    EXPECT_EQ(l.ui.records()[0].icon, MessageIcon::Stop);
    EXPECT_EQ(dialogFields(l.ui), std::vector<ElementField>{c.field});
    EXPECT_FALSE(l.sink.lines().empty());

    RailLine cancelled;
    c.setUp(cancelled);
    cancelled.ui.queueAnswer(MessageAnswer::Ok);
    cancelled.ui.queueElementDialog(DialogResult::Cancelled);
    EXPECT_FALSE(cancelled.write());
    EXPECT_TRUE(cancelled.sink.lines().empty());
  }
}

// A filled variants page with a step of 0 or less sweeps nothing: the
// sections keep their lengths and no lists follow, but the sweep is
// marked.  With the fault at the end distance there is one variant.
TEST(RailwayLines, VariantCounts) {
  const struct {
    const char* step;
    const char* end;
    int count;
  } cases[] = {{"0", "30.", 0}, {"-1.", "30.", 0}, {"5.", "20.", 1}, {"5.", "34.9", 3}, {"2.5", "30.", 5}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.step) + "|" + c.end);
    RailLine l;
    l.fault(1, "F1", "FB1", "20.").kind(1, "RE", 1, "", " R").pageParam(4, 1, c.step).pageParam(4, 2, c.end);
    EXPECT_TRUE(l.write());
    EXPECT_EQ(l.state.exportWork.sweepFlag, 1);
    EXPECT_EQ(l.state.exportWork.sweepCount, c.count);
    const std::string out = joined(l.sink);
    EXPECT_EQ(out.find("@@#ORT=") != std::string::npos, c.count > 0);
    // Sections, their variant lines, fault branches, lists.
    const std::size_t expected = c.count == 0 ? 6u : 4u + 2u * (2u + c.count) + 2u + 2u * (3u + c.count);
    EXPECT_EQ(l.sink.lines().size(), expected);
  }
}

// More variants than the 16-bit count holds stop the run with a message
// rather than wrap around.
TEST(RailwayLines, TooManyVariantsStopTheRun) {
  RailLine l;
  l.param(1, "9000.").fault(1, "F1", "FB1", "0").pageParam(4, 1, "0.25").pageParam(4, 2, "9000.");
  l.ui.queueAnswer(MessageAnswer::Ok);
  EXPECT_FALSE(l.write());
  EXPECT_EQ(messages(l.ui), std::vector<std::string>{"Input error|Element 1 (LIN L1): the distance step gives 36001 "
                                                     "variants;\rat most 32767 are possible!\rThe run was stopped."});
  EXPECT_TRUE(l.sink.lines().empty());
}

// A fault resistance is copied as typed: one that is no number stops the
// run; a section length without room too.
TEST(RailwayLines, ValuesThatCannotBeWrittenStopTheRun) {
  const struct {
    const char* what;
    std::function<void(RailLine&)> setUp;
    const char* message;
  } cases[] = {
      {"fault resistance", [](RailLine& l) { l.fault(1, "F1", "FB1", "20.").pageParam(2, 8, "1,5"); },
       "Input error|Element 1 (LIN L1), page 2: the fault resistance R \"1,5\"\ris not a number!"},
      {"section length", [](RailLine& l) { l.param(1, "20000.").fault(1, "F1", "FB1", "1."); },
       "Input error|Element 1 (LIN L1): the section length 19999.000 km\rdoes not fit the 6 characters of its "
       "field!\rThe run was stopped."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    RailLine l;
    c.setUp(l);
    l.ui.queueAnswer(MessageAnswer::Ok);
    EXPECT_FALSE(l.write());
    EXPECT_EQ(messages(l.ui), std::vector<std::string>{c.message});
    EXPECT_TRUE(l.sink.lines().empty());
  }
}

// Both faults on one node at different distances would give a section from
// the node to itself: the sequential fault's node is asked for.
TEST(RailwayLines, TwoFaultsOnOneNodeAtTwoDistancesAreAskedForAgain) {
  RailLine l;
  l.state.currentLanguage = 1;
  l.fault(1, "F1", "FB1", "20.").fault(2, "F1", "FB2", "170.");
  l.ui.queueAnswer(MessageAnswer::Ok);
  l.ui.queueElementDialog(DialogResult::Ok, [&] { l.pageName(3, 1, "F2"); });
  EXPECT_TRUE(l.write());
  EXPECT_EQ(messages(l.ui), std::vector<std::string>{"Eingabefehler|Der Knotenname des Folgefehlers ist\rgleich dem "
                                                     "Knotennamen des 1 Fehlerorts!"});
  EXPECT_EQ(dialogFields(l.ui), (std::vector<ElementField>{{2, 1, ElementField::Name}}));
  // Three sections of two cards, the fault branches of both faults.
  ASSERT_EQ(l.sink.lines().size(), 10u);
  EXPECT_EQ(std::string(l.sink.lines()[2]).substr(0, 33), "LF1    .UF2    .UL1    .2E 150.00");
}

// The fault pages need their node and branch names.
TEST(RailwayLines, FaultNodeAndBranchAreRequired) {
  for (int k : {1, 2}) {
    for (int n : {1, 3}) {
      RailLine l;
      l.fault(1, "F1", "FB1", "20.");
      if (k == 2) l.fault(2, "F2", "FB2", "30.");
      l.pageName(k + 1, n, "");
      l.ui.queueElementDialog(DialogResult::Cancelled);
      EXPECT_FALSE(l.write());
      EXPECT_EQ(dialogFields(l.ui), (std::vector<ElementField>{{k, n, ElementField::Name}}));
    }
  }
}

// Names the file derives must not join what the drawing keeps apart: the
// section names of two faulted lines (four characters in the T circuit),
// the branches of two faults, a fault's stems and an instrument
// transformer's.
TEST(RailwayLines, DerivedNamesThatWouldJoinStopTheRun) {
  const struct {
    const char* what;
    std::function<void(RailLine&)> setUp;
    const char* message;  // nullptr: written
  } cases[] = {
      {"T sections of two lines",
       [](RailLine& l) {
         const std::int32_t other = l.addLine("ABCD2");
         l.code("T ").set(3, "ABCD1").fault(1, "F1", "FB1", "20.");
         l.table().code(other) = Code2::truncated("T ");
         l.state.doc.faults.faultedElement[1] = other;
         l.state.doc.faults.faultLocationCount = 2;
         l.table().name(other + 2, 3) = Name8::truncated("FB2");
       },
       "VASTRON simulation|Element 1 (LIN ABCD1): \"ABCD1\" and \"ABCD2\" of Element 2 (LIN ABCD2) agree in their "
       "first 4 characters \"ABCD\";\rthe railway network file would join the nodes and branches built from "
       "them.\rThe calculation was not started."},
      {"PI sections of two lines apart",
       [](RailLine& l) {
         const std::int32_t other = l.addLine("ABCD2");
         l.set(3, "ABCD1").fault(1, "F1", "FB1", "20.");
         l.state.doc.faults.faultedElement[1] = other;
         l.state.doc.faults.faultLocationCount = 2;
         l.table().name(other + 2, 3) = Name8::truncated("FB2");
       },
       nullptr},
      {"fault branches of two lines",
       [](RailLine& l) {
         const std::int32_t other = l.addLine("L2");
         l.fault(1, "F1", "FAULTB1", "20.");
         l.state.doc.faults.faultedElement[1] = other;
         l.state.doc.faults.faultLocationCount = 2;
         l.table().name(other + 2, 3) = Name8::truncated("FAULTB2");
       },
       "VASTRON simulation|Element 1 (LIN L1): \"FAULTB1\" and \"FAULTB2\" of Element 2 (LIN L2) agree in their "
       "first 6 characters \"FAULTB\";\rthe railway network file would join the nodes and branches built from "
       "them.\rThe calculation was not started."},
      {"both faults of one line",
       [](RailLine& l) { l.fault(1, "F1", "FB1", "20.").fault(2, "F2", "FB1", "30."); },
       "VASTRON simulation|Element 1 (LIN L1): \"FB1\" and \"FB1\" agree in their first 6 characters \"FB1   \";\rthe "
       "railway network file would join the nodes and branches built from them.\rThe calculation was not started."},
      {"fault node from the start and an instrument transformer",
       [](RailLine& l) {
         l.fault(1, "F1", "FB1", "20.").fromStart();
         const std::int32_t w = l.table().appendElement(WDL, 4);
         l.table().name(w, 3) = Name8::truncated("F1");
       },
       "VASTRON simulation|Element 1 (LIN L1): \"F1\" and \"F1\" of Element 2 (WDL F1) agree in their first 6 "
       "characters \"F1    \";\rthe railway network file would join the nodes and branches built from them.\rThe "
       "calculation was not started."},
      {"fault node later and an instrument transformer",
       [](RailLine& l) {
         l.fault(1, "F1", "FB1", "20.");
         const std::int32_t w = l.table().appendElement(WDL, 4);
         l.table().name(w, 3) = Name8::truncated("F1");
       },
       nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    RailLine l;
    c.setUp(l);
    l.table().curRow = l.head;
    if (c.message != nullptr) l.ui.queueAnswer(MessageAnswer::Ok);
    EXPECT_EQ(l.write(), c.message == nullptr);
    if (c.message != nullptr) {
      EXPECT_EQ(messages(l.ui), std::vector<std::string>{c.message});
      EXPECT_TRUE(l.sink.lines().empty());
    } else {
      EXPECT_TRUE(messages(l.ui).empty());
    }
  }
}

// The fault cards of one location directly: a first fault from the start
// on conductor V (phase S) to earth, and phase T, which connects nothing.
TEST(RailwayFaultCards, PhaseCardsFollowThePhaseFields) {
  const struct {
    const char* phase2;
    std::size_t cards;
    const char* last;
  } cases[] = {{" S", 5, "RF1    .J                04      1.0E-6                  15.   "},
               {" T", 4, "RF1    .HF1    .JFB1   .V        1.0E-6                  15.   "}};
  for (const auto& c : cases) {
    RailLine l;
    l.fault(1, "F1", "FB1", "20.").kind(1, "SE", 1, "", c.phase2);
    EXPECT_TRUE(railwayFaultCards(l.writer, l.state.faultScenario, railwayFaultSite(l.writer, 1), true, true));
    ASSERT_EQ(l.sink.lines().size(), c.cards);
    EXPECT_EQ(std::string(l.sink.lines().back()), c.last);
  }
}

}  // namespace
}  // namespace kalviro
