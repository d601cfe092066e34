/*
 * Tests how the program turns a command-line argument into a drawing path and how the start-up
 * (INITDRAW), new-drawing (NEUDAT), save and exit (EXITDRAW) steps treat the drawing, the
 * configuration file and the recent-files list. The Lifecycle fixture points HOME and the XDG
 * folders at a temporary directory, so each test reads and writes its own configuration file. A
 * ScriptedInteraction stands in for the dialogs: answers and file names are queued before the call
 * that asks for them, and the records it keeps show which messages appeared. Several tests start a
 * second AppState and reload the configuration to check what the exit wrote.
 */
#include "core/shell/startup.h"

#include <filesystem>
#include <fstream>
#include <vector>

#include <gtest/gtest.h>

#include "core/settings/configuration.h"
#include "core/files/drawing_file.h"
#include "core/files/modified_state.h"
#include "core/shell/file_commands.h"
#include "core/model/element_table.h"
#include "core/shell/menu_model.h"
#include "platform/sound_player.h"
#include "platform/scripted_interaction.h"
#include "support/scoped_env.h"
#include "support/temp_dir.h"

namespace kalviro {
namespace {

namespace fs = std::filesystem;

// Quotes and surrounding blanks are removed, and the extension is matched without regard to case.
// Anything that is not a drawing, including an empty or quoted-empty argument, gives an empty
// path. A relative name is joined to the start folder, with "." segments dropped and ".." left in
// place.
TEST(DrawingFromArgument, OnlyDrawingFilesCountQuotesAndBlanksGo) {
  struct Case {
    std::string_view argument;
    std::string_view drawing;
  };
  const Case cases[] = {
      {"/home/u/plan.kvr", "/home/u/plan.kvr"},
      {"\"/home/u/my nets/Plan.KVR\"", "/home/u/my nets/Plan.KVR"},
      {"   /x/a.Kvr  ", "/x/a.Kvr"},
      {"/home/u/plan.txt", ""},
      {"\"\"", ""},
      {"", ""},
      // Relative to the folder the program was started in, so that the
      // recent files name the drawing from anywhere.
      {"plan.kvr", "/home/u/work/plan.kvr"},
      {"\"nets/My Plan.kvr\"", "/home/u/work/nets/My Plan.kvr"},
      {"./nets/./plan.kvr", "/home/u/work/nets/plan.kvr"},
      {"../plan.kvr", "/home/u/work/../plan.kvr"},  // the file system resolves ".."
      {"notes.txt", ""},
  };
  // The argument is streamed on failure so the failing case can be identified.
  for (const auto& c : cases) EXPECT_EQ(drawingFromArgument(c.argument, "/home/u/work"), c.drawing) << c.argument;
  // A start folder that already ends in a slash gets no second slash.
  EXPECT_EQ(drawingFromArgument("plan.kvr", "/home/u/work/"), "/home/u/work/plan.kvr");
}

// Every test gets a fresh temporary home; LOADCFG in SetUp runs before any configuration file
// exists there.
class Lifecycle : public ::testing::Test {
 protected:
  void SetUp() override {
    env_.set("HOME", tmp_.path().string());
    env_.set("XDG_CONFIG_HOME", (tmp_.path() / "config").string());
    env_.set("XDG_DATA_HOME", (tmp_.path() / "data").string());
    // The program folder is given with a trailing slash.
    s_.programFolder = tmp_.path().string() + "/";
    LOADCFG(s_);
  }
  // Yields an empty string when the configuration file was never written, because the failed
  // stream reads nothing; later tests use this to prove that nothing was saved.
  std::string configBytes() {
    std::ifstream f(tmp_.path() / "config" / "kalviro" / "kalviro.cfg", std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
  }
  testing_support::TempDir tmp_;
  testing_support::ScopedEnv env_;
  AppState s_;
  // ui_ is declared before sv_ so that it is already constructed when sv_ is built from it;
  // members are initialised in declaration order.
  ScriptedInteraction ui_;
  LifecycleServices sv_{FileCommandServices{ui_}};
};

TEST_F(Lifecycle, StartUpPreparesAnUntitledDrawingAndForcesTwoOptions) {
  s_.options.openDialogBox = 0;
  s_.options.levelsColoured = 0;
  s_.config.paths.drawingsFolder = (tmp_.path() / "nets").string();
  s_.currentLanguage = 1;
  // With no argument, start-up returns 2 and prepares an untitled drawing. That drawing is named
  // NEU.KVR inside the drawings folder, and the folder gains a trailing slash.
  EXPECT_EQ(INITDRAW(s_, sv_, ""), 2);
  EXPECT_EQ(s_.options.openDialogBox, 1);
  EXPECT_EQ(s_.options.levelsColoured, 1);
  EXPECT_EQ(s_.file.currentFolder, (tmp_.path() / "nets").string() + "/");
  EXPECT_EQ(s_.file.drawingPath, s_.file.currentFolder + "NEU.KVR");
  EXPECT_EQ(s_.file.untitledFlag, 1);
  EXPECT_EQ(s_.status.cursorPosition.view(), "000 : 000 ");
  EXPECT_EQ(s_.labels.pagesPerType[TR3], 8);
  // Starting untitled shows no message at all.
  EXPECT_TRUE(ui_.records().empty());
}

TEST_F(Lifecycle, StartUpOpensTheMostRecentFileOnlyWithoutAnArgument) {
  const std::string drawing = (tmp_.path() / "last.kvr").string();
  fs::copy_file(KALVIRO_TEST_DATA_DIR "/../../examples/example.kvr", drawing);
  s_.options.loadLastFile = 1;
  s_.config.recentFiles[0] = drawing;
  // An argument is given but is not a drawing: the most recent file is still not opened.
  INITDRAW(s_, sv_, (tmp_.path() / "readme.txt").string());
  EXPECT_EQ(s_.doc.table.rowsInUse, 0) << "an argument that is no drawing opens nothing";
  // Only an empty argument lets loadLastFile open recentFiles[0].
  INITDRAW(s_, sv_, "");
  EXPECT_GT(s_.doc.table.rowsInUse, 0);
  EXPECT_EQ(s_.file.drawingPath, drawing);
}

// The most recent file is gone (moved, or a name never written): the
// error names it, in every interface language.
TEST_F(Lifecycle, AMostRecentFileThatCannotBeOpenedIsNamed) {
  const std::string gone = (tmp_.path() / "gone.kvr").string();
  // Expected heading of the open-error message for each interface language from 0 to 4.
  const std::pair<std::int32_t, std::string> cases[] = {
      {0, "Error on file opening!"}, {1, "Fehler bei Dateier\xF6" "ffnung!"},
      {2, "Erreur \xE0 l'ouverture du fichier!"}, {3, "Error on file opening!"},
      {4, "Blad przy otwieraniu pliku!"}};
  for (const auto& [language, text] : cases) {
    SCOPED_TRACE(language);
    // A fresh state per language, so that nothing from an earlier pass carries over.
    AppState s;
    s.programFolder = s_.programFolder;
    LOADCFG(s);
    s.currentLanguage = language;
    s.texts = UiTexts::forLanguage(language);
    s.options.loadLastFile = 1;
    s.config.recentFiles[0] = gone;
    ScriptedInteraction ui;
    // A single Ok is queued, which is enough for the one error message expected.
    ui.queueAnswer(MessageAnswer::Ok);
    LifecycleServices sv{FileCommandServices{ui}};
    INITDRAW(s, sv, "");
    ASSERT_EQ(ui.records().size(), 1u);
    // The lines of the message are joined with "\r": the heading, the missing path, then the
    // system's error text.
    EXPECT_EQ(ui.records()[0].text, text + "\r" + gone + "\rNo such file or directory");
    EXPECT_EQ(s.doc.table.rowsInUse, 0);
  }
}

TEST_F(Lifecycle, EveryStartBeginsWithoutGridAndTheScreenShowsIt) {
  const fs::path cfg = tmp_.path() / "config" / "kalviro" / "kalviro.cfg";
  fs::create_directories(cfg.parent_path());
  // A configuration that has the grid switched on is written before LOADCFG reads it.
  ConfigRecords records;
  records.grid = true;
  std::ofstream(cfg, std::ios::binary) << formatConfiguration(records);
  const std::string drawing = (tmp_.path() / "plan.kvr").string();
  fs::copy_file(KALVIRO_TEST_DATA_DIR "/../../examples/example.kvr", drawing);

  // The window paints before start-up runs: what start-up leaves must be
  // drawn again, with or without a drawing opened.
  for (const std::string& argument : {std::string(), drawing}) {
    AppState s;
    s.programFolder = s_.programFolder;
    LOADCFG(s);
    std::vector<std::int32_t> gridDrawn;
    // Each full redraw records the grid value it painted, so the last entry shows what the screen
    // was left with.
    s.hooks.fullRedraw = [&] { gridDrawn.push_back(s.options.grid); };
    EXPECT_EQ(s.options.grid, 1) << "configured";
    // The fixture's services are reused; this test queues no answers.
    INITDRAW(s, sv_, argument);
    // A drawing starts without grid whatever the configuration says, and
    // the last redraw of start-up shows it so.
    EXPECT_EQ(s.options.grid, 0) << argument;
    ASSERT_FALSE(gridDrawn.empty()) << argument;
    EXPECT_EQ(gridDrawn.back(), 0) << argument;
  }
}

TEST_F(Lifecycle, ADrawingSavedUnderANewNameIsListedAtTheNextStart) {
  const std::string example = (tmp_.path() / "example.kvr").string();
  fs::copy_file(KALVIRO_TEST_DATA_DIR "/../../examples/example.kvr", example);
  const std::string plan = (tmp_.path() / "nets" / "plan.kvr").string();
  fs::create_directories(tmp_.path() / "nets");

  INITDRAW(s_, sv_, example);
  // The opened example is replaced by a new drawing, which is then saved under a name chosen in
  // the save dialog.
  NEUDAT(s_, sv_.files);
  ui_.queueSaveFile(plan);
  ui_.queueAnswer(MessageAnswer::Yes);  // keep the new name
  SAVEDATAS(s_, sv_.files);
  SAVEDAT(s_, sv_.files);
  ASSERT_TRUE(fs::exists(plan));
  EXPECT_EQ(EXITDRAW(s_, sv_), 0);
  // Every queued answer was consumed, so no dialog was left unanswered.
  EXPECT_EQ(ui_.pendingAnswers(), 0u);

  AppState next;
  next.programFolder = s_.programFolder;
  LOADCFG(next);
  INITDRAW(next, sv_, example);
  // Opening example again puts it first, with plan next, so the name saved in the earlier run was
  // kept in the list.
  EXPECT_EQ(next.config.recentFiles, (std::array<std::string, 5>{example, plan, "", "", ""}));
}

TEST_F(Lifecycle, ARelativeCommandLineDrawingIsKeptWithItsFolder) {
  fs::create_directories(tmp_.path() / "nets");
  fs::copy_file(KALVIRO_TEST_DATA_DIR "/../../examples/example.kvr", tmp_.path() / "nets" / "plan.kvr");
  const fs::path started = fs::current_path();
  // The working folder is changed only around INITDRAW and restored before any check, so later
  // tests start where they expect.
  fs::current_path(tmp_.path() / "nets");
  INITDRAW(s_, sv_, "plan.kvr");
  fs::current_path(started);

  const std::string absolute = (tmp_.path() / "nets" / "plan.kvr").string();
  EXPECT_GT(s_.doc.table.rowsInUse, 0);
  EXPECT_EQ(s_.file.drawingPath, absolute);
  EXPECT_EQ(s_.config.recentFiles[0], absolute);
  EXPECT_EQ(EXITDRAW(s_, sv_), 0);
  AppState next;
  next.programFolder = s_.programFolder;
  LOADCFG(next);
  EXPECT_EQ(next.config.recentFiles[0], absolute) << "the next start finds it from anywhere";
}

TEST_F(Lifecycle, ADamagedConfigurationIsKeptAndToldOnceAtStart) {
  const fs::path cfg = tmp_.path() / "config" / "kalviro" / "kalviro.cfg";
  fs::create_directories(cfg.parent_path());
  ConfigRecords records;
  records.language = 1;
  std::string bytes = formatConfiguration(records);
  // Only the first "  F" record is changed. The three replaced characters leave its line ending in
  // place.
  bytes.replace(bytes.find("  F\r\n"), 3, "  X");  // record 7 unreadable
  {
    // The temporary stream is closed at the end of the statement, before LOADCFG reads the file.
    std::ofstream(cfg, std::ios::binary) << bytes;
  }
  // The configuration is loaded again because SetUp ran before this file existed.
  LOADCFG(s_);
  ASSERT_EQ(s_.config.readStatus, ConfigReadStatus::Damaged);

  // One Ok is queued for the single warning that start-up is expected to show.
  ui_.queueAnswer(MessageAnswer::Ok);
  INITDRAW(s_, sv_, "");
  ASSERT_EQ(ui_.records().size(), 1u);
  EXPECT_EQ(ui_.records()[0].title, "KALVIRO warning");
  EXPECT_EQ(ui_.records()[0].text, "The configuration file\r" + cfg.string() +
                                       "\rcould not be read from record 7 on; those settings are back at their "
                                       "defaults.\r\rThe file as it was is kept as\r" +
                                       cfg.string() + ".damaged");
  std::ifstream copy(cfg.string() + ".damaged", std::ios::binary);
  // The .damaged copy holds the exact bytes that were found, unreadable record included.
  EXPECT_EQ(std::string((std::istreambuf_iterator<char>(copy)), std::istreambuf_iterator<char>()), bytes);

  // The exit writes the configuration anew; the copy still holds what was found.
  EXPECT_EQ(EXITDRAW(s_, sv_), 0);
  EXPECT_EQ(ui_.records().size(), 1u) << "said once";
  std::ifstream again(cfg.string() + ".damaged", std::ios::binary);
  EXPECT_EQ(std::string((std::istreambuf_iterator<char>(again)), std::istreambuf_iterator<char>()), bytes);
  // The rewritten configuration differs from the damaged bytes.
  EXPECT_NE(configBytes(), bytes);
}

// Counts the sounds played.
class CountingPlayer : public SoundPlayer {
 public:
  std::vector<Sound> played;
  void play(Sound sound) override { played.push_back(sound); }
};

TEST_F(Lifecycle, OutOfMemoryEndsThroughTheExitSequenceWithoutWritingTheDrawing) {
  const std::string drawing = (tmp_.path() / "plan.kvr").string();
  // The file on disk holds a marker, so any write to it would show.
  std::ofstream(drawing) << "previous";
  s_.file.drawingPath = drawing;
  s_.file.untitledFlag = 0;
  // The drawing is marked as modified; a normal close would ask whether to save it.
  UNSAVED(s_);
  s_.config.recentFiles[0] = drawing;
  s_.nextStartLanguage = 2;
  s_.options.sound = 1;
  CountingPlayer player;
  sv_.sound = &player;
  // The only queued answer is the Ok for the allocation error; a save question would find no
  // answer waiting.
  ui_.queueAnswer(MessageAnswer::Ok);

  CommandRegistry commands;
  // A command that throws AllocationError is routed to this handler, and the handler's result
  // becomes the command's result.
  commands.setAllocationFailureHandler([&] { return exitAfterAllocationFailure(s_, sv_); });
  commands.set(Command::Xdraw0, [] () -> int { throw AllocationError(); });
  EXPECT_EQ(commands.run(Command::Xdraw0), kCloseWindow);

  ASSERT_EQ(ui_.records().size(), 1u) << "no save prompt";
  EXPECT_EQ(ui_.records()[0].title, "KALVIRO-Error");
  EXPECT_EQ(ui_.records()[0].text, "Failed dynamic allocation!");
  // Sound is switched on, so the exit plays exactly one goodbye sound.
  EXPECT_EQ(player.played, std::vector<Sound>{Sound::Goodbye});
  std::ifstream in(drawing);
  EXPECT_EQ(std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>()), "previous");
  AppState next;
  next.programFolder = s_.programFolder;
  LOADCFG(next);
  // The configuration is still written on this exit: the recent file and the next start's language
  // survive.
  EXPECT_EQ(next.config.recentFiles[0], drawing);
  EXPECT_EQ(next.currentLanguage, 2);
}

TEST_F(Lifecycle, CloseWritesRecentFilesWholeAndTheNextLanguageButRereadsTheRest) {
  // 1 + 149 + 4 = 154 characters, and the next start must read it back without any loss.
  const std::string longPath = "/" + std::string(149, 'p') + ".kvr";  // over 100 characters
  s_.config.recentFiles[0] = longPath;
  s_.nextStartLanguage = 2;
  s_.options.sound = 1;  // changed in the menu, never saved
  EXPECT_EQ(EXITDRAW(s_, sv_), 0);
  EXPECT_TRUE(ui_.records().empty()) << "an unchanged drawing asks nothing";
  AppState next;
  next.programFolder = s_.programFolder;
  LOADCFG(next);
  EXPECT_EQ(next.config.recentFiles[0], longPath);
  EXPECT_EQ(next.currentLanguage, 2);
  // The sound option was never saved, so the next start reads it from the file as 0.
  EXPECT_EQ(next.options.sound, 0);
}

// Paths confirmed in Parameters > Pathnames are the run's own: File > New
// (and the import, which starts its drawing the same way) reads the
// configuration again without taking them back, the exit writes them, and
// the next start has them.  Paths typed but never confirmed are not kept.
TEST_F(Lifecycle, PathsConfirmedInPathnamesOutliveNewExitAndTheNextStart) {
  s_.config.paths.zonaris = "/typed/but/cancelled";
  // NEUDAT rereads the configuration, so the path typed but never confirmed is dropped.
  EXPECT_EQ(NEUDAT(s_, sv_.files), 2);
  EXPECT_EQ(s_.config.paths.zonaris, "");

  PathnameValues confirmed = pathnameValues(s_.config);
  confirmed[kPathVastron] = "/opt/sim/VASTRON.EXE";
  confirmed[kPathRimo] = "/opt/lf/RIMO32.EXE";
  // The drawings folder is given with a trailing slash.
  confirmed[kPathDrawings] = (tmp_.path() / "nets").string() + "/";
  acceptPathnames(s_, confirmed);
  s_.options.sound = 1;  // changed in the menu, never saved
  EXPECT_EQ(NEUDAT(s_, sv_.files), 2);
  EXPECT_EQ(pathnameValues(s_.config), confirmed);
  EXPECT_EQ(s_.options.sound, 0) << "every other setting is the file's again";
  // A second NEUDAT still keeps the confirmed paths.
  EXPECT_EQ(NEUDAT(s_, sv_.files), 2);
  EXPECT_EQ(pathnameValues(s_.config), confirmed);

  EXPECT_EQ(EXITDRAW(s_, sv_), 0);
  EXPECT_TRUE(ui_.records().empty());
  AppState next;
  next.programFolder = s_.programFolder;
  LOADCFG(next);
  EXPECT_EQ(pathnameValues(next.config), confirmed);
  EXPECT_EQ(next.options.sound, 0);
}

TEST_F(Lifecycle, CloseOfAModifiedDrawingFollowsTheAnswer) {
  UNSAVED(s_);
  ui_.queueAnswer(MessageAnswer::Cancel);
  // Cancel returns 1, so the window stays open. The drawing stays unsaved, and the configuration
  // is not written.
  EXPECT_EQ(EXITDRAW(s_, sv_), 1);
  EXPECT_EQ(s_.file.savedFlag, 0);
  EXPECT_TRUE(configBytes().empty()) << "nothing written while the window stays";

  // Yes on an untitled drawing asks for a name; cancelling that keeps the window.
  ui_.queueAnswer(MessageAnswer::Yes);
  ui_.queueSaveFile(std::nullopt);
  EXPECT_EQ(EXITDRAW(s_, sv_), 1);

  ui_.queueAnswer(MessageAnswer::No);
  // No closes the window without saving. The first record is the close question, and the
  // configuration is now written.
  EXPECT_EQ(EXITDRAW(s_, sv_), 0);
  EXPECT_EQ(ui_.records().front().title, "End of program");
  EXPECT_FALSE(configBytes().empty());
  EXPECT_EQ(ui_.pendingAnswers(), 0u);
}

}  // namespace
}  // namespace kalviro
