#pragma once
// The two life-cycle callbacks of the main window: INITDRAW prepares an
// empty, untitled drawing (or opens the drawing named on the command line,
// the most recent one, or at the first start a copy of the example) once
// the window exists; EXITDRAW asks to save a
// modified drawing, writes the configuration back and frees the drawing
// when the window closes.

#include <string>

#include "core/model/app_state.h"
#include "core/model/field_labels.h"
#include "core/shell/file_commands.h"

namespace kalviro {

class SoundPlayer;

struct LifecycleServices {
  FileCommandServices files;
  SoundPlayer* sound = nullptr;  // null: no sound output
  LabelRoutines labelRoutines = LabelRoutines::pageCountsOnly();
};

// Returns 2.  `commandLineArgument` is the program's first argument, empty
// when there is none.
int INITDRAW(AppState& s, LifecycleServices& sv, const std::string& commandLineArgument);

// Returns 0 when the window may close, 1 when it stays open.
int EXITDRAW(AppState& s, LifecycleServices& sv);

// When memory has run out: ALLOCERR's message, then the exit sequence
// without the save prompt (the drawing in memory may be incomplete and is
// not written): the goodbye sound, the configuration with this run's recent
// files and next-start language.  Returns 0, the window closes.
int exitAfterAllocationFailure(AppState& s, LifecycleServices& sv);

// The drawing named by a command-line argument: double quotes count as
// blanks and surrounding blanks go; only an argument that names a drawing
// file (".kvr" in any letter case) counts.  Empty otherwise.  A relative
// path is taken from `workingFolder` (the folder the program was started
// in), so that the recent files name it from anywhere.
std::string drawingFromArgument(std::string_view argument, std::string_view workingFolder);

}  // namespace kalviro
