/*
 * Shows another library's items in a tree like the library window's and copies the chosen entry
 * into the current library on each "Copy for Import", staying open until Cancel. The tree's
 * selection is written straight into the shared LibraryImport, which the controller's ELEM_COPY
 * then reads. After each copy the clipboard label is read again and the libraryChanged callback
 * lets the window underneath redraw.
 */
#include "element_data/library/qt/library_import_dialog.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "core/settings/ui_texts.h"
#include "editor/qt/small_dialog.h"
#include "element_data/library/library_texts.h"
#include "element_data/library/qt/library_widgets.h"
#include "platform/qt/qt_user_interaction.h"

namespace kalviro {

LibraryImportDialog::LibraryImportDialog(LibraryController& controller, LibraryImport& import,
                                         const UiTexts& texts, std::function<void()> libraryChanged,
                                         QWidget* parent)
    : QDialog(parent), controller_(controller), import_(import), libraryChanged_(std::move(libraryChanged)) {
  setWindowTitle(cp1252TextToQString(controller.caption()));
  const int charWidth = fontMetrics().averageCharWidth();
  auto* layout = new QVBoxLayout(this);
  tree_ = makeLibraryTree(this);
  // The tree is filled once; copying changes the current library, not the import list, so it is
  // not rebuilt.
  fillLibraryTree(*tree_, import_.items, import_.selection);
  layout->addWidget(tree_);
  connect(tree_, &QTreeWidget::currentItemChanged, this,
          [this](QTreeWidgetItem* current) { import_.selection = librarySlotOf(current); });

  layout->addSpacing(fontMetrics().height());
  auto* where = new QHBoxLayout;
  where->addSpacing(4 * charWidth);
  where->addWidget(new QLabel(cp1252TextToQString(libraryText(texts, kLibInsertBehindSelection)), this));
  // The target entry is fixed for the life of the dialog and shown in bold between the two texts.
  auto* name = new QLabel(libraryItemName(import_.insertBehind), this);
  QFont bold = name->font();
  bold.setBold(true);
  name->setFont(bold);
  where->addWidget(name);
  where->addWidget(new QLabel(QStringLiteral("  ") + cp1252TextToQString(libraryText(texts, kLibInDestination)), this));
  where->addStretch();
  layout->addLayout(where);

  layout->addSpacing(fontMetrics().height());
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  copy_ = new QPushButton(cp1252TextToQString(libraryText(texts, kLibCopyForImport)), this);
  cancel_ = new QPushButton(cp1252TextToQString(texts.common(1)), this);
  for (QPushButton* b : {copy_, cancel_}) b->setMinimumWidth(21 * charWidth);
  buttons->addWidget(copy_);
  buttons->addSpacing(3 * charWidth);
  buttons->addWidget(cancel_);
  buttons->addStretch();
  layout->addLayout(buttons);
  connect(copy_, &QPushButton::clicked, this, &LibraryImportDialog::copy);
  // Cancel is the only button that closes the dialog; Copy leaves it open for the next entry.
  connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);

  layout->addSpacing(2 * fontMetrics().height());
  layout->addWidget(new QLabel(cp1252TextToQString(texts.common(7)), this));
  layout->addSpacing(fontMetrics().height());
  layout->addWidget(makeLibraryStatusPanel(texts, this, file_, clipboard_));
  // The file label shows the imported library's path, while the clipboard label shows the
  // controller's clipboard.
  file_->setText(QString::fromStdString(import_.path));
  clipboard_->setText(cp1252ToQString(trimRight(controller_.clipboardName().view())));

  onHelpKey(*this, [this] { controller_.INPUTHLP13(); });
}

// Copies the chosen import entry through the controller, then shows the clipboard name again,
// since the copy may have changed it.
void LibraryImportDialog::copy() {
  controller_.ELEM_COPY(import_);
  clipboard_->setText(cp1252ToQString(trimRight(controller_.clipboardName().view())));
  // An empty callback is skipped, so the dialog can also run with no library window behind it.
  if (libraryChanged_) libraryChanged_();
}

}  // namespace kalviro
