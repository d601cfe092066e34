#pragma once
// Parameters > Pathnames: the seven folder and program paths of the
// configuration, each with a Search button.  The dialog edits a copy; OK
// and closing the window hand it to acceptPathnames (configuration.h), only
// Cancel (or Esc) drops it.  What Search does and what OK stores is plain C++ there;
// this is only the form around it.

#include <QDialog>
#include <array>

#include "core/model/app_state.h"
#include "platform/user_interaction.h"

class QLineEdit;
class QPushButton;

namespace kalviro {

class PathnamesDialog : public QDialog {
  Q_OBJECT
 public:
  PathnamesDialog(AppState& state, UserInteraction& ui, QWidget* parent = nullptr);

  QLineEdit* field(int row) const { return fields_.at(static_cast<std::size_t>(row)); }
  QPushButton* searchButton(int row) const { return searchButtons_.at(static_cast<std::size_t>(row)); }
  QPushButton* okButton() const { return ok_; }
  QPushButton* cancelButton() const { return cancel_; }

  // The edited paths as native texts.
  PathnameValues values() const;

  void accept() override;

 protected:
  // The edits count as made the moment they are typed: closing the window
  // keeps them like OK does, only Cancel takes them back.
  void closeEvent(QCloseEvent* event) override;

 private:
  void search(int row);
  // Marks the fields that cannot be stored and keeps OK disabled while any
  // is there.
  void revalidate();

  AppState& state_;
  UserInteraction& ui_;
  std::array<QLineEdit*, kPathnameRowCount> fields_{};
  std::array<QPushButton*, kPathnameRowCount> searchButtons_{};
  QPushButton* ok_ = nullptr;
  QPushButton* cancel_ = nullptr;
};

// Parameters > Pathnames: shows the dialog modally.  Returns 2, the main
// window stays.
int PATHNAME(AppState& state, UserInteraction& ui, QWidget* parent);

}  // namespace kalviro
