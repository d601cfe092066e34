/*
 * Tests the macro's own files. findMacroFile looks in the drawing's and the library's folders and
 * decides whether the model, description or symbol is edited where it lies, created beside the
 * drawing, or locked; macroDrawing finds the macro's own drawing. EDITOR joins these: it refuses
 * an unusable name, asks the chooser which file to open, then finds the file or creates it from
 * its template. It then starts the configured program on the file and asks to wait for it, with a
 * stop message for each failure. PickingChooser and RecordingStarter record the choices shown and
 * the programs started.
 */
#include "element_data/macros/macro_files.h"

#include <gtest/gtest.h>

#include <fstream>
#include <optional>
#include <string>

#include "element_data/macros/macro_fixture.h"
#include "platform/bmp_file.h"

namespace kalviro {
namespace {

namespace fs = std::filesystem;
using testing_support::MacroFixture;
using testing_support::RecordingStarter;
using Action = MacroFileTarget::Action;

// Picks a file, or cancels; remembers what it was shown.
struct PickingChooser : MacroFileChooser {
  std::optional<MacroFile> pick;
  std::vector<MacroFileChoiceSetup> shown;
  std::optional<MacroFile> choose(const MacroFileChoiceSetup& setup) override {
    // Each setup shown is kept, so tests can check the chooser's title and captions and how often
    // it was asked.
    shown.push_back(setup);
    return pick;
  }
};

// Creates the file and any missing folders; only its existence matters.
void touch(const fs::path& p) {
  fs::create_directories(p.parent_path());
  std::ofstream(p) << "x\r\n";
}

std::string contentOf(const fs::path& p) { return testing_support::readText(p); }

TEST(MacroFileSearch, BesideTheDrawingThenTheLibraryThenCreatedBesideTheDrawing) {
  // Files present before the search, relative to the drawing's folder
  // ("d/") and the library folder ("l/"); the file found or created.
  const struct {
    const char* what;
    MacroFile file;
    std::vector<const char*> present;
    Action action;
    const char* result;  // relative to the temporary folder
    // createFolder is set only when no macro folder exists beside the drawing and the file is to
    // be created there.
    bool createFolder;
  } cases[] = {
      {"nothing anywhere", MacroFile::Model, {}, Action::Create, "d/macro/Pump.mac", true},
      {"nothing anywhere", MacroFile::Description, {}, Action::Create, "d/macro/Pump.txt", true},
      {"nothing anywhere", MacroFile::Symbol, {}, Action::Create, "d/macro/Pump.bmp", true},
      {"an empty macro folder", MacroFile::Description, {"d/MACRO/other.txt"}, Action::Create, "d/MACRO/Pump.txt",
       false},
      {"the drawing's file in other letters", MacroFile::Model, {"d/Macro/PUMP.MAC"}, Action::Edit,
       "d/Macro/PUMP.MAC", false},
      {"the file beside the drawing before a lock", MacroFile::Model, {"d/macro/Pump.mac", "d/macro/Pump.lib"},
       Action::Edit, "d/macro/Pump.mac", false},
      {"only in the library", MacroFile::Model, {"l/macro/pump.mac"}, Action::Edit, "l/macro/pump.mac", false},
      {"only in the library", MacroFile::Symbol, {"l/macro/Pump.bmp"}, Action::Edit, "l/macro/Pump.bmp", false},
      {"a lock in the library, no macro folder beside", MacroFile::Model, {"l/macro/Pump.lib"}, Action::Locked, "",
       false},
      {"a lock beside the drawing", MacroFile::Model, {"d/macro/Pump.lib", "l/macro/Pump.mac"}, Action::Locked, "",
       false},
      {"a macro folder beside, the model in the library", MacroFile::Model, {"d/macro/x.txt", "l/macro/Pump.mac"},
       Action::Edit, "l/macro/Pump.mac", false},
      {"a macro folder beside, a lock in the library", MacroFile::Model, {"d/macro/x.txt", "l/macro/Pump.lib"},
       Action::Locked, "", false},
      {"locks do not keep the description", MacroFile::Description, {"d/macro/Pump.lib", "l/macro/Pump.lib"},
       Action::Create, "d/macro/Pump.txt", false},
      {"the library's description", MacroFile::Description, {"l/MACRO/PUMP.TXT"}, Action::Edit, "l/MACRO/PUMP.TXT",
       false},
  };
  // The search order: first the macro folder beside the drawing, in any letter case, then the
  // library's. A .lib lock in either place blocks only the model, and a model found beside the
  // drawing is edited even with a lock next to it. Anything found nowhere is created beside the
  // drawing.
  for (const auto& c : cases) {
    testing_support::TempDir tmp;
    fs::create_directories(tmp.path() / "d");
    fs::create_directories(tmp.path() / "l");
    for (const char* p : c.present) touch(tmp.path() / p);
    // The name is padded as in the element table; the expected paths show the trailing blanks
    // never reach a file name.
    const MacroFileTarget t = findMacroFile(c.file, "Pump  ", {tmp.path() / "d", tmp.path() / "l"});
    EXPECT_EQ(t.action, c.action) << c.what;
    // A locked result has no file to compare.
    if (c.action != Action::Locked) EXPECT_EQ(t.file, tmp.path() / c.result) << c.what;
    EXPECT_EQ(t.createFolder, c.createFolder) << c.what;
  }
}

TEST(MacroFileSearch, WithoutALibraryFolderOnlyTheDrawingsFolderCounts) {
  testing_support::TempDir tmp;
  touch(tmp.path() / "macro" / "Pump.lib");
  // An empty library path leaves only the drawing's folder, where the lock still blocks the model
  // but not the symbol.
  EXPECT_EQ(findMacroFile(MacroFile::Model, "Pump", {tmp.path(), {}}).action, Action::Locked);
  EXPECT_EQ(findMacroFile(MacroFile::Symbol, "Pump", {tmp.path(), {}}).action, Action::Create);
}

TEST(MacroDrawing, IsTheMacrosOwnDrawingButNeverTheDrawingBeingEdited) {
  MacroFixture f;
  EXPECT_FALSE(macroDrawing("Pump", f.state));
  touch(f.dir.path() / "PUMP.KVR");
  // The drawing is found in any letter case and returned under its name on disk.
  EXPECT_EQ(macroDrawing("Pump", f.state), f.dir.path() / "PUMP.KVR");
  touch(f.dir.path() / "net.kvr");
  // net.kvr is refused in either letter case as the drawing being edited, and a name leading out
  // with ../ is refused too.
  EXPECT_FALSE(macroDrawing("NET", f.state));
  EXPECT_FALSE(macroDrawing("net", f.state));
  EXPECT_FALSE(macroDrawing("../net", f.state));
}

struct Editor : MacroFixture {
  using MacroFixture::MacroFixture;
  PickingChooser chooser;
  RecordingStarter starter;

  MacroEditOutcome edit(std::string_view name, std::optional<MacroFile> pick) {
    // The pick is set before each call, so one Editor can run several edits in a row.
    chooser.pick = pick;
    return EDITOR(state, name, chooser, ui, starter);
  }
};

TEST(MacroFileEditor, ANewDescriptionIsCreatedWithItsFolderFromTheTemplateAndOpenedInTheEditor) {
  Editor e;
  const MacroEditOutcome o = e.edit("Pump  ", MacroFile::Description);
  EXPECT_EQ(o.chosen, MacroFile::Description);
  EXPECT_TRUE(o.started);
  ASSERT_EQ(e.chooser.shown.size(), 1u);
  // The chooser's title carries the name without its padding.
  EXPECT_EQ(e.chooser.shown[0].title, "Select file Pump.*");
  EXPECT_EQ(e.chooser.shown[0].caption, "VASTRON-Macro");
  EXPECT_FALSE(e.chooser.shown[0].offerDrawing);
  EXPECT_EQ(e.chooser.shown[0].cancel, "Cancel");
  EXPECT_EQ(e.chooser.shown[0].helpHint, "F1 for help");

  const fs::path file = e.dir.path() / "macro" / "Pump.txt";
  ASSERT_EQ(e.starter.calls.size(), 1u);
  // The description opens in the configured editor, and the start asks to wait for it.
  EXPECT_EQ(e.starter.calls[0].program, "/usr/bin/texteditor");
  EXPECT_EQ(e.starter.calls[0].args, std::vector<std::string>{file.string()});
  EXPECT_TRUE(e.starter.calls[0].wait);
  LineSink expected("unused");
  BUILDTXT(expected);
  // The new file holds exactly the BUILDTXT template.
  EXPECT_EQ(contentOf(file), expected.content());
  EXPECT_TRUE(e.ui.records().empty());
}

TEST(MacroFileEditor, ModelAndSymbolAreMadeFromTheirTemplatesAndOpenedInTheirPrograms) {
  Editor e(Language::German);
  e.edit("Pump", MacroFile::Model);
  EXPECT_EQ(e.chooser.shown[0].title, "Dateiauswahl Pump.*");
  const fs::path model = e.dir.path() / "macro" / "Pump.mac";
  LineSink expected("unused");
  BUILDMAC(expected, Language::German);
  EXPECT_EQ(contentOf(model), expected.content());

  e.edit("Pump", MacroFile::Symbol);
  const fs::path symbol = e.dir.path() / "macro" / "Pump.bmp";
  // A new symbol is a 30 by 30 bitmap whose bytes are those of LEER.
  EXPECT_EQ(GET_BMP_SIZE(symbol), (BmpSize{30, 30}));
  EXPECT_EQ(contentOf(symbol), LEER());
  ASSERT_EQ(e.starter.calls.size(), 2u);
  EXPECT_EQ(e.starter.calls[0].program, "/usr/bin/texteditor");
  EXPECT_EQ(e.starter.calls[0].args, std::vector<std::string>{model.string()});
  // Models open in the editor, symbols in the paint program.
  EXPECT_EQ(e.starter.calls[1].program, "/usr/bin/paint");
  EXPECT_EQ(e.starter.calls[1].args, std::vector<std::string>{symbol.string()});

  // Existing files are opened as they are.
  std::ofstream(model, std::ios::trunc) << "mine";
  // A name in other letters finds the same file, which is opened unchanged.
  e.edit("PUMP", MacroFile::Model);
  EXPECT_EQ(contentOf(model), "mine");
  EXPECT_EQ(e.starter.calls[2].args, std::vector<std::string>{model.string()});
}

TEST(MacroFileEditor, TheMacrosOwnDrawingOpensInThisProgram) {
  Editor e;
  touch(e.dir.path() / "Pump.kvr");
  e.edit("Pump", MacroFile::Drawing);
  // The drawing is offered because Pump.kvr exists beside the drawing.
  EXPECT_TRUE(e.chooser.shown[0].offerDrawing);
  ASSERT_EQ(e.starter.calls.size(), 1u);
  EXPECT_EQ(e.starter.calls[0].program, "/opt/kalviro/kalviro");
  EXPECT_EQ(e.starter.calls[0].args, std::vector<std::string>{(e.dir.path() / "Pump.kvr").string()});
  EXPECT_TRUE(e.starter.calls[0].wait);
  // Opening the macro's drawing creates no macro folder.
  EXPECT_FALSE(fs::exists(e.dir.path() / "macro"));
}

// A program that is not found: the message names the file that was tried
// and, for the user's own editor and paint program, the menu item that sets
// it; KALVIRO itself is set nowhere.
TEST(MacroFileEditor, AProgramNotFoundIsNamedWithItsPathAndWhereItIsSet) {
  const struct {
    MacroFile file;
    Language language;
    std::string text;
  } cases[] = {
      {MacroFile::Description, Language::English,
       "File not found!\r/usr/bin/texteditor\rPath set in menu: Parameters > Pathnames\rtexteditor can not be started!"},
      {MacroFile::Symbol, Language::German,
       "Datei nicht gefunden!\r/usr/bin/paint\rPfad eingestellt im Men\xFC: Parameter > Suchpfade einstellen"
       "\rpaint kann nicht gestartet werden!"},
      {MacroFile::Drawing, Language::French, "Fichier non trouv\xE9!\r/opt/kalviro/kalviro\rkalviro ne peut pas d\xE9marrer!"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    Editor e(c.language);
    touch(e.dir.path() / "Pump.kvr");
    // A default StartResult with only the error set makes the start fail as if the program were
    // missing.
    e.starter.result = StartResult{};
    e.starter.result.error = StartError::ProgramNotFound;
    e.ui.queueAnswer(MessageAnswer::Ok);
    EXPECT_FALSE(e.edit("Pump", c.file).started);
    ASSERT_EQ(e.ui.records().size(), 1u);
    EXPECT_EQ(e.ui.records()[0].text, c.text);
  }
}

TEST(MacroFileEditor, NothingHappensForALockedModelACancelOrAnUnnamedDrawing) {
  Editor e;
  touch(e.dir.path() / "macro" / "Pump.lib");
  // The locked model is neither created nor opened.
  EXPECT_FALSE(e.edit("Pump", MacroFile::Model).started);
  EXPECT_FALSE(fs::exists(e.dir.path() / "macro" / "Pump.mac"));
  EXPECT_FALSE(e.edit("Pump", std::nullopt).started);
  e.state.file.drawingPath = "untitled";
  // With an unnamed drawing the edit stops before the chooser, since only the first two edits
  // reach it, and it shows no message.
  EXPECT_FALSE(e.edit("Pump", MacroFile::Description).started);
  EXPECT_EQ(e.chooser.shown.size(), 2u);
  EXPECT_TRUE(e.starter.calls.empty());
  EXPECT_TRUE(e.ui.records().empty());
}

TEST(MacroFileEditor, ABlankOrUnusableNameIsRefusedBeforeTheChoice) {
  const struct {
    Language language;
    const char* name;
    const char* title;
    const char* text;
  } cases[] = {
      {Language::English, "      ", "Warning", "No macro name defined!"},
      {Language::German, "", "Warnung", "Kein Macroname gegeben!"},
      {Language::English, "con", "Warning", "AUX or CON are forbidden filenames!"},
  };
  for (const auto& c : cases) {
    Editor e(c.language);
    e.ui.queueAnswer(MessageAnswer::Ok);
    // The refusal comes before the choice, so chosen stays empty and the chooser is never asked.
    EXPECT_FALSE(e.edit(c.name, MacroFile::Description).chosen);
    ASSERT_EQ(e.ui.records().size(), 1u);
    EXPECT_EQ(e.ui.records()[0].title, c.title);
    EXPECT_EQ(e.ui.records()[0].text, c.text);
    EXPECT_EQ(e.ui.records()[0].icon, MessageIcon::Stop);
    EXPECT_TRUE(e.chooser.shown.empty());
  }
}

// A received macro folder holds links where the macro's files would be:
// a dangling one would make the template appear where it points, outside
// the folder; one to an existing file would open that file as if it were
// the macro's.  Neither is followed: the user is told, nothing is written
// and no program starts.
TEST(MacroFileEditor, ALinkInTheMacroFolderIsNeitherFollowedNorOpened) {
  const struct {
    const char* what;
    MacroFile file;
    const char* link;  // in the drawing's ("d") or the library's ("l") macro folder
    bool dangling;
  } cases[] = {
      {"a dangling description link", MacroFile::Description, "d/Pump.txt", true},
      {"a dangling model link", MacroFile::Model, "d/PUMP.MAC", true},
      {"a dangling symbol link", MacroFile::Symbol, "d/Pump.bmp", true},
      {"a description link to a file", MacroFile::Description, "d/Pump.txt", false},
      {"a symbol link to a file", MacroFile::Symbol, "d/pump.bmp", false},
      {"a library model link to a file", MacroFile::Model, "l/Pump.mac", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Editor e;
    testing_support::TempDir outside;
    // The link's target lies in a folder outside both macro folders; it exists only in the
    // non-dangling cases.
    const fs::path target = outside.path() / "autostart.desktop";
    if (!c.dangling) std::ofstream(target, std::ios::binary) << "the user's own file";
    const fs::path folder = (c.link[0] == 'd' ? e.dir.path() : e.library.path()) / "macro";
    fs::create_directories(folder);
    // c.link + 2 skips the d/ or l/ prefix and leaves the file name.
    const fs::path link = folder / (c.link + 2);
    fs::create_symlink(target, link);
    e.ui.queueAnswer(MessageAnswer::Ok);

    EXPECT_FALSE(e.edit("Pump", c.file).started);
    EXPECT_TRUE(e.starter.calls.empty());
    // A dangling target is not created, and an existing one keeps its content.
    EXPECT_EQ(fs::exists(target), !c.dangling);
    if (!c.dangling) EXPECT_EQ(contentOf(target), "the user's own file");
    // symlink_status reads the link itself, which shows the link was not replaced by a file.
    EXPECT_TRUE(fs::is_symlink(fs::symlink_status(link)));
    ASSERT_EQ(e.ui.records().size(), 1u);
    EXPECT_EQ(e.ui.records()[0].icon, MessageIcon::Stop);
    EXPECT_EQ(e.ui.records()[0].title, "Warning");
    EXPECT_EQ(e.ui.records()[0].text,
              link.string() + "\ris a link or no ordinary file:\rit is neither opened nor replaced.");
  }
}

TEST(MacroFileEditor, AFileThatCannotBeCreatedIsReportedAndNothingStarts) {
  for (MacroFile file : {MacroFile::Description, MacroFile::Symbol}) {
    Editor e;
    // A plain file named macro takes the folder's place, so the macro's file cannot be made.
    touch(e.dir.path() / "macro");  // a file where the folder would go
    e.ui.queueAnswer(MessageAnswer::Ok);
    EXPECT_FALSE(e.edit("Pump", file).started);
    ASSERT_EQ(e.ui.records().size(), 1u);
    EXPECT_EQ(e.ui.records()[0].icon, MessageIcon::Stop);
    // The message names the file that was tried.
    EXPECT_NE(e.ui.records()[0].text.find("Pump."), std::string::npos);
    EXPECT_TRUE(e.starter.calls.empty());
  }
}

TEST(MacroFileEditor, WithoutAConfiguredProgramTheFileIsMadeAndTheFailedStartIsSaid) {
  for (MacroFile file : {MacroFile::Description, MacroFile::Symbol}) {
    Editor e;
    // With both program paths empty, there is no program to start.
    e.state.config.paths.editor.clear();
    e.state.config.paths.paintProgram.clear();
    e.ui.queueAnswer(MessageAnswer::Ok);
    EXPECT_FALSE(e.edit("Pump", file).started);
    EXPECT_TRUE(e.starter.calls.empty());  // the file itself is never run
    ASSERT_EQ(e.ui.records().size(), 1u);
    EXPECT_EQ(e.ui.records()[0].icon, MessageIcon::Stop);
    EXPECT_EQ(e.ui.records()[0].text,
              "File not found!\rNo path set in menu: Parameters > Pathnames\rPump can not be started!");
    // The file is still created beside the drawing.
    EXPECT_TRUE(fs::exists(e.dir.path() / "macro" / (file == MacroFile::Symbol ? "Pump.bmp" : "Pump.txt")));
  }
}

TEST(MacroFileEditor, ALibraryFileIsEditedWhereItIsAndNothingIsCopied) {
  Editor e;
  // writeLines returns the path it wrote under the library folder, which is the file the editor
  // must receive.
  const fs::path there = MacroFixture::writeLines(e.library.path(), "pump.txt", {"[Nodes]"});
  e.edit("Pump", MacroFile::Description);
  EXPECT_EQ(e.starter.calls.at(0).args, std::vector<std::string>{there.string()});
  // Nothing appears beside the drawing: no copy and no macro folder.
  EXPECT_FALSE(fs::exists(e.dir.path() / "macro"));
}

}  // namespace
}  // namespace kalviro
