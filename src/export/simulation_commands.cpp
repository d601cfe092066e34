/*
 * Binds each simulation command to its routine in the registry. The handlers hold `state` and
 * `services` by reference, so both must outlive the registry. The eight VAST commands share one
 * loop; Zona1 hands ZONA1 a callback that runs VASTRON with the mode and kind it is given.
 */
#include "export/simulation_commands.h"

#include "export/run_files/distance_feed.h"

namespace kalviro {

void registerSimulationCommands(CommandRegistry& registry, AppState& state, SimulationRunServices& services) {
  using enum Command;
  using Run = int (*)(AppState&, SimulationRunServices&);
  const std::pair<Command, Run> runs[] = {{Vast1, VAST1}, {Vast2, VAST2}, {Vast3, VAST3},   {Vast4, VAST4},
                                          {Vast7, VAST7}, {Vast8, VAST8}, {Vast10, VAST10}, {Vast11, VAST11}};
  // `run = routine` copies the function pointer into each handler, so no handler refers back to
  // the loop's binding.
  for (const auto& [command, routine] : runs)
    registry.set(command, [&state, &services, run = routine] { return run(state, services); });
  // The distance-protection feed runs the driver before it feeds ZONARIS.
  registry.set(Zona1, [&state, &services] {
    return ZONA1(state, services, [&services](AppState& s, std::int32_t mode, std::int32_t kind) {
      VASTRON(s, services, mode, kind);
    });
  });
}

}  // namespace kalviro
