#include "core/qt/main_window.h"

#include <QString>

#include "core/cp1252.h"
#include "core/paths.h"

namespace kalviro {

std::string untitledDrawingName(const UiTexts& texts) {
  return std::string(trimRight(texts.common(3))) + ".KVR";
}

MainWindow::MainWindow(AppState& state, QWidget* parent) : QMainWindow(parent), state_(state) {
  updateCaption();
}

void MainWindow::updateCaption() {
  // The caption's own texts are Windows-1252; a drawing's file name is a
  // native (UTF-8) path component.
  const bool untitled = state_.file.untitledFlag == 1 || state_.file.drawingPath.empty();
  const std::string prefix = mainCaption("", state_.file.savedFlag == 0);
  QString title = QString::fromStdU16String(cp1252ToUtf16(prefix));
  if (untitled)
    title += QString::fromStdU16String(cp1252ToUtf16(untitledDrawingName(state_.texts)));
  else
    title += QString::fromStdString(std::string(fileName(state_.file.drawingPath, PathSource::Native)));
  setWindowTitle(title);
}

}  // namespace kalviro
