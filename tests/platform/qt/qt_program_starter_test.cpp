/*
 * Tests QtProgramStarter with small shell scripts written into a temporary folder, checking each
 * StartResult. Every script writes its working folder and its arguments into out/, then runs an
 * optional body, so the tests read back what the program actually received. A waited start blocks
 * inside start() while Qt events keep being handled. The tests use QTimers that fire during the
 * wait to read isWaiting() and waitedPrograms(), to release the program, or to call stopAwaited().
 * Failed starts are checked for their StartError and errno, killed programs for their signal, and
 * detached starts for returning before the program ends.
 */
#include "platform/qt/qt_program_starter.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>
#include <QTimer>
#include <cerrno>
#include <csignal>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "support/temp_dir.h"

namespace kalviro {
namespace {

namespace fs = std::filesystem;
using testing_support::TempDir;

// A file that cannot be opened reads as an empty string.
std::string readFile(const fs::path& p) {
  std::ifstream in(p);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Waits, with the event loop running, until `p` exists; false after 10 s.
bool waitForFile(const fs::path& p) {
  // Polls every 10 ms and processes events in between, so timers and process notifications still
  // run while the test waits.
  QElapsedTimer clock;
  clock.start();
  while (!fs::exists(p)) {
    if (clock.elapsed() > 10000) return false;
    QCoreApplication::processEvents();
    QThread::msleep(10);
  }
  return true;
}

class QtProgramStarterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The folder name contains a space, so program paths with spaces are exercised.
    fs::create_directories(dir.path() / "prog folder");
    fs::create_directories(dir.path() / "drawings");
    out = dir.path() / "out";
    fs::create_directories(out);
  }

  // A program that writes its working folder and its arguments (one per
  // line) into out/, runs `body`, and exits with `exitCode`.
  std::string script(const std::string& name, int exitCode, const std::string& body = "") {
    const fs::path p = dir.path() / "prog folder" / name;
    // The script prints its arguments with printf, one per line, so spaces and shell characters
    // reach the file unchanged. The output paths are single-quoted inside the script.
    std::ofstream(p) << "#!/bin/sh\n"
                     << "pwd > '" << (out / "cwd").string() << "'\n"
                     << "for a in \"$@\"; do printf '%s\\n' \"$a\"; done > '" << (out / "args").string() << "'\n"
                     << body << "exit " << exitCode << "\n";
    // Owner permissions include execute. Without them the start fails, as the data.txt case shows.
    fs::permissions(p, fs::perms::owner_all);
    return p.string();
  }

  // Members are destroyed in reverse order, so starter goes before out and the temporary folder.
  TempDir dir;
  fs::path out;
  QtProgramStarter starter;
};

TEST_F(QtProgramStarterTest, WaitedProgramGetsItsArgumentsAndFolderAndReportsItsExitCode) {
  const std::string program = script("calc", 3);
  const std::string drawings = (dir.path() / "drawings").string();
  // The first argument names a file that does not exist and contains a space. The third holds ;,
  // $HOME and backquotes. The comparison below shows that none of them is expanded by a shell.
  const std::vector<std::string> args = {(dir.path() / "nets" / "plant A.kvr").string(), "/LIST", "a;b $HOME `x`"};

  const StartResult r = starter.start(program, args, drawings, true);

  EXPECT_TRUE(r.started);
  EXPECT_TRUE(r.waited);
  EXPECT_EQ(r.exitCode, 3);
  EXPECT_FALSE(r.crashed);
  EXPECT_EQ(readFile(out / "args"), args[0] + "\n" + args[1] + "\n" + args[2] + "\n");
  std::string cwd = readFile(out / "cwd");
  ASSERT_FALSE(cwd.empty());
  // pwd ends its output with a newline.
  cwd.pop_back();  // the line end
  // Both sides are made canonical, so links and relative parts in the temporary path do not
  // matter.
  EXPECT_EQ(fs::canonical(cwd), fs::canonical(drawings));
  EXPECT_FALSE(starter.isWaiting());
}

TEST_F(QtProgramStarterTest, FailuresSayWhy) {
  fs::path notExecutable = dir.path() / "prog folder" / "data.txt";
  std::ofstream(notExecutable) << "text\n";
  fs::path badFormat = dir.path() / "prog folder" / "broken";
  // The file starts with the ELF magic bytes and is executable, but it is not a valid program,
  // which gives ENOEXEC.
  std::ofstream(badFormat) << "\x7F" "ELF but not really";
  fs::permissions(badFormat, fs::perms::owner_all);
  const std::string drawings = (dir.path() / "drawings").string();
  const struct {
    const char* name;
    std::string program;
    std::string folder;
    StartError error;
    int code;
  } cases[] = {
      {"missing program", (dir.path() / "prog folder" / "nothing").string(), drawings, StartError::ProgramNotFound,
       ENOENT},
      {"missing program folder", (dir.path() / "gone" / "calc").string(), drawings, StartError::PathNotFound, ENOENT},
      {"missing working folder", script("calc", 0), (dir.path() / "gone").string(), StartError::FolderNotFound,
       ENOENT},
      {"not executable", notExecutable.string(), drawings, StartError::Other, EACCES},
      {"not a program", badFormat.string(), drawings, StartError::Other, ENOEXEC},
  };
  // Each failure must be reported the same way for a waited and for a detached start.
  for (const auto& c : cases) {
    for (bool wait : {true, false}) {
      SCOPED_TRACE(std::string(c.name) + (wait ? ", waited" : ", detached"));
      const StartResult r = starter.start(c.program, {}, c.folder, wait);
      EXPECT_FALSE(r.started);
      EXPECT_EQ(r.error, c.error);
      EXPECT_EQ(r.systemError, c.code);
      EXPECT_FALSE(starter.isWaiting());
    }
  }
  // The missing-working-folder case does use a real script, so a missing args file shows that no
  // script ever ran.
  EXPECT_FALSE(fs::exists(out / "args"));
}

TEST_F(QtProgramStarterTest, TheWindowStaysAliveDuringAWait) {
  // The program runs until the test, from inside the wait, lets it go.
  const fs::path release = out / "release";
  // The body loops every 20 ms until the release file exists.
  const std::string program =
      script("rimo", 0, "while [ ! -e '" + release.string() + "' ]; do sleep 0.02; done\n");
  int ticks = 0;
  bool waitingSeen = false;
  std::vector<std::string> awaited;
  QTimer timer;
  timer.setInterval(10);
  // The fifth tick, about 50 ms into the wait, writes the release file so the program can end.
  QObject::connect(&timer, &QTimer::timeout, [&] {
    ++ticks;
    waitingSeen = starter.isWaiting();
    awaited = starter.waitedPrograms();
    if (ticks == 5) std::ofstream(release) << "go\n";
  });
  timer.start();

  // An empty working folder is accepted.
  const StartResult r = starter.start(program, {}, "", true);
  timer.stop();

  EXPECT_TRUE(r.started);
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_GE(ticks, 5);  // timers fired while waiting: the event loop ran
  EXPECT_TRUE(waitingSeen);
  // During the wait, waitedPrograms() lists exactly the one program path.
  EXPECT_EQ(awaited, std::vector<std::string>{program});
  EXPECT_FALSE(starter.isWaiting());
}

// True while the process `pid` exists and is not a zombie waiting for its
// parent (a stopped program's children are reparented, and a container's
// first process may be slow to reap them).
bool processRuns(const std::string& pid) {
  // A line in /proc/<pid>/stat reads "pid (name) state ...". The name may itself contain ')', so
  // the last ')' is searched for, and the state letter sits two characters after it.
  std::ifstream stat("/proc/" + pid + "/stat");
  std::string line;
  if (!std::getline(stat, line)) return false;
  const std::size_t end = line.rfind(')');
  // A missing stat file (process gone) and state 'Z' (zombie) both count as not running.
  return end != std::string::npos && end + 2 < line.size() && line[end + 2] != 'Z';
}

// Waits, with the event loop running, until `pid` has ended; false after 10 s.
bool waitForEnd(const std::string& pid) {
  QElapsedTimer clock;
  clock.start();
  while (processRuns(pid)) {
    if (clock.elapsed() > 10000) return false;
    QCoreApplication::processEvents();
    QThread::msleep(10);
  }
  return true;
}

TEST_F(QtProgramStarterTest, StoppingEndsTheAwaitedProgramWithEverythingItStarted) {
  const struct {
    const char* what;
    std::string trap;  // how the program treats the request to end
  } cases[] = {
      {"a program that hangs", ""},
      {"a program that ignores the request to end", "trap '' TERM\n"},
  };
  starter.setStopGrace(std::chrono::milliseconds(200));
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const fs::path childFile = out / "child";
    // A file left over from the previous case is removed, so the timer waits for this program's
    // own child. The script writes the pid to .tmp and then renames it, so the file never appears
    // half-written.
    fs::remove(childFile);
    // The program starts a child of its own and waits for it for good.
    const std::string program =
        script("rimo", 0, c.trap + "sleep 1000 &\necho $! > '" + childFile.string() + ".tmp'\nmv '" +
                              childFile.string() + ".tmp' '" + childFile.string() + "'\nwait\n");
    bool stopOffered = false;
    QTimer timer;
    timer.setInterval(10);
    // The stop is requested only once, and only after the child's pid is on file, so the child
    // certainly exists when the program is stopped.
    QObject::connect(&timer, &QTimer::timeout, [&] {
      if (stopOffered || !fs::exists(childFile)) return;
      stopOffered = true;
      EXPECT_TRUE(starter.stopAwaited());
    });
    timer.start();
    const StartResult r = starter.start(program, {}, "", true);
    timer.stop();

    EXPECT_TRUE(stopOffered);
    EXPECT_FALSE(r.started) << "the wait ends as after a failure";
    EXPECT_TRUE(r.stopped);
    EXPECT_FALSE(starter.isWaiting());
    std::string child = readFile(childFile);
    while (!child.empty() && child.back() == '\n') child.pop_back();
    ASSERT_FALSE(child.empty());
    // The background sleep 1000 must have ended as well, which is checked through /proc.
    EXPECT_TRUE(waitForEnd(child)) << "the program's own child ended with it";
  }
  EXPECT_FALSE(starter.stopAwaited()) << "nothing awaited, nothing to stop";
}

TEST_F(QtProgramStarterTest, ProgramKilledBySignalIsReportedAsCrashed) {
  // kill -9 $$ kills the shell itself before its exit 0 runs, so the result carries SIGKILL.
  const std::string program = script("crash", 0, "kill -9 $$\n");
  const StartResult r = starter.start(program, {}, "", true);
  EXPECT_TRUE(r.started);
  EXPECT_TRUE(r.crashed);
  EXPECT_EQ(r.signal, SIGKILL);
  const StartResult segv = starter.start(script("segv", 0, "kill -SEGV $$\n"), {}, "", true);
  EXPECT_TRUE(segv.crashed);
  EXPECT_EQ(segv.signal, SIGSEGV);
  EXPECT_FALSE(segv.stopped);
  // A normal exit with code 4 is neither a crash nor a signal.
  const StartResult ended = starter.start(script("ends", 4), {}, "", true);
  EXPECT_FALSE(ended.crashed);
  EXPECT_EQ(ended.signal, 0);
}

TEST_F(QtProgramStarterTest, DetachedStartReturnsWhileTheProgramStillRuns) {
  // The program only finishes after the test has seen start() return.
  const fs::path release = out / "release";
  const fs::path done = out / "done";
  const std::string program = script("viewer", 0,
                                     "while [ ! -e '" + release.string() + "' ]; do sleep 0.02; done\n" +
                                         "echo ok > '" + done.string() + "'\n");
  // "x y" is a single argument and must arrive as one line.
  const StartResult r = starter.start(program, {"x y"}, (dir.path() / "drawings").string(), false);

  EXPECT_TRUE(r.started);
  EXPECT_FALSE(r.waited);
  // The program cannot write done before the release file exists, which proves that start()
  // returned while the program was still running.
  EXPECT_FALSE(fs::exists(done));
  std::ofstream(release) << "go\n";
  ASSERT_TRUE(waitForFile(done));
  EXPECT_EQ(readFile(out / "args"), "x y\n");
}

}  // namespace
}  // namespace kalviro
