/*
 * Binds each external-run command in the registry to its handler: the eight RIMO run routines get
 * the state and the run services, the four control-data sheets get the state, the dialog host and
 * the control-data view, and the two listing commands go to DATLIST or the print callback.
 */
#include "external_runs/external_run_commands.h"

#include "external_runs/network_listing.h"

namespace kalviro {

void registerExternalRunCommands(CommandRegistry& registry, AppState& state, ExternalRunServices& services) {
  using enum Command;
  using Run = int (*)(AppState&, RimoRunServices&);
  const std::pair<Command, Run> runs[] = {{Last0, LAST0}, {Last1, LAST1}, {Last2, LAST2}, {Last3, LAST3},
                                          {Kurz0, KURZ0}, {Kurz1, KURZ1}, {Kurz2, KURZ2}, {Kurz3, KURZ3}};
  // Each handler holds `state` and `services` by reference, which is why they must outlive the
  // registry; the routine pointer is captured by value, so the table going out of scope does no
  // harm.
  for (const auto& [command, run] : runs)
    registry.set(command, [&state, &services, routine = run] { return routine(state, services.runs); });

  using Sheet = int (*)(AppState&, UserInteraction&, ControlDataView&);
  const std::pair<Command, Sheet> sheets[] = {
      {SteuerVastron, STEUER_VASTRON}, {SteuerRimo, STEUER_RIMO}, {SteuerL, STEUER_L}, {SteuerK, STEUER_K}};
  for (const auto& [command, sheet] : sheets)
    registry.set(command,
                 [&state, &services, routine = sheet] { return routine(state, services.runs.ui, services.controlData); });

  registry.set(Datlist, [&state, &services] { return DATLIST(state, services.runs.ui, services.runs.replace); });
  // With no print callback set, the command does nothing and still keeps the menu open.
  registry.set(Prtlist, [&services] {
    if (services.printListing) services.printListing();
    return kStayOpen;
  });
}

}  // namespace kalviro
