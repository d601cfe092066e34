// The fault scenario of a run: the fault notations and their kinds, the
// checks of a fault, and the trip that the protection data ask for (trip
// mode, breakers found, their order and delays, the time texts), driven
// with scripted answers.

#include "export/run_files/fault_derivation.h"

#include <gtest/gtest.h>

#include "text/fixed_record.h"
#include "platform/scripted_interaction.h"

namespace kalviro {
namespace {

constexpr std::int32_t kLinePages = 6;

struct Scenario {
  AppState s;
  ScriptedInteraction ui;

  Scenario() { s.doc.control.record(CTL_SIMULATION).code = Code2::truncated("0 "); }

  ElementTable& t() { return s.doc.table; }

  // A line of 100 km whose fault page holds the fault at `distance` km; in
  // fault slot 1, with the type as the run-control writer copied it.
  std::int32_t line(const char* type, const char* distance = "50") {
    const std::int32_t h = t().appendElement(LIN, kLinePages);
    t().param(h, 1) = Param6::truncated("100");
    t().param(h, 6) = Param6::truncated("110");
    t().name(h + 1, 1) = Name8::truncated("KF");
    t().param(h + 1, 1) = Param6::truncated(type);
    t().param(h + 1, 2) = Param6::truncated(distance);
    t().param(h + 1, 3) = Param6::truncated("0.2");
    t().param(h + 1, 5) = Param6::truncated("MAX");
    s.doc.faults.faultLocationCount = 1;
    s.doc.faults.faultedElement[0] = h;
    s.faultScenario.faultType[0] = FixedText<5>::truncated(type);
    s.exportWork.faultElementRow = h;
    return h;
  }

  std::int32_t breaker(const char* branch, const char* delay) {
    const std::int32_t h = t().appendElement(BRK, 1);
    t().name(h, 3) = Name8::truncated(branch);
    t().param(h, 3) = Param6::truncated(delay);
    return h;
  }

  // The protection page of a line.
  void protection(std::int32_t h, const char* n1, const char* n2, const char* trip, const char* operating,
                  const char* cycle = "", const char* reach = "", const char* zone2 = "", const char* coupling = "") {
    const std::int32_t p = h + 4;
    t().name(p, 1) = Name8::truncated(n1);
    t().name(p, 2) = Name8::truncated(n2);
    t().param(p, 1) = Param6::truncated(trip);
    t().param(p, 3) = Param6::truncated(operating);
    t().param(p, 4) = Param6::truncated(cycle);
    t().param(p, 8) = Param6::truncated(reach);
    t().param(p, 9) = Param6::truncated(zone2);
    t().code(p) = Code2::truncated(coupling);
  }

  FaultOutcome derive() { return deriveFaultScenario(s, ui); }
  const FaultScenarioBlock& f() const { return s.faultScenario; }
};

// Every notation: the first matching rule decides; letters after the
// third count only in the four-letter three-phase forms.
TEST(FaultKinds, Notations) {
  const struct {
    const char* type;
    const char* code;
    std::int16_t earthed;
    const char *twoPhase, *phaseCode, *phase1, *phase2, *voltagePhase, *maximum;
  } cases[] = {
      {"ag", "1 ", 1, " ", "RR", "  ", " R", " R", "ST"},
      {"AGX", "1 ", 1, " ", "RR", "  ", " R", " R", "ST"},
      {"RE", "1 ", 1, " ", "RR", "  ", " R", " R", "ST"},
      {"BT", "2 ", 1, " ", "SS", "  ", " S", " S", "RT"},
      {"SE", "2 ", 1, " ", "SS", "  ", " S", " S", "RT"},
      {"CG", "3 ", 1, " ", "TT", "  ", " T", " T", "RS"},
      {"ABC", "10", 0, " ", "  ", "  ", "  ", "  ", "  "},
      {"ABCG", "10", 1, " ", "  ", "  ", "  ", "  ", "  "},
      {"ABCT", "10", 1, " ", "  ", "  ", "  ", "  ", "  "},
      {"RSTE", "10", 1, " ", "  ", "  ", "  ", "  ", "  "},
      {"ABCGX", "10", 1, " ", "  ", "  ", "  ", "  ", "  "},
      {"RST", "10", 0, " ", "  ", "  ", "  ", "  ", "  "},
      {"AB", "7 ", 0, "*", "RS", " R", " S", " R", "RS"},
      {"ABG", "4 ", 1, "*", "RS", " R", " S", " R", "RS"},
      {"ABT", "4 ", 1, "*", "RS", " R", " S", " R", "RS"},
      {"ABE", "7 ", 0, "*", "RS", " R", " S", " R", "RS"},
      {"RSE", "4 ", 1, "*", "RS", " R", " S", " R", "RS"},
      {"RSG", "7 ", 0, "*", "RS", " R", " S", " R", "RS"},
      {"BA", "7 ", 0, "*", "SR", " R", " S", " S", "SR"},
      {"BCG", "5 ", 1, "*", "ST", " S", " T", " S", "ST"},
      {"TS", "8 ", 0, "*", "TS", " S", " T", " T", "TS"},
      {"CAT", "6 ", 1, "*", "TR", " T", " R", " T", "TR"},
      {"RT", "9 ", 0, "*", "RT", " T", " R", " R", "RT"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.type);
    Scenario sc;
    sc.line(c.type);
    // The run-control writer upper-cases the type it copies.
    sc.s.faultScenario.faultType[0] = FixedText<5>::truncated(upperAscii(c.type));
    ASSERT_EQ(sc.derive(), FaultOutcome::Done);
    const FaultScenarioBlock& f = sc.f();
    EXPECT_EQ(f.faultCode[0].view(), c.code);
    EXPECT_EQ(f.faultEarthed[0], c.earthed);
    EXPECT_EQ(f.faultTwoPhase[0].view(), c.twoPhase);
    EXPECT_EQ(f.faultPhaseCode[0].view(), c.phaseCode);
    EXPECT_EQ(f.faultPhase1[0].view(), c.phase1);
    EXPECT_EQ(f.faultPhase2[0].view(), c.phase2);
    EXPECT_EQ(f.faultVoltagePhase[0].view(), c.voltagePhase);
    EXPECT_EQ(f.faultMaximumPhases[0].view(), c.maximum);
    EXPECT_EQ(f.faultTimeText[0], "0.2");
    EXPECT_EQ(f.faultDistanceText[0], "50");
    EXPECT_EQ(f.faultVoltageText[0], "MAX");
    EXPECT_TRUE(sc.ui.records().empty());
  }
}

// A blank type sets nothing: the code of before stays, the earth flag is 0.
TEST(FaultKinds, BlankTypeSetsNothing) {
  Scenario sc;
  sc.line("");
  sc.s.faultScenario.faultCode[0] = Code2::truncated("4 ");
  sc.s.faultScenario.faultEarthed[0] = 1;
  EXPECT_EQ(sc.derive(), FaultOutcome::Done);
  EXPECT_EQ(sc.f().faultCode[0], "4 ");
  EXPECT_EQ(sc.f().faultEarthed[0], 0);
}

// A type of no notation opens the dialog on it: OK takes the corrected
// type and asks for everything to be derived again; a cancel stops.
TEST(FaultKinds, UnknownNotationAsksForTheType) {
  for (const char* type : {"AS", "XY"}) {
    SCOPED_TRACE(type);
    Scenario sc;
    const std::int32_t h = sc.line(type);
    sc.ui.queueElementDialog(DialogResult::Ok, [&] { sc.t().param(h + 1, 1) = Param6::truncated("bcg"); });
    EXPECT_EQ(sc.derive(), FaultOutcome::StartOver);
    ASSERT_EQ(sc.ui.records().size(), 1u);
    EXPECT_EQ(sc.ui.records()[0].headRow, h);
    EXPECT_EQ((sc.ui.records()[0].field), (ElementField{1, 1, ElementField::Param}));
    EXPECT_EQ(sc.f().faultType[0], "BCG");
    EXPECT_EQ(sc.derive(), FaultOutcome::Done);
    EXPECT_EQ(sc.f().faultCode[0], "5 ");

    Scenario cancelled;
    cancelled.line(type);
    cancelled.ui.queueElementDialog(DialogResult::Cancelled);
    EXPECT_EQ(cancelled.derive(), FaultOutcome::Stop);
  }
}

// The stability mode takes three-phase faults only.
TEST(FaultKinds, UnsymmetricalFaultsOnlyInInstantaneousModes) {
  for (const char* type : {"AG", "BC", "ABC", "RSTE"}) {
    SCOPED_TRACE(type);
    Scenario sc;
    sc.s.doc.control.record(CTL_SIMULATION).code = Code2::truncated("4 ");
    sc.line(type);
    const bool threePhase = type[0] == 'R' || type[2] == 'C';
    if (!threePhase) sc.ui.queueAnswer(MessageAnswer::Ok);
    EXPECT_EQ(sc.derive(), threePhase ? FaultOutcome::Done : FaultOutcome::Stop);
    if (!threePhase) {
      ASSERT_EQ(sc.ui.records().size(), 1u);
      EXPECT_EQ(sc.ui.records()[0].title, "Input error");
      EXPECT_EQ(sc.ui.records()[0].text, "Calculation of unsymmetrical faults\ronly in instantaneous mode!");
    }
  }
}

// A fault between the two lines of the coupled pair.
TEST(FaultKinds, IntersystemFaults) {
  {
    SCOPED_TRACE("with a sequential fault");
    Scenario sc;
    const std::int32_t h = sc.line("ABP");
    sc.s.doc.faults.faultLocationCount = 2;
    sc.s.doc.faults.faultedElement[1] = h;
    sc.s.currentLanguage = 1;
    sc.ui.queueAnswer(MessageAnswer::Ok);
    EXPECT_EQ(sc.derive(), FaultOutcome::Stop);
    ASSERT_EQ(sc.ui.records().size(), 1u);
    EXPECT_EQ(sc.ui.records()[0].text, "Bei Zwischensystemfehlern\rist kein Folgefehler m\xF6glich!");
  }
  {
    SCOPED_TRACE("on the pair");
    Scenario sc;
    const std::int32_t h = sc.line("SAP");
    sc.s.exportWork.pairCount = 2;
    sc.s.exportWork.pairRow = {h, 0};
    sc.s.faultScenario.faultCode[0] = Code2::truncated("1 ");
    EXPECT_EQ(sc.derive(), FaultOutcome::Done);
    EXPECT_EQ(sc.f().faultMaximumPhases[0], "RT");
    EXPECT_EQ(sc.f().faultVoltagePhase[0], " S");
    EXPECT_EQ(sc.f().faultPhase2[0], " R");
    EXPECT_EQ(sc.f().faultCode[0], "1 ");  // not set

    sc.s.faultScenario.faultType[0] = FixedText<5>::truncated("SXP");
    sc.ui.queueElementDialog(DialogResult::Cancelled);
    EXPECT_EQ(sc.derive(), FaultOutcome::Stop);
  }
  {
    SCOPED_TRACE("outside the pair");
    Scenario sc;
    sc.line("XXP");
    EXPECT_EQ(sc.derive(), FaultOutcome::Done);
    EXPECT_TRUE(sc.f().faultPhase2[0].isBlank());
    EXPECT_TRUE(sc.ui.records().empty());
  }
}

// The voltage at the fault's entry: MAX and * as typed, else a number; a
// text corrected in the dialog is what the cards get.
TEST(FaultKinds, VoltageText) {
  for (const char* typed : {"max", "*", "1.05", ""}) {
    Scenario sc;
    const std::int32_t h = sc.line("AG");
    sc.t().param(h + 1, 5) = Param6::truncated(typed);
    EXPECT_EQ(sc.derive(), FaultOutcome::Done);
    EXPECT_EQ(sc.f().faultVoltageText[0], upperAscii(typed));
    EXPECT_TRUE(sc.ui.records().empty());
  }
  Scenario sc;
  const std::int32_t h = sc.line("AG");
  sc.t().param(h + 1, 5) = Param6::truncated("abc");
  sc.ui.queueElementDialog(DialogResult::Ok, [&] { sc.t().param(h + 1, 5) = Param6::truncated("0.9"); });
  EXPECT_EQ(sc.derive(), FaultOutcome::Done);
  EXPECT_EQ((sc.ui.records().at(0).field), (ElementField{1, 5, ElementField::Param}));
  EXPECT_EQ(sc.f().faultVoltageText[0], "0.9");
}

// A busbar fault: no line texts; its own trip time makes the trip.
TEST(FaultKinds, BusbarFault) {
  Scenario sc;
  const std::int32_t h = sc.t().appendElement(BUS, 2);
  sc.t().param(h + 1, 1) = Param6::truncated("ABC");
  sc.t().param(h + 1, 5) = Param6::truncated("MAX");
  sc.t().param(h + 1, 7) = Param6::truncated("0.1");
  sc.s.doc.faults.faultLocationCount = 1;
  sc.s.doc.faults.faultedElement[0] = h;
  sc.s.exportWork.faultElementRow = h;
  sc.s.faultScenario.faultType[0] = FixedText<5>::truncated("ABC");
  sc.s.faultScenario.faultTimeText[0] = Param6::truncated("old");
  EXPECT_EQ(sc.derive(), FaultOutcome::Done);
  EXPECT_TRUE(sc.f().faultTimeText[0].isBlank());
  EXPECT_TRUE(sc.f().faultDistanceText[0].isBlank());
  EXPECT_EQ(sc.f().tripMode, 1);
  EXPECT_EQ(sc.f().tripBreakerCount, 0);
  EXPECT_EQ(sc.s.exportWork.relayRow, 0);
}

// The sequential fault reads page 3 of the element in slot 2.
TEST(FaultKinds, SequentialFaultReadsItsOwnPage) {
  Scenario sc;
  const std::int32_t h = sc.line("ABC");
  sc.t().param(h + 2, 2) = Param6::truncated("70");
  sc.t().param(h + 2, 3) = Param6::truncated("0.05");
  sc.t().param(h + 2, 5) = Param6::truncated("*");
  sc.s.doc.faults.faultLocationCount = 2;
  sc.s.doc.faults.faultedElement[1] = h;
  sc.s.faultScenario.faultType[1] = FixedText<5>::truncated("TE");
  EXPECT_EQ(sc.derive(), FaultOutcome::Done);
  EXPECT_EQ(sc.f().faultCode[1], "3 ");
  EXPECT_EQ(sc.f().faultTimeText[1], "0.05");
  EXPECT_EQ(sc.f().faultDistanceText[1], "70");
  EXPECT_EQ(sc.f().faultVoltageText[1], "*");
}

// The trip of a protected line: which breakers open, when and in which
// order, and the texts of the trip cards.
TEST(TripDerivation, TableOfCases) {
  const struct {
    const char* what;
    const char *distance, *trip, *operating, *cycle, *reach, *zone2, *coupling;
    const char *delay1, *delay2;
    std::int16_t mode;
    double d1, d2;      // delays of QA (named first) and QB
    const char* first;  // the breaker that opens first
    const char *tripText, *gapText, *recloseText;
  } cases[] = {
      {"zone 2 at the start", "90", "1", "0.1", "", "80", "0.3", "", "0.05", "0.08", 1, 0.35, 0.08, "QB", "0.180", "0.270", "0.000"},
      {"zone 2 at the end", "10", "1", "0.1", "", "80", "0.3", "", "0.05", "0.08", 1, 0.05, 0.38, "QA", "0.150", "0.330", "0.000"},
      {"inside zone 1", "50", "1", "0.1", "", "80", "0.3", "", "0.05", "0.08", 1, 0.05, 0.08, "QA", "0.150", "0.030", "0.000"},
      {"three-pole coupling", "90", "1", "0.1", "", "80", "0.3", "1", "0.05", "0.08", 1, 0.05, 0.08, "QA", "0.150", "0.030", "0.000"},
      {"reach 100", "90", "1", "0.1", "", "100", "0.3", "", "0.05", "0.08", 1, 0.05, 0.08, "QA", "0.150", "0.030", "0.000"},
      {"reach 0", "90", "1", "0.1", "", "0", "0.3", "", "0.05", "0.08", 1, 0.05, 0.08, "QA", "0.150", "0.030", "0.000"},
      {"named second opens first", "50", "1", "0.1", "", "", "", "", "0.08", "0.05", 1, 0.08, 0.05, "QB", "0.150", "0.030", "0.000"},
      {"all zero", "50", "1", "", "", "", "", "", "", "", 1, 0.0, 0.0, "QB", "1.E-6", "1.E-6", "0.000"},
      {"reclosing", "50", "2", "0.1", "0.5", "", "", "", "0.05", "0.05", 2, 0.05, 0.05, "QB", "0.150", "1.E-6", "0.500"},
      {"long times", "50", "2", "12", "15", "", "", "", "0.05", "0.05", 2, 0.05, 0.05, "QB", "12.05", "1.E-6", "15.00"},
      {"2. trips with reclosing but has no cycle", "50", "2.", "0.1", "0.5", "", "", "", "0.05", "0.05", 2, 0.05, 0.05, "QB", "0.150", "1.E-6", "0.000"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Scenario sc;
    const std::int32_t h = sc.line("ABC", c.distance);
    sc.protection(h, "QA", "QB", c.trip, c.operating, c.cycle, c.reach, c.zone2, c.coupling);
    sc.breaker("QB", c.delay2);
    sc.breaker("QX", "0.01");
    sc.breaker("QA", c.delay1);
    ASSERT_EQ(sc.derive(), FaultOutcome::Done);
    const FaultScenarioBlock& f = sc.f();
    EXPECT_EQ(sc.s.exportWork.relayRow, h);
    EXPECT_EQ(f.protectionPage, 4);
    EXPECT_EQ(f.tripMode, c.mode);
    ASSERT_EQ(f.tripBreakerCount, 2);
    // In table order: QB comes first.
    EXPECT_EQ(f.tripBreaker[0], "QB");
    EXPECT_EQ(f.tripBreaker[1], "QA");
    EXPECT_NEAR(f.tripBreakerDelay[1], c.d1, 1e-6);
    EXPECT_NEAR(f.tripBreakerDelay[0], c.d2, 1e-6);
    ASSERT_TRUE(f.tripOrder[0] == 1 || f.tripOrder[0] == 2);
    EXPECT_EQ(f.tripOrder[0] + f.tripOrder[1], 3);
    EXPECT_EQ(f.tripBreaker[static_cast<std::size_t>(f.tripOrder[0] - 1)], c.first);
    EXPECT_EQ(f.tripTimeText.view(), c.tripText);
    EXPECT_EQ(f.tripGapText.view(), c.gapText);
    EXPECT_EQ(f.recloseTimeText.view(), c.recloseText);
    EXPECT_EQ(f.backupTrip, 0);
    EXPECT_TRUE(sc.ui.records().empty());
  }
}

// One breaker named on the protection page and one on the backup page.
TEST(TripDerivation, BackupBreaker) {
  Scenario sc;
  const std::int32_t h = sc.line("ABC");
  sc.protection(h, "QA", "", "1", "0.1");
  sc.t().name(h + 5, 1) = Name8::truncated("QA");  // found already: not again
  sc.t().name(h + 5, 2) = Name8::truncated("QB");
  sc.t().param(h + 5, 3) = Param6::truncated("0.2");
  sc.breaker("QA", "0.05");
  sc.breaker("QB", "0.08");
  ASSERT_EQ(sc.derive(), FaultOutcome::Done);
  const FaultScenarioBlock& f = sc.f();
  ASSERT_EQ(f.tripBreakerCount, 2);
  EXPECT_EQ(f.tripBreaker[0], "QA");
  EXPECT_EQ(f.tripBreaker[1], "QB");
  EXPECT_EQ(f.backupTrip, 1);
  EXPECT_NEAR(f.tripBreakerDelay[1], 0.28, 1e-6);
  EXPECT_EQ(f.tripOrder[0], 1);
  EXPECT_NEAR(f.tripGap, 0.23, 1e-6);
}

// Blank names match no breaker, not even one without a branch name; the
// same breaker named twice is found once.
TEST(TripDerivation, BlankAndRepeatedNames) {
  Scenario sc;
  const std::int32_t h = sc.line("ABC");
  sc.protection(h, "QA", "", "1", "0.1");
  sc.breaker("", "0.01");
  sc.breaker("QA", "0.05");
  ASSERT_EQ(sc.derive(), FaultOutcome::Done);
  EXPECT_EQ(sc.f().tripBreakerCount, 1);
  EXPECT_EQ(sc.f().tripBreaker[0], "QA");
  EXPECT_TRUE(sc.f().tripBreaker[1].isBlank());
  EXPECT_EQ(sc.f().tripTimeText, "0.150");

  sc.protection(h, "QA", "QA", "1", "0.1");
  ASSERT_EQ(sc.derive(), FaultOutcome::Done);
  EXPECT_EQ(sc.f().tripBreakerCount, 1);
  EXPECT_TRUE(sc.ui.records().empty());
}

// Names that match no active breaker: with a trip the user is told and
// asked for the name; blanking both names drops the trip, a name that now
// matches is found, a cancel stops.  Without a trip nothing is asked.
TEST(TripDerivation, BreakerNotFound) {
  {
    Scenario sc;
    const std::int32_t h = sc.line("ABC");
    sc.protection(h, "QZ", "QY", "1", "0.1");
    const std::int32_t inactive = sc.breaker("QZ", "0.05");
    sc.t().attr(inactive, 8) = 1;
    sc.ui.queueAnswer(MessageAnswer::Ok);
    sc.ui.queueElementDialog(DialogResult::Ok, [&] {
      sc.t().name(h + 4, 1).clear();
      sc.t().name(h + 4, 2).clear();
    });
    EXPECT_EQ(sc.derive(), FaultOutcome::Done);
    EXPECT_EQ(sc.f().tripMode, 0);
    ASSERT_EQ(sc.ui.records().size(), 2u);
    EXPECT_EQ(sc.ui.records()[0].text, "Breaker 1 not found!");
    EXPECT_EQ((sc.ui.records()[1].field), (ElementField{4, 1, ElementField::Name}));
  }
  {
    Scenario sc;
    const std::int32_t h = sc.line("ABC");
    sc.protection(h, "", "QY", "2", "0.1", "0.3");
    sc.breaker("QB", "0.05");
    sc.s.currentLanguage = 2;
    sc.ui.queueAnswer(MessageAnswer::Ok);
    sc.ui.queueElementDialog(DialogResult::Ok, [&] { sc.t().name(h + 4, 2) = Name8::truncated("QB"); });
    EXPECT_EQ(sc.derive(), FaultOutcome::Done);
    EXPECT_EQ(sc.ui.records()[0].text, "Disjoncteur 2 non trouv\xE9!");
    EXPECT_EQ((sc.ui.records()[1].field), (ElementField{4, 2, ElementField::Name}));
    EXPECT_EQ(sc.f().tripMode, 2);
    EXPECT_EQ(sc.f().tripBreakerCount, 1);
    EXPECT_EQ(sc.f().recloseTimeText, "0.300");
  }
  {
    Scenario sc;
    const std::int32_t h = sc.line("ABC");
    sc.protection(h, "QZ", "", "1", "0.1");
    sc.ui.queueAnswer(MessageAnswer::Ok);
    sc.ui.queueElementDialog(DialogResult::Cancelled);
    EXPECT_EQ(sc.derive(), FaultOutcome::Stop);
  }
  {
    Scenario sc;
    const std::int32_t h = sc.line("ABC");
    sc.protection(h, "QZ", "QY", "0", "0.1");
    EXPECT_EQ(sc.derive(), FaultOutcome::Done);
    EXPECT_EQ(sc.f().tripMode, 0);
    EXPECT_TRUE(sc.ui.records().empty());
  }
}

// A protection relay in closed loop protecting the faulted line: no trip,
// but its breakers are found for the measuring element.
TEST(TripDerivation, ClosedLoopRelay) {
  Scenario sc;
  const std::int32_t h = sc.line("ABC");
  const std::int32_t relay = sc.t().appendElement(PRB, 5);
  sc.t().name(relay, 1) = Name8::truncated("QA");
  sc.t().param(relay, 1) = Param6::truncated("1");
  sc.t().param(relay, 3) = Param6::truncated("0.02");
  sc.breaker("QA", "0.05");
  sc.s.doc.probex.links[1] = h;
  sc.s.exportWork.relayRow = relay;
  sc.s.exportWork.measuringRow = relay;
  sc.s.exportWork.calculationMode = 1;
  ASSERT_EQ(sc.derive(), FaultOutcome::Done);
  EXPECT_EQ(sc.f().tripMode, 0);
  EXPECT_EQ(sc.f().protectionPage, 0);
  EXPECT_EQ(sc.f().tripBreakerCount, 1);
  EXPECT_EQ(sc.f().tripTimeText, "0.070");

  // Open loop: the relay's trip value counts.
  sc.s.exportWork.calculationMode = 2;
  ASSERT_EQ(sc.derive(), FaultOutcome::Done);
  EXPECT_EQ(sc.f().tripMode, 1);
}

// A fault from the start has no breaker search; cancels stop.
TEST(TripDerivation, FaultAtStartAndCancels) {
  Scenario sc;
  const std::int32_t h = sc.line("ABC");
  sc.protection(h, "QZ", "", "1", "0.1");
  sc.s.exportWork.faultAtStart = 1;
  EXPECT_EQ(sc.derive(), FaultOutcome::Done);
  EXPECT_EQ(sc.f().tripBreakerCount, 0);
  EXPECT_TRUE(sc.ui.records().empty());

  // A mandatory length of 0 in the zone-2 rule opens the dialog.
  Scenario zone;
  const std::int32_t l = zone.line("ABC", "90");
  zone.protection(l, "QA", "", "1", "0.1", "", "80", "0.3");
  zone.t().param(l, 1).clear();
  zone.ui.queueElementDialog(DialogResult::Cancelled);
  EXPECT_EQ(zone.derive(), FaultOutcome::Stop);
  EXPECT_EQ((zone.ui.records().at(0).field), (ElementField{0, 1, ElementField::Param}));
}

// Times of 100 s and more have no room in the five characters of the
// cards: the run stops with a message.
TEST(TripDerivation, TimesWithoutRoomStop) {
  EXPECT_EQ(tripTimeText(0.0, true)->view(), "1.E-6");
  EXPECT_EQ(tripTimeText(0.0, false)->view(), "0.000");
  EXPECT_EQ(tripTimeText(9.9994, true)->view(), "9.999");
  EXPECT_EQ(tripTimeText(99.99, true)->view(), "99.99");
  EXPECT_FALSE(tripTimeText(100.0, true));
  EXPECT_FALSE(tripTimeText(99.999, true));

  Scenario sc;
  const std::int32_t h = sc.line("ABC");
  sc.protection(h, "QA", "", "2", "0.1", "120");
  sc.breaker("QA", "0.05");
  sc.ui.queueAnswer(MessageAnswer::Ok);
  EXPECT_EQ(sc.derive(), FaultOutcome::Stop);
  ASSERT_EQ(sc.ui.records().size(), 1u);
  EXPECT_EQ(sc.ui.records()[0].icon, MessageIcon::Stop);
}

}  // namespace
}  // namespace kalviro
