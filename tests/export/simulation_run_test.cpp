// The simulation runs: the commands and what they run, the file's name
// and frame in both forms and both heading languages, the sequence-system
// frame of the unbalanced short circuits, the section loop the element
// writers are called through, what a stopped run leaves on disk, and the
// start of the program after the batch answers.

#include "export/simulation_run.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <map>

#include "core/files/line_sink.h"
#include "core/files/modified_state.h"
#include "core/shell/status_line.h"
#include "export/run_files/batch_answers.h"
#include "export/run_files/run_control_file.h"
#include "export/run_files/simulation_start.h"
#include "external_runs/run_fixture.h"
#include "support/fault_injection.h"
#include "support/scoped_env.h"

namespace kalviro {
namespace {

namespace fs = std::filesystem;
using testing_support::headOf;
using testing_support::messages;
using testing_support::readBytes;
using testing_support::RunFixture;
using testing_support::writeBytes;

std::string golden(const std::string& name) {
  return readBytes(fs::path(KALVIRO_TEST_DATA_DIR) / "simulation" / name);
}

// An executable file standing in for the simulation program: the starter
// of the tests records the start without running it.
std::string fakeProgram(const fs::path& path) {
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << "#!/bin/sh\nexit 0\n";
  fs::permissions(path, fs::perms::owner_all);
  return path.string();
}

class SimulationRun : public testing::Test {
 protected:
  SimulationRun() {
    run.state.config.paths.vastron = vastron;
    // The batch answers' own lines are tested with their writer.
    services.batchFile = [](AppState& s, UserInteraction&, std::int32_t, std::int32_t) {
      writeBytes(batchAnswerPath(s.exportWork.netPath), "BATCH\r\n");
      return true;
    };
    // The frame alone: the element writers are tested with their cards.
    services.sections.sourceData = services.sections.machineData = {};
    services.sections.netSources = services.sections.netMachines = {};
    services.sections.netTransformers = services.sections.netBreakers = services.sections.netSerial = {};
    services.sections.netLoads = services.sections.netInstruments = services.sections.nonlinearCards = {};
    services.sections.hasNonlinearity = {};
    services.sections.macros = {};
  }

  // An empty drawing with a name of its own in the test folder.
  void openEmpty(const std::string& name = "EMPTY.KVR") {
    CLEAR(run.state);
    DEFAULTS(run.state);
    run.drawing = (run.dir.path() / name).string();
    run.state.file.drawingPath = run.drawing;
    run.state.file.savedFlag = 1;
  }
  void openSmall() {
    run.open("LFNET.KVR");
    run.state.config.paths.vastron = vastron;
  }
  std::string netFile() const { return run.beside(fs::path(run.drawing).stem().string() + ".NET"); }
  std::string batFile() const { return run.beside(fs::path(run.drawing).stem().string() + ".BAT"); }
  // What the program is started with (an executable of today: the newer
  // generation).
  std::vector<std::string> startArguments() const { return {"/" + netFile(), "/" + batFile(), "/KALVIRO"}; }

  RunFixture run;
  std::string vastron = fakeProgram(run.dir.path() / "sim" / "vastron.exe");
  SimulationRunServices services{run.ui, run.starter, run.files};
};

TEST(SimulationFilePath, ReplacesOnlyTheFileNamesExtension) {
  const struct {
    const char* drawing;
    std::int32_t kind;
    const char* file;
  } cases[] = {
      {"/net/TEST.KVR", KIND_DYNAMIC, "/net/TEST.NET"},
      {"/net/TEST.KVR", KIND_LOADFLOW, "/net/TEST.NET"},
      {"/net/TEST.KVR", KIND_NETWORK_DATA, "/net/MACRO/TEST.MAC"},
      {"/net/NETS.OLD/PLAN", KIND_DYNAMIC, "/net/NETS.OLD/PLAN.NET"},
      {"/net/NETS.OLD/PLAN", KIND_NETWORK_DATA, "/net/NETS.OLD/MACRO/PLAN.MAC"},
      {"/net/a.b.KVR", KIND_DYNAMIC, "/net/a.b.NET"},
      {"", KIND_DYNAMIC, ""},
      {"", KIND_NETWORK_DATA, ""},
  };
  for (const auto& c : cases) EXPECT_EQ(simulationFilePath(c.drawing, c.kind), c.file) << c.drawing << " " << c.kind;
}

// "File only" writes the network file of the drawing and starts nothing;
// the file is its frame with the cards of the elements written so far (the
// small drawing's line), English in every language but German.
TEST_F(SimulationRun, FileOnlyWritesTheNetworkFileByteForByte) {
  const struct {
    bool small;
    std::int32_t language;
    const char* expected;
  } cases[] = {
      {false, 0, "FRAME_EN.NET"}, {false, 1, "FRAME_DE.NET"}, {false, 2, "FRAME_EN.NET"},
      {true, 0, "LFNET_EN.NET"},  {true, 1, "LFNET_DE.NET"},  {true, 4, "LFNET_EN.NET"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.small ? "small" : "empty") + " language " + std::to_string(c.language));
    run.ui = ScriptedInteraction{};
    if (c.small) openSmall(); else openEmpty();
    run.state.currentLanguage = c.language;
    run.state.options.fileOnly = 1;
    run.state.doc.table.curRow = 5;

    EXPECT_EQ(VAST1(run.state, services), 2);
    EXPECT_EQ(readBytes(netFile()), golden(c.expected));
    EXPECT_TRUE(messages(run.ui).empty());
    EXPECT_TRUE(run.starter.calls.empty());
    EXPECT_EQ(run.state.exportWork.abortFlag, 0);
    EXPECT_EQ(run.state.doc.table.curRow, 5);
    fs::remove(netFile());
  }
}

TEST_F(SimulationRun, NetworkDataOnlyWritesTheMacroFormIntoItsFolder) {
  for (std::int32_t language : {0, 1}) {
    openSmall();
    run.state.currentLanguage = language;
    run.state.options.fileOnly = 1;  // ignored
    fs::remove_all(run.beside("MACRO"));

    VAST11(run.state, services);
    EXPECT_EQ(readBytes(run.beside("MACRO/LFNET.MAC")), golden(language == 1 ? "LFNET_DE.MAC" : "LFNET_EN.MAC"));
    EXPECT_FALSE(fs::exists(netFile()));
    EXPECT_TRUE(messages(run.ui).empty());
  }
}

// Every command but those of the dynamic simulation ignores "File only";
// a run that would start the program stops after its file and says so.
TEST_F(SimulationRun, CommandsRunTheirModeAndKind) {
  const struct {
    int (*command)(AppState&, SimulationRunServices&);
    std::int32_t fileOnly;
    bool started;  // the run starts the program
    bool wait;
  } cases[] = {
      {VAST1, 1, false, false}, {VAST2, 1, false, false}, {VAST3, 1, false, false}, {VAST4, 1, false, false},
      {VAST1, 0, true, false},  {VAST2, 0, true, false},  {VAST3, 0, true, false},  {VAST4, 0, true, true},
      {VAST8, 1, true, false},  {VAST8, 0, true, false},
  };
  openEmpty();
  for (const auto& c : cases) {
    run.ui = ScriptedInteraction{};
    run.starter.calls.clear();
    run.state.options.fileOnly = c.fileOnly;
    fs::remove(netFile());
    fs::remove(batFile());
    c.command(run.state, services);
    EXPECT_EQ(readBytes(netFile()), golden("FRAME_EN.NET"));
    EXPECT_TRUE(messages(run.ui).empty());
    EXPECT_EQ(fs::exists(batFile()), c.started);
    ASSERT_EQ(run.starter.calls.size(), c.started ? 1u : 0u);
    if (c.started) {
      EXPECT_EQ(run.starter.calls[0].program, vastron);
      EXPECT_EQ(run.starter.calls[0].args, startArguments());
      EXPECT_EQ(run.starter.calls[0].wait, c.wait);
      EXPECT_EQ(run.starter.calls[0].folder, run.dir.path().string() + "/");
    }
    EXPECT_EQ(run.state.exportWork.abortFlag, 0);
  }
  // The F12 run is a screen run for the writers, every time.
  EXPECT_EQ(run.state.exportWork.f12Run, 1);
}

TEST_F(SimulationRun, EigenvaluesNeedTheStabilityMode) {
  openEmpty();
  for (const char* code : {"0 ", "  ", "4x", "4 "}) {
    run.ui = ScriptedInteraction{};
    fs::remove(netFile());
    run.state.doc.control.record(CTL_SIMULATION).code = Code2::truncated(code);
    run.ui.queueAnswer(MessageAnswer::Ok);
    run.starter.calls.clear();
    VAST7(run.state, services);
    const bool stability = std::string(code) == "4 ";
    EXPECT_EQ(fs::exists(netFile()), stability) << code;
    EXPECT_EQ(run.starter.calls.size(), stability ? 1u : 0u) << code;
    if (!stability) {
      EXPECT_EQ(messages(run.ui), std::vector<std::string>{
                                      "VASTRON-ORVA-Eigenvalues|Eigenvalues analysis can only\rbe done in stability "
                                      "mode!\r\r-> VASTRON control data"});
    }
  }
}

TEST_F(SimulationRun, ShiftF2AsksToSaveAndRunsByTheResultKind) {
  openEmpty();
  markSaved(run.state, {});
  // Saved: no question; the result kind decides.
  run.state.options.resultKindMarks = {0, 1, 0};
  run.state.doc.control.record(CTL_SIM_IEC).name[0] = Name8::truncated("1");
  VAST10(run.state, services);
  EXPECT_NE(readBytes(netFile()).find("OEINPHAS POSITIVECOMPLEX"), std::string::npos);
  EXPECT_EQ(run.ui.pendingAnswers(), 0u);

  // Modified, answered No: the run goes on, the drawing stays modified.
  fs::remove(netFile());
  UNSAVED(run.state);
  run.ui = ScriptedInteraction{};
  run.ui.queueAnswer(MessageAnswer::No);
  VAST10(run.state, services);
  EXPECT_TRUE(fs::exists(netFile()));
  EXPECT_EQ(run.state.file.savedFlag, 0);
  ASSERT_FALSE(messages(run.ui).empty());
  EXPECT_EQ(messages(run.ui)[0],
            "Save data|The graphic must be saved before the calculation!\rSave changes?");

  // Cancel: nothing.
  fs::remove(netFile());
  run.ui = ScriptedInteraction{};
  run.ui.queueAnswer(MessageAnswer::Cancel);
  VAST10(run.state, services);
  EXPECT_FALSE(fs::exists(netFile()));

  // No result kind: nothing.
  markSaved(run.state, {});
  run.state.options.resultKindMarks = {0, 0, 0};
  VAST10(run.state, services);
  EXPECT_FALSE(fs::exists(netFile()));
}

TEST_F(SimulationRun, AMissingOrRelativeProgramPathWritesNothing) {
  const struct {
    const char* path;
    const char* told;
  } cases[] = {
      {"", "No path defined for program VASTRON\rin menu Parameters/Pathnames"},
      {"bin/vastron.exe", "The path of the program VASTRON is not a full path:\rbin/vastron.exe\r"},
  };
  openEmpty();
  run.state.options.fileOnly = 1;
  for (const auto& c : cases) {
    run.ui = ScriptedInteraction{};
    run.state.config.paths.vastron = c.path;
    run.ui.queueAnswer(MessageAnswer::Ok);
    VAST1(run.state, services);
    EXPECT_FALSE(fs::exists(netFile()));
    EXPECT_EQ(run.state.exportWork.abortFlag, 1);
    ASSERT_EQ(messages(run.ui).size(), 1u);
    EXPECT_NE(messages(run.ui)[0].find(c.told), std::string::npos) << messages(run.ui)[0];
  }
}

// A run that would start the program finds out that the program is missing
// before it writes any file; runs that start nothing do not ask for it.
TEST_F(SimulationRun, AMissingProgramStopsTheRunBeforeAnyFile) {
  services.runFiles = [](AppState& s, UserInteraction&, std::int32_t, std::int32_t) {
    writeBytes((fs::path(s.exportWork.netPath).parent_path() / "RUN.CTL").string(), "x");
    return true;
  };
  openEmpty();
  run.state.config.paths.vastron = (run.dir.path() / "sim" / "missing.exe").string();
  const struct {
    int (*command)(AppState&, SimulationRunServices&);
    std::int32_t fileOnly;
    bool stops;
    const char* file;  // what the run writes when it goes on
  } cases[] = {
      {VAST1, 0, true, "EMPTY.NET"}, {VAST4, 0, true, "EMPTY.NET"},       {VAST8, 1, true, "EMPTY.NET"},
      {VAST1, 1, false, "EMPTY.NET"}, {VAST11, 0, false, "MACRO/EMPTY.MAC"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.file) + " " + std::to_string(c.fileOnly));
    run.ui = ScriptedInteraction{};
    run.ui.queueAnswer(MessageAnswer::Ok);
    fs::remove_all(run.beside("MACRO"));
    fs::remove(run.beside("RUN.CTL"));
    fs::remove(netFile());
    run.state.options.fileOnly = c.fileOnly;
    c.command(run.state, services);
    EXPECT_TRUE(run.starter.calls.empty());
    EXPECT_EQ(run.state.exportWork.abortFlag, c.stops ? 1 : 0);
    EXPECT_EQ(fs::exists(run.beside(c.file)), !c.stops);
    if (c.stops) {
      EXPECT_FALSE(fs::exists(run.beside("RUN.CTL")));
      EXPECT_FALSE(fs::exists(run.beside("COMTRADE")));
      EXPECT_EQ(messages(run.ui), std::vector<std::string>{"System error|File not found!\r" +
                                                           run.state.config.paths.vastron +
                                                           "\rPath set in menu: Parameters > Pathnames"
                                                           "\rmissing can not be started!"});
      EXPECT_EQ(run.ui.records()[0].icon, MessageIcon::Stop);
    } else {
      EXPECT_TRUE(messages(run.ui).empty());
    }
  }
  // A folder on the way that is missing is told as such.
  run.state.config.paths.vastron = "/nowhere-at-all/vastron";
  run.ui = ScriptedInteraction{};
  run.ui.queueAnswer(MessageAnswer::Ok);
  run.state.options.fileOnly = 0;
  VAST1(run.state, services);
  EXPECT_EQ(messages(run.ui), std::vector<std::string>{"System error|Path not found!\r/nowhere-at-all/vastron"
                                                       "\rPath set in menu: Parameters > Pathnames"
                                                       "\rvastron can not be started!"});
  EXPECT_FALSE(fs::exists(netFile()));
}

// A program named without a folder is looked for on PATH, and started by
// that name.
TEST_F(SimulationRun, AProgramWithoutFolderIsFoundOnThePath) {
  openEmpty();
  testing_support::ScopedEnv env;
  const fs::path bin = run.dir.path() / "bin";
  fakeProgram(bin / "vastron");
  run.state.config.paths.vastron = "vastron";
  run.state.options.fileOnly = 0;

  env.set("PATH", (run.dir.path() / "nothing-here").string() + "::" + bin.string());
  VAST1(run.state, services);
  EXPECT_TRUE(messages(run.ui).empty());
  ASSERT_EQ(run.starter.calls.size(), 1u);
  EXPECT_EQ(run.starter.calls[0].program, "vastron");
  EXPECT_EQ(run.starter.calls[0].args, startArguments());

  // Not on the path: told before anything is written.
  run.starter.calls.clear();
  fs::remove(netFile());
  env.set("PATH", (run.dir.path() / "nothing-here").string());
  run.ui.queueAnswer(MessageAnswer::Ok);
  VAST1(run.state, services);
  EXPECT_TRUE(run.starter.calls.empty());
  EXPECT_FALSE(fs::exists(netFile()));
  EXPECT_EQ(messages(run.ui), std::vector<std::string>{"System error|File not found!\rLooked for on PATH: vastron"
                                                       "\rPath set in menu: Parameters > Pathnames"
                                                       "\rvastron can not be started!"});
}

// An older program (dated before October 2003) cannot read a network file
// whose folder holds a blank: the files are written, the message says so,
// nothing is started, and what follows the run does not go on.
TEST_F(SimulationRun, AnOlderProgramIsNotStartedOnAPathWithBlanks) {
  std::tm t{};
  t.tm_year = 2003 - 1900;
  t.tm_mon = 8;
  t.tm_mday = 15;
  t.tm_hour = 12;
  fs::last_write_time(vastron, std::chrono::file_clock::from_sys(std::chrono::system_clock::from_time_t(std::mktime(&t))));
  fs::create_directories(run.dir.path() / "my nets");
  openEmpty("my nets/PLANT.KVR");
  run.state.options.fileOnly = 0;
  run.ui.queueAnswer(MessageAnswer::Ok);
  VAST1(run.state, services);
  EXPECT_TRUE(run.starter.calls.empty());
  EXPECT_TRUE(fs::exists(netFile()));
  EXPECT_TRUE(fs::exists(batFile()));
  EXPECT_EQ(messages(run.ui), std::vector<std::string>{"Cancel|Filenames containing blanks are\rnot yet supported by VASTRON!"});
  EXPECT_EQ(run.state.exportWork.abortFlag, 1);

  // The same program on a folder without blanks gets the paths without
  // their slashes.
  run.ui = ScriptedInteraction{};
  openEmpty("PLANT.KVR");
  run.state.options.fileOnly = 0;
  VAST1(run.state, services);
  ASSERT_EQ(run.starter.calls.size(), 1u);
  EXPECT_EQ(run.starter.calls[0].args, (std::vector<std::string>{netFile(), batFile(), "/KALVIRO"}));
  EXPECT_EQ(run.state.exportWork.abortFlag, 0);
}

// A run stopped in the network file says what it wrote and what became of
// the network file: one that was there is kept as it was, and none is made
// where there was none.  The simulation run has written its run files
// already; the network data (macro) run writes none before its file.
TEST_F(SimulationRun, AStoppedRunSaysWhatItWroteAndWhatBecameOfTheNetworkFile) {
  struct EndTimeView : ControlDataView {
    bool run(ControlDataSheet&) override { return false; }
  } view;
  services.runFiles = simulationRunFiles(view);
  services.sections.netLoads = [](ExportRun& r, std::int32_t) {
    float value = 0;
    return r.writer.requiredValue(value, 0, ElementField::Param, 1);
  };
  const std::string runFiles = "\rCTL/LFNET.CTL\rDIS/LFNET.DIS\rPLOT/LFNET.PLO\rPLOT/LFNET.PFD\rPLOT/LFNET.PZD";
  const struct {
    int (*command)(AppState&, SimulationRunServices&);
    std::int32_t kind;
    std::int32_t language;
    bool fileBefore;
    std::string expected;
  } cases[] = {
      {VAST1, KIND_DYNAMIC, 0, true,
       "The run stopped before its network file was written.\rThe file\r{NET}\rwas left unchanged."
       "\rWritten before the stop:" + runFiles},
      {VAST1, KIND_DYNAMIC, 0, false,
       "The run stopped before its network file was written.\rThe file\r{NET}\rwas not created."
       "\rWritten before the stop:" + runFiles},
      {VAST1, KIND_DYNAMIC, 1, true,
       "Der Lauf wurde beendet, bevor seine Netzdatei geschrieben war.\rDie Datei\r{NET}\rblieb unver\xE4ndert."
       "\rVorher geschrieben:" + runFiles},
      {VAST1, KIND_DYNAMIC, 1, false,
       "Der Lauf wurde beendet, bevor seine Netzdatei geschrieben war.\rDie Datei\r{NET}\rwurde nicht angelegt."
       "\rVorher geschrieben:" + runFiles},
      // French reads the English message.
      {VAST1, KIND_DYNAMIC, 2, false,
       "The run stopped before its network file was written.\rThe file\r{NET}\rwas not created."
       "\rWritten before the stop:" + runFiles},
      {VAST11, KIND_NETWORK_DATA, 0, true,
       "The run stopped before its files were written.\rThe file\r{NET}\rwas left unchanged."},
      {VAST11, KIND_NETWORK_DATA, 0, false,
       "The run stopped before its files were written.\rThe file\r{NET}\rwas not created."},
      {VAST11, KIND_NETWORK_DATA, 1, true,
       "Der Lauf wurde beendet, ohne seine Dateien zu schreiben.\rDie Datei\r{NET}\rblieb unver\xE4ndert."},
      {VAST11, KIND_NETWORK_DATA, 1, false,
       "Der Lauf wurde beendet, ohne seine Dateien zu schreiben.\rDie Datei\r{NET}\rwurde nicht angelegt."},
  };
  const std::string previous = "****\r\nOLD\r\n";
  for (const auto& c : cases) {
    SCOPED_TRACE(c.expected);
    openSmall();
    const std::string net = simulationFilePath(run.drawing, c.kind);
    std::error_code ec;
    fs::remove_all(run.beside("CTL"), ec);
    fs::remove_all(run.beside("DIS"), ec);
    fs::remove_all(run.beside("PLOT"), ec);
    fs::remove(net, ec);
    if (c.fileBefore) {
      fs::create_directories(fs::path(net).parent_path());
      writeBytes(net, previous);
    }
    run.state.currentLanguage = c.language;
    run.state.options.fileOnly = 1;
    run.state.doc.control.record(CTL_SIMULATION).param[3] = Param6::truncated("1.0");
    run.state.doc.table.param(headOf(run.state, "LD1"), 1) = Param6{};
    run.ui = ScriptedInteraction{};
    run.ui.queueElementDialog(DialogResult::Cancelled);
    run.ui.queueAnswer(MessageAnswer::Ok);
    c.command(run.state, services);
    EXPECT_EQ(run.state.exportWork.abortFlag, 1);
    if (c.fileBefore) {
      EXPECT_EQ(readBytes(net), previous);
    } else {
      EXPECT_FALSE(fs::exists(net));
    }
    std::string expected = c.expected;
    expected.replace(expected.find("{NET}"), 5, net);
    ASSERT_EQ(messages(run.ui).size(), 1u);
    EXPECT_EQ(messages(run.ui)[0].substr(messages(run.ui)[0].find('|') + 1), expected);
    // What the box names as written is on disk.
    const bool wroteRunFiles = c.kind != KIND_NETWORK_DATA;
    for (const char* file : {"CTL/LFNET.CTL", "DIS/LFNET.DIS", "PLOT/LFNET.PLO", "PLOT/LFNET.PFD", "PLOT/LFNET.PZD"})
      EXPECT_EQ(fs::exists(run.beside(file)), wroteRunFiles) << file;
  }
}

// A stopped run leaves the previous file exactly as it was: a cancelled
// data dialog in a section (told as a stop, not as a failure), a kept write
// protection, a disk that fills up.
TEST_F(SimulationRun, AStoppedRunLeavesThePreviousFile) {
  openSmall();
  run.state.options.fileOnly = 1;
  const std::string previous = "****\r\nOLD\r\n";
  const std::int32_t load = headOf(run.state, "LD1");
  services.sections.netLoads = [](ExportRun& r, std::int32_t) {
    float value = 0;
    return r.writer.requiredValue(value, 0, ElementField::Param, 1);
  };

  writeBytes(netFile(), previous);
  run.state.doc.table.param(load, 1) = Param6{};
  run.state.doc.table.curRow = 3;
  run.ui.queueElementDialog(DialogResult::Cancelled);
  run.ui.queueAnswer(MessageAnswer::Ok);
  VAST1(run.state, services);
  EXPECT_EQ(readBytes(netFile()), previous);
  EXPECT_EQ(run.state.exportWork.abortFlag, 1);
  EXPECT_EQ(run.state.doc.table.curRow, 3);
  ASSERT_EQ(messages(run.ui).size(), 1u);
  EXPECT_NE(messages(run.ui)[0].find("was left unchanged"), std::string::npos);
  EXPECT_NE(run.ui.records().back().icon, MessageIcon::Stop);

  // A full disk is reported by the file's writer; the old file stays.
  services.sections.netLoads = {};
  services.replace = testing_support::diskFullAfter(100);
  run.ui = ScriptedInteraction{};
  run.ui.queueAnswer(MessageAnswer::Ok);
  VAST1(run.state, services);
  EXPECT_EQ(readBytes(netFile()), previous);
  EXPECT_EQ(run.state.exportWork.abortFlag, 1);
  EXPECT_EQ(messages(run.ui).size(), 1u);

  // The next run that completes clears the abort flag and replaces it.
  services.replace = {};
  VAST1(run.state, services);
  EXPECT_EQ(readBytes(netFile()), golden("LFNET_EN.NET"));
  EXPECT_EQ(run.state.exportWork.abortFlag, 0);
}

// A write-protected network file is asked about before anything is
// fetched; No keeps the file and its protection, stops the run without a
// message of its own, and nothing is started.
TEST_F(SimulationRun, AWriteProtectedNetworkFileAnsweredNoStopsTheRun) {
  openSmall();
  const std::string previous = "****\r\nOLD\r\n";
  writeBytes(netFile(), previous);
  fs::permissions(netFile(), fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  run.ui.queueAnswer(MessageAnswer::No);
  VAST1(run.state, services);
  EXPECT_EQ(readBytes(netFile()), previous);
  EXPECT_EQ(fs::status(netFile()).permissions() & fs::perms::owner_write, fs::perms::none);
  EXPECT_EQ(run.state.exportWork.abortFlag, 1);
  ASSERT_EQ(run.ui.records().size(), 1u) << "the question alone";
  EXPECT_EQ(run.ui.records()[0].icon, MessageIcon::Question);
  EXPECT_NE(run.ui.records()[0].text.find("LFNET.NET"), std::string::npos);
  EXPECT_TRUE(run.starter.calls.empty());
  EXPECT_FALSE(fs::exists(batFile()));
}

// F2 and the network data alone: a network file that is a link, or a MACRO
// folder that is one, is refused with a message naming the link; the file
// elsewhere stays, the run stops, nothing is started.
TEST_F(SimulationRun, ANetworkFileReachedThroughALinkIsRefused) {
  testing_support::TempDir elsewhere;
  writeBytes(elsewhere.path() / "bashrc", "alias ls=rm\n");
  writeBytes(elsewhere.path() / "LFNET.MAC", "theirs\r\n");
  const struct {
    const char* what;
    int (*command)(AppState&, SimulationRunServices&);
    std::string link;
    fs::path pointsTo;
    fs::path theirs;
  } cases[] = {
      {"F2", VAST1, "LFNET.NET", elsewhere.path() / "bashrc", elsewhere.path() / "bashrc"},
      {"network data", VAST11, "MACRO", elsewhere.path(), elsewhere.path() / "LFNET.MAC"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    run.ui = ScriptedInteraction{};
    run.starter.calls.clear();
    openSmall();
    fs::create_symlink(c.pointsTo, run.beside(c.link));
    const std::string before = readBytes(c.theirs);
    run.ui.queueAnswer(MessageAnswer::Ok);
    c.command(run.state, services);
    EXPECT_EQ(readBytes(c.theirs), before);
    EXPECT_EQ(run.state.exportWork.abortFlag, 1);
    EXPECT_TRUE(run.starter.calls.empty());
    ASSERT_EQ(messages(run.ui).size(), 1u);
    EXPECT_EQ(messages(run.ui)[0],
              "Warning|" + run.beside(c.link) + "\ris a link or no ordinary file:\rit is neither opened nor replaced.");
    fs::remove(run.beside(c.link));
  }
}

TEST_F(SimulationRun, EveryRunStartsFromAFreshWorkBlockButTheCurveCount) {
  openEmpty();
  run.state.options.fileOnly = 1;
  ExportWorkBlock& w = run.state.exportWork;
  w.plotCurveCount = 7;
  w.faultDefined = w.sweepFlag = w.pairCount = w.measuringRow = w.protectionType = 1;
  w.calculationMode = w.relayRow = w.f12Run = 1;
  w.maxCurrent = 5.0f;
  // Nor the fault scenario of an earlier run.
  run.state.faultScenario.faultCode[0] = Code2::truncated("4 ");
  run.state.faultScenario.tripMode = 2;
  VAST1(run.state, services);
  EXPECT_TRUE(run.state.faultScenario.faultCode[0].isBlank());
  EXPECT_EQ(run.state.faultScenario.tripMode, 0);
  EXPECT_EQ(w.plotCurveCount, 7);
  EXPECT_EQ(w.faultDefined + w.sweepFlag + w.pairCount + w.measuringRow + w.protectionType + w.calculationMode +
                w.relayRow + w.f12Run,
            0);
  EXPECT_EQ(w.maxCurrent, 0.0f);
  EXPECT_EQ(w.netPath, netFile());
}

// Every run gives the status bar back to the edit mode: modify and delete
// show their own texts again, any other mode keeps the run's text; so does
// a run that stops after it began, and the run of a railway drawing.
TEST_F(SimulationRun, GivesTheStatusBarBackToTheEditMode) {
  const struct {
    std::int32_t mode;
    const char* status;
  } cases[] = {{EDIT_MODIFY, "Modify network element"},
               {EDIT_DELETE, "Delete network element"},
               {EDIT_READING, "VASTRON simulation"}};
  for (const auto& c : cases) {
    for (const std::string what : {"completed", "stopped", "railway"}) {
      SCOPED_TRACE(c.status + (", " + what));
      openEmpty();
      run.state.options.fileOnly = 1;
      run.state.edit.editMode = c.mode;
      setStatusText(run.state, 23);  // anything else
      run.ui = ScriptedInteraction{};
      services.runFiles = {};
      if (what == "stopped") services.runFiles = [](AppState&, UserInteraction&, std::int32_t, std::int32_t) { return false; };
      if (what == "railway") run.state.doc.threePhaseFlag = 0;
      VAST1(run.state, services);
      EXPECT_EQ(run.state.exportWork.abortFlag, what == "stopped" ? 1 : 0);
      EXPECT_EQ(run.state.status.modeText.trimmed(), c.status);
    }
  }
  services.runFiles = {};
}

TEST(ShortCircuitFaultType, IsReadFromTheRecordOfTheRun) {
  const struct {
    std::int32_t mode;
    const char* iec;
    const char* ansi;
    std::int32_t type;
  } cases[] = {
      {SIM_IEC, "", "1", 3},        {SIM_IEC, "1", "", 1},     {SIM_IEC, "       2", "", 2},
      {SIM_IEC, "0", "", 3},        {SIM_IEC, "x", "", 3},     {SIM_IEC, "12", "", 12},
      {SIM_IEC, "-1", "", -1},      {SIM_ANSI, "1", "", 3},    {SIM_ANSI, "", "2", 2},
      {SIM_SCREEN, "1", "1", 0},    {SIM_FILES_ONLY, "2", "2", 0},
  };
  for (const auto& c : cases) {
    AppState s;
    s.doc.control.record(CTL_SIM_IEC).name[0] = Name8::truncated(c.iec);
    s.doc.control.record(CTL_SIM_ANSI).name[0] = Name8::truncated(c.ansi);
    EXPECT_EQ(shortCircuitFaultType(s, c.mode), c.type) << c.mode << " <" << c.iec << "> <" << c.ansi << ">";
  }
}

std::vector<std::string> fileLines(ExportRun& r, const NetworkSections& sections, LineSink& sink) {
  EXPECT_TRUE(writeNetworkFile(r, sections));
  std::vector<std::string> out;
  for (auto l : sink.lines()) out.emplace_back(l);
  return out;
}

TEST(NetworkFile, UnbalancedFaultsFrameTheNetworkDataInSequenceSystems) {
  for (std::int32_t language : {0, 1}) {
    AppState s;
    s.currentLanguage = language;
    ScriptedInteraction ui;
    LineSink sink("unused");
    DeckWriter w(s, ui, sink, "t");
    ExportRun r{s, ui, w, SIM_IEC, KIND_DYNAMIC, 2};
    const auto lines = fileLines(r, {}, sink);
    const bool german = language == 1;
    const std::vector<std::string> head = {
        german ? "$ Netzdaten" : "$ Network Data",
        std::string(kRulerLine),
        "$",
        german ? "$--- Mitsystem" : "$--- Positive-sequence System",
        "OEINPHAS POSITIVECOMPLEX",
        "$",
        german ? "$--- Einspeisungen" : "$--- Fixed Frequency Sources"};
    const std::vector<std::string> tail = {
        german ? "$--- Wandler" : "$--- Instrumentation Transformers",
        "E",
        "$",
        german ? "$--- Gegensystem" : "$--- Negative-sequence System",
        "OEINPHAS NEGATIVECOMPLEX",
        "E",
        "$",
        german ? "$--- Nullsystem" : "$--- Zero-sequence System",
        "OEINPHAS ZERO    COMPLEX P",
        "E",
        german ? "REGLER IM LASTFLUSS:" : "CONTROLLER IN LOADFLOW:"};
    const auto at = [&](const std::string& first) {
      return std::find(lines.begin(), lines.end(), first) - lines.begin();
    };
    const auto h = static_cast<std::size_t>(at(head[0]));
    const auto t = static_cast<std::size_t>(at(tail[0]));
    ASSERT_LE(h + head.size(), lines.size());
    ASSERT_LE(t + tail.size(), lines.size());
    EXPECT_EQ(std::vector<std::string>(lines.begin() + h, lines.begin() + h + head.size()), head);
    EXPECT_EQ(std::vector<std::string>(lines.begin() + t, lines.begin() + t + tail.size()), tail);
    EXPECT_EQ(lines.size(), 26u + 12u);
  }
}

// The element writers are called per element in table order, live and
// active elements only, each section with its kinds; the non-linearities
// get their head (and in the macro form "##7." before it, whichever kind
// comes first) only when an element has saturation data.
TEST(NetworkFile, SectionsCallTheirWritersForTheirElementsInTableOrder) {
  RunFixture f;
  f.open("LFNET.KVR");
  AppState& s = f.state;
  ElementTable& t = s.doc.table;
  // A line made inactive is not written.
  std::vector<std::int32_t> lines;
  t.forEachLiveElement([&](std::int32_t h) {
    if (t.typeOf(h) == LIN) lines.push_back(h);
  });
  ASSERT_GE(lines.size(), 1u);
  t.attr(lines[0], 8) = 1;

  std::map<std::string, std::vector<std::int32_t>> calls;
  const auto record = [&calls](const char* section) {
    return [&calls, section](ExportRun& r, std::int32_t type) {
      EXPECT_EQ(r.state.doc.table.typeOf(r.state.doc.table.curRow), type);
      calls[section].push_back(r.state.doc.table.curRow);
      r.writer.line(std::string("card ") + section);
      return true;
    };
  };
  NetworkSections sections;
  sections.machineData = sections.netSources = {};
  sections.netBreakers = sections.netSerial = sections.netLoads = sections.netInstruments = {};
  sections.macros = {};
  sections.sourceData = record("sourceData");
  sections.netMachines = record("netMachines");
  sections.netTransformers = record("netTransformers");
  sections.netLines = record("netLines");
  sections.nonlinearCards = record("nonlinear");
  sections.hasNonlinearity = [](ExportRun& r, std::int32_t type) { return type == LOD || type == TRF; };

  for (std::int32_t kind : {KIND_DYNAMIC, KIND_NETWORK_DATA}) {
    calls.clear();
    f.ui = ScriptedInteraction{};
    s.doc.control.record(CTL_SIMULATION).param[1] = Param6::truncated("0.5");
    LineSink sink("unused");
    DeckWriter w(s, f.ui, sink, "t");
    f.ui.queueAnswer(MessageAnswer::Ok);
    ExportRun r{s, f.ui, w, SIM_FILES_ONLY, kind, 0};
    const auto out = fileLines(r, sections, sink);

    std::map<std::string, std::vector<std::int32_t>> expected;
    std::int32_t firstNonlinear = 0;
    t.forEachLiveElement([&](std::int32_t h) {
      if (t.attr(h, 8) != 0) return;
      const std::int32_t type = t.typeOf(h);
      if (type == NET) expected["sourceData"].push_back(h);
      if (type == TRF || type == TR3) expected["netTransformers"].push_back(h);
      if (type == LIN || type == BUS) expected["netLines"].push_back(h);
      if (type == LOD || type == TRF) {
        expected["nonlinear"].push_back(h);
        if (firstNonlinear == 0) firstNonlinear = type;
      }
    });
    for (std::int32_t type : {GEN, MOT})
      t.forEachLiveElement([&](std::int32_t h) {
        if (t.attr(h, 8) == 0 && t.typeOf(h) == type) expected["netMachines"].push_back(h);
      });
    EXPECT_EQ(calls, expected);

    const auto head = std::find(out.begin(), out.end(), "$ Non-linearities");
    ASSERT_NE(head, out.end());
    const bool macroForm = kind == KIND_NETWORK_DATA;
    EXPECT_NE(firstNonlinear, 0);
    EXPECT_EQ(*(head - 1), macroForm ? "##7." : "E");
    EXPECT_EQ(std::count(out.begin(), out.end(), "##7."), macroForm ? 1 : 0);
    // The simulation step of 0.5 is too long for saturation effects.
    ASSERT_EQ(messages(f.ui).size(), 1u);
    EXPECT_EQ(f.ui.records()[0].icon, MessageIcon::Exclamation);
  }
}

// The saturation warning after the non-linearities asks for a simulation
// step of at most 0.1: 0.1 itself passes, 0.11 warns; a step that does not
// read gives no warning.
TEST(NetworkFile, SaturationWarningAboveAStepOfOneTenth) {
  const struct {
    const char* step;
    bool warns;
  } cases[] = {{"0.1", false}, {".1", false}, {"0.100", false}, {"0.09", false}, {"0.11", true},
               {"0.101", true}, {"1", true},   {"", false},      {"x", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string("step \"") + c.step + "\"");
    AppState s;
    s.doc.table.appendElement(TRF, 7);
    s.doc.control.record(CTL_SIMULATION).param[1] = Param6::truncated(c.step);
    NetworkSections sections;
    sections.sourceData = sections.machineData = sections.netSources = sections.netMachines = {};
    sections.netTransformers = sections.netBreakers = sections.netLines = sections.netSerial = {};
    sections.netLoads = sections.netInstruments = {};
    sections.macros = {};
    sections.hasNonlinearity = [](ExportRun&, std::int32_t type) { return type == TRF; };
    sections.nonlinearCards = [](ExportRun& r, std::int32_t) {
      r.writer.line("saturation");
      return true;
    };
    ScriptedInteraction ui;
    if (c.warns) ui.queueAnswer(MessageAnswer::Ok);
    LineSink sink("unused");
    DeckWriter w(s, ui, sink, "t");
    ExportRun r{s, ui, w, SIM_FILES_ONLY, KIND_DYNAMIC, 0};
    const auto out = fileLines(r, sections, sink);
    ASSERT_NE(std::find(out.begin(), out.end(), "saturation"), out.end());
    const std::vector<std::string> shown = messages(ui);
    ASSERT_EQ(shown.size(), c.warns ? 1u : 0u);
    if (c.warns) {
      EXPECT_EQ(shown[0], "VASTRON simulation|For correct calculation\rof saturation effects\rsimulation timestep in\r"
                          "control data must be \r<= 0.1 s!");
    }
  }
}

}  // namespace
}  // namespace kalviro

namespace kalviro {
namespace {

// A valid coupled pair is handed to its check before any file is written;
// a refusal there stops the run.
TEST_F(SimulationRun, AValidCoupledPairIsCheckedFirst) {
  openEmpty();
  run.state.options.fileOnly = 1;
  ElementTable& t = run.state.doc.table;
  for (int i = 0; i < 2; ++i) t.midcode(t.appendElement(LIN, 7)) = Code2::truncated("K ");
  services.sections.netLines = {};  // the pair's own cards: line_cards_test
  for (bool accepted : {false, true}) {
    int checks = 0;
    services.coupledPair = [&](AppState& s, UserInteraction&) {
      ++checks;
      EXPECT_EQ(s.exportWork.pairCount, 2);
      return accepted;
    };
    VAST11(run.state, services);
    EXPECT_EQ(checks, 1);
    EXPECT_EQ(fs::exists(run.beside("MACRO/EMPTY.MAC")), accepted);
    EXPECT_EQ(run.state.exportWork.abortFlag, accepted ? 0 : 1);
  }
}

}  // namespace
}  // namespace kalviro

namespace kalviro {
namespace {

// The measuring element is read before any file is written: a cancel in
// its data dialog, or control data that give no number of time steps for
// its closed loop, stop the run and leave the previous file; a warning
// about many time steps lets it go on.
TEST_F(SimulationRun, TheMeasuringElementIsReadBeforeTheFile) {
  openEmpty();
  run.state.options.fileOnly = 1;
  ElementTable& t = run.state.doc.table;
  const std::int32_t relay = t.appendElement(PRB, 5);
  t.code(relay) = Code2::truncated("1 ");
  t.midcode(relay + 1) = Code2::truncated("1");
  t.param(relay + 1, 4) = Param6::truncated("100");
  t.param(relay + 1, 5) = Param6::truncated("20000");
  ControlRecord& control = run.state.doc.control.record(CTL_SIMULATION);
  const std::string previous = "****\r\nOLD\r\n";

  const struct {
    const char* type;
    const char* integration;
    const char* plot;
    bool written;
    const char* told;  // start of the one message shown
  } cases[] = {
      {"", "0.5", "10", false, "VASTRON simulation|The run stopped"},  // dialog cancelled
      {"1", "0", "10", false, "VASTRON simulation|The number of time steps"},
      {"1", "0.5", "50001.", true, "Warning|More than 100000 timesteps!"},
      {"1", "0.5", "10", true, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.type) + " " + c.integration + " / " + c.plot);
    run.ui = ScriptedInteraction{};
    writeBytes(netFile(), previous);
    t.param(relay + 1, 6) = Param6::truncated(c.type);
    control.param[1] = Param6::truncated(c.integration);
    control.param[2] = Param6::truncated(c.plot);
    t.curRow = 1;
    run.ui.queueElementDialog(DialogResult::Cancelled);
    if (c.told) run.ui.queueAnswer(MessageAnswer::Ok);

    VAST1(run.state, services);
    EXPECT_EQ(readBytes(netFile()), c.written ? golden("FRAME_EN.NET") : previous);
    EXPECT_EQ(run.state.exportWork.abortFlag, c.written ? 0 : 1);
    EXPECT_EQ(t.curRow, 1);
    const auto shown = messages(run.ui);
    ASSERT_EQ(shown.size(), c.told ? 1u : 0u);
    if (c.told) {
      EXPECT_EQ(shown[0].rfind(c.told, 0), 0u) << shown[0];
    }
    if (c.written) {
      EXPECT_EQ(run.state.exportWork.measuringRow, relay);
    }
  }
}

// The batch answers are written after the network file of a run that
// starts the program (an F12 run's as mode -1); a failure there stops the
// run, and a run whose results the drawing shows redraws it at its end.
TEST_F(SimulationRun, TheBatchFileFollowsTheNetworkFileAndMayAskForARedraw) {
  openEmpty();
  int redraws = 0;
  run.state.hooks.fullRedraw = [&] { ++redraws; };
  std::vector<std::pair<std::int32_t, std::int32_t>> runs;
  bool accepted = true;
  services.batchFile = [&](AppState& s, UserInteraction&, std::int32_t mode, std::int32_t kind) {
    EXPECT_EQ(readBytes(s.exportWork.netPath), golden("FRAME_EN.NET"));  // the network file is complete
    EXPECT_TRUE(run.starter.calls.empty());                               // and nothing started yet
    runs.emplace_back(mode, kind);
    if (mode == SIM_IEC) s.exportWork.redrawAfterRun = 1;
    if (accepted) writeBytes(batchAnswerPath(s.exportWork.netPath), "BATCH\r\n");
    return accepted;
  };
  markSaved(run.state, {});

  run.state.options.fileOnly = 1;
  VAST1(run.state, services);  // files only: no batch answers
  VAST11(run.state, services);
  EXPECT_TRUE(runs.empty());

  run.state.options.fileOnly = 0;
  VAST8(run.state, services);
  ASSERT_EQ(run.starter.calls.size(), 1u);
  EXPECT_FALSE(run.starter.calls[0].wait);
  run.starter.calls.clear();
  run.state.options.resultKindMarks = {0, 1, 0};
  // The drawing is redrawn once the awaited program has ended.
  int redrawsDuringWait = -1;
  run.starter.during = [&] { redrawsDuringWait = redraws; };
  VAST10(run.state, services);
  const std::vector<std::pair<std::int32_t, std::int32_t>> expected = {{SIM_F12, KIND_DYNAMIC},
                                                                         {SIM_IEC, KIND_DYNAMIC}};
  EXPECT_EQ(runs, expected);
  ASSERT_EQ(run.starter.calls.size(), 1u);
  EXPECT_TRUE(run.starter.calls[0].wait);
  EXPECT_EQ(redrawsDuringWait, 0);
  EXPECT_EQ(redraws, 1);
  EXPECT_EQ(run.state.exportWork.abortFlag, 0);
  EXPECT_TRUE(messages(run.ui).empty());

  // Refused: the run stops before the start is even considered.
  accepted = false;
  run.starter.calls.clear();
  run.ui = ScriptedInteraction{};
  VAST1(run.state, services);
  EXPECT_EQ(run.state.exportWork.abortFlag, 1);
  EXPECT_TRUE(messages(run.ui).empty());
  EXPECT_TRUE(run.starter.calls.empty());
  EXPECT_EQ(redraws, 1);

  // A batch file that is not there (a writer that said it wrote it): told,
  // nothing started.
  accepted = true;
  services.batchFile = [](AppState&, UserInteraction&, std::int32_t, std::int32_t) { return true; };
  fs::remove(batFile());
  run.ui.queueAnswer(MessageAnswer::Ok);
  VAST1(run.state, services);
  EXPECT_TRUE(run.starter.calls.empty());
  EXPECT_EQ(run.state.exportWork.abortFlag, 1);
  ASSERT_EQ(messages(run.ui).size(), 1u);
  EXPECT_EQ(messages(run.ui)[0], "VASTRON simulation|The file\r" + batFile() + "\ris missing. VASTRON was not started.");
}

// The COMTRADE folder beside the network file: a missing one is created
// and left empty; in one that is there, an empty file of the network
// file's name with the extension CFG is made when missing, and an existing
// one is left alone.
TEST(ComtradeFolder, IsCreatedOrGivenItsEmptyFile) {
  testing_support::TempDir dir;
  const fs::path net = dir.path() / "PLAN.NET";
  const fs::path folder = dir.path() / "COMTRADE";
  const fs::path cfg = folder / "PLAN.CFG";

  prepareComtradeFolder(net.string());
  EXPECT_TRUE(fs::is_directory(folder));
  EXPECT_TRUE(fs::is_empty(folder));

  prepareComtradeFolder(net.string());
  ASSERT_TRUE(fs::exists(cfg));
  EXPECT_EQ(fs::file_size(cfg), 0u);

  writeBytes(cfg.string(), "kept");
  prepareComtradeFolder(net.string());
  EXPECT_EQ(readBytes(cfg.string()), "kept");

  EXPECT_EQ(prepareComtradeFolder(net.string()), "");

  // A file where the folder should be: left alone, and told.
  testing_support::TempDir other;
  writeBytes((other.path() / "COMTRADE").string(), "x");
  const std::string failure = prepareComtradeFolder((other.path() / "PLAN.NET").string());
  EXPECT_EQ(failure.rfind((other.path() / "COMTRADE").string() + "\r", 0), 0u) << failure;
  EXPECT_EQ(readBytes((other.path() / "COMTRADE").string()), "x");
}

// The COMTRADE run prepares its folder after the network file.
TEST_F(SimulationRun, TheComtradeRunPreparesItsFolder) {
  openEmpty();
  run.state.options.fileOnly = 0;
  bool folderBeforeStart = false;
  run.starter.during = [&] { folderBeforeStart = fs::is_directory(run.beside("COMTRADE")); };
  VAST4(run.state, services);
  EXPECT_TRUE(folderBeforeStart);
  EXPECT_EQ(run.starter.calls.size(), 1u);
  run.state.options.fileOnly = 1;
  fs::remove_all(run.beside("COMTRADE"));
  VAST4(run.state, services);
  EXPECT_FALSE(fs::exists(run.beside("COMTRADE")));

  // A folder that cannot be made stops the run with a message; the program
  // is not started on it.
  run.starter.calls.clear();
  run.state.options.fileOnly = 0;
  writeBytes(run.beside("COMTRADE"), "x");
  run.ui.queueAnswer(MessageAnswer::Ok);
  VAST4(run.state, services);
  EXPECT_TRUE(run.starter.calls.empty());
  EXPECT_EQ(run.state.exportWork.abortFlag, 1);
  ASSERT_EQ(messages(run.ui).size(), 1u);
  EXPECT_EQ(messages(run.ui)[0].rfind("VASTRON simulation|The COMTRADE folder could not be prepared:\r" +
                                          run.beside("COMTRADE") + "\r",
                                      0),
            0u)
      << messages(run.ui)[0];
}

// The run files of a simulation: the run control file in the folder CTL
// beside the network file, before it; a screen run asks for a missing end
// time, and a cancel there stops the run before the network file.
TEST_F(SimulationRun, RunsWriteTheirRunControlFileFirst) {
  struct CancellingView : ControlDataView {
    int shown = 0;
    bool run(ControlDataSheet&) override {
      ++shown;
      return false;
    }
  } view;
  services.runFiles = simulationRunFiles(view);
  openEmpty("GRID1.KVR");
  run.state.doc.control.record(CTL_SIMULATION).param[3] = Param6::truncated("1.0");
  run.state.options.fileOnly = 1;
  VAST1(run.state, services);
  EXPECT_EQ(run.state.exportWork.abortFlag, 0);
  EXPECT_TRUE(fs::exists(run.beside("CTL/GRID1.CTL")));
  EXPECT_TRUE(fs::exists(netFile()));
  VAST11(run.state, services);  // network data only: no run control file
  EXPECT_EQ(view.shown, 0);

  fs::remove_all(run.beside("CTL"));
  fs::remove(netFile());
  run.state.doc.control.record(CTL_SIMULATION).param[3].clear();
  run.state.options.fileOnly = 0;
  VAST1(run.state, services);
  EXPECT_EQ(view.shown, 1);
  EXPECT_EQ(run.state.exportWork.abortFlag, 1);
  EXPECT_FALSE(fs::exists(run.beside("CTL/GRID1.CTL")));
  EXPECT_FALSE(fs::exists(netFile()));
}

// A folder of the run files that cannot be made (a file stands in its
// place) stops the run at once with the folder and the reason; the files
// after it and the network file are not written.
TEST_F(SimulationRun, ARunFolderThatCannotBeMadeStopsTheRun) {
  struct EndTimeView : ControlDataView {
    bool run(ControlDataSheet&) override { return false; }
  } view;
  services.runFiles = simulationRunFiles(view);
  const std::pair<const char*, std::int32_t> cases[] = {
      {"CTL", KIND_DYNAMIC}, {"DIS", KIND_DYNAMIC}, {"PLOT", KIND_DYNAMIC}, {"MACRO", KIND_NETWORK_DATA}};
  for (const auto& [folder, kind] : cases) {
    SCOPED_TRACE(folder);
    openEmpty("GRID1.KVR");
    for (const char* f : {"CTL", "DIS", "PLOT", "MACRO"}) fs::remove_all(run.beside(f));
    fs::remove(netFile());
    run.state.doc.control.record(CTL_SIMULATION).param[3] = Param6::truncated("1.0");
    run.state.options.fileOnly = 1;
    writeBytes(run.beside(folder), "in the way");
    run.ui = ScriptedInteraction{};
    run.ui.queueAnswer(MessageAnswer::Ok);
    kind == KIND_NETWORK_DATA ? VAST11(run.state, services) : VAST1(run.state, services);
    EXPECT_EQ(run.state.exportWork.abortFlag, 1);
    ASSERT_EQ(messages(run.ui).size(), 1u);
    EXPECT_EQ(messages(run.ui)[0],
              "Save data|The folder\r" + run.beside(folder) + "\rcould not be created:\rFile exists");
    EXPECT_FALSE(fs::exists(netFile()));
    EXPECT_FALSE(fs::exists(run.beside("MACRO/GRID1.MAC")));
    EXPECT_EQ(readBytes(run.beside(folder)), "in the way");
  }
}

}  // namespace
}  // namespace kalviro
