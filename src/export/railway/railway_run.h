#pragma once
// The run of a 16.7 Hz single-phase railway drawing (VAST167).  Every node
// and branch of the drawing stands for two conductors, U and V, and every
// element is written once per conductor, U first.  The run takes over from
// the three-phase driver once that has checked the program path: it
// refuses a run that the railway form cannot make (another mode of the
// control data than "0 " or "1 ", a coupled pair of lines), writes the run
// files, the railway network file, the batch answers, starts the
// simulation program and, for COMTRADE output, the configured viewer.
//
// The network file is collected in memory and replaces the file on disk
// only when complete, as in the three-phase run.  Conductor names are the
// first six characters of a name and a suffix; a name that would merge
// with a different one of the same first six characters stops the run
// with a message (railway_names.h).
//
// Generators, motors, two- and three-winding transformers, serial
// impedances and macros have no railway form: each kind warns once per run
// (German in every language, as the program's own railway messages are)
// and writes no card; the data of generators, motors and two-winding
// transformers are still checked as the three-phase run checks them.

#include <cstdint>

#include "export/common/export_run.h"
#include "export/railway/railway_instruments.h"
#include "export/railway/railway_lines.h"

namespace kalviro {

// The writers of lines and instrument transformers, called with CUR_ROW on
// each active element in table order; an empty one writes nothing.
struct RailwaySections {
  ElementCards lines = railwayLineCards;  // SINGLELINEB
  ElementCards instruments = railwayInstrumentCards;
};

// Writes the railway network file into `run.writer` from "****" to
// "ENDE"; false when the run stops (a cancelled data dialog, or a value
// refused with a message).
bool writeRailwayNetworkFile(ExportRun& run, const RailwaySections& sections);

// What the railway run takes from the driver's services
// (SimulationRunServices) besides those of every run: the writers of the
// run files and of the batch answers, and the railway sections.
struct RailwayRunServices : RunServices {
  const RunFileWriter& runFiles;
  const RunFileWriter& batchFile;
  const RailwaySections& railway;
};

// VAST167: the whole run of a railway drawing after the three-phase
// driver's checks.  `mode` is the caller's: an F12 run (-1) becomes a
// screen run (1) for every writer but the batch answers.  0 when the run
// went through, 1 when it was refused or stopped (the driver then takes
// its failure end).  CUR_ROW is left for the driver to restore.
std::int32_t VAST167(AppState& state, const RailwayRunServices& services, std::int32_t& mode, std::int32_t kind);

}  // namespace kalviro
