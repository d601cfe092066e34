#pragma once
// The one main window of the program.  It shows the caption of the drawing
// in the interface language; menus, toolbar, drawing area and status bar are
// added by the shell.

#include <QMainWindow>

#include "core/app_state.h"

namespace kalviro {

class MainWindow : public QMainWindow {
  Q_OBJECT
 public:
  explicit MainWindow(AppState& state, QWidget* parent = nullptr);

  // Shows the caption for the current drawing name and modified state.
  void updateCaption();

 private:
  AppState& state_;
};

// File name shown for a drawing that has none yet: the language's word for
// "new" followed by the drawing extension.
std::string untitledDrawingName(const UiTexts& texts);

}  // namespace kalviro
