#pragma once
// ProgramStarter on QProcess.  A wait runs a nested event loop until the
// process has finished, so the window repaints and its commands keep
// working; nothing polls.

#include <QPointer>
#include <QWidget>
#include <chrono>
#include <vector>

#include "platform/program_starter.h"

class QProcess;

namespace kalviro {

class QtProgramStarter : public ProgramStarter {
 public:
  explicit QtProgramStarter(QWidget* mainWindow = nullptr);

  // The window that raiseMainWindow() brings to the top.
  void setMainWindow(QWidget* window) { mainWindow_ = window; }

  // A program that does not end within this time after it was asked to stop
  // is killed.
  void setStopGrace(std::chrono::milliseconds grace) { stopGrace_ = grace; }

  // The child gets no input (a program asking for a key press must not hang
  // a wait) and writes its output where ours goes.  An awaited program runs
  // in a process group of its own, so that stopping it also ends what it
  // started.  When the application quits in the middle of a wait, the
  // awaited program is ended with it.
  StartResult start(const std::string& program, const std::vector<std::string>& args,
                    const std::string& workingFolder, bool wait) override;

  // Asks every awaited program's process group to end (SIGTERM), and kills
  // what is left of it after the grace time.
  bool stopAwaited() override;
  void raiseMainWindow() override;

 private:
  struct Awaited {
    QProcess* process;
    qint64 leader;  // process id, which is also the id of its group
    bool stopRequested;
  };

  QPointer<QWidget> mainWindow_;
  std::chrono::milliseconds stopGrace_{3000};
  std::vector<Awaited> awaited_;
};

}  // namespace kalviro
