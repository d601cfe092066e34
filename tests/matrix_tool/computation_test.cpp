// A computation run of the admittance-matrix dialog: the name check, the
// base voltage of each mode, the short-circuit lists and the correction
// factors of power-station units, and the run as the dialog sees it.

#include "matrix_tool/computation.h"

#include <gtest/gtest.h>

#include "matrix_tool/assembly.h"
#include "matrix_tool/matrix_fixture.h"

namespace kalviro {
namespace {

using testing_support::MatrixDrawing;
using testing_support::near;
using testing_support::PageText;
using C = std::complex<double>;

// Tests the steps of a computation run in the admittance-matrix dialog, from single helpers up to
// the whole YMAIN. duplicateElementName and mostFrequentVoltage are checked as pure functions.
// UBEZCALC takes the base voltage from the nominal voltages in load flow and from the single fault
// location in short circuit. YKLIST builds the passive node and element lists, YKSNAH finds the
// power-station units, and KORRFAKT derives their correction factors after both. The run tests
// check the messages, dialog state and entries that YMAIN leaves; YMAIN returns 2 after a complete
// run and 0 where it ends early.
std::vector<std::string> trimmed(const std::vector<Name8>& names) {
  std::vector<std::string> out;
  for (const Name8& n : names) out.emplace_back(n.trimmed());
  return out;
}

// Every line here is 10 km of the same per-km data, with its nominal voltage given as kv.
std::int32_t addLine(MatrixDrawing& d, const char* a, const char* b, const char* name, const char* kv = "110") {
  return d.add(LIN, {{{a, b, name}, {"10", "0.1", "0.4", "", "", kv}}});
}
std::int32_t addLoad(MatrixDrawing& d, const char* node, const char* name, const char* kv) {
  return d.add(LOD, {{{node, "", name}, {"-1", "", "", "", "", "", "", kv}}});
}

TEST(NameCheck, TheLastRepeatedNameCountsBusbarsTextsAndMetersOnlyAsTheEarlierElement) {
  struct Element {
    std::int32_t type;
    const char* name;
    bool active = true;
  };
  struct Case {
    const char* what;
    std::vector<Element> elements;
    std::optional<std::string> duplicate;
  };
  // Each case lists elements in drawing order; duplicate holds the name expected back, or nullopt
  // where no repeat counts.
  const Case cases[] = {
      {"two lines", {{LIN, "L1"}, {LIN, "L1"}}, "L1"},
      {"a meter naming a later line", {{MET, "L1"}, {LIN, "L1"}}, "L1"},
      {"a meter naming an earlier line", {{LIN, "L1"}, {MET, "L1"}}, std::nullopt},
      {"a busbar named like a later line", {{BUS, "X"}, {LIN, "X"}}, "X"},
      {"a text early does not stop the check", {{TXT, "T"}, {LIN, "L1"}, {LOD, "L1"}}, "L1"},
      {"two elements without names", {{LOD, ""}, {LOD, ""}}, ""},
      {"the last one found is named", {{LIN, "L1"}, {LIN, "L1"}, {LOD, "D"}, {LOD, "D"}}, "D"},
      {"an inactive twin", {{LIN, "L1"}, {LIN, "L1", false}}, std::nullopt},
  };
  for (const Case& c : cases) {
    MatrixDrawing d;
    for (const Element& e : c.elements) {
      // All elements sit at node A; only the type, the name and the active flag vary.
      const std::int32_t h = d.add(e.type, {{{"A", "", e.name}}});
      if (!e.active) d.state.doc.table.attr(h, 8) = 1;
    }
    const std::optional<Name8> found = duplicateElementName(d.state.doc.table);
    ASSERT_EQ(found.has_value(), c.duplicate.has_value()) << c.what;
    if (found) {
      EXPECT_EQ(found->trimmed(), *c.duplicate) << c.what;
    }
  }
}

TEST(NameCheck, ARunWithARepeatedNameNamesItAndEnds) {
  MatrixDrawing d;
  addLine(d, "A", "B", "L1");
  addLine(d, "A", "B", "L1");
  d.registerNodes();
  d.ui.queueAnswer(MessageAnswer::Ok);
  EXPECT_EQ(YMAIN(d.session), 0);
  ASSERT_EQ(d.ui.records().size(), 1u);
  EXPECT_EQ(d.ui.records()[0].title, "Error Message");
  // The name is padded to eight characters inside the message text.
  EXPECT_EQ(d.ui.records()[0].text, "Identical element name: L1      \r\t(or element without name found)");
}

TEST(BaseVoltage, TheMostFrequentNominalVoltageWithTheFirstElementOneAhead) {
  struct Case {
    const char* what;
    std::vector<std::vector<float>> voltages;
    double expected;
  };
  // The first element's voltages each get one extra count, which breaks a tie in their favour.
  const Case cases[] = {
      {"3 x 20 kV, the first, against 3 x 110 kV", {{20}, {110}, {110}, {110}, {20}, {20}}, 20},
      {"3 x 20 kV against 3 x 110 kV, the first", {{110}, {20}, {110}, {20}, {110}, {20}}, 110},
      {"a transformer first: both its voltages ahead, the later one wins", {{110, 20}, {110}, {20}}, 20},
      {"a busbar first gives nobody a lead", {{}, {20}, {110}, {110}}, 110},
      {"no voltages at all", {{}, {}}, 0.1},
  };
  for (const Case& c : cases) EXPECT_DOUBLE_EQ(mostFrequentVoltage(c.voltages), c.expected) << c.what;
}

TEST(BaseVoltage, LoadFlowReadsTheNominalVoltagesOfEveryActiveElement) {
  MatrixDrawing d;
  addLoad(d, "A", "D1", "20");
  d.add(BUS, {{{"A", "", "BB"}, {"110"}}});  // a busbar's voltage does not count
  for (const char* name : {"L1", "L2", "L3"}) addLine(d, "A", "B", name, "110");
  addLoad(d, "B", "D2", "20");
  addLoad(d, "B", "D3", "20");
  // 20 kV, led by the first load, counts 3 + 1 = 4 against 3 for the lines' 110 kV; the busbar's
  // 110 is left out.
  EXPECT_EQ(UBEZCALC(d.session, 0), 0);
  EXPECT_DOUBLE_EQ(d.session.dialog.baseVoltage, 20.0);
  EXPECT_EQ(d.session.dialog.lfBaseVoltageDone, 1);
}

// A busbar at B with the given fault kind, and, when asked, a second fault
// location on a line.
void addFaults(MatrixDrawing& d, const char* kind, bool second) {
  d.add(BUS, {{{"B", "", "BB"}, {"20"}}, {{"F1"}, {kind}}});
  // The second fault location is a line fault of kind RST at distance 5, and the count becomes
  // two.
  if (second) d.add(LIN, {{{"A", "B", "LF"}, {"10", "0.1", "0.4", "", "", "110"}}, {{"F"}, {"RST", "5"}}});
  d.state.doc.faults.faultLocationCount = second ? 2 : 1;
}

TEST(BaseVoltage, ShortCircuitTakesTheSingleFaultLocationsVoltage) {
  struct Case {
    const char* what;
    const char* kind;  // nullptr: no fault location
    bool second;
    std::int32_t showErrors;
    std::int32_t result;
    std::vector<std::string> messages;
  };
  // result is UBEZCALC's return: 0 takes the busbar's 20 kV and stays in short circuit, while 1
  // falls back to load flow. messages lists each shown text in order, and showErrors 0 silences
  // the failures without changing the result.
  const Case cases[] = {
      {"a three-phase busbar fault", "RST", false, 1, 0, {}},
      {"a three-phase fault, other letters", "abc", false, 1, 0, {}},
      {"an earth fault: the hint", "RE", false, 1, 0,
       {"The admittance matrix is calculated for a 3phase\rfault or 3phase-to-ground fault (abc or abcG)"}},
      {"no fault location", nullptr, false, 1, 1, {"Missing short circuit location!"}},
      {"two fault locations", "RST", true, 1, 1, {"More than one short circuit locationion found!"}},
      {"no fault location, errors not shown", nullptr, false, 0, 1, {}},
  };
  for (const Case& c : cases) {
    MatrixDrawing d;
    addLine(d, "A", "B", "L1");
    if (c.kind != nullptr) addFaults(d, c.kind, c.second);
    d.shortCircuit(2);
    d.state.matrixTool.showErrorMessages = c.showErrors;
    // One answer is queued per expected message, so the queue holds no answer for any extra
    // message.
    for (std::size_t i = 0; i < c.messages.size(); ++i) d.ui.queueAnswer(MessageAnswer::Ok);
    EXPECT_EQ(UBEZCALC(d.session, 1), c.result) << c.what;
    std::vector<std::string> shown;
    for (const auto& r : d.ui.records()) shown.push_back(r.text);
    EXPECT_EQ(shown, c.messages) << c.what;
    if (c.result == 0) {
      EXPECT_DOUBLE_EQ(d.session.dialog.baseVoltage, 20.0) << c.what;
      EXPECT_EQ(d.session.dialog.modeSc, 1) << c.what;
    } else {
      EXPECT_EQ(d.session.dialog.modeLf, 1) << c.what;
      EXPECT_EQ(d.session.dialog.modeSc, 0) << c.what;
    }
  }
}

TEST(BaseVoltage, TheThreePhaseHintComesOncePerOpening) {
  MatrixDrawing d;
  addFaults(d, "RE", false);
  d.shortCircuit(1);
  d.ui.queueAnswer(MessageAnswer::Ok);
  EXPECT_EQ(UBEZCALC(d.session, 1), 0);
  // The second call in the same opening does not repeat the hint, so a single record remains.
  EXPECT_EQ(UBEZCALC(d.session, 1), 0);
  EXPECT_EQ(d.ui.records().size(), 1u);
}

TEST(PassiveLists, WithoutAFaultTheStubsAreFoldedUpPassByPass) {
  MatrixDrawing d;
  d.add(NET, {{{"A", "", "Q1"}, {"1.0"}}, {{}, {"110", "", "5000", "0.1", "", "", "1.1"}}});
  addLine(d, "A", "B", "L1");
  addLine(d, "B", "C", "L2");
  d.add(MOT, {{{"B", "", "M1"}}});
  d.registerNodes();
  // With these marks the motor M1 is among the passive elements, listed ahead of the lines.
  d.state.matrixTool.inductionMachineMarks = {1, 0};
  YKLIST(d.session);
  EXPECT_TRUE(d.session.nodes.faultNode.isBlank());
  // C in the first pass, B (left with L1) in the second, A (left with its
  // feeder) in the third.
  EXPECT_EQ(trimmed(d.session.nodes.passiveNodes), (std::vector<std::string>{"C", "B", "A"}));
  EXPECT_EQ(trimmed(d.session.nodes.passiveElements), (std::vector<std::string>{"M1", "L2", "L1"}));
  EXPECT_EQ(d.session.dialog.listsBuilt, 1);
}

TEST(PassiveLists, AThreeWindingTransformerWithTwoWindingsAtStubsIsAStubItself) {
  MatrixDrawing d;
  d.add(NET, {{{"A", "", "Q1"}, {"1.0"}}, {{}, {"110", "", "5000", "0.1", "", "", "1.1"}}});
  d.add(TR3, {{{"A", "", "T3"}}, {}, {{"B"}}, {}, {{"C"}}});
  addLine(d, "B", "D", "L1");
  d.registerNodes();
  YKLIST(d.session);
  // C and D are leaves in the first pass, B follows in the second once L1 is gone, and the
  // internal node comes last, when two of its windings lead to stubs.
  EXPECT_EQ(trimmed(d.session.nodes.passiveNodes), (std::vector<std::string>{"C", "D", "B", "$TRAF3_1"}));
  // Each folded node brings its branch along: the winding branches carry the internal node's name
  // with a suffix, and T3 itself comes last.
  EXPECT_EQ(trimmed(d.session.nodes.passiveElements), (std::vector<std::string>{"$TRAF313", "L1", "$TRAF312", "T3"}));
}

// A generator at G, its unit transformer G-H, and at H a line onwards.
std::int32_t addUnit(MatrixDrawing& d, const char* tapChanger, const char* pg) {
  // The generator is added first and its handle returned; the transformer added right after it is
  // looked up at g + 8 in the factor checks.
  const std::int32_t g = d.add(GEN, {{{"G", "", "G1"}, {"1.0"}},
                                     {{}, {"100", "10.5", "10", "0.8", pg}},
                                     {{}, {"", "", "0.002"}},
                                     {{}, {"", "0.2", "", "", "1.8"}}});
  // tapChanger fills the transformer's last page; the factor cases use "1" for an on-load tap
  // changer.
  d.add(TRF, {{{"H", "", "T1"}, {"110", "110", "100", "0.5", "12"}}, {{"G"}, {"10.5", "10"}}, {}, {{"", "", tapChanger}}});
  addLine(d, "H", "X", "L1");
  return g;
}

TEST(PowerStationUnits, AGeneratorWhoseNodeHasOnlyItsTransformerFormsAUnit) {
  MatrixDrawing d;
  addUnit(d, "", "");
  d.registerNodes();
  YKSNAH(d.session);
  EXPECT_EQ(trimmed(d.session.nodes.powerStationUnits), (std::vector<std::string>{"T1", "G1"}));

  // A second branch at G means G's node no longer holds only the transformer, so after
  // re-registering no unit is found.
  addLine(d, "G", "X", "L2");
  d.registerNodes();
  YKSNAH(d.session);
  EXPECT_TRUE(d.session.nodes.powerStationUnits.empty());
}

TEST(PowerStationUnits, CorrectionFactorWithOrWithoutTapChanger) {
  // c 1.1; x_T = sqrt(0.12^2 - 0.005^2); sin phi 0.6; U_nQ 110 kV over
  // U_rG 10.5 kV and rated 10.5 / 110 kV cancel in K_S.
  const double xt = std::sqrt(0.12 * 0.12 - 0.005 * 0.005);
  struct Case {
    const char* what;
    const char* tapChanger;
    const char* pg;
    double factor;
  };
  const Case cases[] = {
      {"on-load tap changer: K_S", "1", "0.05", 1.1 / (1 + (0.2 - xt) * 0.6)},
      {"none, p_G 0.05: K_SO", "", "0.05", 1.1 / 1.05 / (1 + 0.2 * 0.6)},
      {"none, p_G 0: K_S", "", "", 1.1 / (1 + (0.2 - xt) * 0.6)},
  };
  for (const Case& c : cases) {
    MatrixDrawing d;
    const std::int32_t g = addUnit(d, c.tapChanger, c.pg);
    d.registerNodes();
    // The lists and units are built in this order before KORRFAKT reads them.
    YKLIST(d.session);
    YKSNAH(d.session);
    ASSERT_EQ(KORRFAKT(d.session), 0) << c.what;
    EXPECT_NEAR(d.session.nodes.factorGen(g), c.factor, 2e-6) << c.what;
    EXPECT_NEAR(d.session.nodes.factorTrf(g + 8), c.factor, 2e-6) << c.what;  // the transformer follows
  }
  // Worked value: x_T = 0.119896, so 1 + 0.080104 x 0.6 = 1.048062 and K_S = 1.1 / 1.048062 =
  // 1.04956.
  EXPECT_NEAR(1.1 / (1 + (0.2 - xt) * 0.6), 1.04956, 1e-5);
  // K_SO = 1.1 / 1.05 / 1.12 = 0.935374.
  EXPECT_NEAR(1.1 / 1.05 / 1.12, 0.935374, 1e-6);
}

TEST(ComputationRun, SiemensInShortCircuitReferToTheFaultLocationsVoltage) {
  MatrixDrawing d;
  d.add(NET, {{{"A", "", "Q1"}, {"1.0"}}, {{}, {"20", "", "500", "0.1", "", "", "1.1"}}});
  addLine(d, "A", "B", "L1", "20");
  addFaults(d, "RST", false);
  d.registerNodes();
  d.shortCircuit(2);
  d.session.dialog.unitPu = 0;
  d.session.dialog.unitSiemens = 1;
  d.ui.queueAnswer(MessageAnswer::Ok);  // the correction-factor hint, once
  ASSERT_EQ(YMAIN(d.session), 2);
  // The second run in the same opening does not repeat the hint, so one record remains.
  ASSERT_EQ(YMAIN(d.session), 2);
  EXPECT_EQ(d.ui.records().size(), 1u);
  EXPECT_EQ(d.ui.records()[0].text, "Details and restrictions for impedance\rcorrection factors: IEC 909");
  const MatrixDialogState& s = d.session.dialog;
  // The base voltage field now shows the fault location's 20 kV and is enabled, while the base
  // power field is not.
  EXPECT_EQ(s.baseVoltageNote.trimmed(), "[kV]  (short circuit location)");
  EXPECT_EQ(s.baseVoltageEnabled, 1);
  EXPECT_EQ(s.basePowerEnabled, 0);
  EXPECT_EQ(s.statusUnit.view(), " Yad [S]  ");
  // The status texts are fixed-width fields, so longer texts are compared cut to the field, as
  // view returns them.
  EXPECT_EQ(s.statusMode.view(), "IEC60909-01 (with co");
  EXPECT_EQ(s.statusModel.trimmed(), " with: IM - w/o: pass. branches, line cap.");
  EXPECT_EQ(s.lfParameterEnabled, 0);
  EXPECT_EQ(s.scParameterEnabled, 1);
  EXPECT_EQ(s.cmaxEnabled, 1);
  // The line in siemens on the 20 kV base: 1 / (1 + j4) ohm.
  EXPECT_TRUE(near(d.entry(1, 2), -1.0 / C(1, 4), 1e-5));
  // -1 / (1 + j4) S = -0.0588 - j0.2353 S, and the real part is shown with four decimals.
  EXPECT_EQ(s.cell(1, 2).realText.view(), " -0.0588  ");
}

TEST(ComputationRun, ACancelledFieldCheckEndsTheRun) {
  MatrixDrawing d;
  const std::int32_t h = addLine(d, "A", "B", "L1");
  // Blanking field 1 of the line makes the field check open the element's data dialog.
  d.param(h, 1, "");
  d.registerNodes();
  d.ui.queueElementDialog(DialogResult::Cancelled);
  // The cancelled dialog makes YMAIN return 0, as a failed name check does.
  EXPECT_EQ(YMAIN(d.session), 0);
}

}  // namespace
}  // namespace kalviro
