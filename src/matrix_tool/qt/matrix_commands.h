#pragma once
// Registers Calculate > Admittance matrix (AMATRIX): the tool's dialogs
// belong to `parent`, its questions go through `ui`, F1 opens the help
// topic of the dialog through `help`.  `hooks` carries what later tools
// add to the dialog.

#include "core/shell/menu_model.h"
#include "matrix_tool/matrix_session.h"

class QWidget;

namespace kalviro {

class HelpService;
class QtUserInteraction;

inline constexpr int kAdmittanceMatrixHelpTopic = 1210;

void registerMatrixCommands(CommandRegistry& registry, AppState& state, QtUserInteraction& ui, HelpService& help,
                            QWidget* parent, MatrixToolHooks hooks = {});

// The admittance-matrix dialog for one opening, with its settings dialogs,
// shown modally over `parent`; while it is open the questions of `ui`
// belong to it.
void showAdmittanceMatrixDialog(MatrixSession& session, QtUserInteraction& ui, HelpService& help, QWidget* parent);

}  // namespace kalviro
