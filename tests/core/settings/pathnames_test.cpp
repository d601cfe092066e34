// The logic behind Parameters > Pathnames: what each Search button asks the
// file dialog, what it stores, and what OK stores.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "core/model/app_state.h"
#include "core/settings/configuration.h"
#include "core/shell/file_dialogs.h"
#include "platform/scripted_interaction.h"
#include "support/scoped_env.h"

namespace kalviro {
namespace {

// What the file chooser makes of the filter texts the Search buttons pass.
const std::vector<FileFilter> kDrawings = fileDialogFilters("*.kvr");
const std::vector<FileFilter> kLibraries = fileDialogFilters("*.lib");
const std::vector<FileFilter> kPrograms = fileDialogFilters("*.exe");

class Pathnames : public testing::Test {
 protected:
  // HOME gives the Editor row its start folder when that row is empty; programFolder is the start
  // folder for every other empty row.
  Pathnames() {
    env_.set("HOME", "/home/anna");
    state_.programFolder = "/opt/kalviro/";
  }

  testing_support::ScopedEnv env_;
  AppState state_;
  ScriptedInteraction ui_;
};

TEST_F(Pathnames, EachSearchButtonOpensTheDialogWithItsTitleFilterAndStart) {
  // An empty value starts in the program folder with the row's default file name, except that
  // Drawings has no file name and Editor starts in HOME. A filled value is split into folder and
  // file part, and trailing blanks are dropped, so "/nets/  " gives the folder "/nets/" and no
  // file.
  const struct {
    int row;
    std::string value;
    std::string title;
    std::vector<FileFilter> filters;
    std::string startFolder;
    std::string startFile;
  } cases[] = {
      // A pattern in the start path selects through the file types alone.
      {kPathDrawings, "", "Path to KALVIRO files", kDrawings, "/opt/kalviro/", ""},
      {kPathDrawings, "/nets/  ", "Path to KALVIRO files", kDrawings, "/nets/", ""},
      {kPathLibrary, "", "Path to KALVIRO library", kLibraries, "/opt/kalviro/", "kalviro.lib"},
      {kPathLibrary, "/lib/", "Path to KALVIRO library", kLibraries, "/lib/", ""},
      {kPathVastron, "", "Path to VASTRON.EXE", kPrograms, "/opt/kalviro/", "vastron.exe"},
      {kPathVastron, "/opt/sim/VASTRON.EXE", "Path to VASTRON.EXE", kPrograms, "/opt/sim/", "VASTRON.EXE"},
      {kPathRimo, "", "Path to RIMO.EXE", kPrograms, "/opt/kalviro/", "rimo32.exe"},
      {kPathZonaris, "", "Path to ZONA32.EXE", kPrograms, "/opt/kalviro/", "zona32.exe"},
      {kPathEditor, "", "Path to Editor", kPrograms, "/home/anna/", ""},
      {kPathEditor, "/usr/bin/kate", "Path to Editor", kPrograms, "/usr/bin/", "kate"},
      {kPathPaint, "", "Path to MSPAINT.EXE", kPrograms, "/opt/kalviro/", "mspaint.exe"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.title + " / " + c.value);
    ScriptedInteraction ui;
    // nullopt stands for the user cancelling the picker.
    ui.queueOpenFile(std::nullopt);
    PathnameValues values;
    // Only the row under test is filled; every other row keeps its default value.
    values[static_cast<std::size_t>(c.row)] = c.value;
    const PathnameValues before = values;

    EXPECT_FALSE(SEARCH(c.row, values, state_, ui));
    EXPECT_EQ(values, before);  // a cancelled picker stores nothing
    ASSERT_EQ(ui.records().size(), 1u);  // and shows no notice
    const auto& asked = ui.records()[0];
    EXPECT_EQ(asked.kind, ScriptedInteraction::Kind::OpenFile);
    EXPECT_EQ(asked.title, c.title);
    EXPECT_EQ(asked.filters, c.filters);
    EXPECT_EQ(asked.startFolder, c.startFolder);
    EXPECT_EQ(asked.startFile, c.startFile);
  }
}

// The two folder rows store the chosen file's folder with its trailing slash, and a bare file name
// gives an empty folder. The program rows store the whole chosen path.
TEST_F(Pathnames, FoldersStoreTheChosenFilesFolderProgramsTheWholePath) {
  const struct {
    int row;
    std::string chosen;
    std::string stored;
  } cases[] = {
      {kPathDrawings, "/data/nets/A.KVR", "/data/nets/"},
      {kPathDrawings, "A.KVR", ""},  // no folder part
      {kPathLibrary, "/data/lib/X.LIB", "/data/lib/"},
      {kPathRimo, "/opt/rimo/rimo32", "/opt/rimo/rimo32"},
      {kPathZonaris, "/opt/z/zona", "/opt/z/zona"},
      {kPathEditor, "/usr/bin/kate", "/usr/bin/kate"},
      {kPathPaint, "/usr/bin/pinta", "/usr/bin/pinta"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.chosen);
    ScriptedInteraction ui;
    ui.queueOpenFile(c.chosen);
    PathnameValues values;
    // Every row is preset to "/old/", so the loop below catches a write to any row other than the
    // one searched.
    values.fill("/old/");
    EXPECT_TRUE(SEARCH(c.row, values, state_, ui));
    for (int row = 0; row < kPathnameRowCount; ++row)
      EXPECT_EQ(values[static_cast<std::size_t>(row)], row == c.row ? c.stored : "/old/");
    // A single record means these rows show no notice after a successful pick; only the VASTRON
    // row adds one.
    EXPECT_EQ(ui.records().size(), 1u);
  }
}

// After the picker returns, the VASTRON row shows a second, warning notice, so a second answer
// (OK) is queued behind the file choice.
TEST_F(Pathnames, ChoosingTheSimulationProgramNamesTheFoldersItsConfigurationNeeds) {
  ui_.queueOpenFile("/opt/sim/vastron");
  ui_.queueAnswer(MessageAnswer::Ok);
  PathnameValues values;
  EXPECT_TRUE(SEARCH(kPathVastron, values, state_, ui_));
  EXPECT_EQ(values[kPathVastron], "/opt/sim/vastron");

  ASSERT_EQ(ui_.records().size(), 2u);
  const auto& notice = ui_.records()[1];
  EXPECT_EQ(notice.kind, ScriptedInteraction::Kind::Message);
  EXPECT_EQ(notice.title, "KALVIRO warning");
  EXPECT_EQ(notice.icon, MessageIcon::Stop);
  EXPECT_EQ(notice.buttons, MessageButtons::Ok);
  EXPECT_EQ(notice.text,
            "Check pathnames in \rVASTRON configuration:\r\r"
            "INPUT_PATH\\CTL\\    INPUT_FILENAME  .CTL\r"
            "INPUT_PATH\\DIS\\    INPUT_FILENAME  .DIS\r"
            "INPUT_PATH\\PLOT\\   INPUT_FILENAME  .PLO\r"
            "INPUT_PATH\\PLOT\\   INPUT_FILENAME  .PFD\r"
            "INPUT_PATH\\PLOT\\   INPUT_FILENAME  .PZD\r"
            "INPUT_PATH\\MACRO\\  INPUT_FILENAME  .MAC");
}

TEST_F(Pathnames, TitlesComeFromTheInterfaceLanguageCutToThirtyCharacters) {
  // Text index 10 of the pathnames group is the Library title. It is longer than 30 characters and
  // has trailing blanks, and the first 30 characters are kept, with the escaped byte counting as
  // one.
  state_.texts.pathnames.texts.at(10) = "Pfad f\xFCr KALVIRO-Bibliothek und noch mehr   ";
  ui_.queueOpenFile(std::nullopt);
  PathnameValues values;
  SEARCH(kPathLibrary, values, state_, ui_);
  ASSERT_EQ(ui_.records().size(), 1u);
  EXPECT_EQ(ui_.records()[0].title, "Pfad f\xFCr KALVIRO-Bibliothek un");
}

// acceptPathnames trims trailing blanks, so "/nets/  " becomes "/nets/" and "/e  " becomes "/e".
// It leaves extraProgram as it was and points the current file folder at the drawings folder;
// pathnameValues reads the same seven back.
TEST_F(Pathnames, OkStoresTheSevenPathsAndStartsFileDialogsInTheDrawingsFolder) {
  state_.config.paths.extraProgram = "/untouched";
  state_.file.currentFolder = "/somewhere/else/";
  const PathnameValues values = {"/nets/  ", "/lib/", "/v", "/r", "/z", "/e  ", "/p"};
  acceptPathnames(state_, values);

  const ConfigPaths& p = state_.config.paths;
  // The row order is drawings, library, VASTRON, RIMO, ZONARIS, editor, paint.
  EXPECT_EQ((PathnameValues{p.drawingsFolder, p.libraryFolder, p.vastron, p.rimo, p.zonaris, p.editor,
                            p.paintProgram}),
            (PathnameValues{"/nets/", "/lib/", "/v", "/r", "/z", "/e", "/p"}));
  EXPECT_EQ(p.extraProgram, "/untouched");
  EXPECT_EQ(state_.file.currentFolder, "/nets/");
  EXPECT_EQ(pathnameValues(state_.config), (PathnameValues{"/nets/", "/lib/", "/v", "/r", "/z", "/e", "/p"}));
}

TEST_F(Pathnames, ADrawingsFolderTypedWithoutItsSlashGetsIt) {
  const struct {
    std::string typed, stored;
  } cases[] = {{"/home/anna/nets", "/home/anna/nets/"}, {"/home/anna/nets/  ", "/home/anna/nets/"}, {"   ", ""}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    // state_ is reused across cases; each call overwrites the previous case's values.
    acceptPathnames(state_, {c.typed, "/lib", "/v", "/r", "/z", "/e", "/p"});
    EXPECT_EQ(state_.config.paths.drawingsFolder, c.stored);
    EXPECT_EQ(state_.file.currentFolder, c.stored) << "New and Open start inside the folder";
    EXPECT_EQ(state_.config.paths.libraryFolder, "/lib") << "stored as typed";
  }
}

// Empty and blank entries, a missing slash and non-ASCII bytes are all accepted; a 201-character
// path or a backslash anywhere makes the whole set refused.
TEST(PathnamesStorable, RefusesOnlyPathsTheFileCannotHold) {
  PathnameValues values = {"/a/", "", "/\xC5\x81\xC3\xB3" "d\xC5\xBA", "/typed without slash", "", "", "  "};
  EXPECT_TRUE(pathnamesStorable(values));
  values[kPathRimo] = std::string(201, 'r');
  EXPECT_FALSE(pathnamesStorable(values));
  values[kPathRimo] = "/a\\b";
  EXPECT_FALSE(pathnamesStorable(values));
}

}  // namespace
}  // namespace kalviro
