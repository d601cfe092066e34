/*
 * Builds one row per pathname (label, editable field, Search button) from the configuration's
 * current paths, then OK and Cancel. Each edit reruns revalidate, which tints fields that cannot
 * be stored and enables OK only when all can. OK and closing the window both go through accept,
 * which checks again and hands the values to acceptPathnames; a refused close leaves the window
 * open. Search hands all current edits to SEARCH and writes back only its own row.
 */
#include "core/settings/qt/pathnames_dialog.h"

#include <QCloseEvent>
#include <QFile>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QPushButton>
#include <QVBoxLayout>

#include "platform/qt/qt_user_interaction.h"

namespace kalviro {
namespace {

QString nativeToQString(const std::string& path) {
  return QFile::decodeName(QByteArray(path.data(), static_cast<qsizetype>(path.size())));
}

std::string qStringToNative(const QString& text) { return QFile::encodeName(text).toStdString(); }

}  // namespace

PathnamesDialog::PathnamesDialog(AppState& state, UserInteraction& ui, QWidget* parent)
    : QDialog(parent), state_(state), ui_(ui) {
  const UiTexts& texts = state.texts;
  setWindowTitle(cp1252TextToQString(texts.pathnames(1)));

  const int charWidth = fontMetrics().averageCharWidth();
  const PathnameValues initial = pathnameValues(state.config);
  auto* layout = new QVBoxLayout(this);
  for (int row = 0; row < kPathnameRowCount; ++row) {
    const auto i = static_cast<std::size_t>(row);
    layout->addWidget(new QLabel(cp1252TextToQString(texts.pathnames(pathnameLabelText(row))), this));
    auto* line = new QHBoxLayout;
    fields_[i] = new QLineEdit(nativeToQString(initial[i]), this);
    fields_[i]->setMinimumWidth(36 * charWidth);
    searchButtons_[i] = new QPushButton(cp1252TextToQString(texts.pathnames(9)), this);
    searchButtons_[i]->setMinimumWidth(8 * charWidth);
    // Not auto-default, so Enter in a field presses OK, the default, rather than a Search button
    // that has focus.
    searchButtons_[i]->setAutoDefault(false);
    line->addWidget(fields_[i], 1);
    line->addWidget(searchButtons_[i]);
    layout->addLayout(line);
    connect(fields_[i], &QLineEdit::textChanged, this, &PathnamesDialog::revalidate);
    connect(searchButtons_[i], &QPushButton::clicked, this, [this, row] { search(row); });
  }

  layout->addSpacing(fontMetrics().height());
  auto* buttons = new QHBoxLayout;
  ok_ = new QPushButton(QStringLiteral("OK"), this);
  cancel_ = new QPushButton(cp1252TextToQString(texts.common(1)), this);
  for (QPushButton* b : {ok_, cancel_}) b->setMinimumWidth(8 * charWidth);
  ok_->setDefault(true);
  buttons->addStretch();
  buttons->addWidget(ok_);
  buttons->addWidget(cancel_);
  buttons->addStretch();
  layout->addLayout(buttons);
  connect(ok_, &QPushButton::clicked, this, &PathnamesDialog::accept);
  connect(cancel_, &QPushButton::clicked, this, &PathnamesDialog::reject);

  // Marks unstorable paths loaded from the configuration and sets OK's state before any edit is
  // made.
  revalidate();
}

PathnameValues PathnamesDialog::values() const {
  PathnameValues v;
  for (std::size_t i = 0; i < v.size(); ++i) v[i] = qStringToNative(fields_[i]->text());
  return v;
}

void PathnamesDialog::accept() {
  const PathnameValues v = values();
  // OK is normally disabled in this case; the check also covers a window close, which arrives here
  // with no button.
  if (!pathnamesStorable(v)) return;
  acceptPathnames(state_, v);
  QDialog::accept();
}

void PathnamesDialog::closeEvent(QCloseEvent* event) {
  // A dialog already ended by OK or Cancel is hidden, so its close neither stores again nor is
  // refused.
  if (!isVisible()) {
    event->accept();
    return;
  }
  accept();
  // accept() refuses while a path cannot be stored; the window then stays.
  if (isVisible()) event->ignore();
}

void PathnamesDialog::search(int row) {
  PathnameValues v = values();
  const auto i = static_cast<std::size_t>(row);
  // Setting the text fires textChanged, so revalidate runs for the newly chosen path.
  if (SEARCH(row, v, state_, ui_)) fields_.at(i)->setText(nativeToQString(v[i]));
}

void PathnamesDialog::revalidate() {
  const PathnameValues v = values();
  for (std::size_t i = 0; i < v.size(); ++i) {
    // Trailing blanks are dropped before storing, so the check uses the form acceptPathnames
    // keeps.
    const bool fits = fitsConfigPath(trimRight(v[i]));
    QPalette palette = fields_[i]->palette();
    palette.setColor(QPalette::Base, fits ? this->palette().color(QPalette::Base) : QColor(255, 200, 200));
    fields_[i]->setPalette(palette);
  }
  ok_->setEnabled(pathnamesStorable(v));
}

int PATHNAME(AppState& state, UserInteraction& ui, QWidget* parent) {
  PathnamesDialog dialog(state, ui, parent);
  dialog.exec();
  return 2;
}

}  // namespace kalviro
