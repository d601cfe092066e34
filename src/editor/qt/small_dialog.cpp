/*
 * Builds the shared parts of the small dialogs. A centred row is a horizontal layout with a
 * stretch on either side of the widget. The button row is built the same way, OK joined to accept
 * and the optional cancel to reject, and the F1 helper adds a shortcut for the whole window.
 */
#include "editor/qt/small_dialog.h"

#include <QKeySequence>
#include <QShortcut>

#include <QBoxLayout>
#include <QDialog>
#include <QPushButton>

namespace kalviro {

void addCentredRow(QBoxLayout& layout, QWidget* widget) {
  auto* row = new QHBoxLayout;
  row->addStretch();
  row->addWidget(widget);
  row->addStretch();
  layout.addLayout(row);
}

DialogButtons addButtonRow(QDialog& dialog, QBoxLayout& layout, const QString& cancelText) {
  const int charWidth = dialog.fontMetrics().averageCharWidth();
  DialogButtons b;
  auto* row = new QHBoxLayout;
  row->addStretch();
  b.ok = new QPushButton(QStringLiteral("OK"), &dialog);
  b.ok->setMinimumWidth(8 * charWidth);
  b.ok->setDefault(true);
  row->addWidget(b.ok);
  // Joined to the accept slot, so a dialog's own accept, such as SearchDialog's, runs.
  QObject::connect(b.ok, &QPushButton::clicked, &dialog, &QDialog::accept);
  if (!cancelText.isEmpty()) {
    b.cancel = new QPushButton(cancelText, &dialog);
    b.cancel->setMinimumWidth(8 * charWidth);
    row->addSpacing(3 * charWidth);
    row->addWidget(b.cancel);
    QObject::connect(b.cancel, &QPushButton::clicked, &dialog, &QDialog::reject);
  }
  row->addStretch();
  layout.addLayout(row);
  return b;
}

// The shortcut belongs to the window and goes with it; an empty action makes F1 do nothing.
void onHelpKey(QWidget& window, std::function<void()> action) {
  auto* key = new QShortcut(QKeySequence(Qt::Key_F1), &window);
  // Works wherever focus is inside the window.
  key->setContext(Qt::WindowShortcut);
  QObject::connect(key, &QShortcut::activated, &window, [action = std::move(action)] {
    if (action) action();
  });
}

}  // namespace kalviro
