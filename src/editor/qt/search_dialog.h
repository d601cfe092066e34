#pragma once
// Edit > Search: the small dialog that asks for a node or branch name of up
// to 8 characters, and KNSEARCH, which searches for it.

#include <QDialog>
#include <optional>

#include "core/model/app_state.h"
#include "drawing/editor_view.h"

class QLineEdit;
class QPushButton;

namespace kalviro {

class SearchDialog : public QDialog {
  Q_OBJECT
 public:
  SearchDialog(const AppState& state, QWidget* parent = nullptr);

  QLineEdit* nameField() const { return field_; }
  QPushButton* okButton() const { return ok_; }
  QPushButton* cancelButton() const { return cancel_; }

  // The name to search for once OK was pressed: as typed, in Windows-1252
  // and padded with blanks, or a NUL and seven blanks when the field was
  // left untouched.  Text without a Windows-1252 form is refused in the
  // field.
  const Name8& name() const { return name_; }

  void accept() override;

 private:
  void revalidate();

  QLineEdit* field_ = nullptr;
  QPushButton* ok_ = nullptr;
  QPushButton* cancel_ = nullptr;
  Name8 name_;
};

// KNSEARCH: SEARCH_TEXT starts as a NUL and seven blanks, the dialog, then
// the search.  Returns 2.
int KNSEARCH(EditorView& view, UserInteraction& ui, QWidget* parent);

}  // namespace kalviro
