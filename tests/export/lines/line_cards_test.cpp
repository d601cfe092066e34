// The cards of lines and cables in the network file: every model as
// overhead line and as cable in the file of a small drawing, in every run
// kind; the cards of a line split into sections; the texts every card
// carries; the checks through the typed access, driven by a scripted user;
// and the refusal of a section length that has no room in its field.

#include "export/lines/line_cards.h"

#include <gtest/gtest.h>

#include "export/run_files/batch_answers.h"
#include "export/export_test_helpers.h"

#include <filesystem>
#include <functional>

#include "core/files/line_sink.h"
#include "core/model/fault_lists.h"
#include "export/run_files/run_control_file.h"
#include "export/simulation_run.h"
#include "external_runs/run_fixture.h"

namespace kalviro {
namespace {

namespace fs = std::filesystem;
using testing_support::messages;
using testing_support::dialogFields;
using testing_support::joined;
using testing_support::readBytes;
using testing_support::RunFixture;
using testing_support::writeBytes;

fs::path simulationData(const std::string& name) { return fs::path(KALVIRO_TEST_DATA_DIR) / "simulation" / name; }

// The lines from the line section's head to the next section's head.
std::vector<std::string> lineSection(const std::string& file) {
  std::vector<std::string> lines;
  for (std::size_t at = 0, end; (end = file.find("\r\n", at)) != std::string::npos; at = end + 2)
    lines.push_back(file.substr(at, end - at));
  const auto head = std::find(lines.begin(), lines.end(), "$--- Lines (With Fault Locations and Fault Branches)");
  const auto next = std::find(lines.begin(), lines.end(), "$--- Serial Impedances");
  EXPECT_TRUE(head != lines.end() && next != lines.end());
  if (head == lines.end() || next == lines.end()) return {};
  return {head + 1, next};
}

class LinesDrawing : public testing::Test {
 protected:
  LinesDrawing() {
    run.drawing = (run.dir.path() / "LINES.KVR").string();
    fs::copy_file(simulationData("LINES.KVR"), run.drawing);
    std::array<std::string, 5> recent;
    EXPECT_TRUE(FILELOAD(run.state, run.drawing, {}, recent, run.ui));
    run.state.file.savedFlag = 1;
    run.state.file.untitledFlag = 0;
    run.state.config.paths.vastron = "/bin/sh";  // any program that is there
  }
  std::string netFile() const { return run.beside("LINES.NET"); }

  RunFixture run;
  SimulationRunServices services{run.ui, run.starter, run.files,  {}, {}, {}, {},
                                 [](AppState& s, UserInteraction&, std::int32_t, std::int32_t) {
                                   // The batch answers' lines are tested with their writer.
                                   testing_support::writeBytes(batchAnswerPath(s.exportWork.netPath), "B\r\n");
                                   return true;
                                 }};
};

// The network file of a small drawing holds its lines: T, PI and
// homogeneous, each as overhead line and as cable.
TEST_F(LinesDrawing, TheNetworkFileHoldsEveryLineByteForByte) {
  run.state.options.fileOnly = 1;
  VAST1(run.state, services);
  EXPECT_EQ(readBytes(netFile()), readBytes(simulationData("LINES_EN.NET")));
  EXPECT_TRUE(messages(run.ui).empty());

  run.state.currentLanguage = 1;
  VAST11(run.state, services);
  EXPECT_EQ(readBytes(run.beside("MACRO/LINES.MAC")), readBytes(simulationData("LINES_DE.MAC")));
  EXPECT_TRUE(messages(run.ui).empty());
}

// The cards of a line without a fault do not depend on the run: every
// command writes the same line section, the unbalanced short circuit in
// its positive-sequence system.
TEST_F(LinesDrawing, EveryRunKindWritesTheSameLineCards) {
  const std::vector<std::string> expected = lineSection(readBytes(simulationData("LINES_EN.NET")));
  ASSERT_EQ(expected.size(), 18u);
  const struct {
    const char* what;
    int (*command)(AppState&, SimulationRunServices&);
    std::array<std::int32_t, 3> resultKind;
    const char* iecFaultType;
  } cases[] = {
      {"screen", VAST1, {0, 0, 0}, ""},          {"printer", VAST2, {0, 0, 0}, ""},
      {"metafile", VAST3, {0, 0, 0}, ""},        {"F12", VAST8, {0, 0, 0}, ""},
      {"eigenvalues", VAST7, {0, 0, 0}, ""},     {"load flow", VAST10, {1, 0, 0}, ""},
      {"IEC two-pole", VAST10, {0, 1, 0}, "2"},  {"ANSI", VAST10, {0, 0, 1}, ""},
  };
  run.state.doc.control.record(CTL_SIMULATION).code = Code2::truncated("4 ");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    run.ui = ScriptedInteraction{};
    fs::remove(netFile());
    run.state.options.resultKindMarks = c.resultKind;
    run.state.doc.control.record(CTL_SIM_IEC).name[0] = Name8::truncated(c.iecFaultType);
    c.command(run.state, services);
    const std::string file = readBytes(netFile());
    EXPECT_EQ(lineSection(file), expected);
    EXPECT_EQ(std::string(c.iecFaultType) == "2", file.find("OEINPHAS NEGATIVECOMPLEX") != std::string::npos);
    EXPECT_EQ(run.state.exportWork.abortFlag, 0);
  }
}

// A line whose data dialog the user cancels stops the run; the previous
// file stays.
TEST_F(LinesDrawing, ACancelledDialogOnALineStopsTheRun) {
  run.state.options.fileOnly = 1;
  const std::int32_t cable = testing_support::headOf(run.state, "CAB1");
  run.state.doc.table.param(cable, 1) = Param6{};
  writeBytes(netFile(), "previous\r\n");
  run.ui.queueElementDialog(DialogResult::Cancelled);
  run.ui.queueAnswer(MessageAnswer::Ok);  // the run stopped
  VAST1(run.state, services);
  EXPECT_EQ(readBytes(netFile()), "previous\r\n");
  EXPECT_EQ(run.state.exportWork.abortFlag, 1);
  ASSERT_GE(run.ui.records().size(), 1u);
  EXPECT_EQ(run.ui.records()[0].headRow, cable);
  EXPECT_EQ(run.ui.records()[0].field, (ElementField{0, 1, ElementField::Param}));
}

// A fault present from the start is part of the network data: its fault
// branches are in the line section whether the run writes the disturbance
// file or keeps an existing one ("Replace exist. disturbance files" off),
// so the same drawing gives the same network file either way.
TEST_F(LinesDrawing, AFaultFromTheStartDoesNotDependOnAKeptDisturbanceFile) {
  struct NoSheet : ControlDataView {
    bool run(ControlDataSheet&) override { return false; }
  } view;
  services.runFiles = simulationRunFiles(view);
  AppState& s = run.state;
  s.options.fileOnly = 1;
  const std::int32_t h = testing_support::headOf(s, "L1");
  ElementTable& t = s.doc.table;
  t.name(h + 1, 1) = Name8::truncated("KF");
  t.name(h + 1, 2) = Name8::truncated("K0");
  t.name(h + 1, 3) = Name8::truncated("F1");
  t.param(h + 1, 1) = Param6::truncated("ag");  // one phase to earth, from the start
  t.param(h + 1, 2) = Param6::truncated("20.");
  updateFaultsForLine(s.doc.faults, h, true, false);

  ControlRecord& simulation = s.doc.control.record(CTL_SIMULATION);
  simulation.param[6] = Param6::truncated("1");
  VAST1(s, services);
  ASSERT_EQ(s.exportWork.abortFlag, 0);
  const std::string written = readBytes(netFile());
  ASSERT_TRUE(fs::exists(run.beside("DIS/LINES.DIS")));
  EXPECT_NE(lineSection(written), lineSection(readBytes(simulationData("LINES_EN.NET"))));

  simulation.param[6] = Param6::truncated("0");
  fs::remove(netFile());
  VAST1(s, services);
  ASSERT_EQ(s.exportWork.abortFlag, 0);
  EXPECT_EQ(readBytes(netFile()), written);
  EXPECT_TRUE(messages(run.ui).empty());
}

// One line element in a table of its own, written into a sink.
struct OneLine {
  OneLine() {
    ElementTable& t = state.doc.table;
    head = t.appendElement(LIN, 7);
    t.curRow = head;
    set(1, "K1").set(2, "K2").set(3, "L1");
    t.midcode(head) = Code2::truncated("2");
    const char* values[] = {"250.", "0.03", "0.3", "9.5", "5.2", "380.", "3.", "", "2.5"};
    for (int p = 1; p <= 9; ++p) param(p, values[p - 1]);
  }
  OneLine& set(int n, std::string_view name) {
    state.doc.table.name(head, n) = Name8::truncated(name);
    return *this;
  }
  OneLine& param(int p, std::string_view text) {
    state.doc.table.param(head, p) = Param6::truncated(text);
    return *this;
  }
  OneLine& code(std::string_view text) {
    state.doc.table.code(head) = Code2::truncated(text);
    return *this;
  }
  // A field of page `page` (1 to 7).
  OneLine& pageName(int page, int n, std::string_view text) {
    state.doc.table.name(head + page - 1, n) = Name8::truncated(text);
    return *this;
  }
  OneLine& pageParam(int page, int p, std::string_view text) {
    state.doc.table.param(head + page - 1, p) = Param6::truncated(text);
    return *this;
  }
  // The fault location k (1 first, 2 sequential) on this line: its node,
  // branch name and distance on page k + 1, and its slot of the registry.
  OneLine& fault(int k, std::string_view node, std::string_view branch, std::string_view distance) {
    pageName(k + 1, 1, node).pageName(k + 1, 3, branch).pageParam(k + 1, 2, distance);
    FaultScenarioLists& f = state.doc.faults;
    f.faultedElement[static_cast<std::size_t>(k - 1)] = head;
    f.faultLocationCount = std::max(f.faultLocationCount, k);
    return *this;
  }
  // The kind of fault k as the fault scenario gives it.
  OneLine& kind(int k, std::string_view type, std::string_view code, std::int16_t earthed,
                std::string_view phase1 = "", std::string_view phase2 = "") {
    FaultScenarioBlock& fs = state.faultScenario;
    const std::size_t i = static_cast<std::size_t>(k - 1);
    fs.faultType[i] = FixedText<5>::truncated(type);
    fs.faultCode[i] = FixedText<2>::truncated(code);
    fs.faultEarthed[i] = earthed;
    fs.faultPhase1[i] = FixedText<2>::truncated(phase1);
    fs.faultPhase2[i] = FixedText<2>::truncated(phase2);
    return *this;
  }
  ElementTable& table() { return state.doc.table; }

  AppState state;
  ScriptedInteraction ui;
  LineSink sink{"unused"};
  DeckWriter writer{state, ui, sink, "VASTRON simulation"};
  ExportRun run{state, ui, writer, SIM_FILES_ONLY, KIND_DYNAMIC, 0};
  std::int32_t head = 0;
};

// The sections of a split line: the first of the distance as typed, the
// others of computed lengths; named after the branch name by the model.
TEST(LineSections, SeveralSectionsInEachModelByteForByte) {
  const struct {
    const char* code;
    LineModel model;
    const char* golden;
  } cases[] = {{"T ", LineModel::TCircuit, "SPLIT_T.CRD"},
               {"P ", LineModel::PiCircuit, "SPLIT_PI.CRD"},
               {"H ", LineModel::Homogeneous, "SPLIT_H.CRD"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.golden);
    OneLine l;
    l.code(c.code);
    const Name8 branch = l.table().name(l.head, 3);
    ASSERT_EQ(lineModel(l.table().code(l.head)), c.model);
    std::array<LineSection, 3> sections{};
    const std::array<const char*, 4> nodes = {"K1", "F1", "F2", "K2"};
    for (int i = 0; i < 3; ++i) {
      sections[i].from = Name8::truncated(nodes[i]);
      sections[i].to = Name8::truncated(nodes[i + 1]);
      sections[i].name = sectionName(branch, c.model, i + 1);
    }
    sections[0].length = Param6::truncated("3.25");
    ASSERT_TRUE(sectionLength(l.writer, 20.0f - 3.25f, sections[1].length));
    ASSERT_TRUE(sectionLength(l.writer, 250.0f - 20.0f, sections[2].length));
    const LineTexts texts = lineTexts(l.table().midcode(l.head), l.table().param(l.head, 6));
    ASSERT_TRUE(writeLineSections(l.writer, c.model, texts, sections));
    EXPECT_EQ(joined(l.sink), readBytes(simulationData(c.golden)));
    EXPECT_TRUE(messages(l.ui).empty());
  }
}

TEST(LineSections, NamesKeepTheBranchNamesBlanks) {
  const Name8 l1 = Name8::truncated("L1");
  const Name8 six = Name8::truncated("ABCDEF");
  EXPECT_EQ(sectionName(l1, LineModel::TCircuit, 1).view(), "L1  .1  ");
  EXPECT_EQ(sectionName(l1, LineModel::PiCircuit, 2).view(), "L1    .2");
  EXPECT_EQ(sectionName(six, LineModel::Homogeneous, 3).view(), "ABCDEF.3");
  EXPECT_EQ(sectionName(six, LineModel::TCircuit, 3).view(), "ABCD.3  ");
}

TEST(LineSections, LengthTextsFitSixCharactersOrAreRefused) {
  const struct {
    float length;
    const char* text;  // nullptr: refused
  } cases[] = {
      {0.0f, "1.0E-6"},   {-0.0f, "1.0E-6"},   {9.25f, " 9.250"},   {0.05f, " 0.050"},  {230.0f, "230.00"},
      {1500.0f, "1500.0"}, {9999.94f, "9999.9"}, {999.994f, "999.99"}, {99.9994f, "99.999"}, {-1.5f, "-1.500"},
      {-9.9994f, "-9.999"},
      // Rounding up to the next power of ten: one decimal fewer (sums of a
      // sweep's steps land just below such lengths).
      {999.996f, "1000.0"}, {99.9996f, "100.00"},
      // No room: 10000 and more, also after rounding.
      {10000.0f, nullptr},  {12345.6f, nullptr},  {9999.96f, nullptr},
      {-10.0f, nullptr},    {-9.9996f, nullptr},  {1.0e30f, nullptr},
      {std::numeric_limits<float>::infinity(), nullptr}, {std::numeric_limits<float>::quiet_NaN(), nullptr},
  };
  for (const auto& c : cases) {
    const std::optional<Param6> text = sectionLengthText(c.length);
    if (c.text == nullptr) {
      EXPECT_FALSE(text.has_value()) << c.length << " gave " << (text ? text->str() : "");
    } else {
      ASSERT_TRUE(text.has_value()) << c.length;
      EXPECT_EQ(text->view(), c.text) << c.length;
    }
  }
}

// A section length without room stops the run with a message naming the
// line, instead of asterisks in the file.
TEST(LineSections, ALengthWithoutRoomIsRefusedNamingTheLine) {
  const struct {
    std::int32_t language;
    const char* message;
  } cases[] = {
      {0, "Input error|Element 1 (LIN L1): the section length 12345.600 km\rdoes not fit the 6 characters of its "
          "field!\rThe run was stopped."},
      {1, "Eingabefehler|Element 1 (LIN L1): Die Abschnittsl\xE4nge 12345.600 km\rpasst nicht in die 6 Zeichen "
          "ihres Feldes!\rDer Lauf wurde beendet."},
  };
  for (const auto& c : cases) {
    OneLine l;
    l.state.currentLanguage = c.language;
    Param6 text = Param6::truncated("keep");
    l.ui.queueAnswer(MessageAnswer::Ok);
    EXPECT_FALSE(sectionLength(l.writer, 12345.6f, text));
    EXPECT_EQ(text.view(), "keep  ");
    EXPECT_EQ(messages(l.ui), std::vector<std::string>{c.message});
    EXPECT_EQ(l.ui.records()[0].icon, MessageIcon::Stop);
    EXPECT_TRUE(l.sink.lines().empty());
  }
}

TEST(LineTexts, CodeAndVoltageFollowTheTypedTexts) {
  const struct {
    const char* parallel;
    const char* voltage;
    const char* code;
    const char* written;
  } cases[] = {
      {"3", "110.", " 3", "110.  "},  {"2 ", "110.", " 2", "110.  "}, {"09", "20.", " 9", "20.   "},
      {"1", "110.", "  ", "110.  "},  {"0", "110.", "  ", "110.  "},  {"10", "110.", "  ", "110.  "},
      {"A", "110.", "  ", "110.  "},  {"", "110.", "  ", "110.  "},   {"-3", "110.", "  ", "110.  "},
      // A sign: the first "+", else the first "-", blanked, and "E" in front.
      {"", "110+", "E ", "110   "}, {"", "-110", "E ", " 110  "},  {"2", "110+", "E2", "110   "},
      {"", "1-1+0", "E ", "1-1 0 "}, {"", "1--10", "E ", "1 -10 "},
  };
  for (const auto& c : cases) {
    const LineTexts t = lineTexts(Code2::truncated(c.parallel), Param6::truncated(c.voltage));
    EXPECT_EQ(t.code.view(), c.code) << "<" << c.parallel << "> <" << c.voltage << ">";
    EXPECT_EQ(t.voltage.view(), c.written) << "<" << c.parallel << "> <" << c.voltage << ">";
  }
}

// What the data dialog is opened on, in order.
constexpr ElementField param(int p) { return {0, p, ElementField::Param}; }
constexpr ElementField branchName{0, 3, ElementField::Name};

TEST(SingleLine, AnImpedanceIsAskedForWhileRAndXAreBothZero) {
  const struct {
    const char* r;
    const char* x;
    bool asked;
  } cases[] = {{"", "", true}, {"0", "-0", true}, {"-0.", "", true}, {"", "0.3", false}, {"0.1", "", false}};
  for (const auto& c : cases) {
    OneLine l;
    l.param(2, c.r).param(3, c.x);
    // A non-zero R' ends the check even with X' zero.
    if (c.asked) l.ui.queueElementDialog(DialogResult::Ok, [&] { l.param(2, "0.1"); });
    EXPECT_TRUE(SINGLELINE(l.run)) << c.r << "|" << c.x;
    EXPECT_EQ(dialogFields(l.ui), c.asked ? std::vector<ElementField>{param(2)} : std::vector<ElementField>{});
    EXPECT_EQ(l.ui.pendingAnswers(), 0u);
  }
}

// The branch name must leave room for the names built from it: six
// characters for a T line or a homogeneous line, four for a T line split at
// a fault; a PI line has no limit.
TEST(SingleLine, ABranchNameTooLongForItsModelIsAskedForAgain) {
  const std::string six = "Input error|Branch name of line may be\rnot longer than 6 characters!";
  const std::string four = "Input error|Branch name of line may be\rnot longer than 4 characters!";
  const struct {
    const char* code;
    const char* name;
    bool faulted;
    const char* message;  // nullptr: the name passes
  } cases[] = {
      {"T ", "ABCDEFG", false, six.c_str()}, {"T ", "ABCDEF", false, nullptr},  {"H ", "ABCDEFGH", false, six.c_str()},
      {"P ", "ABCDEFGH", false, nullptr},    {"T ", "ABCDE", true, four.c_str()}, {"H ", "ABCDEFG", true, six.c_str()},
      {"P ", "ABCDEFG", true, six.c_str()},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.code) + c.name + (c.faulted ? " faulted" : ""));
    OneLine l;
    l.code(c.code).set(3, c.name);
    if (c.faulted) l.fault(1, "F1", "FB1", "20.").kind(1, "ABC", "3 ", 1);
    if (c.message != nullptr) {
      l.ui.queueAnswer(MessageAnswer::Ok);
      l.ui.queueElementDialog(DialogResult::Ok, [&] { l.set(3, "ABCD"); });
    }
    EXPECT_TRUE(SINGLELINE(l.run));
    const auto shown = messages(l.ui);
    if (c.message != nullptr) {
      ASSERT_GE(shown.size(), 1u);
      EXPECT_EQ(shown[0], c.message);
      EXPECT_EQ(dialogFields(l.ui), std::vector<ElementField>{branchName});
    } else {
      EXPECT_TRUE(dialogFields(l.ui).empty());
    }
    // A split line's sections are named from the limited name.
    if (c.faulted) {
      ASSERT_FALSE(l.sink.lines().empty());
      EXPECT_EQ(std::string(l.sink.lines()[0]).substr(17, 8),
                std::string(c.code) == "T " ? "ABCD.1  " : (c.message ? "ABCD  .1" : "ABCDEF.1"));
    }
    EXPECT_EQ(l.ui.pendingAnswers(), 0u);
  }
}

TEST(SingleLine, TheBranchNameMessageIsGermanForTheGermanInterface) {
  OneLine l;
  l.state.currentLanguage = 1;
  l.code("T ").set(3, "ABCDEFG");
  l.ui.queueAnswer(MessageAnswer::Ok);
  l.ui.queueElementDialog(DialogResult::Cancelled);
  EXPECT_FALSE(SINGLELINE(l.run));
  EXPECT_EQ(messages(l.ui),
            std::vector<std::string>{"Eingabefehler|Der Zweigname der Leitung darf\rmaximal 6 Zeichen lang sein!"});
  EXPECT_EQ(l.ui.records()[0].icon, MessageIcon::Stop);
  EXPECT_TRUE(l.sink.lines().empty());
}

// After any dialog every field is checked again: a dialog opened on the
// branch name may have changed the length, and the cards never carry a
// text that was only checked before.
TEST(SingleLine, FieldsChangedInALaterDialogAreCheckedAgain) {
  OneLine l;
  l.state.file.savedFlag = 1;
  l.code("T ").set(3, "ABCDEFG");
  l.ui.queueAnswer(MessageAnswer::Ok);
  l.ui.queueElementDialog(DialogResult::Ok, [&] { l.set(3, "ABC").param(1, ""); });
  l.ui.queueElementDialog(DialogResult::Ok, [&] { l.param(1, "12.5"); });
  EXPECT_TRUE(SINGLELINE(l.run));
  EXPECT_EQ(dialogFields(l.ui), (std::vector<ElementField>{branchName, param(1)}));
  ASSERT_FALSE(l.sink.lines().empty());
  EXPECT_EQ(std::string(l.sink.lines()[0]).substr(0, 33), "LK1      K2      ABC      212.5  ");
  EXPECT_EQ(l.state.file.savedFlag, 0);  // every OK marks the drawing modified
}

// Mandatory fields of the models: the nodes always; the branch name where a
// name is built from it (T and homogeneous lines, a PI line with ratios);
// Co' for a homogeneous line.  Each blank one opens the dialog.
TEST(SingleLine, MissingFieldsOpenTheDataDialog) {
  const struct {
    const char* what;
    const char* code;
    int blankName;   // 0: none
    int blankParam;  // 0: none
    const char* r0r1;
    std::vector<ElementField> asked;
  } cases[] = {
      {"node 1", "P ", 1, 0, "3.", {{0, 1, ElementField::Name}}},
      {"node 2", "T ", 2, 0, "3.", {{0, 2, ElementField::Name}}},
      {"T without name", "T ", 3, 0, "", {branchName}},
      {"H without name", "H ", 3, 0, "", {branchName}},
      {"PI with ratio, no name", "P ", 3, 0, "3.", {branchName}},
      {"PI without ratio or name", "P ", 3, 0, "", {}},
      {"length", "P ", 0, 1, "", {param(1)}},
      {"voltage", "P ", 0, 6, "", {param(6)}},
      {"H without Co'", "H ", 0, 5, "", {param(5)}},
      {"T without Co'", "T ", 0, 5, "", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    OneLine l;
    l.code(c.code).param(7, c.r0r1);
    if (c.blankName != 0) l.set(c.blankName, "");
    if (c.blankParam != 0) l.param(c.blankParam, "");
    for (std::size_t i = 0; i < c.asked.size(); ++i)
      l.ui.queueElementDialog(DialogResult::Ok, [&] {
        if (c.blankName != 0) l.set(c.blankName, "N");
        if (c.blankParam != 0) l.param(c.blankParam, "7.");
      });
    EXPECT_TRUE(SINGLELINE(l.run));
    EXPECT_EQ(dialogFields(l.ui), c.asked);
    EXPECT_FALSE(l.sink.lines().empty());

    // Cancelled, the line stops the run and writes nothing.
    if (c.asked.empty()) continue;
    OneLine cancelled;
    cancelled.code(c.code).param(7, c.r0r1);
    if (c.blankName != 0) cancelled.set(c.blankName, "");
    if (c.blankParam != 0) cancelled.param(c.blankParam, "");
    cancelled.ui.queueElementDialog(DialogResult::Cancelled);
    EXPECT_FALSE(SINGLELINE(cancelled.run));
    EXPECT_TRUE(cancelled.sink.lines().empty());
  }
}

// The homogeneous line with Cb' blank, zero or negative is written phase by
// phase, even with Co' given; above zero between its inner nodes.
TEST(SingleLine, CbChoosesTheHomogeneousShape) {
  const struct {
    const char* cb;
    char first;  // letter of the first card
    const char* code;
  } cases[] = {{"", 'F', "E2"}, {"0", 'F', "E2"}, {"-1.", 'F', "E2"}, {"0.001", 'R', " 2"}};
  for (const auto& c : cases) {
    OneLine l;
    l.code("H ").param(4, c.cb);
    EXPECT_TRUE(SINGLELINE(l.run));
    ASSERT_FALSE(l.sink.lines().empty());
    EXPECT_EQ(l.sink.lines()[0][0], c.first) << c.cb;
    const std::string y(l.sink.lines()[c.first == 'F' ? 3 : 1]);
    EXPECT_EQ(y.substr(0, 1), "Y");
    EXPECT_EQ(y.substr(25, 2), c.code) << c.cb;
  }
}

// Two homogeneous lines written phase by phase name their phase nodes by
// the first five characters of their branch names: names alike there would
// join the lines in the simulation program.  The dialog opens on the
// branch name until they differ; a line with Cb', an inactive line or
// another model does not clash.
TEST(SingleLine, PhaseNodesOfTwoLinesMustDiffer) {
  const struct {
    const char* what;
    const char* otherCode;
    const char* otherCb;
    std::int32_t otherInactive;
    bool clash;
  } cases[] = {
      {"phase by phase", "H ", "", 0, true},   {"Cb' zero", "H ", "0", 0, true},
      {"Cb' above zero", "H ", "1.", 0, false}, {"inactive", "H ", "", 1, false},
      {"T line", "T ", "", 0, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    OneLine l;
    l.code("H ").param(4, "").set(3, "HOV123");
    ElementTable& t = l.table();
    const std::int32_t other = t.appendElement(LIN, 7);
    t.curRow = l.head;
    t.name(other, 3) = Name8::truncated("HOV12X");
    t.code(other) = Code2::truncated(c.otherCode);
    t.param(other, 4) = Param6::truncated(c.otherCb);
    t.attr(other, 8) = c.otherInactive;
    if (c.clash) {
      l.ui.queueAnswer(MessageAnswer::Ok);
      l.ui.queueElementDialog(DialogResult::Ok, [&] { l.set(3, "HOV2"); });
    }
    EXPECT_TRUE(SINGLELINE(l.run));
    EXPECT_EQ(dialogFields(l.ui), c.clash ? std::vector<ElementField>{branchName} : std::vector<ElementField>{});
    if (c.clash) {
      ASSERT_EQ(messages(l.ui).size(), 1u);
      EXPECT_EQ(messages(l.ui)[0],
                "Input error|Element 1 (LIN HOV123) / Element 2 (LIN HOV12X):\rthe phase nodes HOV12.R1 ... "
                "HOV12.T2 would be the same!\rThe first 5 characters of their branch names must differ.");
    }
    ASSERT_FALSE(l.sink.lines().empty());
    EXPECT_EQ(std::string(l.sink.lines()[0]).substr(1, 8), c.clash ? "HOV2 .R1" : "HOV12.R1");
    EXPECT_EQ(l.ui.pendingAnswers(), 0u);
  }
}

// Once the coupled pair is written its lines write nothing; without a
// valid pair every line is a single line.  Busbars write nothing here.
TEST(LineSectionCards, TheCoupledPairAndBusbarsAreNotSingleLines) {
  const struct {
    std::int32_t count;
    bool written;
  } cases[] = {{-2, false}, {3, true}, {0, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.count);
    OneLine l;
    const std::int32_t other = l.table().appendElement(LIN, 7);
    l.table().curRow = l.head;
    l.state.exportWork.pairCount = c.count;
    l.state.exportWork.pairRow = {other, l.head};
    EXPECT_TRUE(lineSectionCards(l.run, LIN));
    EXPECT_EQ(l.sink.lines().empty(), !c.written);
  }
  OneLine busbar;
  busbar.table().attr(busbar.head, 2) = BUS;
  EXPECT_TRUE(lineSectionCards(busbar.run, BUS));
  EXPECT_TRUE(busbar.sink.lines().empty());
}

// ---- Lines split at fault locations -------------------------------------

// The golden cases of make_line_fault_fixtures.py, on the line of OneLine.
struct FaultCase {
  const char* golden;
  const char* code;
  std::function<void(OneLine&)> setUp;
};

std::vector<FaultCase> faultCases() {
  return {
      {"FAULT1_T.CRD", "T ",
       [](OneLine& l) {
         l.fault(1, "F1", "FB1", "20.").pageParam(2, 8, "0.5").kind(1, "RSE", "4 ", 1, " R", " S");
       }},
      // The sequential fault alone: open even though the first fault is
      // present from the start.
      {"FAULT1_H.CRD", "H ",
       [](OneLine& l) {
         l.fault(2, "F2", "FB2", "3.25").pageParam(3, 8, "2.").kind(2, "RS", "7 ", 0, " R", " S");
         l.state.doc.faults.faultedElement[0] = 0;
         l.state.exportWork.faultAtStart = 1;
       }},
      {"FAULT1_PI.CRD", "P ",
       [](OneLine& l) {
         l.fault(1, "F1", "FB1", "250.").kind(1, "RE", "1 ", 1, "", " R");
         l.state.exportWork.faultAtStart = 1;
       }},
      // The sequential fault nearer: its cards come first, open; the first
      // fault's closed.
      {"FAULT2_T.CRD", "T ",
       [](OneLine& l) {
         l.fault(1, "F1", "FB1", "20.").fault(2, "F2", "FB2", "3.25").pageParam(3, 8, "1.");
         l.kind(1, "ABC", "3 ", 1).kind(2, "ST", "9 ", 0, " S", " T");
         l.state.exportWork.faultAtStart = 1;
       }},
      {"FAULT2_H.CRD", "H ",
       [](OneLine& l) {
         l.fault(1, "F1", "FB1", "2.").pageParam(2, 9, "3.").fault(2, "F2", "FB2", "150.");
         l.kind(1, "STE", "5 ", 1, " S", " T").kind(2, "RE", "1 ", 1, "", " R");
       }},
      // One node at one distance typed two ways: two sections.
      {"FAULT2_PI.CRD", "P ",
       [](OneLine& l) {
         l.fault(1, "F1", "FB1", "4").fault(2, "F1", "FB2", "4.0");
         l.kind(1, "RS", "7 ", 0, " R", " S").kind(2, "ST", "8 ", 0, " S", " T");
       }},
      {"SWEEP_T.CRD", "T ", [](OneLine& l) { l.fault(1, "F1", "FB1", "0").pageParam(4, 1, "50.").pageParam(4, 2, "250.").kind(1, "RE", "1 ", 1, "", " R"); }},
      {"SWEEP_H.CRD", "H ", [](OneLine& l) { l.fault(1, "F1", "FB1", "0").pageParam(4, 1, "50.").pageParam(4, 2, "250.").kind(1, "RE", "1 ", 1, "", " R"); }},
      {"SWEEP_PI.CRD", "P ", [](OneLine& l) { l.fault(1, "F1", "FB1", "0").pageParam(4, 1, "50.").pageParam(4, 2, "250.").kind(1, "RE", "1 ", 1, "", " R"); }},
  };
}

TEST(SplitLine, SectionsFaultBranchesAndSweepByteForByte) {
  for (const FaultCase& c : faultCases()) {
    SCOPED_TRACE(c.golden);
    OneLine l;
    l.code(c.code);
    c.setUp(l);
    EXPECT_TRUE(SINGLELINE(l.run));
    EXPECT_EQ(joined(l.sink), readBytes(simulationData(c.golden)));
    EXPECT_TRUE(messages(l.ui).empty());
    // The fault branch names are left for the disturbance events.
    const FaultScenarioLists& f = l.state.doc.faults;
    for (std::size_t k = 0; k < 2; ++k) {
      if (f.faultedElement[k] == l.head) {
        EXPECT_EQ(l.state.faultScenario.faultBranch[k], l.table().name(l.head + static_cast<std::int32_t>(k) + 1, 3));
      }
    }
    const bool sweep = std::string(c.golden).starts_with("SWEEP");
    EXPECT_EQ(l.state.exportWork.sweepFlag, sweep ? 1 : 0);
    EXPECT_EQ(l.state.exportWork.sweepCount, sweep ? 6 : 0);
  }
}

// The short circuits of IEC and ANSI have no fault events: the sections
// (and a sweep's blocks) are written, the fault branches are not.
TEST(SplitLine, ShortCircuitRunsWriteNoFaultBranches) {
  for (const FaultCase& c : faultCases()) {
    SCOPED_TRACE(c.golden);
    OneLine l;
    l.run.mode = SIM_IEC;
    l.code(c.code);
    c.setUp(l);
    // A fault resistance is not read without fault branches.
    l.pageParam(2, 8, "abc");
    EXPECT_TRUE(SINGLELINE(l.run));
    std::string expected;
    const std::string golden = readBytes(simulationData(c.golden));
    for (std::size_t at = 0, end; (end = golden.find("\r\n", at)) != std::string::npos; at = end + 2)
      if (golden[at] != 'R' && golden[at] != 'F') expected += golden.substr(at, end + 2 - at);
    EXPECT_EQ(joined(l.sink), expected);
  }
}

constexpr ElementField faultField(int k, int column, std::int32_t kind) { return {k, column, kind}; }

// A fault beyond the line's end is asked for on the fault's page, in the
// interface language; a distance equal to the length passes.
TEST(SplitLine, AFaultBeyondTheLineIsAskedForAgain) {
  const struct {
    std::int32_t language;
    int k;
    const char* message;
  } cases[] = {
      {0, 1, "Input error|Fault distance larger\rthan line length!"},
      {1, 2, "Eingabefehler|Die Fehlerentfernung ist\rgr\xF6sser als die Leitungsl\xE4nge!"},
      {2, 1, "Erreur entr\xE9" "e|Distance d\xE9" "faut sup\xE9rieure\r\xE0 la longueur de la ligne!"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.language);
    OneLine l;
    l.state.currentLanguage = c.language;
    l.fault(c.k, "F1", "FB1", "250.1").kind(c.k, "ABC", "3 ", 1);
    if (c.k == 2) l.state.doc.faults.faultedElement[0] = 0;
    l.ui.queueAnswer(MessageAnswer::Ok);
    l.ui.queueElementDialog(DialogResult::Ok, [&] { l.pageParam(c.k + 1, 2, "250."); });
    EXPECT_TRUE(SINGLELINE(l.run));
    EXPECT_EQ(messages(l.ui), std::vector<std::string>{c.message});
    EXPECT_EQ(dialogFields(l.ui), std::vector<ElementField>{faultField(c.k, 2, ElementField::Param)});
    ASSERT_GE(l.sink.lines().size(), 4u);
    EXPECT_EQ(std::string(l.sink.lines()[2]).substr(27, 6), "1.0E-6");  // the section behind the fault
    EXPECT_EQ(l.ui.pendingAnswers(), 0u);

    OneLine cancelled;
    cancelled.fault(1, "F1", "FB1", "300.");
    cancelled.ui.queueAnswer(MessageAnswer::Ok);
    cancelled.ui.queueElementDialog(DialogResult::Cancelled);
    EXPECT_FALSE(SINGLELINE(cancelled.run));
    EXPECT_TRUE(cancelled.sink.lines().empty());
  }
}

// Both faults named by one node at two distances would give a section from
// the node to itself, however far apart: the sequential fault's node is
// asked for.  One node at one distance is one place (two sections).
TEST(SplitLine, OneNodeAtTwoDistancesIsAskedForAgain) {
  const struct {
    const char* second;
    bool asked;
  } cases[] = {{"30.", true}, {"150.", true}, {"4.", false}, {"4.000", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.second);
    OneLine l;
    l.fault(1, "F1", "FB1", "4").fault(2, "F1", "FB2", c.second).kind(1, "ABC", "3 ", 0).kind(2, "ABC", "3 ", 0);
    if (c.asked) {
      l.ui.queueAnswer(MessageAnswer::Ok);
      l.ui.queueElementDialog(DialogResult::Cancelled);
    }
    EXPECT_EQ(SINGLELINE(l.run), !c.asked);
    if (c.asked) {
      EXPECT_EQ(messages(l.ui),
                std::vector<std::string>{"Input error|Node name of sequential fault is\requal to node name of 1st fault!"});
      EXPECT_EQ(dialogFields(l.ui), std::vector<ElementField>{faultField(2, 1, ElementField::Name)});
      EXPECT_TRUE(l.sink.lines().empty());
    } else {
      // Two sections (L and M cards each), then both faults' branches.
      ASSERT_EQ(l.sink.lines().size(), 6u);
      EXPECT_EQ(std::string(l.sink.lines()[2]).substr(17, 8), "L1    .2");
    }
  }
  // Another node at the same place: three sections, the middle one of
  // length zero.
  OneLine l;
  l.fault(1, "F1", "FB1", "4").fault(2, "F2", "FB2", "4.0").kind(1, "ABC", "3 ", 0).kind(2, "ABC", "3 ", 0);
  EXPECT_TRUE(SINGLELINE(l.run));
  ASSERT_EQ(l.sink.lines().size(), 8u);
  EXPECT_EQ(std::string(l.sink.lines()[2]).substr(0, 33), "LF1      F2      L1    .2 21.0E-6");
}

// A fault resistance is written as typed or tells open from closed: one
// that is no number stops the run.
TEST(SplitLine, AFaultResistanceThatIsNoNumberStopsTheRun) {
  const struct {
    int column;
    const char* typed;
    std::int32_t language;
    const char* message;
  } cases[] = {
      {8, "1,5", 0, "Input error|Element 1 (LIN L1), page 2: the fault resistance R \"1,5\"\ris not a number!"},
      {9, "R2", 1, "Eingabefehler|Element 1 (LIN L1), Seite 2: Der Fehlerwiderstand R2 \"R2\"\rist keine Zahl!"},
  };
  for (const auto& c : cases) {
    OneLine l;
    l.state.currentLanguage = c.language;
    l.fault(1, "F1", "FB1", "20.").pageParam(2, c.column, c.typed).kind(1, "ABC", "3 ", 1);
    l.ui.queueAnswer(MessageAnswer::Ok);
    EXPECT_FALSE(SINGLELINE(l.run));
    EXPECT_EQ(messages(l.ui), std::vector<std::string>{c.message});
    EXPECT_TRUE(l.sink.lines().empty());
  }
}

TEST(SplitLine, ABlankFaultBranchNameOpensTheFaultPage) {
  OneLine l;
  l.fault(1, "F1", "", "20.").kind(1, "ABC", "3 ", 1);
  l.ui.queueElementDialog(DialogResult::Ok, [&] { l.pageName(2, 3, "FB9"); });
  EXPECT_TRUE(SINGLELINE(l.run));
  EXPECT_EQ(dialogFields(l.ui), std::vector<ElementField>{faultField(1, 3, ElementField::Name)});
  EXPECT_EQ(l.state.faultScenario.faultBranch[0].view(), "FB9     ");
}

// The number of variants: (end - distance) / step + 1, truncated.
TEST(FaultSweep, VariantsFromStepAndEndDistance) {
  const struct {
    const char* distance;
    const char* step;
    const char* end;
    std::int32_t count;
    std::int32_t flag;
  } cases[] = {
      {"0", "0.3", "1", 4, 1},  {"5.", "1.", "5.", 1, 1}, {"0", "0", "10.", 0, 1},
      {"0", "", "10.", 0, 0},   {"0", "2.", "", 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.step) + "|" + c.end);
    OneLine l;
    l.fault(1, "F1", "FB1", c.distance).kind(1, "ABC", "3 ", 1).pageParam(4, 1, c.step).pageParam(4, 2, c.end);
    EXPECT_TRUE(SINGLELINE(l.run));
    EXPECT_EQ(l.state.exportWork.sweepCount, c.count);
    EXPECT_EQ(l.state.exportWork.sweepFlag, c.flag);
    const std::string file = joined(l.sink);
    EXPECT_EQ(file.find("@@#ORT=") != std::string::npos, c.count > 0);
    if (c.count == 4) {
      EXPECT_NE(file.find("       0.900\r\n:END"), std::string::npos) << file;
    }
  }
}

TEST(FaultSweep, EndDistancesOutsideTheLineOrBeforeTheFaultAreAskedFor) {
  const struct {
    const char* distance;
    const char* end;
    std::int32_t language;
    const char* message;
  } cases[] = {
      {"0", "251.", 0, "Input error|End distance larger\rthan line length!"},
      {"0", "251.", 1, "Eingabefehler|Die Endentfernung ist\rgr\xF6sser als die Leitungsl\xE4nge!"},
      {"20.", "10.", 0, "Input error|End distance \rsmaller than fault distance!"},
      {"20.", "10.", 1, "Eingabefehler|Die Endentfernung \rist kleiner als die Fehlerentfernung!"},
  };
  for (const auto& c : cases) {
    OneLine l;
    l.state.currentLanguage = c.language;
    l.fault(1, "F1", "FB1", c.distance).kind(1, "ABC", "3 ", 1).pageParam(4, 1, "10.").pageParam(4, 2, c.end);
    l.ui.queueAnswer(MessageAnswer::Ok);
    l.ui.queueElementDialog(DialogResult::Ok, [&] { l.pageParam(4, 2, "250."); });
    EXPECT_TRUE(SINGLELINE(l.run));
    EXPECT_EQ(messages(l.ui), std::vector<std::string>{c.message});
    EXPECT_EQ(dialogFields(l.ui), std::vector<ElementField>{faultField(3, 2, ElementField::Param)});
  }
}

// More variants than the program counts stop the run instead of writing a
// count it cannot hold.
TEST(FaultSweep, MoreThan32767VariantsStopTheRun) {
  const struct {
    const char* step;
    bool ok;
  } cases[] = {{"0.01", true}, {"0.0077", true}, {"0.0076", false}, {"1.E-30", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.step);
    OneLine l;
    l.fault(1, "F1", "FB1", "0").kind(1, "ABC", "3 ", 1).pageParam(4, 1, c.step).pageParam(4, 2, "250.");
    if (!c.ok) l.ui.queueAnswer(MessageAnswer::Ok);
    EXPECT_EQ(SINGLELINE(l.run), c.ok);
    if (!c.ok) {
      ASSERT_EQ(messages(l.ui).size(), 1u);
      EXPECT_NE(messages(l.ui)[0].find("at most 32767"), std::string::npos) << messages(l.ui)[0];
    }
  }
}

}  // namespace
}  // namespace kalviro
