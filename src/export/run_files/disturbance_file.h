#pragma once
// The disturbance file of a simulation run (VAST_DIS): DIS\<base>.DIS in the
// folder "DIS" beside the network file, the events the simulation program
// applies during the run.  It is written after the run control file, which
// has filled the first fault's names and types into state.faultScenario and
// the fault and switching flags of the work block; the driver cleared the
// scenario at the start of the run, so nothing of an earlier run is read.
//
// A simulation or load flow gets a blank line, the heading and the ruler,
// then
//   - the breaker that switches before the fault (of the switching-breaker
//     list the one with the earliest instant, when the run control file
//     found that instant before the fault's): opened or closed one fault
//     delay before the fault enters; a second listed breaker is left out,
//     with a warning;
//   - with a fault placed: the fault scenario, derived from the fault pages
//     and the protection data, and its events (entry, trip, reclosing); a
//     fault that exists from the start writes no events;
//   - without a fault: the scheduled switching of the listed breakers;
// and the end line "E".  An IEC or ANSI short circuit writes the heading
// and "E" alone.  An eigenvalue analysis gets the German heading, the ruler,
// one card "*" ... "09" and "E", and both earth flags of the scenario set.
//
// The file is collected in memory and replaces the previous one only when
// complete: a cancelled data dialog, a refused value, a kept write
// protection or a failed write (reported) leave the old file as it was.
// An existing file is kept when the control data say not to replace
// disturbance files (not for the eigenvalue analysis); the fault scenario
// is derived all the same, for the network file.

#include <cstdint>
#include <string>
#include <string_view>

#include "core/model/app_state.h"
#include "platform/file_replace.h"
#include "platform/user_interaction.h"

namespace kalviro {

// The file's path for the network file `netPath`: the folder "DIS" beside
// it, the network file's name with the extension "DIS".  Empty for an empty
// path.
std::string disturbanceFilePath(std::string_view netPath);

// The writer of the calculation kind: a simulation (0) or load flow (2)
// VAST_DIS_DYNSIM, an eigenvalue analysis (1) VAST_DIS_ORVA, any other kind
// nothing.  `mode` is the run's output mode (an F12 run as a screen run).
// 0: go on; 1: the run stops.
int VAST_DIS(AppState& state, UserInteraction& ui, std::int32_t mode, std::int32_t kind,
             const FileReplaceOptions& replace = {});

int VAST_DIS_DYNSIM(AppState& state, UserInteraction& ui, std::int32_t mode,
                    const FileReplaceOptions& replace = {});
int VAST_DIS_ORVA(AppState& state, UserInteraction& ui, const FileReplaceOptions& replace = {});

}  // namespace kalviro
