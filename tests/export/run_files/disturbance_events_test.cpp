// The event groups of the disturbance file: each scenario case against a
// block laid out card by card from the card layouts
// (data/simulation/make_event_fixtures.py, which also describes the
// drawing), then the checks, dialogs, messages and refusals of the writers.

#include "export/run_files/disturbance_events.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "core/model/element_types.h"
#include "platform/scripted_interaction.h"
#include "support/drawing_files.h"

namespace kalviro {
namespace {

namespace fs = std::filesystem;
using testing_support::readBytes;

fs::path eventData(const std::string& name) {
  return fs::path(KALVIRO_TEST_DATA_DIR) / "simulation" / "events" / (name + ".DIS");
}

// The drawing of the cases: breaker Q1, line L1 with a first fault (branch
// F1) and a sequential fault (branch F2) referred to node K1, its
// protection naming Q1 and Q2 and its reserve page Q3 and Q4, busbar B1
// with fault branch FB referred to node K2.  The fault scenario is filled
// as the run's derivation would leave it.
struct Events {
  AppState state;
  ScriptedInteraction ui;
  LineSink sink{"unused.DIS"};
  // ev is built from state, ui and sink, so it has to stay declared after them: members are
  // initialised in declaration order, and moving it up would hand it references to members not yet
  // built.
  DisturbanceEvents ev{state, ui, sink};
  // Head rows returned by appendElement, filled in by the constructor; every helper reaches a card
  // as head plus an offset, for example line + 4 for the protection page.
  std::int32_t brk = 0;
  std::int32_t line = 0;
  std::int32_t bus = 0;

  Events() {
    ElementTable& t = state.doc.table;
    brk = t.appendElement(BRK, 1);
    t.name(brk, 3) = name("Q1");
    t.param(brk, 6) = param("110.");
    // The line's cards as the constructor uses them: offset 1 holds the first fault branch F1,
    // offset 2 the sequential fault branch F2, offset 4 the protection page (Q1, Q2, reclosing
    // fields), and offset 5 the reserve page (Q3, Q4).
    line = t.appendElement(LIN, 6);
    t.name(line, 3) = name("L1");
    t.param(line, 6) = param("110.");
    t.name(line + 1, 1) = name("K3");
    t.name(line + 1, 2) = name("K1");
    t.name(line + 1, 3) = name("F1");
    t.param(line + 1, 5) = param("0.8512");
    t.name(line + 2, 2) = name("K1");
    t.name(line + 2, 3) = name("F2");
    t.name(line + 4, 1) = name("Q1");
    t.name(line + 4, 2) = name("Q2");
    t.param(line + 4, 2) = param("3");
    t.param(line + 4, 4) = param("0.5");
    t.name(line + 5, 1) = name("Q3");
    t.name(line + 5, 2) = name("Q4");
    bus = t.appendElement(BUS, 2);
    t.param(bus, 1) = param("20.");
    t.name(bus + 1, 1) = name("FB");
    t.name(bus + 1, 2) = name("K2");
    t.param(bus + 1, 3) = param("0.2");
    t.param(bus + 1, 7) = param("0.35");
    // Only K1 and K2 are registered, and the reference node checked is column 2 of a fault card.
    // So K3 in column 1 of the first fault card is never looked up, while "k1" or "K9" in column 2
    // is refused.
    state.doc.nodeNames.add(name("K1"));
    state.doc.nodeNames.add(name("K2"));
    state.doc.control.record(1).code = Code2::truncated("0 ");
    // The current row starts on the breaker, and every test checks it is back there after a writer
    // has run, including after dialogs on other rows.
    t.curRow = brk;

    // The defaults every case starts from: one trip breaker Q1 at 0.100 s, reclosing after 0.500
    // s, protection page 4, and a first AG fault on the line entered with "*". Cases change only
    // what they need through the helpers.
    FaultScenarioBlock& s = state.faultScenario;
    s.closedResistanceText = Param6::truncated("1.0E-6");
    s.tripBreaker = {name("Q1"), Name8{}};  // the second is blank while one is found
    // The trip order {1, 2} is swapped to {2, 1} in the cases with a gap between the breakers.
    s.tripOrder = {1, 2};
    s.tripBreakerCount = 1;
    s.tripTimeText = interval("0.100");
    s.recloseTimeText = interval("0.500");
    s.protectionPage = 4;
    s.faultKvText = Param6::truncated("110.");
    s.faultBranch[0] = name("F1");
    state.exportWork.relayRow = line;
    firstFault(line, "AG", "*");
  }

  // These are static so the free case functions and lambdas can call Events::name, Events::param
  // and Events::interval without an instance.
  static Name8 name(std::string_view s) { return Name8::truncated(s); }
  static Param6 param(std::string_view s) { return Param6::truncated(s); }
  static IntervalText interval(std::string_view s) { return IntervalText::truncated(s); }

  // The phase fields of a fault type as the derivation sets them.
  void phases(std::size_t k, std::string_view type) {
    FaultScenarioBlock& s = state.faultScenario;
    struct Row {
      std::string_view type, maximum, level, phase1, phase2, pair, two;
    };
    // Looked up by exact type text. For example, "ST" sets maximum "ST", level " S", phases " S"
    // and " T", pair "ST" and the two-phase mark "*". The three-phase types ABC, ABCG and RSTE
    // leave every phase field blank.
    static const Row rows[] = {
        {"AG", "ST", " R", "  ", " R", "RR", " "},   {"RE", "ST", " R", "  ", " R", "RR", " "},
        {"SE", "RT", " S", "  ", " S", "SS", " "},   {"TE", "RS", " T", "  ", " T", "TT", " "},
        {"ST", "ST", " S", " S", " T", "ST", "*"},   {"BC", "ST", " S", " S", " T", "ST", "*"},
        {"RS", "RS", " R", " R", " S", "RS", "*"},   {"ABC", "  ", "  ", "  ", "  ", "  ", " "},
        {"ABCG", "  ", "  ", "  ", "  ", "  ", " "}, {"RSTE", "  ", "  ", "  ", "  ", "  ", " "},
    };
    for (const Row& r : rows) {
      if (r.type != type) continue;
      s.faultType[k] = FixedText<5>::truncated(r.type);
      s.faultMaximumPhases[k] = Code2::truncated(r.maximum);
      s.faultVoltagePhase[k] = Code2::truncated(r.level);
      s.faultPhase1[k] = Code2::truncated(r.phase1);
      s.faultPhase2[k] = Code2::truncated(r.phase2);
      s.faultPhaseCode[k] = Code2::truncated(r.pair);
      s.faultTwoPhase[k] = FixedText<1>::truncated(r.two);
      return;
    }
    // FAIL() records a fatal failure and returns from this helper only, so an unknown type leaves
    // the fault's fields as they were, and the caller goes on.
    FAIL() << "no phases for " << type;
  }

  // Sets the fault count to 1 and clears the second faulted element to 0. The entry goes into
  // faultVoltageText[0] as given: "MAX", "*" or a level such as "0.8512".
  void firstFault(std::int32_t head, std::string_view type, std::string_view entry) {
    state.doc.faults.faultLocationCount = 1;
    state.doc.faults.faultedElement = {head, 0};
    phases(0, type);
    state.faultScenario.faultVoltageText[0] = Param6::truncated(entry);
  }

  // A sequential fault on the line, `delay` seconds after the first.
  void sequentialFault(std::string_view type, std::string_view entry, std::string_view delay) {
    // Raises the count to 2 and writes the delay into column 3 of the sequential card, line + 2.
    // The first fault's fields are untouched, so a case without firstFault keeps the constructor's
    // AG fault.
    state.doc.faults.faultLocationCount = 2;
    state.doc.faults.faultedElement[1] = line;
    phases(1, type);
    state.faultScenario.faultVoltageText[1] = Param6::truncated(entry);
    state.doc.table.param(line + 2, 3) = param(delay);
  }

  // The clearance flag sits in column 4 of the first fault card and the arc model in column 6. The
  // test of the five milliseconds shows how each one changes the interval handed back.
  void clearance() { state.doc.table.param(line + 1, 4) = param("1"); }
  void arc() { state.doc.table.param(line + 1, 6) = param("30"); }
  void railway() { state.doc.threePhaseFlag = 0; }
  // A second breaker Q2. With no gap given, the gap is 0 and its text "1.E-6", which intervalValue
  // reads back as 1e-6.
  void twoBreakers(double gap = 0.0, std::string_view gapText = "1.E-6") {
    state.faultScenario.tripBreakerCount = 2;
    state.faultScenario.tripBreaker[1] = name("Q2");
    state.faultScenario.tripGap = gap;
    state.faultScenario.tripGapText = interval(gapText);
  }
  // The closing sequence goes in column 7 and the two pole delays in columns 8 and 9. The dialog
  // tests open on columns 7 and 9, and empty strings leave the delays blank.
  void breaker(std::string_view sequence, std::string_view d2 = "", std::string_view d3 = "") {
    ElementTable& t = state.doc.table;
    t.param(brk, 7) = param(sequence);
    t.param(brk, 8) = param(d2);
    t.param(brk, 9) = param(d3);
  }

  std::string written() const { return sink.content(); }
};

struct GoldenCase {
  const char* name;
  std::function<int(Events&)> run;
};

// The interval is copied into a local because AUSSCHALT1 can shorten it in place. The wrapper
// always returns 0, so a golden case through it checks the written bytes only.
int trip(Events& e, std::string_view interval, std::int16_t poleMode) {
  IntervalText i = Events::interval(interval);
  AUSSCHALT1(e.ev, i, poleMode);
  return 0;
}

int railTrip(Events& e, std::string_view interval) {
  IntervalText i = Events::interval(interval);
  AUSSCHALT1B(e.ev, i);
  return 0;
}

// rail chooses AWE1B, the railway reclosing; otherwise AWE1 is used.
int reclose(Events& e, std::string_view interval, bool rail = false) {
  IntervalText i = Events::interval(interval);
  if (rail)
    AWE1B(e.ev, i);
  else
    AWE1(e.ev, i);
  return 0;
}

// Each name serves both as the trace label and as the golden file eventData(name) that the case's
// bytes must equal. A case added here needs its .DIS file beside the others.
const GoldenCase kCases[] = {
    // Breakers: closing cases A to F, openings.
    {"BRK_ON_BLANK", [](Events& e) { return BRK_ON(e.ev, e.brk, 0.5f); }},
    {"BRK_ON_A", [](Events& e) { e.breaker("RST"); return BRK_ON(e.ev, e.brk, 0.5f); }},
    {"BRK_ON_B", [](Events& e) { e.breaker("str", "", "20"); return BRK_ON(e.ev, e.brk, 0.5f); }},
    {"BRK_ON_B_LAST", [](Events& e) { e.breaker("str", "", "20"); return BRK_ON(e.ev, e.brk, -1.0f); }},
    {"BRK_ON_C", [](Events& e) { e.breaker("RST", "20", ""); return BRK_ON(e.ev, e.brk, 0.5f); }},
    {"BRK_ON_D", [](Events& e) { e.breaker("abc", "5", "5"); return BRK_ON(e.ev, e.brk, 0.2f); }},
    {"BRK_ON_E", [](Events& e) { e.breaker("RST", "30", "10"); return BRK_ON(e.ev, e.brk, 0.2f); }},
    {"BRK_ON_F", [](Events& e) { e.breaker("RST", "10", "30"); return BRK_ON(e.ev, e.brk, 0.2f); }},
    {"BRK_ON_A10", [](Events& e) { e.breaker("RST"); return BRK_ON(e.ev, e.brk, 10.0f); }},
    {"BRK_ON_WARN",
     [](Events& e) {
       // A second-pole delay of 5 with an interval of 1e-6 s brings up the overlap warning. The
       // queued Ok answers it, and the check that no answers remain pending proves the warning
       // appeared.
       e.breaker("RST", "5");
       e.ui.queueAnswer(MessageAnswer::Ok);
       return BRK_ON(e.ev, e.brk, 1.0e-6f);
     }},
    {"BRK_OFF_S",
     [](Events& e) {
       // Column 5 of the breaker card is set to "b" for this opening only; the closing cases leave
       // it blank.
       e.state.doc.table.param(e.brk, 5) = Events::param("b");
       return BRK_OFF(e.ev, e.brk, 0.3f);
     }},
    {"BRK_OFF_ALL", [](Events& e) { return BRK_OFF(e.ev, e.brk, -1.0f); }},

    // Fault entry by entry voltage.
    {"ENTRY_MAX_RE", [](Events& e) { e.firstFault(e.line, "RE", "MAX"); return FEHLER1(e.ev, IntervalText{}); }},
    {"ENTRY_LEVEL_ST",
     [](Events& e) {
       e.firstFault(e.line, "ST", "0.8512");
       return FEHLER1(e.ev, Events::interval("0.100"));
     }},
    {"ENTRY_TIME_ABCG",
     [](Events& e) {
       // The entry lies on the busbar, with ABCG and "*", and a 0.150 s interval.
       e.firstFault(e.bus, "ABCG", "*");
       return FEHLER1(e.ev, Events::interval("0.150"));
     }},
    {"SEQ_TIME_RS", [](Events& e) { e.sequentialFault("RS", "*", "0.3"); return FFEHLER(e.ev, IntervalText{}); }},

    // Scenarios without and with trip.
    {"S0_SEQ", [](Events& e) { e.sequentialFault("ST", "MAX", "0.25"); return ABSCHALT0(e.ev); }},
    {"S1_EQUAL",
     [](Events& e) {
       e.firstFault(e.line, "ABC", "*");
       e.sequentialFault("ABC", "*", "0.1");
       return ABSCHALT1(e.ev);
     }},
    {"S1_LATE_CLEAR",
     [](Events& e) {
       e.sequentialFault("AG", "*", "0.4");
       e.clearance();
       return ABSCHALT1(e.ev);
     }},
    {"S1_BUSBAR",
     [](Events& e) {
       e.firstFault(e.bus, "ABC", "*");
       // A busbar fault with no trip breaker and a blank trip time. The busbar test below shows
       // the scenario then sets the trip time to "0.150" itself.
       e.state.faultScenario.tripBreakerCount = 0;
       e.state.faultScenario.tripTimeText = IntervalText{};
       return ABSCHALT1(e.ev);
     }},
    {"S1_STAB_SPREAD",
     [](Events& e) {
       e.firstFault(e.line, "ABC", "*");
       // Control record 1 coded "4 " in place of the constructor's "0 ", together with two
       // breakers 0.05 s apart, second one first.
       e.state.doc.control.record(1).code = Code2::truncated("4 ");
       e.twoBreakers(0.05, "0.050");
       e.state.faultScenario.tripOrder = {2, 1};
       return ABSCHALT1(e.ev);
     }},

    // Trips by breaker count and pole mode.
    {"TRIP_P2_ONE", [](Events& e) { return trip(e, "0.500", 2); }},
    {"TRIP_P1_TWO",
     [](Events& e) {
       e.firstFault(e.line, "ST", "*");
       e.twoBreakers();
       return trip(e, "0.500", 1);
     }},
    {"TRIP_RESERVE",
     [](Events& e) {
       e.twoBreakers();
       // The second breaker is Q3 from the line's reserve page, with backupTrip set.
       e.state.faultScenario.tripBreaker[1] = Events::name("Q3");
       e.state.faultScenario.backupTrip = 1;
       return trip(e, "0.500", 3);
     }},
    {"TRIP_SPREAD_P2_RES",
     [](Events& e) {
       e.twoBreakers(0.05, "0.050");
       e.state.faultScenario.tripOrder = {2, 1};
       e.state.faultScenario.backupTrip = 1;
       e.arc();
       return trip(e, "0.500", 2);
     }},
    {"TRIP_BLANK_CLEAR", [](Events& e) { e.clearance(); return trip(e, "", 3); }},
    {"TRIP_LINE_NONE", [](Events& e) { e.state.faultScenario.tripBreakerCount = 0; return trip(e, "0.500", 3); }},

    // Auto-reclosing.
    {"AWE_TWO_CLEAR", [](Events& e) { e.twoBreakers(); e.clearance(); return reclose(e, "0.100"); }},
    {"AWE_ARC_S", [](Events& e) { e.firstFault(e.line, "SE", "*"); e.arc(); return reclose(e, "0.100"); }},
    {"AWE_ARC_RS_NONE",
     [](Events& e) {
       e.firstFault(e.line, "RS", "*");
       e.arc();
       e.state.faultScenario.tripBreakerCount = 0;
       // A sequential fault elsewhere left its voltage: the reclosing takes
       // the first fault's again.
       e.state.faultScenario.faultKvText = Events::param("20.");
       return reclose(e, "0.100");
     }},

    // Trip with auto-reclosing, cases A to F (t1 0.1 s, t3 0.5 s).
    {"S2_A", [](Events& e) { return ABSCHALT2(e.ev); }},
    {"S2_A_CLEAR_P1",
     [](Events& e) {
       // Reclosing kind "1" in column 2 of the protection page, with two breakers and clearance.
       e.state.doc.table.param(e.line + 4, 2) = Events::param("1");
       e.twoBreakers();
       e.clearance();
       return ABSCHALT2(e.ev);
     }},
    {"S2_B", [](Events& e) { e.sequentialFault("AG", "*", "0.05"); return ABSCHALT2(e.ev); }},
    {"S2_C", [](Events& e) { e.sequentialFault("AG", "*", "0.3"); return ABSCHALT2(e.ev); }},
    {"S2_D",
     [](Events& e) {
       // Against t1 = 0.1 s and t1 + t3 = 0.6 s, the delays place the sequential fault as follows:
       // B at 0.05 before the trip, C at 0.3 between trip and reclosing, E at 0.65 and F at 0.9
       // after the reclosing, and D at 0.8 with clearance.
       e.sequentialFault("AG", "*", "0.8");
       e.clearance();
       return ABSCHALT2(e.ev);
     }},
    {"S2_E", [](Events& e) { e.sequentialFault("AG", "*", "0.65"); return ABSCHALT2(e.ev); }},
    {"S2_F", [](Events& e) { e.sequentialFault("AG", "*", "0.9"); return ABSCHALT2(e.ev); }},

    // Railway names.
    {"R_ENTRY_MAX",
     [](Events& e) {
       e.railway();
       e.firstFault(e.line, "RS", "MAX");
       return FEHLER1B(e.ev, Events::interval("0.100"));
     }},
    {"R_ENTRY_LEVEL",
     [](Events& e) {
       e.railway();
       e.firstFault(e.line, "SE", "0.85");
       // The branch card's level is set to "0.85" too, so the entry level and the card agree.
       e.state.doc.table.param(e.line + 1, 5) = Events::param("0.85");
       return FEHLER1B(e.ev, Events::interval("0.100"));
     }},
    {"R_TRIP_SPREAD",
     [](Events& e) {
       e.railway();
       e.twoBreakers(0.05, "0.050");
       // An eight-character breaker name, the full width of a Name8.
       e.state.faultScenario.tripBreaker[0] = Events::name("BREAKER1");
       e.state.faultScenario.tripOrder = {2, 1};
       e.sequentialFault("RS", "*", "1");
       e.clearance();
       return railTrip(e, "0.500");
     }},
    {"R_TRIP_BUSBAR",
     [](Events& e) {
       e.railway();
       e.firstFault(e.bus, "RS", "*");
       e.state.faultScenario.tripBreakerCount = 0;
       // Busbar branch FB and 20 kV replace the line's F1 and 110 kV, because no writer before
       // this one has set them for the busbar.
       e.state.faultScenario.faultBranch[0] = Events::name("FB");
       e.state.faultScenario.faultKvText = Events::param("20.");
       return railTrip(e, "0.500");
     }},
    {"R_AWE",
     [](Events& e) {
       e.railway();
       e.firstFault(e.line, "RS", "*");
       e.twoBreakers();
       e.arc();
       return reclose(e, "0.100", true);
     }},
    {"R_S1",
     [](Events& e) {
       e.railway();
       e.firstFault(e.line, "RS", "*");
       return ABSCHALT1(e.ev);
     }},
};

// Each case runs on a fresh Events, so nothing carries over from one case to the next. Every
// queued answer must be used, and the current row must come back to the breaker.
TEST(DisturbanceEvents, EveryScenarioCaseWritesItsEventGroups) {
  for (const GoldenCase& c : kCases) {
    SCOPED_TRACE(c.name);
    Events e;
    EXPECT_EQ(c.run(e), 0);
    EXPECT_EQ(e.written(), readBytes(eventData(c.name)));
    EXPECT_EQ(e.ui.pendingAnswers(), 0u);
    EXPECT_EQ(e.state.doc.table.curRow, e.brk);
  }
}

TEST(DisturbanceEvents, IntervalTextsTakeThreeDecimalsBelowTenSecondsAndTwoFromTen) {
  struct Case {
    float seconds;
    const char* text;  // nullptr: no room
  };
  // Below 10 s the text has three decimals, and from 10 s two, always five characters. For
  // example, 9.9996 rounds to "10.00", and -0.25 drops its zero to "-.250". 99.996 would round to
  // 100.00, and -1 would need "-1.000"; neither fits, and NaN gives nothing.
  const Case cases[] = {
      {0.5f, "0.500"},  {1.0e-6f, "0.000"}, {9.999f, "9.999"},  {9.9996f, "10.00"}, {10.0f, "10.00"},
      {12.5f, "12.50"}, {99.99f, "99.99"},  {-0.25f, "-.250"},  {-0.999f, "-.999"}, {99.996f, nullptr},
      {100.0f, nullptr}, {-1.0f, nullptr}, {std::numeric_limits<float>::quiet_NaN(), nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.seconds);
    const std::optional<IntervalText> t = intervalText(c.seconds);
    if (c.text == nullptr) {
      EXPECT_FALSE(t.has_value());
    } else {
      ASSERT_TRUE(t.has_value());
      EXPECT_EQ(t->view(), c.text);
    }
  }
  // intervalValue reads the text back: "1.E-6" gives 1e-6 and a blank text gives 0.
  EXPECT_FLOAT_EQ(intervalValue(Events::interval("1.E-6")), 1.0e-6f);
  EXPECT_FLOAT_EQ(intervalValue(IntervalText{}), 0.0f);
}

// The closing sequence names three different poles, A, B and C being other
// names of R, S and T; the dialog opens on it until it does.
TEST(DisturbanceEvents, AClosingSequenceThatDoesNotNameThreePolesOpensTheDialog) {
  // Rejected sequences include two poles, blanks inside or in front, a repeated pole, four
  // letters, "RAS" (A is R again) and unknown letters. Each gives 1, writes nothing, and opens the
  // dialog on offset 0, column 7.
  for (const char* sequence : {"RS", "R S", " RS", "RRS", "RSTA", "RAS", "xyz"}) {
    SCOPED_TRACE(sequence);
    Events e;
    e.breaker(sequence);
    e.ui.queueElementDialog(DialogResult::Cancelled);
    EXPECT_EQ(BRK_ON(e.ev, e.brk, 0.5f), 1);
    EXPECT_EQ(e.written(), "");
    ASSERT_EQ(e.ui.records().size(), 1u);
    EXPECT_EQ(e.ui.records()[0].field.rowOffset, 0);
    EXPECT_EQ(e.ui.records()[0].field.column, 7);
    EXPECT_EQ(e.state.doc.table.curRow, e.brk);
  }
  // Corrected in the dialog, the sequence is checked again and written.
  Events e;
  e.breaker("RAS");
  // The Ok answer's callback puts "RST" into the field, and the sequence is checked again. The
  // result must match BRK_ON_A byte for byte, since that case sets the same fields with the same
  // 0.5 s.
  e.ui.queueElementDialog(DialogResult::Ok, [&] { e.state.doc.table.param(e.brk, 7) = Events::param("RST"); });
  EXPECT_EQ(BRK_ON(e.ev, e.brk, 0.5f), 0);
  EXPECT_EQ(e.written(), readBytes(eventData("BRK_ON_A")));
}

TEST(DisturbanceEvents, ANegativePoleDelayOpensTheDialogOnIt) {
  Events e;
  // Only the second delay is negative, and the dialog opens on column 9, not column 8.
  e.breaker("RST", "10", "-5");
  e.ui.queueElementDialog(DialogResult::Cancelled);
  EXPECT_EQ(BRK_ON(e.ev, e.brk, 0.5f), 1);
  EXPECT_EQ(e.written(), "");
  ASSERT_EQ(e.ui.records().size(), 1u);
  EXPECT_EQ(e.ui.records()[0].field.column, 9);
}

TEST(DisturbanceEvents, TheOverlapWarningSpeaksTheInterfaceLanguage) {
  Events e;
  // Language 1 gives the German title and text. The 0.001 s interval falls within the 5 delay,
  // just as 1e-6 does in BRK_ON_WARN.
  e.state.currentLanguage = 1;
  e.breaker("RST", "5");
  e.ui.queueAnswer(MessageAnswer::Ok);
  EXPECT_EQ(BRK_ON(e.ev, e.brk, 0.001f), 0);
  ASSERT_EQ(e.ui.records().size(), 1u);
  EXPECT_EQ(e.ui.records()[0].title, "Warnung");
  EXPECT_EQ(e.ui.records()[0].icon, MessageIcon::Exclamation);
  EXPECT_EQ(e.ui.records()[0].text,
            "Folgezeit f\xFCr 2. Schalter \rinnerhalb des Schaltverzugs \rder Pole des 1. Schalters!\r"
            "Schaltverzug der Pole \rdes 1. Schalters wird \rnicht ber\xFC"
            "cksichtigt!");
}

// An interval of 100 s or more has no room in five columns: the run stops
// with a message before the group is written.
TEST(DisturbanceEvents, IntervalsWithoutRoomStopTheRunWithAMessage) {
  // Each run reaches an interval of 100 s or more, either given directly or through a sequential
  // delay of 100 to 150 s. Each must give 1, write nothing, and say "99.99 s" in an "Input error"
  // message.
  const std::function<int(Events&)> runs[] = {
      [](Events& e) { e.breaker("RST", "10", "30"); return BRK_ON(e.ev, e.brk, 150.0f); },
      [](Events& e) { return BRK_ON(e.ev, e.brk, 100.0f); },
      [](Events& e) { return BRK_OFF(e.ev, e.brk, 120.0f); },
      [](Events& e) { e.sequentialFault("AG", "*", "150"); return ABSCHALT1(e.ev); },
      [](Events& e) { e.sequentialFault("AG", "*", "120"); return ABSCHALT2(e.ev); },
      [](Events& e) { e.sequentialFault("AG", "*", "100"); return ABSCHALT0(e.ev); },
  };
  for (std::size_t i = 0; i < std::size(runs); ++i) {
    SCOPED_TRACE(i);
    Events e;
    e.ui.queueAnswer(MessageAnswer::Ok);
    EXPECT_EQ(runs[i](e), 1);
    EXPECT_EQ(e.written(), "");
    ASSERT_EQ(e.ui.records().size(), 1u);
    EXPECT_EQ(e.ui.records()[0].title, "Input error");
    EXPECT_NE(e.ui.records()[0].text.find("99.99 s"), std::string::npos);
  }
}

TEST(DisturbanceEvents, TheReferenceNodeMustBeARegisteredNodeName) {
  // Differing in case only is not the same node; the dialog comes back
  // until the field changes, and the changed name is checked again.
  Events e;
  e.firstFault(e.line, "RE", "MAX");
  ElementTable& t = e.state.doc.table;
  // "k1" differs from the registered "K1" in case only, and it is refused.
  t.name(e.line + 1, 2) = Events::name("k1");
  // The dialog comes three times: unchanged, then K9 (unregistered), then K1. Only the last
  // passes, and the group written equals ENTRY_MAX_RE.
  e.ui.queueElementDialog(DialogResult::Ok);  // unchanged: asked again
  e.ui.queueElementDialog(DialogResult::Ok, [&] { t.name(e.line + 1, 2) = Events::name("K9"); });
  e.ui.queueElementDialog(DialogResult::Ok, [&] { t.name(e.line + 1, 2) = Events::name("K1"); });
  EXPECT_EQ(FEHLER1(e.ev, IntervalText{}), 0);
  EXPECT_EQ(e.written(), readBytes(eventData("ENTRY_MAX_RE")));
  EXPECT_EQ(e.ui.records().size(), 3u);
  EXPECT_EQ(e.ui.records()[0].headRow, e.line);
  EXPECT_EQ(e.ui.records()[0].field.rowOffset, 1);
  EXPECT_EQ(e.ui.records()[0].field.column, 2);
  EXPECT_EQ(t.curRow, e.brk);

  // Cancelled: the first fault wrote nothing, the sequential fault its
  // comment line, and the scenario stops there.
  Events first;
  // A blank reference node on the first fault, cancelled: ABSCHALT1 gives 1 before writing a byte.
  first.state.doc.table.name(first.line + 1, 2) = Name8{};
  first.ui.queueElementDialog(DialogResult::Cancelled);
  EXPECT_EQ(ABSCHALT1(first.ev), 1);
  EXPECT_EQ(first.written(), "");

  Events seq;
  seq.sequentialFault("AG", "*", "0.05");
  seq.state.doc.table.name(seq.line + 2, 2) = Events::name("NOWHERE");
  seq.ui.queueElementDialog(DialogResult::Cancelled);
  EXPECT_EQ(ABSCHALT1(seq.ev), 1);
  const std::string w = seq.written();
  // The 24 bytes are the sequential fault's comment line with its CR LF. Nothing of the trip
  // follows it.
  EXPECT_EQ(w.substr(w.size() - 24), "$ Eintritt Folgefehler\r\n");
  EXPECT_EQ(w.find("Ausschaltung"), std::string::npos);
  EXPECT_EQ(seq.ui.records()[0].headRow, seq.line);
  EXPECT_EQ(seq.ui.records()[0].field.rowOffset, 2);
}

TEST(DisturbanceEvents, TheWritersLeaveTheFaultTheyWroteForTheWritersAfterThem) {
  Events e;
  e.railway();
  e.firstFault(e.line, "SE", "0.85");
  // FEHLER1B leaves the reference node in the scenario, padded to six characters and followed by
  // ".V".
  EXPECT_EQ(FEHLER1B(e.ev, IntervalText{}), 0);
  EXPECT_EQ(e.state.faultScenario.faultReferenceNode.view(), "K1    .V");

  Events s;
  s.sequentialFault("AG", "*", "0.2");
  s.state.doc.table.param(s.line, 6) = Events::param("220.");
  // FFEHLER leaves the sequential branch padded to eight characters and the line's 220 kV padded
  // to six, replacing the constructor's 110.
  EXPECT_EQ(FFEHLER(s.ev, IntervalText{}), 0);
  EXPECT_EQ(s.state.faultScenario.faultBranch[1].view(), "F2      ");
  EXPECT_EQ(s.state.faultScenario.faultKvText.view(), "220.  ");
}

// The trip and the reclosing hand the shortened interval back; a blank one
// (no event follows) stays blank.
TEST(DisturbanceEvents, TheFiveMillisecondsOfTheFaultBranchShortenTheIntervalGiven) {
  Events e;
  e.clearance();
  IntervalText i = Events::interval("0.500");
  AUSSCHALT1(e.ev, i, 3);
  // With clearance, 0.500 becomes ".495 ": five milliseconds less, written with its leading zero
  // dropped and a trailing blank.
  EXPECT_EQ(i.view(), ".495 ");
  IntervalText blank;
  AUSSCHALT1(e.ev, blank, 3);
  EXPECT_TRUE(blank.isBlank());

  Events a;
  a.arc();
  IntervalText r = Events::interval("0.100");
  // With the arc model, 0.100 becomes ".095 ".
  AWE1(a.ev, r);
  EXPECT_EQ(r.view(), ".095 ");
  IntervalText rb;
  AWE1(a.ev, rb);
  EXPECT_TRUE(rb.isBlank());
  // Without arc model and with clearance nothing is shortened.
  Events c;
  c.clearance();
  IntervalText kept = Events::interval("0.100");
  AWE1(c.ev, kept);
  EXPECT_EQ(kept.view(), "0.100");
}

TEST(DisturbanceEvents, SinglePoleReclosingOfAFaultOfTwoOrThreePhasesRunsThreePole) {
  struct Case {
    const char* type;
    const char* kind;
    int language;
    const char* title;   // nullptr: no message
    const char* text;
    char openingLetter;  // of the first trip's opening card
  };
  // With kind "1" or "1.4", a two- or three-phase fault brings a Stop message in the interface
  // language (0, 1 or 2), and the scenario still goes on with 0. The first character after the
  // trip's comment line is '*', and it is a blank only for AG with kind "1" or "2".
  const Case cases[] = {
      {"ABCG", "1", 0, "Input error",
       "Error on disturbance data\r1-single-pole reclosing not\rappropiate to three-pole fault!", '*'},
      {"RSTE", "1", 1, "Eingabefehler", "Fehler bei St\xF6rungsdaten\r1-polige KU bei 3-poligem\rFehler nicht sinnvoll!",
       '*'},
      {"BC", "1", 2, "Erreur ent\xE9" "e",
       "Erreur donn\xE9" "es perturbation\rr\xE9" "enclenchement unip\xF4laire ne\rconvient pas au bip\xF4laire!", '*'},
      {"ST", "1.4", 0, "Input error", "Error on disturbance data\rsingle-pole reclosing not\rappropiate to two-pole fault!",
       '*'},
      {"AG", "1", 0, nullptr, nullptr, ' '},
      {"ABCG", "3", 0, nullptr, nullptr, '*'},
      // A blank reclosing kind recloses three-pole.
      {"AG", "", 0, nullptr, nullptr, '*'},
      {"AG", "2", 0, nullptr, nullptr, ' '},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.type) + " kind " + c.kind);
    Events e;
    e.state.currentLanguage = c.language;
    e.firstFault(e.line, c.type, "*");
    e.state.doc.table.param(e.line + 4, 2) = Events::param(c.kind);
    if (c.title) e.ui.queueAnswer(MessageAnswer::Ok);
    EXPECT_EQ(ABSCHALT2(e.ev), 0);
    if (c.title) {
      ASSERT_EQ(e.ui.records().size(), 1u);
      EXPECT_EQ(e.ui.records()[0].title, c.title);
      EXPECT_EQ(e.ui.records()[0].text, c.text);
      EXPECT_EQ(e.ui.records()[0].icon, MessageIcon::Stop);
    } else {
      EXPECT_TRUE(e.ui.records().empty());
    }
    const std::string w = e.written();
    const std::size_t trip = w.find("$ Ausschaltung\r\n");
    ASSERT_NE(trip, std::string::npos);
    // The comment line "$ Ausschaltung" with its CR LF is 16 bytes, so this index is the first
    // character of the opening card.
    EXPECT_EQ(w[trip + 16], c.openingLetter);
  }
}

TEST(DisturbanceEvents, ACancelInTheReclosingFieldsWritesNoEvent) {
  for (int field : {4, 2}) {
    Events e;
    // "1,5" is no number, whether in column 4 or column 2 of the protection page. The cancelled
    // dialog stops the scenario with 1 before any event.
    e.state.doc.table.param(e.line + 4, field) = Events::param("1,5");
    e.ui.queueElementDialog(DialogResult::Cancelled);
    EXPECT_EQ(ABSCHALT2(e.ev), 1);
    EXPECT_EQ(e.written(), "");
    EXPECT_EQ(e.ui.records()[0].field.column, field);
    EXPECT_EQ(e.ui.records()[0].field.rowOffset, 4);
  }
}

TEST(DisturbanceEvents, TheSequentialFaultAtTheTripOrTheReclosingInstantKeepsItsOrder) {
  // t2 = t1 + t3: the sequential fault comes after the reclosing, with 0.
  Events e;
  e.sequentialFault("AG", "*", "0.6");
  EXPECT_EQ(ABSCHALT2(e.ev), 0);
  const std::string w = e.written();
  EXPECT_LT(w.find("Wiedereinschaltung"), w.find("Folgefehler"));
  EXPECT_NE(w.find("0.00028\r\nR                Q1"), std::string::npos);

  // A sequential delay of 12.6 s after a trip at 0.1 s: 12.5 s between.
  Events late;
  late.sequentialFault("AG", "*", "12.6");
  EXPECT_EQ(ABSCHALT1(late.ev), 0);
  EXPECT_NE(late.written().find("12.5066\r\n"), std::string::npos);
  EXPECT_EQ(late.state.faultScenario.tripScratchText.view(), "12.60");

  // An immediate trip ("1.E-6") is passed on as it stands.
  Events now;
  now.state.faultScenario.tripTimeText = Events::interval("1.E-6");
  EXPECT_EQ(ABSCHALT1(now.ev), 0);
  EXPECT_NE(now.written().find("1.E-628\r\n"), std::string::npos);
}

TEST(DisturbanceEvents, ABusbarWithoutBreakersTripsAtItsOwnInstantInEveryScenarioWithTrip) {
  // The scenario functions are passed as plain function values. Without breakers or a relay row,
  // both set the busbar's trip time to "0.150".
  for (auto scenario : {ABSCHALT1, ABSCHALT2}) {
    Events e;
    e.firstFault(e.bus, "ABC", "*");
    e.state.faultScenario.tripBreakerCount = 0;
    e.state.exportWork.relayRow = 0;
    EXPECT_EQ(scenario(e.ev), 0);
    EXPECT_EQ(e.state.faultScenario.tripTimeText.view(), "0.150");
  }
}

// A railway network has conductors for phases R and S only.
TEST(DisturbanceEvents, ARailwayFaultOfThreePhasesOrOnPhaseTIsRefused) {
  struct Case {
    const char* type;
    std::function<int(Events&)> run;
  };
  // Each type needs phase T or all three phases, so it is refused whichever railway writer meets
  // it first. The message names 16.7 Hz.
  const Case cases[] = {
      {"ABCG", [](Events& e) { return ABSCHALT0(e.ev); }},
      {"RSTE", [](Events& e) { return ABSCHALT1(e.ev); }},
      {"TE", [](Events& e) { return ABSCHALT2(e.ev); }},
      {"ST", [](Events& e) { return FEHLER1B(e.ev, IntervalText{}); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    Events e;
    e.railway();
    e.firstFault(e.line, c.type, "*");
    e.ui.queueAnswer(MessageAnswer::Ok);
    EXPECT_EQ(c.run(e), 1);
    EXPECT_EQ(e.written(), "");
    ASSERT_EQ(e.ui.records().size(), 1u);
    EXPECT_NE(e.ui.records()[0].text.find("16.7 Hz"), std::string::npos);
  }
}

TEST(DisturbanceEvents, TheTripModeChoosesTheScenario) {
  Events none;
  // Mode 0 writes the fault without a trip; mode 7 writes only the ruler line; mode 2 writes
  // exactly the S2_A bytes.
  none.state.faultScenario.tripMode = 0;
  EXPECT_EQ(writeFaultScenario(none.ev), 0);
  EXPECT_EQ(none.written().find("Ausschaltung"), std::string::npos);

  Events odd;
  odd.state.faultScenario.tripMode = 7;
  EXPECT_EQ(writeFaultScenario(odd.ev), 0);
  EXPECT_EQ(odd.written(), std::string(kRulerLine) + "\r\n");

  Events two;
  two.state.faultScenario.tripMode = 2;
  EXPECT_EQ(writeFaultScenario(two.ev), 0);
  EXPECT_EQ(two.written(), readBytes(eventData("S2_A")));
}

}  // namespace
}  // namespace kalviro
