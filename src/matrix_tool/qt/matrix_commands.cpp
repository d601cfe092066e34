/*
 * Registers the admittance-matrix command and, for each opening, builds the dialog together with
 * the actions that its buttons and F1 call. The action lambdas capture this function's locals by
 * reference, `dialog` among them. `dialog` points at the stack window only after that window is
 * built, so the actions may run only while `exec` is running. For that span, questions asked
 * through `ui` are parented to the window, and the earlier parent is put back afterwards.
 */
#include "matrix_tool/qt/matrix_commands.h"

#include <QDesktopServices>
#include <QUrl>

#include "core/shell/help.h"
#include "matrix_tool/admittance_tool.h"
#include "matrix_tool/qt/admittance_dialog.h"
#include "matrix_tool/qt/matrix_settings_dialogs.h"
#include "matrix_tool/settings_dialogs.h"
#include "platform/qt/qt_user_interaction.h"

namespace kalviro {

void showAdmittanceMatrixDialog(MatrixSession& session, QtUserInteraction& ui, HelpService& help, QWidget* parent) {
  // Stays null until the window below exists. The options action dereferences it both for the
  // refresh callback and as the parent of its child dialog.
  AdmittanceMatrixDialog* dialog = nullptr;
  AdmittanceMatrixDialog::Actions actions;
  actions.help = [&] { HELP_TOPIC(session.state, help, ui, kAdmittanceMatrixHelpTopic); };
  actions.openInfoFile = [&] {
    QDesktopServices::openUrl(QUrl::fromLocalFile(QString::fromStdString(session.dialog.infoFilePath)));
  };
  actions.options = [&] {
    YOPTION(session, [&] {
      // After a save, the options dialog calls back into the main dialog's refresh, so the main
      // dialog's status pane shows the new state.
      MatrixOptionsDialog options(session, [&] { dialog->refresh(); }, dialog);
      options.exec();
    });
  };
  actions.loadFlowParameters = [&] {
    YLFPARAMETER(session, [&] {
      LoadFlowModelDialog model(session, dialog);
      model.exec();
    });
  };
  actions.shortCircuitParameters = [&] {
    YKSPARAMETER(session, [&] {
      ShortCircuitParameterDialog parameters(session, dialog);
      parameters.exec();
    });
  };
  AdmittanceMatrixDialog window(session, std::move(actions), parent);
  dialog = &window;
  // The earlier owner of the questions is kept here so it can be given back once `exec` returns.
  QWidget* const previousOwner = ui.parentWidget();
  ui.setParentWidget(&window);
  window.exec();
  ui.setParentWidget(previousOwner);
}

void registerMatrixCommands(CommandRegistry& registry, AppState& state, QtUserInteraction& ui, HelpService& help,
                            QWidget* parent, MatrixToolHooks hooks) {
  // `hooks` is moved into the stored command so it outlives this call. `state`, `ui` and `help`
  // are captured by reference and must live as long as the registry keeps the command.
  registry.set(Command::Amatrix, [&state, &ui, &help, parent, hooks = std::move(hooks)] {
    return AMATRIX(state, ui, hooks, [&](MatrixSession& session) { showAdmittanceMatrixDialog(session, ui, help, parent); });
  });
}

}  // namespace kalviro
