#pragma once
// The feed of the distance-protection program ZONARIS (Calculate > ZONARIS,
// F6): a dynamic-simulation run of the drawing whose simulation is waited
// for, then the parameter file ZONARIS.CFG beside the ZONARIS executable
// with the faulted line's data and the ratios of the relay's instrument
// transformer, then ZONARIS itself on the simulation's result file,
// waited for too.
//
// ZONARIS is started with an argument list:
//   "/<drawing's folder and name>.RES"  "/G" (German), "/F" (French) or "/E"
//
// The parameter file is collected in memory and replaces the old one only
// when complete.  Nothing is written and nothing started while the file
// could not be formed (a cancelled data dialog, a reactance, secondary
// current or secondary voltage of zero, no transformer of the relay's
// current-transformer name) or not be written (its folder is not
// writable): each is told.  Without a faulted line or a relay there is no
// parameter file to write, and ZONARIS is started on what its folder holds.

#include <string>
#include <string_view>
#include <vector>

#include "core/model/app_state.h"
#include "text/fixed_text.h"
#include "export/common/export_run.h"

namespace kalviro {

// What the parameter file carries; the three texts as typed.
struct ZonarisParameters {
  Param6 r0r1;    // the line's ratio R0/R1
  Param6 x0x1;    // the line's ratio X0/X1
  Param6 xPerKm;  // the line's X' [Ohm/km]
  float rOverX = 0;
  float currentRatio = 0;  // rated primary / rated secondary current
  float voltageRatio = 0;  // nominal system voltage / rated secondary voltage
  // The folder of the ZONARIS executable with its trailing separator, in
  // Windows-1252.
  std::string folder;
};

// The twelve lines of ZONARIS.CFG, without their line ends.
std::vector<std::string> zonarisParameterLines(const ZonarisParameters& p);

// ZONARIS.CFG in the folder of the executable at `executable` (the path
// the start will use); in the current folder for a bare name.
std::string zonarisParameterPath(std::string_view executable);

// The arguments of ZONARIS: the drawing's result file (the drawing's
// name with the extension "RES", beside it) and the language switch.
std::vector<std::string> zonarisArguments(const AppState& state);

// ZONA1, the command: nothing without a fault location; otherwise, once
// ZONARIS is known to be there, the simulation through `simulation` (the
// driver, in mode SIM_DISTANCE_FEED) and, when it completed, ZONA32.
// Returns 2.
int ZONA1(AppState& state, const RunServices& services, const SimulationRun& simulation);

// ZONA32: the parameter file and the start of ZONARIS (waited for).
// CUR_ROW is as it was afterwards.
void ZONA32(AppState& state, const RunServices& services);

}  // namespace kalviro
