/*
 * Asks for a name of up to 8 characters and hands it to searchElement. Each edit checks that the
 * text has a Windows-1252 form, colouring the field and blocking OK when it has none. On accept
 * the text becomes a Name8 only if the user edited the field, so an untouched field keeps the
 * marker from untouchedSearchText.
 */
#include "editor/qt/search_dialog.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

#include "editor/qt/small_dialog.h"
#include "editor/search.h"
#include "platform/qt/qt_user_interaction.h"

namespace kalviro {

SearchDialog::SearchDialog(const AppState& state, QWidget* parent)
    : QDialog(parent), name_(untouchedSearchText()) {
  const UiTexts& texts = state.texts;
  setWindowTitle(cp1252TextToQString(texts.search(1)));
  const int charWidth = fontMetrics().averageCharWidth();
  auto* layout = new QVBoxLayout(this);

  auto* label = new QLabel(cp1252TextToQString(texts.search(2)), this);
  label->setAlignment(Qt::AlignCenter);
  layout->addWidget(label);

  field_ = new QLineEdit(this);
  field_->setMaxLength(static_cast<int>(Name8::width));
  // Ten average characters plus the frame on both sides.
  field_->setFixedWidth(10 * charWidth + 2 * field_->style()->pixelMetric(QStyle::PM_DefaultFrameWidth));
  addCentredRow(*layout, field_);
  layout->addSpacing(2 * fontMetrics().height());

  const DialogButtons buttons = addButtonRow(*this, *layout, cp1252TextToQString(texts.common(1)));
  ok_ = buttons.ok;
  cancel_ = buttons.cancel;
  // Checks run only on a change of text, so OK starts enabled for the untouched field.
  connect(field_, &QLineEdit::textChanged, this, &SearchDialog::revalidate);
}

void SearchDialog::revalidate() {
  // A name that cannot be stored cannot be in the drawing either: the
  // field says why and OK waits for a correction.
  const Cp1252Result bytes = qStringToCp1252(field_->text());
  QPalette palette = field_->palette();
  palette.setColor(QPalette::Base, bytes ? this->palette().color(QPalette::Base) : QColor(255, 200, 200));
  field_->setPalette(palette);
  field_->setToolTip(bytes ? QString() : QString::fromStdString(bytes.error().message));
  ok_->setEnabled(bytes.has_value());
}

void SearchDialog::accept() {
  // isModified is set only by user edits, so an untouched field keeps the marker. An edited empty
  // field becomes all blanks, which searchElement treats as nothing to search.
  if (field_->isModified()) {
    const Cp1252Result bytes = qStringToCp1252(field_->text());
    // The dialog stays open on text with no Windows-1252 form, as the disabled OK does.
    if (!bytes) return;
    name_ = Name8::truncated(*bytes);
  }
  QDialog::accept();
}

int KNSEARCH(EditorView& view, UserInteraction& ui, QWidget* parent) {
  AppState& s = view.state();
  // Reset before the dialog, so after a cancel SEARCH_TEXT holds the marker.
  s.edit.searchText = untouchedSearchText();
  std::optional<Name8> typed;
  {
    // The dialog goes at the end of this block, before the search redraws or shows its message.
    SearchDialog dialog(s, parent);
    if (dialog.exec() == QDialog::Accepted) {
      typed = dialog.name();
      s.edit.searchText = dialog.name();
    }
  }
  // On cancel `typed` stays empty, and searchElement returns at once.
  return searchElement(view, ui, typed);
}

}  // namespace kalviro
