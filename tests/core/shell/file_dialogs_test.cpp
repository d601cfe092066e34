/*
 * Tests the file-dialog helpers and the FISEL and FISELAS calls, using a ScriptedInteraction that
 * replays queued dialog answers and records each dialog or message shown. Table tests check the
 * pure helpers, each row an input and its expected result. The FISEL tests then check that those
 * same helpers shape what the dialog receives. Each dialog test queues all its answers before the
 * call, then inspects path and the records in the order they were shown.
 */
#include "core/shell/file_dialogs.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/scripted_interaction.h"

namespace kalviro {
namespace {

// The catch-all entry that every expected filter list ends with; it is the only entry when the
// text is empty, blank or "*.*".
const FileFilter kAll{"*.*", "Alle Dateien (*.*)"};

// Filter text is read as pattern,label pairs. A label gets its pattern appended in parentheses, a
// missing label becomes "Auswahl", and trailing blanks are ignored. "*.lib,Bibliothek,*.net" gives
// a labelled .lib entry, an "Auswahl (*.net)" entry, then kAll. A trailing non-pattern such as
// "rest" is dropped. "*.exe" in either case becomes pattern "*" with the third member true and no
// pattern in its label.
TEST(FileDialogFilters, PairsFromTheFilterText) {
  const struct {
    const char* text;
    std::vector<FileFilter> filters;
  } cases[] = {
      {"*.kvr", {{"*.kvr", "Auswahl (*.kvr)"}, kAll}},
      {"*.kvr     ", {{"*.kvr", "Auswahl (*.kvr)"}, kAll}},
      {"*.wmf,Windows-Metafile,*.emf,Enh.Windows-Metafile",
       {{"*.wmf", "Windows-Metafile (*.wmf)"}, {"*.emf", "Enh.Windows-Metafile (*.emf)"}, kAll}},
      {"*.kvr,X", {{"*.kvr", "Auswahl (*.kvr)"}, kAll}},
      {"*.kvr,", {{"*.kvr", "Auswahl (*.kvr)"}, kAll}},
      {"*.lib,Bibliothek,*.net", {{"*.lib", "Bibliothek (*.lib)"}, {"*.net", "Auswahl (*.net)"}, kAll}},
      {"*.lib,Bibliothek,rest", {{"*.lib", "Bibliothek (*.lib)"}, kAll}},
      {"*.exe", {{"*", "Auswahl", true}, kAll}},
      {"*.EXE,Programme", {{"*", "Programme", true}, kAll}},
      {"*.*", {kAll}},
      {"", {kAll}},
      {"     ", {kAll}},
  };
  // The quotes in the failure message make the blank-only rows readable.
  for (const auto& c : cases) EXPECT_EQ(fileDialogFilters(c.text), c.filters) << '"' << c.text << '"';
}

// The start path splits at its last "/". A wildcard file part such as "*.*" is dropped, whatever
// the filter, and trailing blanks are trimmed. ":" and "\" get no special meaning, so a path with
// no "/" is all file name.
TEST(FileDialogStart, FolderAndFileFromTheStartPath) {
  const struct {
    const char* path;
    const char* filter;
    const char* folder;
    const char* file;
  } cases[] = {
      {"", "*.kvr", "", ""},  // the pattern is left to the file types
      {"    ", "*.kvr", "", ""},
      {"/", "*.kvr", "/", ""},
      {"/data/", "*.kvr", "/data/", ""},
      {"/data/*.*", "*.kvr", "/data/", ""},
      {"/data/*.*", "", "/data/", ""},
      {"NET1.KVR", "*.kvr", "", "NET1.KVR"},
      {"/data/net 1.kvr   ", "*.kvr", "/data/", "net 1.kvr"},
      {"/home/u/D:NET1.KVR", "*.kvr", "/home/u/", "D:NET1.KVR"},  // ":" is an ordinary character here
      {"C:\\DATA\\NET.KVR", "*.kvr", "", "C:\\DATA\\NET.KVR"},   // and so is "\"
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    const FileDialogStart start = fileDialogStart(c.path, c.filter);
    EXPECT_EQ(start.folder, c.folder);
    EXPECT_EQ(start.file, c.file);
  }
}

// Trailing blanks go first, then the text is cut to 30 characters; the 40-digit string keeps its
// first 30.
TEST(FileDialogTitle, TrailingBlanksGoAndAtMostThirtyCharactersStay) {
  EXPECT_EQ(fileDialogTitle("Open file   "), "Open file");
  EXPECT_EQ(fileDialogTitle("0123456789012345678901234567890123456789"), "012345678901234567890123456789");
  EXPECT_EQ(fileDialogTitle(""), "");
}

// The last argument is the most characters the caller can keep, as the length test below shows.
// The incoming path ends in "/", so it becomes the start folder with an empty start file.
TEST(FISEL, ShowsTheOpenDialogAndReturnsTheChosenPathAsItIs) {
  AppState state;
  ScriptedInteraction ui;
  ui.queueOpenFile("/home/eng/plots/a.wmf");
  std::string path = "/home/eng/plots/";
  EXPECT_TRUE(FISEL(state, ui, path, "*.wmf,Windows-Metafile,*.emf,Enh.Windows-Metafile",
                    "Metafile name                                ", 200));
  EXPECT_EQ(path, "/home/eng/plots/a.wmf");  // never upper-cased

  // ASSERT stops the test before records()[0] could index an empty list.
  ASSERT_EQ(ui.records().size(), 1u);
  const auto& r = ui.records()[0];
  EXPECT_EQ(r.kind, ScriptedInteraction::Kind::OpenFile);
  EXPECT_EQ(r.title, "Metafile name");
  EXPECT_EQ(r.filters, fileDialogFilters("*.wmf,Windows-Metafile,*.emf,Enh.Windows-Metafile"));
  EXPECT_EQ(r.startFolder, "/home/eng/plots/");
  EXPECT_EQ(r.startFile, "");
}

// The start path "/home/eng/NET1.KVR" splits into folder "/home/eng/" and file "NET1.KVR". The
// returned name, blank included, is stored whole.
TEST(FISELAS, ShowsTheSaveDialog) {
  AppState state;
  ScriptedInteraction ui;
  ui.queueSaveFile("/home/eng/NET 2.kvr");
  std::string path = "/home/eng/NET1.KVR";
  EXPECT_TRUE(FISELAS(state, ui, path, "*.kvr", "Save as", 100));
  EXPECT_EQ(path, "/home/eng/NET 2.kvr");
  ASSERT_EQ(ui.records().size(), 1u);
  EXPECT_EQ(ui.records()[0].kind, ScriptedInteraction::Kind::SaveFile);
  EXPECT_EQ(ui.records()[0].startFolder, "/home/eng/");
  EXPECT_EQ(ui.records()[0].startFile, "NET1.KVR");
}

// Type indices follow the order fileDialogFilters returns: .wmf, .emf, then the catch-all. The
// extension is added only when the last path component has none. A pattern left on the name, or a
// bare trailing dot, is replaced by the type's extension, and a dot in a folder name does not
// count. The catch-all, no type, or an out-of-range index such as 7 leave the name as typed.
TEST(NameForFileType, TheChosenTypeGivesTheExtensionOfANameTypedWithoutOne) {
  const std::vector<FileFilter> metafiles = fileDialogFilters("*.wmf,Windows-Metafile,*.emf,Enh.Windows-Metafile");
  const std::optional<std::size_t> wmf = 0;
  const std::optional<std::size_t> emf = 1;
  const std::optional<std::size_t> all = 2;
  const struct {
    const char* chosen;
    std::optional<std::size_t> type;
    const char* name;
  } cases[] = {
      {"/p/substation", emf, "/p/substation.emf"},
      {"/p/substation", wmf, "/p/substation.wmf"},
      // A dialog that put its pattern on the name: the type's own extension.
      {"/p/substation.[eE][mM][fF]", emf, "/p/substation.emf"},
      {"/p/substation.*", emf, "/p/substation.emf"},
      // A name typed with a metafile extension keeps it, in its case.
      {"/p/substation.EMF", wmf, "/p/substation.EMF"},
      {"/p/substation.wmf", emf, "/p/substation.wmf"},
      // Any other extension typed stays: the user named the file.
      {"/p/north.v2", emf, "/p/north.v2"},
      {"/p/NET.KVR", wmf, "/p/NET.KVR"},
      {"/p/north.", emf, "/p/north.emf"},
      {"/p.emf/north", emf, "/p.emf/north.emf"},
      // All files, or no type reported: as typed.
      {"/p/substation", all, "/p/substation"},
      {"/p/substation", std::nullopt, "/p/substation"},
      {"/p/substation", 7, "/p/substation"},
  };
  // The "*.exe" entry has pattern "*", so there is no extension to append.
  for (const auto& c : cases) EXPECT_EQ(nameForFileType(c.chosen, metafiles, c.type), c.name) << c.chosen;
  // Programs have no extension to give.
  EXPECT_EQ(nameForFileType("/usr/bin/tool", fileDialogFilters("*.exe"), 0), "/usr/bin/tool");
}

// AsTyped returns the dialog's name unchanged, while OfChosenType applies the reported type, index
// 1 (.emf). Below, "/p/" plus 95 bytes is 98, which fits 100. Adding ".wmf" makes it 102, so the
// call is refused.
TEST(FISELAS, AppliesTheChosenTypeOnlyWhenAsked) {
  for (const auto& [extension, expected] : {std::pair{SaveExtension::AsTyped, "/home/eng/plan"},
                                            std::pair{SaveExtension::OfChosenType, "/home/eng/plan.emf"}}) {
    AppState state;
    ScriptedInteraction ui;
    ui.queueSaveFile("/home/eng/plan", 1);
    std::string path;
    EXPECT_TRUE(FISELAS(state, ui, path, "*.wmf,Windows-Metafile,*.emf,Enh.Windows-Metafile", "Metafile", 200,
                        extension));
    EXPECT_EQ(path, expected);
  }
  // The extension may carry a name past what the caller keeps: refused.
  AppState state;
  ScriptedInteraction ui;
  ui.queueSaveFile("/p/" + std::string(95, 'a'), 0);
  ui.queueAnswer(MessageAnswer::Ok);
  std::string path;
  EXPECT_FALSE(FISELAS(state, ui, path, "*.wmf,Windows-Metafile", "Metafile", 100, SaveExtension::OfChosenType));
  EXPECT_EQ(path, "");
  // No pending answers means the queued Ok was consumed, so the refusal was shown as a message.
  EXPECT_EQ(ui.pendingAnswers(), 0u);
}

// Both no answer and an empty string count as a cancel, and the old path is cleared rather than
// kept.
TEST(FISEL, CancelLeavesNoPath) {
  AppState state;
  for (std::optional<std::string> answer : {std::optional<std::string>(), std::optional<std::string>("")}) {
    ScriptedInteraction ui;
    ui.queueOpenFile(answer);
    std::string path = "/home/eng/NET1.KVR";
    EXPECT_FALSE(FISEL(state, ui, path, "*.kvr", "Open", 200));
    EXPECT_EQ(path, "");
  }
}

// The message follows state.currentLanguage, with "\r" between its lines and the rejected path
// quoted in full. It is records()[1] because record 0 is the open dialog.
TEST(FISEL, PathLongerThanTheCallerCanKeepIsRefusedNotCut) {
  // "/data/" is 6 bytes, plus 94 gives exactly the limit of 100; tooLong is 101.
  const std::string fits = "/data/" + std::string(94, 'a');  // 100 bytes
  const std::string tooLong = fits + "b";
  const struct {
    std::int32_t language;
    const char* title;
    std::string text;
  } cases[] = {
      {0, "File selection",
       "The path of the chosen file is longer than 100 characters:\r" + tooLong +
           "\rPlease choose a file with a shorter path."},
      {1, "Dateiauswahl",
       "Der Pfad der gew\xE4hlten Datei ist l\xE4nger als 100 Zeichen:\r" + tooLong +
           "\rBitte eine Datei mit k\xFCrzerem Pfad w\xE4hlen."},
      {2, "S\xE9lection de fichier",
       "Le chemin du fichier choisi d\xE9passe 100 caract\xE8res :\r" + tooLong +
           "\rVeuillez choisir un fichier dont le chemin est plus court."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.language);
    AppState state;
    state.currentLanguage = c.language;
    ScriptedInteraction ui;
    ui.queueOpenFile(tooLong);
    ui.queueAnswer(MessageAnswer::Ok);
    std::string path;
    EXPECT_FALSE(FISEL(state, ui, path, "*.kvr", "Open", 100));
    EXPECT_EQ(path, "");
    ASSERT_EQ(ui.records().size(), 2u);
    EXPECT_EQ(ui.records()[1].title, c.title);
    EXPECT_EQ(ui.records()[1].text, c.text);
    EXPECT_EQ(ui.records()[1].icon, MessageIcon::Exclamation);
  }

  // The limit is inclusive: a path of exactly 100 bytes passes through FISELAS as well.
  AppState state;
  ScriptedInteraction ui;
  ui.queueSaveFile(fits);
  std::string path;
  EXPECT_TRUE(FISELAS(state, ui, path, "*.kvr", "Save", 100));
  EXPECT_EQ(path, fits);
}

}  // namespace
}  // namespace kalviro
