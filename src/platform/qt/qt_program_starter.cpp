#include "platform/qt/qt_program_starter.h"

#include <signal.h>
#include <unistd.h>

#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QStringList>
#include <QTimer>
#include <algorithm>
#include <cstdlib>

namespace kalviro {
namespace {

QString nativeText(const std::string& text) { return QFile::decodeName(QByteArray::fromStdString(text)); }

StartResult failedStart(const QProcess& process) {
  // QProcess reports the system's reason only as text.
  StartResult r;
  r.systemError = errnoFromMessage(process.errorString().toStdString());
  r.error = r.systemError != 0 ? startErrorFromErrno(r.systemError) : StartError::Other;
  return r;
}

// An awaited program leads a process group of its own (see start()), so the
// group id is its process id.  The group outlives the program while anything
// it started still runs.
void signalGroup(qint64 leader, int signal) {
  if (leader > 0) ::kill(-static_cast<pid_t>(leader), signal);
}

// The program itself too: until the child has made its group it is alone in
// ours.  Only while it runs, since the id of an ended program is free again.
void signalProgram(const QProcess& process, qint64 leader, int signal) {
  if (process.state() == QProcess::NotRunning) return;
  signalGroup(leader, signal);
  ::kill(static_cast<pid_t>(leader), signal);
}

}  // namespace

QtProgramStarter::QtProgramStarter(QWidget* mainWindow) : mainWindow_(mainWindow) {}

StartResult QtProgramStarter::start(const std::string& program, const std::vector<std::string>& args,
                                    const std::string& workingFolder, bool wait) {
  const char* searchPath = std::getenv("PATH");
  const ProgramLookup lookup = lookUpProgram(program, workingFolder, searchPath ? searchPath : "/usr/bin:/bin");
  if (lookup.error != StartError::None) {
    StartResult r;
    r.error = lookup.error;
    r.systemError = lookup.systemError;
    return r;
  }

  QProcess process;
  process.setProgram(nativeText(lookup.path));
  QStringList arguments;
  for (const std::string& a : args) arguments << nativeText(a);
  process.setArguments(arguments);
  if (!workingFolder.empty()) process.setWorkingDirectory(nativeText(workingFolder));
  process.setStandardInputFile(QProcess::nullDevice());

  if (!wait) {
    if (!process.startDetached()) return failedStart(process);
    StartResult r;
    r.started = true;
    return r;
  }

  process.setProcessChannelMode(QProcess::ForwardedChannels);
  // Runs in the child between fork and exec: only async-signal-safe calls.
  process.setChildProcessModifier([] { ::setpgid(0, 0); });
  WaitScope awaitedName(*this, program);
  awaited_.push_back({&process, 0, false});
  const auto leaveAwaited = [this, &process]() -> bool {
    const auto it = std::find_if(awaited_.begin(), awaited_.end(),
                                 [&process](const Awaited& a) { return a.process == &process; });
    const bool stopped = it != awaited_.end() && it->stopRequested;
    if (it != awaited_.end()) awaited_.erase(it);
    return stopped;
  };

  QEventLoop loop;
  QObject::connect(&process, &QProcess::finished, &loop, &QEventLoop::quit);
  QObject::connect(&process, &QProcess::errorOccurred, &loop, [&loop](QProcess::ProcessError e) {
    if (e == QProcess::FailedToStart) loop.quit();
  });
  process.start();
  const qint64 leader = process.processId();
  for (Awaited& a : awaited_)
    if (a.process == &process) a.leader = leader;
  // A start that failed at once has already said so before the loop could
  // listen; a running process ends the loop through finished().
  if (process.state() != QProcess::NotRunning) loop.exec();

  const bool stopped = leaveAwaited();
  if (process.error() == QProcess::FailedToStart) return failedStart(process);

  StartResult r;
  r.started = true;
  r.waited = true;
  if (process.state() != QProcess::NotRunning) {
    // The loop was left without the process ending: the application is
    // quitting.  Whatever the program started goes with it.
    signalProgram(process, leader, SIGKILL);
    r.crashed = true;
    r.exitCode = -1;
    return r;
  }
  r.crashed = process.exitStatus() == QProcess::CrashExit;
  // After a crash QProcess keeps the number of the signal as the exit code.
  r.signal = r.crashed ? process.exitCode() : 0;
  r.exitCode = r.crashed ? -1 : process.exitCode();
  if (stopped) {
    // The program may have left children in its group that outlive it.
    signalGroup(leader, SIGKILL);
    r.started = false;
    r.stopped = true;
  }
  return r;
}

bool QtProgramStarter::stopAwaited() {
  bool any = false;
  for (Awaited& a : awaited_) {
    if (a.process->state() == QProcess::NotRunning) continue;
    any = true;
    a.stopRequested = true;
    signalProgram(*a.process, a.leader, SIGTERM);
    // A program that ignores the request is killed; the timer goes with the
    // process when the wait has ended.
    QTimer::singleShot(stopGrace_, a.process, [process = a.process, leader = a.leader] {
      signalProgram(*process, leader, SIGKILL);
    });
  }
  return any;
}

void QtProgramStarter::raiseMainWindow() {
  if (!mainWindow_) return;
  mainWindow_->raise();
  mainWindow_->activateWindow();
}

}  // namespace kalviro
