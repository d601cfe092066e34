#pragma once
// What every section writer of a network file is given, and the shapes of
// the writers: shared by the three-phase run and the 16.7 Hz railway run.

#include <cstdint>
#include <functional>

#include "core/model/app_state.h"
#include "external_runs/deck_writer.h"
#include "platform/user_interaction.h"

namespace kalviro {

class RailwayNameIndex;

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
};

// A writer of one element's cards, called with CUR_ROW on the element's
// head row and its ELEMENT_TYPE; false when the user cancelled (the run
// then stops).
using ElementCards = std::function<bool(ExportRun&, std::int32_t type)>;
// A writer called once per file.
using FileBlock = std::function<bool(ExportRun&)>;

}  // namespace kalviro
