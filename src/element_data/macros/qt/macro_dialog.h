#pragma once
// The macro's data dialog on the screen: five tabs of three name fields
// and nine value fields with their labels, the check box "Active for
// calculation", OK and Cancel, "F1 for help", the buttons Edit and Library
// and the calculator button.  Captions, labels and which fields show come
// from the macro's description and change while the dialog is open (a new
// macro name, an edited description, a library entry loaded).  Everything
// it shows and changes goes through the MacroDialogController; closing the
// window is Cancel.  The small file choice of the Edit button is here too.

#include <QDialog>
#include <array>
#include <functional>

#include "element_data/macros/macro_dialog.h"
#include "element_data/macros/macro_files.h"
#include "platform/help_service.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;

namespace kalviro {

class NodeConnection;

// What the buttons of the dialog do besides editing the fields.
struct MacroDialogActions {
  std::function<void(int sheet)> help;  // F1 on a sheet (1..5)
  std::function<void()> editFiles;      // Edit
  std::function<void()> library;        // Library
  std::function<void()> calculator;     // the calculator button
};

class MacroDataDialog : public QDialog {
  Q_OBJECT
 public:
  MacroDataDialog(MacroDialogController& controller, const UiTexts& texts, MacroDialogActions actions,
                  QWidget* parent = nullptr);

  QTabWidget* pages() const { return tabs_; }
  // The edit box and the label of a field row of a page (1..5): rows 1-3
  // the names, 5-13 values 1-9.
  QLineEdit* field(int page, int row) const;
  QLabel* label(int page, int row) const;
  QCheckBox* activeBox() const { return active_; }
  QPushButton* okButton() const { return ok_; }
  QPushButton* cancelButton() const { return cancel_; }
  QPushButton* editButton() const { return edit_; }
  QPushButton* libraryButton() const { return library_; }
  QPushButton* calculatorButton() const { return calculator_; }

  // ENABLEMACROFIELDS: title, captions and labels from the controller, the
  // fields shown or hidden.
  void showTexts();
  // The field texts from the controller (after a library entry was loaded
  // or the macro name was refused).
  void showValues();

 private:
  struct Page {
    std::array<QLineEdit*, 13> fields{};
    std::array<QLabel*, 13> labels{};
  };
  QWidget* buildPage(int page);
  void edited(int page, int row, QLineEdit* field);
  // OK only while every field holds text that can be stored.
  void updateOk();

  MacroDialogController& controller_;
  MacroDialogActions actions_;
  QTabWidget* tabs_ = nullptr;
  std::array<Page, kMacroPages> pages_{};
  QCheckBox* active_ = nullptr;
  QPushButton* ok_ = nullptr;
  QPushButton* cancel_ = nullptr;
  QPushButton* edit_ = nullptr;
  QPushButton* library_ = nullptr;
  QPushButton* calculator_ = nullptr;
  int unstorable_ = 0;
};

// The file choice of the Edit button: the title line, the buttons of the
// drawing or model, the description and the symbol, "F1 for help" and
// Cancel.
class MacroFileDialog : public QDialog {
  Q_OBJECT
 public:
  MacroFileDialog(const MacroFileChoiceSetup& setup, std::function<void()> help, QWidget* parent = nullptr);

  QPushButton* button(MacroFile file) const;
  QPushButton* cancelButton() const { return cancel_; }
  std::optional<MacroFile> chosen() const { return chosen_; }

 private:
  std::array<QPushButton*, 4> buttons_{};
  QPushButton* cancel_ = nullptr;
  std::optional<MacroFile> chosen_;
};

// Shows the MacroFileDialog over `parent`; F1 opens the file choice's help
// topic.
class QtMacroFileChooser : public MacroFileChooser {
 public:
  QtMacroFileChooser(std::function<void()> help, QWidget* parent) : help_(std::move(help)), parent_(parent) {}
  std::optional<MacroFile> choose(const MacroFileChoiceSetup& setup) override;

 private:
  std::function<void()> help_;
  QWidget* parent_;
};

// The services the dialog's buttons and MACRODATEN's steps need.
struct MacroDialogServices {
  // KNOTEN10, KNOTEN1 and KNOTEN2; none: nothing is connected.
  NodeConnection* connection = nullptr;
  // Starts the programs of the Edit button and the calculator; none: Edit
  // and the calculator do nothing.
  ProgramStarter* starter = nullptr;
  // The calculator button; empty: the calculator found on the search path,
  // waited for.
  std::function<void()> calculator;
};

// Shows the MacroDataDialog with the actions of its buttons.
class QtMacroDialogView : public MacroDialogView {
 public:
  QtMacroDialogView(UserInteraction& ui, HelpService& help, QWidget* parent, const MacroDialogServices& services)
      : ui_(ui), help_(help), parent_(parent), services_(services) {}
  DialogResult run(MacroDialogController& controller) override;

 private:
  UserInteraction& ui_;
  HelpService& help_;
  QWidget* parent_;
  const MacroDialogServices& services_;
};

// MACRODATEN for the macro of CUR_ROW (see element_data/macro_dialog.h)
// with the dialog on the screen, owned by `parent`.  Returns 0, or -1
// after Cancel.
int MACRODATEN(EditorView& view, UserInteraction& ui, HelpService& help, QWidget* parent,
               const FieldRequest& badField, const MacroDialogServices& services);

}  // namespace kalviro
