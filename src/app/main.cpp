// The KALVIRO executable: builds the program state, the field-label table
// and a new drawing, then opens the main window.

#include <QApplication>

#include <memory>

#include "core/app_state.h"
#include "core/qt/main_window.h"
#include "platform/qt/qt_user_interaction.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QApplication::setApplicationName("KALVIRO");

  kalviro::QtUserInteraction ui;
  auto state = std::make_unique<kalviro::AppState>();
  try {
    kalviro::CLEAR(*state);
    kalviro::INITTEXT(state->labels, kalviro::LabelRoutines::pageCountsOnly(), state->language(), ui);
    kalviro::DEFAULTS(*state);
  } catch (const kalviro::AllocationError&) {
    kalviro::ALLOCERR(ui);
    return 1;
  }

  kalviro::MainWindow window(*state);
  ui.setParentWidget(&window);
  window.show();
  return app.exec();
}
