#pragma once
// Starting the simulation program at the end of a run, with the network
// file and the batch answer file.  Two generations of the program take
// their arguments differently; which one is installed is told by the date
// of its executable.  The program gets an argument list, never a command
// line to split:
//   newer:  "/<network file>"  "/<batch file>"  "/KALVIRO"
//   older:  "<network file>"   "<batch file>"   "/KALVIRO"
// The older generation cannot read paths with blanks in the folder or base
// name shared by the two files; such a run is refused with a message.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/model/app_state.h"
#include "core/shell/start_program.h"
#include "platform/program_starter.h"
#include "platform/user_interaction.h"

namespace kalviro {

enum class SimulatorGeneration { Older, Newer };

// By the executable's local modification year and month: from October 2003
// on the newer generation; no date (the executable is missing) the older.
struct LocalYearMonth {
  int year = 0;
  int month = 0;
};
SimulatorGeneration simulatorGeneration(std::optional<LocalYearMonth> modified);

// The local year and month of a file's last modification; nothing when the
// file cannot be looked at.
std::optional<LocalYearMonth> fileModifiedYearMonth(std::string_view path);

struct SimulatorCall {
  std::string program;
  std::vector<std::string> args;
  bool wait = false;
};

// The call for the run in `state` (program path and network file from the
// configuration and the work block); nothing when the older generation
// would get a path with a blank.  Waits for COMTRADE output, for the
// distance-protection feed and whenever the run's results are read back
// (the wait-and-redraw flag).
std::optional<SimulatorCall> simulatorCall(const AppState& state, std::int32_t mode, SimulatorGeneration generation);

// Where the configured program would be started from: a path as given, a
// name without a folder looked up on PATH, as the program starter finds it.
// For checking before a run writes its files, and for the executable's date.
ProgramLookup findStartProgram(const AppState& state, std::string_view program);

// The message of a start that would fail as `lookup` says, the same the
// start itself would show.
void tellStartFailure(const AppState& state, UserInteraction& ui, std::string_view program, ProgramSource source,
                      const ProgramLookup& lookup);

// Makes sure that a COMTRADE run finds its folder "COMTRADE" beside the
// network file: a missing folder is created (empty); in a folder that is
// there, a file of the network file's name with the extension "CFG" is
// created empty when missing, never emptied.  Empty when done; otherwise
// the path that could not be made and the system's reason, "\r" between.
std::string prepareComtradeFolder(std::string_view netPath);

// VAST_CLC: starts the simulation program for the run, or tells why it is
// not started: the older generation on paths with blanks, the network file
// or the batch answer file missing.  A failed start is told by the start
// itself, an awaited program that a signal ended by reportSignalEnd.  True
// when the program was started and, when awaited, not ended by a signal.
bool VAST_CLC(AppState& state, ProgramStarter& starter, UserInteraction& ui, std::int32_t mode, std::int32_t kind);

}  // namespace kalviro
