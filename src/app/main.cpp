// The KALVIRO executable: checks the window library, builds the program and
// runs the main window's message loop until the window has closed.

#include <QApplication>
#include <QCoreApplication>
#include <QFile>
#include <new>

#include "core/model/element_table.h"
#include "app/application.h"
#include "core/shell/qt/main_window.h"
#include "platform/qt/qt_user_interaction.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QApplication::setApplicationName("KALVIRO");
  {
    kalviro::QtUserInteraction ui;
    if (!kalviro::checkRuntimeVersion(qVersion(), QT_VERSION_STR, ui)) return 1;
  }
  QApplication::setWindowIcon(kalviro::programIcon());

  // Configuration, help files and sounds are looked for in the program's
  // own folder.
  const std::string programFolder =
      QFile::encodeName(QCoreApplication::applicationDirPath()).toStdString() + "/";
  const std::string argument = argc > 1 ? std::string(argv[1]) : std::string();
  // Only while the program is put together: once the window runs, every
  // command ends the program through its exit sequence instead.
  const auto outOfMemory = [] {
    kalviro::QtUserInteraction ui;
    kalviro::ALLOCERR(ui);
    return 1;
  };
  try {
    kalviro::Application program(programFolder, argument);
    program.window().show();
    return app.exec();
  } catch (const kalviro::AllocationError&) {
    return outOfMemory();
  } catch (const std::bad_alloc&) {
    return outOfMemory();
  }
}
