#pragma once
// ProgramStarter on QProcess.  A wait runs a nested event loop until the
// process has finished, so the window repaints and its commands keep
// working; nothing polls.

#include <QPointer>
#include <QWidget>

#include "platform/program_starter.h"

namespace kalviro {

class QtProgramStarter : public ProgramStarter {
 public:
  explicit QtProgramStarter(QWidget* mainWindow = nullptr);

  // The window brought to the top after a wait, when the user has usually
  // been looking at the program that ended.
  void setMainWindow(QWidget* window) { mainWindow_ = window; }

  // The child gets no input (a program asking for a key press must not hang
  // a wait) and writes its output where ours goes.  When the application
  // quits in the middle of a wait, the awaited program is ended with it.
  StartResult start(const std::string& program, const std::vector<std::string>& args,
                    const std::string& workingFolder, bool wait) override;

 private:
  QPointer<QWidget> mainWindow_;
};

}  // namespace kalviro
