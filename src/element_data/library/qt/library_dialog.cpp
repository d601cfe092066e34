/*
 * Builds the library window as a thin view over a LibraryController: each of the twelve buttons
 * calls one controller method through a member-function pointer, and the tree, clipboard label and
 * enabled states are redrawn from the controller after every call. Tree selection and folder
 * expansion go straight to the controller, and closing by any path runs the controller's close
 * once in done(). QtLibraryDialogs opens the small modal dialogs and the import dialog over the
 * library window for the controller's questions. LIBRARY ties them together: dialogs, then
 * controller, then an open() that must succeed, then the window.
 */
#include "element_data/library/qt/library_dialog.h"

#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "core/model/app_state.h"
#include "editor/qt/small_dialog.h"
#include "element_data/library/library_texts.h"
#include "element_data/library/qt/library_import_dialog.h"
#include "element_data/library/qt/library_small_dialogs.h"
#include "element_data/library/qt/library_widgets.h"
#include "platform/qt/qt_user_interaction.h"

namespace kalviro {
namespace {

using Action = int (LibraryController::*)();

// One button of the grid: where it sits, the library text for its caption and the controller
// method it runs.
struct ButtonEntry {
  LibraryDialog::Button button;
  // Import and Exit take their captions elsewhere in the constructor, so their 0 is never looked
  // up.
  int text;  // a library text number; 0 for the texts of other groups
  Action action;
};

// Listed in the enum's order, so each entry's button number is also its place in buttons_ and in
// the grid.
constexpr std::array<ButtonEntry, LibraryDialog::kButtonCount> kButtons = {{
    {LibraryDialog::Load, kLibLoadButton, &LibraryController::LOADLIB},
    {LibraryDialog::Save, kLibSaveButton, &LibraryController::SAVELIB},
    {LibraryDialog::Add, kLibAddButton, &LibraryController::ADDLIB},
    {LibraryDialog::Delete, kLibDeleteButton, &LibraryController::DELETELIB},
    {LibraryDialog::Cut, kLibCutButton, &LibraryController::ELEM_AUS},
    {LibraryDialog::Paste, kLibPasteButton, &LibraryController::ELEM_IN},
    {LibraryDialog::FolderInsert, kLibFolderInsertButton, &LibraryController::ORD_IN},
    {LibraryDialog::FolderDelete, kLibFolderDeleteButton, &LibraryController::ORD_DEL},
    {LibraryDialog::Rename, kLibRenameButton, &LibraryController::RENAMELIB},
    {LibraryDialog::Import, 0, &LibraryController::IMPORT_ELEM},
    {LibraryDialog::Exit, 0, nullptr},
    {LibraryDialog::Restore, kLibRestoreButton, &LibraryController::WIEDERHER},
}};

}  // namespace

LibraryDialog::LibraryDialog(LibraryController& controller, const UiTexts& texts, QWidget* parent)
    : QDialog(parent), controller_(controller) {
  setWindowTitle(cp1252TextToQString(controller.caption()));
  const int charWidth = fontMetrics().averageCharWidth();
  auto* layout = new QVBoxLayout(this);
  tree_ = makeLibraryTree(this);
  layout->addWidget(tree_);
  connect(tree_, &QTreeWidget::currentItemChanged, this,
          [this](QTreeWidgetItem* current) { controller_.select(librarySlotOf(current)); });
  // The controller is told first, so the icon read back from its item already shows the new
  // expansion, flipping between the open and the closed book.
  const auto follow = [this](QTreeWidgetItem* item, bool expanded) {
    const int slot = librarySlotOf(item);
    controller_.setExpanded(slot, expanded);
    item->setIcon(0, libraryIcon(libraryIconOf(slotItem(controller_.items(), slot))));
  };
  connect(tree_, &QTreeWidget::itemExpanded, this, [follow](QTreeWidgetItem* item) { follow(item, true); });
  connect(tree_, &QTreeWidget::itemCollapsed, this, [follow](QTreeWidgetItem* item) { follow(item, false); });

  auto* grid = new QGridLayout;
  grid->setHorizontalSpacing(3 * charWidth);
  // Row and column come from the enum value: Load (0) goes to row 0, column 0, and Restore (11)
  // goes to row 5, column 1.
  for (const ButtonEntry& entry : kButtons) {
    QString caption;
    // The import caption is a fixed Latin-1 string, not a library text.
    if (entry.button == Import)
      caption = QString::fromLatin1(kImportButton.data(), static_cast<qsizetype>(kImportButton.size()));
    else if (entry.button == Exit)
      caption = cp1252TextToQString(texts.common(2));
    else
      caption = cp1252TextToQString(libraryText(texts, static_cast<LibraryTextNo>(entry.text)));
    auto* b = new QPushButton(caption, this);
    b->setMinimumWidth(21 * charWidth);
    // No button turns into the default one when it takes focus, so the Enter key does not press
    // whichever button was last used.
    b->setAutoDefault(false);
    grid->addWidget(b, entry.button / 2, entry.button % 2);
    buttons_[static_cast<std::size_t>(entry.button)] = b;
    if (entry.action != nullptr)
      connect(b, &QPushButton::clicked, this, [this, action = entry.action] { press(action); });
    else
      connect(b, &QPushButton::clicked, this, &QDialog::accept);
  }
  // Stretches on both sides keep the button grid centred when the window is wider than the grid.
  auto* centred = new QHBoxLayout;
  centred->addStretch();
  centred->addLayout(grid);
  centred->addStretch();
  layout->addLayout(centred);

  layout->addSpacing(fontMetrics().height());
  layout->addWidget(new QLabel(cp1252TextToQString(texts.common(7)), this));
  layout->addSpacing(2 * fontMetrics().height());
  layout->addWidget(makeLibraryStatusPanel(texts, this, file_, clipboard_));
  // The file label is set only here; refresh() does not touch it.
  file_->setText(QString::fromStdString(controller_.libraryPath()));

  onHelpKey(*this, [this] { controller_.INPUTHLP13(); });
  // Shows the controller's initial tree, selection and button states before the window opens.
  refresh();
}

void LibraryDialog::refresh() {
  // fillLibraryTree blocks the tree's signals while refilling, so rebuilding does not send a
  // selection back to the controller.
  fillLibraryTree(*tree_, controller_.items(), controller_.selection());
  clipboard_->setText(cp1252ToQString(trimRight(controller_.clipboardName().view())));
  // Only Cut, Paste and Restore depend on the controller's state; the other buttons stay enabled.
  button(Cut)->setEnabled(controller_.cutEnabled());
  button(Paste)->setEnabled(controller_.pasteEnabled());
  button(Restore)->setEnabled(controller_.restoreEnabled());
}

void LibraryDialog::press(Action action) {
  // A controller method that returns kClose ends the dialog through accept(), and so through
  // done(); any other result leaves the window open with its contents shown again.
  if ((controller_.*action)() == LibraryController::kClose) {
    accept();
    return;
  }
  refresh();
}

void LibraryDialog::done(int result) {
  // The flag makes controller_.close() run only on the first call, even when done() is reached
  // more than once.
  if (!closing_) {
    closing_ = true;
    controller_.close();
  }
  QDialog::done(result);
}

std::optional<NewEntryRequest> QtLibraryDialogs::askNewEntry(const LibraryItem& selected, bool behind) {
  // The dialog is parented to the library window once setLibraryDialog has run. Anything but OK
  // gives nullopt, which the controller takes as no request.
  LibraryAddDialog d(texts_, selected, behind, dialog_);
  if (d.exec() != QDialog::Accepted) return std::nullopt;
  return d.request();
}

std::optional<std::string> QtLibraryDialogs::askNewName(const LibraryItem& item) {
  LibraryRenameDialog d(texts_, item, dialog_);
  if (d.exec() != QDialog::Accepted) return std::nullopt;
  return d.newName();
}

std::optional<FolderRequest> QtLibraryDialogs::askFolder(const FolderDialogSetup& setup) {
  LibraryFolderDialog d(texts_, setup, dialog_);
  if (d.exec() != QDialog::Accepted) return std::nullopt;
  return d.request();
}

void QtLibraryDialogs::showImport(LibraryController& controller, LibraryImport& import) {
  // After each copy the library window underneath is redrawn, if there is one yet.
  LibraryImportDialog d(controller, import, texts_, [this] {
    if (dialog_ != nullptr) dialog_->refresh();
  }, dialog_);
  d.exec();
}

int LIBRARY(const AppState& state, UserInteraction& ui, LibraryElement& element, QWidget* parent,
            LibraryHooks hooks, LibraryServices services) {
  QtLibraryDialogs dialogs(state.texts);
  // The controller keeps a reference to `dialogs`, which is declared first so that it outlives the
  // controller.
  LibraryController controller(state, ui, element, dialogs, std::move(hooks), std::move(services));
  // When open() fails, no window is built and the data dialog stays as it is.
  if (!controller.open()) return LibraryController::kStay;
  LibraryDialog dialog(controller, state.texts, parent);
  // Set before exec, so that every small dialog the controller asks for opens over the library
  // window.
  dialogs.setLibraryDialog(&dialog);
  dialog.exec();
  return LibraryController::kStay;
}

}  // namespace kalviro
