// The plot files of a simulation run: description, format and scaling file
// byte for byte against the files make_plot_fixtures.py lays out, the kept
// files and the counts read back from them, the stops that leave the old
// files in place, and the batch answers of a whole run carrying the counts.

#include "export/plot/plot_files.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>

#include "core/model/element_types.h"
#include "export/run_files/batch_answers.h"
#include "export/run_files/run_control_file.h"
#include "export/simulation_run.h"
#include "external_runs/run_fixture.h"
#include "platform/scripted_interaction.h"
#include "support/drawing_files.h"
#include "support/temp_dir.h"

namespace kalviro {
namespace {

namespace fs = std::filesystem;
using testing_support::readBytes;
using testing_support::writeBytes;

std::string golden(const std::string& name) {
  return readBytes(fs::path(KALVIRO_TEST_DATA_DIR) / "simulation" / "plot" / name);
}

struct CurveSpec {
  int n;
  std::int32_t kind;
  const char* first;
  const char* second;
  const char* code;
  const char* label;
  std::int32_t perUnit = 0;
  std::int32_t range = 1;
  const char* maximum = "";
  const char* ref1Value = "";
  const char* ref1Text = "";
  const char* ref2Value = "";
};

// The test definition KINDS of make_plot_fixtures.py: every curve kind on
// sheets 1 to 3, a locus diagram, rated values of K1, T1 and G1.
void kindsDefinition(AppState& s, bool withElements = true) {
  static const CurveSpec kCurves[] = {
      {1, 2, "K1", "", "3", "U K1", 0, 1, "", "1.1", "max", "0.9"},
      {2, 2, "K1", "K2", "3", "U K1-K2", 1},
      {3, 2, "K1", "", "3d", "", 0, 2, "1.2"},
      {4, 3, "OS-Seite", "T1", "3", "I T1", 0, 2, "2.5"},
      {5, 3, "", "L1", "b", "I L1", 0, 3, "0.8"},
      {6, 4, "", "G1", "17", "P G1"},
      {7, 4, "", "G1", "16", "Winkel", 0, 1, "", "", "", "90"},
      {8, 5, "REG1", "G1", "", "Ufd"},
      {9, 8, "K1", "", "R", "f K1", 1},
      {10, 8, "K2", "", "", "f K2"},
      {11, 9, "K1", "L1", "r", "P L1"},
      {12, 10, "K1", "L1", "R", "Q,L1"},
      {13, 0, "K3", "", "RS", "U K3"},
      {14, 0, "***", "L2", "R", "I L2"},
      {15, 0, "", "G2", "", "Sp G2"},
      {16, 11, "C1", "C2", "", "VarPQ"},
      {17, 1, "X1", "X2", "", "unused"},
      {18, 14, "D1", "D2", "", "DFIG"},
  };
  PlotDefinition& p = s.doc.plot;
  for (const CurveSpec& c : kCurves) {
    PlotCurve& k = p.curve(c.n);
    k.kind = c.kind;
    k.firstName = Name8::truncated(c.first);
    k.secondName = Name8::truncated(c.second);
    k.quantityCode = Code2::truncated(c.code);
    k.label = FixedText<16>::truncated(c.label);
    k.perUnit = c.perUnit;
    k.range = c.range;
    k.maximum = Param6::truncated(c.maximum);
    k.referenceValue1 = Name8::truncated(c.ref1Value);
    k.referenceText1 = FixedText<12>::truncated(c.ref1Text);
    k.referenceValue2 = Name8::truncated(c.ref2Value);
  }
  const auto axis = [](LocusAxis& a, std::int32_t kind, const char* first, const char* second, const char* label,
                       std::int32_t range, const char* maximum) {
    a.kind = kind;
    a.firstName = Name8::truncated(first);
    a.secondName = Name8::truncated(second);
    a.quantityCode = Code2::truncated("R");
    a.label = FixedText<16>::truncated(label);
    a.maximum = Param6::truncated(maximum);
    a.range = range;
    a.perUnit = 0;
  };
  axis(p.locusX, 2, "K1", "", "U K1", 3, "1.5");
  axis(p.locusY, 3, "", "L1", "I L1", 1, "");
  p.caption[0] = FixedText<70>::truncated("Testbild");
  p.caption[2] = FixedText<70>::truncated("Kraftwerk S\xFC" "d");

  if (!withElements) return;
  ElementTable& t = s.doc.table;
  const std::int32_t bus = t.appendElement(BUS, 2);
  t.name(bus, 1) = Name8::truncated("K1");
  t.param(bus, 1) = Param6::truncated("110");
  const std::int32_t trf = t.appendElement(TRF, 3);
  t.name(trf, 3) = Name8::truncated("T1");
  t.param(trf, 2) = Param6::truncated("110");
  t.param(trf + 1, 2) = Param6::truncated("20");
  const std::int32_t gen = t.appendElement(GEN, 3);
  t.name(gen, 3) = Name8::truncated("G1");
  t.param(gen + 1, 1) = Param6::truncated("250");
}

class PlotFiles : public testing::Test {
 protected:
  PlotFiles() { reset(); }

  void reset(std::int32_t language = 0) {
    CLEAR(s);
    DEFAULTS(s);
    s.exportWork = ExportWorkBlock{};
    s.currentLanguage = language;
    s.doc.plot.locusX.range = s.doc.plot.locusY.range = 1;
    s.doc.plot.locusColour = 1;
    s.doc.control.record(CTL_SIMULATION).code = Code2::truncated("0 ");
    s.doc.control.record(CTL_SIMULATION).param[0] = Param6::truncated("50");
    s.exportWork.netPath = (dir.path() / "PLAN.NET").string();
  }
  std::string file(const char* ext) const { return plotFilePath(s.exportWork.netPath, ext); }
  std::string written(const char* ext) const { return readBytes(file(ext)); }

  testing_support::TempDir dir;
  AppState s;
  ScriptedInteraction ui;
};

TEST_F(PlotFiles, NamesBesideTheNetworkFile) {
  EXPECT_EQ(plotFilePath("/nets/PLAN.NET", "PLO"), "/nets/PLOT/PLAN.PLO");
  // Only the last point counts.
  EXPECT_EQ(plotFilePath("/my.nets/PLAN.V2.NET", "PZD"), "/my.nets/PLOT/PLAN.V2.PZD");
  EXPECT_EQ(plotFilePath("", "PFD"), "");
}

// The format file: eight page formats, 267 lines, for the default options
// and for varied ones (a three-phase curve's three colours, ranges, grids,
// the locus axes' positions); the PLOT folder is made when missing.
TEST_F(PlotFiles, FormatFileForDefaultAndVariedOptions) {
  ASSERT_FALSE(fs::exists(dir.path() / "PLOT"));
  ASSERT_EQ(VAST_PFD(s, ui), 0);
  EXPECT_EQ(written("PFD"), golden("DEFAULT.PFD"));

  PlotDefinition& p = s.doc.plot;
  p.curve(2).quantityCode = Code2::truncated("3");
  p.curve(2).grid = 1;
  p.curve(2).colour = 5;
  p.curve(3).range = 3;
  p.curve(3).colour = 4;
  p.curve(4).range = 2;
  p.curve(8).quantityCode = Code2::truncated("R");
  p.curve(8).colour = 6;
  p.curve(8).grid = 1;
  p.curve(36).colour = 7;
  p.curve(36).range = 3;
  p.curve(36).grid = 1;
  p.locusX.range = 2;
  p.locusY.range = 3;
  p.locusColour = 3;
  p.locusGrid = 1;
  ASSERT_EQ(VAST_PFD(s, ui), 0);
  EXPECT_EQ(written("PFD"), golden("OPTIONS.PFD"));
  EXPECT_TRUE(ui.records().empty());
}

// The description and scaling files of the KINDS definition in each form.
TEST_F(PlotFiles, DescriptionAndScalingFilesOfEveryCurveKind) {
  const struct {
    const char* plo;
    const char* pzd;
    std::int32_t language;
    std::int32_t mode;
    bool stability;
    bool railway;
    std::int32_t entries;
    std::int32_t figures;
  } cases[] = {
      {"KINDS_DE.PLO", "KINDS_DE.PZD", 1, SIM_SCREEN, false, false, 17, 4},
      {"KINDS_EN.PLO", nullptr, 0, SIM_FILES_ONLY, false, false, 17, 4},
      {"STABILITY_EN.PLO", "STABILITY_EN.PZD", 0, SIM_PRINTER, true, false, 17, 4},
      {"COMTRADE_DE.PLO", "COMTRADE_DE.PZD", 1, SIM_COMTRADE, false, false, 11, 3},
      {"RAILWAY_EN.PLO", "RAILWAY_EN.PZD", 0, SIM_SCREEN, false, true, 17, 4},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.plo);
    reset(c.language);
    kindsDefinition(s);
    s.doc.plot.comtradeSheet = {1, 0, 1, 0, 0, 0};
    if (c.stability) {
      s.doc.control.record(CTL_SIMULATION).code = Code2::truncated("4 ");
      s.exportWork.simulationModeCode = 4;
    }
    if (c.railway) s.doc.threePhaseFlag = 0;
    ASSERT_EQ(writePlotFiles(s, ui, c.mode), 0);
    EXPECT_EQ(written("PLO"), golden(c.plo));
    if (c.pzd) {
      EXPECT_EQ(written("PZD"), golden(c.pzd));
    }
    EXPECT_EQ(s.exportWork.picturesFlag, 1);
    EXPECT_EQ(s.exportWork.plotCurveCount, c.entries);
    EXPECT_EQ(s.exportWork.plotFigureCount, c.figures);
    // The placeholder "***" of an old drawing's curve is dropped for good.
    EXPECT_TRUE(s.doc.plot.curve(14).firstName.isBlank());
  }
  EXPECT_TRUE(ui.records().empty());
}

// The short circuits of the simulation program get the two-line form and
// leave the counts alone; no format or scaling file is written.
TEST_F(PlotFiles, ShortCircuitRunsWriteTheTwoLineForm) {
  for (const auto& [mode, name] : {std::pair{SIM_IEC, "IEC.PLO"}, std::pair{SIM_ANSI, "ANSI.PLO"}}) {
    reset();
    kindsDefinition(s);
    s.exportWork.picturesFlag = 0;
    s.exportWork.plotCurveCount = 5;
    ASSERT_EQ(writePlotFiles(s, ui, mode), 0);
    EXPECT_EQ(written("PLO"), golden(name));
    EXPECT_EQ(s.exportWork.picturesFlag, 0);
    EXPECT_EQ(s.exportWork.plotCurveCount, 5);
    EXPECT_FALSE(fs::exists(file("PFD")));
    EXPECT_FALSE(fs::exists(file("PZD")));
  }
}

// Without curves, measuring element or locus the description holds its
// frame only and the scaling file is empty.
TEST_F(PlotFiles, NothingToPlot) {
  s.exportWork.picturesFlag = 1;
  ASSERT_EQ(writePlotFiles(s, ui, SIM_SCREEN), 0);
  const std::string plo = written("PLO");
  EXPECT_EQ(std::count(plo.begin(), plo.end(), '\n'), 8);
  EXPECT_EQ(plo.substr(6 * 85, 85), std::string("$ Plot Figure Description").append(55, ' ') + "<05\r\n");
  EXPECT_EQ(written("PZD"), "");
  EXPECT_EQ(s.exportWork.picturesFlag, 0);
  EXPECT_EQ(s.exportWork.plotCurveCount, 0);
  EXPECT_EQ(s.exportWork.plotFigureCount, 0);
}

// The measuring element's figures: a distance protection in closed loop
// and a transformer differential protection in open loop, both with their
// earth-leakage figure.
TEST_F(PlotFiles, MeasuringElementFigures) {
  const struct {
    const char* golden;
    std::int32_t language;
    std::int32_t type;
    std::int32_t loop;
    const char* code;
    const char* un;
    const char* ip;
    const char* is;
    const char* us;
  } cases[] = {
      {"MEASURING_D.PZD", 0, 1, 1, "0 ", "110", "600", "1", "0.1"},
      {"MEASURING_T.PZD", 1, 3, 2, "4 ", "20", "400", "5", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.golden);
    reset(c.language);
    s.doc.control.record(CTL_SIMULATION).code = Code2::truncated(c.code);
    ElementTable& t = s.doc.table;
    const std::int32_t h = t.appendElement(PRB, 8);
    t.param(h + 1, 1) = Param6::truncated(c.un);
    t.param(h + 1, 4) = Param6::truncated(c.type == 1 ? "2000" : "500");
    t.param(h + 1, 5) = Param6::truncated("100");
    t.code(h + (c.type == 1 ? 1 : 2)) = Code2::truncated("1 ");
    t.param(h + 2, 2) = Param6::truncated("CT1");
    t.param(h + 4, 3) = Param6::truncated("110");
    const std::int32_t w = t.appendElement(WDL, 2);
    t.name(w, 3) = Name8::truncated("CT1");
    t.param(w, 4) = Param6::truncated(c.ip);
    t.param(w, 5) = Param6::truncated(c.is);
    t.param(w + 1, 2) = Param6::truncated(c.us);
    s.exportWork.measuringRow = h;
    s.exportWork.protectionType = c.type;
    s.exportWork.calculationMode = c.loop;
    s.exportWork.maxCurrent = c.type == 1 ? 2000.0f : 500.0f;
    s.exportWork.maxVoltage = 100.0f;
    ASSERT_EQ(VAST_PZD(s, ui, SIM_SCREEN, PlotRunRecord{}), 0);
    EXPECT_EQ(written("PZD"), golden(c.golden));
    EXPECT_EQ(s.exportWork.plotFigureCount, 2);

    // An instrument transformer that is not active for calculation gives
    // its figures all the same, as it does to the controller block.
    t.attr(w, 8) = 1;
    fs::remove(file("PZD"));
    s.exportWork.plotFigureCount = 0;
    ASSERT_EQ(VAST_PZD(s, ui, SIM_SCREEN, PlotRunRecord{}), 0);
    EXPECT_EQ(written("PZD"), golden(c.golden));
    EXPECT_EQ(s.exportWork.plotFigureCount, 2);

    // Without the secondary value the scale needs, the run stops with a
    // message instead of dividing by zero or scaling by zero; the file
    // written before stays as it was.
    t.param(w, 5).clear();
    if (c.type == 1) t.param(w + 1, 2).clear();
    ScriptedInteraction told;
    told.queueAnswer(MessageAnswer::Ok);
    s.exportWork.plotFigureCount = 0;
    EXPECT_EQ(VAST_PZD(s, told, SIM_SCREEN, PlotRunRecord{}), 1);
    ASSERT_EQ(told.records().size(), 1u);
    const bool german = c.language == 1;
    EXPECT_EQ(told.records()[0].title, german ? "VASTRON-Berechnung" : "VASTRON calculation");
    EXPECT_NE(told.records()[0].text.find(c.type == 1 ? (german ? "spannung" : "voltage")
                                                       : (german ? "strom" : "current")),
              std::string::npos);
    EXPECT_EQ(written("PZD"), golden(c.golden));
  }
}

// A stop never leaves a partial file: a comma in a COMTRADE label or a
// missing network frequency keeps the previous files byte for byte, so that
// a later run keeping existing files never takes a broken one.
TEST_F(PlotFiles, AStoppedRunLeavesTheOldFiles) {
  reset(1);
  kindsDefinition(s);
  ASSERT_EQ(writePlotFiles(s, ui, SIM_SCREEN), 0);

  // Curve 12 (sheet 2, row 6) has the label "Q,L1".
  s.doc.plot.comtradeSheet = {0, 1, 0, 0, 0, 0};
  ScriptedInteraction comma;
  comma.queueAnswer(MessageAnswer::Ok);
  EXPECT_EQ(writePlotFiles(s, comma, SIM_COMTRADE), 1);
  ASSERT_EQ(comma.records().size(), 1u);
  EXPECT_EQ(comma.records()[0].title, "VASTRON-COMTRADE-Ausgabe");
  EXPECT_EQ(comma.records()[0].text, "Sonderzeichen , in Kurven-\rbeschriftung nicht erlaubt!\r(Bild 2, Kurve 6)");
  EXPECT_EQ(written("PLO"), golden("KINDS_DE.PLO"));

  s.doc.plot.curve(12).label = FixedText<16>::truncated("Q L1");
  s.doc.control.record(CTL_SIMULATION).param[0].clear();
  ScriptedInteraction frequency;
  frequency.queueAnswer(MessageAnswer::Ok);
  EXPECT_EQ(VAST_PZD(s, frequency, SIM_SCREEN, keptDescriptionEntries(golden("KINDS_DE.PLO"))), 1);
  ASSERT_EQ(frequency.records().size(), 1u);
  EXPECT_EQ(frequency.records()[0].text, "Die Netzfrequenz wurde in den\rVASTRON-Steuerdaten nicht angegeben");
  EXPECT_EQ(written("PZD"), golden("KINDS_DE.PZD"));

  // In English the comma message names the plot and the curve.
  reset(0);
  kindsDefinition(s);
  s.doc.plot.comtradeSheet = {0, 1, 0, 0, 0, 0};
  ScriptedInteraction english;
  english.queueAnswer(MessageAnswer::Ok);
  PlotRunRecord unused;
  EXPECT_EQ(VAST_PLO(s, english, SIM_COMTRADE, unused), 1);
  ASSERT_EQ(english.records().size(), 1u);
  EXPECT_EQ(english.records()[0].text, "Special character , in text \rof curves not allowed!\r(Plot 2, Curve 6)");
}

// The three files go in place together or not at all: whichever stop the
// scaling file makes (a missing network frequency, a missing secondary
// value of the measuring element, a kept write protection), the
// description and format files composed before it stay unwritten too, so
// that a later run keeping existing files finds one run's set, never new
// description and format files beside an old scaling file.
TEST_F(PlotFiles, AStopInTheScalingFileLeavesAllThreeFilesAsTheyWere) {
  const struct {
    const char* stop;
    std::function<void(AppState&, const std::string& scaling)> make;
    MessageAnswer answer;
  } cases[] = {
      {"network frequency", [](AppState& st, const std::string&) { st.doc.control.record(CTL_SIMULATION).param[0].clear(); },
       MessageAnswer::Ok},
      {"secondary value",
       [](AppState& st, const std::string&) {
         ElementTable& t = st.doc.table;
         const std::int32_t h = t.appendElement(PRB, 8);
         t.param(h + 1, 1) = Param6::truncated("110");
         t.param(h + 2, 2) = Param6::truncated("CT1");
         const std::int32_t w = t.appendElement(WDL, 2);
         t.name(w, 3) = Name8::truncated("CT1");  // no rated secondary voltage
         st.exportWork.measuringRow = h;
         st.exportWork.protectionType = 1;
         st.exportWork.calculationMode = 1;
       },
       MessageAnswer::Ok},
      {"write protection kept",
       [](AppState&, const std::string& scaling) {
         fs::permissions(scaling, fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                         fs::perm_options::remove);
       },
       MessageAnswer::No},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.stop);
    fs::remove_all(dir.path() / "PLOT");
    reset(1);
    kindsDefinition(s);
    ASSERT_EQ(writePlotFiles(s, ui, SIM_SCREEN), 0);
    const std::string pfd = written("PFD");

    // A changed definition: every one of the three files would change.
    s.doc.plot.curve(1).label = FixedText<16>::truncated("U K1 neu");
    s.doc.plot.curve(1).range = 2;
    s.doc.plot.curve(1).maximum = Param6::truncated("1.3");
    c.make(s, file("PZD"));
    ScriptedInteraction stopped;
    stopped.queueAnswer(c.answer);
    EXPECT_EQ(writePlotFiles(s, stopped, SIM_SCREEN), 1);
    EXPECT_EQ(stopped.records().size(), 1u);
    EXPECT_EQ(stopped.pendingAnswers(), 0u);
    EXPECT_EQ(written("PLO"), golden("KINDS_DE.PLO"));
    EXPECT_EQ(written("PFD"), pfd);
    EXPECT_EQ(written("PZD"), golden("KINDS_DE.PZD"));
    fs::permissions(file("PZD"), fs::perms::owner_write, fs::perm_options::add);
  }
}

// Should a file still fail to take its place after all three were written
// out (its name is a folder), the files already in place get their old
// content back, and one that was new goes again.
TEST_F(PlotFiles, AFileThatCannotTakeItsPlaceTakesTheOthersBack) {
  reset(1);
  kindsDefinition(s);
  ASSERT_EQ(writePlotFiles(s, ui, SIM_SCREEN), 0);
  const std::string plo = written("PLO");
  fs::remove(file("PFD"));
  fs::remove(file("PZD"));
  fs::create_directory(file("PZD"));

  s.doc.plot.curve(1).label = FixedText<16>::truncated("U K1 neu");
  ScriptedInteraction failed;
  failed.queueAnswer(MessageAnswer::Ok);
  EXPECT_EQ(writePlotFiles(s, failed, SIM_SCREEN), 1);
  ASSERT_EQ(failed.records().size(), 1u);
  EXPECT_EQ(failed.records()[0].icon, MessageIcon::Stop);
  EXPECT_NE(failed.records()[0].text.find("PLAN.PZD"), std::string::npos) << failed.records()[0].text;
  EXPECT_EQ(written("PLO"), plo);
  EXPECT_FALSE(fs::exists(file("PFD")));
  EXPECT_TRUE(fs::is_directory(file("PZD")));
  // Nothing of the attempt is left in the folder.
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(dir.path() / "PLOT")) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"PLAN.PLO", "PLAN.PZD"}));
}

// "Replace existing plot files" off: the files stay untouched, and the
// counts come from them, not from whatever the work block held before.
TEST_F(PlotFiles, KeptFilesGiveTheirOwnCounts) {
  reset(1);
  kindsDefinition(s);
  ASSERT_EQ(writePlotFiles(s, ui, SIM_SCREEN), 0);
  const std::string plo = written("PLO");
  const std::string pfd = written("PFD");
  const std::string pzd = written("PZD");

  reset(1);  // another drawing: nothing of the first in the definition
  s.doc.plot.replacePlotFiles = 0;
  s.exportWork.plotCurveCount = 0;
  s.exportWork.picturesFlag = 0;
  ASSERT_EQ(writePlotFiles(s, ui, SIM_SCREEN), 0);
  EXPECT_EQ(written("PLO"), plo);
  EXPECT_EQ(written("PFD"), pfd);
  EXPECT_EQ(written("PZD"), pzd);
  EXPECT_EQ(s.exportWork.picturesFlag, 1);
  EXPECT_EQ(s.exportWork.plotCurveCount, 17);
  EXPECT_EQ(s.exportWork.plotFigureCount, 4);  // three sheets and the locus diagram

  // A kept description with a missing scaling file: the new scaling file
  // takes the class letters of the kept entries.
  fs::remove(file("PZD"));
  reset(1);
  kindsDefinition(s);
  s.doc.plot.replacePlotFiles = 0;
  PlotRunRecord record;
  ASSERT_EQ(VAST_PLO(s, ui, SIM_SCREEN, record), 0);
  EXPECT_EQ(record.classLetters[14], 'G');
  ASSERT_EQ(VAST_PZD(s, ui, SIM_SCREEN, record), 0);
  EXPECT_EQ(written("PZD"), golden("KINDS_DE.PZD"));

  // The counts of the kept files, read back.
  const PlotRunRecord kept = keptDescriptionEntries(golden("COMTRADE_DE.PLO"));
  EXPECT_EQ(kept.entryCount, 11);
  EXPECT_EQ(std::string(kept.classLetters.begin(), kept.classLetters.end()),
            "     G" + std::string(6, ' ') + "  GY Y" + std::string(18, ' ') + "  ");
  EXPECT_EQ(keptScalingFigures(golden("MEASURING_T.PZD")), 2);
  EXPECT_EQ(keptScalingFigures(""), 0);
  EXPECT_EQ(keptDescriptionEntries("garbage\r\nwithout records").entryCount, 0);
}

// A write-protected file whose protection the user keeps stops the run and
// stays as it was.
TEST_F(PlotFiles, KeptWriteProtectionStopsTheRun) {
  ASSERT_EQ(writePlotFiles(s, ui, SIM_SCREEN), 0);
  const std::string before = written("PFD");
  fs::permissions(file("PFD"), fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                  fs::perm_options::remove);
  s.doc.plot.curve(1).range = 2;
  ScriptedInteraction keep;
  keep.queueAnswer(MessageAnswer::No);
  EXPECT_EQ(VAST_PFD(s, keep, {}), 1);
  EXPECT_EQ(keep.records().size(), 1u);
  EXPECT_EQ(written("PFD"), before);
}

// A whole run through the driver with the real run files and batch answers:
// the batch file asks for every figure of the scaling file, and a COMTRADE
// run selects the curve entries of the description.
TEST(PlotFilesRun, BatchAnswersCarryTheRealCounts) {
  struct NoView : ControlDataView {
    bool run(ControlDataSheet&) override { return false; }
  } view;
  testing_support::RunFixture run;
  SimulationRunServices services{run.ui, run.starter, run.files};
  services.runFiles = simulationRunFiles(view);
  services.batchFile = [](AppState& st, UserInteraction& u, std::int32_t mode, std::int32_t kind) {
    return VAST_BAT(st, u, mode, kind) == 0;
  };
  AppState& s = run.state;
  CLEAR(s);
  DEFAULTS(s);
  s.currentLanguage = 1;
  run.drawing = (run.dir.path() / "PLAN.KVR").string();
  s.file.drawingPath = run.drawing;
  s.file.savedFlag = 1;
  s.config.paths.vastron = "/bin/sh";  // any program that is there
  s.doc.control.record(CTL_SIMULATION).param[1] = Param6::truncated("0.1");
  s.doc.control.record(CTL_SIMULATION).param[3] = Param6::truncated("1.0");
  kindsDefinition(s, false);  // no elements: the network file is the frame alone
  s.options.fileOnly = 0;

  VASTRON(s, services, SIM_SCREEN, KIND_DYNAMIC);
  ASSERT_EQ(s.exportWork.abortFlag, 0);
  EXPECT_EQ(s.exportWork.plotFigureCount, 4);
  const std::string batch = readBytes(run.beside("PLAN.BAT"));
  EXPECT_NE(batch.find(batchAnswerLine("04", 58, "Bildnummer")), std::string::npos);
  EXPECT_EQ(batch.find(batchAnswerLine("05", 58, "Bildnummer")), std::string::npos);
  EXPECT_TRUE(fs::exists(run.beside("PLOT/PLAN.PLO")));
  EXPECT_TRUE(fs::exists(run.beside("PLOT/PLAN.PFD")));
  EXPECT_TRUE(fs::exists(run.beside("PLOT/PLAN.PZD")));

  s.doc.plot.comtradeSheet = {1, 0, 1, 0, 0, 0};
  s.doc.plot.curve(14).firstName = Name8::truncated("***");
  VASTRON(s, services, SIM_COMTRADE, KIND_DYNAMIC);
  ASSERT_EQ(s.exportWork.abortFlag, 0);
  EXPECT_NE(readBytes(run.beside("PLAN.BAT")).find(batchAnswerLine(" 11", 90, "Multi_selection")),
            std::string::npos);
}

}  // namespace
}  // namespace kalviro
