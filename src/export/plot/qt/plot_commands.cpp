/*
 * Hooks the three plot-definition commands to one Qt view object; each handler keeps the shared
 * pointer, so the views live as long as any registered handler.
 */
#include "export/plot/qt/plot_commands.h"

#include <memory>

#include "core/shell/help.h"
#include "export/plot/qt/plot_windows.h"

namespace kalviro {

void registerPlotDefinitionCommands(CommandRegistry& registry, AppState& state, UserInteraction& ui,
                                    HelpService& help, QWidget* parent) {
  // The help callback and handlers hold state, help and ui by reference, so these must outlive the
  // registry.
  auto views = std::make_shared<plot::QtPlotDialogViews>(
      state, ui, [&state, &help, &ui](int topic) { HELP_TOPIC(state, help, ui, topic); }, parent);
  registry.set(Command::Plotdat, [&state, views] { return plot::PLOTDAT(state, *views); });
  registry.set(Command::Ortskurv, [&state, views] { return plot::ORTSKURV(state, *views); });
  registry.set(Command::Plottext, [&state, &ui, views] { return plot::PLOTTEXT(state, *views, ui); });
}

}  // namespace kalviro
