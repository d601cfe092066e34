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

// Starts `program` with `args` in the folder of the current drawing.  A
// `wait` other than 0 returns only when the program has ended; meanwhile the
// window stays usable.  A blank program starts nothing and says nothing.
// A failed start shows one stop message: what went wrong, then the program's
// name followed by "can not be started!".  With `wait`, the main window is
// brought to the top afterwards, whether the program ended, was stopped or
// failed to start.  The caller tests result.started.
StartResult STARTPRG(const AppState& state, ProgramStarter& starter, UserInteraction& ui,
                     std::string_view program, const std::vector<std::string>& args, int wait);

// The working folder of a started program: the current drawing's folder,
// empty (this process's current folder) when its path has none.
std::string startWorkingFolder(const AppState& state);

// The program's name as messages show it, in Windows-1252: its file name
// without the extension, at most 80 characters.
std::string programDisplayName(std::string_view program);

// Title and text of the message for a start that failed.
struct StartFailureMessage {
  std::string title;
  std::string text;
};
StartFailureMessage startFailureMessage(Language language, StartError error, int systemError,
                                        std::string_view displayName);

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
