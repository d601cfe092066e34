#include "core/shell/start_program.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <functional>
#include <string>
#include <vector>

#include "platform/scripted_interaction.h"

namespace kalviro {
namespace {

// Records each start and answers with a prepared result.  `during` runs
// while a waited start is in progress, as commands run nested in a wait.
class FakeStarter : public ProgramStarter {
 public:
  struct Call {
    std::string program;
    std::vector<std::string> args;
    std::string folder;
    bool wait = false;
  };

  StartResult result;
  std::vector<Call> calls;
  std::function<void()> during;
  int raised = 0;
  int stops = 0;
  // Messages shown when the window was last raised.
  const ScriptedInteraction* ui = nullptr;
  std::size_t messagesWhenRaised = 0;

  StartResult start(const std::string& program, const std::vector<std::string>& args,
                    const std::string& workingFolder, bool wait) override {
    calls.push_back({program, args, workingFolder, wait});
    if (wait && result.started && during) {
      WaitScope awaited(*this, program);
      during();
    }
    return result;
  }
  bool stopAwaited() override {
    ++stops;
    return isWaiting();
  }
  void raiseMainWindow() override {
    ++raised;
    if (ui != nullptr) messagesWhenRaised = ui->records().size();
  }
};

StartResult failed(StartError error, int code) {
  StartResult r;
  r.error = error;
  r.systemError = code;
  return r;
}

AppState stateIn(std::int32_t language) {
  AppState s;
  s.currentLanguage = language;
  s.file.drawingPath = "/home/eng/nets/plant A.kvr";
  return s;
}

TEST(STARTPRG, BlankProgramStartsNothingAndSaysNothing) {
  for (std::string_view blank : {"", "    "}) {
    AppState state = stateIn(0);
    FakeStarter starter;
    ScriptedInteraction ui;
    const StartResult r = STARTPRG(state, starter, ui, blank, {"arg"}, 1, ProgramSource::Pathnames);
    EXPECT_FALSE(r.started);
    EXPECT_TRUE(starter.calls.empty());
    EXPECT_TRUE(ui.records().empty());
  }
}

TEST(STARTPRG, StartsTheProgramWithItsArgumentsInTheDrawingsFolder) {
  AppState state = stateIn(0);
  FakeStarter starter;
  starter.result.started = true;
  starter.result.waited = true;
  starter.result.exitCode = 3;  // a program failing on its own is not reported
  ScriptedInteraction ui;

  const std::vector<std::string> args = {"/home/eng/nets/plant A.dat", "/LIST"};
  const StartResult r = STARTPRG(state, starter, ui, "/opt/rimo/rimo  ", args, 1, ProgramSource::Pathnames);

  EXPECT_TRUE(r.started);
  EXPECT_EQ(r.exitCode, 3);
  ASSERT_EQ(starter.calls.size(), 1u);
  EXPECT_EQ(starter.calls[0].program, "/opt/rimo/rimo");
  EXPECT_EQ(starter.calls[0].args, args);
  EXPECT_EQ(starter.calls[0].folder, "/home/eng/nets/");
  EXPECT_TRUE(starter.calls[0].wait);
  EXPECT_TRUE(ui.records().empty());

  STARTPRG(state, starter, ui, "/usr/bin/viewer", {}, 0, ProgramSource::ConfigurationFile);
  EXPECT_FALSE(starter.calls.back().wait);
}

TEST(STARTPRG, DrawingWithoutFolderLeavesTheCurrentFolder) {
  AppState state = stateIn(0);
  state.file.drawingPath = "NEW.KVR";
  EXPECT_EQ(startWorkingFolder(state), "");
}

TEST(STARTPRG, FailureMessagesByErrorAndLanguage) {
  const struct {
    std::int32_t language;
    StartError error;
    int code;
    const char* program;
    const char* title;
    const char* text;
  } cases[] = {
      {0, StartError::ProgramNotFound, ENOENT, "/tools/CALC.EXE", "System error",
       "File not found!\r/tools/CALC.EXE\rCALC can not be started!"},
      {2, StartError::PathNotFound, ENOENT, "/bin/EDITOR", "Erreur syst\xE8me",
       "R\xE9pertoire non trouv\xE9!\r/bin/EDITOR\rEDITOR ne peut pas d\xE9marrer!"},
      {1, StartError::ProgramNotFound, ENOENT, "/progs/EDIT.EXE", "Systemfehler",
       "Datei nicht gefunden!\r/progs/EDIT.EXE\rEDIT kann nicht gestartet werden!"},
      {1, StartError::InvalidParameter, EINVAL, "/p/x", "Systemfehler",
       "Ung\xFCltiger Parameter!\rx kann nicht gestartet werden!"},
      {2, StartError::BadPathName, ENAMETOOLONG, "/p/x", "Erreur syst\xE8me",
       "R\xE9pertoire invalide!\rx ne peut pas d\xE9marrer!"},
      {1, StartError::FolderNotFound, ENOENT, "/p/x", "Systemfehler",
       "Directory nicht gefunden!\rx kann nicht gestartet werden!"},
      {0, StartError::FolderNotFound, ENOENT, "/p/x", "System error", "Directory not found!\rx can not be started!"},
      // Any other code, written in a six-character field, and the system's
      // reason for it on a line of its own.
      {0, StartError::Other, 5, "/p/tool", "System error",
       "Error   5    on CreateProcess\rInput/output error\rtool can not be started!"},
      {1, StartError::Other, 13, "/p/tool", "Systemfehler",
       "CreateProcess-Fehler  13   \rPermission denied\rtool kann nicht gestartet werden!"},
      {2, StartError::Other, 8, "/p/tool", "Erreur syst\xE8me",
       "Erreur Proc\xE9ssus Cr\xE9" "ation   8   \rExec format error\rtool ne peut pas d\xE9marrer!"},
      {0, StartError::Other, 1234, "/p/tool", "System error",
       "Error ***    on CreateProcess\rUnknown error 1234\rtool can not be started!"},
      {0, StartError::Other, 0, "/p/tool", "System error", "Error   0    on CreateProcess\rtool can not be started!"},
      // Portuguese, Polish and unknown codes read English.
      {3, StartError::ProgramNotFound, ENOENT, "/p/x", "System error", "File not found!\r/p/x\rx can not be started!"},
      {4, StartError::PathNotFound, ENOENT, "/p/x", "System error", "Path not found!\r/p/x\rx can not be started!"},
      {7, StartError::BadPathName, ELOOP, "/p/x", "System error", "Invalid pathname!\rx can not be started!"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    AppState state = stateIn(c.language);
    FakeStarter starter;
    starter.result = failed(c.error, c.code);
    ScriptedInteraction ui;
    ui.queueAnswer(MessageAnswer::Ok);

    const StartResult r = STARTPRG(state, starter, ui, c.program, {"/data/NET1.DAT"}, 1, ProgramSource::Fixed);

    EXPECT_FALSE(r.started);
    ASSERT_EQ(ui.records().size(), 1u);
    EXPECT_EQ(ui.records()[0].title, c.title);
    EXPECT_EQ(ui.records()[0].text, c.text);
    EXPECT_EQ(ui.records()[0].icon, MessageIcon::Stop);
    EXPECT_EQ(ui.records()[0].buttons, MessageButtons::Ok);
  }
}

// A program that is not found (nor a folder on the way to it): the file
// that was tried, and where the user sets its path, in the menu names of
// the interface language, come between the first line and the name.
TEST(STARTPRG, NotFoundMessagesSayWhichFileWasTriedAndWhereItIsSet) {
  const std::string config = "/home/eng/.config/kalviro/KALVIRO.CFG";
  const struct {
    std::int32_t language;
    StartError error;
    int code;
    const char* program;
    ProgramSource source;
    bool configRead;
    std::string text;
  } cases[] = {
      {0, StartError::ProgramNotFound, ENOENT, "/opt/sim/VASTRON.EXE", ProgramSource::Pathnames, true,
       "File not found!\r/opt/sim/VASTRON.EXE\rPath set in menu: Parameters > Pathnames\rVASTRON can not be started!"},
      {1, StartError::ProgramNotFound, ENOENT, "/opt/sim/VASTRON.EXE", ProgramSource::Pathnames, true,
       "Datei nicht gefunden!\r/opt/sim/VASTRON.EXE\rPfad eingestellt im Men\xFC: Parameter > Suchpfade einstellen"
       "\rVASTRON kann nicht gestartet werden!"},
      {2, StartError::PathNotFound, ENOENT, "/opt/sim/VASTRON.EXE", ProgramSource::Pathnames, true,
       "R\xE9pertoire non trouv\xE9!\r/opt/sim/VASTRON.EXE\rChemin d\xE9" "fini dans le menu : Param\xE8tres > "
       "Chemins d'acc\xE8s\rVASTRON ne peut pas d\xE9marrer!"},
      // Other languages: the English frame around their own menu names.
      {4, StartError::PathNotFound, ENOENT, "/opt/sim/VASTRON.EXE", ProgramSource::Pathnames, true,
       "Path not found!\r/opt/sim/VASTRON.EXE\rPath set in menu: Parametry > Sciezki\rVASTRON can not be started!"},
      // Trailing blanks of the field are no part of the path; a relative
      // path is tried below the drawing's folder.
      {0, StartError::ProgramNotFound, ENOENT, "rimo/rimo32   ", ProgramSource::Pathnames, true,
       "File not found!\r/home/eng/nets/rimo/rimo32\rPath set in menu: Parameters > Pathnames"
       "\rrimo32 can not be started!"},
      // A bare name is looked for on PATH.
      {0, StartError::ProgramNotFound, ENOENT, "zonaris", ProgramSource::Pathnames, true,
       "File not found!\rLooked for on PATH: zonaris\rPath set in menu: Parameters > Pathnames"
       "\rzonaris can not be started!"},
      {1, StartError::ProgramNotFound, ENOENT, "zonaris", ProgramSource::Pathnames, true,
       "Datei nicht gefunden!\rIm PATH gesucht: zonaris\rPfad eingestellt im Men\xFC: Parameter > Suchpfade "
       "einstellen\rzonaris kann nicht gestartet werden!"},
      {2, StartError::ProgramNotFound, ENOENT, "zonaris", ProgramSource::Fixed, true,
       "Fichier non trouv\xE9!\rCherch\xE9 dans le PATH : zonaris\rzonaris ne peut pas d\xE9marrer!"},
      // A program set only in the configuration file: that file.
      {0, StartError::ProgramNotFound, ENOENT, "/opt/view/viewer", ProgramSource::ConfigurationFile, true,
       "File not found!\r/opt/view/viewer\rPath set in the configuration file:\r" + config +
           "\rviewer can not be started!"},
      {1, StartError::PathNotFound, ENOENT, "/opt/view/viewer", ProgramSource::ConfigurationFile, true,
       "Pfad nicht gefunden!\r/opt/view/viewer\rPfad eingestellt in der Konfigurationsdatei:\r" + config +
           "\rviewer kann nicht gestartet werden!"},
      {2, StartError::ProgramNotFound, ENOENT, "/opt/view/viewer", ProgramSource::ConfigurationFile, true,
       "Fichier non trouv\xE9!\r/opt/view/viewer\rChemin d\xE9" "fini dans le fichier de configuration :\r" + config +
           "\rviewer ne peut pas d\xE9marrer!"},
      {0, StartError::ProgramNotFound, ENOENT, "/opt/view/viewer", ProgramSource::ConfigurationFile, false,
       "File not found!\r/opt/view/viewer\rPath set in the configuration file\rviewer can not be started!"},
      // A program KALVIRO chooses itself: only the file.
      {0, StartError::ProgramNotFound, ENOENT, "/usr/bin/gnome-calculator", ProgramSource::Fixed, true,
       "File not found!\r/usr/bin/gnome-calculator\rgnome-calculator can not be started!"},
      // A UTF-8 path is shown in Windows-1252.
      {0, StartError::ProgramNotFound, ENOENT, "/opt/Gr\xC3\xB6\xC3\x9F" "e/sim", ProgramSource::Fixed, true,
       "File not found!\r/opt/Gr\xF6\xDF" "e/sim\rsim can not be started!"},
      // A program that is there but cannot run: its reason says enough.
      {0, StartError::Other, EACCES, "/opt/rimo/rimo32", ProgramSource::Pathnames, true,
       "Error  13    on CreateProcess\rPermission denied\rrimo32 can not be started!"},
      {0, StartError::FolderNotFound, ENOENT, "/opt/rimo/rimo32", ProgramSource::Pathnames, true,
       "Directory not found!\rrimo32 can not be started!"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    AppState state = stateIn(c.language);
    state.texts = UiTexts::forLanguage(c.language);
    if (c.configRead) state.config.readFrom = config;
    FakeStarter starter;
    starter.result = failed(c.error, c.code);
    ScriptedInteraction ui;
    ui.queueAnswer(MessageAnswer::Ok);

    STARTPRG(state, starter, ui, c.program, {"/data/NET1.DAT"}, 1, c.source);

    ASSERT_EQ(ui.records().size(), 1u);
    EXPECT_EQ(ui.records()[0].text, c.text);
  }
}

TEST(STARTPRG, MessageNamesTheProgram) {
  const struct {
    const char* program;
    const char* name;
  } cases[] = {
      {"/opt/prog.sh", "prog"},
      {"/opt/v1.2/tool", "tool"},  // a point in a folder is not an extension
      {"calc", "calc"},
      {"/opt/.hidden", ".hidden"},
      {"/opt/a.b.c", "a.b"},
      {"C:\\TOOLS\\CALC.EXE", "C:\\TOOLS\\CALC"},  // "\" is part of a Linux name
      {"/opt/Gr\xC3\xB6\xC3\x9F" "e.bin", "Gr\xF6\xDF" "e"},  // UTF-8 path, Windows-1252 message
  };
  for (const auto& c : cases) EXPECT_EQ(programDisplayName(c.program), c.name) << c.program;

  const std::string longName(100, 'n');
  EXPECT_EQ(programDisplayName("/opt/" + longName + ".exe"), std::string(80, 'n'));
}

TEST(refuseWhileWaiting, SilentWhenNothingIsAwaited) {
  AppState state = stateIn(0);
  FakeStarter starter;
  ScriptedInteraction ui;
  EXPECT_FALSE(refuseWhileWaiting(starter, state, ui));
  EXPECT_TRUE(ui.records().empty());
}

TEST(STARTPRG, TheWindowComesToTheTopAfterEveryWait) {
  const struct {
    const char* what;
    StartResult result;
    int wait;
    std::size_t messages;
    int raised;
  } cases[] = {
      {"completed wait", StartResult{true}, 1, 0, 1},
      {"failed start, waited", failed(StartError::ProgramNotFound, ENOENT), 1, 1, 1},
      {"stopped by the user", StartResult{.stopped = true}, 1, 0, 1},
      {"not waited", StartResult{true}, 0, 0, 0},
      {"failed start, not waited", failed(StartError::ProgramNotFound, ENOENT), 0, 1, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    AppState state = stateIn(0);
    FakeStarter starter;
    starter.result = c.result;
    ScriptedInteraction ui;
    for (std::size_t i = 0; i < c.messages; ++i) ui.queueAnswer(MessageAnswer::Ok);
    starter.ui = &ui;
    const StartResult r = STARTPRG(state, starter, ui, "/opt/rimo/rimo", {}, c.wait, ProgramSource::Pathnames);
    EXPECT_EQ(ui.records().size(), c.messages) << "a stopped program is no failure to report";
    EXPECT_EQ(starter.raised, c.raised);
    if (c.raised != 0) {
      EXPECT_EQ(starter.messagesWhenRaised, c.messages) << "raised after the box, not behind it";
    }
    EXPECT_EQ(r.started, c.result.started);
  }
}

TEST(refuseWhileWaiting, RefusesDuringAWaitAndOffersToStopTheAwaitedPrograms) {
  const std::string english =
      "KALVIRO is waiting for rimo, calc to end.\rThis command can be used again once it has ended.\r\r"
      "Stop rimo, calc now?";
  const struct {
    std::int32_t language;
    MessageAnswer answer;
    std::string title;
    std::string text;
  } cases[] = {
      {0, MessageAnswer::No, "Please wait", english},
      {0, MessageAnswer::Yes, "Please wait", english},
      {1, MessageAnswer::Yes, "Bitte warten",
       "KALVIRO wartet auf das Ende von rimo, calc.\rDieser Befehl ist erst danach wieder m\xF6glich.\r\r"
       "rimo, calc jetzt beenden?"},
      {2, MessageAnswer::No, "Veuillez patienter",
       "KALVIRO attend la fin de rimo, calc.\rCette commande sera de nouveau disponible ensuite.\r\r"
       "Arr\xEAter rimo, calc maintenant ?"},
      {4, MessageAnswer::No, "Please wait", english},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.language);
    AppState state = stateIn(c.language);
    FakeStarter starter;
    starter.result.started = true;
    ScriptedInteraction ui;
    ui.queueAnswer(c.answer);
    bool refused = false;
    bool waitingInside = false;
    // The user starts the calculator from a dialog while the load flow runs,
    // then tries to open another drawing.
    starter.during = [&] {
      if (starter.waitedPrograms().size() == 1) {
        STARTPRG(state, starter, ui, "/usr/bin/calc", {}, 1, ProgramSource::Fixed);
      } else {
        waitingInside = starter.isWaiting();
        refused = refuseWhileWaiting(starter, state, ui);
      }
    };
    STARTPRG(state, starter, ui, "/opt/rimo/rimo.exe", {"net.dat"}, 1, ProgramSource::Pathnames);

    EXPECT_TRUE(waitingInside);
    EXPECT_TRUE(refused) << "the command waits whatever the answer";
    ASSERT_EQ(ui.records().size(), 1u);
    EXPECT_EQ(ui.records()[0].title, c.title);
    EXPECT_EQ(ui.records()[0].text, c.text);
    EXPECT_EQ(ui.records()[0].buttons, MessageButtons::YesNo);
    EXPECT_EQ(starter.stops, c.answer == MessageAnswer::Yes ? 1 : 0);
    // Once both have ended, commands run again.
    EXPECT_FALSE(starter.isWaiting());
    EXPECT_FALSE(refuseWhileWaiting(starter, state, ui));
  }
}

// A wait for something else than a program (a plot window) is named and
// refused alike; stopping it ends it with its own stop.
TEST(refuseWhileWaiting, AForeignWaitIsNamedAndStoppedByItsOwnStop) {
  for (const MessageAnswer answer : {MessageAnswer::No, MessageAnswer::Yes}) {
    FakeStarter starter;
    AppState state;
    ScriptedInteraction ui;
    ui.queueAnswer(answer);
    int stopped = 0;
    {
      const ProgramStarter::ForeignWait wait(starter, "GRAPHIC OUTPUT", [&] { ++stopped; });
      EXPECT_TRUE(refuseWhileWaiting(starter, state, ui));
    }
    ASSERT_EQ(ui.records().size(), 1u);
    EXPECT_NE(ui.records()[0].text.find("waiting for GRAPHIC OUTPUT"), std::string::npos) << ui.records()[0].text;
    EXPECT_EQ(stopped, answer == MessageAnswer::Yes ? 1 : 0);
    EXPECT_FALSE(starter.isWaiting());
  }
}

// While the paint program started from the macro dialog runs, the window
// is alive: the toolbar, the menus and the keys must not change the drawing
// the dialog resumes on.  Commands that only look at it still run.
TEST(refuseDrawingChangesWhileWaiting, OnlyTheCommandsThatChangeTheDrawingWaitAndEachSaysWhy) {
  const struct {
    Command command;
    bool changes;
  } cases[] = {
      {Command::Xdraw0, true},   {Command::Modify, true},    {Command::Remove, true},
      {Command::Undodel, true},  {Command::Undomove, true},  {Command::Loaddat, true},
      {Command::Savedat, true},  {Command::Savedatas, true}, {Command::Neudat, true},
      {Command::Statistik, true}, {Command::Plotdat, true},  {Command::Vast1, true},
      {Command::Zoom2, false},   {Command::Gitter, false},   {Command::Drucken, false},
      {Command::Knsearch, false}, {Command::HelpContents, false}, {Command::Pgdwnscroll, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(commandName(c.command)));
    EXPECT_EQ(changesDrawing(c.command), c.changes);
    AppState state = stateIn(0);
    FakeStarter starter;
    starter.result.started = true;
    ScriptedInteraction ui;
    CommandRegistry registry;
    int ran = 0;
    registry.set(c.command, [&] {
      ++ran;
      return kStayOpen;
    });
    refuseDrawingChangesWhileWaiting(registry, starter, state, ui);
    // A menu item that toggles a flag before its command (as the grid item
    // does) leaves the flag alone when the command is refused.
    const Action toggled{[](AppState& s) -> std::int32_t& { return s.options.grid; }, c.command};
    if (c.changes) {
      ui.queueAnswer(MessageAnswer::No);
      ui.queueAnswer(MessageAnswer::No);
    }
    starter.during = [&] {
      EXPECT_EQ(registry.run(c.command), kStayOpen);
      runAction(toggled, state, registry);
    };
    STARTPRG(state, starter, ui, "/usr/bin/paint", {"PUMP.bmp"}, 1, ProgramSource::Pathnames);
    EXPECT_EQ(ran, c.changes ? 0 : 2);
    EXPECT_EQ(state.options.grid, c.changes ? 0 : 1);
    EXPECT_EQ(ui.records().size(), c.changes ? 2u : 0u);

    // Once the program has ended, every command runs again without a word.
    EXPECT_EQ(registry.run(c.command), kStayOpen);
    EXPECT_EQ(ran, c.changes ? 1 : 3);
    EXPECT_EQ(ui.records().size(), c.changes ? 2u : 0u);
  }
}

// A calculation program that a signal ended: the signal by number, name
// and meaning in the interface language; a signal without a name by its
// number alone.
TEST(SignalEnd, TheMessageNamesTheSignal) {
  const struct {
    std::int32_t language;
    int signal;
    const char* title;
    std::string text;
  } cases[] = {
      {0, SIGSEGV, "System error",
       "rimo32 was ended by signal 11 (SIGSEGV, Segmentation fault).\rIts results are missing or incomplete."},
      {1, SIGSEGV, "Systemfehler",
       "rimo32 wurde durch das Signal 11 (SIGSEGV, Speicherzugriffsfehler) beendet.\r"
       "Seine Ergebnisse fehlen oder sind unvollst\xE4ndig."},
      {2, SIGABRT, "Erreur syst\xE8me",
       "rimo32 a \xE9t\xE9 arr\xEAt\xE9 par le signal 6 (SIGABRT, Abandon).\r"
       "Ses r\xE9sultats manquent ou sont incomplets."},
      {0, SIGKILL, "System error",
       "rimo32 was ended by signal 9 (SIGKILL, Killed).\rIts results are missing or incomplete."},
      {3, SIGFPE, "System error",
       "rimo32 was ended by signal 8 (SIGFPE, Floating point exception).\rIts results are missing or incomplete."},
      {0, 40, "System error", "rimo32 was ended by signal 40.\rIts results are missing or incomplete."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    AppState state = stateIn(c.language);
    ScriptedInteraction ui;
    ui.queueAnswer(MessageAnswer::Ok);
    StartResult r{true};
    r.waited = true;
    r.crashed = true;
    r.exitCode = -1;
    r.signal = c.signal;
    EXPECT_TRUE(reportSignalEnd(state, ui, r, "/opt/rimo/rimo32   "));
    ASSERT_EQ(ui.records().size(), 1u);
    EXPECT_EQ(ui.records()[0].title, c.title);
    EXPECT_EQ(ui.records()[0].text, c.text);
    EXPECT_EQ(ui.records()[0].icon, MessageIcon::Stop);
  }
}

// Nothing is said of a program that ended by itself, one the user
// stopped, one broken off as the program closes, or one not waited for.
TEST(SignalEnd, OnlyASignalThatEndedAnAwaitedProgramIsReported) {
  const auto result = [](bool waited, bool crashed, bool stopped, int signal) {
    StartResult r{!stopped};
    r.waited = waited;
    r.crashed = crashed;
    r.stopped = stopped;
    r.signal = signal;
    return r;
  };
  const StartResult quiet[] = {
      result(true, false, false, 0),         // ended by itself, whatever its exit code
      result(true, true, true, SIGTERM),     // stopped by the user
      result(true, true, false, 0),          // broken off at shutdown
      result(false, false, false, 0),        // not waited for
  };
  for (const StartResult& r : quiet) {
    ScriptedInteraction ui;
    EXPECT_FALSE(reportSignalEnd(stateIn(0), ui, r, "/opt/rimo/rimo32"));
    EXPECT_TRUE(ui.records().empty());
  }
}

}  // namespace
}  // namespace kalviro
