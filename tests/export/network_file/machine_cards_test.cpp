// The cards of feeders, generators and induction motors in the network
// file: whole files for every run kind against files laid out from the
// card layouts, the checks and their dialogs driven by scripted answers,
// and the values a run refuses rather than writes.

#include "export/network_file/machine_cards.h"

#include <gtest/gtest.h>

#include "export/run_files/batch_answers.h"

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "export/network_file/machine_fields.h"
#include "export/simulation_run.h"
#include "export/network_file/source_cards.h"
#include "external_runs/run_fixture.h"

namespace kalviro {
namespace {

namespace fs = std::filesystem;
using testing_support::messages;
using testing_support::readBytes;
using testing_support::RunFixture;
using testing_support::writeBytes;

std::string blanks(std::size_t n) { return std::string(n, ' '); }

fs::path simulationData(const std::string& name) { return fs::path(KALVIRO_TEST_DATA_DIR) / "simulation" / name; }

// No writer at all; a test sets the ones it shows.
NetworkSections noWriters() {
  NetworkSections s;
  s.sourceData = s.machineData = s.netSources = s.netMachines = {};
  s.netTransformers = s.netBreakers = s.netLines = s.netSerial = s.netLoads = s.netInstruments = {};
  s.nonlinearCards = {};
  s.hasNonlinearity = {};
  s.macros = s.measuringControllers = s.arcModel = {};
  return s;
}

// Only the writers of this area: the golden files hold no cards of other
// elements.
NetworkSections machinesOnly() {
  NetworkSections s;
  s.netTransformers = s.netBreakers = s.netLines = s.netSerial = s.netLoads = s.netInstruments = {};
  s.nonlinearCards = {};
  s.hasNonlinearity = {};
  s.macros = s.measuringControllers = s.arcModel = {};
  return s;
}

// Appends the elements of a drawing description (see MACHINES.DAT).
void loadElements(ElementTable& t, const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::string line;
  std::int32_t head = 0;
  const std::map<std::string, std::int32_t> kinds = {{"NET", NET}, {"GEN", GEN}, {"TRF", TRF}, {"MOT", MOT}};
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty() || line[0] == '#') continue;
    std::istringstream words(line);
    std::string first;
    words >> first;
    if (first == "element") {
      std::string kind;
      int rows = 0;
      int active = 0;
      words >> kind >> rows >> active;
      head = t.appendElement(kinds.at(kind), rows);
      t.attr(head, 8) = active == 1 ? 0 : 1;
      continue;
    }
    const std::int32_t row = head + std::stoi(first) - 1;
    std::string what;
    int column = 0;
    words >> what >> column;
    std::string text;
    std::getline(words, text);
    text = text.substr(1);
    if (text.size() >= 2 && text.front() == '"') text = text.substr(1, text.size() - 2);
    if (what == "N") t.name(row, column) = Name8::truncated(text);
    if (what == "P") t.param(row, column) = Param6::truncated(text);
    if (what == "M") t.midcode(row) = Code2::truncated(text);
    if (what == "C") t.code(row) = Code2::truncated(text);
  }
}

class MachineCards : public testing::Test {
 protected:
  MachineCards() {
    CLEAR(run.state);
    DEFAULTS(run.state);
    run.state.config.paths.vastron = "/bin/sh";  // any program that is there
    run.drawing = (run.dir.path() / "MACHINES.KVR").string();
    run.state.file.drawingPath = run.drawing;
    run.state.file.savedFlag = 1;
    services.sections = machinesOnly();
  }
  void load() { loadElements(run.state.doc.table, simulationData("MACHINES.DAT")); }
  // An element added to the drawing: its head row.
  std::int32_t add(std::int32_t type, std::int32_t rows) { return table().appendElement(type, rows); }
  ElementTable& table() { return run.state.doc.table; }
  void set(std::int32_t row, int column, const char* text) { table().param(row, column) = Param6::truncated(text); }
  void name(std::int32_t row, int column, const char* text) { table().name(row, column) = Name8::truncated(text); }

  std::string netFile() const { return run.beside("MACHINES.NET"); }
  // The lines of the network file between `head` and the next line
  // starting with "$" or "E".
  std::vector<std::string> cardsAfter(const std::string& head) const {
    std::istringstream in(readBytes(netFile()));
    std::vector<std::string> out;
    std::string line;
    bool on = false;
    while (std::getline(in, line)) {
      if (!line.empty() && line.back() == '\r') line.pop_back();
      if (on && (line.starts_with("$") || line == "E")) {
        if (!line.starts_with("$1......")) break;
        continue;
      }
      if (on) out.push_back(line);
      if (line == head) on = true;
    }
    return out;
  }
  void runFilesOnly() { VASTRON(run.state, services, SIM_FILES_ONLY, KIND_DYNAMIC); }

  RunFixture run;
  SimulationRunServices services{run.ui, run.starter, run.files,  {}, {}, {}, {},
                                 [](AppState& s, UserInteraction&, std::int32_t, std::int32_t) {
                                   // The batch answers' lines are tested with their writer.
                                   testing_support::writeBytes(batchAnswerPath(s.exportWork.netPath), "B\r\n");
                                   return true;
                                 }};
};

// Every run kind writes the cards of its layouts: the dynamic simulation,
// an F12 run and the load flow the same machine models, the network data
// alone as a macro, the IEC and ANSI short circuits their own cards.  The
// ANSI run asks for the first motor's missing R/X.
TEST_F(MachineCards, EveryRunKindWritesItsFileByteForByte) {
  const struct {
    std::int32_t mode;
    std::int32_t kind;
    const char* file;
    const char* golden;
  } cases[] = {
      {SIM_FILES_ONLY, KIND_DYNAMIC, "MACHINES.NET", "MACHINES_DYN.NET"},
      {SIM_F12, KIND_DYNAMIC, "MACHINES.NET", "MACHINES_DYN.NET"},
      {SIM_SCREEN, KIND_LOADFLOW, "MACHINES.NET", "MACHINES_DYN.NET"},
      {SIM_DISTANCE_FEED, KIND_EIGENVALUES, "MACHINES.NET", "MACHINES_DYN.NET"},
      {SIM_FILES_ONLY, KIND_NETWORK_DATA, "MACRO/MACHINES.MAC", "MACHINES.MAC"},
      {SIM_IEC, KIND_DYNAMIC, "MACHINES.NET", "MACHINES_IEC.NET"},
      {SIM_ANSI, KIND_DYNAMIC, "MACHINES.NET", "MACHINES_ANSI.NET"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.golden + std::string(" mode ") + std::to_string(c.mode));
    CLEAR(run.state);
    DEFAULTS(run.state);
    run.state.file.drawingPath = run.drawing;
    load();
    run.ui = ScriptedInteraction{};
    fs::remove(run.beside(c.file));
    std::int32_t motor = 0;
    table().forEachLiveElement([&](std::int32_t h) {
      if (motor == 0 && table().typeOf(h) == MOT) motor = h;
    });
    if (c.mode == SIM_ANSI) run.ui.queueElementDialog(DialogResult::Ok, [&] { set(motor + 1, 9, "0.1"); });

    VASTRON(run.state, services, c.mode, c.kind);
    EXPECT_EQ(readBytes(run.beside(c.file)), readBytes(simulationData(c.golden)));
    EXPECT_EQ(run.state.exportWork.abortFlag, 0);
    EXPECT_EQ(run.ui.pendingAnswers(), 0u);
    if (c.mode == SIM_ANSI) {
      ASSERT_FALSE(run.ui.records().empty());
      EXPECT_EQ(run.ui.records()[0].headRow, motor);
      EXPECT_EQ(run.ui.records()[0].field, (ElementField{1, 9, ElementField::Param}));
    }
  }
}

TEST(WholeNumberOf, ReadsTheNumberNotTheText) {
  const struct {
    const char* text;
    std::optional<std::int32_t> number;
  } cases[] = {
      {"1", 1},       {"       1", 1}, {"+1", 1},  {"1.", 1},     {"1.0", 1},   {"1.E0", 1},    {"2", 2},
      {"-1", -1},     {"", 0},        {"1.5", {}}, {"x", {}},     {"1,0", {}},  {"3e9", {}},
  };
  for (const auto& c : cases) EXPECT_EQ(wholeNumberOf(c.text), c.number) << c.text;
  EXPECT_TRUE(notGiven("      "));
  EXPECT_TRUE(notGiven(std::string_view("\0     ", 6)));
  EXPECT_FALSE(notGiven("0     "));
}

// The c-factor of the source data is halved when the feeder has zero-
// sequence ratios, other than both exactly 1; the load flow leaves out a
// feeder without short-circuit power.
TEST_F(MachineCards, TheSourceCardHalvesTheCFactorByTheRatios) {
  const struct {
    const char* r0;
    const char* x0;
    const char* factor;
  } cases[] = {
      {"", "", " 1.100"},     {"1", "1", " 1.100"}, {"1", "", " 0.550"},
      {"0.5", "", " 0.550"},  {"-1", "-2", " 1.100"}, {"", "3", " 0.550"},
  };
  services.sections = noWriters();
  services.sections.sourceData = sourceDataCards;
  const std::int32_t h = add(NET, 3);
  name(h, 1, "N1");
  name(h, 3, "F1");
  set(h, 1, "1.0");
  for (int p = 1; p <= 4; ++p) set(h + 1, p, (std::string("11") + std::to_string(p)).c_str());
  set(h + 1, 7, "1.1");
  for (const auto& c : cases) {
    set(h + 1, 5, c.r0);
    set(h + 1, 6, c.x0);
    runFilesOnly();
    EXPECT_EQ(cardsAfter("$ Fixed Frequency Source Data"),
              std::vector<std::string>{"                 F1        111   112   113   114   " + std::string(c.factor)})
        << c.r0 << "/" << c.x0;
  }

  // A feeder with a voltage but no short-circuit power: the load flow
  // leaves it out without a question; any other run asks for the power.
  set(h + 1, 3, "");
  set(h + 1, 5, "");
  set(h + 1, 6, "");
  VASTRON(run.state, services, SIM_FILES_ONLY, KIND_LOADFLOW);
  EXPECT_TRUE(cardsAfter("$ Fixed Frequency Source Data").empty());
  EXPECT_TRUE(run.ui.records().empty());
  run.ui.queueElementDialog(DialogResult::Ok, [&] { set(h + 1, 3, "-40"); });
  runFilesOnly();
  EXPECT_EQ(cardsAfter("$ Fixed Frequency Source Data"),
            std::vector<std::string>{"                 F1        111   112   -40   114    1.100"});
  EXPECT_EQ(run.ui.records().at(0).field, (ElementField{1, 3, ElementField::Param}));
}

// Internal names take the first six characters of a name: two feeders
// behind impedances whose node or branch names agree there would be one
// node or branch in the calculation, and the run is refused.
TEST_F(MachineCards, InternalNamesThatWouldMergeTwoElementsStopTheRun) {
  services.sections = noWriters();
  services.sections.netSources = netSourceCards;
  const auto feeder = [&](const char* node, const char* branch) {
    const std::int32_t h = add(NET, 3);
    name(h, 1, node);
    name(h, 3, branch);
    set(h, 1, "1.0");
    set(h + 1, 4, "0.1");
    set(h + 1, 5, "0.5");
    set(h + 1, 6, "0.5");
    set(h + 1, 7, "1.1");
    return h;
  };
  feeder("BUSBAR12", "FEEDER1");
  const std::int32_t second = feeder("BUSBAR34", "FEEDER2");
  const std::string previous = "old\r\n";
  writeBytes(netFile(), previous);
  run.ui.queueAnswer(MessageAnswer::Ok);  // the refusal
  run.ui.queueAnswer(MessageAnswer::Ok);  // the run's stop
  runFilesOnly();
  EXPECT_EQ(readBytes(netFile()), previous);
  EXPECT_EQ(run.state.exportWork.abortFlag, 1);
  ASSERT_EQ(messages(run.ui).size(), 2u);
  EXPECT_NE(messages(run.ui)[0].find("Element 1 (NET FEEDER1): the internal node name \"BUSBAR.0\" (\"BUSBAR12\") "
                                     "is also a name of Element 2 (NET FEEDER2)"),
            std::string::npos)
      << messages(run.ui)[0];

  // The branch names agree as well.
  name(second, 1, "BUS34");
  run.ui = ScriptedInteraction{};
  run.ui.queueAnswer(MessageAnswer::Ok);
  run.ui.queueAnswer(MessageAnswer::Ok);
  runFilesOnly();
  ASSERT_EQ(messages(run.ui).size(), 2u);
  EXPECT_NE(messages(run.ui)[0].find("internal branch name \"FEEDER.0\" (\"FEEDER1\")"), std::string::npos);

  // Distinct in their first six characters: both written, each with its
  // own internal node and branch.
  name(second, 3, "F2");
  run.ui = ScriptedInteraction{};
  runFilesOnly();
  EXPECT_EQ(run.state.exportWork.abortFlag, 0);
  EXPECT_EQ(cardsAfter("$--- Fixed Frequency Sources"),
            (std::vector<std::string>{
                "SBUSBAR.0        FEEDER1   1.0         ",
                "ABUSBAR.0BUSBAR12FEEDER.0T0" + blanks(18) + " 5.500 55.00",
                "SBUS34 .0        F2        1.0         ",
                "ABUS34 .0BUS34   F2    .0T0" + blanks(18) + " 5.500 55.00"}));
}

// A generator filled in for every run; `row` gives its head row.
std::int32_t addGenerator(ElementTable& t, const char* name) {
  const std::int32_t h = t.appendElement(GEN, 8);
  t.name(h, 1) = Name8::truncated("GN");
  t.name(h, 3) = Name8::truncated(name);
  const auto put = [&](std::int32_t page, std::initializer_list<const char*> values) {
    int column = 1;
    for (const char* v : values) t.param(h + page - 1, column++) = Param6::truncated(v);
  };
  put(1, {"1.0", "0", "50"});
  put(2, {"100", "10.5", "10.5", "0.8", "1.1", "0.9", "50"});
  put(3, {"7", "", "0.002", "0.2", "0.15", "", "", "", "0.1"});
  put(4, {"0.03", "0.2", "1.0", "0.3", "2.0"});
  put(5, {"0.03", "0.2", "1.0", "0.3", "2.0"});
  t.name(h + 1, 1) = Name8::truncated("0");
  return h;
}

// The "T" card needs the system voltage: a blank one is asked for, not
// written as blanks.
TEST_F(MachineCards, AGeneratorsTransformationAsksForAMissingSystemVoltage) {
  const std::int32_t h = addGenerator(table(), "G1");
  set(h + 1, 2, "21");
  set(h + 1, 3, "");
  run.ui.queueElementDialog(DialogResult::Ok, [&] { set(h + 1, 3, "20"); });
  runFilesOnly();
  ASSERT_EQ(run.ui.records().size(), 1u);
  EXPECT_EQ(run.ui.records()[0].field, (ElementField{1, 3, ElementField::Param}));
  const auto cards = cardsAfter("$ Machine Data");
  ASSERT_GE(cards.size(), 2u);
  EXPECT_EQ(cards[1], "T                          20    20    20    21    ");

  // Cancelled: the run stops and says so.
  set(h + 1, 3, "");
  run.ui = ScriptedInteraction{};
  run.ui.queueElementDialog(DialogResult::Cancelled);
  run.ui.queueAnswer(MessageAnswer::Ok);
  runFilesOnly();
  EXPECT_EQ(run.state.exportWork.abortFlag, 1);

  // A system voltage above the machine's: no card, no question.
  set(h + 1, 2, "10.5");
  set(h + 1, 3, "110");
  run.ui = ScriptedInteraction{};
  runFilesOnly();
  EXPECT_EQ(cardsAfter("$ Machine Data").at(1).substr(0, 1), "1");
}

// The IEC cards carry the rated data as they stand after every check: a
// rated power corrected in the dialog of the subtransient reactance
// reaches the "1" card.
TEST_F(MachineCards, IecGeneratorCardsCarryCorrectionsOfEveryCheck) {
  const std::int32_t h = addGenerator(table(), "G1");
  set(h + 3, 2, "");
  run.ui.queueElementDialog(DialogResult::Ok, [&] {
    set(h + 3, 2, "0.25");
    set(h + 1, 1, "120");
  });
  run.ui.queueAnswer(MessageAnswer::Ok);
  VASTRON(run.state, services, SIM_IEC, KIND_DYNAMIC);
  EXPECT_EQ(cardsAfter("$ Machine Data"),
            (std::vector<std::string>{"S                G1      ",
                                      "1" + blanks(26) + "120   " + blanks(6) + "10.5  0.8   " + blanks(12) + "50   ",
                                      "Z" + blanks(26) + "0.00800.25  " + blanks(24) + "1.1  "}));
}

// The IEC "Z" card names the one active two-winding transformer at the
// generator's node by its far node and branch; two, or only inactive ones,
// name none.
TEST_F(MachineCards, IecGeneratorNamesTheOneTransformerAtItsNode) {
  addGenerator(table(), "G1");
  const auto transformer = [&](const char* node1, const char* node2, const char* branch, bool active) {
    const std::int32_t t = add(TRF, 4);
    name(t, 1, node1);
    name(t + 1, 1, node2);
    name(t, 3, branch);
    table().attr(t, 8) = active ? 0 : 1;
  };
  const auto zNames = [&] {
    run.ui = ScriptedInteraction{};
    run.ui.queueAnswer(MessageAnswer::Ok);
    VASTRON(run.state, services, SIM_IEC, KIND_DYNAMIC);
    return cardsAfter("$ Machine Data").at(2).substr(0, 25);
  };
  EXPECT_EQ(zNames(), "Z" + blanks(24));
  transformer("GN", "MV", "T1", false);
  EXPECT_EQ(zNames(), "Z" + blanks(24));
  transformer("HV", "GN", "T2", true);
  EXPECT_EQ(zNames(), "ZHV      " + blanks(8) + "T2      ");
  transformer("GN", "LV", "T3", true);
  EXPECT_EQ(zNames(), "Z" + blanks(24));
}

// Fields of five columns take a six-character text only when it loses no
// more than a last decimal; anything else stops the run naming the field.
TEST_F(MachineCards, ASixCharacterTextThatWouldChangeInFiveColumnsStopsTheRun) {
  const std::int32_t h = addGenerator(table(), "G1");
  const std::string previous = "old\r\n";
  writeBytes(netFile(), previous);
  for (const char* frequency : {"50.001", "123456", "5.0E+1"}) {
    run.ui = ScriptedInteraction{};
    set(h + 1, 7, frequency);
    const bool fits = std::string(frequency) == "50.001";
    if (!fits) {
      run.ui.queueAnswer(MessageAnswer::Ok);
      run.ui.queueAnswer(MessageAnswer::Ok);
    }
    runFilesOnly();
    EXPECT_EQ(run.state.exportWork.abortFlag, fits ? 0 : 1) << frequency;
    if (fits) {
      EXPECT_EQ(cardsAfter("$ Machine Data").at(1).substr(63), "50.00");
      writeBytes(netFile(), previous);
    } else {
      EXPECT_EQ(readBytes(netFile()), previous);
      ASSERT_FALSE(messages(run.ui).empty());
      EXPECT_NE(messages(run.ui)[0].find("Element 1 (GEN G1), page 2, parameter 7: \"" + std::string(frequency) +
                                         "\" has more than 5 characters"),
                std::string::npos)
          << messages(run.ui)[0];
    }
  }
}

// The ANSI type is a number: "1.", "1.0" and "+1" are the hydro-generator
// as "1" is; a fraction or a text is the plain machine.
TEST_F(MachineCards, TheAnsiTypeOfAGeneratorIsTheNumberTyped) {
  const std::int32_t h = addGenerator(table(), "G1");
  const struct {
    const char* type;
    const char* z;
  } cases[] = {
      {"1", "Hydro   0.1   0.2   0.3   "}, {"1.", "Hydro   0.1   0.2   0.3   "},
      {"+1.0", "Hydro   0.1   0.2   0.3   "}, {"2", "Motor   0.1   0.2   "},
      {"1.5", "        0.1   0.2   "},      {"H", "        0.1   0.2   "},
      {"3", "        0.1   0.2   "},
  };
  for (const auto& c : cases) {
    run.ui = ScriptedInteraction{};
    table().name(h + 1, 1) = Name8::truncated(c.type);
    run.ui.queueAnswer(MessageAnswer::Ok);
    VASTRON(run.state, services, SIM_ANSI, KIND_DYNAMIC);
    const auto cards = cardsAfter("$ Machine Data");
    ASSERT_EQ(cards.size(), 3u);
    // The type word in columns 10-17, then R/X, xd" and for the hydro-
    // generator xd'.
    const std::string z = c.z;
    EXPECT_EQ(cards[2], "Z" + blanks(8) + z.substr(0, 8) + blanks(10) + z.substr(8)) << c.type;
  }
}

// The dynamic model needs an armature resistance or time constant and one
// of the inertia data: the dialogs come back until they are given.
TEST_F(MachineCards, DynamicGeneratorChecksAskUntilTheDataAreGiven) {
  const std::int32_t h = addGenerator(table(), "G1");
  set(h + 2, 3, "");
  set(h + 2, 4, "");
  set(h + 2, 1, "");
  // Only the time constant filled in: the resistance is asked for again.
  run.ui.queueElementDialog(DialogResult::Ok, [&] { set(h + 2, 4, "0.3"); });
  run.ui.queueElementDialog(DialogResult::Ok, [&] { set(h + 2, 3, "0.001"); });
  // A flywheel effect does not end the question for the inertia
  // constant; a negative one demands no rated power.
  run.ui.queueElementDialog(DialogResult::Ok, [&] {
    set(h + 2, 2, "300");
    set(h + 1, 1, "");
  });
  run.ui.queueElementDialog(DialogResult::Ok, [&] { set(h + 2, 1, "-1"); });
  runFilesOnly();
  std::vector<ElementField> asked;
  for (const auto& r : run.ui.records()) asked.push_back(r.field);
  EXPECT_EQ(asked, (std::vector<ElementField>{{2, 3, ElementField::Param},
                                              {2, 3, ElementField::Param},
                                              {2, 1, ElementField::Param},
                                              {2, 1, ElementField::Param}}));
  const auto cards = cardsAfter("$ Machine Data");
  ASSERT_EQ(cards.size(), 5u);
  EXPECT_EQ(cards[1], "1" + blanks(38) + "10.5  0.8   " + blanks(12) + "50   ");
  EXPECT_EQ(cards[2], "2" + blanks(26) + "-1    300   0.001 0.3   0.15        ");
  EXPECT_EQ(run.state.exportWork.abortFlag, 0);
}

// Computed values that have no room in their fields stop the run with a
// message naming the element and the columns; nothing is written as
// asterisks.
TEST_F(MachineCards, ComputedValuesThatDoNotFitStopTheRun) {
  const auto motor = [&] {
    const std::int32_t h = add(MOT, 6);
    name(h, 1, "MN");
    name(h, 3, "M1");
    const char* page1[] = {"2.5", "2", "6", "6", "0.85", "2", "50", "0.94", "6"};
    for (int p = 1; p <= 9; ++p) set(h, p, page1[p - 1]);
    set(h + 1, 2, "0.4");
    set(h + 1, 5, "0.12");
    set(h + 1, 7, "0.03");
    for (int p = 1; p <= 5; ++p) set(h + 2, p, "0.1");
    return h;
  };
  const std::int32_t h = motor();
  const struct {
    std::int32_t mode;
    int row;
    int column;
    const char* text;
    const char* told;
  } cases[] = {
      // 60 * 50 / 0.0001 revolutions per minute.
      {SIM_FILES_ONLY, 0, 6, "0.0001", "columns 58-63 of its 1 card"},
      // 5000 MW per pole pair with two decimals.
      {SIM_IEC, 0, 2, "5000", "columns 52-57 of its Z card"},
      // The rated torque of a slip near 1.
      {SIM_FILES_ONLY, 1, 7, "0.9999", "columns 40-45 of its J card"},
  };
  for (const auto& c : cases) {
    run.ui = ScriptedInteraction{};
    const Param6 kept = table().param(h + c.row, c.column);
    set(h + c.row, c.column, c.text);
    run.ui.queueAnswer(MessageAnswer::Ok);
    run.ui.queueAnswer(MessageAnswer::Ok);
    VASTRON(run.state, services, c.mode, KIND_DYNAMIC);
    EXPECT_EQ(run.state.exportWork.abortFlag, 1) << c.told;
    ASSERT_FALSE(messages(run.ui).empty());
    EXPECT_NE(messages(run.ui)[0].find("Element 1 (MOT M1): the value computed for " + std::string(c.told)),
              std::string::npos)
        << messages(run.ui)[0];
    table().param(h + c.row, c.column) = kept;
  }
}

// The rotor model: page 3 when it has data, page 4 when it has (its
// saturation ratio alone does not count), else page 3 is asked for.
TEST_F(MachineCards, AMotorsRotorModelFollowsItsData) {
  const std::int32_t h = add(MOT, 6);
  name(h, 1, "MN");
  name(h, 3, "M1");
  const char* page1[] = {"2.5", "2", "6", "6", "0.85", "2", "50", "0.94", "6"};
  for (int p = 1; p <= 9; ++p) set(h, p, page1[p - 1]);
  set(h + 1, 1, "0.5");
  set(h + 1, 5, "0.12");
  set(h + 1, 7, "0.03");
  set(h + 3, 7, "0.8");
  run.ui.queueElementDialog(DialogResult::Ok, [&] {
    set(h + 2, 1, "0.01");
    set(h + 2, 2, "0.1");
  });
  run.ui.queueElementDialog(DialogResult::Ok, [&] { set(h + 2, 5, "0.3"); });
  runFilesOnly();
  std::vector<ElementField> asked;
  for (const auto& r : run.ui.records()) asked.push_back(r.field);
  EXPECT_EQ(asked, (std::vector<ElementField>{{2, 1, ElementField::Param}, {2, 5, ElementField::Param}}));
  EXPECT_EQ(cardsAfter("$ Machine Data").at(3), "3" + blanks(26) + "0.01  0.1   " + blanks(12) + "0.3   ");
}

}  // namespace
}  // namespace kalviro
