#pragma once
// The runs of the simulation program: one driver, VASTRON(mode, kind), that
// checks the run, names and writes the network file beside the drawing (or
// its macro form in the folder MACRO beside it), and completes the run.
//
// The network file is collected in memory and replaces the file on disk
// only when it is complete: a run that stops (no program path, a kept write
// protection, a cancelled data dialog, a failed write) leaves the previous
// file as it was.  A failed write is reported by the line sink; the user's
// own cancel is told as such, never as a failure.
//
// The element cards of the sections come from the writers of
// NetworkSections; a writer left empty writes nothing, so every section
// then consists of its frame alone.  The run files that a run of the
// program needs before the network file (run control, disturbance, plot
// files) come from SimulationRunServices::runFiles; a run that starts the
// program writes its batch answers after the network file and then starts
// it (VAST_CLC), having made sure before writing anything that the program
// can be found.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "core/model/app_state.h"
#include "core/shell/file_commands.h"
#include "export/common/export_run.h"
#include "export/network_file/branch_cards.h"
#include "export/network_file/instrument_cards.h"
#include "export/network_file/machine_cards.h"
#include "export/network_file/macro_cards.h"
#include "export/network_file/source_cards.h"
#include "export/network_file/transformer_cards.h"
#include "export/railway/railway_run.h"
#include "external_runs/deck_writer.h"
#include "platform/file_replace.h"
#include "platform/program_starter.h"
#include "platform/user_interaction.h"

namespace kalviro {

// The element writers of the network file's sections, each set to the
// writer of its section (network_file/); measuringControllers and arcModel
// are set by the application.
struct NetworkSections {
  ElementCards sourceData = sourceDataCards;     // feeders
  ElementCards machineData = machineDataCards;   // generators, then motors
  ElementCards netSources = netSourceCards;       // feeders
  ElementCards netMachines = netMachineCards;     // generators, then motors
  // two- and three-winding, in table order
  ElementCards netTransformers = transformerCards(tapRegulatorCard);
  ElementCards netBreakers = breakerCards;
  ElementCards netLines = lineAndBusbarCards;  // lines and busbars, in table order
  ElementCards netSerial = serialImpedanceCards;
  ElementCards netLoads = loadCards;
  FileBlock macros = macroSection;  // writes its own "$--- Macros" head when set
  ElementCards netInstruments = instrumentTransformerCards;
  // Whether the element writes saturation cards (nothing: the user
  // cancelled, the run stops), and its cards.
  std::function<std::optional<bool>(ExportRun&, std::int32_t type)> hasNonlinearity = hasSaturationCards;
  ElementCards nonlinearCards = saturationCards;
  FileBlock measuringControllers;
  FileBlock arcModel;
};

struct SimulationRunServices {
  UserInteraction& ui;
  ProgramStarter& starter;
  // The save of Shift+F2 (with its file dialog for an untitled drawing).
  FileCommandServices& files;
  FileReplaceOptions replace{};
  NetworkSections sections{};
  // The check of the coupled line pair and its macro, called when the pass
  // over the lines found a valid pair; false stops the run.  Empty: the
  // pair's macro is not written yet.
  std::function<bool(AppState&, UserInteraction&)> coupledPair{};
  // The run files written before the network file (kinds 0 to 2); false
  // stops the run.  Empty: none are written yet.  The measuring element's
  // channel table (PRBE_TXT) follows them in the driver itself.
  RunFileWriter runFiles{};
  // The batch answers of a run that starts the program, written after the
  // network file (mode -1 for an F12 run); it sets redrawAfterRun for runs
  // whose results the drawing shows.  False stops the run.  Empty: none is
  // written yet.
  RunFileWriter batchFile{};
  // The line and instrument transformer cards of a 16.7 Hz railway drawing.
  RailwaySections railway{};

  // What the runs below the driver take of these services (the railway
  // run, the distance-protection feed).
  operator RunServices() const { return {ui, starter, replace}; }
};

// The seam SimulationRunServices::coupledPair filled with PARLINE1 (the
// macro file written through `services.replace`).
std::function<bool(AppState&, UserInteraction&)> coupledPairWriter(const SimulationRunServices& services);

// The file a run writes, for the drawing at `drawingPath`: the drawing's
// name with the extension "NET" beside it, or for kind 3 the extension
// "MAC" in the folder "MACRO" beside it.  Only the file name's extension is
// replaced (a point in a folder's name never counts); a name without one
// gets it appended.  Empty for an empty path.
std::string simulationFilePath(std::string_view drawingPath, std::int32_t kind);

// The fault type that frames the network data: 0 for every run but the IEC
// (-5) and ANSI (-6) short circuits; for those, name field 1 of their
// control record read as an integer, 3 when blank, 0 or unreadable.
std::int32_t shortCircuitFaultType(const AppState& state, std::int32_t mode);

// Writes the network file's lines into `run.writer` from the head line to
// "ENDE" (the macro form: to its last "##"); false when a section writer
// stopped.
bool writeNetworkFile(ExportRun& run, const NetworkSections& sections);

// The driver.  Outcome in state.exportWork (abortFlag 1 after a failure or
// a cancel); CUR_ROW as it was.
void VASTRON(AppState& state, SimulationRunServices& services, std::int32_t mode, std::int32_t kind);

// The commands; each returns 2.
int VAST1(AppState& state, SimulationRunServices& services);   // F2, Screen
int VAST2(AppState& state, SimulationRunServices& services);   // Printer
int VAST3(AppState& state, SimulationRunServices& services);   // Metafile
int VAST4(AppState& state, SimulationRunServices& services);   // Ctrl+Shift+F2, COMTRADE
int VAST7(AppState& state, SimulationRunServices& services);   // F7, eigenvalues
int VAST8(AppState& state, SimulationRunServices& services);   // F12
int VAST10(AppState& state, SimulationRunServices& services);  // Shift+F2, by the result kind
int VAST11(AppState& state, SimulationRunServices& services);  // Shift+Alt+F2, network data only

}  // namespace kalviro
