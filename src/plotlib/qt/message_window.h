#pragma once
// The non-modal window that shows the plot library's lines (its messages
// and its drivers' standard-output lines) as they come; it appears with the
// first line and stays until the user closes it, and comes back with the
// next one.

#include <QPlainTextEdit>
#include <QWidget>
#include <string_view>

namespace kalviro {

class PlotMessageWindow : public QWidget {
  Q_OBJECT
 public:
  explicit PlotMessageWindow(bool german, QWidget* parent = nullptr);

  // One Windows-1252 line; trailing blanks are not shown.
  void append(std::string_view line);
  QString text() const { return view_->toPlainText(); }

 private:
  QPlainTextEdit* view_;
};

}  // namespace kalviro
