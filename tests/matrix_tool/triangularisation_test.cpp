// The triangular factorisation tool: opening and its refusals, the
// node the mode needs, stepping through the stored steps, the results of
// both modes against hand values, and the four result files byte for byte.

#include "matrix_tool/triangularisation.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <filesystem>

#include "matrix_tool/computation.h"
#include "matrix_tool/factorisation_files.h"
#include "matrix_tool/lf_factorisation.h"
#include "matrix_tool/matrix_fixture.h"
#include "matrix_tool/sc_factorisation.h"
#include "plotlib/plot_fixture.h"
#include "support/drawing_files.h"
#include "support/fault_injection.h"
#include "support/temp_dir.h"

namespace kalviro {
namespace {

namespace fs = std::filesystem;
using testing_support::MatrixDrawing;
using testing_support::near;
using testing_support::PageText;
using testing_support::readBytes;
using testing_support::TempDir;
using testing_support::value;
using C = std::complex<double>;

// Expected result files live under the test data folder and are compared byte for byte.
fs::path golden(const std::string& name) { return fs::path(KALVIRO_TEST_DATA_DIR) / "matrix_tool" / name; }

// Keeps only message boxes, in the order they were shown, leaving out element dialogs and other
// records.
std::vector<std::string> messageTexts(const ScriptedInteraction& ui) {
  std::vector<std::string> texts;
  for (const auto& r : ui.records())
    if (r.kind == ScriptedInteraction::Kind::Message) texts.push_back(r.text);
  return texts;
}

// Slack feeder at A, line A-B (1 + j1 ohm), line B-C (1 + j2 ohm) on 10 kV;
// a constant-impedance load of 5 MW at B and a constant-power load of
// 10 MW, 5 Mvar at C.
void buildLoadFlow(MatrixDrawing& d) {
  // The feeder has voltage 1.0 at angle 0 and serves as the slack. With 10 kV and 100 MVA the base
  // impedance is 1 ohm, so L1 is 1 + j1 pu and L2 is 1 + j2 pu.
  d.add(NET, {{{"A", "", "Q1"}, {"1.0", "0"}}, {{}, {"10", "10", "110", "0.1", "", "", "1.1"}}});
  d.add(LIN, {{{"A", "B", "L1"}, {"1", "1", "1", "", "", "10"}}});
  d.add(LIN, {{{"B", "C", "L2"}, {"1", "1", "2", "", "", "10"}}});
  d.add(LOD, {{{"B", "", "LD1"}, {"-5", "", "", "", "", "", "", "10", "I"}}});
  d.add(LOD, {{{"C", "", "LD2"}, {"-10", "-5", "", "", "", "", "", "10", "V"}}});
  d.registerNodes();
}

// Feeders at A and C, lines A-B and B-C (with 1000 nF/km), the fault
// location on busbar B.
void buildShortCircuit(MatrixDrawing& d) {
  d.add(NET, {{{"A", "", "Q1"}, {"1.0"}}, {{}, {"10", "10", "110", "0.1", "", "", "1.1"}}});
  d.add(LIN, {{{"A", "B", "L1"}, {"1", "1", "1", "", "", "10"}}});
  d.add(BUS, {{{"B", "", "BB"}, {"10"}}, {{"F1"}, {"RST"}}});
  d.add(LIN, {{{"B", "C", "L2"}, {"1", "1", "2", "1000", "", "10"}}});
  // The second feeder has 55 MVA against the first one's 110 MVA, and no R/X.
  d.add(NET, {{{"C", "", "Q2"}, {"1.0"}}, {{}, {"10", "10", "55", "", "", "", "1.1"}}});
  d.state.doc.faults.faultLocationCount = 1;
  d.registerNodes();
  d.shortCircuit(1);
  // Capacitances are switched on after the model is chosen, so L2's 1000 nF/km enters as jB/2 at
  // B.
  d.session.dialog.lineCapacitances = 1;
}

// The admittance-matrix dialog as it stands when its triangularisation
// button is pressed, and the tool opened with `inDialog` playing the user.
struct Tool {
  MatrixDrawing& d;
  FactorisationStore store;
  // Counts how often the tool's dialog was shown; 0 means DREIFKT refused before opening it.
  int opened = 0;
  std::function<void(Triangularisation&)> inDialog;
  // Runs whenever either result view opens, the currents or the node voltages.
  std::function<void(Triangularisation&)> inResults;
  int resultsShown = 0;

  explicit Tool(MatrixDrawing& drawing) : d(drawing) {}

  void open() {
    const MatrixDialogState saved = d.session.dialog;
    // The reset gives the matrix dialog a fresh state. Only the mode, edition and line-capacitance
    // choices carry over, so tests set those before calling open.
    resetMatrixDialog(d.session);
    d.session.dialog.modeLf = saved.modeLf;
    d.session.dialog.modeSc = saved.modeSc;
    d.session.dialog.editionNone = saved.editionNone;
    d.session.dialog.editionIec60909_01 = saved.editionIec60909_01;
    d.session.dialog.editionIec909_88 = saved.editionIec909_88;
    d.session.dialog.lineCapacitances = saved.lineCapacitances;
    // The admittance matrix must be computed before DREIFKT. The ASSERT leaves open at once if it
    // is not.
    ASSERT_EQ(YMAIN(d.session), 2);
    TriangularisationViews views;
    views.dialog = [this](Triangularisation& t) {
      ++opened;
      if (inDialog) inDialog(t);
    };
    auto results = [this](Triangularisation& t) {
      ++resultsShown;
      if (inResults) inResults(t);
    };
    // One callback serves both result views, so resultsShown and inResults do not tell them apart.
    views.currents = results;
    views.nodeVoltages = results;
    // DREIFKT returns 2 even when it refuses to open. The refusal tests show this by passing here
    // with opened still 0.
    EXPECT_EQ(DREIFKT(d.session, store, views), 2);
  }
};

// ---- result files -------------------------------------------------------------------

class ResultFiles : public ::testing::Test {
 protected:
  void save(Tool& tool, bool exponential) {
    // The result files take the drawing's name with a new extension, so GRID.KVR gives GRID.fkt
    // and GRID.xls in the temporary folder.
    d.state.file.drawingPath = (dir.path() / "GRID.KVR").string();
    d.state.file.currentFolder = dir.path().string() + "/";
    // With both marks set, the .fkt text and the .xls table are both written.
    d.state.matrixTool.exportMarks = {1, 1};
    tool.inDialog = [&](Triangularisation& t) {
      // The two format marks exclude each other. DOPTION applies them before DSFILE writes.
      t.f.fixedPointFormat = exponential ? 0 : 1;
      t.f.floatingPointFormat = exponential ? 1 : 0;
      EXPECT_EQ(DOPTION(t, {}), 2);
      EXPECT_EQ(DSFILE(t), 2);
      EXPECT_EQ(t.f.fileMessage.trimmed(), t.s.text("Daten gesichert!", "Data saved!"));
    };
    tool.open();
    EXPECT_EQ(tool.opened, 1);
    EXPECT_EQ(d.ui.pendingAnswers(), 0u);
  }
  std::string written(const char* extension) const { return readBytes(dir.path() / ("GRID" + std::string(extension))); }

  TempDir dir;
  MatrixDrawing d;
};

TEST_F(ResultFiles, LoadFlowInEnglishAndFixedPoint) {
  buildLoadFlow(d);
  // Ten load-flow iterations are stored and written.
  d.state.matrixTool.iterations = 10;
  Tool tool(d);
  save(tool, false);
  EXPECT_EQ(written(".fkt"), readBytes(golden("factorisation_lf.fkt")));
  EXPECT_EQ(written(".xls"), readBytes(golden("factorisation_lf.xls")));
}

TEST_F(ResultFiles, ShortCircuitInGermanAndFloatingPointWithEveryBranch) {
  // Language 1 selects the German texts in the files.
  d.state.currentLanguage = 1;
  buildShortCircuit(d);
  Tool tool(d);
  save(tool, true);
  EXPECT_EQ(written(".fkt"), readBytes(golden("factorisation_sc.fkt")));
  EXPECT_EQ(written(".xls"), readBytes(golden("factorisation_sc.xls")));
}

TEST_F(ResultFiles, AFailedWriteIsReportedAndTheOldFileStays) {
  buildLoadFlow(d);
  d.state.file.drawingPath = (dir.path() / "GRID.KVR").string();
  d.state.file.currentFolder = dir.path().string() + "/";
  // A file with the content "old" already stands where the .fkt will go.
  testing_support::writeBytes(dir.path() / "GRID.fkt", "old");
  d.state.matrixTool.exportMarks = {1, 0};
  // The first answer allows overwriting the existing file, and the second closes the error box.
  d.ui.queueAnswer(MessageAnswer::Yes);  // overwrite
  d.ui.queueAnswer(MessageAnswer::Ok);   // the write error
  Tool tool(d);
  tool.inDialog = [&](Triangularisation& t) {
    // The injected writer fails once 100 bytes have been written.
    DSFILE(t, testing_support::diskFullAfter(100));
    EXPECT_TRUE(t.f.fileMessage.isBlank());
  };
  tool.open();
  // The failed write leaves the old bytes in place.
  EXPECT_EQ(readBytes(dir.path() / "GRID.fkt"), "old");
  ASSERT_EQ(messageTexts(d.ui).size(), 2u);
  // The first message is the overwrite question and the second is the write error.
  EXPECT_NE(messageTexts(d.ui)[1].find("Error while writing"), std::string::npos);
}

// Both result files in a folder that is not there: one message names both
// and the reason.
TEST_F(ResultFiles, FilesThatCannotBeOpenedAreToldOnce) {
  buildLoadFlow(d);
  // A folder that does not exist in the temporary directory, used both for the drawing and as the
  // current folder.
  const std::string missing = (dir.path() / "missing").string() + "/";
  d.state.file.drawingPath = missing + "GRID.KVR";
  d.state.file.currentFolder = missing;
  d.state.matrixTool.exportMarks = {1, 1};
  d.ui.queueAnswer(MessageAnswer::Ok);
  Tool tool(d);
  tool.inDialog = [&](Triangularisation& t) {
    DSFILE(t);
    EXPECT_TRUE(t.f.fileMessage.isBlank());
  };
  tool.open();
  ASSERT_EQ(messageTexts(d.ui).size(), 1u);
  // One message lists both paths, each on its own line, followed by the system's reason.
  EXPECT_EQ(messageTexts(d.ui)[0],
            "\tCan\xB4t open file!  \r" + missing + "GRID.fkt\r" + missing + "GRID.xls\r\rNo such file or directory");
}

// ---- load flow ----------------------------------------------------------------------------

TEST(LoadFlowTool, OneNodeAgainstTheSlackSolvesByHand) {
  MatrixDrawing d;
  d.add(NET, {{{"A", "", "Q1"}, {"1.0", "0"}}, {{}, {"10", "10", "110", "0.1", "", "", "1.1"}}});
  d.add(LIN, {{{"A", "B", "L1"}, {"1", "1", "1", "", "", "10"}}});
  // A constant-power load of -10 MW draws 0.1 pu of 100 MVA.
  d.add(LOD, {{{"B", "", "LD1"}, {"-10", "", "", "", "", "", "", "10", "V"}}});
  d.registerNodes();
  Tool tool(d);
  tool.open();
  const FactorisationStore& f = tool.store;
  // Only the slack A leaves the matrix, so B is the single node being factorised.
  EXPECT_EQ(f.removedNodeCount, 1);
  EXPECT_EQ(f.slackFaultNode.trimmed(), "A");
  // y = 1/(1 + j1) pu; -0.1 pu drawn at B.
  EXPECT_TRUE(near(value(f.Y(1, 1, 1, 1)), C(0.5, -0.5), 1e-6));
  // The second step holds the finished triangle, whose diagonal reads 1.
  EXPECT_TRUE(near(value(f.Y(1, 2, 1, 1)), C(1, 0), 1e-6));
  // Iteration 1 starts from 1 pu: U = 1 + (-0.1) × (1 + j1) = 0.9 - j0.1.
  EXPECT_TRUE(near(value(f.lf.U(1, 1)), C(0.9, -0.1), 1e-5));
  // Iteration 2 draws the power at the voltage of iteration 1.
  const C u1(0.9, -0.1);
  // This works out to about 0.87805 - j0.09756.
  const C u2 = 1.0 + (-0.1 / std::conj(u1)) * C(1, 1);
  EXPECT_TRUE(near(value(f.lf.U(2, 1)), u2, 1e-5));
  // Position 2 is the slack, held at 1.
  EXPECT_TRUE(near(value(f.lf.U(2, 2)), C(1, 0), 1e-7));
  // M holds magnitudes: |0.9 - j0.1| = 0.90554.
  EXPECT_FLOAT_EQ(f.lf.M(1, 1), static_cast<float>(std::abs(u1)));
}

TEST(LoadFlowTool, TheSlackAngleIsTypedInDegrees) {
  MatrixDrawing d;
  d.add(NET, {{{"A", "", "Q1"}, {"1.05", "30"}}, {{}, {"10", "10", "110", "0.1", "", "", "1.1"}}});
  d.add(LIN, {{{"A", "B", "L1"}, {"1", "1", "1", "", "", "10"}}});
  d.registerNodes();
  Tool tool(d);
  tool.open();
  // 1.05 at 30° is 0.90933 + j0.525.
  EXPECT_TRUE(near(value(tool.store.slackVoltage), std::polar(1.05, 30.0 * 3.14159265358979 / 180.0), 1e-6));
  // Nothing drawn: every node sits at the slack voltage.
  EXPECT_TRUE(near(value(tool.store.lf.U(37, 1)), value(tool.store.slackVoltage), 1e-6));
}

TEST(LoadFlowTool, SlackCandidatesAreCountedAndRefused) {
  struct Case {
    const char* what;
    bool feeder;
    std::vector<const char*> generatorPowers;  // P of generators at B (Q blank)
    const char* message;                        // empty: the tool opens
  };
  // A feeder counts as a slack candidate, and so does a generator whose active power is blank; a
  // generator with 50 MW does not. Exactly one candidate lets the tool open.
  const Case cases[] = {
      {"one feeder", true, {"50"}, ""},
      {"a generator without power", false, {""}, ""},
      {"feeder and a generator without power", true, {""}, "More than one slack node found!"},
      {"nothing", false, {"50"}, "No slack node found! "},
  };
  for (const Case& c : cases) {
    MatrixDrawing d;
    if (c.feeder) d.add(NET, {{{"A", "", "Q1"}, {"1.0"}}, {{}, {"10", "10", "110", "0.1", "", "", "1.1"}}});
    d.add(LIN, {{{"A", "B", "L1"}, {"1", "1", "1", "", "", "10"}}});
    for (const char* p : c.generatorPowers)
      d.add(GEN, {{{"B", "", "G1"}, {"1.0", "", p}}, {{}, {"10", "10", "10", "0.8"}}, {{}, {"", "", "0.01"}},
                  {{}, {"", "0.2", "", "", "1.5"}}});
    d.registerNodes();
    // Only the refusals show a message, so only then is an answer queued.
    if (*c.message != '\0') d.ui.queueAnswer(MessageAnswer::Ok);
    Tool tool(d);
    tool.open();
    EXPECT_EQ(tool.opened, *c.message == '\0' ? 1 : 0) << c.what;
    if (*c.message != '\0') {
      ASSERT_FALSE(messageTexts(d.ui).empty()) << c.what;
      EXPECT_NE(messageTexts(d.ui).back().find(c.message), std::string::npos) << c.what;
    }
  }
}

TEST(LoadFlowTool, AFeederAtATransformersStarPointIsNoSlack) {
  MatrixDrawing d;
  // The feeder stands on S, the second node on the transformer's first page, so it is not taken as
  // slack and none is left.
  d.add(TRF, {{{"A", "S", "T1"}, {"110", "110", "40", "0.5", "12"}}, {{"B"}, {"20", "20"}}});
  d.add(NET, {{{"S", "", "Q1"}, {"1.0"}}, {{}, {"110", "110", "5000", "0.1", "", "", "1.1"}}});
  d.registerNodes();
  d.ui.queueAnswer(MessageAnswer::Ok);
  Tool tool(d);
  tool.open();
  EXPECT_EQ(tool.opened, 0);
  EXPECT_EQ(messageTexts(d.ui), std::vector<std::string>{"No slack node found! "});
}

TEST(LoadFlowTool, ADivergenceAtOpeningLeavesStepOneAndNoResults) {
  MatrixDrawing d;
  d.add(NET, {{{"A", "", "Q1"}, {"1.0", "0"}}, {{}, {"10", "10", "110", "0.1", "", "", "1.1"}}});
  d.add(LIN, {{{"A", "B", "L1"}, {"1", "1", "1", "", "", "10"}}});
  // A positive load feeds 10 pu through a line of 1 + j1 pu, more than the iteration can settle.
  d.add(LOD, {{{"B", "", "LD1"}, {"1000", "", "", "", "", "", "", "10", "V"}}});  // 10 pu fed in
  d.registerNodes();
  d.ui.queueAnswer(MessageAnswer::Ok);  // unstable, at opening
  d.ui.queueAnswer(MessageAnswer::Ok);  // unstable, after the last step
  d.ui.queueAnswer(MessageAnswer::Ok);  // nothing to save
  Tool tool(d);
  tool.inDialog = [&](Triangularisation& t) {
    // After a divergence the dialog opens on step 1 with the abort flag set and the matrix cells
    // still enabled.
    EXPECT_EQ(t.f.currentStep, 1);
    EXPECT_EQ(t.f.iterationAborted, 1);
    EXPECT_TRUE(t.f.cell(1, 1).enabled);
    // Saving returns 2 but writes nothing, and the second message says why.
    EXPECT_EQ(DSFILE(t), 2);
    EXPECT_EQ(DNEXT(t), 2);  // step 2, the last matrix step
    // A return of 0 closes the dialog, and the results view is never shown.
    EXPECT_EQ(DNEXT(t), 0);  // the results: the message, the dialog closes
    EXPECT_EQ(t.f.currentStep, 2);
  };
  tool.open();
  EXPECT_EQ(tool.opened, 1);
  EXPECT_EQ(tool.resultsShown, 0);
  const std::vector<std::string> texts = messageTexts(d.ui);
  ASSERT_EQ(texts.size(), 3u);
  EXPECT_EQ(texts[0], "Nummerical unstable (no Convergence)!");
  EXPECT_EQ(texts[1], "No complete results - nothing saved!");
  EXPECT_EQ(texts[2], "Nummerical unstable (no Convergence)!");
}

TEST(LoadFlowTool, AZeroVoltageStopsTheIterationAtItsNode) {
  MatrixDrawing d;
  d.add(NET, {{{"A", "", "Q1"}, {"1.0", "0"}}, {{}, {"10", "10", "110", "0.1", "", "", "1.1"}}});
  // An empty X' leaves a line of 1 ohm pure resistance, which is 1 pu at 10 kV and 100 MVA.
  d.add(LIN, {{{"A", "B", "L1"}, {"1", "1", "", "", "", "10"}}});  // 1 ohm: y = 1 pu
  // Drawing 1 pu through 1 pu gives U = 1 + (-1)(1) = 0 after iteration 1. The next iteration
  // would divide by conj(0).
  d.add(LOD, {{{"B", "", "LD1"}, {"-100", "", "", "", "", "", "", "10", "V"}}});  // draws exactly 1 pu
  d.registerNodes();
  d.ui.queueAnswer(MessageAnswer::Ok);
  Tool tool(d);
  tool.inDialog = [&](Triangularisation& t) {
    EXPECT_EQ(t.f.iterationAborted, 1);
    EXPECT_FALSE(t.f.complete);
  };
  tool.open();
  EXPECT_EQ(tool.opened, 1);  // iteration 1 is complete and can be browsed
  ASSERT_EQ(messageTexts(d.ui).size(), 1u);
  EXPECT_EQ(messageTexts(d.ui)[0], "Node B:\rdivision by zero or number overflow -\rcalculation stopped!");
  // The stored magnitudes of node 1 stay finite in both iterations despite the stop.
  for (std::int32_t k = 1; k <= 2; ++k) EXPECT_TRUE(std::isfinite(tool.store.lf.M(k, 1)));
}

TEST(LoadFlowTool, ANodeWithoutBranchesIsAZeroPivotAndTheToolStaysShut) {
  MatrixDrawing d;
  d.add(NET, {{{"A", "", "Q1"}, {"1.0", "0"}}, {{}, {"10", "10", "110", "0.1", "", "", "1.1"}}});
  d.add(LIN, {{{"A", "B", "L1"}, {"1", "1", "1", "", "", "10"}}});
  // Node C appears only on the load page, so its row holds no branch admittance and its pivot is
  // zero.
  d.add(LOD, {{{"C", "", "LD1"}, {"-10", "", "", "", "", "", "", "10", "V"}}});
  d.registerNodes();
  d.ui.queueAnswer(MessageAnswer::Ok);
  Tool tool(d);
  tool.open();
  EXPECT_EQ(tool.opened, 0);
  EXPECT_EQ(messageTexts(d.ui), std::vector<std::string>{"PIVOT element equal (0,j0) found!"});
}

// n' = 2: matrix steps 1 to 3, the node voltages from step 4.
TEST(LoadFlowTool, SteppingOpensTheVoltagesAfterTheLastMatrixStepAndStaysWithinTheStore) {
  MatrixDrawing d;
  buildLoadFlow(d);
  Tool tool(d);
  std::vector<std::pair<std::int32_t, std::int32_t>> seen;  // step and Next while the results are open
  // Records currentStep and nextStepEnabled each time a result view opens.
  tool.inResults = [&](Triangularisation& t) { seen.emplace_back(t.f.currentStep, t.f.nextStepEnabled); };
  tool.inDialog = [&](Triangularisation& t) {
    EXPECT_EQ(t.f.prevStepEnabled, 0);
    EXPECT_EQ(DNEXT(t), 2);
    EXPECT_EQ(DNEXT(t), 2);
    EXPECT_EQ(t.f.stepText.trimmed(), " Step 3");
    // From step 3, Next opens the node voltages. While they show, the step reads 5 and Next is
    // off; after they close, the step is back at 4 with Next on.
    EXPECT_EQ(DNEXT(t), 2);  // step 4: the voltages
    EXPECT_EQ(t.f.currentStep, 4);
    EXPECT_EQ(t.f.nextStepEnabled, 1);
    // Next from step 4 opens the voltages again, which gives the second entry of seen.
    EXPECT_EQ(DNEXT(t), 2);  // again, without passing the results step
    EXPECT_EQ(t.f.currentStep, 4);
    EXPECT_EQ(DPREV(t), 2);
    EXPECT_EQ(t.f.currentStep, 3);
    EXPECT_EQ(t.f.cell(2, 2).realText.trimmed(), "  1.0000");  // the finished triangle
  };
  tool.open();
  EXPECT_EQ(seen, (std::vector<std::pair<std::int32_t, std::int32_t>>{{5, 0}, {5, 0}}));
}

TEST(LoadFlowTool, TheIterationPlotDrawsOneCurveAndLegendPerNodeOnTheMonitor) {
  MatrixDrawing d;
  buildLoadFlow(d);
  d.state.matrixTool.iterations = 10;
  Tool tool(d);
  tool.open();
  testing_support::PlotFixture plot;
  // A device of two colours makes the third curve reuse pen 1.
  plot.driver->colours = 2;
  // Built with no views, since only the stored iterations are plotted.
  const Triangularisation t{d.session, tool.store, {}};
  ITVERLAUF(t, plot.lib);
  EXPECT_TRUE(plot.lines.empty()) << plot.lines.front();
  std::vector<testing_support::DriverCall> legends;
  for (const auto& call : plot.driver->of("text"))
    if (call.text.find(", ") != std::string::npos) legends.push_back(call);
  ASSERT_EQ(legends.size(), 3u);
  EXPECT_EQ(legends[0].text, "V1, B");
  EXPECT_EQ(legends[1].text, "V2, C");
  EXPECT_EQ(legends[2].text, "VS, A");
  // From the second curve on the legend takes its second line.
  EXPECT_GT(legends[0].ya, legends[1].ya);
  EXPECT_FLOAT_EQ(legends[1].ya, legends[2].ya);
  EXPECT_LT(legends[1].xa, legends[2].xa);
  // Pens 1, 2, then 1 again on a device of two colours.
  std::vector<int> pens;
  for (const auto& call : plot.driver->of("colour")) pens.push_back(call.code);
  EXPECT_EQ(pens, (std::vector<int>{1, 2, 1}));
  ASSERT_FALSE(plot.driver->of("close").empty());
  // The last close call is asked to wait.
  EXPECT_TRUE(plot.driver->of("close").back().wait);
}

// ---- short circuit ------------------------------------------------------------------------

TEST(ShortCircuitTool, TheFaultNodeMovesLastAndItsBranchesAreListed) {
  MatrixDrawing d;
  buildShortCircuit(d);
  Tool tool(d);
  tool.open();
  const FactorisationStore& f = tool.store;
  // A, B and C take part. The fault node B is moved to the last row, after A and C.
  ASSERT_EQ(f.toolNodeCount, 3);
  EXPECT_EQ(f.equivalentOrder[0].trimmed(), "A");
  EXPECT_EQ(f.equivalentOrder[1].trimmed(), "C");
  EXPECT_EQ(f.equivalentOrder[2].trimmed(), "B");
  EXPECT_EQ(f.V(1, 1, 3), (Complex32{1.0f, 0.0f}));
  // Row B is last: y(L1) + y(L2) + jB/2 of L2.
  const C y1 = 1.0 / C(1, 1), y2 = 1.0 / C(1, 2);
  const double halfB = 2 * 3.1415927 * 50 * 1000e-9 / 2;
  EXPECT_TRUE(near(value(f.Y(1, 1, 3, 3)), y1 + y2 + C(0, halfB), 1e-5));
  // Row 3 (B) at column 1 (A) carries -y of L1, and row 2 (C) at column 3 (B) carries -y of L2.
  EXPECT_TRUE(near(value(f.Y(1, 1, 3, 1)), -y1, 1e-6));
  EXPECT_TRUE(near(value(f.Y(1, 1, 2, 3)), -y2, 1e-6));
  std::vector<std::string> names, farEnds;
  for (const auto& b : f.sc.branches) {
    names.emplace_back(b.name.trimmed());
    farEnds.emplace_back(b.farEnd.trimmed());
  }
  // Each line gives its own branch and a capacitance branch named by capacitanceName, L1 included
  // even though its capacitance is blank. The capacitance branches show B as their far end.
  EXPECT_EQ(names, (std::vector<std::string>{"L1", "$L1_C1", "L2", "$L2_C2"}));
  EXPECT_EQ(farEnds, (std::vector<std::string>{"A", "B", "C", "B"}));
  // Only L2's capacitance branch carries jB/2 here.
  EXPECT_TRUE(near(value(f.sc.branches[3].admittance), C(0, halfB), 1e-4));
}

TEST(ShortCircuitTool, AFeederAloneAtTheFaultCarriesTheWholeFaultCurrent) {
  MatrixDrawing d;
  // A feeder of 110 MVA at 10 kV with c 1.1 stands directly on the fault node.
  d.add(NET, {{{"B", "", "Q1"}, {"1.0"}}, {{}, {"10", "10", "110", "", "", "", "1.1"}}});
  d.add(BUS, {{{"B", "", "BB"}, {"10"}}, {{"F1"}, {"RST"}}});
  d.state.doc.faults.faultLocationCount = 1;
  d.registerNodes();
  d.shortCircuit(1);
  Tool tool(d);
  tool.open();
  const ScResultBlock& sc = tool.store.sc;
  ASSERT_EQ(sc.branchCount(), 1);
  // Z = 1.1 * 10^2 / 110 = 1 ohm = 1 pu: I" = c / Z = -j1.1 pu.
  EXPECT_TRUE(near(value(sc.currentPu[0]), C(0, -1.1), 1e-6));
  // The only branch carries the same current as the fault.
  EXPECT_EQ(sc.currentPu[1], sc.currentPu[0]);
  // In kA: 1.1 pu × 100 MVA / (√3 × 10 kV) = 6.351 kA.
  EXPECT_TRUE(near(value(sc.currentKa[0]), C(0, -1.1 * 100 / (std::sqrt(3.0) * 10)), 1e-6));
  EXPECT_NEAR(sc.angle[0], -90.0f, 1e-4);
  // 1.1 × 100 = 110 MVA, in quadrature like the current.
  EXPECT_TRUE(near(value(sc.power[0]), C(0, -110), 1e-6));
  const Triangularisation t{d.session, tool.store, {}};
  // KSPLOT formats branch 1, and its power text shows the magnitude 110.0.
  const CurrentTexts texts = KSPLOT(t, 1);
  EXPECT_EQ(texts.real, "  0.0000");
  EXPECT_EQ(texts.imag, "-j1.1000");
  EXPECT_EQ(texts.kiloAmperes, "  6.351");
  EXPECT_EQ(texts.angle, " -90.000");
  EXPECT_EQ(texts.power, "  110.0");
}

TEST(ShortCircuitTool, AFaultLocationOnAnInactiveElementIsRefused) {
  MatrixDrawing d;
  buildShortCircuit(d);
  Tool tool(d);
  // Capacitances are off here, so the matrix holds only the line branches.
  tool.d.session.dialog.lineCapacitances = 0;
  // The admittance matrix is computed with the fault; then the busbar
  // leaves the calculation.
  const MatrixDialogState saved = d.session.dialog;
  resetMatrixDialog(d.session);
  // The reset is undone in full, so every dialog field stays as set.
  d.session.dialog = saved;
  ASSERT_EQ(YMAIN(d.session), 2);
  ElementTable& table = d.state.doc.table;
  for (std::int32_t r = 1; r <= table.rowsInUse; ++r)
    if (std::as_const(table).attr(r, 1) > 0 && std::as_const(table).typeOf(r) == BUS) table.attr(r, 8) = 1;
  d.ui.queueAnswer(MessageAnswer::Ok);
  // The refusal still returns 2 and shows only this one message.
  EXPECT_EQ(DREIFKT(d.session, tool.store, {}), 2);
  EXPECT_EQ(messageTexts(d.ui), std::vector<std::string>{"Missing short circuit location!"});
}

TEST(ShortCircuitTool, ACancelInTheBranchSearchKeepsTheToolShut) {
  MatrixDrawing d;
  buildShortCircuit(d);
  // A motor at the fault node without its system voltage, which only the
  // branch search asks for.
  d.add(MOT, {{{"B", "", "M1"}, {"1", "", "10", "", "0.8", "2", "", "0.9", "5"}}});
  // The registered names are cleared and registered again, so the node list includes the motor.
  d.state.doc.nodeNames.clear();
  d.registerNodes();
  // The element dialog that the branch search opens is cancelled. No message follows, and the
  // tool's dialog never opens.
  d.ui.queueElementDialog(DialogResult::Cancelled);
  Tool tool(d);
  tool.open();
  EXPECT_EQ(tool.opened, 0);
  EXPECT_EQ(d.ui.records().back().kind, ScriptedInteraction::Kind::ElementDialog);
  EXPECT_TRUE(messageTexts(d.ui).empty());
}

// Eight parallel lines end at the fault node: the window shows seven, the
// results and the files keep eight.
TEST(ShortCircuitTool, TheCurrentsWindowLimitsOnlyWhatItShows) {
  MatrixDrawing d;
  d.add(NET, {{{"A", "", "Q1"}, {"1.0"}}, {{}, {"10", "10", "110", "", "", "", "1.1"}}});
  // Eight equal lines L1 to L8 run from A to B.
  for (int i = 1; i <= 8; ++i) d.add(LIN, {{{"A", "B", "L" + std::to_string(i)}, {"1", "1", "1", "", "", "10"}}});
  d.add(BUS, {{{"B", "", "BB"}, {"10"}}, {{"F1"}, {"RST"}}});
  d.state.doc.faults.faultLocationCount = 1;
  d.registerNodes();
  d.shortCircuit(1);
  d.ui.queueAnswer(MessageAnswer::Ok);  // the warning, once
  Tool tool(d);
  std::vector<std::int32_t> shown;
  // shownBranchCount gives how many branches the currents window lists.
  tool.inResults = [&](Triangularisation& t) { shown.push_back(shownBranchCount(t)); };
  tool.inDialog = [&](Triangularisation& t) {
    EXPECT_EQ(DNEXT(t), 2);  // step 2
    EXPECT_EQ(DNEXT(t), 2);  // step 3: the currents
    EXPECT_EQ(DNEXT(t), 2);  // step 4, Next greyed while they are open
    EXPECT_EQ(t.f.currentStep, 4);
    EXPECT_EQ(DNEXT(t), 2);  // no step beyond
    EXPECT_EQ(t.f.currentStep, 4);
    EXPECT_EQ(DPREV(t), 2);
    EXPECT_EQ(t.f.currentStep, 3);
    // The store keeps all eight branches even though the window lists seven.
    EXPECT_EQ(t.f.sc.branchCount(), 8);
    const std::vector<std::string> text = shortCircuitTextLines(t);
    // The text lines end with branch 8, L8.
    EXPECT_EQ(text.back().substr(0, 18), "Branch  8 L8      ");
    EXPECT_EQ(shortCircuitTableLines(t).back().substr(0, 15), "Branch 8      \x14");
  };
  tool.open();
  // The results opened three times, each showing seven branches.
  EXPECT_EQ(shown, (std::vector<std::int32_t>{7, 7, 7}));
  EXPECT_EQ(messageTexts(d.ui).size(), 1u);
}

// The units window: one row per unit, the list holding each unit's
// transformer before its generator; a name left over has no row.
TEST(ShortCircuitTool, ThePowerStationWindowPairsEachGeneratorWithItsTransformer) {
  struct Row {
    std::int32_t number;
    std::string generator, transformer;
    // Defaulted equality lets EXPECT_EQ compare the rows.
    bool operator==(const Row&) const = default;
  };
  struct Case {
    std::vector<std::string> list;
    std::vector<Row> rows;
  };
  // Names pair up two at a time, transformer then generator, and the numbering starts at 1. An odd
  // last name, T1 alone or T3, gives no row.
  const Case cases[] = {
      {{}, {}},
      {{"T1"}, {}},
      {{"T1", "G1"}, {{1, "G1", "T1"}}},
      {{"TRAFO 1", "GEN 1", "T2", "G2", "T3"}, {{1, "GEN 1", "TRAFO 1"}, {2, "G2", "T2"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.list));
    AppState state;
    ScriptedInteraction ui;
    MatrixSession s(state, ui);
    for (const std::string& name : c.list) s.nodes.powerStationUnits.push_back(Name8::truncated(name));
    std::vector<Row> rows;
    for (const PowerStationRow& r : powerStationRows(s))
      rows.push_back({r.number, std::string(r.generator.trimmed()), std::string(r.transformer.trimmed())});
    EXPECT_EQ(rows, c.rows);
  }
}

TEST(ShortCircuitTool, SectionAndCapacitanceNames) {
  struct Case {
    const char* name;
    bool german;
    std::int32_t k;  // 0: section name
    const char* expected;
  };
  // Section names put '$' before the element name and add "_KS" in German or "_SC" in English;
  // capacitance names add "_C" and a number. In these cases the element name is shortened so each
  // result fits eight characters, for example "BUS0001" becomes "$BUS0_KS".
  const Case cases[] = {
      {"N1", true, 0, "$N1_KS"},     {"BUS0001", true, 0, "$BUS0_KS"}, {"N1", false, 0, "$N1_SC"},
      {"L12", false, 1, "$L12_C1"},  {"LINE", false, 12, "$LIN_C12"}, {"LINE1234", false, 3, "$LIN_C33"},
      {"LINE123", false, 10, "$LIN_C10"},
  };
  for (const Case& c : cases) {
    const Name8 name = Name8::truncated(c.name);
    const Name8 built = c.k == 0 ? sectionName(name, c.german) : capacitanceName(name, c.k);
    EXPECT_EQ(built.trimmed(), c.expected) << c.name << " " << c.k;
  }
}

TEST(Triangularisation, NineRegisteredNodesKeepTheToolShut) {
  // A and N1 to N8 make nine registered nodes.
  MatrixDrawing d;
  d.add(NET, {{{"A", "", "Q1"}, {"1.0"}}, {{}, {"10", "10", "110", "", "", "", "1.1"}}});
  for (int i = 1; i <= 8; ++i) d.add(LIN, {{{"A", "N" + std::to_string(i), "L" + std::to_string(i)}, {"1", "1", "1", "", "", "10"}}});
  d.registerNodes();
  FactorisationStore store;
  int opened = 0;
  TriangularisationViews views;
  views.dialog = [&](Triangularisation&) { ++opened; };
  // DREIFKT returns 2 without opening its dialog and without recording any message or dialog.
  EXPECT_EQ(DREIFKT(d.session, store, views), 2);
  EXPECT_EQ(opened, 0);
  EXPECT_TRUE(d.ui.records().empty());
}

}  // namespace
}  // namespace kalviro
