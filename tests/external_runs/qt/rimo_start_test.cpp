// Runs of the external program with a real process: a fake program started
// through Qt's starter records how it was started and what deck it found;
// every run that stops before the start leaves it unstarted.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <filesystem>

#include "external_runs/qt/fake_program.h"
#include "external_runs/rimo_run.h"
#include "external_runs/run_fixture.h"
#include "platform/qt/qt_program_starter.h"

namespace kalviro {
namespace {

namespace fs = std::filesystem;
using testing_support::FakeProgram;
using testing_support::headOf;
using testing_support::messages;
using testing_support::readBytes;
using testing_support::rimoFixture;
using testing_support::RunFixture;

// A run with Qt's starter in place of the recording one.
struct RealRun : RunFixture {
  explicit RealRun(const std::string& drawing, const std::string& subfolder = "nets") {
    open(drawing, subfolder);
    state.config.paths.rimo = fake.path().string();
  }
  QtProgramStarter qtStarter;
  // Members are built in declaration order, so qtStarter already exists when qtFiles and
  // qtServices take it, and dir from the base class exists before fake is placed below it.
  FileCommandServices qtFiles{ui, &qtStarter};
  RimoRunServices qtServices{ui, qtStarter, qtFiles};
  // The fake sits in its own "program" folder, so its record files never mix with the decks
  // written beside the drawing.
  FakeProgram fake{dir.path() / "program"};
};

TEST(RimoStart, TheProgramGetsTheDeckTheSwitchesAndTheDrawingsFolder) {
  const struct {
    int (*command)(AppState&, RimoRunServices&);
    std::int32_t language;
    const char* deck;
    std::vector<std::string> switches;
  } cases[] = {{LAST1, 0, "LFNET.dlf", {"/E"}},
               {LAST2, 1, "LFNET.dlf", {"/PRINT", "/G"}},
               {KURZ3, 2, "SCFREE.dk2", {"/LIST", "/F"}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.deck);
    // The folder name "my nets" holds a space; the fake records one argument per line, so a deck
    // path split at the space would show up as an extra argument.
    RealRun run(std::string(c.deck).starts_with("LF") ? "LFNET.KVR" : "SCFREE.KVR", "my nets");
    run.state.currentLanguage = c.language;
    c.command(run.state, run.qtServices);
    ASSERT_TRUE(run.fake.started());
    // The leading "/" is part of the first argument; the script strips it with ${1#/} to find the
    // deck.
    std::vector<std::string> expected{"/" + run.beside(c.deck)};
    expected.insert(expected.end(), c.switches.begin(), c.switches.end());
    EXPECT_EQ(run.fake.arguments(), expected);
    // Both sides are made canonical because the recorded pwd and the drawing path can name the
    // same folder in different spellings.
    EXPECT_EQ(fs::canonical(run.fake.folder()), fs::canonical(fs::path(run.drawing).parent_path()));
    // "complete" means the deck ended in "ENDE\r\n" and the starting process held no descriptor on
    // it when the fake looked.
    EXPECT_EQ(run.fake.deckState(), "complete");
    // The golden decks carry the English headings; German ones differ.
    if (c.language != 1) EXPECT_EQ(readBytes(run.beside(c.deck)), readBytes(rimoFixture(c.deck)));
  }
}

// Each setup makes LAST0 stop before the start; the queued answer or dialog result must be used up
// by the stop, which pendingAnswers() == 0 checks.
TEST(RimoStart, NoStopStartsTheProgram) {
  struct Case {
    const char* what;
    std::function<void(RealRun&)> setUp;
  } cases[] = {
      {"no program path",
       [](RealRun& r) {
         r.state.config.paths.rimo.clear();
         r.ui.queueAnswer(MessageAnswer::Ok);
       }},
      {"no frequency",
       [](RealRun& r) {
         r.state.doc.control.record(CTL_RIMO_LOADFLOW).param[0].clear();
         r.ui.queueAnswer(MessageAnswer::Ok);
       }},
      {"a cancelled data dialog",
       [](RealRun& r) {
         // Cancelling the element data dialog that T1's changed value brings up must also end the
         // run.
         r.state.doc.table.param(headOf(r.state, "T1"), 1) = Param6::truncated("60.");  // Ur / Un = 3
         r.ui.queueElementDialog(DialogResult::Cancelled);
       }},
      {"a value the deck cannot hold",
       [](RealRun& r) {
         // The tolerance 1.0E-4 is a value the deck's field cannot hold, so the run stops with a
         // message.
         r.state.doc.control.record(CTL_RIMO_LOADFLOW).param[6] = Param6::truncated("1.0E-4");
         r.ui.queueAnswer(MessageAnswer::Ok);
       }},
      {"a kept write protection",
       [](RealRun& r) {
         testing_support::writeBytes(r.beside("LFNET.dlf"), "old");
         // An existing read-only deck; the queued No keeps its protection, so nothing is written
         // and nothing starts.
         fs::permissions(r.beside("LFNET.dlf"), fs::perms::owner_read);
         r.ui.queueAnswer(MessageAnswer::No);
       }},
      {"a graphic run whose save is cancelled",
       [](RealRun& r) {
         // savedFlag 0 marks the drawing as modified, so LAST0 asks to save first and Cancel ends
         // the run.
         r.state.file.savedFlag = 0;
         r.ui.queueAnswer(MessageAnswer::Cancel);
       }},
  };
  for (Case& c : cases) {
    SCOPED_TRACE(c.what);
    RealRun run("LFNET.KVR");
    c.setUp(run);
    LAST0(run.state, run.qtServices);
    EXPECT_FALSE(run.fake.started());
    EXPECT_EQ(run.ui.pendingAnswers(), 0u);
  }
}

// The queued lambda can only run while events are processed, so ranDuringWait being true proves
// the wait keeps the event loop going.
TEST(RimoStart, TheWindowsEventsGoOnDuringTheWaitAndASecondRunIsRefused) {
  RealRun run("LFNET.KVR");
  run.ui.queueAnswer(MessageAnswer::No);  // do not stop the program
  bool ranDuringWait = false;
  // Posted events are handled while the run waits for the program.
  QMetaObject::invokeMethod(
      QCoreApplication::instance(),
      [&] {
        ranDuringWait = run.qtStarter.isWaiting();
        // This second run, started during the first one's wait, is refused with a "Please wait"
        // message and writes no .dk3 deck.
        KURZ1(run.state, run.qtServices);
      },
      Qt::QueuedConnection);
  LAST1(run.state, run.qtServices);
  EXPECT_TRUE(ranDuringWait);
  // The refused second run leaves the first one's start untouched.
  EXPECT_EQ(run.fake.arguments().front(), "/" + run.beside("LFNET.dlf"));
  EXPECT_FALSE(fs::exists(run.beside("LFNET.dk3")));
  ASSERT_EQ(messages(run.ui).size(), 1u);
  EXPECT_TRUE(messages(run.ui)[0].starts_with("Please wait|"));
}

}  // namespace
}  // namespace kalviro
