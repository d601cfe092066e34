#pragma once
// The text element's dialog on the screen: the text in a fixed-pitch box
// of 19 characters and 4 lines that takes at most 74 bytes (a line break
// counts two) and only characters with a Windows-1252 form, the size in
// points (1 to 99), the alignment buttons L, C, R, the border box, OK and
// Cancel and the F1 hint.  Closing the window stores like OK.

#include <QDialog>
#include <functional>

#include "element_data/dialog/text_dialog.h"

class QButtonGroup;
class QCheckBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace kalviro {

class TextDialogWindow : public QDialog {
  Q_OBJECT
 public:
  TextDialogWindow(TextDialogState& state, const TextDialogTexts& texts, std::function<void()> help,
                   QWidget* parent = nullptr);

  QPlainTextEdit* textBox() const { return text_; }
  QLineEdit* sizeBox() const { return size_; }
  QButtonGroup* alignment() const { return alignment_; }
  QCheckBox* borderBox() const { return border_; }
  QPushButton* okButton() const { return ok_; }
  QPushButton* cancelButton() const { return cancel_; }

  DialogClose closing() const { return closing_; }

  void accept() override;

 protected:
  void closeEvent(QCloseEvent* event) override;
  void reject() override;

 private:
  void textChanged();
  // The dialog's values into the state.
  void take();

  TextDialogState& state_;
  std::function<void()> help_;
  QPlainTextEdit* text_ = nullptr;
  QLineEdit* size_ = nullptr;
  QButtonGroup* alignment_ = nullptr;
  QCheckBox* border_ = nullptr;
  QPushButton* ok_ = nullptr;
  QPushButton* cancel_ = nullptr;
  QString accepted_;  // the last text within the limits
  DialogClose closing_ = DialogClose::Cancel;
  bool closeBox_ = false;
};

// The text typed as the element stores it (a line break as "\r\n"), or
// nothing when it has a character without a Windows-1252 form or takes
// more than 74 bytes.
std::optional<std::string> textElementBytes(const QString& typed);

class QtTextDialogView : public TextDialogView {
 public:
  QtTextDialogView(std::function<void()> help, QWidget* parent) : help_(std::move(help)), parent_(parent) {}
  DialogClose run(TextDialogState& state, const TextDialogTexts& texts) override;

 private:
  std::function<void()> help_;
  QWidget* parent_;
};

}  // namespace kalviro
