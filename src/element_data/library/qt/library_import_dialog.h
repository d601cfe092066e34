#pragma once
// The import dialog: the other library's items of the current kind in a
// tree like the library's, and "Copy for Import", which copies the chosen
// entry behind the library dialog's selection; it stays open for the next
// copy until "Cancel".

#include <QDialog>
#include <functional>

#include "element_data/library/library_controller.h"

class QLabel;
class QPushButton;
class QTreeWidget;

namespace kalviro {

struct UiTexts;

class LibraryImportDialog : public QDialog {
  Q_OBJECT
 public:
  // `libraryChanged` runs after each copy, so that the library dialog
  // underneath shows its tree again.
  LibraryImportDialog(LibraryController& controller, LibraryImport& import, const UiTexts& texts,
                      std::function<void()> libraryChanged, QWidget* parent = nullptr);

  QTreeWidget* tree() const { return tree_; }
  QPushButton* copyButton() const { return copy_; }
  QPushButton* cancelButton() const { return cancel_; }
  QLabel* fileValue() const { return file_; }
  QLabel* clipboardValue() const { return clipboard_; }

 private:
  void copy();

  LibraryController& controller_;
  LibraryImport& import_;
  std::function<void()> libraryChanged_;
  QTreeWidget* tree_ = nullptr;
  QPushButton* copy_ = nullptr;
  QPushButton* cancel_ = nullptr;
  QLabel* file_ = nullptr;
  QLabel* clipboard_ = nullptr;
};

}  // namespace kalviro
