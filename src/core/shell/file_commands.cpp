#include "core/shell/file_commands.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <system_error>

#include "core/files/drawing_file.h"
#include "core/shell/file_dialogs.h"
#include "core/settings/languages.h"
#include "core/shell/menu_model.h"
#include "core/files/modified_state.h"
#include "core/text/paths.h"
#include "core/shell/start_program.h"
#include "core/files/write_protection.h"
#include "core/shell/status_line.h"
#include "platform/file_replace.h"
#include "platform/user_interaction.h"

namespace kalviro {

namespace {

constexpr std::string_view kDrawingFilter = "*.kvr";
constexpr std::string_view kDrawingExtension = ".kvr";
// Drawing paths are kept in fields of this width (recent files,
// configuration); a longer choice is refused by the dialog, never cut.
constexpr std::size_t kPathWidth = 200;

// Status texts (interface text group "status").
constexpr int kStatusModify = 1;
constexpr int kStatusSave = 5;

bool refused(const AppState& s, FileCommandServices& sv) {
  return sv.starter != nullptr && refuseWhileWaiting(*sv.starter, s, sv.ui);
}

bool fileExists(const std::string& path) {
  std::error_code ec;
  return !path.empty() && std::filesystem::exists(path, ec);
}

std::optional<std::string> readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) return std::nullopt;
  return bytes;
}

// Takes a drawing path as the current one, and its folder as the one the
// file dialogs start in.
void takePath(AppState& s, const std::string& path) {
  s.file.drawingPath = path;
  s.file.currentFolder = std::string(folderOf(path, PathSource::Native));
}

void showSavedName(AppState& s) {
  s.file.captionName = std::string(fileName(s.file.drawingPath, PathSource::Native));
  s.file.captionMarked = false;
  s.hooks.notifyCaption();
}

// After a prompt answered No, a drawing that was not replaced keeps its
// unsaved changes: they must not be lost on exit.
void keepChangesIfNotReplaced(AppState& s, PromptAnswer answer, bool replaced) {
  if (answer == PromptAnswer::Discarded && !replaced) s.file.savedFlag = 0;
}

PromptAnswer openPrompt(AppState& s, FileCommandServices& sv) {
  return savePrompt(s, sv, s.texts.openMessages(1), s.texts.openMessages(2));
}

// FILELOAD shows its own failures, sets the status text and updates the
// recent files on success; the window only has to show them again.
bool openDrawing(AppState& s, FileCommandServices& sv, const std::string& path) {
  const bool loaded =
      FILELOAD(s, path, std::filesystem::path(s.config.paths.libraryFolder), s.config.recentFiles, sv.ui);
  if (loaded) FILEMENU(s);
  return loaded;
}

// Writes the drawing to `path` and reports what the writer could not say
// itself.  The caption shows the new name only when the file was written:
// after a failure it keeps the name and mark of what is still unsaved.
void writeDrawing(AppState& s, FileCommandServices& sv, const std::string& path) {
  const SaveResult r = SAVEDATA(s, path, sv.ui);
  if (r.status == SaveStatus::FieldTooLong)
    sv.ui.messageBox(s.texts.saveMessages(2), r.message, MessageIcon::Stop, MessageButtons::Ok);
  if (r.saved()) showSavedName(s);
}

// Keeps the file about to be replaced as the backup.  It is a copy, written
// like every file through a temporary one: the drawing itself stays in place
// until the writer has its successor complete, so no failure leaves the user
// without either.  Nothing to copy leaves an older backup alone.
void makeBackup(const std::string& drawing, const std::string& backup) {
  if (backup == drawing || !fileExists(drawing)) return;
  std::error_code ec;
  if (!std::filesystem::is_regular_file(drawing, ec)) return;
  // Failing to keep a backup does not stop the save: the drawing in memory
  // is what the user asked to keep.
  if (const auto bytes = readFile(drawing)) replaceFileAtomically(backup, *bytes);
}

// Asks for a new name; empty when cancelled or the existing file may not be
// overwritten.  The overwrite question concerns the name as it will be
// written, extension included.
std::string chooseSaveName(AppState& s, FileCommandServices& sv, std::string start) {
  if (!FISELAS(s, sv.ui, start, kDrawingFilter, s.texts.saveMessages(1), kPathWidth)) return {};
  std::string path = forceDrawingExtension(start);
  // The extension may push a name past what the recent files and the
  // configuration keep; such a name is refused, never cut.
  if (path.size() > kPathWidth) {
    refuseLongPath(s, sv.ui, path, kPathWidth);
    return {};
  }
  if (fileExists(path) &&
      sv.ui.messageBox(s.texts.saveMessages(2), s.texts.saveMessages(3), MessageIcon::Question,
                       MessageButtons::YesNo) != MessageAnswer::Yes)
    return {};
  return path;
}

void endSave(AppState& s) {
  s.file.untitledFlag = 0;
  s.edit.editMode = EDIT_MODIFY;
  setStatusText(s, kStatusModify);
}

struct NewPromptText {
  std::string_view title;
  std::string_view text;
};

// The save prompt of New has its own texts by language, not the interface
// text set.
NewPromptText newPromptText(Language language) {
  switch (language) {
    case Language::German:
      return {"Neue Grafik", "Die Zeichnung ist noch nicht gesichert!\r\xC4nderungen sichern?"};
    case Language::French:
      return {"Nouveau graphe", "Le graphe n'est encore sauvegard\xE9 \rSauvegarder modifications?"};
    case Language::Portuguese:
      return {"New graphic", "O grafico ainda n\xE3o esta salvo!\rSalvar Modifica\xE7\xF5" "es?"};
    default:
      return {"New graphic", "The graphic is not yet saved!\rSave changes?"};
  }
}

}  // namespace

std::string newDrawingCaptionName(std::int32_t languageCode) {
  switch (languageFromCode(languageCode)) {
    case Language::German: return "NEU.KVR";
    case Language::French: return "NOUVEAU.KVR";
    case Language::Portuguese: return "NOVO.KVR";
    default: return "NEW.KVR";
  }
}

void FILEMENU(const AppState& s) { s.hooks.notifyRecentFiles(); }

std::string newDrawingFileName(std::int32_t languageCode) {
  std::string name = newDrawingCaptionName(languageCode);
  return asciiLower(name);
}

bool isDrawingFileName(std::string_view path) {
  return containsIgnoringAsciiCase(path.substr(fileNameStart(path, PathSource::Native)), kDrawingExtension);
}

PromptAnswer savePrompt(AppState& s, FileCommandServices& sv, std::string_view title, std::string_view question) {
  if (s.file.savedFlag != 0) return PromptAnswer::NotAsked;
  switch (sv.ui.messageBox(title, question, MessageIcon::Stop, MessageButtons::YesNoCancel)) {
    case MessageAnswer::Yes:
      SAVEDAT(s, sv);
      return s.file.savedFlag == 1 ? PromptAnswer::Saved : PromptAnswer::Cancelled;
    case MessageAnswer::No:
      s.file.savedFlag = 1;
      return PromptAnswer::Discarded;
    default:
      return PromptAnswer::Cancelled;
  }
}

std::string forceDrawingExtension(std::string_view path) {
  if (isDrawingFileName(path)) return std::string(path);
  const std::size_t dot = extensionPoint(path, PathSource::Native);
  std::string out(path.substr(0, dot == std::string_view::npos ? path.size() : dot));
  out += ".KVR";
  return out;
}

std::string backupPath(std::string_view drawingPath) {
  const std::size_t dot = extensionPoint(drawingPath, PathSource::Native);
  std::string out(drawingPath.substr(0, dot == std::string_view::npos ? drawingPath.size() : dot));
  out += ".BAK";
  return out;
}

int LOADDAT(AppState& s, FileCommandServices& sv) {
  if (refused(s, sv)) return 2;
  const PromptAnswer answer = openPrompt(s, sv);
  if (s.file.savedFlag != 1) return 2;
  std::string path = s.file.currentFolder + std::string(kDrawingFilter);
  bool replaced = false;
  if (FISEL(s, sv.ui, path, kDrawingFilter, s.texts.openMessages(3), kPathWidth))
    replaced = openDrawing(s, sv, path);
  keepChangesIfNotReplaced(s, answer, replaced);
  return 2;
}

int MENULOAD(AppState& s, FileCommandServices& sv, const std::string& path) {
  if (refused(s, sv)) return 2;
  if (trimmedLength(path) == 0) return 2;
  const PromptAnswer answer = openPrompt(s, sv);
  if (s.file.savedFlag != 1) return 2;
  keepChangesIfNotReplaced(s, answer, openDrawing(s, sv, path));
  return 2;
}

int DROPDAT(AppState& s, FileCommandServices& sv, const std::string& path) {
  if (refused(s, sv)) return 2;
  const PromptAnswer answer = openPrompt(s, sv);
  if (s.file.savedFlag != 1) return 2;
  bool replaced = false;
  if (isDrawingFileName(path)) replaced = openDrawing(s, sv, path);
  keepChangesIfNotReplaced(s, answer, replaced);
  return 2;
}

int SAVEDAT(AppState& s, FileCommandServices& sv) {
  std::string path;
  if (s.file.untitledFlag == 1 || trimmedLength(s.file.drawingPath) == 0) {
    path = chooseSaveName(s, sv, s.file.currentFolder);
    if (path.empty()) return 2;
  } else {
    path = forceDrawingExtension(s.file.drawingPath);
  }
  setStatusText(s, kStatusSave);
  takePath(s, path);

  // Both protections are settled before anything is touched, so that a
  // declined question leaves every file as it was.
  const std::string backup = backupPath(path);
  if (CHECKREADONLY(backup, sv.ui, s.texts) == 1) return 2;
  if (CHECKREADONLY(path, sv.ui, s.texts) == 1) return 2;
  makeBackup(path, backup);

  writeDrawing(s, sv, path);
  endSave(s);
  return 2;
}

int SAVEDATAS(AppState& s, FileCommandServices& sv) {
  std::string start = s.file.drawingPath;
  if (lastSeparator(start, PathSource::Native) == std::string::npos) start = s.file.currentFolder + start;
  const std::string path = chooseSaveName(s, sv, start);
  if (path.empty()) return 2;
  setStatusText(s, kStatusSave);
  if (sv.ui.messageBox(s.texts.saveMessages(2), s.texts.saveMessages(4), MessageIcon::Stop,
                       MessageButtons::YesNo) != MessageAnswer::Yes)
    return 2;
  takePath(s, path);
  writeDrawing(s, sv, path);
  FILESORT(s.config.recentFiles, s.file.drawingPath);
  FILEMENU(s);
  endSave(s);
  return 2;
}

int NEUDAT(AppState& s, FileCommandServices& sv) {
  if (refused(s, sv)) return 2;
  if (s.file.savedFlag == 0) {
    const NewPromptText prompt = newPromptText(s.language());
    switch (sv.ui.messageBox(prompt.title, prompt.text, MessageIcon::Stop, MessageButtons::YesNoCancel)) {
      case MessageAnswer::Yes: SAVEDAT(s, sv); break;
      case MessageAnswer::No: s.file.savedFlag = 1; break;
      default: UNSAVED(s); break;
    }
  }
  if (s.file.savedFlag != 1) return 2;

  s.file.captionName = newDrawingCaptionName(s.currentLanguage);
  s.file.captionMarked = false;
  s.hooks.notifyCaption();
  s.file.drawingPath = s.file.currentFolder + newDrawingFileName(s.currentLanguage);
  s.file.nameFilePresent = nameFileExists(s.file.drawingPath) ? 1 : 0;

  CLEAR(s);

  // The configured settings replace what the previous drawing changed.  The
  // recent files and the languages belong to this run, not to the drawing:
  // the interface cannot change its language before the next start, and a
  // language chosen for that start must still be written at exit.
  const std::array<std::string, 5> recent = s.config.recentFiles;
  const std::int32_t language = s.currentLanguage;
  const std::int32_t nextLanguage = s.nextStartLanguage;
  LOADCFG(s);
  s.config.recentFiles = recent;
  s.currentLanguage = language;
  s.nextStartLanguage = nextLanguage;
  setLanguageChecks(s.options, language);

  // A new drawing starts at zoom 1:1, whatever pitch the configuration holds.
  s.view.gridPitch = 15;
  s.view.zoomMarks = {1, 0, 0};
  s.view.dotRadius = 3;

  DEFAULTS(s);
  s.hooks.redrawAll();
  return 2;
}

}  // namespace kalviro
