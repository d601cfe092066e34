#include "element_data/dialog/dialog_aids.h"

#include <string>

#include "core/settings/configuration.h"
#include "core/shell/start_program.h"

namespace kalviro {

int dataHelpTopic(std::int32_t type, int elementPages, int sheet) {
  if (elementPages <= 1) return 10 * type;
  if (type == MAC && sheet >= 2) return 101;
  struct Shared {
    std::int32_t type;
    int sheet;
  };
  // These sheets share the topic of the sheet before them.
  static constexpr Shared kShared[] = {{GEN, 7}, {TRF, 6}, {MOT, 6}, {WDL, 4}, {PRB, 6}, {SER, 4}};
  for (const Shared& s : kShared)
    if (s.type == type && s.sheet == sheet) return 10 * type + sheet - 2;
  return 10 * type + sheet - 1;
}

void CALCULATOR(const AppState& state, ProgramStarter& starter, UserInteraction& ui) {
  std::string program = defaultCalculator();
  // With none installed the start of the usual one fails with its message,
  // rather than the button doing nothing.
  if (program.empty()) program = "gnome-calculator";
  STARTPRG(state, starter, ui, program, {}, 1, ProgramSource::Fixed);
}

}  // namespace kalviro
