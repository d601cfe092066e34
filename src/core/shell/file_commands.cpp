#include "core/shell/file_commands.h"

#include <algorithm>
#include <array>
#include <filesystem>
#include <system_error>

#include "core/files/drawing_file.h"
#include "core/files/own_file.h"
#include "core/shell/file_dialogs.h"
#include "core/settings/languages.h"
#include "core/shell/menu_model.h"
#include "core/files/modified_state.h"
#include "text/cp1252.h"
#include "text/paths.h"
#include "core/shell/start_program.h"
#include "core/files/write_protection.h"
#include "core/shell/status_line.h"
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
// itself.  Only a written file becomes the drawing's name (path, folder,
// caption): after a failure the drawing keeps the name and mark of what is
// still unsaved, so that the next Save does not aim at a file that never was.
bool writeDrawing(AppState& s, FileCommandServices& sv, const std::string& path,
                  const FileReplaceOptions& replace, const BeforeReplace& beforeReplace = {}) {
  const SaveResult r = SAVEDATA(s, path, sv.ui, replace, beforeReplace);
  if (r.status == SaveStatus::FieldTooLong)
    sv.ui.messageBox(s.texts.saveMessages(2), r.message, MessageIcon::Stop, MessageButtons::Ok);
  if (!r.saved()) return false;
  s.file.drawingPath = path;
  s.file.currentFolder = std::string(folderOf(path, PathSource::Native));
  s.file.untitledFlag = 0;
  s.file.importedName = false;
  showSavedName(s);
  return true;
}

std::string backupFailureQuestion(Language language, const std::string& backup, const std::string& reason) {
  const std::string shown = utf8ToCp1252Lossy(backup);
  const std::string why = utf8ToCp1252Lossy(reason);
  switch (language) {
    case Language::German:
      return "Die Sicherungskopie\r" + shown + "\rkonnte nicht geschrieben werden: " + why +
             ".\r\rOhne neue Sicherungskopie sichern?";
    case Language::French:
      return "La copie de sauvegarde\r" + shown + "\rn'a pas pu \xEAtre \xE9" "crite : " + why +
             ".\r\rEnregistrer sans nouvelle copie de sauvegarde ?";
    default:
      return "The backup\r" + shown + "\rcould not be written: " + why + ".\r\rSave without a new backup?";
  }
}

// Keeps the file about to be replaced as the backup, when its successor is
// complete; a file to be overwritten in place needs a copy of its own.  A
// backup that cannot be made is told: saving on would leave the previous
// version nowhere, so the user decides.  False when the save is to end.
bool keepBackup(AppState& s, FileCommandServices& sv, const std::string& drawing, const std::string& backup,
                bool inPlace) {
  FileBackup how = sv.backup;
  how.byteCopy = how.byteCopy || inPlace;
  const BackupResult r = how.keep(drawing, backup);
  if (!r.failed()) return true;
  return sv.ui.messageBox(s.texts.saveMessages(2), backupFailureQuestion(s.language(), backup, r.reason),
                          MessageIcon::Exclamation, MessageButtons::YesNo) == MessageAnswer::Yes;
}

// Asks for a new name; empty when cancelled or the existing file may not be
// overwritten.  The overwrite question concerns the name as it will be
// written, extension included.
std::string chooseSaveName(AppState& s, FileCommandServices& sv, std::string start) {
  if (!FISELAS(s, sv.ui, start, kDrawingFilter, s.texts.saveMessages(1), kPathWidth)) return {};
  std::string path = drawingSaveName(start);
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

// The first save of an imported drawing: its name is the deck's, and a
// drawing of that name may lie beside the deck in another letter case
// (GRID.KVR beside GRID.NET), which would share its result tables.  The
// user is asked as Save as asks for an existing file; Yes writes over that
// file, in its spelling.  Empty when the user declines.
std::string confirmImportedName(AppState& s, FileCommandServices& sv, const std::string& path) {
  const std::size_t nameStart = fileNameStart(path, PathSource::Native);
  const std::string folder = nameStart == 0 ? std::string(".") : path.substr(0, nameStart);
  const std::optional<std::filesystem::path> found = findCaseInsensitive(folder, std::string_view(path).substr(nameStart));
  if (!found) return path;
  if (sv.ui.messageBox(s.texts.saveMessages(2), s.texts.saveMessages(3), MessageIcon::Question,
                       MessageButtons::YesNo) != MessageAnswer::Yes)
    return {};
  return path.substr(0, nameStart) + found->filename().string();
}

void endSave(AppState& s) {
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

std::string drawingSaveName(std::string_view chosen) {
  std::string path = forceDrawingExtension(chosen);
  if (path == chosen || fileExists(path)) return path;
  const std::size_t nameStart = fileNameStart(path, PathSource::Native);
  const std::string_view name = std::string_view(path).substr(nameStart);
  const std::string_view stem = name.substr(0, name.size() - kDrawingExtension.size());
  const std::string folder = nameStart == 0 ? std::string(".") : path.substr(0, nameStart);
  // Among several spellings the byte-wise smallest, so that the choice does
  // not depend on the folder's order.
  std::string found;
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
    const std::string other = entry.path().filename().string();
    if (other.size() != name.size() || !std::string_view(other).starts_with(stem) ||
        !sameIgnoringAsciiCase(std::string_view(other).substr(stem.size()), kDrawingExtension))
      continue;
    if (found.empty() || other < found) found = other;
  }
  if (!found.empty()) path.replace(nameStart, std::string::npos, found);
  return path;
}

std::string backupPath(std::string_view drawingPath) {
  const std::size_t dot = extensionPoint(drawingPath, PathSource::Native);
  std::string out(drawingPath.substr(0, dot == std::string_view::npos ? drawingPath.size() : dot));
  out += ".BAK";
  return out;
}

namespace {

// One file under two names: the same file on disk, or, where neither exists
// yet, the same place.
bool sameFile(const std::string& a, const std::string& b) {
  if (a.empty() || b.empty()) return false;
  std::error_code ec;
  if (std::filesystem::equivalent(a, b, ec)) return true;
  std::error_code ea;
  std::error_code eb;
  const std::filesystem::path ca = std::filesystem::weakly_canonical(a, ea);
  const std::filesystem::path cb = std::filesystem::weakly_canonical(b, eb);
  return !ea && !eb && ca == cb;
}

// The backup's name in any letter case: a copy from another system may
// spell it "net.bak".
bool isBackupOf(const std::string& path, const std::string& drawingPath) {
  if (drawingPath.empty()) return false;
  const std::string backup = backupPath(drawingPath);
  if (!sameIgnoringAsciiCase(fileName(path, PathSource::Native), fileName(backup, PathSource::Native)))
    return false;
  const std::string folder(folderOf(path, PathSource::Native));
  const std::string backupFolder(folderOf(backup, PathSource::Native));
  return sameFile(folder.empty() ? "." : folder, backupFolder.empty() ? "." : backupFolder);
}

std::string drawingFileRefusal(Language language, bool backup, const std::string& path) {
  const std::string shown = utf8ToCp1252Lossy(path);
  switch (language) {
    case Language::German:
      return std::string(backup ? "Dies ist die Sicherungskopie der Zeichnung:\r"
                                : "Dies ist die Datei der Zeichnung selbst:\r") +
             shown + "\rSie wird nicht \xFC" "berschrieben; bitte einen anderen Namen w\xE4hlen.";
    case Language::French:
      return std::string(backup ? "C'est la copie de sauvegarde du dessin :\r"
                                : "C'est le fichier du dessin lui-m\xEAme :\r") +
             shown + "\rCe fichier n'est pas remplac\xE9 ; veuillez choisir un autre nom.";
    default:
      return std::string(backup ? "This is the drawing's backup:\r" : "This is the drawing's own file:\r") + shown +
             "\rIt is not overwritten; please choose another name.";
  }
}

}  // namespace

bool mayWriteOutputFile(const AppState& s, UserInteraction& ui, const std::string& path, std::string_view title) {
  const bool own = sameFile(path, s.file.drawingPath);
  if (own || isBackupOf(path, s.file.drawingPath)) {
    ui.messageBox(title, drawingFileRefusal(s.language(), !own, path), MessageIcon::Exclamation, MessageButtons::Ok);
    return false;
  }
  // A link in the file's place would be written through to a file the
  // user never chose.
  if (const std::optional<std::filesystem::path> found = foreignEntry(path)) {
    showOwnFileRefusal(ui, *found, s.language());
    return false;
  }
  return !fileExists(path) || ui.messageBox(s.texts.saveMessages(2), s.texts.saveMessages(3), MessageIcon::Question,
                                            MessageButtons::YesNo) == MessageAnswer::Yes;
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
  const bool imported = s.file.importedName;
  std::string path;
  if (s.file.untitledFlag == 1 || trimmedLength(s.file.drawingPath) == 0) {
    path = chooseSaveName(s, sv, s.file.currentFolder);
    if (path.empty()) return 2;
  } else {
    path = drawingSaveName(s.file.drawingPath);
    if (s.file.importedName) path = confirmImportedName(s, sv, path);
    if (path.empty()) return 2;
  }
  setStatusText(s, kStatusSave);

  // Both protections are settled before anything is touched, so that a
  // declined question leaves every file as it was.
  const std::string backup = backupPath(path);
  if (CHECKREADONLY(backup, sv.ui, s.texts) == 1) return 2;
  if (CHECKREADONLY(path, sv.ui, s.texts) == 1) return 2;
  // A shared drawing stays its owner's.
  FileReplaceOptions replace = sv.replace;
  replace.keepOwner = true;
  if (writeDrawing(s, sv, path, replace, [&](bool inPlace) { return keepBackup(s, sv, path, backup, inPlace); }) &&
      imported) {
    // An imported drawing is listed once it is a file, under the name it
    // was written as.
    FILESORT(s.config.recentFiles, s.file.drawingPath);
    FILEMENU(s);
  }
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
  if (writeDrawing(s, sv, path, sv.replace)) {
    FILESORT(s.config.recentFiles, s.file.drawingPath);
    FILEMENU(s);
  }
  endSave(s);
  return 2;
}

void startNewDrawing(AppState& s) {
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

  startNewDrawing(s);
  s.hooks.redrawAll();
  return 2;
}

}  // namespace kalviro
