/*
 * Builds the three small modal dialogs the library controller asks through: a new entry's name
 * with before or behind, a new name for an item, and a new folder's name with its place. Each is
 * laid out from shared helpers for bold names, indented rows, blank lines and fixed-width name
 * fields. OK is tied to refuseUnstorableText, and request() or newName() reads the field back
 * through storableText into Windows-1252 bytes once the dialog was accepted.
 */
#include "element_data/library/qt/library_small_dialogs.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QRadioButton>
#include <QVBoxLayout>

#include "core/settings/ui_texts.h"
#include "editor/qt/small_dialog.h"
#include "element_data/library/library_texts.h"
#include "element_data/library/qt/library_widgets.h"
#include "platform/qt/qt_user_interaction.h"

namespace kalviro {
namespace {

// Names are typed in fields of 33 characters; the item keeps 30.
constexpr int kNameField = 33;

// A library text converted for Qt widgets.
QString text(const UiTexts& texts, LibraryTextNo no) { return cp1252TextToQString(libraryText(texts, no)); }

// Plain text format, so a name holding '<' or '&' is shown as typed and not read as markup.
QLabel* boldLabel(const QString& s, QWidget* parent) {
  auto* label = new QLabel(s, parent);
  QFont f = label->font();
  f.setBold(true);
  label->setFont(f);
  label->setTextFormat(Qt::PlainText);
  return label;
}

// The width covers `widthChars` average characters plus the frame on both sides: at 35 characters
// of 7 pixels and a 2-pixel frame, 35 × 7 + 2 × 2 = 249 pixels. The length limit is always
// kNameField, whatever the width.
QLineEdit* nameEdit(QWidget* parent, int widthChars) {
  auto* field = new QLineEdit(parent);
  field->setMaxLength(kNameField);
  field->setFixedWidth(widthChars * field->fontMetrics().averageCharWidth() +
                       2 * field->style()->pixelMetric(QStyle::PM_DefaultFrameWidth));
  return field;
}

// A row that starts at the tab stop of the dialog's texts.
QHBoxLayout* indentedRow(QBoxLayout& layout, QWidget* first, QWidget* second = nullptr) {
  auto* row = new QHBoxLayout;
  // Four average characters of indent before the first widget, and as much again between the two.
  row->addSpacing(4 * first->fontMetrics().averageCharWidth());
  row->addWidget(first);
  if (second != nullptr) {
    row->addSpacing(4 * first->fontMetrics().averageCharWidth());
    row->addWidget(second);
  }
  row->addStretch();
  layout.addLayout(row);
  return row;
}

// A blank line the height of one line of the dialog's font.
void emptyLine(QBoxLayout& layout, const QWidget& w) { layout.addSpacing(w.fontMetrics().height()); }

}  // namespace

LibraryAddDialog::LibraryAddDialog(const UiTexts& texts, const LibraryItem& selected, bool behind,
                                   QWidget* parent)
    : QDialog(parent) {
  setWindowTitle(text(texts, kLibTitle));
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(new QLabel(QStringLiteral("  ") + text(texts, kLibNewEntryName), this));
  name_ = nameEdit(this, 35);
  layout->addWidget(name_);

  before_ = new QRadioButton(text(texts, kLibBefore), this);
  behind_ = new QRadioButton(text(texts, kLibBehind), this);
  // The group makes the two radio buttons exclusive. It starts on the side given by `behind`.
  auto* group = new QButtonGroup(this);
  group->addButton(before_);
  group->addButton(behind_);
  (behind ? behind_ : before_)->setChecked(true);
  indentedRow(*layout, before_, behind_);

  auto* where = new QHBoxLayout;
  where->addStretch();
  where->addWidget(boldLabel(libraryItemName(selected), this));
  where->addWidget(new QLabel(text(texts, kLibInsert), this));
  where->addStretch();
  layout->addLayout(where);
  emptyLine(*layout, *this);

  const DialogButtons buttons = addButtonRow(*this, *layout, cp1252TextToQString(texts.common(1)));
  ok_ = buttons.ok;
  cancel_ = buttons.cancel;
  // The check runs on each change of the text; the field starts empty and OK starts enabled.
  refuseUnstorableText(name_, ok_);
}

// The name comes back in Windows-1252, or empty when the text has no such form, with true for
// "behind".
NewEntryRequest LibraryAddDialog::request() const { return {storableText(name_), behind_->isChecked()}; }

LibraryRenameDialog::LibraryRenameDialog(const UiTexts& texts, const LibraryItem& item, QWidget* parent)
    : QDialog(parent) {
  setWindowTitle(text(texts, kLibTitle));
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(new QLabel(text(texts, kLibTheObject), this));
  indentedRow(*layout, boldLabel(libraryItemName(item), this));
  layout->addWidget(new QLabel(text(texts, kLibReallyRename), this));
  emptyLine(*layout, *this);
  indentedRow(*layout, new QLabel(text(texts, kLibGiveNewName), this));
  name_ = nameEdit(this, 35);
  // The field starts with the item's current name, trailing blanks removed.
  name_->setText(libraryItemName(item));
  layout->addWidget(name_);
  emptyLine(*layout, *this);
  const DialogButtons buttons = addButtonRow(*this, *layout, cp1252TextToQString(texts.common(1)));
  ok_ = buttons.ok;
  cancel_ = buttons.cancel;
  refuseUnstorableText(name_, ok_);
}

std::string LibraryRenameDialog::newName() const { return storableText(name_); }

LibraryFolderDialog::LibraryFolderDialog(const UiTexts& texts, const FolderDialogSetup& setup, QWidget* parent)
    : QDialog(parent) {
  setWindowTitle(text(texts, kLibTitle));
  auto* layout = new QVBoxLayout(this);
  // An empty list has no selection to name, so those lines are left out and only the name field
  // and buttons show.
  if (setup.kind != FolderDialogKind::EmptyList) {
    const bool below = setup.kind == FolderDialogKind::BelowFolder;
    layout->addWidget(new QLabel(text(texts, below ? kLibFolderBelow : kLibFolderAbove), this));
    emptyLine(*layout, *this);
    auto* row = new QHBoxLayout;
    row->addWidget(new QLabel(text(texts, kLibSelection), this));
    // The selection's name as far as the line has room: 27 characters.
    row->addWidget(boldLabel(cp1252ToQString(trimRight(itemName(setup.selected).substr(0, 27))), this));
    row->addStretch();
    layout->addLayout(row);
  }
  emptyLine(*layout, *this);
  layout->addWidget(new QLabel(text(texts, kLibFolderName), this));
  // The field is 20 characters wide but still takes up to kNameField characters.
  name_ = nameEdit(this, 20);
  layout->addWidget(name_);
  // Inside or outside only makes sense below a folder; in the other cases both buttons stay null.
  if (setup.kind == FolderDialogKind::BelowFolder) {
    emptyLine(*layout, *this);
    inside_ = new QRadioButton(text(texts, kLibInsideFolder), this);
    outside_ = new QRadioButton(text(texts, kLibOutsideFolder), this);
    auto* group = new QButtonGroup(this);
    group->addButton(inside_);
    group->addButton(outside_);
    // Outside is the default, so a new folder goes beside the selected one unless the user picks
    // inside.
    outside_->setChecked(true);
    indentedRow(*layout, inside_, outside_);
  }
  emptyLine(*layout, *this);
  const DialogButtons buttons = addButtonRow(*this, *layout, cp1252TextToQString(texts.common(1)));
  ok_ = buttons.ok;
  cancel_ = buttons.cancel;
  refuseUnstorableText(name_, ok_);
}

FolderRequest LibraryFolderDialog::request() const {
  // With no radio buttons, "inside" is false, so a folder above an entry or in an empty list is
  // always placed outside.
  return {storableText(name_), inside_ != nullptr && inside_->isChecked()};
}

}  // namespace kalviro
