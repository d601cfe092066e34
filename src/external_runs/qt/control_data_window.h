#pragma once
// The control data dialog on the screen: a tab per record, each row an edit
// box (9 characters wide) and its label at the tab stop of 12 characters,
// 1.25 lines per row; a heading without a box where a label begins with a
// blank.  The highlighted field has the focus and a coloured background.
// Below the tabs OK and Cancel and the line "F1 for help".  Everything it
// shows and stores goes through the ControlDataSheet.

#include <QDialog>
#include <functional>
#include <vector>

#include "external_runs/control_data_dialog.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;

namespace kalviro {

class ControlDataWindow : public QDialog {
  Q_OBJECT
 public:
  // `help` gets the topic of the page shown when F1 is pressed.
  ControlDataWindow(ControlDataSheet& sheet, const UiTexts& texts, std::function<void(int topic)> help,
                    QWidget* parent = nullptr);

  QTabWidget* tabs() const { return tabs_; }
  // The edit box of a line of a page (1-based), null where none is shown.
  QLineEdit* field(int page, int line) const;
  QLabel* label(int page, int line) const;
  QPushButton* okButton() const { return ok_; }
  QPushButton* cancelButton() const { return cancel_; }

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  QWidget* buildPage(int page);

  ControlDataSheet& sheet_;
  QTabWidget* tabs_ = nullptr;
  std::vector<std::vector<QLineEdit*>> fields_;
  std::vector<std::vector<QLabel*>> labels_;
  QPushButton* ok_ = nullptr;
  QPushButton* cancel_ = nullptr;
};

// Shows a ControlDataWindow modally; F1 opens the page's help topic.
class QtControlDataView : public ControlDataView {
 public:
  QtControlDataView(const UiTexts& texts, std::function<void(int topic)> help, QWidget* parent)
      : texts_(texts), help_(std::move(help)), parent_(parent) {}
  bool run(ControlDataSheet& sheet) override;

 private:
  const UiTexts& texts_;
  std::function<void(int topic)> help_;
  QWidget* parent_;
};

}  // namespace kalviro
