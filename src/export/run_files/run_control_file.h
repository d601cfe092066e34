#pragma once
// The run control file of a simulation run (VAST_CTL): CTL\<base>.CTL in the
// folder "CTL" beside the network file, lines of 80 columns followed by the
// marker ">02".  It tells the program its steps, end time, plot window and
// load-flow settings, or the options of an IEC or ANSI short circuit.
//
// For a time-domain run it also prepares the fault scenario: the first
// fault's element is checked through the typed access and its names, fault
// types and voltage go into state.faultScenario, and the work block learns
// the fault element row, the relay row (a faulted line when the drawing has
// no protection relay), whether the fault exists from the start, and
// whether breakers switch before the fault.  The first event the file
// carries is the fault or the earliest switching.
//
// The file is collected in memory and replaces the previous one only when
// complete: a cancel, a kept write protection, a refused time or a failed
// write leave the old file as it was (a failed write is reported).  The
// record fields set before a cancel keep their values.

#include <cstdint>
#include <functional>

#include "core/model/app_state.h"
#include "external_runs/control_data_dialog.h"
#include "platform/file_replace.h"
#include "platform/user_interaction.h"

namespace kalviro {

struct RunControlServices {
  // The control data sheet of the simulation program on its first page,
  // with the end time of calculation marked (STEUERDATEN(1, 0, 4, 3));
  // below 0 when the user cancelled.
  std::function<int(AppState&, UserInteraction&)> endTimeDialog;
  FileReplaceOptions replace{};
};

// The file's path for the network file `netPath`: the folder "CTL" beside
// it, the network file's name with the extension "CTL".
std::string runControlFilePath(std::string_view netPath);

// Writes the file for output mode `mode` (an F12 run as 1) and calculation
// kind `kind`; the network file's path is state.exportWork.netPath.
// 0: the file is complete; 1: the run stops.
int VAST_CTL(AppState& state, UserInteraction& ui, const RunControlServices& services, std::int32_t mode,
             std::int32_t kind);

// The run files of a simulation run before its network file (the run
// control file, then the disturbance file), as the driver's runFiles seam
// calls them (true: go on; a file that stops the run leaves the later ones
// unwritten); the end-time question
// opens the control data sheet in `view`, which must outlive the result.
// The fourth title line of the plot files, the export's own: the first
// fault's kind, time and distance texts as they stand for a distance-
// protection feed, blank for every other mode.
void setFaultCaption(AppState& state, std::int32_t mode);

std::function<bool(AppState&, UserInteraction&, std::int32_t mode, std::int32_t kind)> simulationRunFiles(
    ControlDataView& view);

}  // namespace kalviro
