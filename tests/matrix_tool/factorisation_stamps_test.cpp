// The element routines of the factorisation tool against worked values:
// the short-circuit twins where they differ from the matrix stamps, and the
// load-flow injection values of loads, generators, motors and line shunts.

#include "matrix_tool/factorisation_stamps.h"

#include <gtest/gtest.h>

#include "matrix_tool/matrix_fixture.h"

namespace kalviro {
namespace {

using testing_support::MatrixDrawing;
using testing_support::near;
using testing_support::value;
using C = std::complex<double>;

// 40 MVA, ukr 12 %, uRr 0.5 %, 110/20 kV on 110/20 kV systems; Sb 100 MVA.
TEST(ShortCircuitTransformer, OnlyTheNewerEditionCorrectsANetworkTransformer) {
  // The reactive part of the short-circuit voltage follows from ukr and uRr: sqrt(0.12^2 -
  // 0.005^2) = sqrt(0.014375) = 0.119896.
  const double ux = std::sqrt(0.12 * 0.12 - 0.005 * 0.005);  // 0.119896
  // The correction factor is 0.95 * 1.1 / (1 + 0.6 * 0.119896) = 1.045 / 1.0719376 = 0.97487, and
  // the test expects it to be applied only under model 2.
  const double kt = 0.95 * 1.1 / (1 + 0.6 * ux);               // 0.97487
  EXPECT_NEAR(kt, 0.97487, 1e-5);
  struct Case {
    std::int32_t model;
    double factor;
  };
  // Per the fixture's shortCircuit, model 1 sets editionNone, model 2 editionIec60909_01 and model
  // 3 editionIec909_88, so only the middle case expects the scaled impedance.
  for (const Case& c : {Case{1, 1.0}, Case{2, kt}, Case{3, 1.0}}) {
    MatrixDrawing d;
    // The two pages give node A with its 110 kV values, 40 MVA, uRr and ukr, and node B with its
    // 20 kV values; the returned head row is what the stamp is run on.
    const std::int32_t h = d.add(TRF, {{{"A", "", "T1"}, {"110", "110", "40", "0.5", "12"}}, {{"B"}, {"20", "20"}}});
    d.shortCircuit(c.model);
    // Both sides must give the same per-unit value, because on each side the rated voltage equals
    // the system voltage.
    for (std::int32_t side : {1, 0}) {
      const Complex32 y = d.stamp(h, [&](Complex32& r) { return YKS_TRAFO2(d.session, r, side); });
      // The per-unit impedance is (uRr + j ux) times Sb / Sr = 100 / 40 = 2.5, times the case
      // factor; for model 2 the real part is 0.005 * 0.97487 * 2.5 = 0.012186.
      EXPECT_TRUE(near(1.0 / value(y), C(0.005, ux) * c.factor * 2.5, 1e-5)) << c.model << " side " << side;
    }
  }
}

TEST(ShortCircuitGenerator, TheMachineIsReferredToTheNetworkVoltageWithoutCorrectionToo) {
  MatrixDrawing d;
  // 100 MVA, 10.5 kV on a 10 kV system, ra 0.01, x"d 0.2.
  const std::int32_t h = d.add(GEN, {{{"A", "", "G1"}, {"1.0"}},
                                     {{}, {"100", "10.5", "10", "0.8"}},
                                     {{}, {"", "", "0.01"}},
                                     {{}, {"", "0.2", "", "", "1.5"}}});
  d.shortCircuit(1);
  // The helper presets a non-zero result and checks that the routine returns 0, so an entry the
  // routine never writes cannot pass.
  const Complex32 y = d.stamp(h, [&](Complex32& r) { return YKS_GEN(d.session, r); });
  // Referring the machine to the network voltage multiplies its impedance by (10.5 / 10)^2 =
  // 1.1025, and Sb / Sr = 100 / 100 adds nothing, so no correction factor is expected on top.
  EXPECT_TRUE(near(1.0 / value(y), C(0.01, 0.2) * 1.1025, 1e-6));
}

TEST(ShortCircuitMotor, ARatedApparentPowerIsNotDividedByTheEfficiency) {
  // Each call builds its own drawing, so the two compared admittances share no state.
  auto admittance = [](const char* sr, const char* pr) {
    MatrixDrawing d;
    // cos 0.8, efficiency 0.9, 0.4 kV motor on a 0.4 kV system, 5 pole pairs,
    // starting current 6.
    const std::int32_t h =
        d.add(MOT, {{{"M", "", "M1"}, {sr, pr, "0.4", "0.4", "0.8", "5", "", "0.9", "6"}}, {{}, {}}});
    d.shortCircuit(1);
    return value(d.stamp(h, [&](Complex32& r) { return YKS_MOTOR(d.session, r); }));
  };
  // Pr 1 MW alone gives Sr = 1 / (0.8 * 0.9) = 1.3889 MVA.
  EXPECT_TRUE(near(admittance("", "1"), admittance("1.3889", ""), 1e-4));
  // ZM = 0.4^2 / 6 / 1.3889 ohm, R/X 0.42 below 1 kV; Yb = 100 / 0.4^2.
  const double zm = 0.16 / 6 / (1 / 0.72);
  // 1.0846198 is sqrt(1 + 0.42^2). Dividing by it splits zm into X = zm / 1.0846 and R = 0.42 X,
  // so that |R + jX| = zm.
  const C z(0.42 * zm / 1.0846198, zm / 1.0846198);
  // The admittance in siemens is divided by Yb = 625 S to give the per-unit value that the stamp
  // returns.
  EXPECT_TRUE(near(admittance("", "1"), (1.0 / z) / (100 / 0.16), 1e-5));
}

TEST(LoadFlowInjection, PowerAndImpedanceDataOfALoadGiveTheSameValue) {
  struct Case {
    const char* what;
    std::vector<std::string> params;
  };
  const Case cases[] = {
      {"power", {"-10", "-5", "", "", "", "", "", "20", "V"}},
      {"impedance", {"", "", "", "32", "16", "", "", "20", "I"}},
  };
  for (const Case& c : cases) {
    MatrixDrawing d;
    const std::int32_t h = d.add(LOD, {{{"A", "", "LD"}, c.params}});
    // 314.159 is the angular frequency 2 pi 50 of the fixture's 50 Hz drawing.
    const Complex32 v = d.stamp(h, [&](Complex32& r) { return DCALC_LAST(d.session, r, 314.159f); });
    EXPECT_TRUE(near(value(v), C(-0.1, 0.05), 1e-6)) << c.what;
  }
}

TEST(LoadFlowInjection, ALoadModelOtherThanIOrVIsAskedForUntilCorrected) {
  MatrixDrawing d;
  const std::int32_t h = d.add(LOD, {{{"A", "", "LD"}, {"-10", "", "", "", "", "", "", "20", "X"}}});
  // The queued Ok runs the callback as if the user had typed V into column 9 of the element
  // dialog; the stamp then succeeds with P -10 / 100 = -0.1 and a blank Q giving 0.
  d.ui.queueElementDialog(DialogResult::Ok, [&] { d.param(h, 9, "V"); });
  const Complex32 v = d.stamp(h, [&](Complex32& r) { return DCALC_LAST(d.session, r, 314.159f); });
  EXPECT_TRUE(near(value(v), C(-0.1, 0), 1e-6));
  // With the model blanked and the dialog cancelled, the routine gives up and returns 1.
  d.param(h, 9, "");
  d.ui.queueElementDialog(DialogResult::Cancelled);
  // The stamp helper is bypassed because it expects a return of 0, so the current row is set here
  // by hand.
  d.state.doc.table.curRow = h;
  Complex32 r;
  EXPECT_EQ(DCALC_LAST(d.session, r, 314.159f), 1);
}

TEST(LoadFlowInjection, GeneratorTypeByItsVoltageValue) {
  struct Case {
    const char* voltage;
    C expected;
    bool resetsReactivePower;
  };
  // Voltages 1.05 and 0.8 give 0.5 with no reactive part and clear the stored reactive power. A
  // blank voltage and 1.21 give 0.5 - j0.2 from the 50 and 20 in columns 3 and 4 on a 100 MVA
  // base, and keep the stored value.
  const Case cases[] = {{"1.05", C(0.5, 0), true}, {"", C(0.5, -0.2), false}, {"0.8", C(0.5, 0), true},
                        {"1.21", C(0.5, -0.2), false}};
  for (const Case& c : cases) {
    MatrixDrawing d;
    const std::int32_t h = d.add(GEN, {{{"A", "", "G1"}, {c.voltage, "", "50", "20"}}});
    FactorisationStore store;
    // The stored entry is preset to 7, so a reset to zero can be told apart from an untouched
    // entry.
    store.gtypeReactivePower[2] = 7.0f;
    const Complex32 v = d.stamp(h, [&](Complex32& r) { return DCALC_GEN(d.session, store, 3, r); });
    EXPECT_TRUE(near(value(v), c.expected, 1e-6)) << c.voltage;
    EXPECT_EQ(store.gtypeReactivePower[2], c.resetsReactivePower ? 0.0f : 7.0f) << c.voltage;
  }
}

TEST(LoadFlowInjection, AMotorDrawsItsRatedInputPower) {
  MatrixDrawing d;
  const std::int32_t h = d.add(MOT, {{{"M", "", "M1"}, {"", "1", "0.4", "0.4", "0.8", "", "", "0.9"}}});
  const Complex32 v = d.stamp(h, [&](Complex32& r) { return DCALC_MOTOR(d.session, r); });
  // The input power is 1 MW / 0.9 = 1.1111 MW, giving -0.011111 pu. Its reactive power at cos 0.8
  // is 1.1111 * 0.75 = 0.8333 Mvar, which appears as +0.008333.
  EXPECT_TRUE(near(value(v), C(-0.011111, 0.008333), 1e-4));
}

TEST(LoadFlowInjection, ALineShuntCountsOnTheDiagonalCallOnly) {
  MatrixDrawing d;
  const std::int32_t h = d.add(LIN, {{{"A", "B", "L1"}, {"100", "0.1", "0.4", "10", "", "110"}}});
  for (std::int32_t diagonal : {1, 0}) {
    // The routine is called directly, so the current row is reset on each pass.
    d.state.doc.table.curRow = h;
    Complex32 shunt, series;
    ASSERT_EQ(DCALC_LINE(d.session, shunt, series, 2 * 3.1415927f * 50, diagonal), 0);
    // Only the call with diagonal 1 returns the shunt; an off-diagonal call must leave it exactly
    // zero.
    EXPECT_TRUE(near(value(shunt), diagonal == 1 ? C(0, -0.019007) : C(0, 0), 1e-4)) << diagonal;
    // The series part is the same on both calls: the admittance of 100 * (0.1 + j0.4) = 10 + j40
    // ohm times 110^2 / 100 = 121, i.e. in per unit on a 110 kV, 100 MVA base.
    EXPECT_TRUE(near(value(series), (1.0 / C(10, 40)) * 121.0, 1e-6));
  }
}

}  // namespace
}  // namespace kalviro
