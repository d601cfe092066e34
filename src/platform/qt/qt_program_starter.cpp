#include "platform/qt/qt_program_starter.h"

#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QStringList>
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
  WaitScope awaited(*this, program);
  QEventLoop loop;
  QObject::connect(&process, &QProcess::finished, &loop, &QEventLoop::quit);
  QObject::connect(&process, &QProcess::errorOccurred, &loop, [&loop](QProcess::ProcessError e) {
    if (e == QProcess::FailedToStart) loop.quit();
  });
  process.start();
  // A start that failed at once has already said so before the loop could
  // listen; a running process ends the loop through finished().
  if (process.state() != QProcess::NotRunning) loop.exec();

  if (process.error() == QProcess::FailedToStart) return failedStart(process);

  StartResult r;
  r.started = true;
  r.waited = true;
  if (process.state() != QProcess::NotRunning) {
    // The loop was left without the process ending: the application is
    // quitting.  QProcess ends the program when it goes out of scope.
    r.crashed = true;
    r.exitCode = -1;
    return r;
  }
  r.crashed = process.exitStatus() == QProcess::CrashExit;
  r.exitCode = r.crashed ? -1 : process.exitCode();
  if (mainWindow_) {
    mainWindow_->raise();
    mainWindow_->activateWindow();
  }
  return r;
}

}  // namespace kalviro
