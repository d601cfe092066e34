// The KALVIRO executable: checks the window library, builds the program
// state, the field-label table and a new drawing, registers the core's own
// commands and opens the main window.  Its message loop runs until the
// window has closed.

#include <QApplication>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QFile>
#include <QUrl>
#include <memory>

#include "core/app_state.h"
#include "core/menu_model.h"
#include "core/qt/main_window.h"
#include "platform/qt/qt_user_interaction.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QApplication::setApplicationName("KALVIRO");

  kalviro::QtUserInteraction ui;
  if (!kalviro::checkRuntimeVersion(qVersion(), QT_VERSION_STR, ui)) return 1;
  QApplication::setWindowIcon(kalviro::programIcon());

  auto state = std::make_unique<kalviro::AppState>();
  // The program's own folder with its trailing separator: configuration,
  // help files and macro tools are looked for there.
  state->programFolder = QFile::encodeName(QCoreApplication::applicationDirPath()).toStdString() + "/";
  try {
    kalviro::CLEAR(*state);
    kalviro::INITTEXT(state->labels, kalviro::LabelRoutines::pageCountsOnly(), state->language(), ui);
    kalviro::DEFAULTS(*state);
  } catch (const kalviro::AllocationError&) {
    kalviro::ALLOCERR(ui);
    return 1;
  }
  // The status line starts in modify mode with an empty arrangement prompt.
  kalviro::setStatusText(*state, 1);
  state->status.arrangePrompt.clear();

  kalviro::CommandRegistry commands;
  kalviro::registerCoreCommands(commands, *state, ui, [](std::string_view address) {
    QDesktopServices::openUrl(
        QUrl(QString::fromUtf8(address.data(), static_cast<qsizetype>(address.size())), QUrl::StrictMode));
  });

  kalviro::MainWindow window(*state, commands);
  ui.setParentWidget(&window);
  window.show();
  return app.exec();
}
