#pragma once
// The fixed texts of the simulation runs: the headings of the network file
// in the two languages it knows, and the messages of the driver and its
// commands.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/settings/ui_texts.h"
#include "platform/user_interaction.h"

namespace kalviro {

// Headings of the network file; German for the German interface, English
// for every other.
struct NetworkHeads {
  std::string_view sourceData;
  std::string_view machineData;
  std::string_view networkData;
  std::string_view positiveSequence;
  std::string_view sources;
  std::string_view machines;
  std::string_view transformers;
  std::string_view breakers;
  std::string_view lines;
  std::string_view serialImpedances;
  std::string_view loads;
  std::string_view instrumentTransformers;
  std::string_view negativeSequence;
  std::string_view zeroSequence;
  std::string_view controllersInLoadflow;
  std::string_view controllerData;
  std::string_view loadTorques;
};
const NetworkHeads& networkHeads(Language language);

struct SimulationMessage {
  std::string title;
  std::string text;
  MessageIcon icon = MessageIcon::Stop;
};

// Shows `m` with an OK button.
void tell(UserInteraction& ui, const SimulationMessage& m);

// The caption of the run's messages.
std::string simulationTitle(Language language);

SimulationMessage vastronPathMissing(Language language);
// The configured program is no absolute path: it would be looked for
// wherever the run happens to start.
SimulationMessage vastronPathNotAbsolute(std::string_view program, Language language);
SimulationMessage eigenvaluesNeedStability(Language language);
SimulationMessage saturationStepWarning(Language language);
// More than 100000 time steps in a closed loop: the program's plot buffer
// should be set larger (a warning; the run goes on).
SimulationMessage manyTimeSteps(std::int32_t steps, Language language);
// The control data give no number of time steps (a step that is no number,
// an integration step of zero, or too many steps to count): the run stops.
SimulationMessage timeStepsUnusable(std::string_view integrationStep, std::string_view plotStep, Language language);

// The older simulation program cannot read a network file whose folder or
// name holds a blank.
SimulationMessage blanksNotSupported(Language language);
// The COMTRADE folder or its file could not be made: `failure` is the path
// and the system's reason, "\r" between.  The program is not started.
SimulationMessage comtradeFolderFailed(std::string_view failure, Language language);
// A file the program is started on is not there (`program` as messages
// name it): nothing is started.
SimulationMessage runFileMissing(std::string_view path, std::string_view program, Language language);
// A section stopped the run (the user cancelled a data dialog, or a value
// was refused with a message of its own) before the network file was
// written: a file at `netPath` (`netFileExists`) stays as it was, and
// none is made where there was none.  The run files written before it
// (`written`, the run's own record) are named below, those in the network
// file's folder relative to it.
SimulationMessage runStopped(std::string_view netPath, bool netFileExists, const std::vector<std::string>& written,
                             Language language);
// Shows runStopped for the network file as it lies at `netPath` now.
void tellRunStopped(UserInteraction& ui, std::string_view netPath, const std::vector<std::string>& written,
                    Language language);

}  // namespace kalviro
