// The run of a 16.7 Hz railway drawing: the network file of a drawing with
// every kind the railway form writes or refuses, for every mode and kind,
// against files laid out from the card layouts; what the run starts; and
// the refusals: the mode of the control data, a coupled pair, a drawing
// file name without extension, names that would merge when cut to six
// characters, and values the file cannot carry.

#include "export/railway/railway_run.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <ctime>
#include <filesystem>
#include <fstream>

#include "export/run_files/batch_answers.h"
#include "export/simulation_run.h"
#include "external_runs/run_fixture.h"

namespace kalviro {
namespace {

namespace fs = std::filesystem;
using testing_support::messages;
using testing_support::readBytes;
using testing_support::RunFixture;
using testing_support::writeBytes;

fs::path simulationData(const std::string& name) { return fs::path(KALVIRO_TEST_DATA_DIR) / "simulation" / name; }

// The warnings of the drawing's kinds without railway form, in file order.
const std::vector<std::string> kKindWarnings = {
    "Warnung|Generatoren\rwerden noch nicht f\xFCr\rBahnstromnetze unterst\xFCtzt!",
    "Warnung|Motoren\rwerden noch nicht f\xFCr\rBahnstromnetze unterst\xFCtzt!",
    "Warnung|Zweiwicklungstransformatoren\rwerden noch nicht f\xFCr\rBahnstromnetze unterst\xFCtzt!",
    "Warnung|Dreiwicklungstransformatoren\rwerden noch nicht f\xFCr\rBahnstromnetze unterst\xFCtzt!",
    "Warnung|Reihenimpedanzen\rwerden noch nicht f\xFCr\rBahnstromnetze unterst\xFCtzt!",
    "Warnung|Macros\rwerden noch nicht f\xFCr\rBahnstromnetze unterst\xFCtzt!",
};

enum class Fault { None, EarthLater, TwoPhasesAtStart };

class RailwayRun : public testing::Test {
 protected:
  RailwayRun() {
    run.drawing = (run.dir.path() / "RAILWAY.KVR").string();
    fs::copy_file(simulationData("RAILWAY.KVR"), run.drawing);
    // The other half's sections stay empty here: the drawing has neither
    // lines nor instrument transformers.
    services.railway = RailwaySections{ElementCards{}, ElementCards{}};
    services.runFiles = [this](AppState& s, UserInteraction&, std::int32_t mode, std::int32_t kind) {
      runFileCalls.push_back({mode, kind});
      // As the run control and disturbance writers leave the scenario; the
      // short circuits record no fault.
      if (mode >= 0) scenario(s);
      return runFilesResult;
    };
    services.batchFile = [this](AppState& s, UserInteraction&, std::int32_t mode, std::int32_t) {
      batchModes.push_back(mode);
      // The program is started only on files that are there.
      testing_support::writeBytes(batchAnswerPath(s.exportWork.netPath), "B\r\n");
      return true;
    };
    // A simulation program of the older generation (dated 2002), which
    // gets its paths without slashes.
    std::ofstream(simulator()) << "x";
    fs::permissions(simulator(), fs::perms::owner_exec, fs::perm_options::add);
    std::tm t{};
    t.tm_year = 2002 - 1900;
    t.tm_mon = 5;
    t.tm_mday = 1;
    t.tm_hour = 12;
    fs::last_write_time(simulator(),
                        std::chrono::file_clock::from_sys(std::chrono::system_clock::from_time_t(std::mktime(&t))));
  }

  std::string simulator() const { return run.beside("vastron.exe"); }

  void load() {
    std::array<std::string, 5> recent;
    ASSERT_TRUE(FILELOAD(run.state, run.drawing, {}, recent, run.ui));
    run.state.file.savedFlag = 1;
    run.state.file.untitledFlag = 0;
    run.state.config.paths.vastron = simulator();
    ASSERT_EQ(run.state.doc.threePhaseFlag, 0);
  }

  std::int32_t headNamed(std::int32_t type, std::string_view name1) const {
    std::int32_t row = 0;
    const ElementTable& t = run.state.doc.table;
    t.forEachLiveElement([&](std::int32_t h) {
      if (row == 0 && t.typeOf(h) == type && t.name(h, 1).trimmed() == name1) row = h;
    });
    EXPECT_NE(row, 0) << name1;
    return row;
  }

  void scenario(AppState& s) const {
    FaultScenarioBlock& f = s.faultScenario;
    if (fault == Fault::None) return;
    s.exportWork.faultElementRow = headNamed(BUS, "SS1");
    f.faultBranch[0] = Name8::truncated("FB1");
    if (fault == Fault::EarthLater) {
      f.faultType[0] = FixedText<5>::truncated("RE");
      f.faultEarthed[0] = 1;
      f.faultPhase2[0] = Code2::truncated(" R");
    } else {
      s.exportWork.faultAtStart = 1;
      f.faultType[0] = FixedText<5>::truncated("RS");
      f.faultPhase1[0] = Code2::truncated(" R");
      f.faultPhase2[0] = Code2::truncated(" S");
    }
  }

  void queueWarnings() {
    for (std::size_t i = 0; i < kKindWarnings.size(); ++i) run.ui.queueAnswer(MessageAnswer::Ok);
  }
  std::string netFile() const { return run.beside("RAILWAY.NET"); }

  RunFixture run;
  SimulationRunServices services{run.ui, run.starter, run.files};
  Fault fault = Fault::EarthLater;
  bool runFilesResult = true;
  std::vector<std::pair<std::int32_t, std::int32_t>> runFileCalls;
  std::vector<std::int32_t> batchModes;
};

// Every mode writes the same file (the short circuits without the fault);
// the writers of the run files see the F12 run as a screen run, the batch
// answers see it as it is; "File only" and the network data alone start
// nothing.
TEST_F(RailwayRun, EveryModeWritesItsFileByteForByteAndStartsTheProgram) {
  const struct {
    std::int32_t mode;
    std::int32_t kind;
    std::int32_t language;
    Fault fault;
    const char* golden;
    std::int32_t runFileMode;
    bool starts;
  } cases[] = {
      {SIM_FILES_ONLY, KIND_DYNAMIC, 0, Fault::EarthLater, "RAILWAY_EN.NET", 0, false},
      {SIM_FILES_ONLY, KIND_NETWORK_DATA, 2, Fault::EarthLater, "RAILWAY_EN.NET", 0, false},
      {SIM_SCREEN, KIND_DYNAMIC, 1, Fault::TwoPhasesAtStart, "RAILWAY_DE.NET", 1, true},
      {SIM_PRINTER, KIND_DYNAMIC, 0, Fault::EarthLater, "RAILWAY_EN.NET", 2, true},
      {SIM_METAFILE, KIND_LOADFLOW, 4, Fault::EarthLater, "RAILWAY_EN.NET", 3, true},
      {SIM_DISTANCE_FEED, KIND_DYNAMIC, 0, Fault::EarthLater, "RAILWAY_EN.NET", 9, true},
      {SIM_F12, KIND_DYNAMIC, 0, Fault::EarthLater, "RAILWAY_EN.NET", 1, true},
      {SIM_IEC, KIND_DYNAMIC, 0, Fault::EarthLater, "RAILWAY_SC.NET", -5, true},
      {SIM_ANSI, KIND_DYNAMIC, 0, Fault::EarthLater, "RAILWAY_SC.NET", -6, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.golden) + " mode " + std::to_string(c.mode) + " kind " + std::to_string(c.kind));
    CLEAR(run.state);
    load();
    run.ui = ScriptedInteraction{};
    run.starter.calls.clear();
    runFileCalls.clear();
    batchModes.clear();
    fault = c.fault;
    run.state.currentLanguage = c.language;
    run.state.doc.table.curRow = 7;
    queueWarnings();

    VASTRON(run.state, services, c.mode, c.kind);
    EXPECT_EQ(readBytes(netFile()), readBytes(simulationData(c.golden)));
    EXPECT_EQ(messages(run.ui), kKindWarnings);
    for (const auto& r : run.ui.records()) EXPECT_EQ(r.icon, MessageIcon::Exclamation);
    EXPECT_EQ(run.state.exportWork.abortFlag, 0);
    EXPECT_EQ(run.state.doc.table.curRow, 7);
    EXPECT_EQ(runFileCalls, (std::vector<std::pair<std::int32_t, std::int32_t>>{{c.runFileMode, c.kind}}));
    if (!c.starts) {
      EXPECT_TRUE(batchModes.empty());
      EXPECT_TRUE(run.starter.calls.empty());
      continue;
    }
    EXPECT_EQ(batchModes, std::vector<std::int32_t>{c.mode});
    // The simulator's argument list (the older generation).
    ASSERT_EQ(run.starter.calls.size(), 1u);
    EXPECT_EQ(run.starter.calls[0].program, simulator());
    EXPECT_EQ(run.starter.calls[0].args,
              (std::vector<std::string>{netFile(), run.beside("RAILWAY.BAT"), "/KALVIRO"}));
    EXPECT_EQ(run.starter.calls[0].wait, c.mode == SIM_DISTANCE_FEED);
    EXPECT_FALSE(fs::exists(run.beside("COMTRADE")));
  }
}

// A viewer that is not there: the message names the file tried and the
// configuration file that sets it, since no dialog does.
TEST_F(RailwayRun, AMissingViewerIsNamedWithItsPathAndTheConfigurationFile) {
  load();
  run.state.config.paths.comtradeViewer = "/opt/viewer/ctview  ";
  run.state.config.readFrom = run.beside("KALVIRO.CFG");
  // The simulator starts; the viewer, started second, is not found.
  run.starter.during = [this] {
    if (run.starter.calls.size() == 2) {
      run.starter.result = StartResult{};
      run.starter.result.error = StartError::ProgramNotFound;
      run.starter.result.systemError = ENOENT;
    }
  };
  queueWarnings();
  run.ui.queueAnswer(MessageAnswer::Ok);  // the failed start
  VAST4(run.state, services);
  ASSERT_EQ(run.starter.calls.size(), 2u);
  EXPECT_EQ(messages(run.ui).back(), "System error|File not found!\r/opt/viewer/ctview"
                                     "\rPath set in the configuration file:\r" + run.beside("KALVIRO.CFG") +
                                     "\rctview can not be started!");
  EXPECT_EQ(run.ui.pendingAnswers(), 0u);
}

// COMTRADE output: the folder is made, the simulator is waited for, then the
// configured viewer gets the run's configuration file as its one argument.
TEST_F(RailwayRun, ComtradeRunStartsTheViewerAfterTheProgram) {
  const struct {
    const char* viewer;
    bool simulatorStarts;
    bool viewerCalled;
  } cases[] = {{"/opt/viewer/ctview  ", true, true}, {"", true, false}, {"/opt/viewer/ctview", false, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.viewer);
    CLEAR(run.state);
    load();
    fs::remove_all(run.beside("COMTRADE"));
    run.ui = ScriptedInteraction{};
    run.starter.calls.clear();
    run.starter.result = StartResult{c.simulatorStarts};
    run.state.config.paths.comtradeViewer = c.viewer;
    queueWarnings();
    if (!c.simulatorStarts) run.ui.queueAnswer(MessageAnswer::Ok);  // the failed start

    VAST4(run.state, services);
    EXPECT_EQ(readBytes(netFile()), readBytes(simulationData("RAILWAY_EN.NET")));
    EXPECT_TRUE(fs::is_directory(run.beside("COMTRADE")));
    EXPECT_EQ(batchModes.back(), SIM_COMTRADE);
    ASSERT_EQ(run.starter.calls.size(), c.viewerCalled ? 2u : 1u);
    EXPECT_TRUE(run.starter.calls[0].wait);
    if (c.viewerCalled) {
      EXPECT_EQ(run.starter.calls[1].program, "/opt/viewer/ctview");
      EXPECT_EQ(run.starter.calls[1].args, std::vector<std::string>{run.beside("COMTRADE/RAILWAY.CFG")});
      EXPECT_TRUE(run.starter.calls[1].wait);
    }
    EXPECT_EQ(run.state.exportWork.abortFlag, 0);
    EXPECT_EQ(run.ui.pendingAnswers(), 0u);
  }
  // A folder that is there gets the empty configuration file when missing.
  fs::remove(run.beside("COMTRADE/RAILWAY.CFG"));
  run.ui = ScriptedInteraction{};
  queueWarnings();
  run.starter.result = StartResult{true};
  VAST4(run.state, services);
  EXPECT_TRUE(fs::exists(run.beside("COMTRADE/RAILWAY.CFG")));
  EXPECT_EQ(fs::file_size(run.beside("COMTRADE/RAILWAY.CFG")), 0u);

  // A folder that cannot be made: told, and neither program is started.
  fs::remove_all(run.beside("COMTRADE"));
  writeBytes(run.beside("COMTRADE"), "x");
  run.ui = ScriptedInteraction{};
  run.starter.calls.clear();
  queueWarnings();
  run.ui.queueAnswer(MessageAnswer::Ok);
  VAST4(run.state, services);
  EXPECT_TRUE(run.starter.calls.empty());
  EXPECT_EQ(run.state.exportWork.abortFlag, 1);
  EXPECT_EQ(messages(run.ui).back().rfind("VASTRON simulation|The COMTRADE folder could not be prepared:\r" +
                                              run.beside("COMTRADE") + "\r",
                                          0),
            0u)
      << messages(run.ui).back();
  EXPECT_EQ(readBytes(run.beside("COMTRADE")), "x");
}

// Only the instantaneous-value codes "0 " and "1 " of the control data: any
// other code (the stability mode of an eigenvalue analysis among them) gets
// the error box before any file.
TEST_F(RailwayRun, OtherModesOfTheControlDataAreRefusedBeforeAnyFile) {
  const struct {
    const char* code;
    bool refused;
  } cases[] = {{"0 ", false}, {"1 ", false}, {"4 ", true}, {"  ", true}, {"2 ", true}, {" 0", true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.code);
    CLEAR(run.state);
    load();
    fs::remove(netFile());
    run.ui = ScriptedInteraction{};
    runFileCalls.clear();
    run.state.doc.control.record(CTL_SIMULATION).code = Code2::truncated(c.code);
    run.state.options.fileOnly = 1;
    if (c.refused) {
      run.ui.queueAnswer(MessageAnswer::Ok);
    } else {
      queueWarnings();
    }
    VAST1(run.state, services);
    EXPECT_EQ(fs::exists(netFile()), !c.refused);
    EXPECT_EQ(runFileCalls.empty(), c.refused);
    EXPECT_EQ(run.state.exportWork.abortFlag, c.refused ? 1 : 0);
    if (c.refused) {
      ASSERT_EQ(run.ui.records().size(), 1u);
      EXPECT_EQ(run.ui.records()[0].title, "Fehler");
      EXPECT_EQ(run.ui.records()[0].text, "Berechnung von Bahnstromnetzen\rnur im Momentanwertteil!");
      EXPECT_EQ(run.ui.records()[0].icon, MessageIcon::Stop);
    }
  }
  // The eigenvalue command needs the stability mode, which the railway run
  // refuses: it always ends with the box.
  run.state.doc.control.record(CTL_SIMULATION).code = Code2::truncated("4 ");
  run.ui = ScriptedInteraction{};
  run.ui.queueAnswer(MessageAnswer::Ok);
  VAST7(run.state, services);
  EXPECT_EQ(messages(run.ui), std::vector<std::string>{"Fehler|Berechnung von Bahnstromnetzen\rnur im Momentanwertteil!"});
  EXPECT_FALSE(fs::exists(netFile()));
}

// Lines whose number of parallel lines reads as no number are a coupled
// pair when there are exactly two of them, whatever their texts: the
// warning, and no file.  One or three are written as single lines.
TEST_F(RailwayRun, ExactlyTwoCoupledLinesAreRefusedBeforeAnyFile) {
  const struct {
    std::vector<const char*> codes;
    bool refused;
  } cases[] = {{{"A "}, false}, {{"A ", "A "}, true}, {{"A ", "B "}, true},
               {{"A ", " 2", "x "}, true}, {{"A ", "B ", "C "}, false}, {{"2 ", "  "}, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.codes.size()) + " " + c.codes[0]);
    CLEAR(run.state);
    load();
    fs::remove(netFile());
    run.ui = ScriptedInteraction{};
    runFileCalls.clear();
    std::vector<std::int32_t> written;
    services.railway.lines = [&](ExportRun& r, std::int32_t) {
      written.push_back(r.state.doc.table.curRow);
      return true;
    };
    ElementTable& t = run.state.doc.table;
    std::vector<std::int32_t> rows;
    for (const char* code : c.codes) {
      const std::int32_t h = t.appendElement(LIN, 7);
      t.midcode(h) = Code2::truncated(code);
      rows.push_back(h);
    }
    run.state.options.fileOnly = 1;
    if (c.refused) {
      run.ui.queueAnswer(MessageAnswer::Ok);
    } else {
      queueWarnings();
    }
    VAST1(run.state, services);
    EXPECT_EQ(fs::exists(netFile()), !c.refused);
    EXPECT_EQ(runFileCalls.empty(), c.refused);
    if (c.refused) {
      EXPECT_EQ(messages(run.ui), std::vector<std::string>{"Warnung|Gekoppelte parallele Leitungen\rwerden noch "
                                                           "nicht f\xFCr Bahnstrom-\rnetze unterst\xFCtzt!"});
      EXPECT_EQ(run.ui.records()[0].icon, MessageIcon::Exclamation);
      EXPECT_EQ(run.state.exportWork.abortFlag, 1);
    } else {
      EXPECT_EQ(written, rows);
    }
  }
  services.railway = RailwaySections{ElementCards{}, ElementCards{}};
}

// The warning about zero-sequence factors comes once, at the first line
// that has one, before that line is written.
TEST_F(RailwayRun, TheLineRatioWarningComesOnceBeforeTheFirstLineWithRatios) {
  load();
  ElementTable& t = run.state.doc.table;
  const std::int32_t plain = t.appendElement(LIN, 7);
  const std::int32_t x0 = t.appendElement(LIN, 7);
  t.param(x0, 8) = Param6::truncated("3.");
  const std::int32_t r0 = t.appendElement(LIN, 7);
  t.param(r0, 7) = Param6::truncated("2.");
  std::vector<std::pair<std::int32_t, std::size_t>> written;  // row, messages shown before it
  services.railway.lines = [&](ExportRun& r, std::int32_t type) {
    EXPECT_EQ(type, LIN);
    written.push_back({r.state.doc.table.curRow, run.ui.records().size()});
    return true;
  };
  run.state.options.fileOnly = 1;
  for (int i = 0; i < 5; ++i) run.ui.queueAnswer(MessageAnswer::Ok);  // up to the serial impedance
  run.ui.queueAnswer(MessageAnswer::Ok);                             // the ratios
  run.ui.queueAnswer(MessageAnswer::Ok);                             // macros
  VAST1(run.state, services);
  const auto shown = messages(run.ui);
  ASSERT_EQ(shown.size(), 7u);
  EXPECT_EQ(shown[4], "Warnung|R0/R1 bzw. X0/X1 wird f\xFCr Bahnstrom-\rnetze noch nicht ber\xFC" "cksichtigt!");
  EXPECT_EQ(written, (std::vector<std::pair<std::int32_t, std::size_t>>{{plain, 4}, {x0, 5}, {r0, 5}}));
  services.railway = RailwaySections{ElementCards{}, ElementCards{}};
}

// The network file is named after the drawing's file name; a name without
// extension (or no name at all) cannot name it: a message, and nothing.
TEST_F(RailwayRun, ADrawingFileNameWithoutExtensionIsRefused) {
  load();
  for (const std::string& name : {std::string("BAHN"), std::string("A.B/BAHN"), std::string(".hidden"), std::string()}) {
    SCOPED_TRACE(name);
    const fs::path folder = run.dir.path() / "named";
    fs::remove_all(folder);
    fs::create_directories(folder / "A.B");
    run.state.file.drawingPath = name.empty() ? std::string() : (folder / name).string();
    run.ui = ScriptedInteraction{};
    runFileCalls.clear();
    run.ui.queueAnswer(MessageAnswer::Ok);
    VAST1(run.state, services);
    ASSERT_EQ(run.ui.records().size(), 1u);
    EXPECT_EQ(run.ui.records()[0].title, "VASTRON simulation");
    EXPECT_NE(run.ui.records()[0].text.find("has no extension; the network file cannot be named."),
              std::string::npos);
    EXPECT_EQ(run.state.exportWork.abortFlag, 1);
    EXPECT_TRUE(runFileCalls.empty());
    EXPECT_TRUE(fs::is_empty(folder / "A.B"));
    EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator{}), 1);
  }
  // German.
  run.state.currentLanguage = 1;
  run.state.file.drawingPath = (run.dir.path() / "BAHN").string();
  run.ui = ScriptedInteraction{};
  run.ui.queueAnswer(MessageAnswer::Ok);
  VAST1(run.state, services);
  EXPECT_NE(run.ui.records()[0].text.find("hat keine Erweiterung"), std::string::npos);
}

// A stopped run leaves the previous file as it was, and makes none where
// there was none; the box says which: here the user cancels the data
// dialog of the first load, whose node name is missing.
TEST_F(RailwayRun, ACancelLeavesThePreviousFileOrNone) {
  const struct {
    bool fileBefore;
    const char* said;
  } cases[] = {{true, "\rwas left unchanged."}, {false, "\rwas not created."}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.said);
    run.ui = ScriptedInteraction{};
    load();
    std::error_code ec;
    fs::remove(netFile(), ec);
    if (c.fileBefore) writeBytes(netFile(), "previous");
    run.state.doc.table.name(headNamed(LOD, "SS2"), 1).clear();
    run.state.options.fileOnly = 1;
    for (int i = 0; i < 5; ++i) run.ui.queueAnswer(MessageAnswer::Ok);
    run.ui.queueElementDialog(DialogResult::Cancelled);
    run.ui.queueAnswer(MessageAnswer::Ok);  // the run stopped
    VAST1(run.state, services);
    if (c.fileBefore) {
      EXPECT_EQ(readBytes(netFile()), "previous");
    } else {
      EXPECT_FALSE(fs::exists(netFile()));
    }
    EXPECT_EQ(run.state.exportWork.abortFlag, 1);
    EXPECT_EQ(run.ui.pendingAnswers(), 0u);
    EXPECT_NE(messages(run.ui).back().find("The file\r" + netFile() + c.said), std::string::npos)
        << messages(run.ui).back();
  }
}

// Names are cut to six characters: two different names that agree in them
// would be one node or branch of the file.  The run stops with a message
// naming both elements; the same name used by two elements is no clash.
TEST_F(RailwayRun, NamesThatWouldMergeWhenCutStopTheRun) {
  const struct {
    std::int32_t type;
    const char* element;  // name field 1 of the element changed
    int row;              // row offset of the field
    int column;
    const char* text;
    const char* message;  // empty: no clash
  } cases[] = {
      {NET, "UW1", 0, 1, "UNTERW13",
       "Element 1 (NET FEED1): the node name \"UNTERW13\" and \"UNTERW12\" of Element 2 (NET FEEDER22) agree in "
       "their first six characters \"UNTERW\";\rin the railway network they would become one node.\rThe "
       "calculation was not started."},
      {BRK, "SS1", 0, 3, "FEEDER23",
       "Element 2 (NET FEEDER22): the branch name \"FEEDER22\" and \"FEEDER23\" of Element 9 (BRK FEEDER23) agree "
       "in their first six characters \"FEEDER\";\rin the railway network they would become one branch.\rThe "
       "calculation was not started."},
      {LOD, "SS3", 0, 1, "SS3   XY",
       "Element 10 (BRK Q3): the node name \"SS3\" and \"SS3   XY\" of Element 18 (LOD LD5) agree in their first "
       "six characters \"SS3   \";\rin the railway network they would become one node.\rThe calculation was not "
       "started."},
      {BUS, "SS1", 1, 1, "LONGNAM2",
       "Element 11 (BUS ): the branch name \"LONGNAM2\" and \"LONGNAME\" of Element 21 (LOD LONGNAME) agree in "
       "their first six characters \"LONGNA\";\rin the railway network they would become one branch.\rThe "
       "calculation was not started."},
      {LOD, "SS3", 0, 3, "LD5",  // the same full name as another load: one branch, as drawn
       ""},
      {BUS, "SS2", 1, 1, "FEEDER99",  // not the busbar of the run's fault: no card
       ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    CLEAR(run.state);
    load();
    fs::remove(netFile());
    run.ui = ScriptedInteraction{};
    run.state.doc.table.name(headNamed(c.type, c.element) + c.row, c.column) = Name8::truncated(c.text);
    run.state.options.fileOnly = 1;
    queueWarnings();
    VAST1(run.state, services);
    const auto shown = messages(run.ui);
    if (std::string(c.message).empty()) {
      EXPECT_TRUE(fs::exists(netFile()));
      EXPECT_EQ(shown, kKindWarnings);
      continue;
    }
    EXPECT_FALSE(fs::exists(netFile()));
    EXPECT_EQ(run.state.exportWork.abortFlag, 1);
    ASSERT_GE(shown.size(), 2u);
    EXPECT_EQ(shown[shown.size() - 2], std::string("VASTRON simulation|") + c.message);
  }
}

}  // namespace
}  // namespace kalviro
