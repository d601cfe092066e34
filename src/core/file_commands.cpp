/*
 * Carries out the File commands on drawing files. Open, recent file and drop each check refused()
 * first, then savePrompt, and go on only when savedFlag is 1. When No gave the changes up but
 * nothing replaced the drawing, savedFlag goes back to 0. Save and Save as settle a name, point
 * the state at it through takePath and write through SAVEDATA. New asks with its own texts, then
 * clears the store and reloads the configuration.
 */
#include "core/file_commands.h"

#include <filesystem>
#include <system_error>

#include "core/drawing_file.h"
#include "core/file_dialogs.h"
#include "core/menu_model.h"
#include "core/modified_state.h"
#include "core/paths.h"
#include "core/start_program.h"
#include "core/write_protection.h"
#include "platform/user_interaction.h"

namespace kalviro {

namespace {

// Serves as the dialogs' filter and, appended to the current folder, as the Open dialog's starting
// path.
constexpr std::string_view kDrawingFilter = "*.kvr";
// Drawing paths are kept in fields of this width (recent files,
// configuration); a longer choice is refused by the dialog, never cut.
constexpr std::size_t kPathWidth = 200;

// Only A to Z are folded, so Windows-1252 letters above 127 compare with their case.
char lowerAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

// Scans every start position, and an empty pattern matches at once. For example, "net.KVR.old"
// contains ".kvr", so it counts as a drawing.
bool containsNoCase(std::string_view text, std::string_view pattern) {
  if (pattern.size() > text.size()) return false;
  for (std::size_t i = 0; i + pattern.size() <= text.size(); ++i) {
    std::size_t k = 0;
    while (k < pattern.size() && lowerAscii(text[i + k]) == lowerAscii(pattern[k])) ++k;
    if (k == pattern.size()) return true;
  }
  return false;
}

bool refused(const AppState& s, FileCommandServices& sv) {
  return sv.starter != nullptr && refuseWhileWaiting(*sv.starter, s, sv.ui);
}

// The error_code overload turns a filesystem error into false instead of an exception; an empty
// path is false without asking the disk.
bool fileExists(const std::string& path) {
  std::error_code ec;
  return !path.empty() && std::filesystem::exists(path, ec);
}

// Takes a drawing path as the current one: the folder for the dialogs and
// the name for the caption.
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
  // savePrompt set savedFlag to 1 on No so the command could go on. When loading then failed or
  // was skipped, 0 restores the unsaved state so that the exit still asks.
  if (answer == PromptAnswer::Discarded && !replaced) s.file.savedFlag = 0;
}

bool openDrawing(AppState& s, FileCommandServices& sv, const std::string& path) {
  const bool loaded =
      FILELOAD(s, path, std::filesystem::path(s.config.paths.libraryFolder), s.config.recentFiles, sv.ui);
  s.hooks.notifyRecentFiles();
  setStatusText(s, 1);
  return loaded;
}

// Writes the drawing to `path` and reports what the writer could not say
// itself.  Returns whether the drawing was written.
bool writeDrawing(AppState& s, FileCommandServices& sv, const std::string& path) {
  // Only FieldTooLong is shown here; SAVEDATA shows open and write failures itself, and
  // ProtectionKept needs no box.
  const SaveResult r = SAVEDATA(s, path, sv.ui);
  if (r.status == SaveStatus::FieldTooLong)
    sv.ui.messageBox(s.texts.saveMessages(2), r.message, MessageIcon::Stop, MessageButtons::Ok);
  if (r.saved()) showSavedName(s);
  return r.saved();
}

// Asks for a new name; empty when cancelled or the existing file may not be
// overwritten.  The overwrite question concerns the name as it will be
// written, extension included.
std::string chooseSaveName(AppState& s, FileCommandServices& sv, std::string start) {
  if (!FISELAS(s, sv.ui, start, kDrawingFilter, s.texts.saveMessages(1), kPathWidth)) return {};
  // For example, when the user types "/d/net", the overwrite question concerns "/d/net.KVR", the
  // file that would actually be replaced.
  std::string path = forceDrawingExtension(start);
  if (fileExists(path) &&
      sv.ui.messageBox(s.texts.saveMessages(2), s.texts.saveMessages(3), MessageIcon::Question,
                       MessageButtons::YesNo) != MessageAnswer::Yes)
    return {};
  return path;
}

void endSave(AppState& s) {
  s.file.untitledFlag = 0;
  s.edit.editMode = EDIT_MODIFY;
  setStatusText(s, 1);
}

}  // namespace

// Codes 1 to 3 have their own names; 0 and any other code give the English one.
std::string newDrawingCaptionName(std::int32_t languageCode) {
  switch (languageCode) {
    case 1: return "NEU.KVR";
    case 2: return "NOUVEAU.KVR";
    case 3: return "NOVO.KVR";
    default: return "NEW.KVR";
  }
}

std::string newDrawingFileName(std::int32_t languageCode) {
  std::string name = newDrawingCaptionName(languageCode);
  for (char& c : name) c = lowerAscii(c);
  return name;
}

PromptAnswer savePrompt(AppState& s, FileCommandServices& sv, std::string_view title, std::string_view question) {
  if (s.file.savedFlag != 0) return PromptAnswer::NotAsked;
  switch (sv.ui.messageBox(title, question, MessageIcon::Stop, MessageButtons::YesNoCancel)) {
    case MessageAnswer::Yes:
      SAVEDAT(s, sv);
      // A Yes does not prove that a save happened, because SAVEDAT returns 2 even when its dialog
      // was cancelled or the write failed, so the flag decides.
      return s.file.savedFlag == 1 ? PromptAnswer::Saved : PromptAnswer::Cancelled;
    case MessageAnswer::No:
      s.file.savedFlag = 1;
      return PromptAnswer::Discarded;
    default:
      return PromptAnswer::Cancelled;
  }
}

// Only the file name is searched, so a point in a folder never counts. For example,
// "/a.b/plan.txt" becomes "/a.b/plan.KVR" and "/a.b/net" becomes "/a.b/net.KVR".
std::string forceDrawingExtension(std::string_view path) {
  const std::size_t sep = lastSeparator(path, PathSource::Native);
  const std::size_t nameStart = sep == std::string_view::npos ? 0 : sep + 1;
  std::string_view name = path.substr(nameStart);
  if (containsNoCase(name, ".kvr")) return std::string(path);
  const std::size_t dot = name.rfind('.');
  std::string out(path.substr(0, dot == std::string_view::npos ? path.size() : nameStart + dot));
  out += ".KVR";
  return out;
}

std::string backupPath(std::string_view drawingPath) {
  const std::size_t sep = lastSeparator(drawingPath, PathSource::Native);
  const std::size_t nameStart = sep == std::string_view::npos ? 0 : sep + 1;
  // The point is searched in the file name only; "/d/net.KVR" gives "/d/net.BAK", and "/d/net"
  // gives "/d/net.BAK" too.
  const std::size_t dot = drawingPath.substr(nameStart).rfind('.');
  std::string out(drawingPath.substr(0, dot == std::string_view::npos ? drawingPath.size() : nameStart + dot));
  out += ".BAK";
  return out;
}

int LOADDAT(AppState& s, FileCommandServices& sv) {
  if (refused(s, sv)) return 2;
  const PromptAnswer answer = savePrompt(s, sv, s.texts.openMessages(1), s.texts.openMessages(2));
  // Cancel, or a Yes whose save failed, leaves the flag at 0 and ends the command with the drawing
  // untouched.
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
  // A recent slot whose trimmed length is 0 is ignored before any prompt.
  if (trimmedLength(path) == 0) return 2;
  const PromptAnswer answer = savePrompt(s, sv, s.texts.openMessages(1), s.texts.openMessages(2));
  if (s.file.savedFlag != 1) return 2;
  keepChangesIfNotReplaced(s, answer, openDrawing(s, sv, path));
  return 2;
}

int DROPDAT(AppState& s, FileCommandServices& sv, const std::string& path) {
  if (refused(s, sv)) return 2;
  const PromptAnswer answer = savePrompt(s, sv, s.texts.openMessages(1), s.texts.openMessages(2));
  if (s.file.savedFlag != 1) return 2;
  bool replaced = false;
  // A dropped file is opened only when ".kvr" appears anywhere in its path, in any letter case;
  // anything else is ignored after the prompt.
  if (containsNoCase(path, ".kvr")) replaced = openDrawing(s, sv, path);
  keepChangesIfNotReplaced(s, answer, replaced);
  return 2;
}

int SAVEDAT(AppState& s, FileCommandServices& sv) {
  std::string path;
  // An untitled drawing or a blank path asks for a name, starting in the current folder; otherwise
  // the current path is kept with its extension forced.
  if (s.file.untitledFlag == 1 || trimmedLength(s.file.drawingPath) == 0) {
    path = chooseSaveName(s, sv, s.file.currentFolder);
    if (path.empty()) return 2;
  } else {
    path = forceDrawingExtension(s.file.drawingPath);
  }
  setStatusText(s, 5);
  takePath(s, path);

  // Both protections are settled before anything is touched, so that a
  // declined question erases nothing.
  const std::string backup = backupPath(path);
  if (CHECKREADONLY(backup, sv.ui, s.texts) == 1) return 2;
  if (CHECKREADONLY(path, sv.ui, s.texts) == 1) return 2;
  // The backup is a copy: the drawing file itself is replaced only when the
  // new one has been written completely, so a failed write loses nothing.
  std::error_code ec;
  // Both calls use the error_code overloads, so a backup that cannot be removed or copied does not
  // stop the write.
  std::filesystem::remove(backup, ec);
  if (fileExists(path))
    std::filesystem::copy_file(path, backup, std::filesystem::copy_options::overwrite_existing, ec);

  // The result is not checked here; by SAVEDATA's own rules, a failed write leaves the saved flag
  // as it was.
  writeDrawing(s, sv, path);
  endSave(s);
  return 2;
}

int SAVEDATAS(AppState& s, FileCommandServices& sv) {
  std::string start = s.file.drawingPath;
  // A bare file name with no separator gets the current folder in front, so the dialog opens
  // there.
  if (lastSeparator(start, PathSource::Native) == std::string::npos) start = s.file.currentFolder + start;
  const std::string path = chooseSaveName(s, sv, start);
  if (path.empty()) return 2;
  setStatusText(s, 5);
  // A second Yes/No question comes after the name is chosen; anything but Yes ends the command
  // before the path is taken or anything is written.
  if (sv.ui.messageBox(s.texts.saveMessages(2), s.texts.saveMessages(4), MessageIcon::Stop,
                       MessageButtons::YesNo) != MessageAnswer::Yes)
    return 2;
  takePath(s, path);
  writeDrawing(s, sv, path);
  s.file.untitledFlag = 0;
  // Unlike Save, Save as moves the new path to the top of the recent files and tells the window.
  FILESORT(s.config.recentFiles, s.file.drawingPath);
  s.hooks.notifyRecentFiles();
  endSave(s);
  return 2;
}

int NEUDAT(AppState& s, FileCommandServices& sv) {
  if (refused(s, sv)) return 2;
  if (s.file.savedFlag == 0) {
    // These texts are chosen here by the language, not taken from the
    // interface text set.
    std::string_view title = "New graphic";
    // The texts are Windows-1252 bytes with a carriage return as the line break; code 3 keeps the
    // English title.
    std::string_view text = "The graphic is not yet saved!\rSave changes?";
    switch (s.currentLanguage) {
      case 1:
        title = "Neue Grafik";
        text = "Die Zeichnung ist noch nicht gesichert!\r\xC4nderungen sichern?";
        break;
      case 2:
        title = "Nouveau graphe";
        text = "Le graphe n'est encore sauvegard\xE9 \rSauvegarder modifications?";
        break;
      case 3:
        text = "O grafico ainda n\xE3o esta salvo!\rSalvar Modifica\xE7\xF5" "es?";
        break;
      default:
        break;
    }
    switch (sv.ui.messageBox(title, text, MessageIcon::Stop, MessageButtons::YesNoCancel)) {
      case MessageAnswer::Yes: SAVEDAT(s, sv); break;
      case MessageAnswer::No: s.file.savedFlag = 1; break;
      // Cancel and any other answer go to UNSAVED, and the flag check below decides whether the
      // command goes on.
      default: UNSAVED(s); break;
    }
  }
  if (s.file.savedFlag != 1) return 2;

  s.file.captionName = newDrawingCaptionName(s.currentLanguage);
  s.file.captionMarked = false;
  s.hooks.notifyCaption();
  // The new drawing's path lies in the current folder under the lower-case name, and
  // nameFilePresent records whether an import name file sits beside it.
  s.file.drawingPath = s.file.currentFolder + newDrawingFileName(s.currentLanguage);
  s.file.nameFilePresent = nameFileExists(s.file.drawingPath) ? 1 : 0;

  CLEAR(s);
  // Grid pitch, zoom marks and dot radius are reset together, and only when the pitch differs from
  // 15.
  if (s.view.gridPitch != 15) {
    s.view.gridPitch = 15;
    s.view.zoomMarks = {1, 0, 0};
    s.view.dotRadius = 3;
  }
  LOADCFG(s);
  DEFAULTS(s);
  s.hooks.redrawAll();
  return 2;
}

}  // namespace kalviro
