// The measuring element's channels outside its controller block: the curve
// lines of the plot description file and the channel table file beside the
// drawing (golden files of make_probex_fixtures.py), and a whole run that
// writes the table and the block of an open loop.

#include "export/network_file/probex_channels.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "core/files/line_sink.h"
#include "export/network_file/arc_model.h"
#include "export/network_file/probex_controller.h"
#include "export/simulation_run.h"
#include "external_runs/run_fixture.h"

namespace kalviro {
namespace {

namespace fs = std::filesystem;
using testing_support::messages;
using testing_support::readBytes;
using testing_support::RunFixture;

std::string golden(const std::string& name) {
  return readBytes(fs::path(KALVIRO_TEST_DATA_DIR) / "simulation" / "probex" / name);
}

// Output channels 1 to 16 as make_probex_fixtures.py names them.
constexpr std::array<const char*, 16> kChannelNames = {"",  "AB", "ABC", "ABCDEF", "0", "   XYZ", "", "", "",
                                                       "",  "",   "",    "",       "",  "",       "Z16"};

std::int32_t addRelay(AppState& s, std::int32_t type, std::int32_t mode, const char* earth) {
  ElementTable& t = s.doc.table;
  const std::int32_t h = t.appendElement(PRB, 8);
  t.code(h + 1) = Code2::truncated(earth);
  for (std::size_t c = 0; c < kChannelNames.size(); ++c)
    t.param(h + 6 + static_cast<std::int32_t>(c / 8), 2 + static_cast<int>(c % 8)) = Param6::truncated(kChannelNames[c]);
  s.exportWork.measuringRow = h;
  s.exportWork.protectionType = type;
  s.exportWork.calculationMode = mode;
  return h;
}

// Six curves per protection; two more for the earth of a distance or a
// transformer differential protection, which alone tell that the file
// holds curves.  English labels in every language but German.
TEST(ProbexPlotChannels, WritesTheCurveLinesOfTheProtection) {
  const struct {
    std::int32_t type;
    std::int32_t language;
    const char* earth;
    const char* expected;
    std::int32_t curvesWritten;
  } cases[] = {
      {1, 1, "1 ", "PLOT_D_DE.CRD", 1}, {2, 0, "1 ", "PLOT_L_EN.CRD", 0}, {3, 4, "1 ", "PLOT_T_EN.CRD", 1},
      {2, 2, "0 ", "PLOT_L_EN.CRD", 0}, {3, 3, "  ", "PLOT_L_EN.CRD", 0},
  };
  testing_support::TempDir dir;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.expected);
    AppState s;
    s.currentLanguage = c.language;
    addRelay(s, c.type, 2, c.earth);
    LineSink sink((dir.path() / "PLOT.PLD").string());
    PROBEX_PLO(s, sink);
    EXPECT_EQ(sink.content(), golden(c.expected));
    EXPECT_EQ(s.exportWork.plotCurvesWritten, c.curvesWritten);
  }
}

// The same bytes when the plot writer's sink adds the marker itself; and
// nothing for a run that does not evaluate the element.
TEST(ProbexPlotChannels, KeepsTheMarkerAndNeedsAnEvaluatedElement) {
  testing_support::TempDir dir;
  AppState s;
  s.currentLanguage = 1;
  addRelay(s, 1, 1, "1 ");
  LineSink marked((dir.path() / "PLOT.PLD").string());
  marked.setMarker(kPlotDescriptionMarker);
  PROBEX_PLO(s, marked);
  EXPECT_EQ(marked.content(), golden("PLOT_D_DE.CRD"));

  s.exportWork.calculationMode = 0;
  LineSink none((dir.path() / "PLOT.PLD").string());
  PROBEX_PLO(s, none);
  EXPECT_EQ(none.lineCount(), 0u);
}

class ChannelTable : public testing::Test {
 protected:
  ChannelTable() {
    s.exportWork.netPath = (dir.path() / "PLAN.NET").string();
  }
  std::string table() const { return (dir.path() / "PLAN.TXT").string(); }

  AppState s;
  ScriptedInteraction ui;
  testing_support::TempDir dir;
};

// The input channels of the protection type, then the output channels by
// their names' first three characters or their numbers; the names of the
// element the run evaluates, not of an inactive one before it.
TEST_F(ChannelTable, NamesTheInputAndOutputChannels) {
  for (const auto& [type, expected] : {std::pair{1, "CHANNELS_D.TXT"}, std::pair{2, "CHANNELS_L.TXT"},
                                       std::pair{3, "CHANNELS_L.TXT"}}) {
    SCOPED_TRACE(expected);
    s = AppState{};
    s.exportWork.netPath = (dir.path() / "PLAN.NET").string();
    const std::int32_t inactive = s.doc.table.appendElement(PRB, 8);
    s.doc.table.attr(inactive, 8) = 1;
    s.doc.table.param(inactive + 6, 2) = Param6::truncated("OLD");
    addRelay(s, type, type == 1 ? 1 : 2, "0 ");
    PRBE_TXT(s, ui);
    EXPECT_EQ(readBytes(table()), golden(expected));
  }
  EXPECT_TRUE(ui.records().empty());
}

// No table without an evaluated element; a kept write protection leaves
// the old table.
TEST_F(ChannelTable, IsLeftAloneWithoutAnEvaluatedElementOrWhenProtected) {
  addRelay(s, 1, 0, "0 ");
  PRBE_TXT(s, ui);
  EXPECT_FALSE(fs::exists(table()));

  s.exportWork.calculationMode = 2;
  testing_support::writeBytes(table(), "old");
  fs::permissions(table(), fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                  fs::perm_options::remove);
  ui.queueAnswer(MessageAnswer::No);
  PRBE_TXT(s, ui);
  EXPECT_EQ(readBytes(table()), "old");
  EXPECT_EQ(ui.pendingAnswers(), 0u);
}

// A whole run: the channel table beside the drawing and the open loop's
// block in the controller section; none for the network data alone or a
// short circuit.
TEST(ProbexRun, WritesTheChannelTableAndTheBlock) {
  RunFixture run;
  run.drawing = (run.dir.path() / "RELAY.KVR").string();
  AppState& s = run.state;
  CLEAR(s);
  DEFAULTS(s);
  s.file.drawingPath = run.drawing;
  s.file.savedFlag = 1;
  s.config.paths.vastron = "/bin/sh";  // any program that is there
  s.options.fileOnly = 1;
  ElementTable& t = s.doc.table;
  // A distance protection in open loop evaluated by the program, with its
  // instrument transformer.
  const std::int32_t r = t.appendElement(WDL, 4);
  t.name(r, 1) = Name8::truncated("K1");
  t.name(r, 3) = Name8::truncated("W1");
  for (auto [column, text] : {std::pair{1, "110."}, std::pair{4, "600."}, std::pair{5, "1."}, std::pair{9, "S1"}})
    t.param(r, column) = Param6::truncated(text);
  t.name(r + 1, 2) = Name8::truncated("K1S");
  t.param(r + 1, 2) = Param6::truncated("0.1");
  const std::int32_t h = addRelay(s, 0, 0, "0 ");
  t.code(h) = Code2::truncated("1 ");
  t.midcode(h + 1) = Code2::truncated("2");
  for (auto [column, text] : {std::pair{2, "1.25"}, std::pair{4, "100"}, std::pair{5, "20000"}, std::pair{6, "1"}})
    t.param(h + 1, column) = Param6::truncated(text);
  t.param(h + 2, 1) = Param6::truncated("K1");
  t.param(h + 2, 2) = Param6::truncated("W1");

  SimulationRunServices services{run.ui, run.starter, run.files};
  services.sections.measuringControllers = measuringControllerBlock;
  services.sections.arcModel = arcModelBlock;
  // The instrument transformer's own cards are tested with its section.
  services.sections.netInstruments = {};
  VAST1(s, services);
  EXPECT_TRUE(messages(run.ui).empty());
  EXPECT_EQ(s.exportWork.abortFlag, 0);
  EXPECT_EQ(readBytes(run.beside("RELAY.TXT")), golden("CHANNELS_D.TXT"));
  const std::string net = readBytes(run.beside("RELAY.NET"));
  EXPECT_NE(net.find("$ Controller Data\r\n@@#FREQ=1000./1.25  \r\nAAUSWERT         PROBEX  PN#FREQ\r\n"
                     " UR1             EINGANG               0.     20000\r\n K1S                     R\r\n"),
            std::string::npos)
      << net;
  EXPECT_NE(net.find("                 ENDE\r\nE\r\n"), std::string::npos);

  fs::remove(run.beside("RELAY.TXT"));
  VAST11(s, services);
  EXPECT_TRUE(fs::exists(run.beside("MACRO/RELAY.MAC")));
  EXPECT_TRUE(messages(run.ui).empty());
  s.options.resultKindMarks = {0, 1, 0};
  fs::remove(run.beside("RELAY.NET"));
  run.ui.queueAnswer(MessageAnswer::Ok);  // no batch answers here: the start says the file is missing
  VAST10(s, services);
  EXPECT_TRUE(fs::exists(run.beside("RELAY.NET")));
  EXPECT_FALSE(fs::exists(run.beside("RELAY.TXT")));
}

}  // namespace
}  // namespace kalviro
