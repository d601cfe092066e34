#pragma once
// Registers the commands of the simulation runs: Calculate > VASTRON
// (Dynamic simulation: Screen F2, Printer, Metafile, Comtrade-ASCII
// Ctrl+Shift+F2; Loadflow and Short circuit Shift+F2; ORVA Eigenvalues F7)
// the keys F12 and Shift+Alt+F2, and the distance-protection feed
// (Calculate > ZONARIS, F6).

#include "core/shell/menu_model.h"
#include "export/simulation_run.h"

namespace kalviro {

// The services must outlive the registry's handlers.
void registerSimulationCommands(CommandRegistry& registry, AppState& state, SimulationRunServices& services);

}  // namespace kalviro
