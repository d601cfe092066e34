#pragma once
// FISEL and FISELAS, the program's only file choosers: the open and the save
// dialog.  Callers describe the file types in a compact filter text of
// pattern and description pairs ("*.wmf,Windows-Metafile,*.emf,Enh.
// Windows-Metafile"; a single "*.kvr" is enough) and pass a start path (a
// folder ending in "/", a file name, both, or nothing).  The chosen path is
// native and returned as the dialog gives it: never upper-cased, and never
// cut to the caller's width; a path longer than the caller can keep is
// refused with a message, as if the dialog had been cancelled.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/model/app_state.h"
#include "platform/user_interaction.h"

namespace kalviro {

// The file types of the dialog for a filter text: each pair as pattern and
// "description (pattern)", a description shorter than two characters or
// missing read as "Auswahl", then "Alle Dateien (*.*)" for "*.*".  A blank
// filter text, or "*.*", gives that last entry alone.  The programs pattern
// "*.exe" becomes an entry of the executable files, shown as its description.
std::vector<FileFilter> fileDialogFilters(std::string_view filterText);

// Where a dialog starts: the folder part of the start path (up to and
// including its last "/") and the file name behind it.  A blank start path,
// or the file name "*.*", stands for the filter text; such a pattern is
// not put into the file-name field (the file types already select), so
// `file` is then empty.
struct FileDialogStart {
  std::string folder;
  std::string file;
};
FileDialogStart fileDialogStart(std::string_view startPath, std::string_view filterText);

// The dialog's title: the title text without trailing blanks, at most 30
// characters.
std::string fileDialogTitle(std::string_view title);

// The name a save dialog's choice is written under when the file type the
// user selected gives the extension: a name typed without one gets the
// selected type's; an extension made of pattern characters
// ("NET.[eE][mM][fF]", from a dialog that put a pattern there) is replaced
// by it; any other extension the user typed stays.  A type without an extension of its own ("*.*"), or
// no type reported, leaves the name as it is.
std::string nameForFileType(std::string_view chosen, const std::vector<FileFilter>& filters,
                            std::optional<std::size_t> selected);

// Tells the user that a chosen path is longer than the `width` bytes its
// caller can keep; the choice then counts as cancelled.
void refuseLongPath(const AppState& state, UserInteraction& ui, std::string_view chosen, std::size_t width);

// Whether the save dialog's choice is taken as typed or gets the extension
// of the selected file type (nameForFileType).
enum class SaveExtension { AsTyped, OfChosenType };

// On entry `path` holds the start path; on return the chosen file, or
// nothing when the user cancelled or the chosen path is longer than `width`
// bytes.  Returns whether a file was chosen.
bool FISEL(const AppState& state, UserInteraction& ui, std::string& path, std::string_view filterText,
           std::string_view title, std::size_t width = 200);
bool FISELAS(const AppState& state, UserInteraction& ui, std::string& path, std::string_view filterText,
             std::string_view title, std::size_t width = 200, SaveExtension extension = SaveExtension::AsTyped);

}  // namespace kalviro
