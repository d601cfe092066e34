#pragma once
// Registers the commands of the external load-flow and short-circuit runs:
// Calculate > RIMO (F3, Shift+F3, F4, Shift+F4 and the Printer and File
// items), Parameters > Control data (Ctrl+F2, the RIMO item, Ctrl+F3,
// Ctrl+F4) and Output > Print network listing and Network listing to file.

#include <functional>

#include "core/model/app_state.h"
#include "core/shell/menu_model.h"
#include "external_runs/control_data_dialog.h"
#include "external_runs/rimo_run.h"

namespace kalviro {

struct ExternalRunServices {
  RimoRunServices runs;
  ControlDataView& controlData;
  // PRTLIST: the listing on the printer (a PDF file where none exists).
  std::function<void()> printListing;
};

// The services must outlive the registry's handlers.
void registerExternalRunCommands(CommandRegistry& registry, AppState& state, ExternalRunServices& services);

}  // namespace kalviro
