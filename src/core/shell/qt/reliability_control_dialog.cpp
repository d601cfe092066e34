/*
 * Builds a modal dialog with no fields: two empty lines above centred OK and Cancel buttons.
 * Cancel takes the language's common text 1 without trailing blanks. CTRLSELVAR runs it once and
 * ignores the answer.
 */
#include "core/shell/qt/reliability_control_dialog.h"

#include <QDialogButtonBox>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/shell/menu_model.h"
#include "platform/qt/qt_user_interaction.h"

namespace kalviro {

std::unique_ptr<QDialog> makeReliabilityControlDialog(const AppState& s, QWidget* parent) {
  auto dialog = std::make_unique<QDialog>(parent);
  dialog->setWindowTitle(cp1252ToQString(reliabilityControlTitle(s.language())));
  auto* layout = new QVBoxLayout(dialog.get());
  // Two empty lines above the buttons.
  layout->addSpacing(2 * dialog->fontMetrics().lineSpacing());

  auto* buttons = new QDialogButtonBox(dialog.get());
  buttons->setCenterButtons(true);
  // Each button is at least eight average characters wide.
  const int width = 8 * dialog->fontMetrics().averageCharWidth();
  QPushButton* ok = buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
  QPushButton* cancel =
      buttons->addButton(cp1252ToQString(trimRight(s.texts.common(1))), QDialogButtonBox::RejectRole);
  for (QPushButton* b : {ok, cancel}) b->setMinimumWidth(width);
  // Enter presses OK.
  ok->setDefault(true);
  QObject::connect(buttons, &QDialogButtonBox::accepted, dialog.get(), &QDialog::accept);
  QObject::connect(buttons, &QDialogButtonBox::rejected, dialog.get(), &QDialog::reject);
  layout->addWidget(buttons);
  return dialog;
}

int CTRLSELVAR(const AppState& s, QWidget* parent) {
  // The temporary dialog is deleted as soon as exec returns.
  makeReliabilityControlDialog(s, parent)->exec();
  return kStayOpen;
}

}  // namespace kalviro
