#pragma once
// The meter's data dialog on the screen: the node found at the meter's
// place, three tabs (load flow, IEC, ANSI short circuit) of check boxes
// with the branch list on each, OK and Cancel, "F1 for help".  The three
// lists show one choice; the branch quantities are greyed while the blank
// entry is chosen.  Everything it shows and changes goes through the
// MeterDialogController.

#include <QDialog>
#include <array>
#include <functional>
#include <vector>

#include "element_data/results/meter_dialog.h"
#include "platform/help_service.h"

class QCheckBox;
class QListWidget;
class QPushButton;
class QTabWidget;

namespace kalviro {

class MeterDataDialog : public QDialog {
  Q_OBJECT
 public:
  // `help` runs the dialog's F1.
  MeterDataDialog(MeterDialogController& controller, const UiTexts& texts, std::function<void()> help,
                  QWidget* parent = nullptr);

  QTabWidget* pages() const { return tabs_; }
  // The list and check boxes of a page (1..3); boxes in the page's order.
  QListWidget* branchList(MeterPage page) const;
  QCheckBox* box(MeterPage page, int number) const;
  QPushButton* okButton() const { return ok_; }
  QPushButton* cancelButton() const { return cancel_; }

 private:
  struct Page {
    QListWidget* list = nullptr;
    std::vector<QCheckBox*> boxes;  // node quantities first, then the two branch quantities
  };
  QWidget* buildPage(MeterPage page);
  void branchChosen(int row);
  // Lists and greyed states from the controller.
  void showBranchChoice();

  MeterDialogController& controller_;
  std::function<void()> help_;
  QTabWidget* tabs_ = nullptr;
  std::array<Page, 3> pages_{};
  QPushButton* ok_ = nullptr;
  QPushButton* cancel_ = nullptr;
};

// Shows the MeterDataDialog.
class QtMeterDialogView : public MeterDialogView {
 public:
  QtMeterDialogView(const UiTexts& texts, std::function<void()> help, QWidget* parent)
      : texts_(texts), help_(std::move(help)), parent_(parent) {}
  DialogResult run(MeterDialogController& controller) override;

 private:
  const UiTexts& texts_;
  std::function<void()> help_;
  QWidget* parent_;
};

// The meter dialog for the meter at CUR_ROW (see meterDialog of
// element_data/meter_dialog.h), owned by `parent`; F1 opens the meter's
// help topic.  Returns 0, or -1 after Cancel.
int meterDialog(EditorView& view, UserInteraction& ui, HelpService& help, QWidget* parent);

}  // namespace kalviro
