// The element stamps against worked values: each element's admittance is
// turned back into ohms (or per unit of the rating) and compared with the
// impedance its data describe.

#include "matrix_tool/stamps.h"

#include <gtest/gtest.h>

#include <cmath>

#include "matrix_tool/matrix_fixture.h"

namespace kalviro {
namespace {

using testing_support::MatrixDrawing;
using testing_support::near;
using testing_support::PageText;
using testing_support::value;
using C = std::complex<double>;

// Double-precision pi for the hand values. The calls under test receive a float angular frequency
// built from 3.1415927f, so the comparisons carry tolerances near 1e-5 rather than demanding exact
// equality.
const double kPi = 3.14159265358979;

// ---- line ------------------------------------------------------------------

// 100 km, R' 0.1, X' 0.4, Cb' 10 nF/km on 110 kV, fault location 30 km from
// node 1.
std::int32_t addLine(MatrixDrawing& d) {
  // Returns the element's head row, which d.stamp and d.param address. 100 km at 0.1 + j0.4 ohm/km
  // gives a series impedance of 10 + j40 ohm, and 10 nF/km over 100 km gives 1000 nF of shunt
  // capacitance.
  return d.add(LIN, {{{"A", "B", "L1"}, {"100", "0.1", "0.4", "10", "", "110"}},
                     {{"F"}, {"", "30"}}});
}

TEST(LineStamp, HalfTheShuntSusceptanceCountsOnTheDiagonalWhereTheModelTakesCapacitances) {
  // Series admittance of the whole line in siemens: 1/(10 + j40) is about 0.00588 - j0.02353 S.
  const C series = 1.0 / C(10.0, 40.0);
  // The susceptance is omega C with C = 100 km × 10 nF/km = 1e-6 F, and it is halved as in a pi
  // section.
  const C halfB(0.0, 2 * kPi * 50 * 10 * 100 * 1e-9 / 2);  // 1.5708e-4 S
  struct Case {
    const char* what;
    std::int32_t model;
    std::int32_t lineCapacitances;
    std::int32_t capacitanceFlag;
    C siemens;
  };
  // Model 0 is the load flow and models 1 and 2 are short-circuit variants. capacitanceFlag 1 asks
  // for a diagonal entry and 0 for an off-diagonal one. Only diagonal entries gain halfB, and in
  // short circuit only when lineCapacitances is 1.
  const Case cases[] = {
      {"load flow, diagonal", 0, 0, 1, series + halfB},
      {"load flow, off the diagonal", 0, 0, 0, series},
      {"short circuit without line capacitances", 1, 0, 1, series},
      {"short circuit with line capacitances", 2, 1, 1, series + halfB},
      {"short circuit with line capacitances, off the diagonal", 2, 1, 0, series},
  };
  for (const Case& c : cases) {
    MatrixDrawing d;
    const std::int32_t h = addLine(d);
    // Model 0 leaves the drawing as the fixture builds it. Any other model first sets up the
    // short-circuit calculation with that model.
    if (c.model != 0) d.shortCircuit(c.model);
    d.session.dialog.lineCapacitances = c.lineCapacitances;
    const Complex32 y = d.stamp(h, [&](Complex32& r) {
      // The two trailing zeros ask for no split at the fault location, so the full 100 km counts;
      // the split test below sets them.
      return YCALC_LINE(d.session, c.capacitanceFlag, c.model, r, 2 * 3.1415927f * 50, 0, 0);
    });
    // value(y) is per unit of 100 MVA. Multiplying by 100/110², the base admittance at 110 kV,
    // gives siemens; for example 1/(10 + j40) S is about 0.7118 - j2.847 pu.
    EXPECT_TRUE(near(value(y) * (100.0 / (110.0 * 110.0)), c.siemens, 1e-5)) << c.what;
  }
  // Holds the hand figure written beside halfB.
  EXPECT_NEAR(halfB.imag(), 1.5708e-4, 1e-8);
}

TEST(LineStamp, ASplitLineGivesTheSectionOnEachSideOfTheFaultLocation) {
  MatrixDrawing d;
  const std::int32_t h = addLine(d);
  // Split flag 1 with a last argument of 1 gives the section from node 1 to the fault location: 30
  // km × (0.1 + j0.4) = 3 + j12 ohm.
  const Complex32 toFault = d.stamp(h, [&](Complex32& r) { return YCALC_LINE(d.session, 0, 1, r, 314.159f, 1, 1); });
  // A last argument of 0 gives the remaining 70 km, 7 + j28 ohm. Together the two sections add up
  // to the unsplit 10 + j40.
  const Complex32 fromFault = d.stamp(h, [&](Complex32& r) { return YCALC_LINE(d.session, 0, 1, r, 314.159f, 1, 0); });
  // d.ohms turns the per-unit admittance back into ohms at the voltage given.
  EXPECT_TRUE(near(d.ohms(toFault, 110), C(3, 12), 1e-6));    // 30 km
  EXPECT_TRUE(near(d.ohms(fromFault, 110), C(7, 28), 1e-6));  // 70 km
}

// ---- serial impedance ------------------------------------------------------

TEST(SerialStamp, TheSeriesCapacitanceAndTheReactorsRatedVoltageShapeTheImpedance) {
  // The series capacitor adds -j/(omega C) = -j/(314.159 × 1e-6) = -j3183.1 ohm to X 10. While the
  // reactor page names 20 kV, the result converts back with 20 kV; once that field is blanked, the
  // system's 21 kV is the reference.
  MatrixDrawing d;
  // R 1, X 10, C 1000 nF on a 21 kV system; the reactor page names 20 kV.
  const std::int32_t h = d.add(SER, {{{"A", "B", "X1"}, {"1", "10", "", "1000", "", "21"}}, {{}, {"20"}}});
  const float omega = 2 * 3.1415927f * 50;
  Complex32 y = d.stamp(h, [&](Complex32& r) { return YCALC_SERIAL(d.session, r, omega); });
  EXPECT_TRUE(near(d.ohms(y, 20), C(1, 10 - 3183.1), 2e-5));
  // Blanks field 1 of the element's second row, which holds the reactor's rated voltage.
  d.param(h + 1, 1, "");
  y = d.stamp(h, [&](Complex32& r) { return YCALC_SERIAL(d.session, r, omega); });
  EXPECT_TRUE(near(d.ohms(y, 21), C(1, 10 - 3183.1), 2e-5));
}

// ---- two-winding transformer -----------------------------------------------

// 40 MVA, ukr 12 %, uRr 0.5 %, winding 1 rated ur1 on a un1 system,
// winding 2 rated ur2 on a un2 system.
std::int32_t addTransformer(MatrixDrawing& d, const char* ur1 = "110", const char* ur2 = "20", const char* clock = "",
                            const char* un1 = "110", const char* un2 = "20") {
  // Page 1 holds ur1, un1, 40 MVA, uRr 0.5 % and ukr 12 %; page 2 holds ur2, un2 and the clock
  // figure. With the defaults each winding is rated at its system voltage, so no ratio correction
  // enters.
  return d.add(TRF, {{{"HV", "", "T1"}, {ur1, un1, "40", "0.5", "12"}},
                     {{"LV"}, {ur2, un2}, clock}});
}

// ukr 0.12 and uRr 0.005 give x = sqrt(0.12² - 0.005²) = 0.119896. Scaled by 100/40, z is 0.0125 +
// j0.29974 per unit of 100 MVA.
TEST(TransformerStamp, ShortCircuitImpedanceByModel) {
  // z = (0.005 + j0.119896) * 100/40 per unit of 100 MVA.
  const C z = C(0.005, std::sqrt(0.12 * 0.12 - 0.005 * 0.005)) * 2.5;
  struct Case {
    const char* what;
    std::int32_t model;
    double factor;
  };
  // 0.97487 is 1.045 / (1 + 0.6 × 0.119896) = 1.045 / 1.07194, the factor of model 2. Models 1 and
  // 3 expect the impedance unchanged.
  const Case cases[] = {
      {"without correction", 1, 1.0},
      {"network transformer, 2001 edition: K_T", 2, 0.97487},
      {"network transformer, 1988 edition: no K_T", 3, 1.0},
  };
  for (const Case& c : cases) {
    MatrixDrawing d;
    const std::int32_t h = addTransformer(d);
    d.shortCircuit(c.model);
    // Both sides must give the same impedance, because both windings are rated at their system
    // voltage.
    for (std::int32_t side : {1, 0}) {
      // A copy is passed, because YCALC_TRAFO2 takes the side by reference and can rewrite it, as
      // the pi-model test shows.
      std::int32_t flag = side;
      const Complex32 y = d.stamp(h, [&](Complex32& r) { return YCALC_TRAFO2(d.session, r, c.model, flag, 1); });
      EXPECT_TRUE(near(1.0 / value(y), z * c.factor, 2e-5)) << c.what << ", side " << side;
    }
  }
}

TEST(TransformerStamp, LoadFlowSeriesModelRefersTheImpedanceToTheRowNodesSystem) {
  MatrixDrawing d;
  // Winding 1 is rated 115 kV on a 110 kV system. Seen from the high-voltage row node, the
  // impedance grows by t1 = (115/110)² = 1.09298.
  const std::int32_t h = addTransformer(d, "115", "20");
  const C z = C(0.005, std::sqrt(0.12 * 0.12 - 0.005 * 0.005)) * 2.5;
  const double t1 = (115.0 / 110.0) * (115.0 / 110.0);
  std::int32_t side = 1;
  // Model 0 with no transformerModelMarks set and a last argument of 0 is the series model. Side 1
  // puts the row node on winding 1.
  Complex32 y = d.stamp(h, [&](Complex32& r) { return YCALC_TRAFO2(d.session, r, 0, side, 0); });
  EXPECT_TRUE(near(value(y), 1.0 / z / t1, 2e-5));
  side = 0;
  // Winding 2 is rated 20 kV on 20 kV, so from its side the plain 1/z comes back.
  y = d.stamp(h, [&](Complex32& r) { return YCALC_TRAFO2(d.session, r, 0, side, 0); });
  EXPECT_TRUE(near(value(y), 1.0 / z, 2e-5));
}

TEST(TransformerStamp, LoadFlowPiModelsPutTheRatioOnTheLowerVoltageSide) {
  // This is the off-nominal ratio of winding 1. The cases expect it on the low-voltage side: n² on
  // that diagonal and n off the diagonal.
  const double n = 115.0 / 110.0;  // 1.04545
  // Clock figure 05 at 30° per hour is 150°. The complex model multiplies off-diagonal entries by
  // n and this phase, conjugated from high to low.
  const C shift = std::polar(1.0, 150.0 * kPi / 180.0);
  struct Case {
    const char* what;
    std::array<std::int32_t, 3> marks;
    bool turned;  // winding 1 on the 20 kV side
    std::int32_t side;
    std::int32_t diagonal;
    C ratio;  // result / y
    std::int32_t sideAfter;
  };
  // Marks {0,1,0} select the real-ratio pi and {0,0,1} the complex one. sideAfter shows that on
  // return side 1 names the 115 kV winding. It is unchanged for the normal transformer and swapped
  // when winding 1 is the 20 kV one.
  const Case cases[] = {
      {"real: high-voltage diagonal", {0, 1, 0}, false, 1, 1, 1.0, 1},
      {"real: low-voltage diagonal", {0, 1, 0}, false, 0, 1, n * n, 0},
      {"real: high to low", {0, 1, 0}, false, 1, 0, n, 1},
      {"real: low to high", {0, 1, 0}, false, 0, 0, n, 0},
      {"complex 05: high to low", {0, 0, 1}, false, 1, 0, n * std::conj(shift), 1},
      {"complex 05: low to high", {0, 0, 1}, false, 0, 0, n * shift, 0},
      {"complex 05: low-voltage diagonal", {0, 0, 1}, false, 0, 1, n * n, 0},
      // The sides turn round: side 1 comes to mean the 115 kV winding.
      {"turned: winding 1 (20 kV) diagonal", {0, 1, 0}, true, 1, 1, n * n, 0},
      {"turned: winding 2 (115 kV) diagonal", {0, 1, 0}, true, 0, 1, 1.0, 1},
  };
  for (const Case& c : cases) {
    MatrixDrawing d;
    // The turned transformer declares winding 1 as 20 kV on 20 kV and winding 2 as 115 kV on 110
    // kV. Both transformers carry clock 05.
    const std::int32_t h = c.turned ? addTransformer(d, "20", "115", "05", "20", "110")
                                    : addTransformer(d, "115", "20", "05");
    d.state.matrixTool.transformerModelMarks = c.marks;
    // This is the per-unit series admittance 1/z. Each case states its expected result as a ratio
    // to it.
    const C y = 1.0 / (C(0.005, std::sqrt(0.12 * 0.12 - 0.005 * 0.005)) * 2.5);
    std::int32_t side = c.side;
    const Complex32 r = d.stamp(h, [&](Complex32& out) { return YCALC_TRAFO2(d.session, out, 0, side, c.diagonal); });
    EXPECT_TRUE(near(value(r) / y, c.ratio, 2e-5)) << c.what;
    EXPECT_EQ(side, c.sideAfter) << c.what;
  }
}

// There are two data errors: ukr 0.4 below uRr 0.5 under marks {1,0,0}, and clock 07 under the
// complex model. Each opens the element data dialog once, on the field the record names. The
// queued Ok writes the correction, and the stamp then finishes.
TEST(TransformerStamp, ImpossibleDataOpenTheDataDialogOnTheFieldToChange) {
  struct Case {
    const char* what;
    std::array<std::int32_t, 3> marks;
    std::int32_t row;
    ElementField field;
    const char* corrected;
  };
  const Case cases[] = {
      {"uRr above ukr", {1, 0, 0}, 0, {0, 5, ElementField::Param}, "12"},
      {"clock figure of no vector group", {0, 0, 1}, 1, {1, 0, ElementField::MidCode}, "11"},
  };
  for (const Case& c : cases) {
    MatrixDrawing d;
    const std::int32_t h = addTransformer(d, "110", "20", "07");
    d.state.matrixTool.transformerModelMarks = c.marks;
    if (c.field.kind == ElementField::Param) d.param(h, 5, "0.4");  // ukr 0.4 < uRr 0.5
    // Answered Ok, the queued dialog runs this lambda as the user's edit: ukr goes back to 12, or
    // the mid code of the second row becomes 11.
    d.ui.queueElementDialog(DialogResult::Ok, [&] {
      if (c.field.kind == ElementField::Param)
        d.param(h, 5, c.corrected);
      else
        d.state.doc.table.midcode(h + 1) = Code2::fromBytes(c.corrected).value();
    });
    std::int32_t side = 1;
    const Complex32 y = d.stamp(h, [&](Complex32& r) { return YCALC_TRAFO2(d.session, r, 0, side, 1); });
    ASSERT_EQ(d.ui.records().size(), 1u) << c.what;
    EXPECT_EQ(d.ui.records()[0].field, c.field) << c.what;
    // After the correction the admittance is finite and nonzero.
    EXPECT_TRUE(std::isfinite(y.re) && std::isfinite(y.im) && !cIsZero(y)) << c.what;

    // Cancelled, the stamp stops with nothing.
    MatrixDrawing e;
    // A second drawing with the same faulty data, this time answered with Cancel.
    const std::int32_t g = addTransformer(e, "110", "20", "07");
    e.state.matrixTool.transformerModelMarks = c.marks;
    if (c.field.kind == ElementField::Param) e.param(g, 5, "0.4");
    e.ui.queueElementDialog(DialogResult::Cancelled);
    // The call is made directly, without d.stamp, so the table's current row is first pointed at
    // the element's head row.
    e.state.doc.table.curRow = g;
    Complex32 r;
    // On cancel the call returns 1 and leaves r zero.
    EXPECT_EQ(YCALC_TRAFO2(e.session, r, 0, side, 1), 1) << c.what;
    EXPECT_TRUE(cIsZero(r));
  }
}

// ---- three-winding transformer ---------------------------------------------

// 100 MVA pairs without resistance: z12 = j0.1, z23 = j0.08, z13 = j0.06
// per unit of 100 MVA, so the star branches are j0.04, j0.06, j0.02.
// Winding 1 is rated 115 kV on a 110 kV system.
std::int32_t addThreeWinding(MatrixDrawing& d, const char* uk23 = "8") {
  // Pages 1, 3 and 5 hold windings 1 to 3, and pages 2 and 4 stay empty. The fifth field of each
  // winding page is the uk of a pair: 12, 23 and 13 in that order, so uk23 can be changed per
  // test.
  return d.add(TR3, {{{"W1", "", "T3"}, {"115", "110", "100", "", "10"}},
                     {},
                     {{"W2"}, {"20", "20", "100", "", uk23}},
                     {},
                     {{"W3", "", "$TRAF3_1"}, {"10", "10", "100", "", "6"}}});
}

TEST(ThreeWindingStamp, TheInternalNodeStaysAtRatedVoltageWhileWindingsAreReferredToTheirSystems) {
  // Only winding 1 is referred, by t1 = 1.09298; windings 2 and 3 are rated at their system
  // voltage.
  const double t1 = (115.0 / 110.0) * (115.0 / 110.0);
  struct Case {
    const char* what;
    std::int32_t winding;
    std::int32_t diagonal;
    std::int32_t internalRow;
    C expected;
  };
  // Winding 4 stands for the internal star node, whose diagonal is 1/j0.04 + 1/j0.06 + 1/j0.02 =
  // -j91.667. Entries seen from winding 1 carry t1; entries in the internal node's row
  // (internalRow 1) do not.
  const Case cases[] = {
      {"internal node diagonal", 4, 1, 0, 1.0 / C(0, 0.04) + 1.0 / C(0, 0.06) + 1.0 / C(0, 0.02)},
      {"winding 1 diagonal", 1, 1, 0, 1.0 / (C(0, 0.04) * t1)},
      {"winding 1 to internal node", 1, 0, 0, 1.0 / (C(0, 0.04) * t1)},
      {"internal node to winding 1", 1, 0, 1, 1.0 / C(0, 0.04)},
      {"winding 3 diagonal", 3, 1, 0, 1.0 / C(0, 0.02)},
  };
  for (const Case& c : cases) {
    MatrixDrawing d;
    const std::int32_t h = addThreeWinding(d);
    const Complex32 y =
        d.stamp(h, [&](Complex32& r) { return YCALC_TRAFO3(d.session, r, c.winding, c.diagonal, c.internalRow); });
    EXPECT_TRUE(near(value(y), c.expected, 1e-5)) << c.what;
  }
}

TEST(ThreeWindingStamp, TheCorrectionOfThe2001EditionAppliesPerPair) {
  MatrixDrawing d;
  const std::int32_t h = addThreeWinding(d);
  d.shortCircuit(2);
  // c = 1.1 (every winding above 1 kV), K = 1.045 / (1 + 0.6 ux).
  const C z12 = C(0, 0.1) * (1.045 / 1.06), z23 = C(0, 0.08) * (1.045 / 1.048), z13 = C(0, 0.06) * (1.045 / 1.036);
  const Complex32 y = d.stamp(h, [&](Complex32& r) { return YCALC_TRAFO3(d.session, r, 3, 1, 0); });
  // With these factors K12 = 0.98585, K23 = 0.99714 and K13 = 1.00869. Winding 3's branch is (z13
  // + z23 - z12)/2, hence 2/(...) as an admittance.
  EXPECT_TRUE(near(value(y), 2.0 / (z13 + z23 - z12), 1e-5));
  d.shortCircuit(3);
  const Complex32 uncorrected = d.stamp(h, [&](Complex32& r) { return YCALC_TRAFO3(d.session, r, 3, 1, 0); });
  // Model 3 gives back the uncorrected branch j0.02.
  EXPECT_TRUE(near(value(uncorrected), 1.0 / C(0, 0.02), 1e-5));
}

TEST(ThreeWindingStamp, AStarBranchOfZeroImpedanceIsRefusedThroughTheDataDialog) {
  MatrixDrawing d;
  // uk23 = uk12 - uk13 makes the star branch of winding 3 vanish.
  const std::int32_t h = addThreeWinding(d, "4");
  // uk23 of 4 % makes winding 3's branch (0.06 + 0.04 - 0.1)/2 = 0, so the dialog opens on uk12.
  // Raising uk12 to 11 turns that branch into (0.06 + 0.04 - 0.11)/2 = -j0.005, which the expected
  // sum uses.
  d.ui.queueElementDialog(DialogResult::Ok, [&] { d.param(h, 5, "11"); });
  const Complex32 y = d.stamp(h, [&](Complex32& r) { return YCALC_TRAFO3(d.session, r, 4, 1, 0); });
  ASSERT_EQ(d.ui.records().size(), 1u);
  EXPECT_EQ(d.ui.records()[0].headRow, h);
  EXPECT_EQ(d.ui.records()[0].field, (ElementField{0, 5, ElementField::Param}));
  // z12 = j0.11: branches j0.065, j0.045, j0.
  EXPECT_TRUE(near(value(y), 1.0 / C(0, 0.065) + 1.0 / C(0, 0.045) + 1.0 / C(0, -0.005), 1e-4));
}

// ---- load ------------------------------------------------------------------

TEST(LoadStamp, PowerOrImpedanceDataGiveTheLoadImpedance) {
  struct Case {
    const char* what;
    PageText page;
    C ohms;  // 0: no contribution
  };
  // Loads at 20 kV. Consumption of S = 10 + j5 MVA gives Z = 400/(10 - j5) = 32 + j16 ohm. In
  // delta ("2"), 30 ohm per leg counts as 10 ohm star. In parallel, j100/(10 + j10) = 5 + j5. 100
  // mH gives j31.4159, and 1000 nF gives -j3183.1.
  const Case cases[] = {
      {"consumption P -10 MW, Q -5 Mvar", {{"A", "", "LD"}, {"-10", "-5", "", "", "", "", "", "20"}}, C(32, 16)},
      {"supply P +10 MW", {{"A", "", "LD"}, {"10", "", "", "", "", "", "", "20"}}, 0.0},
      {"R 30 in delta", {{"A", "", "LD"}, {"", "", "", "30", "", "", "", "20"}, "2"}, C(10, 0)},
      {"R 10 parallel X 10", {{"A", "", "LD"}, {"", "", "", "10", "10", "", "", "20"}, "", "P "}, C(5, 5)},
      {"R 10 series X 10", {{"A", "", "LD"}, {"", "", "", "10", "10", "", "", "20"}, "", "S "}, C(10, 10)},
      {"inductance 100 mH", {{"A", "", "LD"}, {"", "", "", "", "", "100", "", "20"}}, C(0, 31.4159)},
      {"capacitance 1000 nF", {{"A", "", "LD"}, {"", "", "", "", "", "", "1000", "20"}}, C(0, -3183.1)},
  };
  for (const Case& c : cases) {
    MatrixDrawing d;
    const std::int32_t h = d.add(LOD, {c.page});
    const Complex32 y = d.stamp(h, [&](Complex32& r) { return YCALC_LAST(d.session, r, 2 * 3.1415927f * 50, 0); });
    // Zero ohms marks the case with no contribution, and then the stamp itself must be zero.
    if (c.ohms == 0.0) {
      EXPECT_TRUE(cIsZero(y)) << c.what;
    } else {
      EXPECT_TRUE(near(d.ohms(y, 20), c.ohms, 2e-5)) << c.what;
    }
  }
}

TEST(LoadStamp, ShortCircuitModelsLeaveLoadsOutWithoutLookingAtTheirData) {
  MatrixDrawing d;
  const std::int32_t h = d.add(LOD, {{{"A", "", "LD"}, {"-10"}}});  // no voltage: would ask
  // A last argument of 1 is a short-circuit model. The load is dropped before its missing voltage
  // could open the data dialog, so no record appears.
  const Complex32 y = d.stamp(h, [&](Complex32& r) { return YCALC_LAST(d.session, r, 314.159f, 1); });
  EXPECT_TRUE(cIsZero(y));
  EXPECT_TRUE(d.ui.records().empty());
}

// ---- breaker, instrument transformer, feeder -------------------------------

TEST(SwitchgearStamps, BreakerPositionAndInstrumentTransformer) {
  struct Case {
    const char* what;
    std::int32_t type;
    PageText page;
    double siemens;
  };
  // Breakers and instrument transformers stay in the matrix. An open breaker stamps 1e-6 S, while
  // a closed one and an instrument transformer stamp 1e6 S; a blank position counts as open.
  const Case cases[] = {
      {"breaker, position blank: open", BRK, {{"A", "B", "Q1"}, {"", "", "", "", "", "20"}}, 1e-6},
      {"breaker, position 0: open", BRK, {{"A", "B", "Q1"}, {"0", "", "", "", "", "20"}}, 1e-6},
      {"breaker, position 1: closed", BRK, {{"A", "B", "Q1"}, {"1", "", "", "", "", "20"}}, 1e6},
      {"instrument transformer", WDL, {{"A", "B", "W1"}, {"20"}}, 1e6},
  };
  for (const Case& c : cases) {
    MatrixDrawing d;
    const std::int32_t h = d.add(c.type, {c.page});
    const Complex32 y = d.stamp(h, [&](Complex32& r) {
      return c.type == BRK ? YCALC_BREAKER(d.session, r) : YCALC_WANDLER(d.session, r);
    });
    // 100/400 is the base admittance of 100 MVA at 20 kV, which turns per unit into siemens.
    EXPECT_TRUE(near(value(y) * (100.0 / 400.0), c.siemens, 1e-6)) << c.what;
  }
}

TEST(FeederStamp, VoltageFactorOfTheModelAndRToXRatio) {
  MatrixDrawing d;
  // Page 1 holds the voltage value 1.02. Page 2 holds 110 kV, 5000 MVA, R/X 0.1 and c 1.1, so ZQ =
  // 1.1 × 110² / 5000.
  const std::int32_t h = d.add(NET, {{{"A", "", "Q"}, {"1.02"}}, {{}, {"110", "", "5000", "0.1", "", "", "1.1"}}});
  // c 1.1: ZQ = 2.662, XQ = 2.64879, RQ = 0.264879 ohm.
  Complex32 y = d.stamp(h, [&](Complex32& r) { return YCALC_GRID(d.session, r, 1); });
  // X is Z divided by sqrt(1 + 0.1²), and R is a tenth of X.
  EXPECT_TRUE(near(d.ohms(y, 110), C(0.264879, 2.64879), 2e-6));
  // The load flow takes the voltage value 1.02 for c.
  y = d.stamp(h, [&](Complex32& r) { return YCALC_GRID(d.session, r, 0); });
  // The same R/X is kept, and the impedance is scaled by 1.02/1.1 = 0.92727.
  EXPECT_TRUE(near(d.ohms(y, 110), C(0.264879, 2.64879) * (1.02 / 1.1), 2e-6));
}

// ---- motor -----------------------------------------------------------------

// 2 MVA, cos 0.9, efficiency 0.95, one pole pair, starting current 5.
std::int32_t addMotor(MatrixDrawing& d, const char* voltage, const char* rx = "", const char* parallel = "") {
  // Page 1 holds 2 MW, the rated voltage, cos 0.9, one pole pair, efficiency 0.95 and starting
  // current ratio 5, with the parallel count as its fourth item. Field 9 of page 2 takes a given
  // R/X.
  return d.add(MOT, {{{"A", "", "M1"}, {"2", "", voltage, "", "0.9", "1", "", "0.95", "5"}, "", parallel},
                     {{}, {"", "", "", "", "", "", "", "", rx}}});
}

TEST(MotorStamp, ShortCircuitImpedanceByClassRuleOrGivenRatio) {
  const double sr = 2.0 / 0.95;  // input apparent power, MVA
  struct Case {
    const char* what;
    const char* voltage;
    const char* rx;
    const char* parallel;
    double ratio;  // RM / XM
    double count;
  };
  // 0.10 applies above 1 kV with 2 MW on one pole pair, and 0.42 at 0.4 kV. A given R/X replaces
  // the class value. Three motors in parallel divide the impedance by three.
  const Case cases[] = {
      {"above 1 kV, 1 MW or more per pole pair", "6", "", "", 0.10, 1},
      {"0.4 kV", "0.4", "", "", 0.42, 1},
      {"given R/X 0.2", "6", "0.2", "", 0.2, 1},
      {"three in parallel", "6", "", "3", 0.10, 3},
  };
  for (const Case& c : cases) {
    MatrixDrawing d;
    const std::int32_t h = addMotor(d, c.voltage, c.rx, c.parallel);
    d.shortCircuit(1);
    const double u = std::stod(c.voltage);
    // zm = U² / (5 × sr). For 6 kV that is 0.2 × 36 / 2.10526 = 3.42 ohm.
    const double zm = 0.2 * u * u / sr;
    // R/X splits zm into X = zm / sqrt(1 + ratio²) and R = ratio × X. For ratio 0.1 that gives X =
    // 3.403 and R = 0.3403 ohm.
    const C z = zm / std::sqrt(1 + c.ratio * c.ratio) * C(c.ratio, 1.0);
    const Complex32 y = d.stamp(h, [&](Complex32& r) { return YCALC_MOTOR(d.session, r, 1); });
    EXPECT_TRUE(near(d.ohms(y, u), z / c.count, 2e-5)) << c.what;
  }
}

TEST(MotorStamp, LeftOutMotorsAndTheLoadFlowImpedance) {
  MatrixDrawing d;
  const std::int32_t h = addMotor(d, "6");
  d.shortCircuit(1);
  // A 1 in the first slot of inductionMachineMarks makes the short-circuit stamp drop the motor.
  d.state.matrixTool.inductionMachineMarks = {1, 0};
  EXPECT_TRUE(cIsZero(d.stamp(h, [&](Complex32& r) { return YCALC_MOTOR(d.session, r, 1); })));
  // Load flow: the impedance that draws the rated input at rated voltage,
  // its resistance giving the active part.
  const Complex32 y = d.stamp(h, [&](Complex32& r) { return YCALC_MOTOR(d.session, r, 0); });
  // 36 / 2.10526 = 17.1 ohm at angle acos 0.9, which is 15.39 + j7.454 ohm.
  EXPECT_TRUE(near(d.ohms(y, 6), 36.0 / (2.0 / 0.95) * C(0.9, std::sqrt(1 - 0.81)), 2e-5));
}

TEST(MotorStamp, APowerFactorAboveOneIsRefusedThroughTheDataDialog) {
  MatrixDrawing d;
  const std::int32_t h = addMotor(d, "6");
  // Sets cos phi in field 5 of the first row to 1.2.
  d.param(h, 5, "1.2");
  // The queued Ok edit puts 0.9 back, so the result equals the load-flow impedance of the previous
  // test.
  d.ui.queueElementDialog(DialogResult::Ok, [&] { d.param(h, 5, "0.9"); });
  const Complex32 y = d.stamp(h, [&](Complex32& r) { return YCALC_MOTOR(d.session, r, 0); });
  ASSERT_EQ(d.ui.records().size(), 1u);
  EXPECT_EQ(d.ui.records()[0].field, (ElementField{0, 5, ElementField::Param}));
  EXPECT_TRUE(near(d.ohms(y, 6), 36.0 / (2.0 / 0.95) * C(0.9, std::sqrt(1 - 0.81)), 2e-5));
}

// ---- generator -------------------------------------------------------------

// 100 MVA, 10.5 kV on a 10 kV system, cos 0.8, ra 0.002, x"d 0.2, xd 1.8.
std::int32_t addGenerator(MatrixDrawing& d, const char* node = "G", const char* name = "G1") {
  // Page 1 holds voltage 1.0; page 2 holds 100 MVA, 10.5 kV rated, 10 kV system and cos 0.8; page
  // 3 holds ra 0.002; page 4 holds x"d 0.2 and xd 1.8.
  return d.add(GEN, {{{node, "", name}, {"1.0"}},
                     {{}, {"100", "10.5", "10", "0.8"}},
                     {{}, {"", "", "0.002"}},
                     {{}, {"", "0.2", "", "", "1.8"}}});
}

TEST(GeneratorStamp, ImpedanceByModel) {
  // sin phi is 0.6 from cos 0.8, so kg = 0.95238 × 1.1/1.12 = 0.93537.
  const double kg = (10.0 / 10.5) * 1.1 / (1 + 0.2 * 0.6);
  struct Case {
    const char* what;
    std::int32_t model;
    C perUnit;  // of 100 MVA
  };
  // Models 2 and 3 expect the same value: K_G applied, then multiplied by 10.5²/100. That factor
  // converts to ohms, which at the 1 ohm base of 100 MVA on 10 kV are also per unit.
  const Case cases[] = {
      {"load flow: xd", 0, C(0.002, 1.8)},
      {"without correction: x\"d", 1, C(0.002, 0.2)},
      {"single generator, 2001 edition: K_G, referred to the system", 2, C(0.002, 0.2) * kg * (10.5 * 10.5) / 100.0},
      {"single generator, 1988 edition", 3, C(0.002, 0.2) * kg * (10.5 * 10.5) / 100.0},
  };
  for (const Case& c : cases) {
    MatrixDrawing d;
    const std::int32_t h = addGenerator(d);
    if (c.model != 0) d.shortCircuit(c.model);
    const Complex32 y = d.stamp(h, [&](Complex32& r) { return YCALC_GEN(d.session, r, c.model); });
    EXPECT_TRUE(near(1.0 / value(y), c.perUnit, 2e-5)) << c.what;
  }
}

TEST(GeneratorStamp, AUnitGeneratorAtTheFaultWarnsOnlyWithThe2001Edition) {
  for (std::int32_t model : {1, 2, 3}) {
    MatrixDrawing d;
    const std::int32_t h = addGenerator(d);
    d.shortCircuit(model);
    // The fault node is the generator's node, and the unit list pairs T1 with G1, making G1 a unit
    // generator at the fault.
    d.session.nodes.faultNode = Name8::truncated("G");
    d.session.nodes.powerStationUnits = {Name8::truncated("T1"), Name8::truncated("G1")};
    // An answer is queued only for model 2, and pendingAnswers 0 afterwards shows it was taken.
    if (model == 2) d.ui.queueAnswer(MessageAnswer::Ok);
    const Complex32 y = d.stamp(h, [&](Complex32& r) { return YCALC_GEN(d.session, r, model); });
    EXPECT_EQ(d.ui.pendingAnswers(), 0u);
    EXPECT_EQ(d.ui.records().size(), model == 2 ? 1u : 0u) << model;
    // The warning also switches the triangularisation off in the session dialog.
    EXPECT_EQ(d.session.dialog.triangularisationEnabled, model == 2 ? 0 : 1) << model;
    EXPECT_EQ(d.session.dialog.statusMessage.trimmed(), model == 2 ? "   W A R N I N G" : "") << model;
    if (model == 2) {
      EXPECT_EQ(d.ui.records()[0].title, "Warning");
      EXPECT_EQ(d.ui.records()[0].icon, MessageIcon::Exclamation);
      // Uncorrected at the fault: the unit is to be solved another way.
      EXPECT_TRUE(near(1.0 / value(y), C(0.002, 0.2), 2e-5));
    }
  }
}

TEST(GeneratorStamp, ALoadFlowGeneratorWithoutOperatingDataIsAskedForItsVoltage) {
  MatrixDrawing d;
  const std::int32_t h = addGenerator(d);
  // Blanks the first field of page 1, the voltage the load flow needs.
  d.param(h, 1, "");
  d.ui.queueElementDialog(DialogResult::Ok, [&] { d.param(h, 1, "1.05"); });
  d.stamp(h, [&](Complex32& r) { return YCALC_GEN(d.session, r, 0); });
  ASSERT_EQ(d.ui.records().size(), 1u);
  EXPECT_EQ(d.ui.records()[0].field, (ElementField{0, 1, ElementField::Param}));
}

}  // namespace
}  // namespace kalviro
