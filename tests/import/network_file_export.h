#pragma once
// The network file F2 writes with "File only" (a dynamic simulation, no
// program started) for the drawing `state` saved as `drawingPath`: beside
// it, with its run files.  Nothing may be asked on the way.

#include <gtest/gtest.h>

#include <string>

#include "core/model/app_state.h"
#include "export/simulation_run.h"
#include "external_runs/run_fixture.h"
#include "platform/scripted_interaction.h"

namespace kalviro::testing_support {

inline void exportNetworkFile(AppState& state, const std::string& drawingPath) {
  state.file.drawingPath = drawingPath;
  state.file.savedFlag = 1;
  state.file.untitledFlag = 0;
  state.config.paths.vastron = "/bin/sh";  // any program that is there
  RunStarter starter;
  ScriptedInteraction ui;
  FileCommandServices files{ui, &starter};
  SimulationRunServices services{ui, starter, files};
  VASTRON(state, services, SIM_FILES_ONLY, KIND_DYNAMIC);
  EXPECT_EQ(state.exportWork.abortFlag, 0);
  EXPECT_TRUE(ui.records().empty());
}

}  // namespace kalviro::testing_support
