#pragma once
// File > Import: a deck of the simulation program becomes a new drawing.
// IMPORT asks to save the drawing, lets the user choose the deck, begins a
// new drawing named after it ("<deck stem>.kvr" beside the deck, unsaved),
// runs IMPORTNET, which reads the deck section by section and builds the
// elements, fits the provisional places onto a sheet, and tells the user
// what was not taken over as it stood and whether the import failed.
// The new drawing enters the recent files only once it is saved.
// After a successful import it offers the arrangement of the network
// (node positions file, then TOPOLOGY2 with the user placing the nodes
// it does not know).
//
// While the deck is read the window's events go on (RD_NETWORK yields now
// and then), but every command that could change the drawing is refused
// with a notice and the drawing area ignores its events; scrolling, help
// and Esc stay.  While the arrangement runs the same commands are refused,
// but the drawing area takes the mouse and zoom stays usable.  EXITARRANGE
// (Esc) stops a running arrangement.

#include <functional>
#include <string>
#include <string_view>

#include "core/model/app_state.h"
#include "core/shell/file_commands.h"
#include "core/shell/menu_model.h"
#include "drawing/editor_view.h"
#include "import/import_state.h"

namespace kalviro {

struct ImportServices {
  FileCommandServices& files;
  // Lets the window handle its pending events; empty in tests.
  std::function<void()> yieldToEvents;
  // Shows the sheet format chosen (0 A4 .. 4 A0) on the drawing area
  // (scroll ranges); the view state is set already.  May be empty.
  std::function<void(int mark)> sheetFormatChanged;
  // The drawing editor, in which the user places the nodes that the
  // arrangement asks for; none: no node can be placed by the user, and an
  // arrangement that needs one stops there.
  EditorView* view = nullptr;
  // Lets the window handle its events, waiting for the next one, while the
  // arrangement waits for a click.
  std::function<void()> waitForEvents;
};

// The drawing path of an imported deck: its path up to the point of the
// file name's extension, then ".kvr" (appended when it has none).
std::string importedDrawingPath(std::string_view deckPath);

// IMPORTNET: reads st.deckPath into the drawing; failure is st.importFailed.
// A failed import writes no file beside the deck and leaves no macro folder
// it made: the deck's folder stays as the import found it.
void IMPORTNET(ImportRun& run);
// The section readers in their order, then CHECK_UN, on the open deck; 1
// when one of them could not go on (the rest are skipped).  A deck that
// ends before a section does is told here: the file, the section it ended
// in and the run files missing beside it (the controllers' reader tells
// its own).
int readSections(ImportRun& run);

int IMPORT(AppState& s, ImportState& st, ImportServices& sv);
int EXITARRANGE(ImportState& st, UserInteraction& ui);

// Whether `c` must wait while an import reads its deck: every command but
// the scroll commands, help and Esc; while it arranges, zoom and redraw
// are allowed too.
bool refusedDuringImport(Command c);
bool refusedDuringArrangement(Command c);
// For the window: true (after a notice) when an import reads or arranges
// and `c` must wait.
bool refuseDuringImport(const AppState& s, const ImportState& st, Command c, UserInteraction& ui);

// Registers IMPORT and EXITARRANGE and the refusal during an import.
void registerImportCommands(CommandRegistry& registry, AppState& s, ImportState& st, ImportServices& sv);

}  // namespace kalviro
