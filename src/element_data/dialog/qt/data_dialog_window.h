#pragma once
// The element data dialog on the screen: one page, or a tab per sheet, each
// listing the element's fields with their labels (an edit box at the left,
// its label at the tab stop of 12 characters, 1.25 lines per row), the
// curve picture on the curve sheets; below them the check box "Active for
// calculation", OK and Cancel, the F1 hint, the Library button (not for
// busbars) and the calculator button at the right.  Everything it shows
// and does goes through the DataDialogController; the window shows the
// controller's state again after every action.

#include <QDialog>
#include <QIcon>
#include <functional>
#include <vector>

#include "core/settings/ui_texts.h"
#include "element_data/dialog/data_dialog_controller.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QWidget;

namespace kalviro {

struct AppState;
class HelpService;
class ProgramStarter;

// What the window's buttons reach beyond the controller.
struct DataDialogActions {
  // F1 with the controller's topic.
  std::function<void(int topic)> help;
  // The calculator, awaited; the window is made active again afterwards.
  std::function<void()> calculator;
  // The element library over the window for the element being edited.
  std::function<void(LibraryElement& element, QWidget* parent)> library;
};

class DataDialogWindow : public QDialog {
  Q_OBJECT
 public:
  DataDialogWindow(DataDialogController& controller, const UiTexts& texts, DataDialogActions actions,
                   QWidget* parent = nullptr);

  // The tabs; none for a dialog of one page.
  QTabWidget* tabs() const { return tabs_; }
  QLineEdit* field(int sheet, int row) const;
  QLabel* label(int sheet, int row) const;
  QLabel* curvePicture(int sheet) const;
  QCheckBox* activeBox() const { return active_; }
  QPushButton* okButton() const { return ok_; }
  QPushButton* cancelButton() const { return cancel_; }
  QPushButton* libraryButton() const { return library_; }
  QPushButton* calculatorButton() const { return calculator_; }

  // How the window was closed.
  DialogClose closing() const { return closing_; }

  // Shows the controller's texts, labels, titles and curve.
  void sync();

  // OK: closes the window only when the controller stored the element.
  void accept() override;

 protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void reject() override;

 private:
  struct SheetWidgets {
    QWidget* page = nullptr;
    std::vector<QLineEdit*> fields;  // index row - 1; null where no box
    std::vector<QLabel*> labels;
    QLabel* curve = nullptr;
  };
  QWidget* buildSheet(int sheet);
  void typed(int sheet, int row, const QString& text);
  void focusRequestedField();
  void showCurve();

  DataDialogController& controller_;
  DataDialogActions actions_;
  std::vector<SheetWidgets> sheets_;
  QTabWidget* tabs_ = nullptr;
  QCheckBox* active_ = nullptr;
  QPushButton* ok_ = nullptr;
  QPushButton* cancel_ = nullptr;
  QPushButton* library_ = nullptr;
  QPushButton* calculator_ = nullptr;
  DialogClose closing_ = DialogClose::Cancel;
  bool closeBox_ = false;
  std::uint64_t shown_ = ~std::uint64_t{0};
};

// Shows a DataDialogWindow modally.
class QtDataDialogView : public DataDialogView {
 public:
  QtDataDialogView(const UiTexts& texts, DataDialogActions actions, QWidget* parent)
      : texts_(texts), actions_(std::move(actions)), parent_(parent) {}
  DialogClose run(DataDialogController& controller) override;

 private:
  const UiTexts& texts_;
  DataDialogActions actions_;
  QWidget* parent_;
};

// The label of a row as the window shows it: the word in Greek replaced by
// its letter (phi, omega) in the dialog font.
QString shownRowLabel(const SheetRow& row);

// The calculator button's picture.
QIcon calculatorIcon();

}  // namespace kalviro
