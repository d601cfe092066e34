#include "element_data/macros/macro_files.h"

#include <system_error>

#include "core/files/line_sink.h"
#include "core/files/macro_description.h"
#include "core/files/own_file.h"
#include "core/shell/start_program.h"
#include "text/cp1252.h"
#include "text/fixed_text.h"
#include "text/paths.h"
#include "element_data/macros/macro_dialog_texts.h"
#include "element_data/macros/macro_templates.h"
#include "elements/macro.h"
#include "platform/bmp_file.h"
#include "platform/file_replace.h"

namespace kalviro {

namespace {

namespace fs = std::filesystem;

bool isFile(const std::optional<fs::path>& p) {
  std::error_code ec;
  return p && fs::is_regular_file(*p, ec);
}

// Whether what lies at `p` is a regular file of its own: a link is not,
// whatever it points to.
bool isOwnFile(const fs::path& p) {
  std::error_code ec;
  return fs::is_regular_file(fs::symlink_status(p, ec));
}

// New templates are files of their own in the macro folder: a link of the
// name, or anything that appears there meanwhile, is left alone.
FileReplaceOptions newOwnFile() {
  FileReplaceOptions options;
  options.keepExisting = true;
  options.followLinks = false;
  return options;
}

// The "macro" folder below `folder` in any letter case.
std::optional<fs::path> macroFolderIn(const fs::path& folder) {
  if (folder.empty()) return std::nullopt;
  auto found = findCaseInsensitive(folder, kMacroFolderName);
  std::error_code ec;
  if (!found || !fs::is_directory(*found, ec)) return std::nullopt;
  return found;
}

// `fileName` in the macro folder below `folder`, when it is a file.
std::optional<fs::path> fileIn(const std::optional<fs::path>& macroFolder, const std::string& fileName) {
  if (!macroFolder) return std::nullopt;
  auto found = findCaseInsensitive(*macroFolder, fileName);
  if (!isFile(found)) return std::nullopt;
  return found;
}

// Whatever has the name `fileName` in the macro folder, a dangling link too.
std::optional<fs::path> entryIn(const std::optional<fs::path>& macroFolder, const std::string& fileName) {
  if (!macroFolder) return std::nullopt;
  return findCaseInsensitive(*macroFolder, fileName);
}

std::string_view extensionOf(MacroFile file) {
  switch (file) {
    case MacroFile::Model: return ".mac";
    case MacroFile::Description: return ".txt";
    case MacroFile::Symbol: return ".bmp";
    default: return ".kvr";
  }
}

MacroFileTarget edit(const fs::path& file) { return {MacroFileTarget::Action::Edit, file, false}; }

// A file found is edited when it is the macro's own, else refused.
MacroFileTarget editOrRefuse(const fs::path& file) {
  if (isOwnFile(file)) return edit(file);
  return {MacroFileTarget::Action::Refused, file, false};
}

MacroFileTarget create(const MacroPlaces& places, const std::optional<fs::path>& macroFolder,
                       const std::string& fileName) {
  if (macroFolder) return {MacroFileTarget::Action::Create, *macroFolder / fileName, false};
  return {MacroFileTarget::Action::Create, places.drawingFolder / kMacroFolderName / fileName, true};
}

// The file of a new description or model from its template; false when
// it could not be written (the line sink has said why).
bool writeTemplate(MacroFile file, const fs::path& path, const AppState& state, UserInteraction& ui) {
  LineSink sink(path.string());
  if (file == MacroFile::Model)
    BUILDMAC(sink, state.language());
  else
    BUILDTXT(sink);
  return sink.commit(ui, state.texts, newOwnFile());
}

// The blank symbol, with the line sink's report of a failure.
bool writeSymbol(const fs::path& path, const AppState& state, UserInteraction& ui) {
  AtomicFileWriter file(path, newOwnFile());
  file.write(LEER());
  if (file.commit()) return true;
  const int errnum = file.errorNumber();
  std::string text = std::string(trimRight(state.texts.saveMessages(6))) + " " + utf8ToCp1252Lossy(path.string());
  if (errnum != 0) text += "\r\r" + utf8ToCp1252Lossy(std::system_category().message(errnum));
  ui.messageBox(trimRight(state.texts.saveMessages(2)), text, MessageIcon::Stop, MessageButtons::Ok);
  return false;
}

// Makes the file a target asks to be created.
bool createTarget(MacroFile file, const MacroFileTarget& target, const AppState& state, UserInteraction& ui) {
  if (target.createFolder) {
    std::error_code ec;
    fs::create_directory(target.file.parent_path(), ec);  // a failure shows when the file is written
  }
  if (file == MacroFile::Symbol) return writeSymbol(target.file, state, ui);
  return writeTemplate(file, target.file, state, ui);
}

void refuseName(MacroNameMessage m, UserInteraction& ui) {
  ui.messageBox(m.title, m.text, MessageIcon::Stop, MessageButtons::Ok);
}

}  // namespace

MacroPlaces macroPlaces(const AppState& state) {
  fs::path drawing(std::string(folderOf(state.file.drawingPath, PathSource::Native)));
  if (drawing.empty()) drawing = ".";
  return {drawing, fs::path(state.config.paths.libraryFolder)};
}

std::optional<fs::path> macroDrawing(std::string_view name, const AppState& state) {
  const std::string_view trimmed = trimRight(name);
  if (trimmed.empty() || macroNameReachesOutside(trimmed)) return std::nullopt;
  auto found = findCaseInsensitive(macroPlaces(state).drawingFolder, cp1252ToUtf8(trimmed) + ".kvr");
  if (!isFile(found)) return std::nullopt;
  // The drawing being edited is never its own macro's drawing.
  const std::string& current = state.file.drawingPath;
  std::error_code ec;
  if (sameIgnoringAsciiCase(found->string(), current) || fs::equivalent(*found, current, ec)) return std::nullopt;
  return found;
}

MacroFileTarget findMacroFile(MacroFile file, std::string_view name, const MacroPlaces& places) {
  const std::string fileName = cp1252ToUtf8(trimRight(name)) + std::string(extensionOf(file));
  const std::optional<fs::path> drawingMacros = macroFolderIn(places.drawingFolder);
  const std::optional<fs::path> libraryMacros = macroFolderIn(places.libraryFolder);
  if (auto here = entryIn(drawingMacros, fileName)) return editOrRefuse(*here);
  if (file != MacroFile::Model) {
    if (auto there = entryIn(libraryMacros, fileName)) return editOrRefuse(*there);
    return create(places, drawingMacros, fileName);
  }
  const std::string lockName = cp1252ToUtf8(trimRight(name)) + ".lib";
  const MacroFileTarget locked{MacroFileTarget::Action::Locked, {}, false};
  if (drawingMacros && fileIn(drawingMacros, lockName)) return locked;
  if (auto there = entryIn(libraryMacros, fileName)) return editOrRefuse(*there);
  if (fileIn(libraryMacros, lockName)) return locked;
  return create(places, drawingMacros, fileName);
}

MacroFileRefusal macroFileRefusal(const fs::path& file, Language language) {
  OwnFileRefusal m = ownFileRefusal(file, language);
  return {std::move(m.title), std::move(m.text)};
}

std::string macroFileChoiceTitle(std::string_view name, Language language) {
  const std::string title =
      (language == Language::German ? "Dateiauswahl " : "Select file ") + std::string(name) + ".*";
  return title.substr(0, 30);
}

MacroEditOutcome EDITOR(const AppState& state, std::string_view nameField, MacroFileChooser& chooser,
                        UserInteraction& ui, ProgramStarter& starter) {
  MacroEditOutcome outcome;
  if (state.file.drawingPath.find('.') == std::string::npos) return outcome;
  const Language language = state.language();
  const std::string_view name = trimRight(nameField);
  if (name.empty()) {
    const bool german = language == Language::German;
    refuseName({german ? "Warnung" : "Warning", german ? "Kein Macroname gegeben!" : "No macro name defined!"}, ui);
    return outcome;
  }
  if (const MacroNameFault fault = macroNameFault(name); fault != MacroNameFault::None) {
    refuseName(macroNameMessage(fault, language), ui);
    return outcome;
  }

  const std::optional<fs::path> drawing = macroDrawing(name, state);
  MacroFileChoiceSetup setup;
  setup.caption = std::string(kMacroDialogTitle);
  setup.title = macroFileChoiceTitle(name, language);
  setup.offerDrawing = drawing.has_value();
  setup.helpHint = std::string(trimRight(state.texts.common(7)));
  setup.cancel = std::string(trimRight(state.texts.common(1)));
  outcome.chosen = chooser.choose(setup);
  if (!outcome.chosen) return outcome;

  std::string program;
  fs::path file;
  // The drawing opens in KALVIRO itself; the editor and the paint program
  // are the user's own.
  ProgramSource source = ProgramSource::Pathnames;
  if (*outcome.chosen == MacroFile::Drawing) {
    if (!drawing) return outcome;
    program = state.programFolder + std::string(kProgramExecutable);
    source = ProgramSource::Fixed;
    file = *drawing;
  } else {
    const MacroFileTarget target = findMacroFile(*outcome.chosen, name, macroPlaces(state));
    if (target.action == MacroFileTarget::Action::Locked) return outcome;
    if (target.action == MacroFileTarget::Action::Refused) {
      const MacroFileRefusal m = macroFileRefusal(target.file, language);
      ui.messageBox(m.title, m.text, MessageIcon::Stop, MessageButtons::Ok);
      return outcome;
    }
    if (target.action == MacroFileTarget::Action::Create && !createTarget(*outcome.chosen, target, state, ui))
      return outcome;
    file = target.file;
    program = std::string(trimRight(*outcome.chosen == MacroFile::Symbol ? state.config.paths.paintProgram
                                                                         : state.config.paths.editor));
  }
  if (program.empty()) {
    // With no editor or paint program configured the command would be the
    // file alone, which is no program: say so as a failed start does,
    // rather than running the file or doing nothing without a word.
    const StartFailureMessage m = startFailureMessage(state.language(), StartError::ProgramNotFound, 0,
                                                      programDisplayName(file.string()),
                                                      programPlaceLines(state, program, source));
    ui.messageBox(m.title, m.text, MessageIcon::Stop, MessageButtons::Ok);
    return outcome;
  }
  outcome.started = STARTPRG(state, starter, ui, program, {file.string()}, 1, source).started;
  return outcome;
}

}  // namespace kalviro
