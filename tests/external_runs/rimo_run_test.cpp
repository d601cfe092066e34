// The frame of a run of the external program: the deck's name, the
// arguments of the start, the save question of the drawing variant, the
// paths that start nothing, and what a run gives back to the window.

#include "external_runs/rimo_run.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <filesystem>

#include "core/files/modified_state.h"
#include "external_runs/run_fixture.h"
#include "support/fault_injection.h"

namespace kalviro {
namespace {

namespace fs = std::filesystem;
using testing_support::messages;
using testing_support::readBytes;
using testing_support::rimoFixture;
using testing_support::RunFixture;
using testing_support::writeBytes;

// Language 1 gives /G, 2 gives /F, and 0, 3, 4 and 7 give /E. Screen output adds no switch,
// graphic adds /NONE, printer /PRINT and file /LIST. The deck path gets a leading "/" and stays
// one argument even though it holds a space.
TEST(RimoArguments, AreTheDeckTheOutputAndTheLanguageEachOnItsOwn) {
  const struct {
    std::int32_t mode;
    std::int32_t language;
    std::vector<std::string> args;
  } cases[] = {
      {RIMO_SCREEN, 0, {"/my nets/a.dlf", "/E"}},
      {RIMO_GRAPHIC, 1, {"/my nets/a.dlf", "/NONE", "/G"}},
      {RIMO_PRINTER, 1, {"/my nets/a.dlf", "/PRINT", "/G"}},
      {RIMO_FILE, 2, {"/my nets/a.dlf", "/LIST", "/F"}},
      {RIMO_SCREEN, 3, {"/my nets/a.dlf", "/E"}},
      {RIMO_SCREEN, 4, {"/my nets/a.dlf", "/E"}},
      {RIMO_SCREEN, 7, {"/my nets/a.dlf", "/E"}},
  };
  for (const auto& c : cases)
    EXPECT_EQ(rimoArguments("my nets/a.dlf", c.mode, c.language), c.args) << c.mode << " " << c.language;
}

// Load flow gives .dlf. Short circuit gives .dk2 only when the fault type text is exactly "4", so
// " 4" still gives .dk3. A dot in a folder name such as NETS.OLD is not taken as an extension, a
// name without one just gains it, and an empty drawing path gives an empty deck path.
TEST(RimoDeckPath, ReplacesOnlyTheExtensionOfTheFileName) {
  const struct {
    const char* drawing;
    const char* faultType;
    RimoCalculation calculation;
    const char* deck;
  } cases[] = {
      {"/nets/GRID.KVR", "0", RimoCalculation::LoadFlow, "/nets/GRID.dlf"},
      {"/nets/GRID.KVR", "0", RimoCalculation::ShortCircuit, "/nets/GRID.dk3"},
      {"/nets/GRID.KVR", "4", RimoCalculation::ShortCircuit, "/nets/GRID.dk2"},
      {"/nets/GRID.KVR", " 4", RimoCalculation::ShortCircuit, "/nets/GRID.dk3"},
      {"/nets/NETS.OLD/PLAN", "0", RimoCalculation::LoadFlow, "/nets/NETS.OLD/PLAN.dlf"},
      {"PLAN", "0", RimoCalculation::LoadFlow, "PLAN.dlf"},
      {"", "0", RimoCalculation::LoadFlow, ""},
  };
  for (const auto& c : cases) {
    AppState s;
    s.file.drawingPath = c.drawing;
    // The short-circuit record's third name holds the fault type that chooses between .dk2 and
    // .dk3.
    s.doc.control.record(CTL_RIMO_SHORTCIRCUIT).name[2] = Name8::truncated(c.faultType);
    EXPECT_EQ(rimoDeckPath(s, c.calculation), c.deck) << c.drawing;
  }
}

class RimoRun : public testing::Test {
 protected:
  // The redraw hook is set before open, and the count is reset after it, so only redraws caused by
  // the runs are counted.
  void SetUp() override {
    run.state.hooks.fullRedraw = [this] { ++redraws; };
    run.open("LFNET.KVR");
    redraws = 0;
  }
  std::string deck() const { return run.beside("LFNET.dlf"); }

  RunFixture run;
  int redraws = 0;
};

// starter.during runs at the point where the starter waits, so reading the count there shows that
// LAST0 redraws only after the wait. Every variant must still write a deck equal to the golden
// one.
TEST_F(RimoRun, TheDrawingVariantRedrawsAfterTheWaitAndTheOthersDoNot) {
  const struct {
    int (*command)(AppState&, RimoRunServices&);
    int redraws;
  } cases[] = {{LAST0, 1}, {LAST1, 0}, {LAST2, 0}, {LAST3, 0}};
  for (const auto& c : cases) {
    redraws = 0;
    // Calls are cleared so that each case's start count begins at zero.
    run.starter.calls.clear();
    int redrawsDuringWait = -1;
    run.starter.during = [&] { redrawsDuringWait = redraws; };
    c.command(run.state, run.services);
    ASSERT_EQ(run.starter.calls.size(), 1u);
    EXPECT_EQ(redrawsDuringWait, 0);
    EXPECT_EQ(redraws, c.redraws);
    EXPECT_EQ(readBytes(deck()), readBytes(rimoFixture("LFNET.dlf")));
  }
}

// Cancel starts nothing. No runs and leaves the drawing modified. Yes saves first, setting
// savedFlag to 1. Yes on an untitled drawing opens a save dialog, and cancelling it starts
// nothing.
TEST_F(RimoRun, TheDrawingVariantAsksToSaveAModifiedDrawingFirst) {
  struct Case {
    MessageAnswer answer;
    bool saveDialogCancelled;
    bool untitled;
    bool started;
    std::int32_t savedAfter;
  } cases[] = {
      {MessageAnswer::Cancel, false, false, false, 0},
      {MessageAnswer::No, false, false, true, 0},  // runs, and the drawing stays modified
      {MessageAnswer::Yes, false, false, true, 1},
      {MessageAnswer::Yes, true, true, false, 0},  // an untitled drawing whose save was cancelled
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.answer));
    RunFixture fresh;
    fresh.open("LFNET.KVR");
    // A fresh fixture per case, marked unsaved, so one case's answers and saves cannot leak into
    // the next.
    UNSAVED(fresh.state);
    fresh.state.file.untitledFlag = c.untitled ? 1 : 0;
    fresh.ui.queueAnswer(c.answer);
    // Only the untitled case reaches a file dialog after Yes, so only it gets a queued cancel.
    if (c.saveDialogCancelled) fresh.ui.queueSaveFile(std::nullopt);
    LAST0(fresh.state, fresh.services);
    const auto shown = messages(fresh.ui);
    ASSERT_FALSE(shown.empty());
    EXPECT_EQ(shown[0], "Save data|The graphic must be saved before the calculation!\rSave changes?");
    EXPECT_EQ(fresh.starter.calls.size(), c.started ? 1u : 0u);
    EXPECT_EQ(fresh.state.file.savedFlag, c.savedAfter);
    EXPECT_EQ(fresh.ui.pendingAnswers(), 0u);
  }
  // A drawing without unsaved changes runs at once.
  LAST0(run.state, run.services);
  // No question at all is shown when nothing is unsaved.
  EXPECT_TRUE(run.ui.records().empty());
  EXPECT_EQ(run.starter.calls.size(), 1u);
}

// Whatever stops a run, the program is not started and the deck on disk is
// the one a complete run wrote before.
TEST(RimoRunStops, LeaveTheProgramUnstartedAndTheOldDeckInPlace) {
  // Each case first writes an older deck; that content must survive every stop, including a write
  // that fails after 100 bytes.
  struct Case {
    const char* what;
    std::function<void(RunFixture&)> setUp;
    MessageAnswer answer;
    const char* message;  // its beginning
  } cases[] = {
      {"no program path", [](RunFixture& f) { f.state.config.paths.rimo.clear(); }, MessageAnswer::Ok,
       "Loadflow calculation|No path defined for program RIMO\rin menu Parameters/Pathnames"},
      {"no frequency", [](RunFixture& f) { f.state.doc.control.record(CTL_RIMO_LOADFLOW).param[0].clear(); },
       MessageAnswer::Ok, "Loadflow calculation|Network frequency missing in\rLoadflow control data"},
      {"a frequency of zero",
       [](RunFixture& f) { f.state.doc.control.record(CTL_RIMO_LOADFLOW).param[0] = Param6::truncated("0."); },
       MessageAnswer::Ok, "Loadflow calculation|Network frequency missing in\rLoadflow control data"},
      {"write protection kept", [](RunFixture& f) { fs::permissions(f.beside("LFNET.dlf"), fs::perms::owner_read); },
       MessageAnswer::No, "Save data|Error on writing to file LFNET.dlf\r\r"},
      {"a full disk", [](RunFixture& f) { f.services.replace = testing_support::diskFullAfter(100); },
       MessageAnswer::Ok, "Save data|Error on writing to file "},
  };
  for (Case& c : cases) {
    SCOPED_TRACE(c.what);
    RunFixture run;
    run.open("LFNET.KVR");
    writeBytes(run.beside("LFNET.dlf"), "previous deck\r\n");
    c.setUp(run);
    run.ui.queueAnswer(c.answer);
    LAST1(run.state, run.services);
    EXPECT_TRUE(run.starter.calls.empty());
    const auto shown = messages(run.ui);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_TRUE(shown[0].starts_with(c.message)) << shown[0];
    fs::permissions(run.beside("LFNET.dlf"), fs::perms::owner_all);
    EXPECT_EQ(readBytes(run.beside("LFNET.dlf")), "previous deck\r\n");
  }
}

// F3 and F4: a deck that is a link to a file elsewhere is refused with a
// message naming it; the file it points to stays, nothing is started.
TEST(RimoRunStops, ADeckThatIsALinkIsNeverWrittenThrough) {
  const struct {
    const char* drawing;
    const char* deck;
    int (*command)(AppState&, RimoRunServices&);
  } cases[] = {{"LFNET.KVR", "LFNET.dlf", LAST1}, {"SCNET.KVR", "SCNET.dk3", KURZ1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.deck);
    RunFixture run;
    run.open(c.drawing);
    testing_support::TempDir elsewhere;
    writeBytes(elsewhere.path() / "profile", "the user's\n");
    fs::create_symlink(elsewhere.path() / "profile", run.beside(c.deck));
    run.ui.queueAnswer(MessageAnswer::Ok);
    c.command(run.state, run.services);
    EXPECT_TRUE(run.starter.calls.empty());
    // The message names the link's own path, not the file it points to.
    EXPECT_EQ(messages(run.ui), std::vector<std::string>{"Warning|" + run.beside(c.deck) +
                                                         "\ris a link or no ordinary file:\rit is neither opened "
                                                         "nor replaced."});
    EXPECT_EQ(readBytes(elsewhere.path() / "profile"), "the user's\n");
    // The link is still a link afterwards; it was not replaced by an ordinary file.
    EXPECT_TRUE(fs::is_symlink(run.beside(c.deck)));
  }
}

// The 190-character subfolder plus the temporary folder push the deck path past 200 characters, so
// the run is refused before any deck file is created.
TEST_F(RimoRun, APathTooLongForItsTextIsRefusedNotCut) {
  RunFixture deep;
  deep.open("LFNET.KVR", std::string(190, 'n'));
  deep.ui.queueAnswer(MessageAnswer::Ok);
  LAST1(deep.state, deep.services);
  const auto shown = messages(deep.ui);
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_TRUE(shown[0].starts_with("Loadflow calculation|The path of the file is longer than 200 characters:\r"));
  EXPECT_TRUE(deep.starter.calls.empty());
  EXPECT_FALSE(fs::exists(deep.beside("LFNET.dlf")));
}

TEST_F(RimoRun, ASecondRunDuringTheWaitIsRefusedAndTheFirstGoesOn) {
  run.ui.queueAnswer(MessageAnswer::No);  // do not stop the awaited program
  // The callback starts a short-circuit run in the middle of the load flow's wait.
  run.starter.during = [this] { KURZ1(run.state, run.services); };
  LAST1(run.state, run.services);
  EXPECT_EQ(run.starter.calls.size(), 1u);
  EXPECT_FALSE(fs::exists(run.beside("LFNET.dk3")));
  const auto shown = messages(run.ui);
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_TRUE(shown[0].starts_with("Please wait|"));
}

// A load flow whose program a signal ended: the user learns it, and the
// drawing is redrawn as after any run of the drawing variant.
TEST_F(RimoRun, AProgramEndedByASignalIsReported) {
  run.starter.result.waited = true;
  run.starter.result.crashed = true;
  // The exit code is -1 here; the message comes from the crash flag and signal 11, which it names
  // together with its meaning, and the drawing is still redrawn once.
  run.starter.result.exitCode = -1;
  run.starter.result.signal = SIGSEGV;
  run.ui.queueAnswer(MessageAnswer::Ok);
  LAST0(run.state, run.services);
  EXPECT_EQ(messages(run.ui), std::vector<std::string>{
                                  "System error|rimo32 was ended by signal 11 (SIGSEGV, Segmentation fault).\r"
                                  "Its results are missing or incomplete."});
  EXPECT_EQ(redraws, 1);
}

// A program that is not there: the message names the path that was tried,
// a relative one below the drawing's folder, and the menu item that sets it.
TEST_F(RimoRun, AMissingProgramIsNamedWithThePathTriedAndWhereItIsSet) {
  // Trailing spaces in the set path are dropped in the message. A relative path is shown resolved
  // below the drawing's folder, and language 1 uses the German texts.
  const struct {
    std::int32_t language;
    const char* program;
    std::string text;
  } cases[] = {
      {0, "/opt/rimo/rimo32  ",
       "System error|File not found!\r/opt/rimo/rimo32\rPath set in menu: Parameters > Pathnames"
       "\rrimo32 can not be started!"},
      {1, "tools/rimo32",
       "Systemfehler|Datei nicht gefunden!\r" + run.beside("tools/rimo32") +
           "\rPfad eingestellt im Men\xFC: Parameter > Suchpfade einstellen\rrimo32 kann nicht gestartet werden!"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.program);
    run.state.currentLanguage = c.language;
    run.state.texts = UiTexts::forLanguage(c.language);
    run.state.config.paths.rimo = c.program;
    // The start result and the interaction are reset for each case, so only this case's message is
    // compared.
    run.starter.result = StartResult{};
    run.starter.result.error = StartError::ProgramNotFound;
    run.starter.result.systemError = ENOENT;
    run.ui = ScriptedInteraction{};
    run.ui.queueAnswer(MessageAnswer::Ok);
    LAST1(run.state, run.services);
    EXPECT_EQ(messages(run.ui), std::vector<std::string>{c.text});
  }
}

TEST_F(RimoRun, GivesTheStatusBarBackToTheEditMode) {
  const struct {
    std::int32_t mode;
    const char* status;
  } cases[] = {{EDIT_MODIFY, "Modify network element"},
               {EDIT_DELETE, "Delete network element"},
               {EDIT_READING, "Loadflow calculation"}};
  for (const auto& c : cases) {
    run.state.edit.editMode = c.mode;
    LAST1(run.state, run.services);
    // The text is trimmed before comparing. EDIT_READING shows "Loadflow calculation" rather than
    // an edit action.
    EXPECT_EQ(run.state.status.modeText.trimmed(), c.status);
  }
}

}  // namespace
}  // namespace kalviro
