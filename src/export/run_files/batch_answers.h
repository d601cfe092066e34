#pragma once
// The batch answer file of a simulation run: the simulation program is
// driven through numbered menus, and this file holds one answer per line in
// the order the program asks for them, so that a run needs nobody at the
// keyboard.  It lies beside the network file with the extension BAT.
//
// An answer line is the answer left-aligned in 39 columns, "!", the menu
// number right-aligned in 3, "!", then one blank and the German comment
// when there is one.  The file ends with "VASTRON-BATCHFILE-ENDE".

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/model/app_state.h"
#include "platform/file_replace.h"
#include "platform/user_interaction.h"

namespace kalviro {

// The network file's path up to and including its last point, then "BAT".
std::string batchAnswerPath(std::string_view netPath);

// One answer line; a menu of 0 with an empty answer is the empty line.
std::string batchAnswerLine(std::string_view answer, int menu, std::string_view comment = {});

// The lines of the run's answers, chosen by kind and mode as the export
// driver passes them (mode -1 for the F12 run).  Sets the wait-and-redraw
// flag of the work block: 1 for load flow and the two short circuits, for
// a dynamic simulation exactly when the drawing holds a meter that is not
// deleted, unchanged for the eigenvalue analysis.  The PROBEX counts are
// fetched through the relay's data dialog while they do not read as
// required; false when the user cancelled there, or the integration step
// of a COMTRADE run is no number (told).  CUR_ROW is left as found.
bool batchAnswerLines(AppState& state, UserInteraction& ui, std::int32_t mode, std::int32_t kind,
                      std::vector<std::string>& lines);

// VAST_BAT: writes the batch answer file (after the write-protection
// question) for kinds 0 to 2; other kinds write nothing.  Returns 0 when
// the file was written or nothing was due, 1 when the run must stop (the
// user kept the protection, cancelled a dialog, or the file could not be
// written, which is told).  A stopped run leaves an old file unchanged.
int VAST_BAT(AppState& state, UserInteraction& ui, std::int32_t mode, std::int32_t kind,
             const FileReplaceOptions& replace = {});

}  // namespace kalviro
