#pragma once
// The commands of the File menu that concern drawing files (Open, Save,
// Save as, New, the recent files and a dropped file) and the save prompts
// that guard every command replacing the drawing.  They talk to the user
// only through UserInteraction and tell the window what changed through the
// state's hooks; each callback returns 2, the main window stays open.

#include <cstdint>
#include <string>
#include <string_view>

#include "core/model/app_state.h"
#include "platform/file_backup.h"
#include "platform/file_replace.h"

namespace kalviro {

class ProgramStarter;
class UserInteraction;

// Everything the file commands use besides the state.
struct FileCommandServices {
  UserInteraction& ui;
  // While an external program is awaited, commands that replace the drawing
  // are refused (and offer to stop it); null when no program can be started.
  ProgramStarter* starter = nullptr;
  // How Save keeps the previous file as the backup.
  FileBackup backup{};
  // How the drawing file reaches the disk (tests make it fail).
  FileReplaceOptions replace{};
};

// The save prompt of Open, recent files and drop: asks only while the
// drawing has unsaved changes.  Yes saves, No gives the changes up, Cancel
// keeps them.  The command goes on only when the drawing counts as saved
// afterwards; one that then does not replace the drawing after a No marks it
// modified again, so that its changes are still offered for saving at exit.
enum class PromptAnswer { NotAsked, Saved, Discarded, Cancelled };
PromptAnswer savePrompt(AppState& s, FileCommandServices& sv, std::string_view title,
                        std::string_view question);

// Whether a path names a drawing file: its file name (never a folder on the
// way) contains ".kvr" in any letter case.
bool isDrawingFileName(std::string_view path);
// Gives the extension to a chosen file name: a drawing file name stays as it
// is; otherwise the extension of the file name (never a point in a folder
// name, nor the leading point of a hidden file's name) becomes ".KVR", or
// ".KVR" is appended.  The letter case of the path is kept.
std::string forceDrawingExtension(std::string_view path);
// The file a save writes for a chosen name: forceDrawingExtension, except
// that where the extension was given here and the folder holds a file of
// that name whose extension differs only in letter case (".kvr"), that file
// is meant (file names on Linux tell the cases apart; the user does not).
std::string drawingSaveName(std::string_view chosen);
// The backup of a drawing: its path up to and including the point of the
// file name's extension, then "BAK" (".BAK" appended when it has none).
std::string backupPath(std::string_view drawingPath);

// Before output that is not the drawing (a metafile, a printed PDF) is
// written to `path`: the drawing's own file and its backup are refused with
// a message titled `title`; any other existing file is replaced only when
// the user agrees to the question Save as asks.  True when the file may be
// written.
bool mayWriteOutputFile(const AppState& s, UserInteraction& ui, const std::string& path, std::string_view title);

// Open, New, a recent file and a drop replace the drawing; while a started
// program is awaited they are refused with a notice, since the awaiting
// command resumes on the drawing.
int LOADDAT(AppState& s, FileCommandServices& sv);
// Save keeps the previous file as the backup (backupPath), once the new
// file is complete and about to replace it, so that a save refused or
// failed before leaves the drawing and its backup as they were; when the
// backup fails, the user chooses whether to save without a new backup.
// A drawing of another user (or of a group this user is not in) stays
// his, in its group and mode: it is written in place, after a copy of it
// became the backup.  Save as writes no backup and puts the new path at the
// top of the recent files.  Both take
// the new name (path, folder, caption, recent files) only once the file is
// written: after a failure the drawing keeps the name it had.  The first
// save of an imported drawing asks, as Save as does, before it writes over
// a file of its name in any letter case, and then writes that file and
// puts it at the top of the recent files: the import named the drawing but
// listed nothing, since only a file that was written can be opened again.
int SAVEDAT(AppState& s, FileCommandServices& sv);
int SAVEDATAS(AppState& s, FileCommandServices& sv);
int NEUDAT(AppState& s, FileCommandServices& sv);
// What New and File > Import do to begin a drawing afresh: CLEAR, the
// configured settings read again (this run's recent files and languages
// kept), zoom 1:1, DEFAULTS.  Nothing is redrawn.
void startNewDrawing(AppState& s);
// A recent-file item: opens `path` after the save prompt.
int MENULOAD(AppState& s, FileCommandServices& sv, const std::string& path);
// A file dropped on the window: a drawing is opened after the save prompt,
// anything else is ignored.
int DROPDAT(AppState& s, FileCommandServices& sv, const std::string& path);

// FILEMENU: rebuilds the recent-file items of the File menu from the
// recent-file list.
void FILEMENU(const AppState& s);

// The name of a new drawing in the caption and its file name, by language.
std::string newDrawingCaptionName(std::int32_t languageCode);
std::string newDrawingFileName(std::int32_t languageCode);

}  // namespace kalviro
