// The assembly of the matrix from the stamps: which element lands in which
// entry, in which model, with which lists.

#include "matrix_tool/assembly.h"

#include <gtest/gtest.h>

#include "matrix_tool/computation.h"
#include "matrix_tool/matrix_fixture.h"
#include "matrix_tool/stamps.h"

namespace kalviro {
namespace {

using testing_support::MatrixDrawing;
using testing_support::near;
using testing_support::PageText;
using testing_support::value;
using C = std::complex<double>;

// Checks how YCALC assembles the per-unit admittance matrix from the drawing's elements. Most
// tests compare an entry against alone, which rebuilds one element in a drawing of its own with
// the node list forced to the same names, so that a sum of separate contributions can be checked
// against the full drawing. Short-circuit models are chosen with shortCircuit before assembly. The
// PassiveStub fixture runs YKLIST first, so the left-out nodes and the fault node are known. The
// last tests check that an unusable frequency, a cancelled data dialog or an out-of-range value
// ends YCALC with 1.
const PageText kFeeder = {{"A", "", "Q1"}, {"1.0"}};
const PageText kFeederData = {{}, {"110", "", "5000", "0.1", "", "", "1.1"}};

std::int32_t addLine(MatrixDrawing& d, const char* a, const char* b, const char* name, const char* fault = "",
                     const char* length = "100", const char* capacitance = "10") {
  // The data page holds the length in km, then two per-km values (100 km of them give 10 + j40 ohm
  // in the tests), the per-km capacitance in nF and the nominal voltage. The second page holds the
  // fault location's name and its distance, 30.
  return d.add(LIN, {{{a, b, name}, {length, "0.1", "0.4", capacitance, "", "110"}}, {{fault}, {"", "30"}}});
}

// The entry an element alone gives: the same element in a drawing of its
// own, assembled at the same nodes in the same model.
C alone(std::int32_t i, std::int32_t j, const std::function<void(MatrixDrawing&)>& build,
        const std::vector<std::string>& nodes, std::int32_t model = 0) {
  MatrixDrawing d;
  build(d);
  if (model != 0) d.shortCircuit(model);
  // The node list is written directly instead of registered, so the element's entry lands at the
  // same index as in the full drawing, even where the element alone would register fewer nodes, as
  // a line with a blank end does.
  d.session.nodes.n = static_cast<std::int32_t>(nodes.size());
  for (std::size_t k = 0; k < nodes.size(); ++k) d.session.nodes.node[k] = Name8::truncated(nodes[k]);
  EXPECT_EQ(YCALC(d.session), 0);
  return d.entry(i, j);
}

TEST(Assembly, ALineIsAPiBetweenItsNodes) {
  MatrixDrawing d;
  addLine(d, "A", "B", "L1");
  ASSERT_EQ(d.registerNodes(), 2);
  ASSERT_EQ(YCALC(d.session), 0);
  // Base admittance 100 / 110^2 = 0.008264 S. The series branch 1 / (10 + j40) ohm = 0.00588 -
  // j0.02353 S becomes 0.7118 - j2.847 per unit.
  const double yb = 100.0 / (110.0 * 110.0);
  const C series = 1.0 / C(10, 40) / yb;
  // Line charging is 2 pi x 50 x 10 nF/km x 100 km = 0.000314 S. Half of it, 0.000157 S, divided
  // by the base gives 0.0190 per unit at each end.
  const C halfB(0, 2 * 3.14159265 * 50 * 10 * 100 * 1e-9 / 2 / yb);
  EXPECT_TRUE(near(d.entry(1, 1), series + halfB, 1e-5));
  EXPECT_TRUE(near(d.entry(2, 2), series + halfB, 1e-5));
  EXPECT_TRUE(near(d.entry(1, 2), -series, 1e-5));
  EXPECT_TRUE(near(d.entry(2, 1), -series, 1e-5));
}

TEST(Assembly, OneNodeSumsItsShuntElementsAndBranchesWithABlankEnd) {
  auto feeder = [](MatrixDrawing& d) { d.add(NET, {kFeeder, kFeederData}); };
  auto load = [](MatrixDrawing& d) { d.add(LOD, {{{"A", "", "LD"}, {"-10", "-5", "", "", "", "", "", "110"}}}); };
  auto line = [](MatrixDrawing& d) { addLine(d, "A", "", "L1"); };
  MatrixDrawing d;
  feeder(d);
  load(d);
  line(d);
  ASSERT_EQ(d.registerNodes(), 1);
  ASSERT_EQ(YCALC(d.session), 0);
  // Each element's diagonal contribution is taken alone at the single node A, and the three are
  // summed.
  const C sum = alone(1, 1, feeder, {"A"}) + alone(1, 1, load, {"A"}) + alone(1, 1, line, {"A"});
  EXPECT_TRUE(near(d.entry(1, 1), sum, 1e-6));
  // This guards the sum check: the line with a blank end must itself add something at A.
  EXPECT_NE(alone(1, 1, line, {"A"}), C(0));
}

TEST(Assembly, AStarPointAtAMatrixNodeAddsToThatDiagonalForLoadsAndFeedersOnly) {
  MatrixDrawing d;
  d.add(LOD, {{{"A", "B", "LD"}, {"-10", "-5", "", "", "", "", "", "110"}}});
  d.add(GEN, {{{"A", "B", "G1"}, {"1.0"}}, {{}, {"100", "110", "110", "0.8"}}, {{}, {"", "", "0.002"}},
              {{}, {"", "0.2", "", "", "1.8"}}});
  addLine(d, "B", "", "L1");  // makes B a node
  d.registerNodes();
  ASSERT_EQ(d.session.nodes.n, 2);
  ASSERT_EQ(YCALC(d.session), 0);
  const C load = alone(1, 1, [](MatrixDrawing& e) {
    e.add(LOD, {{{"A", "B", "LD"}, {"-10", "-5", "", "", "", "", "", "110"}}});
  }, {"A", "B"});
  const C line = alone(2, 2, [](MatrixDrawing& e) { addLine(e, "B", "", "L1"); }, {"A", "B"});
  // B's diagonal holds only the line and the load, so the generator adds nothing to it, and A and
  // B stay uncoupled.
  EXPECT_TRUE(near(d.entry(2, 2), line + load, 1e-6));
  EXPECT_EQ(d.entry(1, 2), C(0));
  EXPECT_EQ(d.entry(2, 1), C(0));
}

TEST(Assembly, AFaultLocationSplitsTheLineOnlyInTheShortCircuitModels) {
  for (std::int32_t model : {0, 1, 2}) {
    MatrixDrawing d;
    addLine(d, "A", "B", "L1", "F");
    d.registerNodes();
    // The fault location F on the line registers a third node even in load flow.
    ASSERT_EQ(d.session.nodes.n, 3);  // A, B, F
    if (model != 0) d.shortCircuit(model);
    ASSERT_EQ(YCALC(d.session), 0);
    // In load flow F is a node without entries, and the line still couples A and B directly.
    if (model == 0) {
      for (std::int32_t k = 1; k <= 3; ++k) {
        EXPECT_EQ(d.entry(3, k), C(0)) << k;
        EXPECT_EQ(d.entry(k, 3), C(0)) << k;
      }
      EXPECT_NE(d.entry(1, 2), C(0));
      continue;
    }
    const double yb = 100.0 / (110.0 * 110.0);
    EXPECT_EQ(d.entry(1, 2), C(0)) << model;
    // The 30 km fault distance splits the 100 km line into sections of 3 + j12 and 7 + j28 ohm,
    // and A and B lose their direct coupling.
    EXPECT_TRUE(near(d.entry(1, 3), -1.0 / C(3, 12) / yb, 1e-5)) << model;   // 30 km
    EXPECT_TRUE(near(d.entry(2, 3), -1.0 / C(7, 28) / yb, 1e-5)) << model;   // 70 km
    EXPECT_TRUE(near(d.entry(3, 3), (1.0 / C(3, 12) + 1.0 / C(7, 28)) / yb, 1e-5)) << model;
  }
}

TEST(Assembly, InactiveAndDeletedElementsNeverContribute) {
  MatrixDrawing d;
  addLine(d, "A", "B", "L1");
  const std::int32_t inactive = addLine(d, "A", "B", "L2");
  const std::int32_t deleted = addLine(d, "A", "B", "L3");
  d.registerNodes();
  // Both lines are disabled after registration, so the node list is the same as with three active
  // lines.
  d.state.doc.table.attr(inactive, 8) = 1;
  d.state.doc.table.markDeleted(deleted);
  ASSERT_EQ(YCALC(d.session), 0);
  // Only L1 counts: the coupling equals that of L1 alone.
  EXPECT_TRUE(near(d.entry(1, 2), alone(1, 2, [](MatrixDrawing& e) { addLine(e, "A", "B", "L1"); }, {"A", "B"}), 1e-7));
}

TEST(Assembly, AComplexRatioMakesTheMatrixUnsymmetric) {
  MatrixDrawing d;
  d.add(TRF, {{{"HV", "", "T1"}, {"115", "110", "40", "0.5", "12"}}, {{"LV"}, {"20", "20"}, "05"}});
  d.registerNodes();
  // The third mark selects the transformer model whose two couplings the test expects to differ.
  d.state.matrixTool.transformerModelMarks = {0, 0, 1};
  ASSERT_EQ(YCALC(d.session), 0);
  EXPECT_NE(d.entry(1, 2), d.entry(2, 1));
  // The two couplings differ only by a rotation: entry (1,2) is entry (2,1) times the conjugate of
  // a unit phasor at 300 degrees.
  EXPECT_TRUE(near(d.entry(1, 2), std::conj(std::polar(1.0, 300.0 * 3.14159265 / 180)) * d.entry(2, 1), 1e-5));
}

TEST(Assembly, ThreeWindingTransformerCouplesEachWindingWithItsInternalNode) {
  MatrixDrawing d;
  d.add(TR3, {{{"W1", "", "T3"}, {"110", "110", "100", "", "10"}},
              {},
              {{"W2"}, {"20", "20", "100", "", "8"}},
              {},
              {{"W3"}, {"10", "10", "100", "", "6"}}});
  // Three winding nodes plus the internal node, which is registered last.
  ASSERT_EQ(d.registerNodes(), 4);
  ASSERT_EQ(d.session.nodes.at(4).trimmed(), "$TRAF3_1");
  ASSERT_EQ(YCALC(d.session), 0);
  // Star branches j0.04, j0.06, j0.02 per unit.
  EXPECT_TRUE(near(d.entry(4, 4), 1.0 / C(0, 0.04) + 1.0 / C(0, 0.06) + 1.0 / C(0, 0.02), 1e-5));
  // Each winding couples only to the internal node; no two windings couple directly.
  EXPECT_TRUE(near(d.entry(1, 4), -1.0 / C(0, 0.04), 1e-5));
  EXPECT_TRUE(near(d.entry(4, 3), -1.0 / C(0, 0.02), 1e-5));
  EXPECT_EQ(d.entry(1, 2), C(0));
}

// Feeder at A, line A-B, line B-C, the fault location at the busbar of B:
// C and the line B-C are passive; with a load at B too.
class PassiveStub : public ::testing::Test {
 protected:
  void SetUp() override {
    d.add(NET, {kFeeder, kFeederData});
    addLine(d, "A", "B", "L1");
    addLine(d, "B", "C", "L2");
    bus = d.add(BUS, {{{"B", "", "BB"}, {"110"}}, {{"F1"}, {"RST"}}});
    d.add(LOD, {{{"B", "", "LD"}, {"-10", "-5", "", "", "", "", "", "110"}}});
    // One fault location is declared, so YKLIST takes the busbar's node B as the fault node.
    d.state.doc.faults.faultLocationCount = 1;
    d.registerNodes();
    d.shortCircuit(1);
    YKLIST(d.session);
  }
  MatrixDrawing d;
  std::int32_t bus = 0;
};

TEST_F(PassiveStub, LeftOutNodesAreZeroAndTheFaultNodeOmitsLeftOutBranches) {
  // The fault sits at B, and C, which is reached only over L2, is the one left-out node.
  ASSERT_EQ(d.session.nodes.faultNode.trimmed(), "B");
  ASSERT_EQ(d.session.nodes.passiveNodes, std::vector<Name8>{Name8::truncated("C")});
  ASSERT_EQ(YCALC(d.session), 0);
  for (std::int32_t k = 1; k <= 3; ++k) {
    // Row and column 3, which belong to C, are zero.
    EXPECT_EQ(d.entry(3, k), C(0)) << k;
    EXPECT_EQ(d.entry(k, 3), C(0)) << k;
  }
  const C lineAB = alone(2, 2, [](MatrixDrawing& e) { addLine(e, "A", "B", "L1"); }, {"A", "B"}, 1);
  EXPECT_TRUE(near(d.entry(2, 2), lineAB, 1e-6));  // without L2 (and the load, nothing in short circuit)

  // Showing passive series impedances brings L2 back: C's row and the B-C coupling are filled, and
  // B's diagonal gains L2's share.
  d.state.matrixTool.showPassiveSeriesImpedances = 1;
  ASSERT_EQ(YCALC(d.session), 0);
  EXPECT_NE(d.entry(3, 3), C(0));
  EXPECT_NE(d.entry(2, 3), C(0));
  EXPECT_TRUE(near(d.entry(2, 2),
                   lineAB + alone(1, 1, [](MatrixDrawing& e) { addLine(e, "B", "C", "L2"); }, {"B", "C"}, 1), 1e-6));
}

TEST_F(PassiveStub, ALeftOutBranchStillCountsAtANodeThatIsNotTheFault) {
  // Fault moved away from B: B keeps L2 on its diagonal although L2 leads
  // to the left-out node C.
  d.state.doc.table.name(bus + 1, 1).clear();
  d.session.nodes.faultNode = Name8::truncated("A");
  ASSERT_EQ(YCALC(d.session), 0);
  const C both = alone(2, 2, [](MatrixDrawing& e) {
    addLine(e, "A", "B", "L1");
    addLine(e, "B", "C", "L2");
  }, {"A", "B", "C"}, 1);
  EXPECT_TRUE(near(d.entry(2, 2), both, 1e-6));
  // C itself stays left out, so L2 adds to B's diagonal but not to the coupling between B and C.
  EXPECT_EQ(d.entry(2, 3), C(0));
}

TEST(Assembly, AnUnusableFrequencyStopsBeforeAnythingIsComputed) {
  // Blank, zero, negative, comma-decimal and non-numeric frequencies are each refused.
  for (const char* frequency : {"", "0", "-50", "5,0", "abc"}) {
    MatrixDrawing d(frequency);
    addLine(d, "A", "B", "L1");
    d.registerNodes();
    // A marker value placed in the matrix shows afterwards that nothing was written.
    d.session.matrix.at(1, 1) = {7.0f, 7.0f};
    d.ui.queueAnswer(MessageAnswer::Ok);
    EXPECT_EQ(YCALC(d.session), 1) << frequency;
    ASSERT_EQ(d.ui.records().size(), 1u) << frequency;
    EXPECT_EQ(d.ui.records()[0].icon, MessageIcon::Stop);
    EXPECT_NE(d.ui.records()[0].text.find("frequency"), std::string::npos);
    EXPECT_EQ(value(d.session.matrix.at(1, 1)), C(7, 7)) << frequency;
  }
}

TEST(Assembly, ACancelledDataDialogStopsTheAssembly) {
  MatrixDrawing d;
  const std::int32_t h = addLine(d, "A", "B", "L1");
  // Blanking field 6 of the line makes YCALC open the element's data dialog.
  d.param(h, 6, "");  // nominal voltage missing
  d.registerNodes();
  d.ui.queueElementDialog(DialogResult::Cancelled);
  // The cancelled dialog ends YCALC with 1, the same result as the frequency stop.
  EXPECT_EQ(YCALC(d.session), 1);
  EXPECT_EQ(d.ui.records().size(), 1u);
}

TEST(Assembly, DataAtTheEdgeOfTheNumberRangeGiveAMessageInsteadOfAnInfinity) {
  MatrixDrawing d;
  // 1E-38 km of line: a series admittance beyond the float range.
  d.add(LIN, {{{"A", "B", "L1"}, {"1.E-38", "0.1", "0.4", "", "", "110"}}});
  d.registerNodes();
  d.ui.queueAnswer(MessageAnswer::Ok);
  EXPECT_EQ(YCALC(d.session), 1);
  ASSERT_EQ(d.ui.records().size(), 1u);
  // The message names the element whose value went out of range.
  EXPECT_NE(d.ui.records()[0].text.find("L1"), std::string::npos);
  // No infinity is left in any of the four entries.
  for (std::int32_t i = 1; i <= 2; ++i)
    for (std::int32_t j = 1; j <= 2; ++j) EXPECT_TRUE(cIsFinite(d.session.matrix.at(i, j)));
}

}  // namespace
}  // namespace kalviro
