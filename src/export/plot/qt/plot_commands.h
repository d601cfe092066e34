#pragma once
// Registers the plot-data menu: Diagram title (PLOTTEXT), Time curve
// (PLOTDAT, also Alt+F2) and Locus diagram (ORTSKURV).  The dialogs belong
// to `parent`; F1 opens their help topics through `help`.

#include "core/shell/menu_model.h"

class QWidget;

namespace kalviro {

class HelpService;
class UserInteraction;

void registerPlotDefinitionCommands(CommandRegistry& registry, AppState& state, UserInteraction& ui,
                                    HelpService& help, QWidget* parent);

}  // namespace kalviro
