// The coupled parallel line pair: the macro file TKOPPEL.MAC with and
// without capacitances, the checks and section count of PARLINE1, the call
// blocks and fault branches of PARLINE2 (goldens of
// make_line_fault_fixtures.py), and a whole run of a drawing with a pair.

#include "export/lines/coupled_pair.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "core/files/line_sink.h"
#include "export/export_test_helpers.h"
#include "export/simulation_run.h"
#include "external_runs/run_fixture.h"
#include "support/temp_dir.h"

namespace kalviro {
namespace {

namespace fs = std::filesystem;
using testing_support::messages;
using testing_support::dialogFields;
using testing_support::joined;
using testing_support::readBytes;

// Goldens sit under the test data folder's simulation subfolder.
fs::path simulationData(const std::string& name) { return fs::path(KALVIRO_TEST_DATA_DIR) / "simulation" / name; }

// Overloads the helper's sink version for plain string lists such as TKOPMAC's result. Each line,
// the last included, gets CR LF so the result compares byte for byte with the golden files.
std::string joined(const std::vector<std::string>& lines) {
  std::string out;
  for (const auto& l : lines) out += l + "\r\n";
  return out;
}

// The pair of the goldens: P1 from K1 to K2 and P2 from K3 to K4, 100 km.
struct Pair {
  // Each line gets 7 pages so the fault pages head+1 and head+2 exist. The NET folder is created
  // but its MACRO subfolder is not; PARLINE1 has to make that one. curRow starts on the first
  // line.
  Pair() {
    ElementTable& t = state.doc.table;
    first = t.appendElement(LIN, 7);
    second = t.appendElement(LIN, 7);
    // Parameter 1 is the length (equal on both lines, as PARLINE1 checks) and parameters 4 and 5
    // are Cb' and Co'. They are non-zero on at least one line, so the macro gets its capacitance
    // matrix.
    line(first, {"K1", "K2", "P1"}, {"100.", "0.03", "0.3", "9.", "5.", "380.", "3.", "2.5", "1."});
    line(second, {"K3", "K4", "P2"}, {"100.", "0.06", "0.4", "", "4.", "+380.", "", "3.", "1."});
    state.exportWork.pairCount = 2;
    state.exportWork.pairRow = {first, second};
    state.exportWork.netPath = (dir.path() / "NET" / "PAIR.NET").string();
    fs::create_directories(dir.path() / "NET");
    t.curRow = first;
  }
  // Names fill columns 1 to 3, the branch name being column 3. Code "T " selects the T model that
  // the warning test replaces.
  void line(std::int32_t head, std::array<const char*, 3> names, std::array<const char*, 9> values) {
    ElementTable& t = state.doc.table;
    for (int n = 1; n <= 3; ++n) t.name(head, n) = Name8::truncated(names[static_cast<std::size_t>(n - 1)]);
    for (int p = 1; p <= 9; ++p) t.param(head, p) = Param6::truncated(values[static_cast<std::size_t>(p - 1)]);
    t.midcode(head) = Code2::truncated("A");
    t.code(head) = Code2::truncated("T ");
  }
  // Fault location k on the line at `head`.
  Pair& fault(std::int32_t head, int k, const char* node, const char* branch, const char* distance,
              const char* resistance = "") {
    // Fault k lives on page head+k: node in column 1, branch in column 3, distance in parameter 2,
    // resistance in parameter 8. The count is only ever raised, so setting fault 2 alone leaves a
    // count of 2 with slot 1 untouched.
    ElementTable& t = state.doc.table;
    t.name(head + k, 1) = Name8::truncated(node);
    t.name(head + k, 3) = Name8::truncated(branch);
    t.param(head + k, 2) = Param6::truncated(distance);
    t.param(head + k, 8) = Param6::truncated(resistance);
    state.doc.faults.faultedElement[static_cast<std::size_t>(k - 1)] = head;
    state.doc.faults.faultLocationCount = std::max(state.doc.faults.faultLocationCount, k);
    return *this;
  }
  Pair& kind(int k, const char* type, const char* code, std::int16_t earthed, const char* phase1 = "",
             const char* phase2 = "") {
    // Fills slot k-1 of the scenario arrays independently of fault(), so a kind can be given
    // without a location.
    FaultScenarioBlock& f = state.faultScenario;
    const std::size_t i = static_cast<std::size_t>(k - 1);
    f.faultType[i] = FixedText<5>::truncated(type);
    f.faultCode[i] = FixedText<2>::truncated(code);
    f.faultEarthed[i] = earthed;
    f.faultPhase1[i] = FixedText<2>::truncated(phase1);
    f.faultPhase2[i] = FixedText<2>::truncated(phase2);
    return *this;
  }
  // The macro lands in a MACRO folder next to the network file's folder contents.
  std::string macroFile() const { return (dir.path() / "NET" / "MACRO" / "TKOPPEL.MAC").string(); }

  testing_support::TempDir dir;
  AppState state;
  ScriptedInteraction ui;
  LineSink sink{"unused"};
  // Members initialise in declaration order, so state, ui and sink exist before writer takes them,
  // and writer before run.
  DeckWriter writer{state, ui, sink, "VASTRON simulation"};
  ExportRun run{state, ui, writer, SIM_FILES_ONLY, KIND_DYNAMIC, 0};
  std::int32_t first = 0;
  std::int32_t second = 0;
};

// With capacitances the macro has 65 lines against 53 without, so the matrix accounts for 12
// lines.
TEST(Tkoppel, TheMacroWithAndWithoutCapacitancesByteForByte) {
  EXPECT_EQ(TKOPMAC(true).size(), 65u);
  EXPECT_EQ(TKOPMAC(false).size(), 53u);
  EXPECT_EQ(joined(TKOPMAC(true)), readBytes(simulationData("TKOPPEL.MAC")));
  EXPECT_EQ(joined(TKOPMAC(false)), readBytes(simulationData("TKOPPEL_NOC.MAC")));
}

// The pair's call blocks and fault branches: the whole pair, one fault on
// the second line, both faults on different lines (the sequential one
// nearer, the first present from the start), a fault between the systems.
TEST(CoupledPair, CallBlocksAndFaultBranchesByteForByte) {
  const struct {
    const char* golden;
    std::int32_t sections;
    std::function<void(Pair&)> setUp;
  } cases[] = {
      {"PAIR1.CRD", 1, [](Pair&) {}},
      {"PAIR2.CRD", 2, [](Pair& p) { p.fault(p.second, 1, "F1", "FB1", "40.", "5.").kind(1, "SE", "1 ", 1, "", " S"); }},
      {"PAIR3.CRD", 3,
       [](Pair& p) {
         p.fault(p.first, 1, "F1", "FB1", "70.").fault(p.second, 2, "F2", "FB2", "20.");
         p.kind(1, "STE", "5 ", 1, " S", " T").kind(2, "RS", "7 ", 0, " R", " S");
         p.state.exportWork.faultAtStart = 1;
       }},
      {"PAIR_X.CRD", 2, [](Pair& p) { p.fault(p.first, 1, "F1", "FB1", "40.").kind(1, "RSP", "10", 0); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.golden);
    Pair p;
    c.setUp(p);
    // PARLINE1 must come first: it writes the macro and sets pairSectionCount, which PARLINE2 uses
    // when writing from the current row.
    ASSERT_TRUE(PARLINE1(p.state, p.ui));
    EXPECT_EQ(p.state.exportWork.pairSectionCount, c.sections);
    EXPECT_EQ(readBytes(p.macroFile()), readBytes(simulationData("TKOPPEL.MAC")));
    p.state.doc.table.curRow = p.first;
    EXPECT_TRUE(PARLINE2(p.run));
    EXPECT_EQ(joined(p.sink), readBytes(simulationData(c.golden)));
    EXPECT_TRUE(messages(p.ui).empty());
    // After the pair is written its count reads -2 and curRow is back on the first line, as the
    // later tests also require.
    EXPECT_EQ(p.state.exportWork.pairCount, -2);
    EXPECT_EQ(p.state.doc.table.curRow, p.first);
  }
}

// The short circuits of IEC and ANSI: the section calls, no fault branch.
TEST(CoupledPair, ShortCircuitRunsWriteTheSectionsOnly) {
  Pair p;
  p.run.mode = SIM_ANSI;
  p.fault(p.first, 1, "F1", "FB1", "70.").fault(p.second, 2, "F2", "FB2", "20.").kind(1, "STE", "5 ", 1);
  ASSERT_TRUE(PARLINE1(p.state, p.ui));
  EXPECT_TRUE(PARLINE2(p.run));
  const std::string golden = readBytes(simulationData("PAIR3.CRD"));
  // The marker is 14 bytes with CR LF, so the prefix runs up to and including the last section
  // call and drops the fault branches.
  const std::string calls = golden.substr(0, golden.rfind("#TKOPPEL.MAC\r\n") + 14);
  EXPECT_EQ(joined(p.sink), calls);
}

// Distances "3." and "3.0" on different lines count as one cut (2 sections), while 3 and 4 km give
// 3. Two faults at 3 km on the first line also give 3. A fault off the pair leaves one section.
TEST(CoupledPair, SectionCountFollowsTheFaultLocationsOnThePair) {
  const struct {
    const char* what;
    std::function<void(Pair&)> setUp;
    std::int32_t sections;
  } cases[] = {
      {"none", [](Pair&) {}, 1},
      {"first on line 1", [](Pair& p) { p.fault(p.first, 1, "F1", "FB1", "3."); }, 2},
      {"sequential on line 2", [](Pair& p) { p.fault(p.second, 2, "F2", "FB2", "3."); }, 2},
      {"one on each at 3 km", [](Pair& p) { p.fault(p.first, 1, "F1", "FB1", "3.").fault(p.second, 2, "F2", "FB2", "3.0"); }, 2},
      {"3 and 4 km", [](Pair& p) { p.fault(p.first, 1, "F1", "FB1", "3.").fault(p.second, 2, "F2", "FB2", "4."); }, 3},
      {"both on line 1 at 3 km", [](Pair& p) { p.fault(p.first, 1, "F1", "FB1", "3.").fault(p.first, 2, "F2", "FB2", "3."); }, 3},
      {"on another line", [](Pair& p) {
         // The appended line is not in pairRow, so its fault does not cut the pair.
         const std::int32_t other = p.state.doc.table.appendElement(LIN, 7);
         p.fault(other, 1, "F1", "FB1", "3.");
       }, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Pair p;
    c.setUp(p);
    EXPECT_TRUE(PARLINE1(p.state, p.ui));
    EXPECT_EQ(p.state.exportWork.pairSectionCount, c.sections);
  }
}

// Without Cb' and Co' on either line the macro has no capacitance matrix;
// its folder is made when missing.
TEST(CoupledPair, WithoutCapacitancesTheMacroHasNoCapacitanceMatrix) {
  Pair p;
  for (std::int32_t head : {p.first, p.second}) {
    // Both "0" and "-0." read as zero, so neither line has capacitance.
    p.state.doc.table.param(head, 4) = Param6::truncated("0");
    p.state.doc.table.param(head, 5) = Param6::truncated("-0.");
  }
  // Shows PARLINE1 itself creates the missing MACRO folder.
  ASSERT_FALSE(fs::exists(fs::path(p.macroFile()).parent_path()));
  EXPECT_TRUE(PARLINE1(p.state, p.ui));
  EXPECT_EQ(readBytes(p.macroFile()), readBytes(simulationData("TKOPPEL_NOC.MAC")));
}

TEST(CoupledPair, BranchNamesOfMoreThanFiveCharactersAreAskedFor) {
  const struct {
    const char* name;
    bool refused;
  } cases[] = {{"ABCDE", false}, {"AB CD1", true}, {" ABCD", false}, {" ABCDE", true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Pair p;
    p.state.doc.table.name(p.second, 3) = Name8::truncated(c.name);
    if (c.refused) {
      // The message is confirmed and the dialog cancelled, so PARLINE1 fails and no macro is
      // written.
      p.ui.queueAnswer(MessageAnswer::Ok);
      p.ui.queueElementDialog(DialogResult::Cancelled);
    }
    EXPECT_EQ(PARLINE1(p.state, p.ui), !c.refused);
    EXPECT_EQ(fs::exists(p.macroFile()), !c.refused);
    if (c.refused) {
      EXPECT_EQ(messages(p.ui),
                std::vector<std::string>{"Input error|Branch name of parallel lines\rmust not have more than 5 characters!"});
      // Record 0 is the message. Record 1 is the dialog, opened on the second line's page 0, name
      // column 3.
      EXPECT_EQ(p.ui.records()[1].headRow, p.second);
      EXPECT_EQ(dialogFields(p.ui), (std::vector<ElementField>{{0, 3, ElementField::Name}}));
    }
  }
}

TEST(CoupledPair, DifferentLengthsAreAskedForOnTheSecondLine) {
  const struct {
    const char* second;
    bool refused;
  } cases[] = {{"100.0", false}, {"100", false}, {"100.01", true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.second);
    Pair p;
    // Language 1 selects the German message texts.
    p.state.currentLanguage = 1;
    p.state.doc.table.param(p.second, 1) = Param6::truncated(c.second);
    if (c.refused) {
      p.ui.queueAnswer(MessageAnswer::Ok);
      // The confirmed dialog sets the length back to 100, after which PARLINE1 succeeds.
      p.ui.queueElementDialog(DialogResult::Ok, [&] { p.state.doc.table.param(p.second, 1) = Param6::truncated("100"); });
    }
    EXPECT_TRUE(PARLINE1(p.state, p.ui));
    if (c.refused) {
      EXPECT_EQ(messages(p.ui), std::vector<std::string>{
                                    "Eingabefehler|Die Leitungsl\xE4ngen der parallelen\rLeitungen sind unterschiedlich!"});
      EXPECT_EQ(p.ui.records()[1].headRow, p.second);
    }
  }
}

// Both lines use other models, yet only one warning appears, and the output is still the T-model
// golden PAIR1.CRD.
TEST(CoupledPair, AModelOtherThanTIsWarnedAboutOnce) {
  Pair p;
  p.state.doc.table.code(p.first) = Code2::truncated("P ");
  p.state.doc.table.code(p.second) = Code2::truncated("H ");
  ASSERT_TRUE(PARLINE1(p.state, p.ui));
  p.state.doc.table.curRow = p.first;
  p.ui.queueAnswer(MessageAnswer::Ok);
  EXPECT_TRUE(PARLINE2(p.run));
  EXPECT_EQ(messages(p.ui), std::vector<std::string>{"Warning|Coupled lines are modelled\ralways as T-equivalent circuit!"});
  EXPECT_EQ(p.ui.records()[0].icon, MessageIcon::Exclamation);
  EXPECT_EQ(joined(p.sink), readBytes(simulationData("PAIR1.CRD")));
}

// A sweep asked for on either line is not possible with the pair: the run
// stops before anything of the pair is written, and the pair is done.
TEST(CoupledPair, ASweepOnThePairStopsTheRun) {
  Pair p;
  p.state.currentLanguage = 1;
  // A sweep value on page 3 of the second line is enough to stop the run.
  p.state.doc.table.param(p.second + 3, 2) = Param6::truncated("50.");
  ASSERT_TRUE(PARLINE1(p.state, p.ui));
  p.state.doc.table.curRow = p.first;
  p.ui.queueAnswer(MessageAnswer::Ok);
  EXPECT_FALSE(PARLINE2(p.run));
  EXPECT_EQ(messages(p.ui), std::vector<std::string>{
                                "Warnung|Variantenrechungen werden bei gekoppelten\rLeitungen noch nicht unterst\xFCtzt!"});
  EXPECT_TRUE(p.sink.lines().empty());
  // Even when stopped, the pair is marked done and curRow is restored.
  EXPECT_EQ(p.state.exportWork.pairCount, -2);
  EXPECT_EQ(p.state.doc.table.curRow, p.first);
}

// Both faults named by one node (at two places of the pair) are asked for
// on the sequential fault's page; a cancel stops the run.
TEST(CoupledPair, OneNodeAtTwoPlacesIsAskedFor) {
  Pair p;
  // Both locations use node F1. The dialog renames fault 2's node on page 2 of the second line so
  // the run can go on.
  p.fault(p.first, 1, "F1", "FB1", "70.").fault(p.second, 2, "F1", "FB2", "20.").kind(1, "ABC", "3 ", 1);
  ASSERT_TRUE(PARLINE1(p.state, p.ui));
  p.state.doc.table.curRow = p.first;
  p.ui.queueAnswer(MessageAnswer::Ok);
  p.ui.queueElementDialog(DialogResult::Ok, [&] { p.state.doc.table.name(p.second + 2, 1) = Name8::truncated("F2"); });
  EXPECT_TRUE(PARLINE2(p.run));
  EXPECT_EQ(messages(p.ui),
            std::vector<std::string>{"Input error|Node name of sequential fault is\requal to node name of 1st fault!"});
  EXPECT_EQ(p.ui.records()[1].headRow, p.second);
  EXPECT_EQ(dialogFields(p.ui), (std::vector<ElementField>{{2, 1, ElementField::Name}}));
  // The renamed node reaches the call, padded to 8 characters.
  EXPECT_NE(joined(p.sink).find("@ #KE1='xxP1xx  ', #KE2='F2      '"), std::string::npos);
}

// A whole run of a drawing with a pair: the macro beside the network file,
// the pair's call in the line section once, in place of its lines.
TEST(CoupledPair, ARunWritesTheMacroAndThePairsCall) {
  testing_support::RunFixture run;
  run.drawing = (run.dir.path() / "LINES.KVR").string();
  fs::copy_file(simulationData("LINES.KVR"), run.drawing);
  std::array<std::string, 5> recent;
  ASSERT_TRUE(FILELOAD(run.state, run.drawing, {}, recent, run.ui));
  run.state.file.savedFlag = 1;
  run.state.file.untitledFlag = 0;
  run.state.config.paths.vastron = "/bin/sh";  // any program that is there
  run.state.options.fileOnly = 1;
  ElementTable& t = run.state.doc.table;
  // Serves only as the source of the golden's field values, which are copied into two new lines of
  // the loaded drawing.
  Pair data;
  for (std::int32_t from : {data.first, data.second}) {
    const std::int32_t head = t.appendElement(LIN, 7);
    t.attr(head, 8) = 0;
    for (int n = 1; n <= 3; ++n) t.name(head, n) = data.state.doc.table.name(from, n);
    for (int p = 1; p <= 9; ++p) t.param(head, p) = data.state.doc.table.param(from, p);
    t.midcode(head) = data.state.doc.table.midcode(from);
    t.code(head) = data.state.doc.table.code(from);
  }
  SimulationRunServices services{run.ui, run.starter, run.files};
  // Plugs the pair writer into the run's services so VAST1 can write the pair.
  services.coupledPair = coupledPairWriter(services);
  VAST1(run.state, services);
  EXPECT_EQ(run.state.exportWork.abortFlag, 0);
  EXPECT_TRUE(messages(run.ui).empty());
  EXPECT_EQ(readBytes(run.beside("MACRO/TKOPPEL.MAC")), readBytes(simulationData("TKOPPEL.MAC")));
  const std::string net = readBytes(run.beside("LINES.NET"));
  const std::string call = readBytes(simulationData("PAIR1.CRD"));
  const std::size_t at = net.find(call);
  ASSERT_NE(at, std::string::npos);
  // A second search from just after the first hit must fail, so the call appears exactly once.
  EXPECT_EQ(net.find(call, at + 1), std::string::npos);
  // The 24 bytes after the call are the serial impedance heading with its CR LF, placing the call
  // where the pair's lines would be.
  EXPECT_EQ(net.substr(at + call.size(), 24), "$--- Serial Impedances\r\n");
}

}  // namespace
}  // namespace kalviro
