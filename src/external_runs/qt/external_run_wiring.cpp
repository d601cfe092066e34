/*
 * Connects the Qt control data view and Qt printing to the shared run commands: help asked for in
 * the dialog goes to HELP_TOPIC, and printing the listing goes to PRTLIST with the window as
 * parent.
 */
#include "external_runs/qt/external_run_wiring.h"

#include "core/shell/help.h"
#include "external_runs/qt/listing_print.h"

namespace kalviro {

// view_ is declared before services_, so it exists when services_ is given it. The lambdas capture
// references, so state, ui and help must outlive this object.
ExternalRunWiring::ExternalRunWiring(AppState& state, UserInteraction& ui, ProgramStarter& starter,
                                     FileCommandServices& files, HelpService& help, QWidget* parent)
    : state_(state),
      view_(state.texts, [&state, &help, &ui](int topic) { HELP_TOPIC(state, help, ui, topic); }, parent),
      services_{RimoRunServices{ui, starter, files, {}}, view_,
                [&state, &ui, parent] { PRTLIST(state, ui, parent); }} {}

void ExternalRunWiring::registerCommands(CommandRegistry& registry) {
  registerExternalRunCommands(registry, state_, services_);
}

}  // namespace kalviro
