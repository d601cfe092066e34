#pragma once
// The library's three small modal dialogs: the name of a new entry with its
// place before or behind the selection ("Add"), the new name of an item
// ("Rename object") and the name and place of a new folder ("Directory
// insert").  Each gives back what was typed in Windows-1252; OK waits while
// the name holds a character without that form.

#include <QDialog>

#include "element_data/library/library_controller.h"

class QLineEdit;
class QPushButton;
class QRadioButton;

namespace kalviro {

struct UiTexts;

class LibraryAddDialog : public QDialog {
  Q_OBJECT
 public:
  LibraryAddDialog(const UiTexts& texts, const LibraryItem& selected, bool behind, QWidget* parent = nullptr);

  QLineEdit* nameField() const { return name_; }
  QRadioButton* beforeButton() const { return before_; }
  QRadioButton* behindButton() const { return behind_; }
  QPushButton* okButton() const { return ok_; }
  QPushButton* cancelButton() const { return cancel_; }

  NewEntryRequest request() const;

 private:
  QLineEdit* name_ = nullptr;
  QRadioButton* before_ = nullptr;
  QRadioButton* behind_ = nullptr;
  QPushButton* ok_ = nullptr;
  QPushButton* cancel_ = nullptr;
};

class LibraryRenameDialog : public QDialog {
  Q_OBJECT
 public:
  LibraryRenameDialog(const UiTexts& texts, const LibraryItem& item, QWidget* parent = nullptr);

  QLineEdit* nameField() const { return name_; }
  QPushButton* okButton() const { return ok_; }
  QPushButton* cancelButton() const { return cancel_; }

  std::string newName() const;

 private:
  QLineEdit* name_ = nullptr;
  QPushButton* ok_ = nullptr;
  QPushButton* cancel_ = nullptr;
};

class LibraryFolderDialog : public QDialog {
  Q_OBJECT
 public:
  LibraryFolderDialog(const UiTexts& texts, const FolderDialogSetup& setup, QWidget* parent = nullptr);

  QLineEdit* nameField() const { return name_; }
  // Only when a folder is selected; null otherwise.
  QRadioButton* insideButton() const { return inside_; }
  QRadioButton* outsideButton() const { return outside_; }
  QPushButton* okButton() const { return ok_; }
  QPushButton* cancelButton() const { return cancel_; }

  FolderRequest request() const;

 private:
  QLineEdit* name_ = nullptr;
  QRadioButton* inside_ = nullptr;
  QRadioButton* outside_ = nullptr;
  QPushButton* ok_ = nullptr;
  QPushButton* cancel_ = nullptr;
};

}  // namespace kalviro
