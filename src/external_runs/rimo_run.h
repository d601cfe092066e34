#pragma once
// The runs of the external load-flow and short-circuit program: the eight
// commands (two calculations, each with its output to the screen, the
// drawing, the printer or a file), the deck beside the drawing, the start
// of the program and the wait for it.
//
// A run writes its deck in full before the program is started: the deck
// is collected in memory and replaces the file on disk only when it is
// complete, so a run that stops (no program path, a refused write
// protection, a missing frequency, a cancelled data dialog, a value the
// deck cannot hold, a failed write) leaves the previous deck as it was and
// starts nothing.
//
// The program is started with its path from the configuration and a list
// of arguments, never with one command line split at blanks:
//   "/" directly followed by the deck's path,
//   the output switch: none for the screen, "/PRINT", "/LIST", or "/NONE"
//     for the drawing,
//   the language switch "/G" (German), "/F" (French) or "/E" (any other);
// in the folder of the drawing.  The run waits for it while the window
// stays responsive; a second run is refused during the wait.  Only the
// drawing variant redraws afterwards, so that the meters and tap marks
// read the result tables the program left.

#include <string>
#include <string_view>
#include <vector>

#include "core/model/app_state.h"
#include "core/shell/file_commands.h"
#include "external_runs/rimo_texts.h"
#include "platform/file_replace.h"
#include "platform/program_starter.h"
#include "platform/user_interaction.h"

namespace kalviro {

enum RimoOutput : std::int32_t {
  RIMO_GRAPHIC = 0,
  RIMO_SCREEN = 1,
  RIMO_PRINTER = 2,
  RIMO_FILE = 3,
};

struct RimoRunServices {
  UserInteraction& ui;
  ProgramStarter& starter;
  // Save (with its file dialog for an untitled drawing) before a drawing run.
  FileCommandServices& files;
  // Reaches the file-replace layer (tests make the disk fail through it).
  FileReplaceOptions replace{};
};

// Paths of the files a run writes are texts of at most this many bytes; a
// longer one is refused, never cut.
inline constexpr std::size_t kRunPathWidth = 200;

// The deck beside the drawing: its path with the file name's extension
// replaced by "dlf" (load flow), "dk2" (two-pole short circuit) or "dk3",
// or with it appended when the name has none; empty for an empty path.
std::string rimoDeckPath(const AppState& state, RimoCalculation calculation);

// The arguments the program is started with (see above).
std::vector<std::string> rimoArguments(std::string_view deckPath, std::int32_t mode, std::int32_t languageCode);

// LASTFLUSS(mode) and KURZ(mode): one run in an output mode.  Failures are
// told in message boxes; both return 0.
int LASTFLUSS(AppState& state, RimoRunServices& services, std::int32_t mode);
int KURZ(AppState& state, RimoRunServices& services, std::int32_t mode);

// The drawing variant asks to save a drawing with unsaved changes first:
// Yes saves (a cancelled or failed save runs nothing), No runs on the
// unsaved drawing, which stays modified (its results are then not shown),
// Cancel runs nothing.  True when the run may go on.
bool graphicRunSavePrompt(AppState& state, RimoRunServices& services);

// The command callbacks: F3, Shift+F3, F4, Shift+F4 and the menu items;
// each returns 2.
int LAST0(AppState& state, RimoRunServices& services);
int LAST1(AppState& state, RimoRunServices& services);
int LAST2(AppState& state, RimoRunServices& services);
int LAST3(AppState& state, RimoRunServices& services);
int KURZ0(AppState& state, RimoRunServices& services);
int KURZ1(AppState& state, RimoRunServices& services);
int KURZ2(AppState& state, RimoRunServices& services);
int KURZ3(AppState& state, RimoRunServices& services);

}  // namespace kalviro
