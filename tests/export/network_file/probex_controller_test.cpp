// The measuring element's controller block in the network file: distance
// and differential protection, open and closed loop, with and without earth
// quantities, every trip scheme with one or two breakers (golden blocks of
// make_probex_fixtures.py); the search for the instrument transformers and
// its messages; the output channels that must be distinct and within the
// device's 16; the delay warning; and the network data alone without a
// trip.

#include "export/network_file/probex_controller.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>

#include "core/files/line_sink.h"
#include "external_runs/run_fixture.h"

namespace kalviro {
namespace {

namespace fs = std::filesystem;
using testing_support::messages;
using testing_support::readBytes;

std::string golden(const std::string& name) {
  return readBytes(fs::path(KALVIRO_TEST_DATA_DIR) / "simulation" / "probex" / name);
}

struct Transformer {
  const char* n1;
  const char* n2;
  const char* branch;
  const char* secondaryNode;
  const char* secondaryBranch;
  const char* un;
  const char* us;
  const char* ip;
  const char* is;
};

// The instrument transformers of make_probex_fixtures.py.
const std::map<std::string, Transformer> kTransformers = {
    {"decoy", {"X9", "", "W1", "X9S", "SX", "110.", "0.1", "400.", "5."}},
    {"main", {"K1", "K1B", "W1", "K1S", "S1", "110.", "0.11", "600.", "1."}},
    {"earth", {"KE", "KE2", "WE", "KES", "SE", "110.", "0.1", "300.", "1."}},
    {"ct1", {"A1", "", "C1", "", "S1", "110.", "0.1", "800.", "1."}},
    {"ct2", {"A2", "", "C2", "", "S2", "110.", "0.1", "1000.", "5."}},
};

struct Breaker {
  const char* name;
  double time;
};

// One drawing of the golden cases.
struct Case {
  const char* golden;
  std::int32_t type;
  std::int32_t loop;  // 1 closed, 2 open
  bool earth = false;
  bool earthVoltage = false;
  bool earthCurrent = false;
  bool forced = false;
  const char* trip = "";       // the relay's own protection data
  const char* reclosing = "";
  std::vector<Breaker> found{};  // breakers in the order found
  std::array<std::int16_t, 2> order{};
  std::array<const char*, 5> outputs{"", "", "", "", ""};  // page 6, trip L1 .. reclosing
  bool clearing = false;
  bool ct2First = false;
  const char* soughtNode = "K1";
};

class ControllerBlock : public testing::Test {
 protected:
  ControllerBlock() { s.doc.control.record(CTL_SIMULATION).param[1] = Param6::truncated("1."); }

  std::int32_t addTransformer(const Transformer& x) {
    ElementTable& t = s.doc.table;
    const std::int32_t r = t.appendElement(WDL, 4);
    t.name(r, 1) = Name8::truncated(x.n1);
    t.name(r, 2) = Name8::truncated(x.n2);
    t.name(r, 3) = Name8::truncated(x.branch);
    t.param(r, 1) = Param6::truncated(x.un);
    t.param(r, 4) = Param6::truncated(x.ip);
    t.param(r, 5) = Param6::truncated(x.is);
    t.param(r, 9) = Param6::truncated(x.secondaryBranch);
    t.name(r + 1, 2) = Name8::truncated(x.secondaryNode);
    t.param(r + 1, 2) = Param6::truncated(x.us);
    return r;
  }

  std::int32_t addRelay(std::int32_t type, std::int32_t loop) {
    ElementTable& t = s.doc.table;
    const std::int32_t h = t.appendElement(PRB, 8);
    t.param(h + 1, 1) = Param6::truncated("110.");
    t.param(h + 1, 2) = Param6::truncated("1.25");
    t.param(h + 1, 3) = Param6::truncated("2.9");
    t.code(h + 1) = Code2::truncated("0 ");
    t.param(h + 2, 1) = Param6::truncated("K1");
    t.param(h + 2, 2) = Param6::truncated("W1");
    for (std::int32_t page : {3, 4}) {
      t.param(h + page, 1) = Param6::truncated("C1");
      t.param(h + page, 2) = Param6::truncated("C2");
    }
    ExportWorkBlock& w = s.exportWork;
    w.measuringRow = h;
    w.protectionType = type;
    w.calculationMode = loop;
    return h;
  }

  // The drawing of a golden case; returns the relay's head row.
  std::int32_t build(const Case& c) {
    ElementTable& t = s.doc.table;
    if (c.type == 1) {
      addTransformer(kTransformers.at("decoy"));
      addTransformer(kTransformers.at("main"));
      addTransformer(kTransformers.at("earth"));
    } else {
      addTransformer(kTransformers.at(c.ct2First ? "ct2" : "ct1"));
      addTransformer(kTransformers.at(c.ct2First ? "ct1" : "ct2"));
    }
    const std::int32_t h = addRelay(c.type, c.loop);
    if (c.earth) t.code(h + 1) = Code2::truncated("1 ");
    t.param(h + 2, 1) = Param6::truncated(c.soughtNode);
    if (c.earthVoltage) t.param(h + 2, 3) = Param6::truncated("KE");
    if (c.earthCurrent) t.param(h + 2, 4) = Param6::truncated("WE");
    for (int k = 0; k < 5; ++k) t.param(h + 5, k + 1) = Param6::truncated(c.outputs[static_cast<std::size_t>(k)]);
    s.exportWork.forcedClosedLoop = c.forced ? 1 : 0;
    // The faulted line, its arc cleared with the trip or not.
    const std::int32_t line = t.appendElement(LIN, 7);
    t.param(line + 1, 4) = Param6::truncated(c.clearing ? "1" : "0");
    if (*c.trip != '\0') {
      s.doc.faults.faultLocationCount = 1;
      s.doc.faults.faultedElement[0] = line;
      s.exportWork.faultElementRow = line;
      s.exportWork.relayRow = h;
      t.param(h, 1) = Param6::truncated(c.trip);
      t.param(h, 2) = Param6::truncated(c.reclosing);
      FaultScenarioBlock& f = s.faultScenario;
      f.protectionPage = 0;
      f.faultBranch[0] = Name8::truncated("ZF1");
      f.tripBreakerCount = static_cast<std::int16_t>(c.found.size());
      for (std::size_t i = 0; i < c.found.size(); ++i) {
        f.tripBreaker[i] = Name8::truncated(c.found[i].name);
        f.tripBreakerDelay[i] = c.found[i].time;
      }
      f.tripOrder = c.order;
    }
    return h;
  }

  // PROBEX_REG into a sink of its own; the block's bytes.
  std::int32_t write(std::int32_t kind = KIND_DYNAMIC) {
    LineSink sink((dir.path() / "BLOCK.NET").string());
    DeckWriter writer(s, ui, sink, "VASTRON simulation");
    ExportRun run{s, ui, writer, SIM_FILES_ONLY, kind, 0};
    const std::int32_t result = PROBEX_REG(run, s.exportWork.forcedClosedLoop);
    block = sink.content();
    return result;
  }

  AppState s;
  ScriptedInteraction ui;
  testing_support::TempDir dir;
  std::string block;
};

std::vector<ElementField> dialogsAsked(const ScriptedInteraction& ui) {
  std::vector<ElementField> out;
  for (const auto& r : ui.records())
    if (r.kind == ScriptedInteraction::Kind::ElementDialog) out.push_back(r.field);
  return out;
}

// Every kind of block, byte for byte; none asks anything.
TEST_F(ControllerBlock, WritesEveryProtectionLoopAndTripSchemeByteForByte) {
  const Breaker q1{"Q1", 0.06}, q2{"Q2", 0.08}, q2same{"Q2", 0.06};
  const Case cases[] = {
      {"D_OPEN.CRD", 1, 2},
      {"D_OPEN_E.CRD", 1, 2, true, true, true},
      // A fault, but no trip: no output is assigned.
      {"D_CLOSED_0.CRD", 1, 1, false, false, false, false, "0", ""},
      {"D_CLOSED_E_1A.CRD", 1, 1, true, true, false, true, "1", "", {q1}, {1, 0}, {"", "", "", "16", ""}, true},
      // Breakers found in the other order; the voltage matched by node 2.
      {"D_CLOSED_1B.CRD", 1, 1, false, false, false, false, "1", "", {q2, q1}, {2, 1}, {"", "", "", "7.9", ""},
       false, false, "K1B"},
      {"L_OPEN_E.CRD", 2, 2, true},
      {"L_CLOSED_2A.CRD", 2, 1, false, false, false, false, "2", "1", {q1}, {1, 0}, {"1", "9", "14", "15", "8"},
       true},
      {"L_CLOSED_E_2B.CRD", 2, 1, true, false, false, false, "2", "1", {q1, q2}, {1, 2}, {"3", "4", "5", "1", "2"},
       true},
      {"T_CLOSED_E_3A.CRD", 3, 1, true, false, false, false, "2", "3", {q1}, {1, 0}, {"", "", "", "1", "2"}, false,
       true},
      {"T_CLOSED_3B.CRD", 3, 1, false, false, false, false, "2", "3", {q1, q2same}, {1, 2}, {"", "", "", "12", "6"},
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.golden);
    s = AppState{};
    s.doc.control.record(CTL_SIMULATION).param[1] = Param6::truncated("1.");
    ui = {};
    const std::int32_t h = build(c);
    EXPECT_EQ(write(), 0);
    EXPECT_EQ(block, golden(c.golden));
    EXPECT_TRUE(ui.records().empty());
    EXPECT_EQ(s.doc.table.curRow, h);
  }
}

// Only a measuring element evaluated in closed or open loop writes a block.
TEST_F(ControllerBlock, WritesNothingWithoutAnEvaluatedElement) {
  build({"", 1, 1});
  for (std::int32_t mode : {0, 3, -1}) {
    s.exportWork.calculationMode = mode;
    EXPECT_EQ(write(), 0);
    EXPECT_EQ(block, "");
  }
}

// The transformers that are not found stop the run with their message;
// names of seven or eight characters never match the relay's six, and a
// blank name matches nothing.
TEST_F(ControllerBlock, TellsWhichTransformerIsMissing) {
  const struct {
    std::int32_t type;
    std::int32_t language;
    std::function<void(ElementTable&, std::int32_t relay, std::int32_t firstTransformer)> change;
    const char* message;
  } cases[] = {
      {1, 0, [](ElementTable& t, std::int32_t h, std::int32_t) { t.param(h + 2, 2) = Param6::truncated("W9"); },
       "Input error|PROBEX: Current/Voltage\rtransformer not found!"},
      {1, 1, [](ElementTable& t, std::int32_t h, std::int32_t) { t.param(h + 2, 1) = Param6{}; },
       "Eingabefehler|PROBEX: Strom-/Spannungswandler\rnicht gefunden!"},
      {1, 0,
       [](ElementTable& t, std::int32_t h, std::int32_t r) {
         t.name(r + 4, 3) = Name8::truncated("W1XXXXX");  // the matching one, seven characters
         t.param(h + 2, 2) = Param6::truncated("W1XXXX");
       },
       "Input error|PROBEX: Current/Voltage\rtransformer not found!"},
      {1, 0, [](ElementTable& t, std::int32_t h, std::int32_t) { t.param(h + 2, 3) = Param6::truncated("KX"); },
       "Input error|PROBEX: Earth-leakage\rvoltage transformer not found!"},
      {1, 1, [](ElementTable& t, std::int32_t h, std::int32_t) { t.param(h + 2, 4) = Param6::truncated("WX"); },
       "Eingabefehler|PROBEX: Erdstromwandler\rnicht gefunden!"},
      {2, 2, [](ElementTable& t, std::int32_t h, std::int32_t) { t.param(h + 3, 2) = Param6::truncated("C9"); },
       "Erreur donn\xE9" "e|PROBEX doit \xEAtre connect\xE9 \xE0\rdeux transformateurs de courant!"},
      {3, 0, [](ElementTable& t, std::int32_t h, std::int32_t) { t.param(h + 4, 1) = Param6::truncated("C2"); },
       "Input error|PROBEX must be connected to two\rcurrent instrumentation transformers!"},
  };
  for (const auto& c : cases) {
    for (std::int32_t loop : {1, 2}) {
      SCOPED_TRACE(std::string(c.message) + " loop " + std::to_string(loop));
      s = AppState{};
      ui = {};
      const std::int32_t h = build({"", c.type, loop});
      s.currentLanguage = c.language;
      c.change(s.doc.table, h, 1);
      ui.queueAnswer(MessageAnswer::Ok);
      EXPECT_EQ(write(), 1);
      EXPECT_EQ(messages(ui), std::vector<std::string>{c.message});
    }
  }
}

// Every instrument transformer met before the match is checked: a blank
// rating of the one that only shares the branch name opens its dialog.
TEST_F(ControllerBlock, ChecksEveryTransformerUpToTheMatch) {
  build({"", 1, 2});
  s.doc.table.param(1, 4) = Param6{};
  ui.queueElementDialog(DialogResult::Cancelled);
  EXPECT_EQ(write(), 1);
  ASSERT_EQ(ui.records().size(), 1u);
  EXPECT_EQ(ui.records()[0].headRow, 1);
  EXPECT_EQ(ui.records()[0].field, (ElementField{0, 4, ElementField::Param}));
  EXPECT_EQ(block, "");
}

// Two instrument transformers carrying the name of current transformer 1:
// the first serves it, the second is passed over, and the search goes on
// for current transformer 2.
TEST_F(ControllerBlock, TheFirstOfTwoTransformersOfOneNameServes) {
  addTransformer(kTransformers.at("ct1"));
  Transformer again = kTransformers.at("ct1");
  again.n1 = "B1";
  addTransformer(again);
  addTransformer(kTransformers.at("ct2"));
  addRelay(2, 1);
  EXPECT_EQ(write(), 0);
  EXPECT_NE(block.find("@@#KNOTEN1='A1'\r\n"), std::string::npos);
  EXPECT_EQ(block.find("'B1'"), std::string::npos);
  EXPECT_NE(block.find("@@#KNOTEN2='A2'\r\n"), std::string::npos);
}

// The output channels of one scheme must differ and lie in 1 to 16: the
// dialog opens on the field that repeats an earlier one or lies outside,
// until its value changes to a usable one.
TEST_F(ControllerBlock, OutputChannelsMustDifferAndExist) {
  const Breaker q1{"Q1", 0.06};
  const struct {
    std::array<const char*, 5> outputs;
    int column;      // the field the dialog opens on
    const char* typed;
    const char* slot;  // where the output then stands in the output cards
  } cases[] = {
      {{"1", "5", "5", "2", "3"}, 3, "6", "AL3   R7"},
      {{"1", "2", "3", "17", "4"}, 4, "16", "R15  A3P  "},
      {{"1", "2", "3", "4", "-3"}, 5, "7", "A3P   R5    R6    WE   R8"},
      {{"1", "2", "3", "4", "1.5"}, 5, "8.", "R7   WE   \r\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    s = AppState{};
    s.doc.control.record(CTL_SIMULATION).param[1] = Param6::truncated("1.");
    const std::int32_t h = build({"", 1, 1, false, false, false, false, "2", "1", {q1}, {1, 0}, c.outputs});
    for (DialogResult answer : {DialogResult::Ok, DialogResult::Cancelled}) {
      ui = {};
      s.doc.table.param(h + 5, c.column) = Param6::truncated(c.outputs[static_cast<std::size_t>(c.column - 1)]);
      // The first OK keeps the value: the dialog opens again.
      ui.queueElementDialog(DialogResult::Ok);
      ui.queueElementDialog(answer, [&] { s.doc.table.param(h + 5, c.column) = Param6::truncated(c.typed); });
      const std::vector<ElementField> expected(2, ElementField{5, c.column, ElementField::Param});
      if (answer == DialogResult::Ok) {
        EXPECT_EQ(write(), 0);
        EXPECT_EQ(dialogsAsked(ui), expected);
        EXPECT_NE(block.find(c.slot), std::string::npos) << block;
      } else {
        EXPECT_EQ(write(), 1);
        EXPECT_EQ(dialogsAsked(ui), expected);
      }
    }
  }
}

// When the device's own delay is longer than the first breaker's time, the
// user is warned and the difference is 0; the second breaker's is not
// warned about.  A blank integration step makes the delay nothing.
TEST_F(ControllerBlock, WarnsOfADelayLongerThanTheBreakerTime) {
  const Breaker fast{"Q1", 0.002}, slow{"Q2", 0.001};
  const struct {
    const char* step;
    std::int32_t language;
    std::vector<std::string> told;
    const char* frequency;
    const char* z1;
    const char* z2;
  } cases[] = {
      {"1.", 0, {"Warning|DELAY * timestep islarger than\rbreak time of breakers!"}, "@@#FREQ=1000./1.    ",
       " ZDIFF1=0       ", " ZDIFF2=0       "},
      {"1.", 1, {"Warnung|DELAY * Zeitschritt ist gr\xF6\xDF" "er als\rSchaltverzugszeit der Schalter!"},
       "@@#FREQ=1000./1.    ", " ZDIFF1=0       ", " ZDIFF2=0       "},
      {"", 0, {}, "@@#FREQ=1000./1.", " ZDIFF1=  0.0020", " ZDIFF2=  0.0010"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.step);
    s = AppState{};
    ui = {};
    build({"", 1, 1, false, false, false, false, "1", "", {fast, slow}, {1, 2}, {"", "", "", "1", ""}});
    s.doc.control.record(CTL_SIMULATION).param[1] = Param6::truncated(c.step);
    s.currentLanguage = c.language;
    if (!c.told.empty()) ui.queueAnswer(MessageAnswer::Ok);
    EXPECT_EQ(write(), 0);
    EXPECT_EQ(messages(ui), c.told);
    for (const char* line : {c.frequency, c.z1, c.z2})
      EXPECT_NE(block.find(std::string(line) + "\r\n"), std::string::npos) << line;
  }
}

// The network data alone gather no fault and no trip: the block is that of
// a run without a trip, whatever an earlier run left.
TEST_F(ControllerBlock, TheNetworkDataAloneHaveNoTrip) {
  const Breaker q1{"Q1", 0.06};
  build({"", 1, 1, false, false, false, false, "1", "", {q1}, {1, 0}, {"", "", "", "junk", ""}, true});
  EXPECT_EQ(write(KIND_NETWORK_DATA), 0);
  EXPECT_TRUE(ui.records().empty());
  EXPECT_EQ(block, golden("D_CLOSED_0.CRD"));
}

// Values the program would read wrongly are asked for: a blank system
// voltage of a closed loop, a delay of no room in five digits.
TEST_F(ControllerBlock, AsksForTheSystemVoltageAndAUsableDelay) {
  const struct {
    int column;
    const char* bad;
    const char* typed;
    const char* line;
  } cases[] = {
      {1, "", "20.", "@@#UN=20.   "},
      {3, "-1", "4", "                          D#UE_U #UE_I 00004 0"},
      {3, "1E5", "99999.", "                          D#UE_U #UE_I 99999 0"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.bad);
    s = AppState{};
    ui = {};
    const std::int32_t h = build({"", 1, 1});
    s.doc.table.param(h + 1, c.column) = Param6::truncated(c.bad);
    ui.queueElementDialog(DialogResult::Ok, [&] { s.doc.table.param(h + 1, c.column) = Param6::truncated(c.typed); });
    EXPECT_EQ(write(), 0);
    EXPECT_EQ(dialogsAsked(ui), (std::vector<ElementField>{{1, c.column, ElementField::Param}}));
    EXPECT_NE(block.find(std::string(c.line) + "\r\n"), std::string::npos) << block;
  }
}

}  // namespace
}  // namespace kalviro
