#pragma once
// The element library dialog: the tree of the element kind's entries and
// folders, twelve buttons in six rows, the F1 hint and the status panel with
// the library file and the clipboard.  Everything it does is the
// controller's (element_data/library_controller.h); the window shows the
// controller's state again after every button.
//
// The data dialogs open it with LIBRARY below, handing over the element
// being edited as a LibraryElement.

#include <QDialog>
#include <array>

#include "element_data/library/library_controller.h"

class QLabel;
class QPushButton;
class QTreeWidget;

namespace kalviro {

struct AppState;
struct UiTexts;

class LibraryDialog : public QDialog {
  Q_OBJECT
 public:
  // In the order of the six rows, left button first.
  enum Button {
    Load, Save, Add, Delete, Cut, Paste, FolderInsert, FolderDelete, Rename, Import, Exit, Restore,
  };
  static constexpr int kButtonCount = 12;

  LibraryDialog(LibraryController& controller, const UiTexts& texts, QWidget* parent = nullptr);

  QTreeWidget* tree() const { return tree_; }
  QPushButton* button(Button b) const { return buttons_.at(static_cast<std::size_t>(b)); }
  QLabel* fileValue() const { return file_; }
  QLabel* clipboardValue() const { return clipboard_; }

  // Shows the controller's tree, selection, clipboard and button states.
  void refresh();

  // Every way of closing (Exit, Load, the close box, Esc) ends here: the
  // controller's closing runs once before the window goes.
  void done(int result) override;

 private:
  void press(int (LibraryController::*action)());

  LibraryController& controller_;
  QTreeWidget* tree_ = nullptr;
  std::array<QPushButton*, kButtonCount> buttons_{};
  QLabel* file_ = nullptr;
  QLabel* clipboard_ = nullptr;
  bool closing_ = false;
};

// The library's small dialogs and the import dialog on Qt, over the
// library dialog.
class QtLibraryDialogs : public LibraryDialogs {
 public:
  explicit QtLibraryDialogs(const UiTexts& texts) : texts_(texts) {}
  void setLibraryDialog(LibraryDialog* dialog) { dialog_ = dialog; }

  std::optional<NewEntryRequest> askNewEntry(const LibraryItem& selected, bool behind) override;
  std::optional<std::string> askNewName(const LibraryItem& item) override;
  std::optional<FolderRequest> askFolder(const FolderDialogSetup& setup) override;
  void showImport(LibraryController& controller, LibraryImport& import) override;

 private:
  const UiTexts& texts_;
  LibraryDialog* dialog_ = nullptr;
};

// LIBRARY: the "Library" button of a data dialog.  Shows the library of
// the element's kind over `parent` until it is closed; loading an entry
// puts its rows into the element's shown pages.  Returns 2: the data
// dialog stays open.  A library that is missing or cannot be used is
// reported and no dialog opens.
int LIBRARY(const AppState& state, UserInteraction& ui, LibraryElement& element, QWidget* parent,
            LibraryHooks hooks = {}, LibraryServices services = {});

}  // namespace kalviro
