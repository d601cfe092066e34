#pragma once
// The commands of the File menu that concern drawing files (Open, Save,
// Save as, New, the recent files and a dropped file) and the save prompts
// that guard every command replacing the drawing.  They talk to the user
// only through UserInteraction and tell the window what changed through the
// state's hooks; each callback returns 2, the main window stays open.

#include <string>

#include "core/app_state.h"

namespace kalviro {

class ProgramStarter;
class UserInteraction;

// Everything the file commands use besides the state.
struct FileCommandServices {
  UserInteraction& ui;
  // While an external program is awaited, commands that replace the drawing
  // are refused; null when no program can be started.
  const ProgramStarter* starter = nullptr;
};

// The save prompt of Open, recent files and drop (and, with its own texts,
// of New and the exit): asks only while the drawing has unsaved changes.
// Yes saves, No gives the changes up, Cancel keeps them.  The command goes
// on only when the drawing counts as saved afterwards.
enum class PromptAnswer { NotAsked, Saved, Discarded, Cancelled };
PromptAnswer savePrompt(AppState& s, FileCommandServices& sv, std::string_view title,
                        std::string_view question);

// Gives the extension to a chosen file name: a name that already carries
// ".kvr" (in any letter case) stays; otherwise the extension of the file
// name (never a point in a folder name) becomes ".KVR", or ".KVR" is
// appended.  Letter case of the path is kept.
std::string forceDrawingExtension(std::string_view path);
// The backup of a drawing: its path up to and including the last point of
// the file name, then "BAK".
std::string backupPath(std::string_view drawingPath);

int LOADDAT(AppState& s, FileCommandServices& sv);
int SAVEDAT(AppState& s, FileCommandServices& sv);
int SAVEDATAS(AppState& s, FileCommandServices& sv);
int NEUDAT(AppState& s, FileCommandServices& sv);
// A recent-file item: opens `path` after the save prompt.
int MENULOAD(AppState& s, FileCommandServices& sv, const std::string& path);
// A file dropped on the window: a drawing is opened after the save prompt,
// anything else is ignored.
int DROPDAT(AppState& s, FileCommandServices& sv, const std::string& path);

// The name of a new drawing in the caption and its file name, by language.
std::string newDrawingCaptionName(std::int32_t languageCode);
std::string newDrawingFileName(std::int32_t languageCode);

}  // namespace kalviro
