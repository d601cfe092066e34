#pragma once
// STARTPRG: starts an external program (the calculator, an editor, the
// calculation programs, a viewer) and tells the user in the interface
// language when it cannot be started.  A program that starts but fails on
// its own is not reported: callers find out from what it wrote; those of
// the calculation programs report one that a signal ended
// (reportSignalEnd).

#include <string>
#include <string_view>
#include <vector>

#include "core/model/app_state.h"
#include "core/shell/menu_model.h"
#include "platform/program_starter.h"
#include "platform/user_interaction.h"

namespace kalviro {

// Where the user sets the program a caller starts, for the message of a
// start that cannot find it.
enum class ProgramSource {
  Fixed,              // chosen by KALVIRO itself (the calculator, KALVIRO)
  Pathnames,          // the dialog Parameters > Pathnames
  ConfigurationFile,  // a line of the configuration file, in no dialog
};

// Starts `program` with `args` in the folder of the current drawing.  A
// `wait` other than 0 returns only when the program has ended; meanwhile the
// window stays usable.  A blank program starts nothing and says nothing.
// A failed start shows one stop message: what went wrong, for a program
// not found the file that was tried and where its path is set (`source`),
// then the program's name followed by "can not be started!".  With `wait`,
// the main window is brought to the top afterwards, whether the program
// ended, was stopped or failed to start.  The caller tests result.started.
StartResult STARTPRG(const AppState& state, ProgramStarter& starter, UserInteraction& ui,
                     std::string_view program, const std::vector<std::string>& args, int wait,
                     ProgramSource source);

// The working folder of a started program: the current drawing's folder,
// empty (this process's current folder) when its path has none.
std::string startWorkingFolder(const AppState& state);

// The program's name as messages show it, in Windows-1252: its file name
// without the extension, at most 80 characters.
std::string programDisplayName(std::string_view program);

// The lines that tell the user where a program that was not found was
// looked for and where its path is set, in Windows-1252, "\r" between: the
// file that was tried (a relative path below the drawing's folder, as the
// start takes it), or for a bare name that it was looked for on PATH; then
// the menu item or the configuration file that sets it (none for
// ProgramSource::Fixed).  A blank program gives only the latter, saying
// that no path is set.
std::string programPlaceLines(const AppState& state, std::string_view program, ProgramSource source);

// Title and text of the message for a start that failed.  `place`
// (programPlaceLines) follows the first line when the program or a folder
// on the way to it was not found; nothing when empty.
struct StartFailureMessage {
  std::string title;
  std::string text;
};
StartFailureMessage startFailureMessage(Language language, StartError error, int systemError,
                                        std::string_view displayName, std::string_view place);

// The message of an awaited program that a signal ended: its name and the
// signal's number, name and meaning, and that its results are missing or
// incomplete.
struct SignalEndMessage {
  std::string title;
  std::string text;
};
SignalEndMessage signalEndMessage(Language language, int signal, std::string_view displayName);

// For the calculation programs, whose results the user would otherwise
// take for those of this run: after a wait that a signal ended (not the
// user's own stop, nor the wait broken off as this program closes), the
// stop message of signalEndMessage.  True when it was shown.
bool reportSignalEnd(const AppState& state, UserInteraction& ui, const StartResult& result,
                     std::string_view program);

// For the commands that must not run while a started program is awaited
// (they would change or free what the waiting caller resumes on): when the
// starter is waiting, says so naming the awaited programs, offers to stop
// them, and returns true: the command does nothing now, whatever the answer.
// Otherwise returns false silently.
bool refuseWhileWaiting(ProgramStarter& starter, const AppState& state, UserInteraction& ui);

// Makes `registry` turn down every command that changes the drawing
// (changesDrawing) with the question of refuseWhileWaiting while `starter`
// waits for a program.  The others still run: the user may look, scroll,
// print and read the help meanwhile.
void refuseDrawingChangesWhileWaiting(CommandRegistry& registry, ProgramStarter& starter, const AppState& state,
                                      UserInteraction& ui);

}  // namespace kalviro
