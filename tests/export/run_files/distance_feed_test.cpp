// The distance-protection feed: the parameter file's lines byte for byte,
// its place beside the program, the arguments of the program, the values
// that cannot give a ratio, a folder that cannot be written, and the
// command's whole run: the simulation waited for, then the file, then the
// program.

#include "export/run_files/distance_feed.h"

#include <gtest/gtest.h>

#include <csignal>

#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "core/shell/menu_model.h"
#include "export/run_files/batch_answers.h"
#include "export/simulation_commands.h"
#include "external_runs/run_fixture.h"
#include "support/fault_injection.h"
#include "support/scoped_env.h"

namespace kalviro {
namespace {

namespace fs = std::filesystem;
using testing_support::messages;
using testing_support::readBytes;
using testing_support::writeBytes;

std::string golden(const std::string& name) {
  return readBytes(fs::path(KALVIRO_TEST_DATA_DIR) / "simulation" / name);
}

std::string joined(const std::vector<std::string>& lines) {
  std::string out;
  for (const std::string& l : lines) out += l + "\r\n";
  return out;
}

// The golden file with its last line (the folder's) in place of `folder`.
std::string goldenIn(const std::string& name, const std::string& folder) {
  std::string text = golden(name);
  text.resize(text.size() - 2);
  text.resize(text.rfind("\r\n") + 2);
  std::string path = "PATH=  " + folder + "*.RES";
  path.resize(60, ' ');
  return text + path + "\r\n";
}

std::string executable(const fs::path& path) {
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << "#!/bin/sh\nexit 0\n";
  fs::permissions(path, fs::perms::owner_all);
  return path.string();
}

TEST(ZonarisParameterFile, LinesByteForByte) {
  ZonarisParameters p;
  p.r0r1 = Param6::truncated("3.2");
  p.x0x1 = Param6::truncated("2.8");
  p.xPerKm = Param6::truncated("0.3");
  p.rOverX = 0.03f / 0.3f;
  p.currentRatio = 1200.0f / 1.0f;
  p.voltageRatio = 110.0f / 0.1f;
  p.folder = "/opt/zonaris/";
  EXPECT_EQ(joined(zonarisParameterLines(p)), golden("ZONARIS.CFG"));

  // A ratio without room fills its columns with asterisks; a long folder
  // is cut at column 60.
  p.r0r1 = Param6{};
  p.x0x1 = Param6::truncated("1.");
  p.xPerKm = Param6::truncated(".25");
  p.rOverX = 0.05f / 0.25f;
  p.currentRatio = 150000.0f;
  p.voltageRatio = 400.0f / 0.1f;
  p.folder = "/opt/distance-protection/programs/zonaris-current/";
  EXPECT_EQ(joined(zonarisParameterLines(p)), golden("ZONARIS_WIDE.CFG"));
}

TEST(ZonarisParameterFile, LiesBesideTheProgram) {
  EXPECT_EQ(zonarisParameterPath("/opt/zonaris/zonaris.exe"), "/opt/zonaris/ZONARIS.CFG");
  EXPECT_EQ(zonarisParameterPath("/usr/bin/zonaris"), "/usr/bin/ZONARIS.CFG");
  EXPECT_EQ(zonarisParameterPath("zonaris"), "ZONARIS.CFG");
}

TEST(ZonarisArguments, ResultFileAndLanguage) {
  const struct {
    const char* drawing;
    Language language;
    std::vector<std::string> args;
  } cases[] = {
      {"/nets/ANLAGE.KVR", Language::German, {"//nets/ANLAGE.RES", "/G"}},
      {"/nets/ANLAGE.KVR", Language::French, {"//nets/ANLAGE.RES", "/F"}},
      {"/nets/ANLAGE.KVR", Language::English, {"//nets/ANLAGE.RES", "/E"}},
      {"/nets/ANLAGE.KVR", Language::Portuguese, {"//nets/ANLAGE.RES", "/E"}},
      {"/nets/ANLAGE.KVR", Language::Polish, {"//nets/ANLAGE.RES", "/E"}},
      // The result file lies beside the drawing whatever its name looks like.
      {"/nets/ANLAGE", Language::German, {"//nets/ANLAGE.RES", "/G"}},
      {"/my.nets/ANLAGE", Language::German, {"//my.nets/ANLAGE.RES", "/G"}},
      {"/my nets/AN LAGE.kvr", Language::English, {"//my nets/AN LAGE.RES", "/E"}},
  };
  for (const auto& c : cases) {
    AppState s;
    s.currentLanguage = static_cast<std::int32_t>(c.language);
    s.file.drawingPath = c.drawing;
    EXPECT_EQ(zonarisArguments(s), c.args) << c.drawing << " " << static_cast<int>(c.language);
  }
}

// A drawing of a faulted line, its distance relay and two instrument
// transformers of the relay's current-transformer name (the later one
// counts), ZONARIS in a folder of its own.
class DistanceFeed : public testing::Test {
 protected:
  DistanceFeed() {
    CLEAR(s);
    DEFAULTS(s);
    ElementTable& t = s.doc.table;
    other = t.appendElement(WDL, 3);
    t.name(other, 3) = Name8::truncated("CT1");
    setTransformer(other, "10.", "600", "5", "0.11");
    line = t.appendElement(LIN, 7);
    t.name(line, 3) = Name8::truncated("L1");
    t.param(line, 2) = Param6::truncated("0.03");
    t.param(line, 3) = Param6::truncated("0.3");
    t.param(line, 7) = Param6::truncated("3.2");
    t.param(line, 8) = Param6::truncated("2.8");
    relay = t.appendElement(PRB, 5);
    t.attr(relay, 8) = 1;  // not evaluated by the run itself
    t.param(relay + 2, 2) = Param6::truncated("CT1");
    busbar = t.appendElement(BUS, 2);
    transformer = t.appendElement(WDL, 3);
    t.name(transformer, 3) = Name8::truncated("CT1");
    setTransformer(transformer, "110.", "1200", "1", "0.1");
    t.curRow = busbar;
    s.exportWork.faultElementRow = line;
    s.exportWork.relayRow = relay;
    s.config.paths.zonaris = zonaris;
    s.currentLanguage = 1;
    fs::create_directories(dir.path() / "nets");
    s.file.drawingPath = (dir.path() / "nets" / "ANLAGE.KVR").string();
  }

  void setTransformer(std::int32_t w, const char* kv, const char* primary, const char* secondary,
                      const char* secondaryKv) {
    ElementTable& t = s.doc.table;
    t.param(w, 1) = Param6::truncated(kv);
    t.param(w, 4) = Param6::truncated(primary);
    t.param(w, 5) = Param6::truncated(secondary);
    t.param(w + 1, 2) = Param6::truncated(secondaryKv);
  }

  std::string cfg() const { return (dir.path() / "zonaris" / "ZONARIS.CFG").string(); }
  std::string folder() const { return (dir.path() / "zonaris").string() + "/"; }
  std::vector<std::string> zonarisArgs() const {
    return {"/" + (dir.path() / "nets" / "ANLAGE.RES").string(), "/G"};
  }

  testing_support::TempDir dir;
  std::string zonaris = executable(dir.path() / "zonaris" / "zonaris.exe");
  AppState s;
  ScriptedInteraction ui;
  testing_support::RunStarter starter;
  FileCommandServices files{ui, &starter};
  SimulationRunServices services{ui, starter, files};
  std::int32_t other = 0, line = 0, relay = 0, busbar = 0, transformer = 0;
};

TEST_F(DistanceFeed, WritesTheParameterFileThenWaitsForTheProgram) {
  bool fileBeforeStart = false;
  std::string statusDuringWait;
  starter.during = [&] {
    fileBeforeStart = fs::exists(cfg());
    statusDuringWait = std::string(s.status.modeText.trimmed());
  };
  s.currentLanguage = 0;
  ZONA32(s, services);
  EXPECT_TRUE(messages(ui).empty());
  EXPECT_EQ(readBytes(cfg()), goldenIn("ZONARIS.CFG", folder()));
  ASSERT_EQ(starter.calls.size(), 1u);
  EXPECT_EQ(starter.calls[0].program, zonaris);
  EXPECT_EQ(starter.calls[0].args, (std::vector<std::string>{zonarisArgs()[0], "/E"}));
  EXPECT_TRUE(starter.calls[0].wait);
  EXPECT_TRUE(fileBeforeStart);
  EXPECT_EQ(statusDuringWait, "Distance calculation");
  EXPECT_EQ(std::string(s.status.modeText.trimmed()), "Modify network element");
  EXPECT_EQ(s.doc.table.curRow, busbar);
}

// ZONARIS ended by a signal is told, in the interface language.
TEST_F(DistanceFeed, AProgramEndedByASignalIsReported) {
  starter.result.waited = true;
  starter.result.crashed = true;
  starter.result.signal = SIGABRT;
  ui.queueAnswer(MessageAnswer::Ok);
  ZONA32(s, services);
  ASSERT_EQ(starter.calls.size(), 1u);
  EXPECT_EQ(messages(ui), std::vector<std::string>{
                              "Systemfehler|zonaris wurde durch das Signal 6 (SIGABRT, Abgebrochen) beendet.\r"
                              "Seine Ergebnisse fehlen oder sind unvollst\xE4ndig."});
}

// Without a faulted line or a relay there is nothing to write: ZONARIS
// runs on what its folder holds.
TEST_F(DistanceFeed, WithoutAFaultedLineOrRelayTheProgramRunsOnTheOldFile) {
  const struct {
    const char* what;
    std::int32_t faultRow;
    std::int32_t relayRow;
  } cases[] = {{"busbar fault", busbar, relay}, {"no fault element", 0, relay}, {"no relay", line, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    writeBytes(cfg(), "OLD");
    starter.calls.clear();
    s.exportWork.faultElementRow = c.faultRow;
    s.exportWork.relayRow = c.relayRow;
    ZONA32(s, services);
    EXPECT_EQ(readBytes(cfg()), "OLD");
    ASSERT_EQ(starter.calls.size(), 1u);
    EXPECT_EQ(starter.calls[0].args, zonarisArgs());
    EXPECT_TRUE(messages(ui).empty());
  }
}

// Values that give no ratio are told; nothing is written and nothing
// started.
TEST_F(DistanceFeed, ValuesWithoutARatioStopTheFeed) {
  ElementTable& t = s.doc.table;
  const struct {
    const char* what;
    std::function<void()> change;
    const char* told;
  } cases[] = {
      {"X' blank", [&] { t.param(line, 3) = Param6{}; },
       "Die Reaktanz X' der Leitung L1 ist 0:\rR/X kann nicht gebildet werden."},
      {"X' zero", [&] { t.param(line, 3) = Param6::truncated("0.0"); },
       "Die Reaktanz X' der Leitung L1 ist 0:\rR/X kann nicht gebildet werden."},
      {"secondary current zero", [&] { t.param(transformer, 5) = Param6::truncated("0"); },
       "Der Sekund\xE4rnennstrom des Messwandlers CT1 ist 0:\r"
       "das Strom\xFC" "bersetzungsverh\xE4ltnis kann nicht gebildet werden."},
      {"secondary voltage blank", [&] { t.param(transformer + 1, 2) = Param6{}; },
       "Die Sekund\xE4rnennspannung des Messwandlers CT1 ist 0:\r"
       "das Spannungs\xFC" "bersetzungsverh\xE4ltnis kann nicht gebildet werden."},
      {"primary current no number", [&] { t.param(transformer, 4) = Param6::truncated("12a"); },
       "Ein Wert des Messwandlers CT1 ist keine Zahl: \"12a\"."},
      {"no transformer of the name", [&] { t.param(relay + 2, 2) = Param6::truncated("CT9"); },
       "Kein Messwandler tr\xE4gt den Namen CT9\rdes Stromwandlers des Schutzrelais:\r"
       "die \xDC" "bersetzungsverh\xE4ltnisse k\xF6nnen nicht gebildet werden."},
      // Eight characters never match the relay's six.
      {"a longer transformer name", [&] {
         t.name(other, 3) = Name8::truncated("CT1XXXXX");
         t.name(transformer, 3) = Name8::truncated("CT1XXXXX");
         t.param(relay + 2, 2) = Param6::truncated("CT1XXX");
       },
       "Kein Messwandler tr\xE4gt den Namen CT1XXX\rdes Stromwandlers des Schutzrelais:\r"
       "die \xDC" "bersetzungsverh\xE4ltnisse k\xF6nnen nicht gebildet werden."},
      {"relay names no transformer", [&] { t.param(relay + 2, 2) = Param6{}; },
       "Kein Schutzrelais der fehlerbehafteten Leitung\rnennt einen Stromwandler:\r"
       "die \xDC" "bersetzungsverh\xE4ltnisse k\xF6nnen nicht gebildet werden."},
      {"the line's own row as relay row", [&] { s.exportWork.relayRow = line; },
       "Kein Schutzrelais der fehlerbehafteten Leitung\rnennt einen Stromwandler:\r"
       "die \xDC" "bersetzungsverh\xE4ltnisse k\xF6nnen nicht gebildet werden."},
  };
  const AppState pristine = s;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    s = pristine;
    ui = ScriptedInteraction{};
    starter.calls.clear();
    writeBytes(cfg(), "OLD");
    c.change();
    ui.queueAnswer(MessageAnswer::Ok);
    ZONA32(s, services);
    EXPECT_EQ(readBytes(cfg()), "OLD");
    EXPECT_TRUE(starter.calls.empty());
    EXPECT_EQ(messages(ui), std::vector<std::string>{"ZONARIS|" + std::string(c.told) +
                                                     "\rZONARIS wurde nicht gestartet."});
    EXPECT_EQ(ui.records()[0].icon, MessageIcon::Stop);
    EXPECT_EQ(s.doc.table.curRow, busbar);
    EXPECT_EQ(std::string(s.status.modeText.trimmed()), "Modify network element");
  }
}

// R' that is no number opens the line's dialog on it; a cancel there
// writes nothing and starts nothing, an OK with a number goes on.
TEST_F(DistanceFeed, TheLinesDialogOnAnUnreadableResistance) {
  ElementTable& t = s.doc.table;
  t.param(line, 2) = Param6::truncated("0,03");
  writeBytes(cfg(), "OLD");
  ui.queueElementDialog(DialogResult::Cancelled);
  ZONA32(s, services);
  EXPECT_EQ(readBytes(cfg()), "OLD");
  EXPECT_TRUE(starter.calls.empty());
  ASSERT_EQ(ui.records().size(), 1u);
  EXPECT_EQ(ui.records()[0].headRow, line);
  EXPECT_EQ(ui.records()[0].field, (ElementField{0, 2, ElementField::Param}));
  EXPECT_EQ(t.curRow, busbar);

  ui = ScriptedInteraction{};
  ui.queueElementDialog(DialogResult::Ok, [&] { t.param(line, 2) = Param6::truncated("0.03"); });
  ZONA32(s, services);
  EXPECT_EQ(starter.calls.size(), 1u);
  EXPECT_EQ(readBytes(cfg()), goldenIn("ZONARIS.CFG", folder()));
}

// A parameter file that cannot be written is told and ZONARIS is not
// started on the old one.
TEST_F(DistanceFeed, AFileThatCannotBeWrittenStartsNothing) {
  // In place of the file a folder, which no one may replace.
  fs::create_directories(cfg());
  ui.queueAnswer(MessageAnswer::Ok);
  ZONA32(s, services);
  EXPECT_TRUE(fs::is_directory(cfg()));
  EXPECT_TRUE(starter.calls.empty());
  ASSERT_EQ(messages(ui).size(), 1u);
  EXPECT_NE(messages(ui)[0].find("ZONARIS.CFG"), std::string::npos) << messages(ui)[0];
  EXPECT_EQ(s.doc.table.curRow, busbar);
  fs::remove(cfg());

  // A disk that fills up: the old file stays.
  writeBytes(cfg(), "OLD");
  services.replace = testing_support::diskFullAfter(100);
  ui = ScriptedInteraction{};
  ui.queueAnswer(MessageAnswer::Ok);
  ZONA32(s, services);
  EXPECT_EQ(readBytes(cfg()), "OLD");
  EXPECT_TRUE(starter.calls.empty());
  EXPECT_EQ(messages(ui).size(), 1u);
  services.replace = {};

  // A folder the user may not write (the permission means nothing to root).
  if (::geteuid() != 0) {
    fs::remove(cfg());
    fs::permissions(dir.path() / "zonaris", fs::perms::owner_read | fs::perms::owner_exec);
    ui = ScriptedInteraction{};
    ui.queueAnswer(MessageAnswer::Ok);
    ZONA32(s, services);
    fs::permissions(dir.path() / "zonaris", fs::perms::owner_all);
    EXPECT_FALSE(fs::exists(cfg()));
    EXPECT_TRUE(starter.calls.empty());
    EXPECT_EQ(messages(ui).size(), 1u);
  }
}

// ZONARIS.CFG as a link to a file elsewhere: refused with a message naming
// it, the file it points to stays, the program is not started.
TEST_F(DistanceFeed, AParameterFileThatIsALinkIsRefused) {
  testing_support::TempDir elsewhere;
  writeBytes(elsewhere.path() / "crontab", "* * * * * true\n");
  fs::create_symlink(elsewhere.path() / "crontab", cfg());
  ui.queueAnswer(MessageAnswer::Ok);
  ZONA32(s, services);
  EXPECT_TRUE(starter.calls.empty());
  ASSERT_EQ(messages(ui).size(), 1u);
  EXPECT_EQ(messages(ui)[0], "Warning|" + cfg() + "\ris a link or no ordinary file:\rit is neither opened nor replaced.");
  EXPECT_EQ(readBytes(elsewhere.path() / "crontab"), "* * * * * true\n");
}

// A program named without a folder is found on PATH, and its parameter
// file lies beside the file found.
TEST_F(DistanceFeed, AProgramOnThePathGetsItsFileBesideIt) {
  testing_support::ScopedEnv env;
  const fs::path bin = dir.path() / "bin";
  executable(bin / "zonaris");
  env.set("PATH", bin.string());
  s.config.paths.zonaris = "zonaris";
  ZONA32(s, services);
  EXPECT_EQ(readBytes(bin / "ZONARIS.CFG"), goldenIn("ZONARIS.CFG", bin.string() + "/"));
  ASSERT_EQ(starter.calls.size(), 1u);
  EXPECT_EQ(starter.calls[0].program, "zonaris");
}

// The command: nothing without a fault location; ZONARIS must be there
// before the run writes anything; the run's simulation is waited for,
// then the parameter file is written and ZONARIS started.
TEST_F(DistanceFeed, TheCommandRunsTheSimulationThenFeedsTheProgram) {
  // The frame alone: the element writers are tested with their cards.
  services.sections = NetworkSections{{}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}};
  const std::string vastron = executable(dir.path() / "sim" / "vastron.exe");
  s.config.paths.vastron = vastron;
  s.currentLanguage = 0;
  s.file.savedFlag = 1;
  std::int32_t runMode = 0;
  // The run files stand for the run control file, which finds the fault
  // and the relay.
  services.runFiles = [&](AppState& st, UserInteraction&, std::int32_t mode, std::int32_t kind) {
    runMode = mode;
    EXPECT_EQ(kind, KIND_DYNAMIC);
    st.exportWork.faultElementRow = line;
    st.exportWork.relayRow = relay;
    return true;
  };
  services.batchFile = [](AppState& st, UserInteraction&, std::int32_t, std::int32_t) {
    writeBytes(batchAnswerPath(st.exportWork.netPath), "BATCH\r\n");
    return true;
  };
  const std::string net = (dir.path() / "nets" / "ANLAGE.NET").string();
  CommandRegistry registry;
  registerSimulationCommands(registry, s, services);
  ASSERT_TRUE(registry.has(Command::Zona1));

  // No fault location: nothing at all.
  s.doc.faults.faultLocationCount = 0;
  EXPECT_EQ(registry.run(Command::Zona1), kStayOpen);
  EXPECT_FALSE(fs::exists(net));
  EXPECT_TRUE(starter.calls.empty());
  EXPECT_TRUE(ui.records().empty());

  // ZONARIS missing: told before any file.
  s.doc.faults.faultLocationCount = 1;
  s.config.paths.zonaris = (dir.path() / "zonaris" / "gone.exe").string();
  ui.queueAnswer(MessageAnswer::Ok);
  registry.run(Command::Zona1);
  EXPECT_EQ(messages(ui), std::vector<std::string>{"System error|File not found!\r" + s.config.paths.zonaris +
                                                   "\rPath set in menu: Parameters > Pathnames"
                                                   "\rgone can not be started!"});
  EXPECT_FALSE(fs::exists(net));
  EXPECT_TRUE(starter.calls.empty());

  // No path configured.
  ui = ScriptedInteraction{};
  s.config.paths.zonaris.clear();
  ui.queueAnswer(MessageAnswer::Ok);
  registry.run(Command::Zona1);
  EXPECT_EQ(messages(ui),
            std::vector<std::string>{"ZONARIS|No path defined for program ZONARIS\rin menu Parameters/Pathnames"});
  EXPECT_FALSE(fs::exists(net));

  // The whole feed.
  ui = ScriptedInteraction{};
  s.config.paths.zonaris = zonaris;
  std::vector<bool> fileDuringWaits;
  starter.during = [&] { fileDuringWaits.push_back(fs::exists(cfg())); };
  registry.run(Command::Zona1);
  EXPECT_TRUE(messages(ui).empty());
  EXPECT_EQ(runMode, SIM_DISTANCE_FEED);
  ASSERT_EQ(starter.calls.size(), 2u);
  EXPECT_EQ(starter.calls[0].program, vastron);
  EXPECT_EQ(starter.calls[0].args,
            (std::vector<std::string>{"/" + net, "/" + (dir.path() / "nets" / "ANLAGE.BAT").string(), "/KALVIRO"}));
  EXPECT_TRUE(starter.calls[0].wait);
  EXPECT_EQ(starter.calls[1].program, zonaris);
  EXPECT_EQ(starter.calls[1].args, (std::vector<std::string>{zonarisArgs()[0], "/E"}));
  EXPECT_TRUE(starter.calls[1].wait);
  EXPECT_EQ(fileDuringWaits, (std::vector<bool>{false, true}));
  EXPECT_EQ(readBytes(cfg()), goldenIn("ZONARIS.CFG", folder()));

  // The simulation stopped by the user: no results, so no feed.
  starter.calls.clear();
  fs::remove(cfg());
  starter.result = StartResult{};
  starter.result.stopped = true;
  registry.run(Command::Zona1);
  EXPECT_EQ(starter.calls.size(), 1u);
  EXPECT_EQ(s.exportWork.abortFlag, 1);
  EXPECT_FALSE(fs::exists(cfg()));

  // The simulation ended by a signal: told, and no feed on what it left.
  starter.calls.clear();
  starter.result = StartResult{true};
  starter.result.waited = true;
  starter.result.crashed = true;
  starter.result.signal = SIGSEGV;
  ui = ScriptedInteraction{};
  ui.queueAnswer(MessageAnswer::Ok);
  registry.run(Command::Zona1);
  EXPECT_EQ(starter.calls.size(), 1u);
  EXPECT_EQ(s.exportWork.abortFlag, 1);
  EXPECT_FALSE(fs::exists(cfg()));
  EXPECT_EQ(messages(ui), std::vector<std::string>{
                              "System error|vastron was ended by signal 11 (SIGSEGV, Segmentation fault).\r"
                              "Its results are missing or incomplete."});

  // A railway drawing: the key does what the greyed menu item does.
  starter.calls.clear();
  s.doc.threePhaseFlag = 0;
  registry.run(Command::Zona1);
  EXPECT_TRUE(starter.calls.empty());
}

}  // namespace
}  // namespace kalviro
