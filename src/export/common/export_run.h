#pragma once
// What every section writer of a network file is given, and the shapes of
// the writers: shared by the three-phase run and the 16.7 Hz railway run;
// and the output modes and calculation kinds of a run, which every writer
// of its files is given.

#include <cstdint>
#include <functional>

#include "core/model/app_state.h"
#include "external_runs/deck_writer.h"
#include "platform/file_replace.h"
#include "platform/program_starter.h"
#include "platform/user_interaction.h"

namespace kalviro {

class RailwayNameIndex;
class InstrumentStemIndex;
class PhaseNodeIndex;
class InternalNameIndex;
class NodeTransformerIndex;
class GeneratorNodeIndex;

// Output modes of a run.
enum SimulationMode : std::int32_t {
  SIM_FILES_ONLY = 0,
  SIM_SCREEN = 1,
  SIM_PRINTER = 2,
  SIM_METAFILE = 3,
  SIM_COMTRADE = 4,
  SIM_DISTANCE_FEED = 9,
  SIM_F12 = -1,
  SIM_IEC = -5,
  SIM_ANSI = -6,
};

// Calculation kinds of a run.
enum SimulationKind : std::int32_t {
  KIND_DYNAMIC = 0,
  KIND_EIGENVALUES = 1,
  KIND_LOADFLOW = 2,
  KIND_NETWORK_DATA = 3,  // the network data alone, as a macro; nothing started
};

// What a section writer is given: the file, the run's mode (an F12 run is
// a screen run here) and kind, and the fault type that frames the network
// data in sequence systems.
struct ExportRun {
  AppState& state;
  UserInteraction& ui;
  DeckWriter& writer;
  std::int32_t mode;
  std::int32_t kind;
  std::int32_t faultType;
  // The railway run's conductor names by their first six characters; none:
  // each check looks through the table.
  RailwayNameIndex* railwayNames = nullptr;
  // The run's look-ups of the lines written phase by phase and of the
  // feeders' internal names (export_indexes.h); none: each looks through
  // the table.
  PhaseNodeIndex* phaseNodes = nullptr;
  InternalNameIndex* internalNames = nullptr;
  // The IEC short circuit's: the transformer at a generator's node and the
  // generators at a transformer's (export_indexes.h); none: each looks
  // through the table.
  NodeTransformerIndex* nodeTransformers = nullptr;
  GeneratorNodeIndex* generatorNodes = nullptr;
  // The railway run's instrument transformers by their stems; none: each
  // check gathers them from the table.
  InstrumentStemIndex* instrumentStems = nullptr;
};

// A writer of one element's cards, called with CUR_ROW on the element's
// head row and its ELEMENT_TYPE; false when the user cancelled (the run
// then stops).
using ElementCards = std::function<bool(ExportRun&, std::int32_t type)>;
// A writer called once per file.
using FileBlock = std::function<bool(ExportRun&)>;

// A writer of a run's files besides the network file (the run files before
// it, the batch answers after it), given the run's mode and kind; false
// stops the run.
using RunFileWriter = std::function<bool(AppState&, UserInteraction&, std::int32_t mode, std::int32_t kind)>;

// What a run takes from outside besides its writers: the user, the starter
// of the programs and how its files replace the old ones.  The driver's
// services (SimulationRunServices) hand it to the runs below the driver.
struct RunServices {
  UserInteraction& ui;
  ProgramStarter& starter;
  const FileReplaceOptions& replace;
};

// A whole run of the simulation program in a mode and kind, as the driver
// makes it (VASTRON); its outcome in state.exportWork.
using SimulationRun = std::function<void(AppState&, std::int32_t mode, std::int32_t kind)>;

}  // namespace kalviro
